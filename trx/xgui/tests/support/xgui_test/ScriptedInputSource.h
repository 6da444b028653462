// An input source the test scripts: mouse movement and buttons, ring
// entries, held modifiers and the clock. Install it with XSetInputSource.
#pragma once

#include <cstdint>
#include <deque>
#include <set>

#include "xgui/desktop/XInputSource.h"
#include "xgui/desktop/XInputState.h"

namespace xgui_test {

// Polls for the mouse, the keys and the clock are answered from plain fields that the test sets.
// The constructor installs the object and the destructor sets the source to null, not to an
// earlier one, so two must not overlap. Movement and wheel are given out once and then zeroed,
// while buttons, held keys and the time stay until the test changes them.
class ScriptedInputSource : public XInputSource {
 public:
  ScriptedInputSource() { XSetInputSource(this); }
  ~ScriptedInputSource() override { XSetInputSource(nullptr); }
  ScriptedInputSource(const ScriptedInputSource&) = delete;
  ScriptedInputSource& operator=(const ScriptedInputSource&) = delete;

  int GetScaledDeltaX() override { return Take(dx); }
  int GetScaledDeltaY() override { return Take(dy); }
  int GetLastWheel() override { return Take(wheel); }
  bool IsButtonPressed(int button) override { return button >= 0 && button < 3 && buttons[button]; }
  int HasEvents() override { return static_cast<int>(ring.size()); }
  bool IsCharacterNext() override { return !ring.empty() && ring.front().character; }
  int PopCharacter() override {
    // The front entry is removed even if it is a key event, which is then lost and read as 0;
    // IsCharacterNext tells beforehand.
    const Entry e = Pop();
    return e.character ? static_cast<int>(e.value) : 0;
  }
  uint32_t PopInputEvent() override { return Pop().value; }
  bool IsKeyDown(int virtualKey) override { return held.count(virtualKey) != 0; }
  uint32_t GetTickCount() override { return now; }

  // The mouse to (x, y): the movement of the next poll.
  void MoveTo(int x, int y) {
    // Measured from the current position, so a second call before the poll replaces the first:
    // from 100 to 130 gives 30.
    dx = x - XGetInputState().GetMouseX();
    dy = y - XGetInputState().GetMouseY();
  }
  void Key(int code, bool down) {
    ring.push_back({false, (static_cast<uint32_t>(code) & 0xFFFFu) | (down ? kXKeyPressBit : 0u)});
  }
  void Char(int c) { ring.push_back({true, static_cast<uint32_t>(c)}); }

  struct Entry {
    bool character;
    uint32_t value;
  };
  int dx = 0, dy = 0, wheel = 0;
  bool buttons[3] = {false, false, false};
  std::deque<Entry> ring;
  std::set<int> held;
  uint32_t now = 1000;
  int pops = 0;

 private:
  static int Take(int& v) {
    const int r = v;
    v = 0;
    return r;
  }
  Entry Pop() {
    // An empty ring gives a zero key event and leaves pops unchanged.
    if (ring.empty()) return {false, 0};
    ++pops;
    const Entry e = ring.front();
    ring.pop_front();
    return e;
  }
};

}  // namespace xgui_test
