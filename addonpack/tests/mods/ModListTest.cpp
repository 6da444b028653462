#include "addonpack/InstallDir.h"
#include "addonpack/ModList.h"
#include "support/InstallerTestSupport.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace addonpack {
namespace {

using test_support::ScratchDir;

std::string Info(const std::string& attributes) {
  return "<?xml version=\"1.0\"?>\n<txmod>\n  <mod " + attributes + "/>\n</txmod>\n";
}

TEST(ScanInstalledMods, ListsOnlyFoldersWithAReadableInfoFile) {
  ScratchDir dir;
  dir.Write("Mods/Alpha/txmod.info", Info("name=\"Alpha Mod\" author=\"Ann\" comment=\"Fires\""));
  dir.Write("Mods/NoInfo/Maps/x.map", "x");
  dir.Write("Mods/Broken/txmod.info", "<txmod><mod name=\"x\"></txmod>");
  dir.Write("Mods/Bare/txmod.info", "<other><settings/></other>");
  dir.Write("Mods/Upper/TXMOD.INFO", Info("name=\"Upper\""));
  dir.Write("Mods/loose.txt", "not a folder");
  ModList mods;
  ScanInstalledMods(dir.Host("Mods"), &mods);
  std::map<std::string, ModDescription> byFolder;
  for (const auto& mod : mods) byFolder[mod->folderName] = mod->description;
  ASSERT_EQ(byFolder.size(), 3u);
  EXPECT_EQ(byFolder["Alpha"].name, "Alpha Mod");
  EXPECT_EQ(byFolder["Alpha"].author, "Ann");
  EXPECT_EQ(byFolder["Alpha"].comment, "Fires");
  // A first element without "mod" is listed with empty texts.
  ASSERT_EQ(byFolder.count("Bare"), 1u);
  EXPECT_EQ(byFolder["Bare"].name, "");
  EXPECT_EQ(byFolder["Upper"].name, "Upper");
  for (const auto& mod : mods) {
    EXPECT_EQ(mod->folderPath, dir.Host("Mods/" + mod->folderName));
  }
}

TEST(ScanInstalledMods, MissingModsFolderGivesNoRecords) {
  ScratchDir dir;
  ModList mods;
  ScanInstalledMods(dir.Host("Mods"), &mods);
  EXPECT_TRUE(mods.empty());
}

struct InfoCase {
  const char* what;
  std::string xml;
  bool loads;
  const char* name;
  const char* author;
};

const InfoCase kInfoCases[] = {
    {"plain", Info("name=\"N\" author=\"A\""), true, "N", "A"},
    {"single quotes and blanks", "<txmod>\n<mod  name = 'N' />\n</txmod>", true, "N", ""},
    {"references", Info("name=\"a &amp; b &lt;&gt;&quot;&apos; &#65;&#x42;\""), true,
     "a & b <>\"' AB", ""},
    {"UTF-8 becomes Windows-1252", Info("name=\"Caf\xC3\xA9 \xE2\x82\xAC\""), true, "Caf\xE9 \x80", ""},
    {"declared Windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><t><mod name=\"Caf\xE9\"/></t>",
     true, "Caf\xE9", ""},
    {"only the first mod child counts", "<t><mod name=\"one\"/><mod name=\"two\"/></t>", true, "one", ""},
    {"a grandchild is no mod child", "<t><x><mod name=\"deep\"/></x></t>", true, "", ""},
    {"first element of any name", "<!-- c --><anything><mod name=\"n\"></mod></anything>", true, "n", ""},
    {"byte order mark", "\xEF\xBB\xBF<t><mod name=\"bom\"/></t>", true, "bom", ""},
    {"line breaks in values become blanks", "<t><mod name=\"a\nb\"/></t>", true, "a b", ""},
    {"no element", "<?xml version=\"1.0\"?>", false, "", ""},
    {"empty file", "", false, "", ""},
    {"mismatched end tag", "<t><mod name=\"x\"/></u>", false, "", ""},
    {"unclosed element", "<t><mod name=\"x\"/>", false, "", ""},
    {"two root elements", "<t/><u/>", false, "", ""},
    {"unknown reference", Info("name=\"&nbsp;\""), false, "", ""},
    {"unquoted attribute", "<t><mod name=x/></t>", false, "", ""},
    {"duplicate attribute", "<t><mod name=\"a\" name=\"b\"/></t>", false, "", ""},
    {"text outside the root", "<t/>junk", false, "", ""},
};

TEST(ParseModInfoText, ReadsTheFirstModElementOfAWellFormedDocument) {
  for (const InfoCase& c : kInfoCases) {
    SCOPED_TRACE(c.what);
    ModDescription d;
    EXPECT_EQ(ParseModInfoText(c.xml, &d), c.loads);
    if (c.loads) {
      EXPECT_EQ(d.name, c.name);
      EXPECT_EQ(d.author, c.author);
    }
  }
}

TEST(ParseModInfoText, LongTextsAreCutAt65535Bytes) {
  ModDescription d;
  ASSERT_TRUE(ParseModInfoText(Info("comment=\"" + std::string(70000, 'c') + "\""), &d));
  EXPECT_EQ(d.comment, std::string(65535, 'c'));
}

TEST(SortModsByName, OrdersByNameWithoutCaseAndKeepsEqualNames) {
  ModList mods;
  for (const char* name : {"beta", "Alpha", "same", "Same", "gamma"}) {
    auto mod = std::make_unique<ModInfo>();
    mod->description.name = name;
    mod->folderName = std::string("f_") + name;
    mods.push_back(std::move(mod));
  }
  std::vector<std::string> order;
  for (const ModInfo* mod : SortModsByName(mods)) order.push_back(mod->folderName);
  EXPECT_EQ(order, (std::vector<std::string>{"f_Alpha", "f_beta", "f_gamma", "f_same", "f_Same"}));
}

TEST(FormatModInfoText, JoinsNameAuthorAndComment) {
  EXPECT_EQ(FormatModInfoText({"Fleet", "Ann", "Boats"}), "Fleet\r\nAuthor: Ann\r\n\r\nBoats");
}

TEST(ReadInstallDir, FirstKeyThatHoldsTheValueWinsAndTheOptionOverrides) {
  std::vector<std::string> asked;
  auto lookup = [&](const std::string& key, const std::string& value, std::string* data) {
    asked.push_back(key);
    if (value != "InstallDir") return false;
    if (key == "Software\\ferrowyn\\Tarvex FR") {
      *data = "/games/fr";
      return true;
    }
    if (key == "Software\\ferrowyn\\Tarvex PL") {
      *data = "/games/pl";
      return true;
    }
    return false;
  };
  std::string dir;
  ASSERT_TRUE(ReadInstallDir("", &dir, lookup));
  EXPECT_EQ(dir, "/games/fr");
  EXPECT_EQ(asked, (std::vector<std::string>{"Software\\ferrowyn\\Tarvex", "Software\\ferrowyn\\Tarvex EN",
                                             "Software\\ferrowyn\\Tarvex FR"}));
  ASSERT_TRUE(ReadInstallDir("/opt/tarvex", &dir, lookup));
  EXPECT_EQ(dir, "/opt/tarvex");
  EXPECT_FALSE(ReadInstallDir("", &dir, [](const std::string&, const std::string&, std::string*) {
    return false;
  }));
}

TEST(ModsFolderOf, FindsTheFolderWithoutRegardToCase) {
  ScratchDir dir;
  dir.MakeDirs("game/mods");
  EXPECT_EQ(ModsFolderOf(dir.Host("game")), dir.Host("game/mods"));
  ScratchDir none;
  EXPECT_EQ(ModsFolderOf(none.Host("game")), none.Host("game/Mods"));
}

TEST(UninstallMod, DeclinedQuestionKeepsTheFolder) {
  ScratchDir dir;
  dir.Write("Mods/Keep/txmod.info", Info("name=\"Keep\""));
  ModList mods;
  ScanInstalledMods(dir.Host("Mods"), &mods);
  ASSERT_EQ(mods.size(), 1u);
  addonpack_test::RecordingUi ui;
  ui.answerYes = false;
  bool removed = true;
  EXPECT_TRUE(UninstallMod(mods[0].get(), ui, &removed));
  EXPECT_FALSE(removed);
  EXPECT_TRUE(ui.Showed("Sure to uninstall the modification 'Keep'? This will remove the entire "
                        "modification, including saved games!",
                        "Uninstall modification"));
  EXPECT_TRUE(dir.Exists("Mods/Keep/txmod.info"));
  EXPECT_FALSE(UninstallMod(nullptr, ui));
}

}  // namespace
}  // namespace addonpack
