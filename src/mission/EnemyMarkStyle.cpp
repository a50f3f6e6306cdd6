#include "mission/EnemyMarkStyle.h"

#include "mission/SniperAim.h"
#include "platform/kit/EnemyHealthDisplay.h"
#include "platform/kit/Health.h"
#include "state/Game.h"
#include "state/PrefKeys.h"

namespace cp {

bool EnemyMarkStyle::isSniper(const GameObject& go) {
  return go.getComponentInParent<SniperAim>() != nullptr;
}

void EnemyMarkStyle::follow() {
  const bool safe = Game::of(*this).settings().get(keys::kColourBlindMarks) != 0;
  if (Image* f = fill.get()) f->color = safe ? kSafeEnemy : colour;
  if (Image* p = playerFill.get()) p->color = safe ? kSafeFriend : playerColour;
  Image* m = mark.get();
  if (!m) return;
  bool ofSniper = sniper;
  bool on = safe;
  if (const kit::EnemyHealthDisplay* d = display.get()) {
    const kit::Health* shown = d->shownHealth();
    ofSniper = shown && isSniper(shown->gameObject());
    // The display hides its images, not its object, while no enemy is aimed at.
    on = on && d->shown();
  }
  if (m->enabled() != on) m->setEnabled(on);
  const std::string_view sprite = ofSniper ? kSniperMark : kSoldierMark;
  // Compared first: a frame that changes nothing allocates nothing.
  if (m->sprite != sprite) m->sprite = std::string(sprite);
  m->color = safe ? kSafeEnemy : colour;
}

}  // namespace cp
