#include "scenes/EnemyMarks.h"

#include "mission/EnemyMarkStyle.h"
#include "platform/engine/Engine.h"
#include "platform/kit/EnemyHealthDisplay.h"
#include "platform/kit/Health.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace cp::enemyMarks {

namespace {

Image& markObject(Engine& engine, GameObject& parent, glm::vec2 at, glm::vec2 size,
                  glm::vec4 colour) {
  GameObject& mark = engine.createObject("Mark", &parent.transform());
  auto& rect = mark.addComponent<RectTransform>();
  rect.anchoredPosition = at;
  rect.sizeDelta = size;
  Image& image = mark.addComponent<Image>(colour);
  image.sprite = std::string(EnemyMarkStyle::kSoldierMark);
  image.setEnabled(false);
  return image;
}

}  // namespace

void onWorldBar(Engine& engine, GameObject& bar, Image& fill, bool sniper) {
  // Over the middle of the bar, half as wide as the bar: a far bar is drawn only some 26 pixels
  // wide, and its shape must still read as one or the other.
  Image& mark = markObject(engine, bar, {0.f, 34.f}, {50.f, 50.f}, fill.color);
  EnemyMarkStyle& style = bar.addComponent<EnemyMarkStyle>();
  style.fill = fill;
  style.colour = fill.color;
  style.mark = mark;
  style.sniper = sniper;
}

void onHudBar(Engine& engine, kit::EnemyHealthDisplay& display, Image& playerFill) {
  GameObject& bar = display.gameObject();
  Image* fill = display.fill.get();
  const glm::vec4 colour = fill ? fill->color : glm::vec4(1.f);
  const auto* rect = bar.getComponent<RectTransform>();
  const float left = rect ? -rect->sizeDelta.x * 0.5f - 18.f : -120.f;
  Image& mark = markObject(engine, bar, {left, 0.f}, {26.f, 26.f}, colour);
  EnemyMarkStyle& style = bar.addComponent<EnemyMarkStyle>();
  style.fill = display.fill;
  style.colour = colour;
  style.mark = mark;
  style.display = display;
  style.playerFill = playerFill;
  style.playerColour = playerFill.color;
}

}  // namespace cp::enemyMarks
