/*
 * Checks how installed mods are found, read, sorted, described and removed, and how the game and
 * mods folders are located. The scan tests write real folders with info files below a scratch
 * folder and look at the records that come back. The parser tests hand document texts straight to
 * ParseModInfoText, many of them from one table that covers encodings, references and malformed
 * input. Names are compared as Windows-1252 bytes, whatever encoding the document used. The folder
 * lookup runs against a function passed in by the test, so it needs no settings store.
 */
#include "addonpack/InstallDir.h"
#include "addonpack/ModList.h"
#include "baselib/xml/XmlDocument.h"
#include "platform/Text.h"
#include "addonpack_test/InstallerTestSupport.h"
#include "platform_test/ScratchDir.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace addonpack {
namespace {

using test_support::ScratchDir;

// The attributes are inserted as they are: callers do their own escaping and choose their own
// bytes. The declaration names no encoding, which lets the same text be tried as Windows-1252 or,
// through Utf16, as UTF-16.
std::string ModInfoWith(const std::string& attributes) {
  return "<?xml version=\"1.0\"?>\n<txmod>\n  <mod " + attributes + "/>\n</txmod>\n";
}

TEST(ScanInstalledMods, ListsOnlyFoldersWithAReadableInfoFile) {
  ScratchDir dir;
  dir.Write("Mods/Alpha/txmod.info",
            ModInfoWith("name=\"Alpha Mod\" author=\"Ann\" comment=\"Fires\""));
  dir.Write("Mods/NoInfo/Maps/x.map", "x");
  // The mod element is never closed, so the end tag does not match and the whole folder is left
  // out of the list.
  dir.Write("Mods/Broken/txmod.info", "<txmod><mod name=\"x\"></txmod>");
  dir.Write("Mods/Bare/txmod.info", "<other><settings/></other>");
  dir.Write("Mods/Upper/TXMOD.INFO", ModInfoWith("name=\"Upper\""));
  dir.Write("Mods/loose.txt", "not a folder");
  // The info file as the editor writes it: through the document model, in
  // UTF-16 with its mark.
  {
    XmlDocument document;
    auto* root = static_cast<XmlElement*>(document.AppendChild(new XmlElement("txmod")));
    auto* mod = static_cast<XmlElement*>(root->AppendChild(new XmlElement("mod")));
    // The name goes in as the Windows-1252 byte E9, is saved as UTF-16, and has to come back as
    // the same single byte.
    mod->SetAttribute("name", "Caf\xE9 Fleet");
    mod->SetAttribute("author", "Unknown");
    dir.MakeDirs("Mods/Edited");
    ASSERT_TRUE(document.SaveFile(dir.Host("Mods/Edited/txmod.info").c_str()));
  }
  ModList mods;
  ScanInstalledMods(dir.Host("Mods"), &mods);
  std::map<std::string, ModDescription> byFolder;
  // Keyed by folder name, so the test does not depend on the order in which the scan meets the
  // folders.
  for (const auto& mod : mods) byFolder[mod->folderName] = mod->description;
  // Alpha, Bare, Upper and Edited. The size must be checked before the lookups below, because
  // operator[] would add an empty record for a missing folder.
  ASSERT_EQ(byFolder.size(), 4u);
  EXPECT_EQ(byFolder["Alpha"].name, "Alpha Mod");
  EXPECT_EQ(byFolder["Alpha"].author, "Ann");
  EXPECT_EQ(byFolder["Alpha"].comment, "Fires");
  // A first element without "mod" is listed with empty texts.
  ASSERT_EQ(byFolder.count("Bare"), 1u);
  EXPECT_EQ(byFolder["Bare"].name, "");
  EXPECT_EQ(byFolder["Upper"].name, "Upper");
  EXPECT_EQ(byFolder["Edited"].name, "Caf\xE9 Fleet");
  EXPECT_EQ(byFolder["Edited"].author, "Unknown");
  for (const auto& mod : mods) {
    EXPECT_EQ(mod->folderPath, dir.Host("Mods/" + mod->folderName));
  }
}

TEST(ScanInstalledMods, MissingModsFolderGivesNoRecords) {
  ScratchDir dir;
  ModList mods;
  // The scratch folder has no Mods at all. That is reported as an empty list, the same as having
  // no mods.
  ScanInstalledMods(dir.Host("Mods"), &mods);
  EXPECT_TRUE(mods.empty());
}

struct InfoCase {
  const char* what;
  std::string xml;
  // Whether parsing succeeds. The two expected texts below are compared only if it does, so rows
  // that fail leave them empty.
  bool loads;
  const char* name;
  const char* author;
};

// The bytes of text as UTF-16 with its mark, in either byte order.
std::string Utf16(const std::string& utf8, bool bigEndian = false) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t unit : platform::Utf8ToUtf16(utf8)) {
    char lo = static_cast<char>(unit & 0xFF);
    char hi = static_cast<char>(unit >> 8);
    bytes += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
  }
  return bytes;
}

