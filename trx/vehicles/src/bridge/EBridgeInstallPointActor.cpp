#include "vehicles/bridge/BridgeRegistration.h"

void RegisterBridgeInstallPoints() {}
