// AMixer: owns the sound output device. The mixer is up from a successful
// Initialize until Release; samples, streams, the listener and the audio
// commands test IsReady before they touch the output.
//
// Console variables (persistent): a_mixchannels 2, a_mixfrequency 22050,
// a_mixbitrate 16, the output format SetupMixer applies; a_mixspeakercfg
// (read-only), the speaker configuration's name. The command restartaudio
// runs SetupMixer again. Main thread only.
#pragma once

#include "baselib/system/BLSingleton.h"
#include "platform/Sound.h"

#include <cstdint>

class AMixer : public BLSingleton {
 public:
  static AMixer* GetInstance() { return BLSingletonOf<AMixer>::Get(); }
  // The mixer when it exists; never creates one.
  static AMixer* Existing() { return BLSingletonOf<AMixer>::Peek(); }
  static void DestroyInstance() { BLSingletonOf<AMixer>::Destroy(); }

  // The output Initialize opens: the default device unless a test or tool
  // asks for a loopback device. Applies from the next Initialize.
  static void SetOutput(const platform::SoundOutput& output);

  ~AMixer() override;

  // Opens the output ("?AMixer::Initialize(): DirectSoundCreate8 failed
  // [0x%08X]" when it cannot), reads the speaker configuration and answers
  // SetupMixer's result.
  bool Initialize();
  // Applies the mix variables' format to the output; false without a device
  // or when the output refuses it.
  bool SetupMixer();
  // Stores the speaker configuration's name in a_mixspeakercfg; false, with
  // "unknown", when the output cannot tell.
  bool ReadSpeakerConfig();
  // Closes the output.
  void Release();
  bool IsReady() const { return m_device != nullptr; }
  // Whether the mixer exists and is up; never creates it.
  static bool IsUp() { return Existing() != nullptr && Existing()->IsReady(); }
  platform::SoundDevice* GetDevice() const { return m_device; }
  // The mixer's device when the mixer exists; never creates it.
  static platform::SoundDevice* CurrentDevice() {
    return Existing() != nullptr ? Existing()->GetDevice() : nullptr;
  }

  // The name of a speaker configuration (the layout in the low byte, a
  // stereo geometry in bits 16 to 23).
  static const char* SpeakerConfigName(uint32_t config);

 private:
  template <class T>
  friend class BLSingletonOf;
  AMixer() = default;

  platform::SoundDevice* m_device = nullptr;
};
