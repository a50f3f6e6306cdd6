#include <gtest/gtest.h>

#include <array>
#include <string>

#include "EngineTestSupport.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "support/CountingAllocator.h"

namespace cp {
namespace {

class Handlers : public Behaviour {
 public:
  std::vector<int> levels;
  int plays = 0;
  void OnClickPlay() { ++plays; }
  void OnClickLevelBtn(int level) { levels.push_back(level); }
};

TEST(Button, RecordsHandlerAndArgumentAndPressesOnlyWhenActiveAndInteractable) {
  Engine engine;
  auto& h = engine.createObject("controller").addComponent<Handlers>();
  GameObject& b = engine.createObject("Level5");
  Button& button = b.addComponent<Button>();
  button.onClick("OnClickLevelBtn", 5, h, &Handlers::OnClickLevelBtn);
  EXPECT_TRUE(button.boundTo(Button::Event::Click, "OnClickLevelBtn", 5));
  EXPECT_FALSE(button.boundTo(Button::Event::Click, "OnClickLevelBtn", 6));
  EXPECT_TRUE(button.click());
  button.interactable = false;
  EXPECT_FALSE(button.click());
  button.interactable = true;
  b.setActive(false);
  EXPECT_FALSE(button.click());
  EXPECT_EQ(h.levels, (std::vector<int>{5}));
}

TEST(Button, HandlerOfADestroyedTargetIsSkipped) {
  Engine engine;
  auto& h = engine.createObject("controller").addComponent<Handlers>();
  Button& button = engine.createObject("Play").addComponent<Button>();
  button.onClick("OnClickPlay", h, &Handlers::OnClickPlay);
  engine.destroy(h.gameObject());
  engine.step(0.016f);
  EXPECT_TRUE(button.click());  // pressed, but nothing to call
}

// Fire is pressed in fight frames: a press may not touch the heap, whatever the handlers hold.
TEST(Button, APressAllocatesNothing) {
  Engine engine;
  Button& button = engine.createObject("Fire").addComponent<Button>();
  std::array<int, 32> big{};  // too large for a handler to be stored in place
  int presses = 0;
  button.bind(Button::Event::PressDown, "OnFireDownWithAVeryLongHandlerName", std::nullopt,
              [big, &presses] { presses += 1 + big[0]; });
  button.bind(Button::Event::Release, "OnFireUp", std::nullopt, [] {});
  test::AllocationCounter counter;
  EXPECT_TRUE(button.pressDown());
  EXPECT_TRUE(button.release());
  EXPECT_EQ(counter.count(), 0u);
  EXPECT_EQ(presses, 1);
}

// A handler that rebinds its own button, many times over, runs to its end on what it captured;
// the new handlers wait for the next press, and the ones bound before keep running this press.
TEST(Button, AHandlerMayRebindItsButtonWhileItRuns) {
  Engine engine;
  Button& button = engine.createObject("Play").addComponent<Button>();
  std::vector<std::string> calls;
  const std::string name(64, 'x');  // on the heap, in the handler's own closure
  button.onClick("rebind", [&button, &calls, name] {
    for (int i = 0; i < 100; ++i) button.onClick("added", [&calls] { calls.push_back("added"); });
    calls.push_back(name);
  });
  button.onClick("second", [&calls] { calls.push_back("second"); });
  EXPECT_TRUE(button.click());
  EXPECT_EQ(calls, (std::vector<std::string>{name, "second"}));
  calls.clear();
  EXPECT_TRUE(button.click());
  EXPECT_EQ(calls.size(), 2u + 100u);
}

// A copied button runs handlers of its own: one that captured a handle inside the copied tree
// acts on the copy.
TEST(Button, ACopiedButtonsHandlerPointsIntoTheCopy) {
  Engine engine;
  GameObject& panel = engine.createObject("Panel");
  GameObject& button = engine.createObject("Close", &panel.transform());
  button.addComponent<Button>().onClick("close", [ref = Ref<GameObject>(panel)] {
    if (GameObject* p = ref.get()) p->setActive(false);
  });
  GameObject& copy = engine.instantiate(panel);
  ASSERT_TRUE(copy.transform().findChild("Close")->gameObject().getComponent<Button>()->click());
  EXPECT_FALSE(copy.activeSelf());
  EXPECT_TRUE(panel.activeSelf());
}

TEST(Slider, ClampsAndNotifiesOnlyOnChange) {
  Engine engine;
  Slider& s = engine.createObject("s").addComponent<Slider>();
  std::vector<float> seen;
  s.addListener("onChange", [&](float v) { seen.push_back(v); });
  s.setValue(0.5f);
  s.setValue(0.5f);
  s.setValue(3.f);
  s.setValueWithoutNotify(0.2f);
  EXPECT_EQ(seen, (std::vector<float>{0.5f, 1.f}));
  EXPECT_FLOAT_EQ(s.value(), 0.2f);
}

TEST(Audio, ClipPlaysForItsLengthInRealTime) {
  Engine engine;
  AudioSource& a = engine.createObject("a").addComponent<AudioSource>();
  a.clip = AudioClip{"warn", 0.5f};
  a.play();
  engine.setTimeScale(0.f);
  test::stepFor(engine, 0.4f);
  EXPECT_TRUE(a.isPlaying());
  test::stepFor(engine, 0.2f);
  EXPECT_FALSE(a.isPlaying());
  a.loop = true;
  a.play();
  test::stepFor(engine, 2.f);
  EXPECT_TRUE(a.isPlaying());
  a.pause();
  EXPECT_FALSE(a.isPlaying());
  a.unPause();
  EXPECT_TRUE(a.isPlaying());
}

TEST(Camera, CentreRayRunsAlongForwardAndScreenMapsToViewport) {
  Engine engine;
  GameObject& c = engine.createObject("Main Camera");
  Camera& cam = c.addComponent<Camera>();
  c.transform().setPosition({0, 1, 0});
  c.transform().setEulerAngles({0, 90, 0});
  EXPECT_EQ(engine.mainCamera(), &cam);
  const Ray r = cam.screenPointToRay({640, 360});
  EXPECT_NEAR(r.direction.x, 1.f, 1e-5f);
  EXPECT_NEAR(r.direction.y, 0.f, 1e-5f);
  EXPECT_EQ(cam.screenToViewportPoint({320, 720}), glm::vec2(0.25f, 1.f));
  const glm::vec3 s = cam.worldToScreenPoint({10, 1, 0});
  EXPECT_NEAR(s.x, 640.f, 1e-2f);
  EXPECT_NEAR(s.y, 360.f, 1e-2f);
  EXPECT_GT(s.z, 0.f);
  c.setActive(false);
  EXPECT_EQ(engine.mainCamera(), nullptr);
}

}  // namespace
}  // namespace cp
