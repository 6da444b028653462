/*
 * Runs the string table manager inside the console environment and checks where its lines go and
 * what the reload command does. The fixture starts each test with a new manager and puts a list of
 * three tables into memory files, one of which does not exist. The tests load through the manager,
 * then compare the recorded console lines, the log file's text and the resolved strings. The
 * manager is a single shared instance, so it is destroyed both before and after a test.
 */
#include "console/ConsoleFixture.h"

#include "baselib/console/BLCommand.h"
#include "baselib/xml/StringTableManager.h"
#include "xml/XmlTestFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A manager as the program has it: no log set, so its lines reach the
// console and the log file.
class StringTableConsole : public console_test::ConsoleFixture {
 protected:
  void SetUp() override {
    ConsoleFixture::SetUp();
    // Drops an instance left from earlier, with its tables and any log set on it, so the next
    // GetInstance starts fresh.
    StringTableManager::DestroyInstance();
    files_.Put("mod:Specs/metastrings.xml",
               "<meta><file name=\"mod:Specs/a.xml\"/><file name=\"mod:Specs/gone.xml\"/>"
               "<file name=\"mod:Specs/b.xml\"/></meta>");
    // Both tables define ID_QUIT, so the string that comes back tells which file was loaded first.
    files_.Put("mod:Specs/a.xml", "<strings><string name=\"ID_QUIT\">Beenden</string></strings>");
    files_.Put("mod:Specs/b.xml",
               "<strings><string name=\"ID_QUIT\">Quit</string><string "
               "name=\"ID_LOAD\">Load</string></strings>");
  }
  void TearDown() override {
    StringTableManager::DestroyInstance();
    ConsoleFixture::TearDown();
  }

  static StringTableManager& Manager() { return StringTableManager::GetInstance(); }
  static std::u16string Get(const char16_t* key) { return Manager().GetString(key); }

  xml_test::MemoryFiles files_;
};

// The missing second table gets its own line and does not stop the third from loading.
TEST_F(StringTableConsole, LinesReachTheConsoleAndTheLogFile) {
  Manager().LoadMetaList("mod:Specs/metastrings.xml");
  EXPECT_EQ(console_test::Recorded(), (std::vector<std::string>{
                                          "Loading strings meta list...",
                                          "Loaded mod:Specs/a.xml",
                                          "Failed to load mod:Specs/gone.xml",
                                          "Loaded mod:Specs/b.xml",
                                      }));
  EXPECT_EQ(LogText(),
            "Loading strings meta list...\n"
            "Loaded mod:Specs/a.xml\n"
            "Failed to load mod:Specs/gone.xml\n"
            "Loaded mod:Specs/b.xml\n");
}

TEST_F(StringTableConsole, DebugWritesTheTableToTheLogFileOnly) {
  s_debug.SetBool(true);
  ASSERT_TRUE(Manager().LoadFile("mod:Specs/b.xml"));
  // LoadFile called directly prints no "Loaded" line; that comes from loading a meta list.
  EXPECT_TRUE(console_test::Recorded().empty());
  // Sorted by key: the file defines ID_QUIT before ID_LOAD.
  EXPECT_EQ(LogText(), "ID_LOAD=Load\nID_QUIT=Quit\n");
}

TEST_F(StringTableConsole, ReloadCommandKeepsTheFirstKeyAndAlwaysSucceeds) {
  Manager().LoadMetaList("mod:Specs/metastrings.xml");
  ASSERT_EQ(Get(u"ID_QUIT"), u"Beenden");
  files_.Put("mod:Specs/a.xml", "<strings><string name=\"ID_QUIT\">Ende</string></strings>");
  EXPECT_TRUE(BLCommandRegistry::GetInstance()->Execute("reload"));
  EXPECT_EQ(Get(u"ID_QUIT"), u"Ende");
  EXPECT_EQ(Get(u"ID_LOAD"), u"Load");
  // A table that no longer loads does not fail the command line.
  files_.Put("mod:Specs/a.xml", "<strings><string name=\"x\">broken</strings>");
  // The first table now fails, so its ID_QUIT is gone and the second table's "Quit" takes over.
  // The capitals show that command names ignore case.
  EXPECT_TRUE(BLCommandRegistry::GetInstance()->Execute("RELOAD"));
  EXPECT_EQ(Get(u"ID_QUIT"), u"Quit");
}

}  // namespace
