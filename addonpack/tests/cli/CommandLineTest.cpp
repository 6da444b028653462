/*
 * Drives the command line inside the test process and checks exit status, printed text and the
 * files left on disk. RunLine parses the words and runs the command against the folder game of a
 * ScratchDir, with temporary files as its streams; the CommandLine tests prepare that folder, call
 * RunLine and look at the result. Runs within one test share the folder, so their order matters.
 * The last test calls ParseProgramArguments alone.
 */
#include "addonpack/CommandLine.h"
#include "addonpack_test/InstallerTestSupport.h"
#include "platform_test/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace addonpack {
namespace {

using addonpack_test::OneFilePackage;
using addonpack_test::PackageBytes;
using test_support::ScratchDir;

// name goes into the XML unescaped, so it must hold no quotes or markup characters.
std::string NamedModInfo(const std::string& name) {
  return "<txmod><mod name=\"" + name + "\" author=\"Ann\"/></txmod>";
}

// Runs a command line against the game folder of dir and keeps what it
// printed.
struct CliRun {
  // Stays -1 when the arguments are refused, which sets that case apart from a command that ran
  // and failed with 1.
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Rewinds first because the command left the position at the end of its output. Closes f, so the
// caller may not use it again.
std::string ReadBack(std::FILE* f) {
  std::string text;
  std::rewind(f);
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  std::fclose(f);
  return text;
}

CliRun RunLine(const ScratchDir& dir, std::vector<std::string> words,
               const std::string& input = "") {
  words.insert(words.begin(), "addonpack");
  std::vector<const char*> argv;
  // argv borrows the strings' storage, so words may not change from here on; the program name is
  // therefore inserted before this loop.
  for (const std::string& w : words) argv.push_back(w.c_str());
  ProgramOptions options;
  std::string error;
  CliRun run;
  if (!ParseProgramArguments(static_cast<int>(argv.size()), argv.data(), &options, &error)) {
    run.err = error;
    return run;
  }
  ConsoleStreams streams;
  streams.out = std::tmpfile();
  streams.err = std::tmpfile();
  streams.in = std::tmpfile();
  // The answers are written beforehand and rewound, so a prompt reads them as if typed; with the
  // default empty input it meets end of file.
  std::fputs(input.c_str(), streams.in);
  std::rewind(streams.in);
  run.exitCode = RunCommand(options, dir.Host("game"), streams);
  run.out = ReadBack(streams.out);
  run.err = ReadBack(streams.err);
  std::fclose(streams.in);
  return run;
}

TEST(CommandLine, UninstallRemovesTheModButNotWhatItsLinksPointTo) {
  ScratchDir dir;
  dir.Write("game/Mods/X/txmod.info", NamedModInfo("X"));
  dir.Write("game/Mods/X/Save/save1.sav", "progress");
  dir.Write("outside/keep.txt", "keep me");
  dir.Write("outside/folder/inner.txt", "keep me too");
  // One link leads to a file and one, a level deeper, to a folder. Following either during the
  // removal would delete data outside the mod.
  std::filesystem::create_symlink(dir.Host("outside/keep.txt"), dir.Host("game/Mods/X/file-link"));
  std::filesystem::create_symlink(dir.Host("outside/folder"),
                                  dir.Host("game/Mods/X/Save/folder-link"));
  CliRun run = RunLine(dir, {"uninstall", "X", "--yes"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_FALSE(dir.Exists("game/Mods/X"));
  EXPECT_NE(run.out.find("Modification successfully uninstalled"), std::string::npos);
  EXPECT_EQ(dir.Read("outside/keep.txt"), "keep me");
  EXPECT_EQ(dir.Read("outside/folder/inner.txt"), "keep me too");
}

TEST(CommandLine, UninstallAsksWithoutYes) {
  ScratchDir dir;
  dir.Write("game/Mods/X/txmod.info", NamedModInfo("X"));
  // The small x matches the folder X. A refusal ends with 1 and leaves the files, so the same mod
  // can be used for the accepted run.
  CliRun declined = RunLine(dir, {"uninstall", "x"}, "n\n");
  EXPECT_EQ(declined.exitCode, 1);
  EXPECT_NE(declined.out.find("Sure to uninstall the modification 'X'?"), std::string::npos);
  EXPECT_TRUE(dir.Exists("game/Mods/X/txmod.info"));
  CliRun accepted = RunLine(dir, {"uninstall", "x"}, "y\n");
  EXPECT_EQ(accepted.exitCode, 0);
  EXPECT_FALSE(dir.Exists("game/Mods/X"));
}

TEST(CommandLine, UninstallTakesOnlyListedModsByFolderName) {
  ScratchDir dir;
  dir.Write("game/Mods/Plain/data.txt", "no info file");
  dir.Write("game/other/txmod.info", NamedModInfo("Other"));
  // Plain has no info file, ../other has one but lies outside Mods, .. is the parent folder and
  // Missing does not exist. They are refused even with --yes.
  for (const char* name : {"Plain", "../other", "..", "Missing"}) {
    SCOPED_TRACE(name);
    CliRun run = RunLine(dir, {"uninstall", name, "--yes"});
    EXPECT_EQ(run.exitCode, 1);
  }
  EXPECT_TRUE(dir.Exists("game/Mods/Plain/data.txt"));
  EXPECT_TRUE(dir.Exists("game/other/txmod.info"));
}

TEST(CommandLine, ListShowsFolderAndNameSortedByName) {
  ScratchDir dir;
  dir.Write("game/Mods/b/txmod.info", NamedModInfo("Zulu"));
  dir.Write("game/Mods/a/txmod.info", NamedModInfo("Yankee"));
  // This file loads but has no mod element, so c is listed with an empty name. That name sorts
  // first, which shows that the order does not follow the folders. The empty folder d has no info
  // file and is left out.
  dir.Write("game/Mods/c/txmod.info", "<txmod><nomod/></txmod>");
  dir.MakeDirs("game/Mods/d");
  CliRun run = RunLine(dir, {"list"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "c\t\na\tYankee\nb\tZulu\n");
}

// A txmod.info nested far deeper than the XML model reads is an unreadable
// info file: the package installs, and the list leaves that mod out as it
// leaves out any mod whose info file does not load.
TEST(CommandLine, ADeeplyNestedInfoFileIsUnreadableAndTheOthersListAsBefore) {
  ScratchDir dir;
  dir.Write("game/Mods/a/txmod.info", NamedModInfo("Alpha"));
  dir.Write("game/Mods/b/txmod.info", NamedModInfo("Bravo"));
  std::string deep = "<txmod><mod name=\"Deep\"/>";
  // Each level takes three bytes to open and four to close, so the whole text has 25 + 240000 +
  // 320000 + 8 = 560033 bytes.
  for (int i = 0; i < 80000; ++i) deep += "<x>";
  for (int i = 0; i < 80000; ++i) deep += "</x>";
  deep += "</txmod>";
  // The package of one file, stored in chunks of the largest size.
  PackageBytes package;
  package.Header().Name("Deep").U32(0).U32(1).Name("txmod.info");
  // The data offset is known only once the directory and its end mark are written, so a zero goes
  // in first and is patched afterwards.
  const size_t offsetAt = package.Pos();
  package.U32(0).U32(static_cast<uint32_t>(deep.size())).U32(0);
  package.PatchU32(offsetAt, static_cast<uint32_t>(package.Pos()));
  for (size_t at = 0; at < deep.size(); at += kMaxChunkRawBytes) {
    package.Chunk(deep.substr(at, kMaxChunkRawBytes));
  }
  dir.Write("deep.txmod", package.bytes);
  CliRun install = RunLine(dir, {"install", dir.Host("deep.txmod")});
  ASSERT_EQ(install.exitCode, 0) << install.err;
  EXPECT_TRUE(dir.Exists("game/Mods/Deep/txmod.info"));

  CliRun list = RunLine(dir, {"list"});
  EXPECT_EQ(list.exitCode, 0);
  EXPECT_EQ(list.out, "a\tAlpha\nb\tBravo\n");
  EXPECT_EQ(RunLine(dir, {"info", "Deep"}).exitCode, 1);
}

TEST(CommandLine, InfoPrintsNameAuthorAndComment) {
  ScratchDir dir;
  dir.Write("game/Mods/f/txmod.info",
            "<t><mod name=\"Fleet\" author=\"Ann\" comment=\"Boats\"/></t>");
  // F finds the folder f: the argument is the folder's name without regard to case, not the Fleet
  // of the info file.
  CliRun run = RunLine(dir, {"info", "F"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "Fleet\nAuthor: Ann\n\nBoats\n");
}

TEST(CommandLine, PackThenInstallElsewhere) {
  ScratchDir dir;
  dir.Write("game/Mods/Fleet/txmod.info", NamedModInfo("Fleet"));
  dir.Write("game/Mods/Fleet/Maps/harbour.map", std::string(100000, 'h'));
  CliRun pack = RunLine(dir, {"pack", "Fleet", dir.Host("fleet.txmod")});
  ASSERT_EQ(pack.exitCode, 0) << pack.err;
  EXPECT_NE(pack.out.find("Package successfully created"), std::string::npos);

  // Moving the packed folder away frees its name for the install and keeps it for the comparison.
  std::filesystem::rename(dir.Host("game/Mods/Fleet"), dir.Host("original"));
  CliRun install = RunLine(dir, {"install", dir.Host("fleet.txmod")});
  ASSERT_EQ(install.exitCode, 0) << install.err;
  EXPECT_NE(install.out.find("Package successfully installed"), std::string::npos);
  // diff -r ends with 0 only when both trees hold the same files with the same contents.
  EXPECT_EQ(
      addonpack_test::RunProgram({"diff", "-r", dir.Host("original"), dir.Host("game/Mods/Fleet")}),
      0);
  EXPECT_EQ(RunLine(dir, {"list"}).out, "Fleet\tFleet\n");
}

TEST(CommandLine, InstallOverAnExistingNamePrintsTheSameNameMessage) {
  ScratchDir dir;
  dir.Write("game/Mods/Fleet/txmod.info", NamedModInfo("Fleet"));
  // The package's folder name clashes with the installed one while its mod name, Impostor, does
  // not, so the refusal rests on the folder.
  dir.Write("pkg.txmod", OneFilePackage("Fleet", "txmod.info", NamedModInfo("Impostor")).bytes);
  CliRun run = RunLine(dir, {"install", dir.Host("pkg.txmod")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("There appears to be a modification with the same name installed. Can't "
                         "install modification.\n\nRemove or rename the existent modification "
                         "folder in order to install this modification package."),
            std::string::npos);
  EXPECT_EQ(dir.Read("game/Mods/Fleet/txmod.info"), NamedModInfo("Fleet"));
  // The exact listing also shows that the refused install leaves no temporary folder behind.
  EXPECT_EQ(addonpack_test::TreeBelow(dir.Host("game")),
            (std::vector<std::string>{"Mods", "Mods/Fleet", "Mods/Fleet/txmod.info"}));
}

TEST(CommandLine, InstallOfANewerFormatSaysFileTooNew) {
  ScratchDir dir;
  dir.MakeDirs("game/Mods");
  PackageBytes p;
  // The directory itself is well formed: a root named New, no sub-folders, no files and the end
  // mark. Only the header can cause the refusal.
  p.Header(258).Name("New").U32(0).U32(0).U32(0);
  dir.Write("new.txmod", p.bytes);
  CliRun run = RunLine(dir, {"install", dir.Host("new.txmod")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("File too new: "), std::string::npos);
  EXPECT_FALSE(dir.Exists("game/Mods/New"));
}

TEST(CommandLine, ScriptConfirmationDeclinedWithoutYes) {
  ScratchDir dir;
  dir.MakeDirs("game/Mods");
  dir.Write("s.txmod", OneFilePackage("S", "run.script", "code").bytes);
  // No input is given, so the question meets end of file, which counts as a refusal.
  CliRun declined = RunLine(dir, {"install", dir.Host("s.txmod")});
  EXPECT_EQ(declined.exitCode, 1);
  EXPECT_NE(declined.out.find("contains program code"), std::string::npos);
  EXPECT_FALSE(dir.Exists("game/Mods/S"));
  // Here --yes stands before the command, in the uninstall tests after it; both places are
  // accepted.
  CliRun accepted = RunLine(dir, {"--yes", "install", dir.Host("s.txmod")});
  EXPECT_EQ(accepted.exitCode, 0);
  EXPECT_TRUE(dir.Exists("game/Mods/S/run.script"));
}

TEST(ParseProgramArguments, CommandsOptionsAndThePackageOfTheDialog) {
  struct Case {
    std::vector<const char*> argv;
    bool ok;
    const char* command;
    std::vector<std::string> args;
  };
  // The refused lines are pack without a target, list with a word too many, an unknown option and
  // --game-dir without its value. Their command and args are not compared.
  const Case cases[] = {
      {{"addonpack"}, true, "", {}},
      {{"addonpack", "my mod.txmod"}, true, "", {"my mod.txmod"}},
      // A path split at its blanks by a caller is one path again.
      {{"addonpack", "my", "mod.txmod"}, true, "", {"my mod.txmod"}},
      {{"addonpack", "--game-dir", "/g", "list"}, true, "list", {}},
      {{"addonpack", "pack", "M", "out.txmod", "--yes"}, true, "pack", {"M", "out.txmod"}},
      {{"addonpack", "pack", "M"}, false, "", {}},
      {{"addonpack", "list", "extra"}, false, "", {}},
      {{"addonpack", "--frobnicate"}, false, "", {}},
      {{"addonpack", "--game-dir"}, false, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.argv.size() << " words, last " << c.argv.back());
    ProgramOptions options;
    std::string error;
    EXPECT_EQ(
        ParseProgramArguments(static_cast<int>(c.argv.size()), c.argv.data(), &options, &error),
        c.ok);
    if (c.ok) {
      EXPECT_EQ(options.command, c.command);
      EXPECT_EQ(options.args, c.args);
    }
  }
}

}  // namespace
}  // namespace addonpack
