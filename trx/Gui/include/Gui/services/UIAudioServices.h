// UIAudioServices: the sounds the UI plays. Silent until the program
// installs the audio system's; tests install a recording fake.
#pragma once

#include <memory>

// A sample loaded into a sound slot of its own, played in 2D: the
// tutorial message's voice.
class UISound {
 public:
  virtual ~UISound() = default;
  // From the start, once (no loop).
  virtual void PlayOnce() = 0;
  virtual bool IsPlaying() const = 0;
  // Stops where it is; Resume plays on from there.
  virtual void Stop() = 0;
  virtual void Resume() = 0;
  // In the audio system's decibels (AHelper::VolumeToDecibel).
  virtual void SetVolume(int decibels) = 0;
};

class UIAudioServices {
 public:
  virtual ~UIAudioServices() = default;

  // Plays the sound file once, in 2D (not positioned). Nothing here.
  virtual void PlaySample(const char* file);
  // The file loaded into a new sound slot; null when it cannot be loaded
  // (always here).
  virtual std::unique_ptr<UISound> LoadSound(const char* file);
  // The effects volume: AHelper::VolumeToDecibel of a_3dvolume's float
  // value. 0 here.
  virtual int GetEffectsVolumeDecibels();

  // A stream of the file (AManager's flags), or 0 when it cannot be made
  // (always here). The handle stays valid until released.
  virtual int AManagerCreateStream(const char* file, int flags);
  virtual void AManagerReleaseStream(int stream);
  virtual void AStreamPlay(int stream, bool looping);
  // Millibels.
  virtual void AStreamSetVolume(int stream, int volume);
  // The music volume (a_musicvolume, 0..1) and a volume in millibels.
  virtual float AHelperGetMusicVolume();
  virtual int AHelperVolumeToDecibel(float volume);
  // The soundtrack player.
  virtual void ASoundtrackPlayerPause();
  virtual void ASoundtrackPlayerResume();
  virtual void ASoundtrackPlayerStop();

  // The installed services, or the silent ones.
  static UIAudioServices* Get();
  // Null puts the silent ones back.
  static void Set(UIAudioServices* services);
};
