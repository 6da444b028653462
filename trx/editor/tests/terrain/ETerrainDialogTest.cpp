// The terrain dialog in a running editor: its two windows, the mode
// toggles and per-mode settings, the numeric fields, the brushes and the
// "&Floor" commands with their requesters; the heightmap import on the
// 513 x 513 fixture map.
#include "editor/terrain/ETerrainDialog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "baselib/console/BLBaseVars.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "editor/dialogs/EImportTextureDialog.h"
#include "editor/terrain/ETerrainTool.h"
#include "editor_test/TerrainEditor.h"
#include "environment/terrain/EFloorTexture.h"
#include "environment/terrain/TerrainVars.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XLabel.h"
#include "xgui/controls/XMenu.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XWindow.h"
#include "xgui/dialogs/XFileRequester.h"
#include "xgui_test/RecordingRequester.h"
#include "xgui/dialogs/XMessageBox.h"
#include "platform_test/ReadFile.h"

namespace {

using editor_test::kConstBrush;
using editor_test::kGradientBrush;
using editor_test::kUnreadableBrush;

using xgui_test::RecordingRequester;

// Drives the terrain dialog by handing it the events its controls and the file requester would
// send, then reads the result from the dialog, the tool, the console and the map. A recording
// requester stands in for the real one, so a floor command takes two steps: a click that opens the
// requester, then an answer with a path. The brush settings live in the dialog, and the tool reads
// them from there. A second fixture, on a 513 x 513 map, calls the tool's heightmap import
// directly and reads refusals from a message box.
class TerrainDialogTest : public editor_test::TerrainEditorTest {
 protected:
  void SetUp() override {
    TerrainEditorTest::SetUp();
    if (HasFatalFailure()) return;
    requester = std::make_unique<RecordingRequester>();
    // The registration is a bare pointer while the fixture keeps ownership, so the requester has
    // to outlive it.
    XSetFileRequester(requester.get());
  }
  void TearDown() override {
    // Unregisters before the object is destroyed and before the editor shuts down, so neither step
    // can reach a deleted requester.
    XSetFileRequester(nullptr);
    requester.reset();
    TerrainEditorTest::TearDown();
  }
  XControl* Control(const char* name) const { return dialog->GetDialog().GetControl(name); }
  // The event goes straight to the dialog and bypasses the control's own mouse handling, so any
  // change of state seen afterwards was made by the dialog. The result tells whether the dialog
  // consumed the event.
  bool ClickOn(XControl* control) {
    return dialog->OnEvent(XEvent(editor_event::kClicked, control, 0, 0));
  }
  // The held time travels in the event's first number; the dialog turns it into steps.
  bool Hold(const char* name, int milliseconds) {
    return dialog->OnEvent(XEvent(editor_event::kRepeat, Control(name), milliseconds, 0));
  }
  // Sets the text first and then reports the change, because the dialog reads the box's caption
  // when the event arrives.
  bool Type(const char* name, const char* text) {
    XControl* box = Control(name);
    box->SetCaption(text);
    return dialog->OnEvent(XEvent(editor_event::kChanged, box, 0, 0));
  }
  std::string Text(const char* name) const { return Control(name)->GetCaption().GetText(); }
  // The requester answered with the path.
  bool Choose(const char* path) {
    requester->SetPath(path);
    return dialog->OnEvent(XEvent(editor_event::kFileChosen, nullptr, 0, 0));
  }

