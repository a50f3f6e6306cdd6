#include "app/ScriptDriver.h"

namespace cp::app {

void addAdsCommands(CommandTable&) {}

}  // namespace cp::app
