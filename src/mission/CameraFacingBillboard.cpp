#include "mission/CameraFacingBillboard.h"

#include <charconv>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Image.h"

namespace cp {

namespace {

constexpr std::string_view kHealthPrefix = "Checking Enemy Health : ";
// The prefix and the longest ratio to_chars writes.
constexpr std::size_t kLineRoom = kHealthPrefix.size() + 32;

// Up to 7 significant digits, no trailing zeros: three quarters is "0.75".
void writeRatio(std::string& line, std::size_t prefix, float ratio) {
  char buffer[32];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, ratio, std::chars_format::general, 7);
  line.resize(prefix);
  line.append(buffer, result.ptr);
}

}  // namespace

void CameraFacingBillboard::start() {
  log("Checking Enemy Health : Start");
  m_Camera = engine().mainCamera();
  // The line is made here, not at the enemy's first wound: that comes in the fight.
  line_.reserve(kLineRoom);
  line_.assign(kHealthPrefix);
  if (Transform* parent = transform().parent()) {
    if (Transform* head = parent->findChild("Head")) {
      head_ = &head->gameObject();
      overHead_ = transform().localPosition().y - head->localPosition().y;
    }
  }
}

void CameraFacingBillboard::update() {
  Camera* camera = m_Camera.get();
  if (!camera) {
    m_Camera = engine().mainCamera();
    return;
  }
  if (const GameObject* head = head_.get()) {
    glm::vec3 local = transform().localPosition();
    local.y = head->transform().localPosition().y + overHead_;
    transform().setLocalPosition(local);
  }
  const glm::quat q = camera->transform().rotation();
  const glm::vec3 p = transform().position();
  transform().lookAt(p + q * glm::vec3(0.f, 0.f, 1.f), q * glm::vec3(0.f, 1.f, 0.f));

  kit::Health* health = CH.get();
  if (!health) return;
  const float ratio = health->maxHealth > 0.f ? health->health / health->maxHealth : 0.f;
  if (transform().childCount() > 1) {
    if (auto* fill = transform().child(1).gameObject().getComponent<Image>()) {
      fill->fillAmount = ratio;
    }
  }
  // Said when the ratio changes, not every frame: a bar per enemy would otherwise grow the log
  // by thousands of identical lines a minute.
  if (ratio != logged_) {
    if (line_.empty()) line_.assign(kHealthPrefix);
    writeRatio(line_, kHealthPrefix.size(), ratio);
    log(line_);
    logged_ = ratio;
  }
  if (ratio <= 0.f) gameObject().setActive(false);
}

}  // namespace cp
