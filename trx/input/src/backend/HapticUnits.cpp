/*
 * Turns an effect description into the platform's haptic effect in one pass. Three small
 * converters scale and limit values to the narrower target fields; the main function resets the
 * output, fills the fields common to the kinds, then those its kind needs. Custom samples live in
 * a buffer the caller owns, and the result points into it.
 */
#include "backend/HapticUnits.h"

#include <algorithm>
#include <cstdint>

namespace {

// The product is taken in 64 bits, so a 32-bit input can't overflow before the limit applies. 5000
// gives 16383, and 20000 is held at 32767.
int16_t Level(int64_t value) {
  return static_cast<int16_t>(std::clamp<int64_t>(value * 32767 / 10000, -32767, 32767));
}

// Negative input becomes 0 and anything past 10000 stays at 65535.
uint16_t UnsignedLevel(int64_t value) {
  return static_cast<uint16_t>(std::clamp<int64_t>(value * 65535 / 10000, 0, 65535));
}

// Rounds down, so 1999 becomes 1 and anything below 1000 becomes 0. Longer times stop at 65535
// instead of wrapping.
uint16_t Ms16(uint32_t us) {
  return static_cast<uint16_t>(std::min<uint32_t>(us / 1000, 65535));
}

}  // namespace

void ToHapticEffect(const inputbackend::EffectDescription& d, std::vector<uint16_t>* customData,
                    platform::HapticEffect* e) {
  using inputbackend::EffectKind;
  *e = platform::HapticEffect();
  e->coordinates = d.coordinates == inputbackend::kCoordinatesPolar ? platform::HapticEffect::Polar
                   : d.coordinates == inputbackend::kCoordinatesSpherical
                       ? platform::HapticEffect::Spherical
                       : platform::HapticEffect::Cartesian;
  for (int i = 0; i < inputbackend::kMaxEffectAxes; ++i) e->direction[i] = d.directions[i];
  e->lengthMs = d.durationUs == inputbackend::kInfiniteDuration ? platform::kHapticInfinity
                                                                : d.durationUs / 1000;
  e->delayMs = Ms16(d.startDelayUs);
  // Zero means no trigger here, so button numbers move up by one: button 0 becomes 1.
  e->button = d.triggerButton == 0xFFFFFFFFu ? 0 : static_cast<uint16_t>(d.triggerButton + 1);
  e->intervalMs = Ms16(d.triggerRepeatUs);
  if (d.hasEnvelope) {
    e->attackLengthMs = Ms16(d.attackTimeUs);
    // Halving brings 0..65535 down to 0..32767, the same top as Level: 10000 gives 65535, then
    // 32767.
    e->attackLevel = UnsignedLevel(d.attackLevel) / 2;
    e->fadeLengthMs = Ms16(d.fadeTimeUs);
    e->fadeLevel = UnsignedLevel(d.fadeLevel) / 2;
  }
  switch (d.kind) {
    case EffectKind::Constant:
      e->kind = platform::HapticEffect::Constant;
      e->level = Level(d.magnitude);
      break;
    case EffectKind::Ramp:
      e->kind = platform::HapticEffect::Ramp;
      e->start = Level(d.rampStart);
      e->end = Level(d.rampEnd);
      break;
    case EffectKind::Periodic:
      e->kind = platform::HapticEffect::Sine;
      e->periodMs = Ms16(d.periodUs);
      e->magnitude = Level(d.periodicMagnitude);
      e->offset = Level(d.periodicOffset);
      e->phase = static_cast<uint16_t>(d.phase % 36000);
      break;
    case EffectKind::Condition:
      e->kind = platform::HapticEffect::Spring;
      e->rightSaturation = UnsignedLevel(d.positiveSaturation);
      e->leftSaturation = UnsignedLevel(d.negativeSaturation);
      e->rightCoefficient = Level(d.positiveCoefficient);
      e->leftCoefficient = Level(d.negativeCoefficient);
      e->deadBand = UnsignedLevel(d.deadBand);
      e->center = Level(d.conditionOffset);
      break;
    case EffectKind::Custom: {
      e->kind = platform::HapticEffect::Custom;
      e->channels = static_cast<uint8_t>(std::min<uint32_t>(d.customChannels, 255));
      e->samplePeriodMs = Ms16(d.customSamplePeriodUs);
      const uint64_t samples = std::min<uint64_t>(d.customSamples, 65535);
      e->samples = static_cast<uint16_t>(samples);
      customData->clear();
      if (d.customData != nullptr) {
        // The count is per channel: 100 samples on 2 channels read 200 values. -10000 becomes 1, 0
        // becomes 32768 and 10000 becomes 65535.
        for (uint64_t i = 0; i < samples * e->channels; ++i) {
          // Forces -10000..10000 as SDL's unsigned samples around the middle.
          customData->push_back(static_cast<uint16_t>(
              std::clamp<int64_t>(d.customData[i], -10000, 10000) * 32767 / 10000 + 32768));
        }
      }
      // Holds only until the caller's vector is changed or destroyed.
      e->data = customData->empty() ? nullptr : customData->data();
      break;
    }
  }
}
