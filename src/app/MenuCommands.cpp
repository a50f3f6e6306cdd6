#include "app/ScriptDriver.h"

namespace cp::app {

void addMenuCommands(CommandTable&) {}

}  // namespace cp::app
