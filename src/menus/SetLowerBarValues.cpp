#include "menus/SetLowerBarValues.h"

#include "flow/StoreVisit.h"
#include "menus/MenuUi.h"
#include "state/Game.h"

namespace cp {

void SetLowerBarValues::update() {
  const SettingsStore& settings = Game::of(*this).settings();
  menu_ui::setText(currentCash, std::to_string(settings.getInt("CurrentCash", 0)));
  menu_ui::setText(currentMedicx, std::to_string(settings.getInt("MedicsBox", 0)));
  menu_ui::setText(currentGrenade, std::to_string(settings.getInt("Grenade", 0)));
}

void SetLowerBarValues::OnClickStore() { StoreVisit::enter(Game::of(*this)); }

}  // namespace cp
