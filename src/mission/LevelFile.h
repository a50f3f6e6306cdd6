#pragma once

#include <array>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Shape.h"

namespace cp {

class DataField;
class LevelTable;

// A solid box of the level: a wall, a crate, a cover. Centre and full size in the level's own
// coordinates (y up; the level is placed in the scene at an offset of its own).
struct LevelBox {
  glm::vec3 center{0.f};
  glm::vec3 size{1.f};
};

struct LevelPose {
  glm::vec3 position{0.f};
  float yaw = 0.f;  // degrees about +y; 0 faces +z
};

// The ground the characters of a kind of level walk on: walkable floors and solid blocks, in
// one of the arena's layout variants, and the colours it is drawn in. Read from
// data/arenas/NAME.json, which holds every variant of the place; several levels share one.
struct Arena {
  // A flat rectangle seen from above, at height y; in the file "min" and "max" are [x, z].
  struct Floor {
    float minX = 0.f;
    float minZ = 0.f;
    float maxX = 0.f;
    float maxZ = 0.f;
    float y = 0.f;
  };
  struct Look {
    glm::vec4 floor{0.36f, 0.37f, 0.33f, 1.f};
    glm::vec4 wall{0.55f, 0.52f, 0.47f, 1.f};
    glm::vec4 cover{0.45f, 0.38f, 0.28f, 1.f};
    // What each is made of; in the file "floorSurface" and the like name one (Shape's names).
    Shape::Surface floorSurface = Shape::Surface::Plain;
    Shape::Surface wallSurface = Shape::Surface::Plain;
    Shape::Surface coverSurface = Shape::Surface::Plain;
    // The sky over the place: its colour overhead and at the horizon, where the distance's haze
    // fades to, so each arena has its own time of day and weather.
    glm::vec3 skyTop{0.32f, 0.5f, 0.78f};
    glm::vec3 skyHorizon{0.74f, 0.81f, 0.88f};
  };
  std::string name;
  int variant = 1;  // 1-based, as levels name it
  Look look;
  std::vector<Floor> floors;
  std::vector<LevelBox> blocks;
  // The blocks drawn as raised platforms (a deck on legs, a railing round it): the towers the
  // elevated enemies hold and the sniper's rooftop. Their colliders are their blocks'.
  std::vector<int> platforms;

  // Every variant of the file, in order. Throws DataError naming the file, the field and what
  // is wrong.
  static std::vector<Arena> parse(std::string_view text, const std::string& origin);
  static std::vector<Arena> read(const DataField& top);
  // Whether (x, z) lies on a floor within `height` of y.
  bool onFloor(glm::vec3 p, float height = 0.5f) const;
  // The block whose inside holds p, or -1.
  int blockAt(glm::vec3 p) const;
  bool isPlatform(int block) const {
    for (const int p : platforms) {
      if (p == block) return true;
    }
    return false;
  }
};

// One level's layout: where the player starts, the steps (a cover marker and its cover set),
// one enemy wave per step, and what the kind adds (a prison with civilians, an ally below the
// sniper). Read from data/levels/levelNN.json and checked against the level table.
struct LevelFile {
  static constexpr int kMinSteps = 2;
  static constexpr int kMaxSteps = 6;
  static constexpr int kMaxWaveSize = 6;
  static constexpr int kMinCivilians = 2;
  static constexpr int kMaxCivilians = 4;

  struct Step {
    LevelPose marker;
    std::vector<LevelBox> cover;
  };
  // The soldiers a wave is made of: the rifleman holds his spot, the sniper shoots from afar,
  // slowly and hard, and shows his aim before each shot; the rusher runs in at the player.
  enum class EnemyKind { rifleman, sniper, rusher };
  static constexpr std::array<const char*, 3> kEnemyKindNames{"rifleman", "sniper", "rusher"};
  static constexpr int kEnemyKinds = 3;

