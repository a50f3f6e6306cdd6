/*
 * Covers the path from an input to the code that answers it: finding a button by handler name,
 * walking the scene tree, listing the roots, and queueing input for a frame. The Screen scene
 * serves the button and tree tests, and its creation order matters because results are expected in
 * scene order. The root and queue tests build their own engines. Where allocations are counted,
 * strings are built outside the counted stretch.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/engine/TreeWalk.h"
#include "platform/ui/Pressable.h"
#include "support/CountingAllocator.h"

namespace cp {
namespace {

// Canvas
//   Menu            Play("OnPlay"), Level 1/2 ("OnLevel", 1 / 2)
//   Panel (hidden)  Play("OnPlay") — the hidden copy of a panel
//   Locked          Level 3 ("OnLevel", 3), not interactable
// Hud               Fire: press-down "OnFire"; a second Button on it: click "OnReload"
struct Screen {
  Engine engine;
  int played = 0, hiddenPlayed = 0, fired = 0, reloaded = 0;
  std::vector<int> levels;

  // The handlers capture this, so a Screen has to stay at the address where it was built.
  Screen() {
    GameObject& canvas = engine.createObject("Canvas");
    GameObject& menu = engine.createObject("Menu", &canvas.transform());
    button(menu, "Play").onClick("OnPlay", [this] { ++played; });
    for (int k : {1, 2}) {
      button(menu, "Level" + std::to_string(k)).onClick("OnLevel", k, [this, k] {
        levels.push_back(k);
      });
    }
    GameObject& panel = engine.createObject("Panel", &canvas.transform());
    button(panel, "Play").onClick("OnPlay", [this] { ++hiddenPlayed; });
    panel.setActive(false);
    Button& locked = button(canvas, "Locked");
    locked.onClick("OnLevel", 3, [this] { levels.push_back(3); });
    locked.interactable = false;
    GameObject& hud = engine.createObject("Hud");
    GameObject& fire = engine.createObject("Fire", &hud.transform());
    fire.addComponent<Button>().bind(Button::Event::PressDown, "OnFire", std::nullopt,
                                     [this] { ++fired; });
    // A second Button on the same object, so a search that looked at just one button per object
    // would miss OnReload.
    fire.addComponent<Button>().onClick("OnReload", [this] { ++reloaded; });
  }

  Button& button(GameObject& parent, const std::string& name) {
    return engine.createObject(name, &parent.transform()).addComponent<Button>();
  }
  // Turns a missing button into "none", so the case table can expect it like a path.
  std::string pathOf(const Button* b) const { return b ? b->gameObject().path() : "none"; }
};

TEST(FindPressable, PicksTheFirstPressableBindingInSceneOrder) {
  Screen s;
  struct Case {
    const char* handler;
    // Empty accepts a binding with any argument or none, while a value must match exactly.
    std::optional<int> arg;
    Button::Event event;
    const char* expected;
  };
  const Case cases[] = {
      {"OnPlay", {}, Button::Event::Click, "Canvas/Menu/Play"},     // the hidden copy never wins
      {"OnLevel", {}, Button::Event::Click, "Canvas/Menu/Level1"},  // any argument: the first
      {"OnLevel", 2, Button::Event::Click, "Canvas/Menu/Level2"},
      {"OnLevel", 3, Button::Event::Click, "none"},  // not interactable
      {"OnLevel", 4, Button::Event::Click, "none"},
      {"OnFire", {}, Button::Event::PressDown, "Hud/Fire"},
      {"OnFire", {}, Button::Event::Click, "none"},        // bound to press-down only
      {"OnReload", {}, Button::Event::Click, "Hud/Fire"},  // the object's second button
      {"OnMissing", {}, Button::Event::Click, "none"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(s.pathOf(findPressable(s.engine, c.handler, c.arg, c.event)), c.expected)
        << c.handler << (c.arg ? " " + std::to_string(*c.arg) : "");
  }
  // Clicking the result shows that the button found is the visible one: a path alone would not
  // tell which counter goes up.
  findPressable(s.engine, "OnPlay")->click();
  EXPECT_EQ(s.played, 1);
  EXPECT_EQ(s.hiddenPlayed, 0);
}

TEST(FindPressable, FollowsWhatIsShownNowAndAllocatesNothing) {
  Screen s;
  s.engine.find("Canvas/Menu")->setActive(false);
  // Panel is child 1 of Canvas because it was created right after Menu. With Menu hidden and Panel
  // shown, the same handler name must now lead to the other Play.
  s.engine.find("Canvas")->transform().child(1).gameObject().setActive(true);
  test::AllocationCounter counter;
  Button* play = findPressable(s.engine, "OnPlay");
  Button* level = findPressable(s.engine, "OnLevel", 1);
  EXPECT_EQ(counter.count(), 0u);
  // Paths are compared after the count is read, since building them makes strings.
  EXPECT_EQ(s.pathOf(play), "Canvas/Panel/Play");
  EXPECT_EQ(level, nullptr);
}

TEST(TreeWalk, ActiveWalkSkipsInactiveSubtreesAndStopsWhenAsked) {
  Screen s;
  std::vector<std::string> active, all;
  forEachActive(s.engine, [&](GameObject& o) { active.push_back(o.name()); });
  forEachObject(s.engine, [&](GameObject& o) { all.push_back(o.name()); });
  // A parent comes before its children, and siblings follow in creation order.
  EXPECT_EQ(active, (std::vector<std::string>{"Canvas", "Menu", "Play", "Level1", "Level2",
                                              "Locked", "Hud", "Fire"}));
  EXPECT_EQ(all.size(), active.size() + 2) << "the hidden panel and its button";
  int visited = 0;
  // A callback that returns true ends the walk, and the walk then returns true. Canvas, Menu, Play
  // and Level1 make 4 visits, and Level2 is not reached.
  EXPECT_TRUE(forEachActive(s.engine, [&](GameObject& o) {
    ++visited;
    return o.name() == "Level1";
  }));
  EXPECT_EQ(visited, 4);
  // The callback never asks to stop, so the walk runs to its end and returns false.
  EXPECT_FALSE(forEachActive(*s.engine.find("Hud"), [](GameObject&) { return false; }));
}

TEST(Roots, AViewThatSkipsTheDestroyedAndSeesRootsMadeWhileWalking) {
  Engine engine;
  GameObject& a = engine.createObject("a");
  engine.createObject("b");
  engine.destroy(a);
  engine.step(test::kStep);
  std::vector<std::string> names;
  for (GameObject* root : engine.roots()) {
    names.push_back(root->name());
    // Only the first pass creates an object. Without this condition each new root would be met in
    // turn and create another, and the loop would not end.
    if (names.size() == 1) engine.createObject("made while walking");
  }
  EXPECT_EQ(names, (std::vector<std::string>{"b", "made while walking"}));
  test::AllocationCounter counter;
  const auto roots = engine.roots();
  EXPECT_EQ(std::count_if(roots.begin(), roots.end(), [](GameObject*) { return true; }), 2);
  EXPECT_EQ(counter.count(), 0u);
}

// Feeds the frame's input and records what each phase of the frame saw.
class Reader : public Behaviour {
 public:
  // Must be set before the first step: start() writes through it without a null check.
  std::vector<std::string>* journal = nullptr;
  void start() override { note("start"); }
  void update() override { note("update"); }
  void lateUpdate() override { note("lateUpdate"); }

 private:
  // Logs the phase with the touch count it sees, so "update:1" means one touch was visible during
  // update.
  void note(const char* phase) {
    const sdk::TouchInput& touch = engine().input().touch();
    journal->push_back(std::string(phase) + ":" + std::to_string(touch.touchCount()));
  }
};

TEST(InputQueue, InputFedBetweenFramesIsSeenByTheWholeNextFrameOnly) {
  Engine engine;
  std::vector<std::string> journal;
  engine.createObject("reader").addComponent<Reader>().journal = &journal;
  // Nothing posted here runs yet. The step drains the queue before start and update, which puts
  // "event" first in the journal.
  engine.input().post([&] { journal.push_back("event"); });
  engine.input().post([&] {
    // Posted while the queue drains: waits for the next frame.
    engine.input().post([&] { journal.push_back("late event"); });
  });
  engine.input().touch().feedMove(5.f);
  engine.step(test::kStep);
  EXPECT_EQ(journal, (std::vector<std::string>{"event", "start:1", "update:1", "lateUpdate:1"}));
  EXPECT_EQ(engine.input().touch().touchCount(), 0) << "the touch ends with its frame";
  // The touch is gone, but the pointer keeps the 5 units it was moved.
  EXPECT_EQ(engine.input().touch().pointer(), glm::vec2(5.f, 0.f));
  journal.clear();
  engine.step(test::kStep);
  // The event posted during the first drain runs now, ahead of update. There is no "start" because
  // the reader has already started, and the counts are 0 because no new touch was fed.
  EXPECT_EQ(journal, (std::vector<std::string>{"late event", "update:0", "lateUpdate:0"}));
  EXPECT_EQ(engine.input().pendingEvents(), 0u);
}

}  // namespace
}  // namespace cp
