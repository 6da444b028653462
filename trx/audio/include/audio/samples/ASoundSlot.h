// ASoundSlot: the handle through which entities, screens and the sound
// slots of the helper hold a sample. Its flags belong to the sound-slot
// owner (auto-release, paused, a follow-up sound pending with its file).
//
// The destructor does not release the sample: an owner calls Release first.
// A sample the manager releases (at shut-down) leaves its slot empty.
#pragma once

#include "baselib/text/BLString.h"

class ASample;

class ASoundSlot {
 public:
  ASoundSlot() = default;
  virtual ~ASoundSlot();
  ASoundSlot(const ASoundSlot&) = delete;
  ASoundSlot& operator=(const ASoundSlot&) = delete;

  // Releases the current sample, then makes one of file with flags
  // (ASoundCreationFlags); true when a sample was made.
  bool Load(const BLString& file, int flags);
  void Release();
  // A user volume 0..1 as the sample's attenuation (AHelper's conversion);
  // false without a sample or when it cannot change its volume.
  bool SetVolumeLinear(float volume);
  ASample* GetSample() const { return m_sample; }

  bool m_autoRelease = true;
  bool m_paused = false;
  bool m_replacementPending = false;
  BLString m_replacementFile;

 private:
  friend class AManager;
  friend class ASample;
  ASample* m_sample = nullptr;
};
