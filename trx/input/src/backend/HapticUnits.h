// The effects' units turned into the platform's haptic units: levels
// -10000..10000 into -32767..32767, microseconds into milliseconds (the
// infinite duration kept), the direction by its coordinates.
#pragma once

#include "input/backend/InputBackend.h"
#include "platform/Input.h"

// The custom force's values go into *customData, which must stay while the
// effect is sent.
void ToHapticEffect(const inputbackend::EffectDescription& description,
                    std::vector<uint16_t>* customData, platform::HapticEffect* effect);
