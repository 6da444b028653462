/*
 * Wraps an ASoundSlot as a GameSound, so that game code can load and steer one sound without
 * seeing the sample classes. Calls ask the slot for its sample afresh and do nothing, or report
 * not playing, when it has none. LoadGameSound is the way in.
 */
#include "audio/samples/AGameSound.h"

#include "audio/samples/ASample.h"
#include "audio/samples/ASoundSlot.h"
#include "ostra71/math/OstVector.h"

namespace {

class SlotSound final : public GameSound {
 public:
  ~SlotSound() override { m_slot.Release(); }
  bool Load(const char* file, int flags) { return m_slot.Load(BLString(file), flags); }

  void SetRolloff(float minDistance, float maxDistance) override {
    if (ASample* sample = m_slot.GetSample()) {
      sample->SetMinDistance(minDistance, false);
      sample->SetMaxDistance(maxDistance, false);
    }
  }
  void SetPosition(const OstVector_cl& position) override {
    if (ASample* sample = m_slot.GetSample())
      sample->SetPosition(position.x, position.y, position.z, false);
  }
  void Play(bool looped) override {
    if (ASample* sample = m_slot.GetSample()) sample->Play(looped);
  }
  bool IsPlaying() const override {
    const ASample* sample = m_slot.GetSample();
    return sample != nullptr && sample->IsPlaying();
  }
  void Stop() override {
    if (ASample* sample = m_slot.GetSample()) sample->Stop();
  }

 private:
  ASoundSlot m_slot;
};

}  // namespace

// The caller owns the result and must delete it, which releases the slot. Returns null if loading
// fails; a null file is passed on as an empty name.
GameSound* LoadGameSound(const char* file, int sampleFlags) {
  auto* sound = new SlotSound();
  if (!sound->Load(file != nullptr ? file : "", sampleFlags)) {
    delete sound;
    return nullptr;
  }
  return sound;
}
