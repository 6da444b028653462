// Process-wide state of the game's keys and clicks that outlives a game:
// the two hidden key sequences and the double-click memory. Main thread
// only; times are milliseconds of the game's tick clock (wrapping safely).
#pragma once

#include <cstdint>

// A key sequence: key k (0-based) is accepted at step 2^k - 1 and moves to
// step 2^(k+1) - 1 when it comes less than the window after the previous
// key. A key in time or late restarts the window, a late one keeps the
// step; the first key starts the sequence at any time. The last key in
// time completes it: the step and time go back to 0.
class KeySequence {
 public:
  static constexpr uint32_t kWindowMs = 1000;

  explicit KeySequence(int numKeys) : m_numKeys(numKeys) {}

  // True when this press completes the sequence. Keys out of range or at
  // another step are ignored.
  bool Press(int key, uint32_t nowMs);
  int GetStep() const { return m_step; }
  void Reset() { m_step = 0, m_lastMs = 0; }

 private:
  int m_numKeys;
  int m_step = 0;
  uint32_t m_lastMs = 0;
};

// The master-mode sequence (Cheat0..4) and the developer sequence
// (RobotKey0..3).
KeySequence& GetMasterSequence();
KeySequence& GetDeveloperSequence();

// Double clicks: the previous left click's time and the id of the object it
// hit. The id, not the object, is kept: an object deleted in between and a
// new one built at its address must not make a double click.
class LeftClickMemory {
 public:
  static constexpr uint32_t kDoubleClickMs = 400;
  static constexpr int kNoObject = -1;

  // Stores the click's time; true when the previous one was more than 0 and
  // less than 400 ms before.
  bool RegisterClick(uint32_t nowMs);
  int GetLastObjectId() const { return m_lastObjectId; }
  void SetLastObjectId(int id) { m_lastObjectId = id; }
  void Reset() { *this = LeftClickMemory{}; }

 private:
  bool m_hasClick = false;
  uint32_t m_lastClickMs = 0;
  int m_lastObjectId = kNoObject;
};

LeftClickMemory& GetLeftClickMemory();