  std::unique_ptr<RecordingRequester> requester;
};

TEST_F(TerrainDialogTest, TheModeShowsTheTerrainDialogWithTheMasksDialogBesideIt) {
  XWindow* window = dialog->GetWindow();
  XWindow* masks = dialog->GetMasksWindow();
  ASSERT_NE(window, nullptr);
  ASSERT_NE(masks, nullptr);
  EXPECT_FALSE(window->GetVisibleFlag());
  main->SetMode(EDITOR_MODE_TERRAIN);
  EXPECT_TRUE(window->GetVisibleFlag());
  // Entering the mode only places the masks window; it stays hidden until asked for.
  EXPECT_FALSE(masks->GetVisibleFlag());
  EXPECT_STREQ(window->GetCaption().GetText(), "Terrain");
  EXPECT_STREQ(masks->GetCaption().GetText(), "Masks");
  EXPECT_EQ(window->GetRect().x, 0.0f);
  EXPECT_EQ(window->GetRect().y, 35.0f);
  // The masks window starts 2 units right of the terrain window's right edge, so its place depends
  // on that window's width.
  EXPECT_EQ(masks->GetRect().x, window->GetRect().x + window->GetRect().w + 2.0f);
  EXPECT_EQ(masks->GetRect().y, 35.0f);
  main->SetMode(EDITOR_MODE_SCENE);
  EXPECT_FALSE(window->GetVisibleFlag());
}

TEST_F(TerrainDialogTest, TheModeTogglesHaveTheirColoursAndOneIsPressed) {
  const std::pair<const char*, uint32_t> toggles[] = {{"Raise", 0xffc040c0u},
                                                      {"Lower", 0xff40c0c0u},
                                                      {"Set", 0xffc0c0c0u},
                                                      {"Soften", 0xffc0c040u}};
  for (const auto& t : toggles) {
    auto* toggle = dialog->GetDialog().GetControlOf<XToggleButton>(t.first);
    ASSERT_NE(toggle, nullptr) << t.first;
    EXPECT_EQ(toggle->GetColor(), t.second) << t.first;
  }
  EXPECT_EQ(dialog->GetMode(), ETerrainBrushState::kRaise);
  EXPECT_EQ(dialog->GetDialog().GetControlOf<XToggleButton>("Raise")->GetState(), 1);
  // No button is pressed by hand here: releasing Raise and pressing Soften are both the work of
  // the dialog's click handler.
  ASSERT_TRUE(ClickOn(Control("Soften")));
  EXPECT_EQ(dialog->GetMode(), ETerrainBrushState::kSoften);
  EXPECT_EQ(dialog->GetDialog().GetControlOf<XToggleButton>("Raise")->GetState(), 0);
  EXPECT_EQ(dialog->GetDialog().GetControlOf<XToggleButton>("Soften")->GetState(), 1);
}

TEST_F(TerrainDialogTest, RaiseAndLowerShareTheirSettingsWhileSetAndSoftenKeepTheirOwn) {
  EXPECT_EQ(dialog->GetStrength(), 300);
  EXPECT_EQ(dialog->GetSize(), 10);
  EXPECT_EQ(Text("StrengthEdit"), "300");
  EXPECT_EQ(Text("SizeEdit"), "10");
  // These values are set under Raise and read back under Lower, which must show 500 and 20 without
  // a copy step.
  dialog->SetStrength(500);
  dialog->SetSize(20);
  ASSERT_TRUE(dialog->SetBrush(kGradientBrush));
  dialog->SetMode(ETerrainBrushState::kLower);
  EXPECT_EQ(dialog->GetStrength(), 500);
  EXPECT_EQ(dialog->GetSize(), 20);
  EXPECT_EQ(dialog->GetBrush()->path, BLString("mod:/Textures/Brushes/brush_gradient.tga"));
  // Changed under Lower on purpose: Raise must show 700 at the end, so the sharing works both
  // ways.
  dialog->SetStrength(700);
  dialog->SetMode(ETerrainBrushState::kSet);
  EXPECT_EQ(dialog->GetStrength(), 20000);
  EXPECT_EQ(dialog->GetSize(), 10);
  EXPECT_EQ(Text("StrengthEdit"), "20000");
  dialog->SetStrength(1234);
  dialog->SetMode(ETerrainBrushState::kSoften);
  // Soften still has its own default of 20000 although Set was just changed to 1234, so the two do
  // not share a slot.
  EXPECT_EQ(dialog->GetStrength(), 20000);
  dialog->SetMode(ETerrainBrushState::kRaise);
  EXPECT_EQ(dialog->GetStrength(), 700);
  // Coming back to Set finds 1234 again: changing modes stores nothing over another mode's values.
  dialog->SetMode(ETerrainBrushState::kSet);
  EXPECT_EQ(dialog->GetStrength(), 1234);
}

TEST_F(TerrainDialogTest, AHeldButtonStepsByTheHeldTimeOverAQuarterSecond) {
  dialog->SetStrength(100);
  // The step is the held time divided by 250 with the rest dropped: 2000 / 250 = 8, so 100 becomes
  // 108.
  ASSERT_TRUE(Hold("Strength+", 2000));
  EXPECT_EQ(dialog->GetStrength(), 108);
  // One millisecond short of eight steps gives seven: 1999 / 250 = 7, so 108 becomes 101.
  ASSERT_TRUE(Hold("Strength-", 1999));
  EXPECT_EQ(dialog->GetStrength(), 101);
  ASSERT_TRUE(Hold("Size+", 750));
  EXPECT_EQ(dialog->GetSize(), 13);
  // 100000 / 250 = 400 steps would take the size from 13 far below zero; it stops at the minimum
  // of 1.
  ASSERT_TRUE(Hold("Size-", 100000));
  EXPECT_EQ(dialog->GetSize(), 1);
  // A plain click carries no held time and counts as one step.
  ASSERT_TRUE(ClickOn(Control("Strength+")));
  EXPECT_EQ(dialog->GetStrength(), 102);
  // At the minimum a click is still consumed, but changes nothing.
  ASSERT_TRUE(ClickOn(Control("Size-")));
  EXPECT_EQ(dialog->GetSize(), 1);
  EXPECT_EQ(Text("SizeEdit"), "1");
  // Lower follows Raise.
  dialog->SetMode(ETerrainBrushState::kLower);
  EXPECT_EQ(dialog->GetStrength(), 102);
}

TEST_F(TerrainDialogTest, TypedValuesAreClampedAndRewrittenOnlyWhenTheClampChangedThem) {
  // The text reads as 123, which is in range, so the box keeps the leading zero that a rewrite
  // would drop.
  ASSERT_TRUE(Type("StrengthEdit", "0123"));
  EXPECT_EQ(dialog->GetStrength(), 123);
  EXPECT_EQ(Text("StrengthEdit"), "0123");
  // The strength ends at 65535, the largest 16-bit height sample; here the clamp changed the
  // value, so the box is rewritten.
  ASSERT_TRUE(Type("StrengthEdit", "99999"));
  EXPECT_EQ(dialog->GetStrength(), 65535);
  EXPECT_EQ(Text("StrengthEdit"), "65535");
  // The size runs from 1 to 512: 0 is raised to the lower end, and 600 below is cut to the upper
  // one.
  ASSERT_TRUE(Type("SizeEdit", "0"));
  EXPECT_EQ(dialog->GetSize(), 1);
  EXPECT_EQ(Text("SizeEdit"), "1");
  ASSERT_TRUE(Type("SizeEdit", "600"));
  EXPECT_EQ(dialog->GetSize(), 512);
  EXPECT_EQ(Text("SizeEdit"), "512");
  ASSERT_TRUE(Type("SizeEdit", "64"));
  EXPECT_EQ(dialog->GetSize(), 64);
  EXPECT_EQ(Text("SizeEdit"), "64");
}

TEST_F(TerrainDialogTest, TheBrushesAreTheFolderInKeyOrderEachAnImageItem) {
  const std::vector<ETerrainBrush>& brushes = dialog->GetBrushes();
  std::vector<std::string> keys;
  for (const ETerrainBrush& b : brushes) keys.push_back(b.path.GetText());
  // The order matters beyond looks, since a brush is known by its index: a new file in the folder
  // shifts the indices of those after it.
  const std::vector<std::string> expected = {
      "mod:/Textures/Brushes/brush_const.tga", "mod:/Textures/Brushes/brush_gradient.tga",
      "mod:/Textures/Brushes/round.tga", "mod:/Textures/Brushes/square.tga",
      "mod:/Textures/Brushes/zz_unreadable.tga"};
  EXPECT_EQ(keys, expected);
  ASSERT_EQ(brushes.size(), 5u);
  EXPECT_EQ(dialog->GetBrushIndex(), 0);
  // The constant brush: every value 1 - 2^-24; the gradient rises along x.
  ASSERT_TRUE(brushes[0].IsUsable());
  EXPECT_EQ(brushes[0].width, 8);
  // White is the 24-bit number 0xFFFFFF divided by 2^24, so a full brush is 16777215 / 16777216
  // and never quite 1.
  EXPECT_EQ(brushes[0].At(3, 5), 1.0f - 1.0f / 16777216.0f);
  ASSERT_TRUE(brushes[1].IsUsable());
  EXPECT_LT(brushes[1].At(2, 7), brushes[1].At(3, 7));
  // 65793 is 0x010101, so a grey byte of 16 in all three channels makes 0x101010, or about 0.0627
  // after the division by 2^24.
  EXPECT_FLOAT_EQ(brushes[1].At(1, 0), 16.0f * 65793.0f / 16777216.0f);
  // The written brushes: a soft round one, a square one.
  ASSERT_TRUE(brushes[2].IsUsable());
  EXPECT_EQ(brushes[2].width, 64);
  EXPECT_GT(brushes[2].At(32, 32), 0.99f);
  EXPECT_EQ(brushes[2].At(0, 0), 0.0f);
  ASSERT_TRUE(brushes[3].IsUsable());
  EXPECT_EQ(brushes[3].At(0, 0), 1.0f - 1.0f / 16777216.0f);
  // An unreadable picture keeps its place in the list and is only marked unusable, so callers must
  // ask IsUsable before reading its values.
  EXPECT_FALSE(brushes[4].IsUsable());
  XMenu* menu = dialog->GetBrushMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_STREQ(menu->GetCaption().GetText(), "&Brush");
  // Menu position and brush index have to agree, since a click arrives as an item and must select
  // the brush of the same index.
  for (size_t i = 0; i < brushes.size(); ++i)
    EXPECT_EQ(menu->GetItem(static_cast<int>(i)), brushes[i].item);
  // A click on an item selects its brush and, in debug mode, says so.
  const int oldDebug = s_debug.GetInt();
  s_debug.SetRawInt(1);
  ASSERT_TRUE(ClickOn(brushes[3].item));
  s_debug.SetRawInt(oldDebug);
  EXPECT_EQ(dialog->GetBrushIndex(), 3);
  EXPECT_EQ(std::string(tool->GetBrushTexture()), "mod:/Textures/Brushes/square.tga");
  EXPECT_EQ(tool->GetBrush(), 3);
  ASSERT_FALSE(console.lines.empty());
  EXPECT_EQ(console.lines.back(), "Selected brush mod:/Textures/Brushes/square.tga");
  // By key in any case, or by file name.
  EXPECT_TRUE(dialog->SetBrush("MOD:/textures/brushes/ROUND.TGA"));
  EXPECT_EQ(dialog->GetBrushIndex(), 2);
  EXPECT_TRUE(dialog->SetBrush(kConstBrush));
  EXPECT_EQ(dialog->GetBrushIndex(), 0);
  // An unknown name returns false and leaves the current selection as it was, at index 0.
  EXPECT_FALSE(dialog->SetBrush("missing.tga"));
  EXPECT_EQ(dialog->GetBrushIndex(), 0);
  (void)kUnreadableBrush;
}

TEST_F(TerrainDialogTest, TheBrushStateAnswersTheEditorsMarker) {
  dialog->SetMode(ETerrainBrushState::kSet);
  dialog->SetSize(33);
  // Nothing is passed to the tool here: it answers from the dialog's present state, so there is no
  // second copy to keep in step.
  EXPECT_EQ(tool->GetTerrainMode(), ETerrainBrushState::kSet);
  EXPECT_EQ(tool->GetBrushSize(), 33);
  EXPECT_FALSE(tool->IsMasksPressed());
  // The toggle is set without a click event, so the tool's answer has to come from the button's
  // own state.
  dialog->GetDialog().GetControlOf<XToggleButton>("Masks")->SetState(1);
  EXPECT_TRUE(tool->IsMasksPressed());
}

TEST_F(TerrainDialogTest, TheFloorItemsOpenTheirRequesters) {
  XMenu* floor = dialog->GetFloorMenu();
  ASSERT_NE(floor, nullptr);
  EXPECT_EQ(Captions(floor),
            (std::vector<std::string>{"Load &texture", "&Import texture", "-", "&Load floor",
                                      "&Save floor", "-", "Import &floor"}));
  // One row per floor item, in the order of GetFloorItem. That order skips the two separators, so
  // Save floor is item 3 although it is the fifth caption. The consumed column is what the click
  // returns; Import floor opens its requester but returns false.
  struct Expected {
    const char* title;
    const char* extension;
    const char* filter;
    int flags;
    bool consumed;
  };
  const Expected expected[5] = {
      {"Load texture", ".tft", "*.tft", 33, true},
      {"Import texture", ".tga", "*.tga", 1, true},
      {"Load floor", ".txtm", "*.txtm", 1, true},
      {"Save floor", ".txtm", "*.txtm", 34, true},
      {"Import floor", ".tga", "*.tga;*.jpg;*.tex;*.bmp;*.png;*.tif", 1, false},
  };
  for (int i = 0; i < 5; ++i) {
    XMenuItem* item = dialog->GetFloorItem(i);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(ClickOn(item), expected[i].consumed) << i;
    ASSERT_EQ(requester->requests.size(), static_cast<size_t>(i + 1));
    const RecordingRequester::Request& r = requester->requests.back();
    EXPECT_EQ(r.title, expected[i].title);
    EXPECT_EQ(r.extension, expected[i].extension);
    EXPECT_EQ(r.filter, expected[i].filter);
    EXPECT_EQ(r.flags, expected[i].flags);
    // The request carries the clicked item as its tag, which ties the requester to the command
    // that opened it.
    EXPECT_EQ(r.tag, item);
  }
}

TEST_F(TerrainDialogTest, TheChosenFilesGoToTheEditorsFloorCommands) {
  std::vector<std::string> calls;
  // Replaces the editor's own hooks with ones that log their arguments, so no file is read or
  // written and the order of the calls can be compared.
  ETerrainEditorHooks hooks;
  hooks.enterSceneMode = [&] { calls.push_back("scene"); };
  hooks.loadHeightmapRaw = [&](const char* path) {
    calls.push_back(std::string("load ") + path);
    return true;
  };
  hooks.saveHeightmapRaw = [&](const char* path) {
    calls.push_back(std::string("save ") + path);
    return true;
  };
  hooks.startTextureImport = [&](const char* image, const char* target) {
    calls.push_back(std::string("import ") + image + " " + target);
  };
  tool->SetHooks(hooks);
  ASSERT_TRUE(ClickOn(dialog->GetFloorItem(2)));
  EXPECT_TRUE(Choose("mod:/maps/a.txtm"));
  ASSERT_TRUE(ClickOn(dialog->GetFloorItem(3)));
  EXPECT_TRUE(Choose("mod:/maps/b.txtm"));
  // "&Import texture": the picture, then the floor texture it becomes.
  ASSERT_TRUE(ClickOn(dialog->GetFloorItem(1)));
  // The first answer starts nothing: the dialog keeps the picture's path and opens a second
  // requester for the target.
  EXPECT_TRUE(Choose("base:/grass.tga"));
  EXPECT_EQ(dialog->GetTextureToImport(), BLString("base:/grass.tga"));
  // Three clicks and the reopened requester make four requests.
  ASSERT_EQ(requester->requests.size(), 4u);
  EXPECT_EQ(requester->requests.back().title, "Save floor texture");
  EXPECT_EQ(requester->requests.back().extension, ".tft");
  EXPECT_EQ(requester->requests.back().flags, 34);
  // The second answer returns false even though it starts the import, so the flag says nothing
  // about failure here.
  EXPECT_FALSE(Choose("mod:/maps/grass.tft"));
  // The scene mode has to come before the import starts, hence one log for all the hooks instead
  // of one for each.
  EXPECT_EQ(calls,
            (std::vector<std::string>{"load mod:/maps/a.txtm", "save mod:/maps/b.txtm", "scene",
                                      "import base:/grass.tga mod:/maps/grass.tft"}));
}

TEST_F(TerrainDialogTest, TheEditorsSceneModeHookLeavesTheTerrainMode) {
  main->SetMode(EDITOR_MODE_TERRAIN);
  // Checks that the editor filled in this hook at start, before it is called.
  ASSERT_TRUE(tool->GetHooks().enterSceneMode);
  tool->GetHooks().enterSceneMode();
  EXPECT_EQ(main->GetEditorMode(), EDITOR_MODE_SCENE);
  EXPECT_FALSE(dialog->GetWindow()->GetVisibleFlag());
}

TEST_F(TerrainDialogTest, TheEditorsOwnHooksReadAndWriteTheRawHeightmapAndStartTheImport) {
  // A raw file of the map's size, every sample its own.
  std::vector<uint8_t> raw;
  for (int i = 0; i < side * side; ++i) {
    // Samples are stored low byte first: sample 11 has the bytes 77 and 1, which makes 0x014D.
    raw.push_back(static_cast<uint8_t>(i * 7));
    raw.push_back(static_cast<uint8_t>(i >> 3));
  }
  editor_test::WriteBytes(folder + "/in.txtm", raw);
  ASSERT_TRUE(ClickOn(dialog->GetFloorItem(2)));
  EXPECT_TRUE(Choose(("local:" + folder + "/in.txtm").c_str()));
  EXPECT_EQ(At(0, 0), 0);
  // Cell (5, 3) is sample 3 x side + 5, as rows follow one another without padding; swapped bytes
  // or swapped axes would give another value.
  EXPECT_EQ(At(5, 3),
            static_cast<uint16_t>(((3 * side + 5) >> 3) << 8 | ((3 * side + 5) * 7 & 0xff)));
  // Changes one sample after loading, so the saved file is shown to come from the map and not from
  // the file that was read.
  Put(1, 1, 0xbeef);
  ASSERT_TRUE(ClickOn(dialog->GetFloorItem(3)));
  EXPECT_TRUE(Choose(("local:" + folder + "/out.txtm").c_str()));
  const std::vector<uint8_t> bytes =
      test_support::ReadFile<std::vector<uint8_t>>(folder + "/out.txtm");
  // Equal sizes mean the file holds the samples alone, with no header.
  ASSERT_EQ(bytes.size(), raw.size());
  // Cell (1, 1) is sample side + 1, at two bytes each.
  const size_t at = 2u * static_cast<size_t>(side + 1);
  EXPECT_EQ(bytes[at], 0xef);
  EXPECT_EQ(bytes[at + 1], 0xbe);
  EXPECT_EQ(bytes[2 * 5], raw[2 * 5]);

  // "&Import texture": the import dialog runs on the picture, and holds the
  // 3D view in the scene mode.
  const bool compression = tx_texcompr.m_boolValue;
  tx_texcompr.SetRawBool(false);
  EFloorTexture::CreateSceneInstance();
  // The importer takes pictures in whole tiles of 512, bottom row first.
  std::vector<uint8_t> picture =
      editor_test::Tga24(512, 512, [](int, int, uint8_t* p) { p[0] = p[1] = p[2] = 90; });
  // Byte 17 of a TGA header is the image descriptor; zero puts the origin at the bottom left, so
  // the rows count as stored from the bottom up. The picture is a single grey, so its content
  // stays the same.
  picture[17] = 0;
  editor_test::WriteBytes(folder + "/floor.tga", picture);
  // Starts from the terrain mode so that the change to the scene mode below is really the import's
  // doing.
  main->SetMode(EDITOR_MODE_TERRAIN);
  ASSERT_TRUE(ClickOn(dialog->GetFloorItem(1)));
  EXPECT_TRUE(Choose(("local:" + folder + "/floor.tga").c_str()));
  EXPECT_FALSE(Choose(("local:" + folder + "/floor.tft").c_str()));
  EImportTextureDialog* import = main->GetImportTextureDialog();
  EXPECT_TRUE(import->IsRunning());
  EXPECT_EQ(main->GetEditorMode(), EDITOR_MODE_SCENE);
  EXPECT_EQ(main->GetActiveHandler(), import);
  EFloorTexture::DestroySceneInstance();
  tx_texcompr.SetRawBool(compression);
}

// --- The heightmap import on the 513 x 513 map ---

class TerrainImport : public editor_test::TerrainEditorTest {
 protected:
  // The fill of 7 marks untouched cells: an imported one is a multiple of 257 and at least 257, so
  // the two cannot be confused.
  TerrainImport() : TerrainEditorTest(513, 7) {}
  void SetUp() override {
    TerrainEditorTest::SetUp();
    if (HasFatalFailure()) return;
    box = std::make_unique<XMessageBox>();
    XSetMessageBox(box.get());
  }
  void TearDown() override {
    // As with any registered bare pointer, the box is withdrawn before it is deleted.
    XSetMessageBox(nullptr);
    box.reset();
    TerrainEditorTest::TearDown();
  }
  // A w x h picture under the base data; its grey (x + 2y) mod 256, its
  // bytes apart by one so that only their mean makes the grey.
  std::string Picture(int w, int h) {
    const std::string name = "import_" + std::to_string(w) + "x" + std::to_string(h) + ".tga";
    editor_test::WriteBytes(dataRoot / "base" / name,
                            editor_test::Tga24(w, h, [](int x, int y, uint8_t* p) {
                              // The remainder by 254 plus 1 keeps g within 1 to 254, so g - 1 and
                              // g + 1 both fit a byte without wrapping, and the mean of the three
                              // is exactly g.
                              const int g = (x + 2 * y) % 254 + 1;
                              p[0] = static_cast<uint8_t>(g - 1);
                              p[1] = static_cast<uint8_t>(g);
                              p[2] = static_cast<uint8_t>(g + 1);
                            }));
    return "base:/" + name;
  }
  std::string BoxTitle() const { return box->GetWindow()->GetCaption().GetText(); }
  std::string BoxText() const { return box->GetMessage()->GetCaption().GetText(); }

