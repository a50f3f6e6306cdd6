#pragma once

namespace cp {

class Engine;
class GameObject;
class Policy;
class Transform;

// The consent panel as a menu scene carries it: a "PolicyPanel" object with Policy on it, its
// consent dialog as child 0 (toggle, accept, later, privacy page) and its review panel as
// child 1 (ok, opt out), plus a "ReviewPolicy" button beside it that reopens the right one.
class PolicyPanel {
 public:
  static Policy& create(Engine& engine, Transform& canvas);
};

}  // namespace cp
