// Full-screen video playback: the intro videos, the mission intros and the
// campaign's end. PlayFullscreenVideo blocks until the video ends, a key or
// button is pressed (one held when it starts must be released first) or
// the program is asked to quit; meanwhile the message pump and the update
// chain run and only the screen masks are drawn. Mouse movement and the
// wheel neither delay nor skip it.
// Main thread only.
#pragma once

class VVideoPlayer;

// The program's video player, made on first use.
VVideoPlayer* GetVideoPlayer();

// Returns at once, the screen untouched, when the file cannot be played.
void PlayFullscreenVideo(const char* file);

// What the playback needs around it: the message pump and update chain
// (false: quit), the pressed-control query, the toolkit desktop switch, the
// frame, and a short wait. The default uses BLUpdate, the installed
// ActionInput, no toolkit, the screen masks presented, and the system's
// sleep.
class FullscreenVideoHost {
 public:
  virtual ~FullscreenVideoHost() = default;
  virtual bool Pump();
  // A key or a button is held down.
  virtual bool IsKeyOrButtonPressed();
  // The text layer emptied.
  virtual void ResetText();
  virtual void SetDesktopActive(bool active) { (void)active; }
  // Clears the text layer, draws the screen masks and presents.
  virtual void DrawFrame();
  virtual void Wait(int milliseconds);

  // Never null; Set(nullptr) installs the default again.
  static FullscreenVideoHost* Get();
  static void Set(FullscreenVideoHost* host);
};
