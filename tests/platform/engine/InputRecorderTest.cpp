/*
 * Checks which control changes reach an InputRecorder. The Journal turns each call it gets into
 * one word, and the tests compare the whole list, so an extra or missing call fails as well as a
 * wrong order. Inputs fed between frames or posted to the queue are heard. What a behaviour does
 * during the frame, or a handler does in response to a press, is not. The Surface fixture builds
 * controls whose handlers work each other, so both kinds occur in one scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/input/InputRecorder.h"
#include "platform/ui/Slider.h"
#include "support/CountingAllocator.h"

namespace cp {
namespace {

// Writes down what it hears, one word a call.
class Journal : public InputRecorder {
 public:
  explicit Journal(Engine& engine) : engine_(engine) {}
  std::vector<std::string> heard;

  // An event that is neither Click nor PressDown is written as "up".
  void pressed(Button& b, Button::Event e) override {
    note(std::string(e == Button::Event::Click       ? "click "
                     : e == Button::Event::PressDown ? "down "
                                                     : "up ") +
         b.gameObject().name());
  }
  void slid(Slider& s, float v) override { note("slide " + s.gameObject().name() + " " + num(v)); }
  void toggled(Toggle& t, bool on) override {
    note("toggle " + t.gameObject().name() + (on ? " on" : " off"));
  }
  void scrolled(Scrollbar& s, float v) override {
    note("scroll " + s.gameObject().name() + " " + num(v));
  }
  void looked(kit::PlayerInput&, glm::vec2) override { note("look"); }
  void touched(const std::vector<sdk::Touch>& t) override {
    // at(0) throws on an empty list, so a call without touches would not pass unnoticed.
    note("touch " + num(t.at(0).deltaPosition.x));
  }
  void pointed(glm::vec2 p) override { note("pointer " + num(p.x) + "," + num(p.y)); }

 private:
  // Writes tenths and drops the rest, which keeps float formatting out of the expected words: 0.75
  // becomes 7 and 3.0 becomes 30.
  static std::string num(float v) { return std::to_string(static_cast<int>(v * 10.f)); }
  // The suffix is decided at the moment of the call, by asking the engine whether it is running a
  // posted event.
  void note(const std::string& word) {
    heard.push_back(word + (engine_.input().runningPosted() ? " (posted)" : ""));
  }
  Engine& engine_;
};

// A behaviour that works the controls itself every frame, as game code does (a scene resetting
// its slider, a tutorial pressing a button): none of it is input.
class SelfDriven : public Behaviour {
 public:
  // Both refs start empty and update() skips an empty one, so the behaviour stays idle until a
  // test sets them.
  Ref<Slider> slider;
  Ref<Button> button;
  void update() override {
    // Flips between 0.1 and 0.9, so the value really changes in each frame.
    if (Slider* s = slider.get()) s->setValue(s->value() > 0.5f ? 0.1f : 0.9f);
    if (Button* b = button.get()) b->click();
  }
};

// Canvas: Play (its handler moves Volume and clicks Next), Next, Volume (slider), Sound
// (toggle), List (scroll bar); a SelfDriven behaviour on the canvas.
struct Surface : ::testing::Test {
  // Declared before journal, which is built with a reference to it.
  Engine engine;
  Journal journal{engine};
  Slider* volume = nullptr;
  Toggle* sound = nullptr;
  Scrollbar* list = nullptr;
  Button* play = nullptr;
  Button* next = nullptr;
  SelfDriven* self = nullptr;
  int nexts = 0;

  void SetUp() override {
    GameObject& canvas = engine.createObject("Canvas");
    auto child = [&](const char* name) -> GameObject& {
      return engine.createObject(name, &canvas.transform());
    };
    volume = &child("Volume").addComponent<Slider>();
    sound = &child("Sound").addComponent<Toggle>();
    list = &child("List").addComponent<Scrollbar>();
    next = &child("Next").addComponent<Button>();
    next->onClick("OnNext", [this] { ++nexts; });
    play = &child("Play").addComponent<Button>();
    play->onClick("OnPlay", [this] {
      volume->setValue(0.25f);
      next->click();
    });
    // An empty handler is enough: it gives pressDown() a binding to act on.
    play->bind(Button::Event::PressDown, "OnPlayDown", std::nullopt, [] {});
    self = &canvas.addComponent<SelfDriven>();
    engine.step(test::kStep);
    // Attached after the first step, so nothing from building and starting the scene gets into the
    // journal.
    engine.input().setRecorder(&journal);
  }
};

// Clicking Play also sets Volume to 0.25 and clicks Next, yet neither appears in the list. The one
// slide heard is the direct call with 0.5, written as 5.
TEST_F(Surface, EveryControlFedBetweenFramesIsHeardOnceBeforeItActs) {
  play->click();
  play->pressDown();
  volume->setValue(0.5f);
  sound->setIsOn(true);
  list->setValue(0.75f);
  engine.input().touch().feedMove(3.f);
  engine.input().touch().setPointer(64.f, 36.f);
  EXPECT_EQ(journal.heard, (std::vector<std::string>{"click Play", "down Play", "slide Volume 5",
                                                     "toggle Sound on", "scroll List 7", "touch 30",
                                                     "pointer 640,360"}));
  EXPECT_EQ(nexts, 1) << "the handler's own click of Next still ran";
  EXPECT_FLOAT_EQ(list->value(), 0.75f);
}

TEST_F(Surface, WhatTheFrameAndHandlersDoIsNotInput) {
  self->slider = *volume;
  self->button = *next;
  engine.step(test::kStep);
  engine.step(test::kStep);
  // Two steps give two clicks, which proves the behaviour was at work while the journal stayed
  // empty.
  EXPECT_EQ(nexts, 2) << "the behaviour pressed Next in each frame";
  EXPECT_TRUE(journal.heard.empty());

  play->click();  // its handler moves the slider and clicks Next: only the click is input
  EXPECT_EQ(journal.heard, (std::vector<std::string>{"click Play"}));
}

TEST_F(Surface, AnInputPostedToTheInputPhaseIsHeardAsPosted) {
  engine.input().post([this] { sound->setIsOn(true); });
  EXPECT_TRUE(journal.heard.empty()) << "nothing is fed until the frame runs the event";
  engine.step(test::kStep);
  // Fed after the step, outside any posted event, so its word carries no suffix.
  volume->setValue(0.5f);
  EXPECT_EQ(journal.heard,
            (std::vector<std::string>{"toggle Sound on (posted)", "slide Volume 5"}));
}

TEST_F(Surface, AButtonThatCannotBePressedFeedsNothing) {
  play->interactable = false;
  EXPECT_FALSE(play->click());
  play->gameObject().setActive(false);
  // Restored after the object goes inactive, so the second refusal comes from the inactive object
  // alone.
  play->interactable = true;
  EXPECT_FALSE(play->click());
  EXPECT_TRUE(journal.heard.empty());
}

TEST_F(Surface, ControlsOffTheRecordAllocateNothingForTheHook) {
  engine.input().setRecorder(nullptr);
  test::AllocationCounter counter;
  for (int i = 0; i < 100; ++i) {
    // The values keep changing from one pass to the next, so the setters have a change to handle
    // each time.
    volume->setValue(static_cast<float>(i % 10) / 10.f);
    list->setValue(static_cast<float>(i % 4) / 4.f);
    engine.input().touch().setPointer(static_cast<float>(i), 0.f);
  }
  EXPECT_EQ(counter.count(), 0u);
}

}  // namespace
}  // namespace cp
