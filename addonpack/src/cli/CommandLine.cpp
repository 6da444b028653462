/*
 * Runs the installer without its dialog: program arguments become a ProgramOptions, and the
 * command in it is carried out with message boxes turned into console lines. ParseProgramArguments
 * sets command and args together after checking their number, and RunCommand indexes args relying
 * on that, so parsing has to come first. RunCommand passes a ConsoleUi to the install, pack and
 * uninstall operations, which show their messages through it, and derives the exit code from their
 * results.
 */
#include "addonpack/CommandLine.h"

#include "addonpack/InstallDir.h"
#include "addonpack/Installer.h"
#include "addonpack/InstallerUi.h"
#include "addonpack/ModList.h"
#include "platform/Text.h"
#include "platform/TextCase.h"

#include <cstring>

namespace addonpack {
namespace {

struct CommandSpec {
  const char* name;
  // Counts the words after the command itself, so "pack MOD PACKAGE" has 2.
  size_t numArgs;
};
constexpr CommandSpec kCommands[] = {
    {"list", 0}, {"info", 1}, {"pack", 2}, {"install", 1}, {"uninstall", 1},
};

// Boxes become lines; questions read a line unless --yes answers them.
class ConsoleUi : public InstallerUi {
 public:
  ConsoleUi(const ConsoleStreams& streams, bool yes) : streams_(streams), yes_(yes) {}

  platform::MessageBoxResult Message(const platform::MessageBoxRequest& request) override {
    std::string text = platform::Windows1252ToUtf8(request.text);
    std::string caption = platform::Windows1252ToUtf8(request.caption);
    // The question is printed even when --yes answers it, so a script's log shows what was agreed
    // to.
    if (request.buttons == platform::MessageBoxButtons::YesNo) {
      std::fprintf(streams_.out, "%s: %s [y/N] ", caption.c_str(), text.c_str());
      if (yes_) {
        std::fprintf(streams_.out, "y (--yes)\n");
        return platform::MessageBoxResult::Yes;
      }
      // The prompt ends without a line feed, so a buffered stream could hold it back while fgets
      // already waits.
      std::fflush(streams_.out);
      char line[64] = {};
      // End of input or a missing input stream counts as No, so an unattended run without --yes
      // changes nothing that needs a confirmation.
      if (!streams_.in || !std::fgets(line, sizeof line, streams_.in)) {
        std::fprintf(streams_.out, "\n");
        return platform::MessageBoxResult::No;
      }
      // The first character decides: "y" and "Yes" accept, while an empty line or a leading blank
      // declines.
      return (line[0] == 'y' || line[0] == 'Y') ? platform::MessageBoxResult::Yes
                                                : platform::MessageBoxResult::No;
    }
    std::FILE* to = request.icon == platform::MessageBoxIcon::Error ? streams_.err : streams_.out;
    std::fprintf(to, "%s: %s\n", caption.c_str(), text.c_str());
    return platform::MessageBoxResult::Ok;
  }

 private:
  // Holds the caller's stream pointers without owning them; nothing here closes them.
  ConsoleStreams streams_;
  bool yes_;
};

// Takes the first match in listing order, which matters on a host where "Foo" and "foo" can exist
// side by side. The result points into mods and is valid as long as that list is.
ModInfo* FindMod(const ModList& mods, const std::string& folderName) {
  for (const auto& mod : mods) {
    if (platform::EqualNoCase(mod->folderName, folderName)) return mod.get();
  }
  return nullptr;
}

// Drops a carriage return just where a line feed follows, so "a\r\nb" becomes "a\nb" and a lone
// one stays.
std::string WithLineFeeds(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out.push_back(text[i]);
  }
  return out;
}

}  // namespace

const char* UsageText() {
  return "usage: addonpack [--game-dir DIR] [--yes] list\n"
         "       addonpack [--game-dir DIR] info MOD\n"
         "       addonpack [--game-dir DIR] [--yes] pack MOD PACKAGE.txmod\n"
         "       addonpack [--game-dir DIR] [--yes] install PACKAGE.txmod\n"
         "       addonpack [--game-dir DIR] [--yes] uninstall MOD\n"
         "       addonpack [--game-dir DIR] [PACKAGE.txmod]   (the dialog)\n"
         "MOD is the folder name of an installed modification.\n";
}

