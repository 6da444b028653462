#include "router/commands/RouterCommands.h"

void RouterCommands::Register() {}
