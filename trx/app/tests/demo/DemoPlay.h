// The program itself, played: the game application started as the entry
// starts it (start-up, main window on the test run's display, main menu,
// the real frame loop), over a program folder of its own whose "base" is
// the build tree's base data and whose "mods/Demo" is a copy of the demo
// modification. The player is the test: mouse moves, clicks and keys go in
// through the platform's event injection, the desktop's own input is
// ignored. Every clock the program reads is the test's: a frame is 50 ms
// of every clock, so a run is exact; the random sources are seeded.
//
// One program start for the binary (it is costly): Start once, Stop at the
// end.
#pragma once

#include "Gui/element/UIElement.h"

#include <cstdint>
#include <string>
#include <vector>

namespace demo_play {

class PlayedGame {
 public:
  static PlayedGame& Get();

  // The start-up of the program in a fresh folder on a display of its own
  // at width x height; false (with the reason) when no display opens or the
  // program does not start.
  bool Start(int width, int height, std::string* reason);
  void Stop();
  bool Started() const { return m_started; }

  // Frames of 50 ms of every clock, each one pass of the program's loop.
  // Only the last one is drawn (a picture may follow); the ones before run
  // as the program's frames not drawn do (Ostra::Video.SetDrawing): the
  // same game, only no pictures, which are what costs.
  void Frames(int count);
  // Frames none of which is drawn: for waits that no picture follows.
  void Ticks(int count);
  // Frames until the condition holds, at most the count; whether it held.
  // Each frame is drawn, so that the picture is the one of the frame in
  // which it came to hold.
  template <typename Condition>
  bool FramesUntil(int most, Condition condition) {
    return Until(most, condition, true);
  }
  // The same without drawing any of them.
  template <typename Condition>
  bool TicksUntil(int most, Condition condition) {
    return Until(most, condition, false);
  }

  // The input below runs its frames without drawing them.
  //
  // The pointer moved to the pixel (in the picture's pixels, top left
  // first) and one frame run.
  void MoveTo(int x, int y);
  // A press and a release of the button at the pixel, a frame after each
  // (1 left, 3 right).
  void Click(int x, int y, int button = 1);
  // A click in the middle of the element (its screen placement).
  bool ClickOn(const UIElement* element, int button = 1);
  // A key (its DirectInput-style number) pressed and released, a frame
  // after each.
  void Tap(int keyNumber);
  // A key pressed (or released) and one frame run.
  void Key(int keyNumber, bool pressed);

  // The picture of the last frame, RGB rows bottom first; empty when that
  // frame was not drawn.
  std::vector<unsigned char> Picture() const;
  int Width() const { return m_width; }
  int Height() const { return m_height; }

  // The program folder, ending in "/".
  const std::string& Root() const { return m_root; }
  // The program's log file so far (for failure messages).
  std::string Log() const;
  // Whether the log file holds the text.
  bool Logged(const std::string& text) const;

 private:
  PlayedGame() = default;
  // An Xvfb display of its own at the size, which DISPLAY then names.
  bool StartDisplay(int width, int height, std::string* reason);
  void StopDisplay();
  // One frame, drawn or not.
  void Step(bool drawn);
  template <typename Condition>
  bool Until(int most, Condition& condition, bool drawn) {
    for (int f = 0; f < most; ++f) {
      if (condition()) return true;
      Step(drawn);
    }
    return condition();
  }

  std::string m_root;
  int m_width = 0;
  int m_height = 0;
  int m_mouseX = 0;
  int m_mouseY = 0;
  int m_consoleInput[2] = {-1, -1};
  int m_consoleOutput = -1;
  int m_xvfb = -1;
  bool m_started = false;
  bool m_lastDrawn = false;
};

// Reseeds both random sources (at the start of a play).
void SeedRandomSources();

}  // namespace demo_play
