// Starting other programs: always with an argument vector, never through a
// shell, so no text given here is ever read as a command.
#pragma once

#include "platform/Export.h"

#include <string>
#include <vector>

namespace platform {

// Starts the program at the host path with the given arguments (argv[0] is
// the program path itself, arguments follow) and the process's environment.
// The process id, or -1 with errno set (ENOENT, EACCES, ...): a program that
// cannot be run is reported here, not as an exit status.
PLATFORM_API int StartProcess(const std::string& program,
                              const std::vector<std::string>& arguments);

// As StartProcess, the program named by a file name that is looked for on
// the search path (PATH) unless it holds a slash.
PLATFORM_API int StartProgram(const std::string& name, const std::vector<std::string>& arguments);

// Waits for a process that StartProcess started; its exit status (0..255),
// 128 + the signal number when a signal ended it, or -1.
PLATFORM_API int WaitForProcess(int pid);

// Leaves a started process to itself: it is reaped when it ends, so it leaves
// no zombie behind. Do not wait for it afterwards.
PLATFORM_API void DetachProcess(int pid);

// Splits a command line into arguments the way Windows programs read their
// own: blanks (space, tab) separate; double quotes group and are dropped, a
// doubled quote inside quotes stands for one quote; backslashes are literal
// except before a quote, where each pair gives one backslash and an odd one
// makes the quote literal.
PLATFORM_API std::vector<std::string> SplitCommandLine(const std::string& commandLine);

}  // namespace platform
