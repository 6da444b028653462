/*
 * Keeps the description of one force feedback effect and mirrors it to a haptic device. Callers
 * pass lists of id and value pairs ended by id 0; the setters store the values and, once the
 * effect exists on a device, send the changed groups at once. Before Create the values are just
 * stored, and Create then hands over the whole description. Release removes the effect from the
 * device but keeps the description, so it can be created again. The device is borrowed and must
 * outlive the created effect.
 */
#include "input/feedback/ForceFeedbackEffect.h"

#include <algorithm>

namespace {

using inputbackend::EffectGroup;
using inputbackend::EffectKind;

// Custom force data beyond this many values is not read.
constexpr uint64_t kMaxCustomValues = 1u << 16;
constexpr int kEnvelopeSize = 20;

// Offsets from kEffectTagBase. Callers' lists depend on these numbers, so they must not be
// reordered. A tag above 26 also needs the upper limit in TagNumber raised.
enum Tag {
  kTagMagnitude = 1,
  kTagRampStart = 2,
  kTagRampEnd = 3,
  kTagDirections = 4,
  kTagDuration = 5,
  kTagCustomData = 6,
  kTagCustomSamples = 7,
  kTagConditionOffset = 8,
  kTagPeriodicMagnitude = 9,
  kTagPeriodicOffset = 10,
  kTagPhase = 11,
  kTagPeriod = 12,
  kTagPositiveSaturation = 13,
  kTagNegativeSaturation = 14,
  kTagPositiveCoefficient = 15,
  kTagNegativeCoefficient = 16,
  kTagDeadBand = 17,
  kTagCoordinates = 18,
  kTagNumAxes = 19,
  kTagAxes = 20,
  kTagGain = 21,
  kTagSamplePeriod = 22,
  kTagTriggerButton = 23,
  kTagTriggerRepeat = 24,
  kTagStartDelay = 25,
  kTagCustomSamplePeriod = 26,
};

// These numbers overlap those of Tag, so the list's meaning depends on the method it is given to:
// number 1 is the attack level for SetEnvelope but the magnitude for SetParameters.
enum EnvelopeTag { kTagAttackLevel = 1, kTagAttackTime = 2, kTagFadeLevel = 5, kTagFadeTime = 6 };

// The groups in the order they are sent.
constexpr EffectGroup kSendOrder[] = {
    EffectGroup::TypeSpecific, EffectGroup::Axes,          EffectGroup::Direction,
    EffectGroup::Duration,     EffectGroup::Gain,          EffectGroup::SamplePeriod,
    EffectGroup::StartDelay,   EffectGroup::TriggerButton, EffectGroup::TriggerInterval,
};

// Gives 1 to 26 for known ids and 0 for the rest, which no case matches. The base itself gives 0,
// base + 26 gives 26 and base + 27 gives 0 again.
int TagNumber(uint32_t id) {
  return id > kEffectTagBase && id <= kEffectTagBase + 26 ? static_cast<int>(id - kEffectTagBase)
                                                          : 0;
}

// Tag values are as wide as a pointer; this keeps the low 32 bits, so -1 becomes 0xFFFFFFFF.
uint32_t U32(intptr_t value) {
  return static_cast<uint32_t>(value);
}

int32_t I32(intptr_t value) {
  return static_cast<int32_t>(value);
}

}  // namespace

ForceFeedbackEffect::ForceFeedbackEffect(int bits, const char* name)
    : m_flags(bits | kAlwaysSet), m_name(name) {
  // The result is ignored here, because Create chooses again and reports a missing kind.
  ChooseKind();
}

// Skipped after Release, when the handle is no longer valid.
ForceFeedbackEffect::~ForceFeedbackEffect() {
  if (m_created && m_device != nullptr) m_device->DestroyEffect(m_handle);
}

// The first matching flag wins, so an effect with both the constant and the ramp flag is constant.
// Without any of these flags the stored kind is left as it was and false is returned.
bool ForceFeedbackEffect::ChooseKind() {
  if (m_flags & kConstant) {
    m_description.kind = EffectKind::Constant;
  } else if (m_flags & kRamp) {
    m_description.kind = EffectKind::Ramp;
  } else if (m_flags & kPeriodic) {
    m_description.kind = EffectKind::Periodic;
  } else if (m_flags & kCondition) {
    m_description.kind = EffectKind::Condition;
  } else if (m_flags & kCustom) {
    m_description.kind = EffectKind::Custom;
  } else {
    return false;
  }
  return true;
}

