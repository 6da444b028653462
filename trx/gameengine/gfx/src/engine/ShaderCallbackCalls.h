// The engine's shader-callback registration, through a table so that a test
// can refuse a registration. The defaults call Ostra::Shaders.
#pragma once

#include "ostra71/render/OstShaders.h"

struct ShaderCallbackCalls {
  bool (*registerPerPrimitive)(const char* name, OstShaderCallbackPerPrimitive fn);
  bool (*registerPerFrame)(const char* name, OstShaderCallbackPerFrame fn);
};

// The table in use; tests change entries and put the defaults back.
ShaderCallbackCalls& GetShaderCallbackCalls();
ShaderCallbackCalls DefaultShaderCallbackCalls();
