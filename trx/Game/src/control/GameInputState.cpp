/*
 * Recognises timed key sequences and double clicks by unsigned time differences, which stay right
 * when the millisecond counter wraps, and keeps the progress in shared instances.
 */
#include "Game/control/GameInputState.h"

bool KeySequence::Press(int key, uint32_t nowMs) {
  // m_step has one low bit per key passed: key 2 needs 3 (binary 11), and other keys return
  // without losing progress.
  if (key < 0 || key >= m_numKeys || m_step != (1 << key) - 1) return false;
  if (key == 0) {
    m_step = 1;
    m_lastMs = nowMs;
    return m_numKeys == 1 ? (Reset(), true) : false;
  }
  const bool inTime = nowMs - m_lastMs < kWindowMs;
  m_lastMs = nowMs;
  if (!inTime) return false;
  if (key == m_numKeys - 1) {
    Reset();
    return true;
  }
  m_step = (1 << (key + 1)) - 1;
  return false;
}

KeySequence& GetMasterSequence() {
  static KeySequence sequence(5);
  return sequence;
}

KeySequence& GetDeveloperSequence() {
  static KeySequence sequence(4);
  return sequence;
}

bool LeftClickMemory::RegisterClick(uint32_t nowMs) {
  const uint32_t sinceMs = nowMs - m_lastClickMs;
  const bool isDouble = m_hasClick && sinceMs > 0 && sinceMs < kDoubleClickMs;
  m_hasClick = true;
  m_lastClickMs = nowMs;
  return isDouble;
}

LeftClickMemory& GetLeftClickMemory() {
  static LeftClickMemory memory;
  return memory;
}