  struct Enemy {
    EnemyKind kind = EnemyKind::rifleman;
    LevelPose pose;
    LevelBox cover;
    bool hasCover = false;
    // A rusher's run: once the player has stopped in cover, he closes in to this point.
    glm::vec3 rushTo{0.f};
    bool hasRushTo = false;
  };
  // How one kind of enemy of this level fights; rises with the level.
  struct EnemyStats {
    float health = 50.f;
    float damage = 2.f;
    float accuracy = 0.3f;      // 0 to 1: the share of shots aimed true
    float fireInterval = 1.5f;  // seconds between shots
    float range = 45.f;         // how far they see and shoot
    // Soldiers with a cover duck behind it and come up to fire: seconds up and down, on
    // average. 0 (or no cover): he stands and fights.
    float exposeTime = 0.f;
    float hideTime = 0.f;
    // Seconds from first seeing a target, or from coming up, to the first shot; 0: the kind's
    // own (a sniper takes his time).
    float aimTime = 0.f;
    bool ducks() const { return exposeTime > 0.f && hideTime > 0.f; }
  };
  // How the ducking soldiers of one wave take turns: at most upAtOnce up together, and a pause
  // from one going down to the next coming up.
  struct Squad {
    int upAtOnce = 0;  // 0: no turns, each keeps his own time
    float pause = 1.f;
  };
  struct Civilian {
    glm::vec3 position{0.f};
    glm::vec3 destination{0.f};
  };
  struct Prison {
    std::vector<LevelBox> cell;
    LevelBox door;
    glm::vec3 lock{0.f};
    float lockHealth = 30.f;
    bool civiliansAtRisk = false;
    std::vector<Civilian> civilians;
  };
  // Where the ally fights one wave from: a spot in the street with its cover.
  struct AllySpot {
    LevelPose pose;
    LevelBox cover;
    bool hasCover = false;
  };
  // The ally below the sniper, fighting from its own cover; how it fights is the level's too.
  // With a route he moves up as the waves fall: route[k] is his spot for wave k, run to along
  // the mesh when the step starts. Without one he holds `pose` all mission.
  struct Ally {
    LevelPose pose;
    float health = 300.f;
    float damage = 12.f;
    float accuracy = 0.55f;         // 0 to 1: the hit chance at point blank
    float accuracyAtRange = 0.25f;  // the hit chance at the far end of its sight
    float fireInterval = 1.25f;     // seconds between shots
    float sight = 90.f;             // how far it sees and shoots
    LevelBox cover;
    bool hasCover = false;
    std::vector<AllySpot> route;
  };

  int level = 0;
  char kind = 'a';
  int timeBudget = 0;
  std::string arenaName;
  int variant = 1;
  LevelPose start;
  // By EnemyKind; the rifleman's always, the others' when a wave has one.
  std::array<EnemyStats, kEnemyKinds> enemies{};
  std::array<bool, kEnemyKinds> hasEnemyKind{};
  Squad squad;
  std::vector<Step> steps;
  std::vector<std::vector<Enemy>> waves;
  bool hasPrison = false;
  Prison prison;
  bool hasAlly = false;
  Ally ally;

  // Parses and checks a level file against the table (level number, kind, budget) and its
  // arena (every marker, start and character on a floor). Throws DataError.
  static LevelFile parse(std::string_view text, const std::string& origin, const LevelTable& table,
                         int expectedLevel);
  static LevelFile read(const DataField& top, const LevelTable& table, int expectedLevel);
  // The checks against the arena, once it is known; the sight checks measure the people as the
  // table's body does.
  void checkAgainst(const Arena& arena, const LevelTable& table, const std::string& origin) const;

  const EnemyStats& stats(EnemyKind kind) const { return enemies[static_cast<std::size_t>(kind)]; }
  // Whether this enemy fights ducking behind his cover.
  bool ducks(const Enemy& enemy) const { return enemy.hasCover && stats(enemy.kind).ducks(); }

  static std::string fileName(int level);  // "levels/level07.json"
};

}  // namespace cp
