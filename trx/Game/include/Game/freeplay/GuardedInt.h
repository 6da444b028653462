// GuardedInt: one 32-bit integer kept masked in memory, so that the value
// never stands there in plain and a memory search for a known score does
// not find it. The mask changes with every Set. This is obfuscation against
// casual memory editing, not protection: anyone with the program can undo
// it. A value type; free play's score and the result screens' copy of it.
// The masks come from one program-wide sequence: main thread only.
#pragma once

#include <cstdint>

class GuardedInt {
 public:
  GuardedInt() { Set(0); }
  explicit GuardedInt(int32_t value) { Set(value); }

  void Set(int32_t value);
  int32_t Get() const;

 private:
  uint32_t m_masked = 0;
  uint32_t m_mask = 0;
};
