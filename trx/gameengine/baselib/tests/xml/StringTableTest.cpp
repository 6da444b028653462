/*
 * Checks how the string table manager loads, looks up, reloads and clears its tables, using files
 * held in memory and a log that records each line. The fixture fills the files and sets its log on
 * the shared manager; tests then load a meta list or single files and look up keys. Results depend
 * on load order, since the first definition of a key wins, also after a reload. The manager
 * outlives a test unless destroyed, so the fixture's destructor removes it while log and files
 * still exist.
 */
#include "baselib/xml/StringTableManager.h"

#include "xml/XmlTestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each line is copied into a string, so it can be compared after the manager's call has returned.
// Tests set debug to switch the table dump on.
class RecordingLog : public StringTableLog {
 public:
  void PrintLog(const char* line) override { printed.emplace_back(line); }
  bool DebugEnabled() const override { return debug; }
  void DebugLog(const char* line) override { debugged.emplace_back(line); }

  bool debug = false;
  std::vector<std::string> printed;
  std::vector<std::string> debugged;
};

class StringTables : public testing::Test {
 protected:
  // The data covers the odd cases: a list entry without a name, a missing file, an empty string, a
  // string that starts with an element, one without a key, and two keys that differ only in case.
  // The first table is UTF-16 with its byte-order mark, the second plain bytes.
  StringTables() {
    files.Put("mod:Specs/metastrings.xml",
              "<meta>\n"
              "  <file name=\"mod:Specs/strings_a.xml\"/>\n"
              "  <file/>\n"
              "  <file name=\"mod:Specs/missing.xml\"/>\n"
              "  <file name=\"mod:Specs/strings_b.xml\"/>\n"
              "</meta>\n");
    files.Put("mod:Specs/strings_a.xml",
              xml_test::Utf16Bytes("<strings>\n"
                                   "  <string name=\"ID_LOAD_MAP\">Karte laden</string>\n"
                                   "  <string name=\"ID_EMPTY\"></string>\n"
                                   "  <string name=\"ID_ELEMENT\"><b/>bold</string>\n"
                                   "  <string>no key</string>\n"
                                   "  <string name=\"ID_TWICE\">first</string>\n"
                                   "  <string name=\"id_twice\">second</string>\n"
                                   "</strings>\n",
                                   false, "\xFF\xFE"));
    files.Put("mod:Specs/strings_b.xml",
              "<strings><string name=\"ID_LOAD_MAP\">Load map</string>"
              "<string name=\"ID_QUIT\">Quit</string></strings>");
    manager().SetLog(&log);
  }
  // Runs before the members are destroyed, so the manager never holds a pointer to a log that is
  // gone.
  ~StringTables() override { StringTableManager::DestroyInstance(); }

  static StringTableManager& manager() { return StringTableManager::GetInstance(); }
  static std::u16string Get(const char16_t* key) { return manager().GetString(key); }

  xml_test::MemoryFiles files;
  RecordingLog log;
};

TEST_F(StringTables, MetaListLoadsTablesAndTheFirstDefinitionWins) {
  manager().LoadMetaList("mod:Specs/metastrings.xml");
  // Four lines for four list entries plus the heading would be five: the entry without a name is
  // passed over silently.
  EXPECT_EQ(log.printed, (std::vector<std::string>{
                             "Loading strings meta list...",
                             "Loaded mod:Specs/strings_a.xml",
                             "Failed to load mod:Specs/missing.xml",
                             "Loaded mod:Specs/strings_b.xml",
                         }));
  EXPECT_EQ(Get(u"ID_LOAD_MAP"), u"Karte laden");
  // Lookup ignores case, which is also why id_twice counts as a repeat of ID_TWICE and loses to
  // "first".
  EXPECT_EQ(Get(u"id_load_map"), u"Karte laden");
  EXPECT_EQ(Get(u"ID_TWICE"), u"first");
  EXPECT_EQ(Get(u"ID_QUIT"), u"Quit");
  EXPECT_TRUE(log.debugged.empty());
}

