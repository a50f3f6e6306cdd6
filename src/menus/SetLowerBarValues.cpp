/*
 * Copies the saved cash, medic box and grenade counts into the bar's texts every frame, so a
 * change made elsewhere shows without any notification, and opens the store on request.
 */
#include "menus/SetLowerBarValues.h"

#include "flow/StoreVisit.h"
#include "menus/MenuUi.h"
#include "state/Game.h"
#include "state/PrefKeys.h"

namespace cp {

void SetLowerBarValues::update() {
  const SettingsStore& settings = Game::of(*this).settings();
  menu_ui::setText(currentCash, std::to_string(settings.get(keys::kCurrentCash)));
  menu_ui::setText(currentMedicx, std::to_string(settings.get(keys::kMedicsBox)));
  menu_ui::setText(currentGrenade, std::to_string(settings.get(keys::kGrenade)));
}

void SetLowerBarValues::OnClickStore() { StoreVisit::enter(Game::of(*this)); }

}  // namespace cp
