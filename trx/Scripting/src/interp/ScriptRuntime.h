// What a script's code may reach of the C and C++ runtime besides the script
// API, and the host's own answers for some of those names. The interpreter
// links a script only against these and the API symbols (ScriptInterpreter.h).
//
// Vetted: string, memory, character and mathematical functions of the C
// library, and the C++ runtime's support (operator new and delete, guards of
// static locals, pure virtual calls, type information, unwinding). The host
// answers rand and srand with the game's generator (BLRand.h), atof, atoi,
// atol and strtod with parses in the C locale, the file functions with the
// memory files (MemFile.h), and __cxa_atexit with the current destructor
// list (ScriptAtExitList.h). Everything else (system, popen, fork, exec*, open, dlopen,
// syscall, stdio on host files, ...) is not reachable.
//
// Main thread only.
#pragma once

#include "Scripting/interp/ScriptAtExitList.h"

namespace script_runtime {

// How a runtime name resolves.
struct RuntimeSymbol {
  // Whether a script may reference the name at all.
  bool allowed = false;
  // The host's own function for the name; null: the process's own symbol of
  // that name (the C or C++ runtime's).
  void* hostAddress = nullptr;
};

RuntimeSymbol Lookup(const char* name);

// The host's answers of atof (in the C locale; 0 for null) and atoi (values
// beyond the int range stop at its ends; 0 for null), for the API's own
// functions of the same meaning.
double Atof(const char* text);
int Atoi(const char* text);

}  // namespace script_runtime