// The document model reads what the game reads: narrow text as
// Windows-1252, UTF-16 by its mark; it stops quietly at what makes no node
// after the first element, and only fails on a tag it cannot finish.
const InfoCase kInfoCases[] = {
    {"plain", ModInfoWith("name=\"N\" author=\"A\""), true, "N", "A"},
    {"single quotes and blanks", "<txmod>\n<mod  name = 'N' />\n</txmod>", true, "N", ""},
    {"references", ModInfoWith("name=\"a &amp; b &lt;&gt;&quot;&apos; &#x41;\""), true,
     "a & b <>\"' A", ""},
    {"other references stay text", ModInfoWith("name=\"&#65; &nbsp;\""), true, "&#65; &nbsp;", ""},
    {"narrow text is Windows-1252", ModInfoWith("name=\"Caf\xE9 \x80\""), true, "Caf\xE9 \x80", ""},
    {"UTF-8 without its mark reads as Windows-1252", ModInfoWith("name=\"Caf\xC3\xA9\""), true,
     "Caf\xC3\xA9", ""},
    {"declared Windows-1252",
     "<?xml version=\"1.0\" encoding=\"windows-1252\"?><t><mod name=\"Caf\xE9\"/></t>", true,
     "Caf\xE9", ""},
    {"UTF-8 with its mark", "\xEF\xBB\xBF<t><mod name=\"Caf\xC3\xA9 \xE2\x82\xAC\"/></t>", true,
     "Caf\xE9 \x80", ""},
    {"UTF-16 little-endian, as the editor saves it",
     Utf16(ModInfoWith("name=\"Caf\xC3\xA9\" author=\"A\"")), true, "Caf\xE9", "A"},
    {"UTF-16 big-endian", Utf16(ModInfoWith("name=\"N\""), true), true, "N", ""},
    {"names without regard to case", "<TXMOD><MOD NAME=\"Up\" Author=\"A\"/></TXMOD>", true, "Up",
     "A"},
    {"only the first mod child counts", "<t><mod name=\"one\"/><mod name=\"two\"/></t>", true,
     "one", ""},
    {"a grandchild is no mod child", "<t><x><mod name=\"deep\"/></x></t>", true, "", ""},
    {"first element of any name", "<!-- c --><anything><mod name=\"n\"></mod></anything>", true,
     "n", ""},
    {"line breaks in values stay", "<t><mod name=\"a\nb\"/></t>", true, "a\nb", ""},
    {"a second root element is not read", "<t/><u><mod name=\"x\"/></u>", true, "", ""},
    {"text after the root is not read", "<t><mod name=\"n\"/></t>junk", true, "n", ""},
    {"unquoted value", "<t><mod name=x/></t>", true, "x", ""},
    {"a repeated attribute keeps its last value", "<t><mod name=\"a\" name=\"b\"/></t>", true, "b",
     ""},
    {"no element", "<?xml version=\"1.0\"?>", false, "", ""},
    {"text before the first element", "junk<t><mod name=\"x\"/></t>", false, "", ""},
    {"empty file", "", false, "", ""},
    {"only a UTF-8 mark", "\xEF\xBB\xBF", false, "", ""},
    {"only a UTF-16 mark", "\xFF\xFE", false, "", ""},
    {"mismatched end tag", "<t><mod name=\"x\"/></u>", false, "", ""},
    {"unclosed element", "<t><mod name=\"x\"/>", false, "", ""},
    {"unclosed attribute value", "<t><mod name=\"x/></t>", false, "", ""},
    {"attribute without value", "<t><mod name/></t>", false, "", ""},
};

