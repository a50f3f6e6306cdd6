#include "app/ScriptDriver.h"

namespace cp::app {

void addBotCommands(CommandTable&) {}

}  // namespace cp::app
