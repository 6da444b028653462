// The installer's command line: the dialog's operations for scripts and
// tests, with --yes in place of the confirmations.
//
//   addonpack [--game-dir DIR] [--yes] list
//   addonpack [--game-dir DIR] info MOD
//   addonpack [--game-dir DIR] [--yes] pack MOD PACKAGE
//   addonpack [--game-dir DIR] [--yes] install PACKAGE
//   addonpack [--game-dir DIR] [--yes] uninstall MOD
//   addonpack [--game-dir DIR] [--quit-after-start] [PACKAGE]   (the dialog)
//
// MOD is the name of a mod's folder in the mods folder, found without regard
// to case.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace addonpack {

struct ProgramOptions {
  std::string gameDir;
  bool yes = false;
  bool help = false;
  // Closes the dialog as soon as it is up (for a smoke test).
  bool quitAfterStart = false;
  // One of list, info, pack, install, uninstall; empty for the dialog.
  std::string command;
  // The command's arguments; for the dialog, the package path (the rest of
  // the command line joined with blanks, as one path).
  std::vector<std::string> args;
};

// False and *error for an unknown option or a wrong number of arguments.
bool ParseProgramArguments(int argc, const char* const* argv, ProgramOptions* options,
                           std::string* error);

const char* UsageText();

struct ConsoleStreams {
  std::FILE* out = stdout;
  std::FILE* err = stderr;
  std::FILE* in = stdin;  // answers to questions when --yes is not given
};

// Runs options.command with the installation folder installDir. Messages go
// to out (information) and err (errors) in UTF-8. Exit code 0 on success, 1
// when the operation failed or was declined.
int RunCommand(const ProgramOptions& options, const std::string& installDir,
               const ConsoleStreams& streams);

}  // namespace addonpack