// Stores the listed values, then sends the touched groups if the effect exists. Values take effect
// in list order, so a tag for the number of axes must come before the axes and directions it
// applies to. A null list changes no parameter. On failure the new values stay stored.
int ForceFeedbackEffect::SetParameters(const EffectTag* tags) {
  // Indexed by the group's enum value, so the array must be long enough for the largest one.
  bool marked[10] = {};
  auto mark = [&marked](EffectGroup group) { marked[static_cast<int>(group)] = true; };
  inputbackend::EffectDescription& d = m_description;
  const int32_t* customData = nullptr;
  bool customChanged = false;
  for (const EffectTag* tag = tags; tag != nullptr && tag->id != 0; ++tag) {
    const intptr_t v = tag->value;
    switch (TagNumber(tag->id)) {
      case kTagMagnitude:
        // This tag has three meanings: ramp start for a ramp, channel count for custom data, and
        // otherwise the magnitude. The constant flag overrides the other two, and GetParameters
        // makes the same choice.
        if (m_flags & kRamp && !(m_flags & kConstant)) {
          d.rampStart = I32(v);
        } else if (m_flags & kCustom && !(m_flags & kConstant)) {
          d.customChannels = U32(v);
          customChanged = true;
        } else {
          d.magnitude = I32(v);
        }
        mark(EffectGroup::TypeSpecific);
        break;
      case kTagRampStart:
        d.rampStart = I32(v);
        mark(EffectGroup::TypeSpecific);
        break;
      case kTagRampEnd:
        d.rampEnd = I32(v);
        mark(EffectGroup::TypeSpecific);
        break;
      case kTagDirections: {
        const auto* values = reinterpret_cast<const int32_t*>(v);
        if (values != nullptr) {
          // At least one value is read even while the number of axes is 0, so the caller's array
          // must hold one or more. The upper limit keeps the copy inside the directions array.
          const int n = std::clamp(d.numAxes, 1, inputbackend::kMaxEffectAxes);
          std::copy(values, values + n, d.directions);
        }
        mark(EffectGroup::Direction);
        break;
      }
      case kTagDuration:
        d.durationUs = U32(v);
        mark(EffectGroup::Duration);
        break;
      case kTagCustomData:
        // Only the pointer is noted here. Copying waits until the list is done, so the channel and
        // sample counts may come before or after it.
        customData = reinterpret_cast<const int32_t*>(v);
        customChanged = true;
        mark(EffectGroup::TypeSpecific);
        break;
      case kTagCustomSamples:
        d.customSamples = U32(v);
        customChanged = true;
        mark(EffectGroup::TypeSpecific);
        break;
      case kTagConditionOffset:
        d.conditionOffset = I32(v);
        mark(EffectGroup::TypeSpecific);
        break;
      case kTagPeriodicMagnitude:
        d.periodicMagnitude = U32(v);
        mark(EffectGroup::TypeSpecific);
        break;
      case kTagPeriodicOffset:
        d.periodicOffset = I32(v);
        mark(EffectGroup::TypeSpecific);
        break;
      case kTagPhase:
        d.phase = U32(v);
        mark(EffectGroup::TypeSpecific);
        break;
      case kTagPeriod:
        d.periodUs = U32(v);
        mark(EffectGroup::TypeSpecific);
        break;
      case kTagPositiveSaturation:
        d.positiveSaturation = U32(v);
        mark(EffectGroup::TypeSpecific);
        break;
      case kTagNegativeSaturation:
        d.negativeSaturation = U32(v);
        mark(EffectGroup::TypeSpecific);
        break;
      case kTagPositiveCoefficient:
        d.positiveCoefficient = I32(v);
        mark(EffectGroup::TypeSpecific);
        break;
      case kTagNegativeCoefficient:
        d.negativeCoefficient = I32(v);
        mark(EffectGroup::TypeSpecific);
        break;
      case kTagDeadBand:
        d.deadBand = I32(v);
        mark(EffectGroup::TypeSpecific);
        break;
      case kTagCoordinates:
        // The coordinate system gives the directions their meaning, so it is sent with their
        // group.
        d.coordinates = U32(v);
        mark(EffectGroup::Direction);
        break;
      case kTagNumAxes:
        // The copies of axes and directions rely on this range: a negative count becomes 0 and a
        // large one is cut to the array size.
        d.numAxes = std::clamp(I32(v), 0, inputbackend::kMaxEffectAxes);
        mark(EffectGroup::Axes);
        break;
      case kTagAxes: {
        const auto* values = reinterpret_cast<const int32_t*>(v);
        // Uses the count stored so far; with 0 axes nothing is copied. A null pointer keeps the
        // old axes but still marks the group.
        if (values != nullptr) std::copy(values, values + d.numAxes, d.axes);
        mark(EffectGroup::Axes);
        break;
      }
      case kTagGain:
        d.gain = U32(v);
        mark(EffectGroup::Gain);
        break;
      case kTagSamplePeriod:
        d.samplePeriodUs = U32(v);
        mark(EffectGroup::SamplePeriod);
        break;
      case kTagTriggerButton:
        d.triggerButton = U32(v);
        mark(EffectGroup::TriggerButton);
        break;
      case kTagTriggerRepeat:
        d.triggerRepeatUs = U32(v);
        mark(EffectGroup::TriggerInterval);
        break;
      case kTagStartDelay:
        d.startDelayUs = U32(v);
        mark(EffectGroup::StartDelay);
        break;
      case kTagCustomSamplePeriod:
        d.customSamplePeriodUs = U32(v);
        mark(EffectGroup::TypeSpecific);
        break;
      default:
        break;  // unknown ids are skipped
    }
  }
  if (customData != nullptr) {
    // Exactly channels x samples values, read once into the effect's own
    // store.
    const uint64_t count =
        std::min<uint64_t>(uint64_t{d.customChannels} * d.customSamples, kMaxCustomValues);
    // After this copy the effect no longer needs the caller's array.
    m_customData.assign(customData, customData + count);
  } else if (customChanged) {
    const uint64_t count =
        std::min<uint64_t>(uint64_t{d.customChannels} * d.customSamples, kMaxCustomValues);
    // With new counts but no new data, the old values are kept and the store is cut or padded with
    // zeros. Going from 2 x 3 to 2 x 5 keeps six values and adds four zeros.
    m_customData.resize(count, 0);
  }
  // Set again on each call, because assign and resize may have moved the store.
  d.customData = m_customData.empty() ? nullptr : m_customData.data();
  if (!m_created) return kOk;
  for (EffectGroup group : kSendOrder) {
    if (!marked[static_cast<int>(group)]) continue;
    // Stops at the first refusal, so groups earlier in the order have already reached the device
    // while later ones have not.
    if (!m_device->SetEffectParameters(m_handle, group, d)) return kSetParametersFailed;
  }
  return kOk;
}

