#pragma once

#include <type_traits>

namespace cp {
class GameObject;
}

namespace cp::physics {

class Collider;

// Which colliders a query may report. Triggers are skipped unless asked; `ignore` skips an
// object and its descendants (a shooter's own body); `accept` lets a caller veto more, through
// a plain function pointer so building a filter never allocates.
struct QueryFilter {
  bool includeTriggers = false;
  const GameObject* ignore = nullptr;
  bool (*accept)(const void* context, const Collider& collider) = nullptr;
  const void* context = nullptr;

  static QueryFilter ignoring(const GameObject* object) {
    QueryFilter f;
    f.ignore = object;
    return f;
  }

  // Wraps a callable `bool(const Collider&)` by reference: it must outlive the query.
  template <class F>
  QueryFilter& where(const F& predicate) {
    static_assert(std::is_invocable_r_v<bool, const F&, const Collider&>);
    context = &predicate;
    accept = [](const void* ctx, const Collider& c) -> bool {
      return (*static_cast<const F*>(ctx))(c);
    };
    return *this;
  }

  // Trigger, ignored tree and veto, in that order.
  bool admits(const Collider& collider) const;
};

}  // namespace cp::physics
