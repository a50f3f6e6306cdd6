/*
 * Carries the bar's Value to the fill, the percentage text, the medic button and the
 * end-of-mission figures in the shared constants. start arms the low-health warning after a delay;
 * onBarUpdate spends it and leaves the clips to playWarning.
 */
#include "mission/CharacterHealthBar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "state/Game.h"

namespace cp {

namespace {

float percent(float fraction) { return std::clamp(fraction * 100.f, 0.f, 100.f); }

}  // namespace

void CharacterHealthBar::start() { invoke(&CharacterHealthBar::armWarning, kWarningArmSeconds); }

void CharacterHealthBar::onBarUpdate() {
  GameConstantLocal& state = Game::of(*this).constants();
  if (Image* bar = PlayerHealthBar.get()) {
    tempValue = Value;
    bar->fillAmount = tempValue;
    // The record rounds down while the text rounds to nearest: 0.297 is stored as 29 but shown as
    // 30%.
    state.lifeAtEnd = static_cast<int>(std::floor(percent(tempValue)));
    const int shown = static_cast<int>(std::lround(percent(tempValue)));
    if (Text* text = playerHealthPercentage.get(); text && shown != shownPercent_) {
      char buffer[8];
      const int n = std::snprintf(buffer, sizeof buffer, "%02d%%", shown);
      text->text.assign(buffer, static_cast<std::size_t>(n));
      shownPercent_ = shown;
    }
    if (Animator* medic = medicButton.get()) {
      const bool pulse = tempValue <= kMedicPulseAtOrBelow;
      if (medic->getBool("Start") != pulse) medic->setBool("Start", pulse);
    }
  }
  if (audioSource) {
    if (Value < kWarningBelow && startDelay) {
      // Disarmed before the routine starts, so later updates below the limit don't start it again.
      startDelay = false;
      startRoutine(playWarning());
    }
    state.allyLifeAtEnd = static_cast<int>(std::floor(percent(Value)));
  }
}

Routine CharacterHealthBar::playWarning() {
  if (audioClips.empty()) co_return;
  AudioSource* source = audioSource.get();
  if (!source) co_return;
  source->clip = audioClips[0];
  source->play();
  if (audioClips.size() < 2) co_return;
  // Sound runs in real time, so the second clip follows the first's real length.
  co_await waitRealSeconds(audioClips[0].length);
  // Fetched again because the source may have gone during the wait.
  if (AudioSource* again = audioSource.get()) {
    again->clip = audioClips[1];
    again->play();
  }
}

}  // namespace cp
