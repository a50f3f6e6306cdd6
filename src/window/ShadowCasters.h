#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace cp::window {

// Which shapes the light's map may keep from one frame to the next. Most of a level (floors,
// walls, covers) never moves: drawn once into a resting map, it costs nothing more, and only
// what moves is drawn each frame. A shape is known by its address and told apart by what the
// map would show of it (its matrix and size): a shape that looks the same is the same to the
// map, whatever object now holds it, so a mistaken identity can never leave a wrong shadow.
//
// A frame: begin(), place() for every casting shape, then end(). A shape that has stood still
// for kSettleFrames and never moved may join the resting map at its next redraw; one that has
// moved once is drawn every frame from then on (characters stop and go, and each stop would
// cost a redraw). The resting map is stale once one of its shapes moves or vanishes.
class ShadowCasters {
 public:
  enum class Place { kResting, kSettled, kMoving };
  static constexpr int kSettleFrames = 10;

  // Forgets every shape: a new map starts empty.
  void clear();
  void begin();
  Place place(const void* shape, const glm::mat4& world, glm::vec3 size);
  void end();

  // Something the resting map holds moved or vanished since it was drawn.
  bool stale() const { return stale_; }
  // Shapes have settled that the resting map could take.
  int settled() const { return settled_; }
  // The resting map was redrawn with the resting and the settled shapes of this frame.
  void redrawn();

 private:
  struct Record {
    const void* shape = nullptr;
    glm::mat4 world{1.f};
    glm::vec3 size{0.f};
    int still = 0;
    bool moved = false;    // ever, since first seen
    bool resting = false;  // drawn in the resting map
  };
  // Open addressing on the shape's address, rebuilt each frame from the last one's records, so
  // a vanished shape simply drops out and a frame allocates nothing once the tables have grown.
  int find(const std::vector<int>& slots, const void* shape, const std::vector<Record>& in) const;
  void insert(int record);

  std::vector<Record> last_, now_;
  std::vector<int> lastSlots_, nowSlots_;
  std::uint64_t mask_ = 0;
  int restingBefore_ = 0, restingSeen_ = 0;
  int settled_ = 0;
  bool stale_ = false;
};

}  // namespace cp::window
