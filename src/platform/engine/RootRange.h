#pragma once

#include <cstddef>
#include <iterator>
#include <vector>

namespace cp {

class GameObject;

// The live roots of the active scene and of the kept objects, read straight from the engine's
// list without a copy. Iterating by index keeps it valid when the loop creates objects (new
// roots join the end); a root destroyed meanwhile is skipped.
class RootRange {
 public:
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = GameObject*;
    using difference_type = std::ptrdiff_t;
    using pointer = GameObject* const*;
    using reference = GameObject*;

    iterator() = default;
    iterator(const RootRange* range, std::size_t index) : range_(range), index_(index) { settle(); }
    GameObject* operator*() const { return (*range_->roots_)[index_]; }
    iterator& operator++() {
      ++index_;
      settle();
      return *this;
    }
    iterator operator++(int) {
      iterator before = *this;
      ++*this;
      return before;
    }
    // Every end compares equal, so the end stays the end when the list grows.
    bool operator==(const iterator& other) const {
      return atEnd() == other.atEnd() && (atEnd() || index_ == other.index_);
    }

   private:
    bool atEnd() const { return !range_ || index_ >= range_->roots_->size(); }
    void settle() {
      while (!atEnd() && !range_->visible(index_)) ++index_;
    }
    const RootRange* range_ = nullptr;
    std::size_t index_ = 0;
  };

  // The scene tag of objects kept across scene switches.
  static constexpr int kPersistentTag = -1;

  RootRange(const std::vector<GameObject*>& roots, int activeTag)
      : roots_(&roots), activeTag_(activeTag) {}
  // Whether a root belongs to what the range shows: alive, and in the active scene or kept.
  static bool shows(const GameObject& root, int activeTag);
  iterator begin() const { return {this, 0}; }
  iterator end() const { return {}; }
  bool empty() const { return begin() == end(); }

 private:
  bool visible(std::size_t index) const { return shows(*(*roots_)[index], activeTag_); }
  const std::vector<GameObject*>* roots_;
  int activeTag_;
};

}  // namespace cp
