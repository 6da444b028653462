// UIAudioServices: the sounds the UI plays. Silent until the program
// installs the audio system's; tests install a recording fake.
#pragma once

class UIAudioServices {
 public:
  virtual ~UIAudioServices() = default;

  // Plays the sound file once, in 2D (not positioned). Nothing here.
  virtual void PlaySample(const char* file);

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
