// The mod list on a fixture mods folder, the switch of the active mod with
// a counting reload chain, and "switchmod".
#include "Game/mods/EModManager.h"

#include "baselib/console/BLBaseVars.h"
#include "baselib/console/BLCommand.h"
#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"
#include "baselib_test/RecordingConsole.h"
#include "platform_test/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Checks how EModManager lists the folders under "mods", reads their info files and switches the
// active mod, using real files in a scratch folder. A switch is seen in two places: the console
// variable tx_mod, which holds the active folder, and the reload calls, which are appended here in
// call order so that a test can compare the whole chain. SetUp installs the console and these
// hooks before it scans, so a test starts with a filled list, no active mod and no recorded
// reloads.
class CountingReloads : public EModReloads {
 public:
  void RescanPrototypes() override { events.push_back("prototypes"); }
  void LoadMaterials() override { events.push_back("materials"); }
  void ReloadTerrain() override { events.push_back("terrain"); }
  void LoadDefaultMap() override { events.push_back("map"); }
  void ReloadGammaRamp() override { events.push_back("gamma"); }
  void SwitchCommands() override { events.push_back("commands"); }
  void ReloadSquadCatalogue() override { events.push_back("squad"); }
  std::vector<std::string> events;
};

// The returned string copies the characters before the temporary BLString is destroyed, so the
// result stays valid.
std::string Narrow(const BLWString& text) {
  return BLString("%S", text).GetText();
}

class ModManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    BLResetFileSettings();
    BLGetFileSettings().execDir = (dir.Host() + "/").c_str();
    dir.Write("mods/alpha/txmod.info",
              "<?xml version=\"1.0\"?><txmod><mod name=\"Alpha Mod\" author=\"Ann\" "
              "comment=\"Harbour\"/></txmod>");
    dir.Write("mods/alpha/txmod.dds", "DDS ");
    // Has no info file, so its entry is built from the defaults alone.
    dir.MakeDirs("mods/beta");
    // From here on come entries the scan must leave out: version control folders in either case,
    // and a plain file.
    dir.MakeDirs("mods/CVS");
    dir.MakeDirs("mods/cvs");
    dir.MakeDirs("mods/.git");
    dir.Write("mods/plain.txt", "x");
    local = std::make_unique<FSDeviceLocal>();
    previousConsole = BLGetConsole();
    BLSetConsole(&console);
    EModReloads::Set(&reloads);
    // The variable is global, so it is emptied here and again in TearDown; otherwise a mod chosen
    // in one test would be active in the next.
    tx_mod.SetString("");
    mods.Scan();
  }
  void TearDown() override {
    tx_mod.SetString("");
    // The reload hooks and the console are members of this fixture, so the globals must let go of
    // them before it is destroyed.
    EModReloads::Set(nullptr);
    BLSetConsole(previousConsole);
    local.reset();
    BLFileSystem::DestroyInstance();
    BLResetFileSettings();
  }
  const EModInfo* Folder(const char* name) const { return mods.FindFolder(name); }
  bool Run(const std::string& line) {
    return BLCommandRegistry::GetInstance()->Execute(line.c_str());
  }

  test_support::ScratchDir dir;
  std::unique_ptr<FSDeviceLocal> local;
  test_support::RecordingConsole console;
  BLConsole* previousConsole = nullptr;
  CountingReloads reloads;
  EModManager mods;
};

TEST_F(ModManagerTest, ListsFoldersOnly) {
  std::vector<std::string> folders;
  for (const auto& mod : mods.GetMods()) folders.emplace_back(mod->folder.GetText());
  // The order in which a file system lists folders is not fixed, so the names are sorted before
  // the comparison.
  std::sort(folders.begin(), folders.end());
  EXPECT_EQ(folders, (std::vector<std::string>{"alpha", "beta"}));
  EXPECT_EQ(console.Count("mod found: alpha"), 1);
  // The fixture's manager is the current instance, which lets the "switchmod" command act on the
  // same list.
  EXPECT_EQ(EModManager::GetInstance(), &mods);
}

TEST_F(ModManagerTest, InfoFileAndDefaults) {
  const EModInfo* alpha = Folder("alpha");
  ASSERT_NE(alpha, nullptr);
  EXPECT_EQ(Narrow(alpha->name), "Alpha Mod");
  EXPECT_EQ(Narrow(alpha->author), "Ann");
  EXPECT_EQ(Narrow(alpha->comment), "Harbour");
  // The preview is a path that host file functions can open, not a device name.
  EXPECT_TRUE(std::filesystem::exists(alpha->preview.GetText())) << alpha->preview.GetText();
  const EModInfo* beta = Folder("beta");
  ASSERT_NE(beta, nullptr);
  EXPECT_EQ(Narrow(beta->name), "beta");
  EXPECT_EQ(Narrow(beta->author), "unknown");
  EXPECT_EQ(Narrow(beta->comment), "");
}

