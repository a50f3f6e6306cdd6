/*
 * Assembles a simple menu screen in code: a canvas with a title, a column of buttons and a hidden
 * loading overlay. The static create comes first, because it stores the overlay and its bar in the
 * component that the load buttons later use. Plain buttons run their callback; load buttons go
 * through the same path, but their callback starts a load and passes its handle to a routine that
 * is given the overlay and bar.
 */
#include "scenes/PlaceholderScreen.h"

#include "flow/LiveLoadScene.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Theme.h"

namespace cp {

namespace {
constexpr float kButtonHeight = 60.f;
constexpr float kButtonGap = 16.f;
}  // namespace

PlaceholderScreen& PlaceholderScreen::create(Engine& engine, const std::string& title) {
  GameObject& canvas = engine.createObject("Canvas");
  canvas.addComponent<Canvas>();
  auto& rect = canvas.addComponent<RectTransform>();
  rect.anchorMin = {0.f, 0.f};
  rect.anchorMax = {1.f, 1.f};
  rect.sizeDelta = {0.f, 0.f};

  GameObject& heading = engine.createObject("Title", &canvas.transform());
  auto& headingRect = heading.addComponent<RectTransform>();
  // Equal anchors pin the title to one point of the canvas, so sizeDelta is its actual size; the
  // canvas and overlay use anchors 0 to 1 with a zero sizeDelta to fill their parent instead.
  headingRect.anchorMin = headingRect.anchorMax = {0.5f, 0.9f};
  headingRect.sizeDelta = {600.f, 80.f};
  heading.addComponent<Text>(title).fontSize = theme::kBanner;

  GameObject& loading = engine.createObject("LoadingScreen", &canvas.transform());
  auto& loadingRect = loading.addComponent<RectTransform>();
  loadingRect.anchorMin = {0.f, 0.f};
  loadingRect.anchorMax = {1.f, 1.f};
  loadingRect.sizeDelta = {0.f, 0.f};
  loading.addComponent<Image>(glm::vec4{0.f, 0.f, 0.f, 0.85f});
  GameObject& bar = engine.createObject("LoadingBar", &loading.transform());
  auto& barRect = bar.addComponent<RectTransform>();
  barRect.anchorMin = barRect.anchorMax = {0.5f, 0.2f};
  barRect.sizeDelta = {800.f, 24.f};
  Image& fill = bar.addComponent<Image>(theme::kBarFill);
  fill.fillAmount = 0.f;
  // The bar is a child of the overlay, so this one call hides both.
  loading.setActive(false);

  PlaceholderScreen& screen = canvas.addComponent<PlaceholderScreen>();
  screen.loadingScreen = loading;
  screen.loadingBar = fill;
  return screen;
}

Button& PlaceholderScreen::addButton(const std::string& name, const std::string& handler,
                                     std::function<void()> press) {
  GameObject& object = engine().createObject(name, &transform());
  auto& rect = object.addComponent<RectTransform>();
  rect.anchorMin = rect.anchorMax = {0.5f, 0.7f};
  rect.sizeDelta = {420.f, kButtonHeight};
  // The counter rises after use: the first button sits at 0, the second at -76 and the third at
  // -152, each one height plus one gap lower.
  rect.anchoredPosition = {0.f, -static_cast<float>(buttons_++) * (kButtonHeight + kButtonGap)};
  object.addComponent<Image>(glm::vec4{0.2f, 0.25f, 0.3f, 1.f});
  GameObject& label = engine().createObject("Text", &object.transform());
  label.addComponent<RectTransform>();
  label.addComponent<Text>(name);
  Button& button = object.addComponent<Button>();
  button.onClick(handler, std::move(press));
  return button;
}

Button& PlaceholderScreen::addLoadButton(const std::string& name, const std::string& handler,
                                         std::function<LoadHandle()> startLoad) {
  // The callback holds a Ref rather than a bare this, and checks it on each press: once the screen
  // is gone, startLoad isn't called at all.
  Ref<PlaceholderScreen> self(*this);
  return addButton(name, handler, [self, startLoad = std::move(startLoad)] {
    if (PlaceholderScreen* screen = self.get()) screen->followLoad(startLoad());
  });
}

void PlaceholderScreen::followLoad(LoadHandle load) {
  startRoutine(LiveLoadScene(std::move(load), loadingScreen, loadingBar));
}

}  // namespace cp
