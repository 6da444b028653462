/*
 * Checks the timing of profiling elements, the snapshot file and the on-screen pages. Elements are
 * registered first, then started and stopped while the test moves the clock, and EndFrame turns
 * the sums into the figures that a snapshot reports. While the display is on, EndFrame also queues
 * one text per element of the current page in Ostra::Message. Files go to an in-memory manager
 * that can be told to fail.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostbase71_test/ImageTestStreams.h"
#include "ostra71_test/EngineFixture.h"

namespace {

using image_test::ScopedMemoryManager;
using ostra_test::AdvanceMs;

// Saves under a fixed name and reads the bytes back from the in-memory manager, so a later
// snapshot can be compared under the same name.
std::string Snapshot(ScopedMemoryManager& files) {
  EXPECT_TRUE(Ostra::Profiling.SavePerformanceSnapshot("perf.txt"));
  const auto& bytes = files->files["perf.txt"];
  return std::string(bytes.begin(), bytes.end());
}

// The callback is a plain function, so it collects into a global. The list outlives a test and has
// to be cleared before use.
std::vector<std::string> g_errors;
int CollectErrors(const char* text, int type, void*) {
  if (type == OST_REPORT_ERROR) g_errors.push_back(text);
  return 0;
}

class OstProfiling : public ostra_test::EngineTest {
 protected:
  ScopedMemoryManager files;
};

TEST_F(OstProfiling, ElementsRegisterOnceUnderTheirGroupAndNest) {
  Ostra::Profiling.AddGroup("Physics");
  Ostra::Profiling.AddElement(3901, "Step", 1);
  Ostra::Profiling.AddElement(3902, "Collide", 0);
  Ostra::Profiling.AddElement(3901, "Again", 0);  // duplicate id: ignored
  Ostra::Profiling.AddGroup("Tarvex");
  Ostra::Profiling.AddElement(2500, "Tick", 0);

  Ostra::Profiling.StopElement(3902);   // no start: ignored
  Ostra::Profiling.StartElement(4711);  // unknown: ignored
  // Element 3901 runs from here to its outer stop: 2 + 3 + 1 = 6 ms. The inner start and stop only
  // change the nesting depth. Element 3902 gets 3 ms inside it and 4 ms later, 7 ms in all.
  Ostra::Profiling.StartElement(3901);
  AdvanceMs(2);
  Ostra::Profiling.StartElement(3901);  // nested: counted once
  Ostra::Profiling.StartElement(3902);
  AdvanceMs(3);
  Ostra::Profiling.StopElement(3902);
  Ostra::Profiling.StopElement(3901);
  AdvanceMs(1);
  Ostra::Profiling.StopElement(3901);
  Ostra::Profiling.StartElement(3902);  // a second run in the same frame adds up
  AdvanceMs(4);
  Ostra::Profiling.StopElement(3902);
  Ostra::Profiling.EndFrame();

  EXPECT_EQ(Snapshot(files),
            "Physics\t3901\tStep\t1\t6.000\n"
            "Physics\t3902\tCollide\t0\t7.000\n"
            "Tarvex\t2500\tTick\t0\t0.000\n");
  // The sums start again with each frame, so the elements stay listed but show zero.
  Ostra::Profiling.EndFrame();  // a frame without timing
  EXPECT_EQ(Snapshot(files),
            "Physics\t3901\tStep\t1\t0.000\n"
            "Physics\t3902\tCollide\t0\t0.000\n"
            "Tarvex\t2500\tTick\t0\t0.000\n");
}

TEST_F(OstProfiling, SnapshotThatCannotBeWrittenFailsWithAnErrorReport) {
  g_errors.clear();
  Ostra::Error.AddCallback(&CollectErrors);
  Ostra::Profiling.AddElement(3000, "Render", 1);
  files->refuseCreate = true;
  EXPECT_FALSE(Ostra::Profiling.SavePerformanceSnapshot("perf.txt"));
  files->refuseCreate = false;
  // Creating works again here, so this failure comes from the write: five bytes are too few for
  // even one line.
  files->writeLimit = 5;
  EXPECT_FALSE(Ostra::Profiling.SavePerformanceSnapshot("short.txt"));
  // A full disk under a buffering stream: every write is taken, the flush
  // reports the loss.
  files->bufferedLimit = true;
  EXPECT_FALSE(Ostra::Profiling.SavePerformanceSnapshot("buffered.txt"));
  ASSERT_EQ(g_errors.size(), 3u);
  EXPECT_NE(g_errors[0].find("perf.txt"), std::string::npos);
  EXPECT_NE(g_errors[1].find("short.txt"), std::string::npos);
  EXPECT_NE(g_errors[2].find("buffered.txt"), std::string::npos);
}

TEST_F(OstProfiling, ShowPrintsThePageEachFrameUntilShownAgain) {
  // With 20 lines to a page, 25 elements make two pages: E0 to E19 and E20 to E24.
  for (int i = 0; i < 25; ++i) {
    Ostra::Profiling.AddElement(2500 + i, ("E" + std::to_string(i)).c_str(), 0);
  }
  Ostra::Profiling.Show();
  Ostra::Profiling.EndFrame();
  ASSERT_EQ(Ostra::Message.GetNumTexts(), 20);
  EXPECT_NE(Ostra::Message.GetText(0)->text.find("E0 "), std::string::npos);
  // EndFrame adds to the queue without emptying it; without this the next count would be 25
  // instead of 5.
  Ostra::Message.ClearTexts();

  Ostra::Profiling.NextPage();
  Ostra::Profiling.NextPage();  // there is no third page
  Ostra::Profiling.EndFrame();
  ASSERT_EQ(Ostra::Message.GetNumTexts(), 5);
  EXPECT_NE(Ostra::Message.GetText(0)->text.find("E20 "), std::string::npos);
  Ostra::Message.ClearTexts();

  Ostra::Profiling.PreviousPage();
  // One step back already reaches the first page; the second has no effect.
  Ostra::Profiling.PreviousPage();
  Ostra::Profiling.EndFrame();
  EXPECT_EQ(Ostra::Message.GetNumTexts(), 20);
  Ostra::Message.ClearTexts();

  // A second Show switches the display off, so the next EndFrame queues nothing.
  Ostra::Profiling.Show();
  Ostra::Profiling.EndFrame();
  EXPECT_EQ(Ostra::Message.GetNumTexts(), 0);
}

}  // namespace

namespace {

// The engine has no debug console: it only keeps what it was asked.
TEST_F(OstProfiling, TheDebugConsoleAndItsKeyboardAreOnlyRemembered) {
  Ostra::Key.Init(0);
  EXPECT_EQ(Ostra::Key.GetMode(), 0);
  Ostra::Profiling.OpenDebugConsole();
  EXPECT_TRUE(Ostra::Profiling.IsDebugConsoleOpen());
  Ostra::Profiling.CloseDebugConsole();
  EXPECT_FALSE(Ostra::Profiling.IsDebugConsoleOpen());
}

}  // namespace
