// The animation set editor on the editor's headless desktop, over a
// program folder of the test's own (the build's dialog layouts copied in,
// so that "mod:" without a mod writes there): the list of the scene's
// adult set, the mode and speed controls and their limits, the saved file,
// and the copy into the person prototypes with a prototype that cannot be
// written.
#include "editor/prototypes/EAnimationSetEditor.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "baselib/console/BLConsole.h"
#include "baselib_test/RecordingConsole.h"
#include "editor_test/EditorTest.h"
#include "world/prototypes/EAnimationInfo.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/ESceneSpecTables.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XMenu.h"
#include "xgui/controls/XWindow.h"

namespace {

namespace fs = std::filesystem;

// The XML writer's UTF-16 file as narrow text (the test's texts are ASCII).
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string raw = bytes.str();
  std::string text;
  // A leading FF FE byte-order mark is skipped by starting at index 2; without one the text starts
  // at 0. Each step keeps the first byte of a pair, which in little-endian UTF-16 is the whole
  // character for ASCII. The bytes FF FE 3C 00 61 00 give "<a". The bound i + 1 drops an odd byte
  // at the end.
  for (size_t i = raw.rfind("\xFF\xFE", 0) == 0 ? 2 : 0; i + 1 < raw.size(); i += 2) text += raw[i];
  return text;
}

// Each test gets a temporary program folder, a recording console and a menu from SetUp. It then
// fills the scene's tables or the prototype manager as it needs and calls Open to make the editor.
// Events are handed straight to the editor's OnEvent, without any mouse position.
class AnimationSetTest : public editor_test::EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    // mkdtemp replaces the six X characters in the string itself, so it needs a writable buffer,
    // and root can take the path only after the call.
    std::string pattern = testing::TempDir() + "animset_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root = pattern;
    // The layouts' source path must be taken while execDir still names the build's folder, since
    // it is pointed at the temporary one below.
    const fs::path built = fs::path(BLGetFileSettings().execDir.GetText()) / "base" / "UI";
    // This also makes "base", which the copy below needs as an existing parent, and the "Specs"
    // folder into which Save writes.
    fs::create_directories(root / "base" / "Specs");
    fs::copy(built, root / "base" / "UI", fs::copy_options::recursive);
    BLGetFileSettings().execDir = (root.string() + "/").c_str();
    mod = std::make_unique<BLFSDeviceMod>();
    // The console in use is kept so that TearDown can put it back before the fixture's own
    // recorder is destroyed.
    previousConsole = BLGetConsole();
    BLSetConsole(&console);
    menu = std::make_unique<XMenu>();
  }
  void TearDown() override {
    // The editor goes before the menu, because it was given a bare pointer to the menu and takes
    // its item out of it when it is destroyed.
    editor.reset();
    BLSetConsole(previousConsole);
    EPrototypeManager::DestroyInstance();
    mod.reset();
    menu.reset();
    std::error_code ignored;
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // fail the test.
    fs::remove_all(root, ignored);
    EditorTest::TearDown();
  }
  // The speeds are chosen close to the limits, so that one click reaches each of them: 1.95 goes
  // up to 2.05 and 0.2 goes down to 0.1. The tests that use the set call this before Open.
  void AddAdultSet() {
    ESceneSpecTables& specs = scene->GetSpecTables();
    specs.AddAnimationInfo("walk", 2);
    specs.AddAnimationInfo("run", 2);
    specs.GetAnimationInfo(0)->mode = 1;
    specs.GetAnimationInfo(0)->speed = 1.95f;
    specs.GetAnimationInfo(1)->mode = 2;
    specs.GetAnimationInfo(1)->speed = 0.2f;
  }
  void Open() { editor = std::make_unique<EAnimationSetEditor>(menu.get()); }
  const XDialog& D() const { return editor->GetDialog(); }
  XControl* C(const char* name) const { return D().GetControl(name); }
  bool Click(const char* name) { return editor->OnEvent(XEvent(XN_CLICKED, C(name), 0, 0)); }
  // Selecting the row from code is followed by a hand-made change event, so the editor's handler
  // runs when the list already has its new row.
  void Select(int row) {
    D().GetControlOf<XListbox>("AnimationList")->SetSelectedRow(row);
    editor->OnEvent(XEvent(XN_CHANGED, C("AnimationList"), 0, 0));
  }
  std::string Speed() const { return C("AnimSpeed")->GetCaption().GetText(); }
  // A person prototype with one animation standing for adult record link
  // (-1: none).
  EPrototype* Person(const char* file, int link) {
    // The name is the file name without its extension: "walker.txp" gives "walker", stored under
    // "mod:Prototypes/Persons/Civil/walker.txp".
    auto* prototype = new EPrototype(kPersonKind, "Civil", fs::path(file).stem().c_str(),
                                     (std::string("mod:Prototypes/Persons/Civil/") + file).c_str());
    auto info = std::make_unique<EAnimationInfo>();
    info->links[1] = link;
    // Mode 0 and speed 1.0 match neither record of the adult set (1 and 1.95, 2 and 0.2), so a
    // copy from the set shows in the values.
    info->mode = 0;
    info->speed = 1.0f;
    prototype->animations["a"] = std::move(info);
    // ResetPrototypes is given no list, so the prototype has to be in the manager to be found. The
    // tests never delete it themselves.
    EPrototypeManager::GetInstance()->GetFolder(1, "Civil")[prototype->file] = prototype;
    return prototype;
  }

  static constexpr int kPersonKind = 1;
  fs::path root;
  std::unique_ptr<BLFSDeviceMod> mod;
  test_support::RecordingConsole console;
  BLConsole* previousConsole = nullptr;
  std::unique_ptr<XMenu> menu;
  std::unique_ptr<EAnimationSetEditor> editor;
};