  std::unique_ptr<XMessageBox> box;
};

TEST_F(TerrainImport, APictureIsCentredAsTheMeanOfItsBytesTimes257) {
  const std::string path = Picture(257, 257);
  const int uploads = tool->GetUploadCount();
  ASSERT_TRUE(tool->ImportHeightmap(path.c_str()));
  for (int y : {127, 128, 200, 384, 385}) {
    for (int x : {127, 128, 300, 384, 385}) {
      // The picture starts at (513 - 257) / 2 = 128 and ends at 384. The sampled rows and columns
      // take the last cell outside and the first inside on each edge.
      const bool inside = x >= 128 && x <= 384 && y >= 128 && y <= 384;
      const int g = ((x - 128) + 2 * (y - 128)) % 254 + 1;
      // Multiplying by 257 spreads a byte over the full 16 bits, as 255 x 257 = 65535. At (300,
      // 200), g is (172 + 144) % 254 + 1 = 63, so the sample is 16191.
      EXPECT_EQ(At(x, y), inside ? g * 257 : 7) << x << "," << y;
    }
  }
  // The whole import costs one upload, however many rows it changes.
  EXPECT_EQ(tool->GetUploadCount(), uploads + 1);
  // No undo step.
  EXPECT_TRUE(main->GetUndoManager()->GetUndoList().empty());
}

TEST_F(TerrainImport, AFullSizePictureCoversTheWholeMap) {
  const std::string path = Picture(513, 513);
  ASSERT_TRUE(tool->ImportHeightmap(path.c_str()));
  EXPECT_EQ(At(0, 0), 1 * 257);
  // With equal sides the offset is 0. The last cell has 1536 % 254 + 1 = 13, so its sample is
  // 3341.
  EXPECT_EQ(At(512, 512), ((512 + 1024) % 254 + 1) * 257);
}

TEST_F(TerrainImport, ATooLargeOrUnreadablePictureIsRefusedWithABox) {
  // One more than the map's side, the smallest size that has to be refused.
  const std::string path = Picture(514, 514);
  // Taken before both refused imports and compared after them, so neither may leave a partly
  // written map.
  const std::vector<uint16_t> before = Map();
  EXPECT_FALSE(tool->ImportHeightmap(path.c_str()));
  EXPECT_EQ(BoxTitle(), "Import failed");
  EXPECT_EQ(BoxText(), "Heightmap too large.\nMaximum size is 513x513");
  EXPECT_FALSE(tool->ImportHeightmap("base:/no_such_picture.tga"));
  EXPECT_EQ(BoxText(), "Could not load the texture");
  EXPECT_EQ(Map(), before);
}

}  // namespace