// Runs the table above. Some neighbouring rows mark fine borders: "&#x41;" becomes A while "&#65;"
// stays as written, and the bytes C3 A9 remain two characters without a UTF-8 mark but turn into
// the single byte E9 with one.
TEST(ParseModInfoText, ReadsTheFirstModElementOfAWellFormedDocument) {
  for (const InfoCase& c : kInfoCases) {
    SCOPED_TRACE(c.what);
    // A new description for each row, so no text of an earlier row can make a later one pass.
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
  // An overlong text is no error: parsing succeeds and the last 70000 - 65535 = 4465 bytes are
  // dropped.
  ASSERT_TRUE(ParseModInfoText(ModInfoWith("comment=\"" + std::string(70000, 'c') + "\""), &d));
  EXPECT_EQ(d.comment, std::string(65535, 'c'));
}

TEST(SortModsByName, OrdersByNameWithoutCaseAndKeepsEqualNames) {
  ModList mods;
  // "same" and "Same" are equal when case is ignored. Both must survive, in the order they were
  // added.
  for (const char* name : {"beta", "Alpha", "same", "Same", "gamma"}) {
    auto mod = std::make_unique<ModInfo>();
    mod->description.name = name;
    // The folder name carries the exact spelling into the result, which makes the order of the two
    // equal names visible.
    mod->folderName = std::string("f_") + name;
    mods.push_back(std::move(mod));
  }
  std::vector<std::string> order;
  // The sorted list holds plain pointers to the records owned by mods, so mods has to outlive it
  // and stay unchanged meanwhile.
  for (const ModInfo* mod : SortModsByName(mods)) order.push_back(mod->folderName);
  EXPECT_EQ(order, (std::vector<std::string>{"f_Alpha", "f_beta", "f_gamma", "f_same", "f_Same"}));
}

TEST(FormatModInfoText, JoinsNameAuthorAndComment) {
  // Lines end in CR LF, and an empty line sets the comment apart from the author.
  EXPECT_EQ(FormatModInfoText({"Fleet", "Ann", "Boats"}), "Fleet\r\nAuthor: Ann\r\n\r\nBoats");
}

TEST(ReadInstallDir, FirstKeyThatHoldsTheValueWinsAndTheOptionOverrides) {
  std::vector<std::string> asked;
  // Stands in for the settings store and notes every key it is asked for, before looking at the
  // value name, so the notes show the real search order.
  auto lookup = [&](const std::string& key, const std::string& value, std::string* data) {
    asked.push_back(key);
    if (value != "InstallDir") return false;
    if (key == "Software\\ferrowyn\\Tarvex FR") {
      *data = "/games/fr";
      return true;
    }
    // A later key that holds a value too. It must not be reached, as the search ends at the FR
    // key.
    if (key == "Software\\ferrowyn\\Tarvex PL") {
      *data = "/games/pl";
      return true;
    }
    return false;
  };
  std::string dir;
  ASSERT_TRUE(ReadInstallDir("", &dir, lookup));
  EXPECT_EQ(dir, "/games/fr");
  EXPECT_EQ(asked,
            (std::vector<std::string>{"Software\\ferrowyn\\Tarvex", "Software\\ferrowyn\\Tarvex EN",
                                      "Software\\ferrowyn\\Tarvex FR"}));
  // The lookup would still answer "/games/fr", but the option takes precedence.
  ASSERT_TRUE(ReadInstallDir("/opt/tarvex", &dir, lookup));
  EXPECT_EQ(dir, "/opt/tarvex");
  EXPECT_FALSE(ReadInstallDir(
      "", &dir, [](const std::string&, const std::string&, std::string*) { return false; }));
}

TEST(ModsFolderOf, FindsTheFolderWithoutRegardToCase) {
  ScratchDir dir;
  // The folder is spelled in lower case, and the path returned uses the spelling found on disk.
  dir.MakeDirs("game/mods");
  EXPECT_EQ(ModsFolderOf(dir.Host("game")), dir.Host("game/mods"));
  ScratchDir none;
  // Here not even the game folder exists, so the answer is the default spelling "Mods" and not an
  // empty path.
  EXPECT_EQ(ModsFolderOf(none.Host("game")), none.Host("game/Mods"));
}

TEST(UninstallMod, DeclinedQuestionKeepsTheFolder) {
  ScratchDir dir;
  dir.Write("Mods/Keep/txmod.info", ModInfoWith("name=\"Keep\""));
  ModList mods;
  ScanInstalledMods(dir.Host("Mods"), &mods);
  // Ends the test if the scan found nothing, since mods[0] is used below.
  ASSERT_EQ(mods.size(), 1u);
  addonpack_test::RecordingUi ui;
  ui.answerYes = false;
  // Starts as true so that the check below proves the call wrote false.
  bool removed = true;
  // The return value and removed say different things: declining is no error, so the call returns
  // true while removed reports that the folder is still there.
  EXPECT_TRUE(UninstallMod(mods[0].get(), ui, &removed));
  EXPECT_FALSE(removed);
  EXPECT_TRUE(
      ui.Showed("Sure to uninstall the modification 'Keep'? This will remove the entire "
                "modification, including saved games!",
                "Uninstall modification"));
  EXPECT_TRUE(dir.Exists("Mods/Keep/txmod.info"));
  // No mod to remove is a failure. The call also shows that the third argument may be left out.
  EXPECT_FALSE(UninstallMod(nullptr, ui));
}

}  // namespace
}  // namespace addonpack