TEST_F(AnimationSetTest, WithoutAnAdultSetTheListIsEmptyAndTheButtonsInactive) {
  Open();
  EXPECT_EQ(D().GetControlOf<XListbox>("AnimationList")->GetItemCount(), 0);
  EXPECT_FALSE(C("Save")->IsActive());
  EXPECT_FALSE(C("ResetProtos")->IsActive());
  EXPECT_FALSE(C("SpeedP")->IsActive());
  EXPECT_FALSE(editor->GetWindow()->GetVisibleFlag());
  ASSERT_NE(editor->GetMenuItem(), nullptr);
  // The sender is the menu item and not a control of the dialog; the same OnEvent handles both.
  EXPECT_TRUE(editor->OnEvent(XEvent(XN_CLICKED, editor->GetMenuItem(), 0, 0)));
  EXPECT_TRUE(editor->GetWindow()->GetVisibleFlag());
  // The item goes with the editor.
  editor.reset();
  EXPECT_EQ(menu->GetItem(0), nullptr);
}

TEST_F(AnimationSetTest, TheSpeedButtonsStopAtTheirLimitsAndTheModeFollowsItsGroup) {
  AddAdultSet();
  Open();
  auto* list = D().GetControlOf<XListbox>("AnimationList");
  ASSERT_EQ(list->GetItemCount(), 2);
  EXPECT_STREQ(list->GetItemAt(0)->text.GetText(), "walk");
  EXPECT_TRUE(C("Save")->IsActive());
  Select(0);
  EXPECT_TRUE(C("SpeedP")->IsActive());
  // The caption has one decimal, so 1.95 already reads "2.0". After the click the float nearest to
  // 2.05 lies slightly below it and reads "2.0" again, which is why the speed itself is compared
  // too.
  EXPECT_EQ(Speed(), "2.0");
  EXPECT_TRUE(Click("SpeedP"));
  EXPECT_NEAR(editor->GetSelected()->speed, 2.05f, 1e-5f);
  EXPECT_EQ(Speed(), "2.0");
  // The second click is at the limit: it must leave 2.05 as it is, neither adding another step nor
  // pulling the value back to 2.0.
  Click("SpeedP");
  EXPECT_NEAR(editor->GetSelected()->speed, 2.05f, 1e-5f);
  Select(1);
  auto* mode = D().GetControlOf<XRadioGroup>("AnimMode");
  EXPECT_STREQ(mode->GetSelected()->GetCaption().GetText(), "Looped ping-pong");
  Click("SpeedM");
  EXPECT_NEAR(editor->GetSelected()->speed, 0.1f, 1e-5f);
  Click("SpeedM");
  EXPECT_NEAR(editor->GetSelected()->speed, 0.1f, 1e-5f);
  EXPECT_EQ(Speed(), "0.1");
  // Selecting in the group does not by itself reach the editor here; the click event with the
  // group as its sender makes it read the new mode.
  mode->Select(editor->GetModeItem(0));
  EXPECT_TRUE(Click("AnimMode"));
  EXPECT_EQ(editor->GetSelected()->mode, 0);
}

TEST_F(AnimationSetTest, SaveWritesTheSetAsTheFileExpects) {
  AddAdultSet();
  Open();
  // The file gets the speed with one decimal, so walk's 1.95 is written as "2.0" while run's 0.2
  // keeps its value.
  EXPECT_TRUE(Click("Save"));
  EXPECT_EQ(ReadText(root / "base" / "Specs" / "animationinfo.xml"),
            "<animationinfo>\n"
            "    <adultset>\n"
            "        <animation name=\"walk\" mode=\"1\" speed=\"2.0\" />\n"
            "        <animation name=\"run\" mode=\"2\" speed=\"0.2\" />\n"
            "    </adultset>\n"
            "</animationinfo>\n");
}

TEST_F(AnimationSetTest, ResetProtosWritesOnlyThePrototypesThatReferToTheSet) {
  AddAdultSet();
  fs::create_directories(root / "base" / "Prototypes" / "Persons" / "Civil");
  // Links 0 and 1 name the two records of the set, -1 names none, and 7 lies past the end and must
  // be passed over like -1.
  EPrototype* walker = Person("walker.txp", 0);
  EPrototype* runner = Person("runner.txp", 1);
  Person("plain.txp", -1);
  Person("unknown.txp", 7);
  // A folder where the file should be: the write fails.
  fs::create_directories(root / "base" / "Prototypes" / "Persons" / "Civil" / "blocked.txp");
  Person("blocked.txp", 0);
  Open();
  // Three prototypes refer to the set, but the result counts those written: walker and runner,
  // without the blocked one.
  EXPECT_EQ(editor->ResetPrototypes(), 2);
  EXPECT_EQ(walker->animations["a"]->mode, 1);
  // The prototype in memory receives the exact speed, not the rounded text of the saved set.
  EXPECT_NEAR(walker->animations["a"]->speed, 1.95f, 1e-6f);
  EXPECT_EQ(runner->animations["a"]->mode, 2);
  const fs::path folder = root / "base" / "Prototypes" / "Persons" / "Civil";
  EXPECT_TRUE(fs::is_regular_file(folder / "walker.txp"));
  EXPECT_TRUE(fs::is_regular_file(folder / "runner.txp"));
  EXPECT_FALSE(fs::exists(folder / "plain.txp"));
  EXPECT_FALSE(fs::exists(folder / "unknown.txp"));
  bool reported = false;
  for (const std::string& line : console.lines) {
    reported = reported || line == "?Could not write mod:Prototypes/Persons/Civil/blocked.txp";
  }
  EXPECT_TRUE(reported);
}

}  // namespace
