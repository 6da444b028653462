// CommandList: the names of the unit commands active when the list was made,
// in the command registry's order (its name tree: alphabetical, without
// regard to letter case). The list keeps its own copies of the names, so a
// name stays readable after its command went; a copy copies them again.
#pragma once

#include "Scripting/interp/ScriptApi.h"

class TRXSCRIPT_API CommandList {
 public:
  CommandList();
  CommandList(const CommandList& other);
  ~CommandList();
  CommandList& operator=(const CommandList& other);

  int GetNumCommands() const;
  // Null outside 0 .. count - 1.
  const char* GetCommand(int Index_) const;

 private:
  void Assign(const char* const* names, int count);
  void Clear();

  int m_count;
  char** m_names;
};