TEST_F(ModManagerTest, InfoWithoutModElementAndDamagedBytes) {
  struct Case {
    std::string bytes;
    std::string name;
    std::string author;
  };
  // A readable file without a mod element gives empty texts and no defaults. A mod element without
  // a name takes the folder name "f". Cut off or empty input gets both defaults, "f" and
  // "unknown".
  const Case cases[] = {{"<txmod><other/></txmod>", "", ""},
                        {"<txmod><mod author=\"Bo\"/></txmod>", "f", "Bo"},
                        {"<txmod><mod", "f", "unknown"},
                        {"", "f", "unknown"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EModInfo info;
    EModManager::ReadModInfo(c.bytes.data(), c.bytes.size(), BLString("f"), &info);
    EXPECT_EQ(Narrow(info.name), c.name);
    EXPECT_EQ(Narrow(info.author), c.author);
  }
}

TEST_F(ModManagerTest, SelectByFolderOrNameRunsTheChain) {
  // The display name finds the mod, but the variable receives its folder, "alpha".
  mods.SelectMod(BLWString(u"Alpha Mod"));
  EXPECT_STREQ(tx_mod.GetString(), "alpha");
  const std::vector<std::string> chain = {"prototypes", "materials", "terrain", "map",
                                          "gamma",      "commands",  "squad"};
  EXPECT_EQ(reloads.events, chain);
  reloads.events.clear();
  // Upper and lower case do not matter in the match, and the variable takes the folder's own
  // spelling.
  mods.SelectMod(BLWString(u"BETA"));
  EXPECT_STREQ(tx_mod.GetString(), "beta");
  EXPECT_EQ(reloads.events, chain);
}

TEST_F(ModManagerTest, UnknownNameReturnsToNoModOnlyWhenOneIsActive) {
  // With no mod active there is nothing to go back to, so no reload runs.
  mods.SelectMod(BLWString(u"nosuch"));
  EXPECT_EQ(reloads.events, std::vector<std::string>{});
  mods.SelectMod(BLWString(u"alpha"));
  reloads.events.clear();
  mods.SelectMod(BLWString(u"nosuch"));
  EXPECT_STREQ(tx_mod.GetString(), "");
  // The way back to no mod runs the same chain in the same order but without the terrain step.
  EXPECT_EQ(reloads.events, (std::vector<std::string>{"prototypes", "materials", "map", "gamma",
                                                      "commands", "squad"}));
}

TEST_F(ModManagerTest, SwitchmodMatchesFoldersOnly) {
  EXPECT_FALSE(Run("switchmod"));
  EXPECT_EQ(console.Count("?usage: switchmod <modification name>"), 1);
  // The rest of the line counts as one name, spaces included, as the message shows. SelectMod
  // accepts this display name, the command does not.
  EXPECT_FALSE(Run("switchmod Alpha Mod"));
  EXPECT_EQ(console.Count("?switchmod: unknown modification 'Alpha Mod'"), 1);
  EXPECT_FALSE(Run("switchmod nosuch"));
  EXPECT_EQ(console.Count("?switchmod: unknown modification 'nosuch'"), 1);
  EXPECT_STREQ(tx_mod.GetString(), "");
  EXPECT_EQ(reloads.events, std::vector<std::string>{});
  EXPECT_TRUE(Run("switchmod ALPHA"));
  // The message repeats what was typed, while the variable gets the folder's spelling.
  EXPECT_EQ(console.Count("Mod switched to ALPHA"), 1);
  EXPECT_STREQ(tx_mod.GetString(), "alpha");
  // The user cannot set it.
  Run("set tx_mod beta");
  EXPECT_STREQ(tx_mod.GetString(), "alpha");
}

TEST_F(ModManagerTest, RescanBuildsTheListAgain) {
  dir.MakeDirs("mods/gamma");
  mods.Rescan();
  // Three, not five: the two entries of the first scan are replaced by alpha, beta and gamma
  // rather than added to.
  EXPECT_EQ(mods.GetMods().size(), 3u);
  EXPECT_NE(Folder("gamma"), nullptr);
}

}  // namespace
