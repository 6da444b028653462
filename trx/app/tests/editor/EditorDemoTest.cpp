// The map editor on the demo modification, as a map maker works with it:
// the program's own start-up in editor mode (its window on the test run's
// display, its main loop frame by frame), driven only by mouse and key
// events injected into the window. The places clicked are the toolkit's
// layouts at the window's 800 x 600.
//
// The tests run in their order, on one editor.
#include "EditorDriver.h"
#include "ostra71_test/GoldenImage.h"
#include "xgui/controls/XLabel.h"
#include "xgui/controls/XWindow.h"
#include "xgui/dialogs/XMessageBox.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using editor_demo::Driver;
namespace keys = editor_demo::keys;

// Places in the window: the question box's two buttons, the file
// requester's Ok, the prototype browser's close box, the message box's one
// button, the toolbar's camera bounds box.
constexpr int kQuestionYes[] = {296, 349};
constexpr int kQuestionNo[] = {502, 349};
constexpr int kRequesterOk[] = {236, 437};
constexpr int kBrowserClose[] = {789, 29};
constexpr int kMessageOk[] = {400, 349};
constexpr int kBoundsBox[] = {359, 582};

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

testing::AssertionResult ViewMatches(const char* name) {
  int w = 0, h = 0;
  const auto rgb = Driver::Get().Picture(&w, &h);
  return ostra_test::MatchesGolden(name, rgb.data(), w, h, TARVEX_EDITOR_GOLDEN_DIR);
}

// The message box's text while it shows, else empty.
std::string MessageShown() {
  XMessageBox* box = XGetMessageBox();
  if (box == nullptr || box->GetWindow() == nullptr || !box->GetWindow()->IsVisible()) return "";
  return box->GetMessage() != nullptr ? box->GetMessage()->GetCaption().GetText() : "?";
}

class EditorOnTheDemoMap : public testing::Test {
 protected:
  // Once per program (the suite is set up again on a repeated run).
  static void SetUpTestSuite() {
    Driver& d = Driver::Get();
    static bool prepared = false;
    if (prepared || !d.Start("-editor")) return;
    prepared = true;
    // The frame counters change with every frame.
    d.Run("set p_showfps 0");
    d.Run("set p_showtricount 0");
    d.Frames(2);
    // The camera bounds off: they push a camera whose view reaches past the
    // map's boundary by a share per frame, and the map keeps the camera.
    d.Click(kBoundsBox[0], kBoundsBox[1]);
  }

  void SetUp() override { ASSERT_TRUE(d.Started()) << d.Why(); }

  // Ctrl+L, no saving first, the map's name typed into the requester's
  // name field (whatever folder it shows) and Ok.
  void OpenMap(const std::string& path) {
    d.Chord(keys::kLeftControl, keys::kL);
    d.Click(kQuestionNo[0], kQuestionNo[1]);
    EnterName(path);
    d.Click(kRequesterOk[0], kRequesterOk[1]);
    d.Frames(3);
    // The map's load shows the prototype browser beside the view.
    d.Click(kBrowserClose[0], kBrowserClose[1]);
    d.Frames(2);
  }
  void OpenDemoMap() { OpenMap("mod:Maps/demo.txm"); }

  // The requester's name field emptied (the caret stands at its end) and
  // the text typed.
  void EnterName(const std::string& text) {
    d.PressTimes(keys::kBackspace, 40);
    d.Type(text);
  }

  // Ctrl+S, the name typed: name + ".txm" among the modification's maps. An
  // earlier file of the name is overwritten (the question's first answer).
  void SaveMapAs(const std::string& name) {
    d.Chord(keys::kLeftControl, keys::kS);
    EnterName("mod:Maps/" + name + ".txm");
    d.Click(kRequesterOk[0], kRequesterOk[1]);
    d.Frames(1);
    if (MessageShown() == "File already exists. Overwrite?")
      d.Click(kQuestionYes[0], kQuestionYes[1]);
    d.Frames(2);
  }

  Driver& d = Driver::Get();
};

TEST_F(EditorOnTheDemoMap, TheFileRequesterOpensTheDemoMapAndTheViewShowsTheTown) {
  OpenDemoMap();
  EXPECT_FALSE(d.Logged("Could not load map"));
  EXPECT_EQ(MessageShown(), "");
  EXPECT_TRUE(ViewMatches("editor_demo_map"));
}

TEST_F(EditorOnTheDemoMap, TheUnchangedMapSavesAsTheBytesTheBuildWrote) {
  OpenDemoMap();
  SaveMapAs("demo_same");
  EXPECT_EQ(MessageShown(), "");
  const std::string saved = Bytes(d.ModPath("Maps/demo_same.txm"));
  ASSERT_FALSE(saved.empty()) << "no " << d.ModPath("Maps/demo_same.txm");
  EXPECT_TRUE(saved == Bytes(d.ModPath("Maps/demo.txm")))
      << "the saved map differs from the one the build wrote";
  EXPECT_FALSE(std::filesystem::exists(d.ModPath("Maps/demo_same.txm.tmp")));
}

TEST_F(EditorOnTheDemoMap, ASaveIntoAReadOnlyFolderKeepsTheOldFileAndSaysSo) {
  OpenDemoMap();
  const std::string maps = d.ModPath("Maps");
  const std::string before = Bytes(maps + "/demo.txm");
  // The folder is read-only, and its temporary name is taken by a folder:
  // either stops the write, also for a user whom the modes do not stop.
  std::filesystem::create_directory(maps + "/demo.txm.tmp");
  ASSERT_EQ(chmod(maps.c_str(), 0555), 0);
  SaveMapAs("demo");
  const std::string shown = MessageShown();
  d.Click(kMessageOk[0], kMessageOk[1]);
  chmod(maps.c_str(), 0755);
  std::filesystem::remove(maps + "/demo.txm.tmp");
  EXPECT_EQ(shown, "Could not save map");
  EXPECT_EQ(MessageShown(), "");
  EXPECT_TRUE(Bytes(maps + "/demo.txm") == before) << "the old map was changed";
}

}  // namespace