// Collects everything that is not an option in words, then decides from words[0] between a command
// and the dialog. Options are recognised before and after the command, up to a "--". Without any
// words, command and args stay empty, which means the dialog without a package.
bool ParseProgramArguments(int argc, const char* const* argv, ProgramOptions* options,
                           std::string* error) {
  *options = ProgramOptions();
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--game-dir") {
      if (i + 1 >= argc) {
        *error = "--game-dir needs a folder";
        return false;
      }
      // The next argument is taken as the folder whatever it looks like, even when it begins with
      // a dash.
      options->gameDir = argv[++i];
    } else if (arg.rfind("--game-dir=", 0) == 0) {
      // 11 is the length of "--game-dir=".
      options->gameDir = arg.substr(11);
    } else if (arg == "--yes" || arg == "-y") {
      options->yes = true;
    } else if (arg == "--quit-after-start") {
      options->quitAfterStart = true;
    } else if (arg == "--help" || arg == "-h") {
      options->help = true;
    } else if (arg == "--") {
      // After "--" the remaining arguments are words, even those spelled like options. The first
      // word is still compared with the command names.
      for (++i; i < argc; ++i) words.push_back(argv[i]);
    } else if (arg.size() > 1 && arg[0] == '-' && words.empty()) {
      *error = "unknown option " + arg;
      return false;
    } else {
      // Once a word has been seen, an unknown argument with a dash is a word too: "pack foo
      // -x.txmod" gives the package name "-x.txmod". A single "-" is a word in any position.
      words.push_back(arg);
    }
  }
  if (!words.empty()) {
    for (const CommandSpec& spec : kCommands) {
      if (words[0] != spec.name) continue;
      if (words.size() - 1 != spec.numArgs) {
        *error = std::string("wrong number of arguments for ") + spec.name;
        return false;
      }
      options->command = spec.name;
      options->args.assign(words.begin() + 1, words.end());
      return true;
    }
    // The rest of the command line is one package path.
    std::string path = words[0];
    // An unquoted path with blanks arrives in pieces: "My" and "Mod.txmod" become "My Mod.txmod"
    // again.
    for (size_t i = 1; i < words.size(); ++i) path += " " + words[i];
    options->args.push_back(path);
  }
  return true;
}

int RunCommand(const ProgramOptions& options, const std::string& installDir,
               const ConsoleStreams& streams) {
  ConsoleUi ui(streams, options.yes);
  const std::string modsFolder = ModsFolderOf(installDir);
  ModList mods;
  ScanInstalledMods(modsFolder, &mods);
  const std::string& command = options.command;

  if (command == "list") {
    for (const ModInfo* mod : SortModsByName(mods)) {
      // The folder name comes first because it is what the other commands take as MOD. It is UTF-8
      // already, while the mod's own name still has to be converted.
      std::fprintf(streams.out, "%s\t%s\n", mod->folderName.c_str(),
                   platform::Windows1252ToUtf8(mod->description.name).c_str());
    }
    return 0;
  }
  if (command == "install") {
    InstallResult result =
        InstallPackageFile(options.args[0], modsFolder, ui, InstallLimits::FromSettings());
    // Failed and Declined both give 1; the reason for a failure was left to the installer to show.
    if (result != InstallResult::Installed) return 1;
    ShowInformation(ui, "Package successfully installed", "Success");
    return 0;
  }

  ModInfo* mod = FindMod(mods, options.args.empty() ? std::string() : options.args[0]);
  if (!mod) {
    std::fprintf(streams.err, "Error: no installed modification in the folder '%s' of %s\n",
                 options.args.empty() ? "" : options.args[0].c_str(), modsFolder.c_str());
    return 1;
  }
  if (command == "info") {
    std::fprintf(
        streams.out, "%s\n",
        WithLineFeeds(platform::Windows1252ToUtf8(FormatModInfoText(mod->description))).c_str());
    return 0;
  }
  if (command == "pack") {
    if (MakePackage(mod, options.args[1], ui)) {
      ShowInformation(ui, "Package successfully created", "Operation completed");
      return 0;
    }
    ShowError(ui, "Could not create package", "Operation failed");
    return 1;
  }
  if (command == "uninstall") {
    // UninstallMod returns true for a declined question as well, so the exit code has to come from
    // removed.
    bool removed = false;
    UninstallMod(mod, ui, &removed);
    return removed ? 0 : 1;
  }
  std::fprintf(streams.err, "%s", UsageText());
  return 2;
}

}  // namespace addonpack
