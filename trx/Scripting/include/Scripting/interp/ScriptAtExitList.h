// ScriptAtExitList: the destructors of script objects (what a script's code
// registers with __cxa_atexit), kept by whoever owns the code that registered
// them, so that they run before that code is removed and never at the
// program's exit.
//
// Main thread only.
#pragma once

#include <vector>

class ScriptAtExitList {
 public:
  ScriptAtExitList() = default;
  ScriptAtExitList(const ScriptAtExitList&) = delete;
  ScriptAtExitList& operator=(const ScriptAtExitList&) = delete;

  void Add(void (*function)(void*), void* argument);
  // Calls every entry, newest first (also entries added meanwhile), and
  // leaves the list empty.
  void RunAll();
  bool IsEmpty() const { return m_entries.empty(); }

  // The list registrations go to from now on; null: the program-wide loose
  // list, which the interpreter runs before it goes. Returns the previous.
  static ScriptAtExitList* SetCurrent(ScriptAtExitList* list);
  static ScriptAtExitList* GetCurrent();
  static ScriptAtExitList& Loose();

 private:
  struct Entry {
    void (*function)(void*);
    void* argument;
  };
  std::vector<Entry> m_entries;
};
