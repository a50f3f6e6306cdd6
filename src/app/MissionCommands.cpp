#include "app/ScriptDriver.h"

namespace cp::app {

void addMissionCommands(CommandTable&) {}

}  // namespace cp::app
