/*
 * Checks how engine reports reach callbacks and an output file, and what remains of both after
 * DeInit. The callbacks append to one shared list, so its order shows the order of the calls. The
 * fixture empties that list before each test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform_test/ScratchDir.h"
#include "ostra71_test/EngineFixture.h"

namespace {

using ostra_test::EngineTest;

struct Received {
  std::string who;
  std::string text;
  int type;
};
std::vector<Received> g_received;

// Returns 1 where Second returns 0; the first test expects Second to be called all the same.
int First(const char* text, int type, void* user) {
  g_received.push_back({static_cast<const char*>(user), text, type});
  return 1;
}
int Second(const char* text, int type, void* user) {
  g_received.push_back({static_cast<const char*>(user), text, type});
  return 0;
}

class OstError : public EngineTest {
 protected:
  void SetUp() override {
    g_received.clear();
    EngineTest::SetUp();
  }
};

TEST_F(OstError, CallbacksReceiveEveryReportInTheOrderAdded) {
  // The user pointer carries a name, which the callbacks read back as a C string to tell who
  // received the report.
  static const char kA[] = "a";
  static const char kB[] = "b";
  Ostra::Error.AddCallback(&First, const_cast<char*>(kA));
  Ostra::Error.AddCallback(nullptr, nullptr);  // ignored
  Ostra::Error.AddCallback(&Second, const_cast<char*>(kB));
  Ostra::Error.Report(OST_REPORT_WARNING, "careful");
  Ostra::Error.Report(OST_REPORT_ERROR, "broken");
  Ostra::Error.Report(0, nullptr);
  // Three reports times two callbacks; the null one must arrive as empty text. A fatal check,
  // because the loop below indexes six entries.
  ASSERT_EQ(g_received.size(), 6u);
  const Received expected[] = {{"a", "careful", 1}, {"b", "careful", 1}, {"a", "broken", 2},
                               {"b", "broken", 2},  {"a", "", 0},        {"b", "", 0}};
  for (size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(g_received[i].who, expected[i].who);
    EXPECT_EQ(g_received[i].text, expected[i].text);
    EXPECT_EQ(g_received[i].type, expected[i].type);
  }
}

TEST_F(OstError, OutputFileGetsOneLinePerReportAndDeInitRemovesEverything) {
  test_support::ScratchDir dir;
  const std::string log = dir.Host("ostra.log");
  static const char kA[] = "a";
  Ostra::Error.AddCallback(&First, const_cast<char*>(kA));
  ASSERT_TRUE(Ostra::Error.SetOutput(log.c_str()));
  // With status 0, both reports are still expected in the file and at the callback.
  Ostra::Error.SetReportStatus(0);
  EXPECT_EQ(Ostra::Error.GetReportStatus(), 0);
  Ostra::Error.Report(OST_REPORT_WARNING, "first");
  Ostra::Error.Report(OST_REPORT_ERROR, "second");
  Ostra::DeInit();
  // Must reach neither the file nor the callback, so both stay at two entries.
  Ostra::Error.Report(OST_REPORT_ERROR, "after");

  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "first\nsecond\n");
  EXPECT_EQ(g_received.size(), 2u);
  // Starts the engine again so that the fixture's TearDown has one to shut down.
  ASSERT_TRUE(Ostra::Init(nullptr));
}

TEST_F(OstError, OutputThatCannotBeCreatedFails) {
  test_support::ScratchDir dir;
  // The parent folder "missing" was not created, so the file cannot be opened.
  EXPECT_FALSE(Ostra::Error.SetOutput(dir.Host("missing/ostra.log").c_str()));
  Ostra::Error.Report(OST_REPORT_WARNING, "nowhere to go");  // must not crash
  EXPECT_TRUE(Ostra::Error.SetOutput(nullptr));
}

}  // namespace
