// The scripts' Weather functions: the scene's five weather effects. The
// intensities, the storm's speed and the fog's colour are the values the
// effects read every frame (stored as given); the visible switches show or
// hide an effect, starting or stopping its effect and sound. Without a
// weather the switches do nothing and their queries answer false.
//
// Main thread only.
#pragma once

#include "Scripting/interp/ScriptApi.h"

namespace Weather {
TRXSCRIPT_API void SetRainIntensity(float intensity_);
TRXSCRIPT_API float GetRainIntensity();
TRXSCRIPT_API void SetSnowIntensity(float intensity_);
TRXSCRIPT_API float GetSnowIntensity();
TRXSCRIPT_API void SetFogIntensity(float intensity_);
TRXSCRIPT_API float GetFogIntensity();
// Components 0 red, 1 green, 2 blue; any other changes nothing (and reads
// 0).
TRXSCRIPT_API void SetFogColor(int component_, unsigned char value_);
TRXSCRIPT_API unsigned char GetFogColor(int component_);
TRXSCRIPT_API void SetStormIntensity(float intensity_);
TRXSCRIPT_API float GetStormIntensity();
TRXSCRIPT_API void SetStormSpeed(float speed_);
TRXSCRIPT_API float GetStormSpeed();
TRXSCRIPT_API void SetFlashIntensity(float intensity_);
TRXSCRIPT_API float GetFlashIntensity();
// A flash at once (shown, 250 ms).
TRXSCRIPT_API void SetFlashNow();
TRXSCRIPT_API bool IsFlashing();
// Nothing when unchanged.
TRXSCRIPT_API void SetRainVisible(bool visible_);
TRXSCRIPT_API void SetFogVisible(bool visible_);
TRXSCRIPT_API void SetSnowVisible(bool visible_);
TRXSCRIPT_API void SetStormVisible(bool visible_);
TRXSCRIPT_API void SetFlashVisible(bool visible_);
TRXSCRIPT_API bool IsRainVisible();
TRXSCRIPT_API bool IsFogVisible();
TRXSCRIPT_API bool IsSnowVisible();
TRXSCRIPT_API bool IsStormVisible();
TRXSCRIPT_API bool IsFlashVisible();
}  // namespace Weather