TEST_F(StringTables, MissingKeysResolveToThemselves) {
  manager().LoadMetaList("mod:Specs/metastrings.xml");
  // An empty string and one whose first child is an element count as missing, just like an unknown
  // key: FindString gives null and GetString gives the key back.
  for (const char16_t* key : {u"ID_NOT_THERE", u"ID_EMPTY", u"ID_ELEMENT"}) {
    EXPECT_EQ(Get(key), key);
    EXPECT_EQ(manager().FindString(key), nullptr);
  }
}

TEST_F(StringTables, ReloadKeepsTheLoadOrder) {
  ASSERT_TRUE(manager().LoadFile("mod:Specs/strings_a.xml"));
  ASSERT_TRUE(manager().LoadFile("mod:Specs/strings_b.xml"));
  EXPECT_FALSE(manager().LoadFile("mod:Specs/missing.xml"));
  // The files change on disk; the first file still wins after reload.
  files.Put("mod:Specs/strings_a.xml",
            "<strings><string name=\"ID_LOAD_MAP\">Neu</string></strings>");
  ASSERT_TRUE(manager().Reload());
  EXPECT_EQ(Get(u"ID_LOAD_MAP"), u"Neu");
  EXPECT_EQ(Get(u"ID_QUIT"), u"Quit");
  // The new first table no longer has this key, so it resolves to itself; a reload rebuilds the
  // table instead of adding to it.
  EXPECT_EQ(Get(u"ID_TWICE"), u"ID_TWICE");
  // The file that failed to load was not remembered, so two of the three remain.
  EXPECT_EQ(manager().LoadedFiles().size(), 2u);
}

TEST_F(StringTables, ReloadReportsAFileThatNoLongerLoads) {
  ASSERT_TRUE(manager().LoadFile("mod:Specs/strings_a.xml"));
  ASSERT_TRUE(manager().LoadFile("mod:Specs/strings_b.xml"));
  files.Put("mod:Specs/strings_a.xml", "<strings><string name=\"x\">broken</strings>");
  // The failure is reported, yet the remaining files are still loaded: "Load map" now comes from
  // the second table because the first defines nothing.
  EXPECT_FALSE(manager().Reload());
  EXPECT_EQ(Get(u"ID_LOAD_MAP"), u"Load map");
}

TEST_F(StringTables, BrokenTableChangesNothing) {
  ASSERT_TRUE(manager().LoadFile("mod:Specs/strings_b.xml"));
  files.Put("mod:Specs/bad.xml",
            "<strings><string name=\"ID_QUIT\">Ende</string><string name=\"x\"></oops>");
  EXPECT_FALSE(manager().LoadFile("mod:Specs/bad.xml"));
  EXPECT_EQ(Get(u"ID_QUIT"), u"Quit");
  // A file that fails is not added to the list that Reload goes through.
  EXPECT_EQ(manager().LoadedFiles().size(), 1u);
}

TEST_F(StringTables, DebugWritesTheTableInKeyOrder) {
  log.debug = true;
  ASSERT_TRUE(manager().LoadFile("mod:Specs/strings_b.xml"));
  EXPECT_EQ(log.debugged, (std::vector<std::string>{"ID_LOAD_MAP=Load map", "ID_QUIT=Quit"}));
}

TEST_F(StringTables, ClearEmptiesTableAndFiles) {
  ASSERT_TRUE(manager().LoadFile("mod:Specs/strings_b.xml"));
  manager().Clear();
  EXPECT_EQ(Get(u"ID_QUIT"), u"ID_QUIT");
  EXPECT_TRUE(manager().LoadedFiles().empty());
  // With no files remembered there is nothing that could fail, so an empty reload succeeds.
  EXPECT_TRUE(manager().Reload());
}

}  // namespace
