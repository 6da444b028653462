// UIAudioServices: the sounds the UI plays. Silent until the program
// installs the audio system's; tests install a recording fake.
#pragma once

class UIAudioServices {
 public:
  virtual ~UIAudioServices() = default;

  // Plays the sound file once, in 2D (not positioned). Nothing here.
  virtual void PlaySample(const char* file);

  // The installed services, or the silent ones.
  static UIAudioServices* Get();
  // Null puts the silent ones back.
  static void Set(UIAudioServices* services);
};
