/*
 * Copies the gun's two ammunition counts into a Text late in the frame, remembering what it last
 * wrote so that unchanged counts cost no string work.
 */
#include "platform/kit/AmmoDisplay.h"

#include <charconv>

#include "platform/engine/GameObject.h"
#include "platform/kit/CharacterMotor.h"
#include "platform/kit/Gun.h"

namespace cp::kit {

void AmmoDisplay::lateUpdate() {
  Text* out = text.get();
  if (!out) out = gameObject().getComponent<Text>();
  if (!out) return;
  const CharacterMotor* m = motor.get();
  const Gun* gun = m ? m->gun() : nullptr;
  if (!gun) {
    // Cleared once on losing the gun; shownEmpty_ then forces a rewrite when a gun comes back,
    // whatever its counts.
    if (!shownEmpty_) out->text.clear();
    shownEmpty_ = true;
    shownClip_ = shownReserve_ = -1;
    return;
  }
  if (!shownEmpty_ && gun->ammoInClip == shownClip_ && gun->reserveAmmo == shownReserve_) return;
  shownEmpty_ = false;
  shownClip_ = gun->ammoInClip;
  shownReserve_ = gun->reserveAmmo;
  // Written into the string's own buffer: no allocation once it has room for the numbers.
  char buffer[32];
  // An int needs at most 11 characters, so both numbers and the separator take 25 of the 32.
  char* end = std::to_chars(buffer, buffer + 12, shownClip_).ptr;
  *end++ = ' ';
  *end++ = '/';
  *end++ = ' ';
  end = std::to_chars(end, buffer + sizeof buffer, shownReserve_).ptr;
  out->text.assign(buffer, end);
}

}  // namespace cp::kit