// Fills in the values of the caller's own list, up to id 0. Entries with unknown ids keep what
// they held. The values come from the stored description, not from the device.
void ForceFeedbackEffect::GetParameters(EffectTag* tags) const {
  const inputbackend::EffectDescription& d = m_description;
  for (EffectTag* tag = tags; tag != nullptr && tag->id != 0; ++tag) {
    switch (TagNumber(tag->id)) {
      case kTagMagnitude:
        if (m_flags & kRamp && !(m_flags & kConstant)) {
          tag->value = d.rampStart;
        } else if (m_flags & kCustom && !(m_flags & kConstant)) {
          tag->value = d.customChannels;
        } else {
          tag->value = d.magnitude;
        }
        break;
      case kTagRampStart:
        tag->value = d.rampStart;
        break;
      case kTagRampEnd:
        tag->value = d.rampEnd;
        break;
      case kTagDirections:
        // Array tags return a pointer into this effect rather than a copy, so it must not be used
        // after the effect is gone.
        tag->value = reinterpret_cast<intptr_t>(d.directions);
        break;
      case kTagDuration:
        tag->value = d.durationUs;
        break;
      case kTagCustomData:
        // May be null when there is no custom data. A later SetParameters call can move the store
        // and leave this pointer stale.
        tag->value = reinterpret_cast<intptr_t>(d.customData);
        break;
      case kTagCustomSamples:
        tag->value = d.customSamples;
        break;
      case kTagConditionOffset:
        tag->value = d.conditionOffset;
        break;
      case kTagPeriodicMagnitude:
        tag->value = d.periodicMagnitude;
        break;
      case kTagPeriodicOffset:
        tag->value = d.periodicOffset;
        break;
      case kTagPhase:
        tag->value = d.phase;
        break;
      case kTagPeriod:
        tag->value = d.periodUs;
        break;
      case kTagPositiveSaturation:
        tag->value = d.positiveSaturation;
        break;
      case kTagNegativeSaturation:
        tag->value = d.negativeSaturation;
        break;
      case kTagPositiveCoefficient:
        tag->value = d.positiveCoefficient;
        break;
      case kTagNegativeCoefficient:
        tag->value = d.negativeCoefficient;
        break;
      case kTagDeadBand:
        tag->value = d.deadBand;
        break;
      case kTagCoordinates:
        tag->value = d.coordinates;
        break;
      case kTagNumAxes:
        tag->value = d.numAxes;
        break;
      case kTagAxes:
        tag->value = reinterpret_cast<intptr_t>(d.axes);
        break;
      case kTagGain:
        tag->value = d.gain;
        break;
      case kTagSamplePeriod:
        tag->value = d.samplePeriodUs;
        break;
      case kTagTriggerButton:
        tag->value = d.triggerButton;
        break;
      case kTagTriggerRepeat:
        tag->value = d.triggerRepeatUs;
        break;
      case kTagStartDelay:
        tag->value = d.startDelayUs;
        break;
      case kTagCustomSamplePeriod:
        tag->value = d.customSamplePeriodUs;
        break;
      default:
        break;
    }
  }
}

