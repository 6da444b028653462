// ForceFeedbackEffect: one force-feedback effect of a game device. It keeps
// the effect's parameters, takes changes as lists of numbered tags, creates
// the effect on the device and starts and stops it. Before the effect is
// created, parameters are only stored; creating uses them.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "baselib/text/BLString.h"
#include "input/backend/InputBackend.h"

// One parameter: an id (kEffectTagBase + n) and its value. Values that are
// arrays (directions, axes, custom data) are pointers, kept whole. A list
// ends with id 0.
struct EffectTag {
  uint32_t id = 0;
  intptr_t value = 0;
};

inline constexpr uint32_t kEffectTagBase = 0x8000000u;

class ForceFeedbackEffect {
 public:
  // Kind bits.
  static constexpr int kConstant = 1, kRamp = 2, kCustom = 4, kCondition = 8, kPeriodic = 16;
  // Capability bits.
  static constexpr int kDeadBand = 32, kAttack = 64, kFade = 128, kSaturation = 256,
                       kPosNegSaturation = 512, kPosNegCoefficients = 1024;
  static constexpr int kAlwaysSet = 0x7800;
  static constexpr int kFromFile = 0x8000;
  // Results.
  enum Result {
    kOk = 0,
    kNotCreated = 3,
    kAlreadyCreated = 4,
    kNoParameterBlock = 5,
    kCreateFailed = 6,
    kSetParametersFailed = 7,
    kUnloadFailed = 8,
    kDownloadFailed = 9,
    kStartFailed = 10,
    kStopFailed = 11,
    kNotPlaying = 12,
    kStatusFailed = 13,
    kPlaying = 1,
  };

  // kinds and capabilities: the bits above.
  ForceFeedbackEffect(int bits, const char* name);
  virtual ~ForceFeedbackEffect();
  ForceFeedbackEffect(const ForceFeedbackEffect&) = delete;
  ForceFeedbackEffect& operator=(const ForceFeedbackEffect&) = delete;

  virtual int SetParameters(const EffectTag* tags);
  // Writes each tag's current value into it.
  virtual void GetParameters(EffectTag* tags) const;
  virtual int SetEnvelope(const EffectTag* tags);
  virtual void GetEnvelope(EffectTag* tags) const;
  // The device must outlive the created effect.
  virtual int Create(inputbackend::HapticDevice* device);
  virtual int Release();
  virtual int Start(uint32_t iterations, uint32_t flags);
  virtual int Stop();
  // Per frame; nothing to do.
  virtual void Update() {}
  virtual int StartOnce() { return Start(1, 0); }
  // kPlaying, kNotPlaying or kStatusFailed.
  virtual int GetStatus();
  virtual int GetFlags() const { return m_flags; }

  const BLString& GetName() const { return m_name; }
  bool IsCreated() const { return m_created; }
  const inputbackend::EffectDescription& GetDescription() const { return m_description; }
  int GetEnvelopeSize() const { return m_envelopeSize; }

 private:
  // The description with the kind of the first kind bit, or false for none.
  bool ChooseKind();

  int m_flags;
  bool m_created = false;
  bool m_needsDownload = false;
  BLString m_name;
  inputbackend::EffectDescription m_description;
  std::vector<int32_t> m_customData;
  int m_envelopeSize = 0;
  inputbackend::HapticDevice* m_device = nullptr;
  int m_handle = -1;
};
