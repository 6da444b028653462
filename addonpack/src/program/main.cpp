// addonpack: lists, packs, installs and removes the game's mods, as a dialog
// or from the command line.
#include "addonpack/CommandLine.h"
#include "addonpack/Dialog.h"
#include "addonpack/InstallDir.h"
#include "platform/MessageBox.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  addonpack::ProgramOptions options;
  std::string error;
  // Parsing and the help text come before the lookup of the game, so both work without an
  // installation. Exit status 2 marks a bad command line.
  if (!addonpack::ParseProgramArguments(argc, argv, &options, &error)) {
    std::fprintf(stderr, "addonpack: %s\n%s", error.c_str(), addonpack::UsageText());
    return 2;
  }
  if (options.help) {
    std::fprintf(stdout, "%s", addonpack::UsageText());
    return 0;
  }
  std::string installDir;
  if (!addonpack::ReadInstallDir(options.gameDir, &installDir)) {
    const char* text = "Tarvex is not properly installed. Please reinstall.";
    if (options.command.empty()) {
      platform::ShowMessageBox(
          {text, "Error", platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Error});
    } else {
      std::fprintf(stderr, "Error: %s\n", text);
    }
    // A POSIX shell sees 255, since only the low eight bits of the status are kept.
    return -1;
  }
  if (!options.command.empty()) {
    return addonpack::RunCommand(options, installDir, addonpack::ConsoleStreams());
  }
  // Without a command, the first argument is the path of a package that the dialog offers to
  // install.
  return addonpack::RunMainDialog(
      installDir, options.args.empty() ? std::string() : options.args[0], options.quitAfterStart);
}
