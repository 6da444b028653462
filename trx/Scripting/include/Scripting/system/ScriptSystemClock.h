// The clock behind the scripts' System::GetTickCount and System::Sleep:
// milliseconds of a steady clock and a blocking pause by default; tests
// install a fake.
#pragma once

class ScriptSystemClock {
 public:
  virtual ~ScriptSystemClock() = default;
  virtual unsigned int GetTickCount() = 0;
  // Blocks the program; nothing for 0 and less.
  virtual void Sleep(int milliseconds) = 0;

  // Not owned; null: the steady clock.
  static void Set(ScriptSystemClock* clock);
  static ScriptSystemClock* Get();
};
