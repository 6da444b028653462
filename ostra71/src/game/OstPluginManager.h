// The engine's side of the plug-in descriptors.
#pragma once

#include "ostra71/game/OstPlugin.h"

// The descriptor added for className, or null.
const PluginDescriptor* PluginManager_FindPlugin(const char* className);