// Fields that the list does not name keep their values. The envelope is switched on even by an
// empty list. It goes out here rather than through kSendOrder, which has no envelope group.
int ForceFeedbackEffect::SetEnvelope(const EffectTag* tags) {
  inputbackend::EffectDescription& d = m_description;
  for (const EffectTag* tag = tags; tag != nullptr && tag->id != 0; ++tag) {
    switch (TagNumber(tag->id)) {
      case kTagAttackLevel:
        d.attackLevel = U32(tag->value);
        break;
      case kTagAttackTime:
        d.attackTimeUs = U32(tag->value);
        break;
      case kTagFadeLevel:
        d.fadeLevel = U32(tag->value);
        break;
      case kTagFadeTime:
        d.fadeTimeUs = U32(tag->value);
        break;
      default:
        break;
    }
  }
  m_envelopeSize = kEnvelopeSize;
  d.hasEnvelope = true;
  if (m_created && !m_device->SetEffectParameters(m_handle, EffectGroup::Envelope, d)) {
    return kSetParametersFailed;
  }
  return kOk;
}

void ForceFeedbackEffect::GetEnvelope(EffectTag* tags) const {
  const inputbackend::EffectDescription& d = m_description;
  for (EffectTag* tag = tags; tag != nullptr && tag->id != 0; ++tag) {
    switch (TagNumber(tag->id)) {
      case kTagAttackLevel:
        tag->value = d.attackLevel;
        break;
      case kTagAttackTime:
        tag->value = d.attackTimeUs;
        break;
      case kTagFadeLevel:
        tag->value = d.fadeLevel;
        break;
      case kTagFadeTime:
        tag->value = d.fadeTimeUs;
        break;
      default:
        break;
    }
  }
}

// Puts the stored description on the device. A failure is reported as a failed download if the
// effect was released before, since Release sets m_needsDownload. The members change only on
// success, so a failed call can be repeated.
int ForceFeedbackEffect::Create(inputbackend::HapticDevice* device) {
  if (m_created) return kAlreadyCreated;
  if (!ChooseKind()) return kNoParameterBlock;
  if (device == nullptr) return m_needsDownload ? kDownloadFailed : kCreateFailed;
  const int handle = device->CreateEffect(m_description);
  // Zero is a valid handle; only negative values mean failure.
  if (handle < 0) return m_needsDownload ? kDownloadFailed : kCreateFailed;
  m_needsDownload = false;
  m_device = device;
  m_handle = handle;
  m_created = true;
  return kOk;
}

// The flag set here makes a later Create report its failures as download errors. Clearing
// m_created keeps the other methods away from the old handle.
int ForceFeedbackEffect::Release() {
  if (!m_created) return kNotCreated;
  m_device->DestroyEffect(m_handle);
  m_handle = -1;
  m_created = false;
  m_needsDownload = true;
  return kOk;
}

// The flags have no effect. The effect must exist on a device, or kNotCreated is returned.
int ForceFeedbackEffect::Start(uint32_t iterations, uint32_t /*flags*/) {
  if (!m_created) return kNotCreated;
  return m_device->RunEffect(m_handle, iterations) ? kOk : kStartFailed;
}

int ForceFeedbackEffect::Stop() {
  if (!m_created) return kNotCreated;
  return m_device->StopEffect(m_handle) ? kOk : kStopFailed;
}

// An effect that was not created counts as not playing, whereas Start and Stop report kNotCreated.
// A device without status support gives kStatusFailed, as does a negative answer.
int ForceFeedbackEffect::GetStatus() {
  if (!m_created) return kNotPlaying;
  if (!m_device->HasStatus()) return kStatusFailed;
  const int status = m_device->GetEffectStatus(m_handle);
  if (status < 0) return kStatusFailed;
  // Just 1 counts as playing; 0 and larger values do not.
  return status == 1 ? kPlaying : kNotPlaying;
}
