// The liquids tool in a running editor over the flat test world under a
// camera looking straight down, with a fixture effect library: the list,
// the kinds and their effects, the widths, the Shift picks, the outline
// drawn through the polygon editor, deletion and a map load.
#include "editor/mapmodes/ELiquidsDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/core/EEditor.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "editor/mapmodes/EMapModeTools.h"
#include "editor/polygon/EPolygonEditor.h"
#include "editor_test/RunningEditor.h"
#include "editor_test/TopDownView.h"
#include "environment/surfaces/ELiquid.h"
#include "environment/surfaces/SurfaceCreators.h"
#include "ostbase71/core/Ostbase.h"
#include "ostbase71/graphics/shaders/VShaderFXLib.h"
#include "ostra71/render/OstShaders.h"
#include "world/geometry/EPolygon.h"
#include "world/scene/EScene.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XDropList.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XWindow.h"

namespace {

using editor_test::kFlatGround;

// The name under which the fixture puts the library text among the test's files, and by which it
// is loaded again.
constexpr const char* kLibraryFile = "liquidfixture.osf";
// The effects are chosen to test the filter by kind: one begins with "Liquid", two with "River" in
// different case, and "Other" belongs to neither list.
constexpr const char* kLibraryText =
    "FILEVERSION = 1.5.0.0;\n"
    "LIBVERSION = 1.0.2.0;\n"
    "PLATFORM = opengl;\n"
    "SHADER plain {\n}\n"
    "EFFECT LiquidA {\n}\n"
    "EFFECT RiverB {\n}\n"
    "EFFECT riverC {\n}\n"
    "EFFECT Other {\n}\n";

// Fixture that loads a small effect library before the editor starts and enters the liquids mode.
// Most events go straight to the dialog; the outline is also drawn through the desktop, to include
// the polygon editor.
class LiquidsDialogTest : public editor_test::RunningEditorTest {
 protected:
  // The order matters: the library text must be among the files and the parser's tables set up
  // before the library is loaded.
  void BeforeStart() override {
    RegisterSurfaceActorCreators();
    ASSERT_TRUE(editor_test::LoadFlatWorld(files));
    camera = std::make_unique<editor_test::TopDownCamera>();
    const std::string text = kLibraryText;
    files->files[kLibraryFile] = std::vector<unsigned char>(text.begin(), text.end());
    // The effect parser's keyword tables.
    OstbaseInit();
    // Set right after the initialisation, so that TearDown undoes it even if loading the library
    // fails below.
    started = true;
    library = Ostra::Shaders.LoadShaderFXLibFile2(kLibraryFile, "liquidfixture", 0);
    // Filled in by GetLastError. The message is put together only when the assertion fails.
    int line = 0;
    ASSERT_NE(library, nullptr) << VShaderFXLib::GetLastError(line) << " at line " << line;
  }
  void SetUp() override {
    RunningEditorTest::SetUp();
    if (HasFatalFailure()) return;
    dialog = main->GetMapModeTools()->GetLiquids();
    ASSERT_NE(dialog, nullptr);
    list = Control<XListbox>("Liquidlist");
    width = Control<XEditbox>("WidthEdit");
    shaders = Control<XDropList>("ShaderList");
    ASSERT_TRUE(list != nullptr && width != nullptr && shaders != nullptr);
    main->SetMode(EDITOR_MODE_LIQUIDS);
  }
  // Runs after a failed SetUp too, hence the two checks. The editor goes first, while the library
  // whose effects it lists is still loaded, then the library, and last the base it was loaded
  // with.
  void TearDown() override {
    main.reset();
    if (library != nullptr) Ostra::Shaders.FreeShaderFXLib(library);
    if (started) OstbaseDeInit();
    RunningEditorTest::TearDown();
  }
  template <class T>
  T* Control(const char* name) const {
    return dialog->GetDialog().GetControlOf<T>(name);
  }
  // The position matters only with Shift held, when the dialog looks for a liquid under it before
  // it acts on the button.
  bool Click(const char* name, float x = 0, float y = 0) {
    return dialog->OnEvent(XEvent(XN_CLICKED, dialog->GetDialog().GetControl(name), x, y));
  }
  bool Repeat(const char* name, int milliseconds) {
    return dialog->OnEvent(XEvent(XN_REPEAT, dialog->GetDialog().GetControl(name), milliseconds));
  }
  // Sends a change, not Enter: the liquids dialog takes the text over as it is edited.
  bool Type(const char* name, const char* text) {
    XControl* box = dialog->GetDialog().GetControl(name);
    box->SetCaption(text);
    return dialog->OnEvent(XEvent(XN_CHANGED, box, 0, 0));
  }
  // The radio button is selected before the click is sent, because the event names only the group
  // and not the kind. The change applies to the liquid selected in the dialog.
  void ChooseKind(int kind) {
    auto* group = Control<XRadioGroup>("TypeGroup");
    ASSERT_NE(group, nullptr);
    group->Select(dialog->GetTypeButton(kind));
    dialog->OnEvent(XEvent(XN_CLICKED, group, 0, 0));
  }
  // A new sea with a square outline of half size h round (x, y).
  ELiquid* NewSea(float x, float y, float h) {
    // The click is checked with a non-fatal expectation, as this function returns a pointer.
    // Callers have to test the result for null.
    EXPECT_TRUE(Click("New"));
    ELiquid* liquid = dialog->GetSelected();
    if (liquid == nullptr) return nullptr;
    EPolygon outline;
    for (const auto& c : {std::pair<float, float>{-h, -h}, {h, -h}, {h, h}, {-h, h}})
      outline.AddPoint(x + c.first, y + c.second, kFlatGround);
    outline.SetClosed(true);
    liquid->SetOutline(outline);
    return liquid;
  }
  void ScreenOf(float x, float y, float& sx, float& sy) const {
    camera->ScreenOf(OstVector_cl(x, y, kFlatGround), sx, sy);
  }
  // Sent to the liquids dialog directly with the desktop as the control, so the editor's routing
  // is not part of these picks.
  bool ShiftPressAt(float x, float y) {
    float sx = 0, sy = 0;
    ScreenOf(x, y, sx, sy);
    HoldKey(kModifierShift);
    const bool consumed = dialog->OnEvent(XEvent(XN_CLICKED, desktop, sx, sy));
    HoldKey(kModifierShift, false);
    return consumed;
  }
  std::vector<std::string> ShaderEntries() const {
    std::vector<std::string> texts;
    for (int row = 0; row < shaders->GetItemCount(); ++row)
      texts.push_back(shaders->GetItemTextAt(row));
    return texts;
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> texts;
    for (int row = 0; row < list->GetItemCount(); ++row)
      texts.push_back(list->GetItemAt(row)->text.GetText());
    return texts;
  }

  std::unique_ptr<editor_test::TopDownCamera> camera;
  // Owned by the fixture and freed in TearDown. It stays null if the load did not succeed.
  VShaderFXLib* library = nullptr;
  bool started = false;
  ELiquidsDialog* dialog = nullptr;
  XListbox* list = nullptr;
  XEditbox* width = nullptr;
  XDropList* shaders = nullptr;
};

// Starts with an empty liquid and gives it its outline with mouse presses, as a user would, while
// the other tests set the outline in code.
TEST_F(LiquidsDialogTest, NewMakesASeaShownAtTheLowerLeftWithItsOutlineTool) {
  XWindow* window = dialog->GetWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->GetVisibleFlag());
  EXPECT_STREQ(window->GetCaption().GetText(), "Liquids");
  EXPECT_EQ(window->GetRect().x, 2.0f);
  // The window leaves a gap of 2 below it on a screen 480 high: with a height of 200 it would
  // stand at 480 - 202 = 278.
  EXPECT_EQ(window->GetRect().y, 480.0f - (window->GetRect().h + 2.0f));
  EXPECT_EQ(main->GetPolygonEditor()->GetListener(), dialog);

  ASSERT_TRUE(Click("New"));
  ELiquid* liquid = dialog->GetSelected();
  ASSERT_NE(liquid, nullptr);
  // This is the name of the new liquid, not the effect of the same name checked further down.
  EXPECT_EQ(Entries(), std::vector<std::string>{"Liquid0"});
  EXPECT_STREQ(width->GetCaption().GetText(), "150");
  EXPECT_STREQ(Control<XEditbox>("BorderWidthEdit")->GetCaption().GetText(), "50");
  EXPECT_EQ(Control<XRadioGroup>("TypeGroup")->GetSelected(), dialog->GetTypeButton(0));
  EXPECT_EQ(main->GetPolygonEditor()->GetPolygon(), liquid->GetEditableOutline());
  EXPECT_TRUE(main->GetPolygonEditor()->IsShown());
  // A sea lists the effects beginning with "Liquid" only (the engine's own
  // "Liquid0" among them).
  EXPECT_EQ(ShaderEntries(), (std::vector<std::string>{"Liquid0", "LiquidA"}));

  // The outline drawn with the polygon editor's presses rebuilds the water.
  for (const auto& c :
       {std::pair<float, float>{-200, -200}, {200, -200}, {200, 200}, {-200, 200}}) {
    float sx = 0, sy = 0;
    ScreenOf(c.first, c.second, sx, sy);
    EXPECT_TRUE(SendFromDesktop(editor_event::kLeftPress, sx, sy));
    SendFromDesktop(editor_event::kLeftRelease, sx, sy);
  }
  EXPECT_EQ(liquid->GetOutline()->GetNumPoints(), 4);
  // The test itself asks for no rebuild, so the triangles show that the dialog, as the polygon
  // editor's listener, passed the new points on.
  EXPECT_FALSE(liquid->GetTriangles().empty());
  EXPECT_TRUE(liquid->IsPointInside(0, 0));

  // Leaving the mode takes the outline tool away.
  main->SetMode(EDITOR_MODE_SCENE);
  EXPECT_FALSE(window->GetVisibleFlag());
  EXPECT_FALSE(main->GetPolygonEditor()->IsShown());
  EXPECT_EQ(main->GetPolygonEditor()->GetPolygon(), nullptr);
  EXPECT_EQ(main->GetPolygonEditor()->GetListener(), nullptr);
}

// The step buttons hold the width at 1 or more and the border width at 0 or more, while a typed
// width is taken as it is.
TEST_F(LiquidsDialogTest, TheWidthsKeepTheirBoundsOnClicksButNotWhenTyped) {
  ASSERT_TRUE(Click("New"));
  ELiquid* liquid = dialog->GetSelected();
  ASSERT_NE(liquid, nullptr);
  EXPECT_TRUE(Type("WidthEdit", "1.5"));
  EXPECT_FLOAT_EQ(liquid->GetWidth(), 1.5f);
  EXPECT_TRUE(Click("WidthMinus"));
  // 1.5 - 1 would be 0.5, so the click stops at the lower bound of 1.
  EXPECT_FLOAT_EQ(liquid->GetWidth(), 1.0f);
  EXPECT_STREQ(width->GetCaption().GetText(), "1");
  EXPECT_TRUE(Type("WidthEdit", "0.5"));
  EXPECT_FLOAT_EQ(liquid->GetWidth(), 0.5f);
  // The liquid keeps 0.5, but the box shows whole numbers.
  EXPECT_STREQ(width->GetCaption().GetText(), "0");

  EXPECT_TRUE(Type("BorderWidthEdit", "0"));
  EXPECT_TRUE(Click("BorderWidthMinus"));
  EXPECT_FLOAT_EQ(liquid->GetBorderWidth(), 0.0f);
  EXPECT_TRUE(Click("BorderWidthPlus"));
  EXPECT_FLOAT_EQ(liquid->GetBorderWidth(), 1.0f);

  // A held button speeds up: 0.004 x the milliseconds since the press.
  EXPECT_TRUE(Type("WidthEdit", "150"));
  EXPECT_TRUE(Repeat("WidthPlus", 2000));
  // 150 + 0.004 x 2000 = 158, and the next repeat takes off 0.004 x 500 = 2.
  EXPECT_FLOAT_EQ(liquid->GetWidth(), 158.0f);
  EXPECT_TRUE(Repeat("WidthMinus", 500));
  EXPECT_FLOAT_EQ(liquid->GetWidth(), 156.0f);
  // The step would be 0.004 x 100000 = 400, far more than the border width of 1, so the result is
  // held at 0.
  EXPECT_TRUE(Repeat("BorderWidthMinus", 100000));
  EXPECT_FLOAT_EQ(liquid->GetBorderWidth(), 0.0f);
}

// The two seas cover x from -1200 to -800 and from 800 to 1200, so the origin lies in the open
// between them.
TEST_F(LiquidsDialogTest, AShiftClickPicksBeforeAnyButtonAndKeepsTheSelectionOnOpenGround) {
  ELiquid* west = NewSea(-1000, 0, 200);
  ELiquid* east = NewSea(1000, 0, 200);
  ASSERT_TRUE(west != nullptr && east != nullptr);
  ASSERT_EQ(dialog->GetSelected(), east);
  EXPECT_TRUE(ShiftPressAt(-1000, 50));
  EXPECT_EQ(dialog->GetSelected(), west);
  EXPECT_TRUE(ShiftPressAt(0, 0));
  EXPECT_EQ(dialog->GetSelected(), west);

  // Shift on "Delete" over the east sea picks it and deletes nothing.
  float sx = 0, sy = 0;
  ScreenOf(1000, 0, sx, sy);
  HoldKey(kModifierShift);
  EXPECT_TRUE(Click("Delete", sx, sy));
  HoldKey(kModifierShift, false);
  EXPECT_EQ(dialog->GetSelected(), east);
  EXPECT_EQ(Entries().size(), 2u);

  // A river is picked along its line.
  ChooseKind(ELiquid::kRiver);
  EPolygon line;
  line.AddPoint(1000, -600, kFlatGround);
  line.AddPoint(1000, 600, kFlatGround);
  east->SetOutline(line);
  dialog->SelectLiquid(west);
  // The point lies 100 units beside the end of the line and outside the former square, which
  // reached only to y = 200, so the hit must come from the river's line.
  EXPECT_TRUE(ShiftPressAt(1100, 600));
  EXPECT_EQ(dialog->GetSelected(), east);
}

// Gives a sea an effect first, so that the change of kind has something to clear. The effect of a
// sea is not in the river's list, so neither the name nor the list selection may survive.
TEST_F(LiquidsDialogTest, ARiverEmptiesTheEffectAndListsOnlyTheRiverEffects) {
  ASSERT_TRUE(Click("New"));
  ELiquid* liquid = dialog->GetSelected();
  ASSERT_NE(liquid, nullptr);
  const int key = shaders->FindItem("LiquidA");
  ASSERT_NE(key, -1);
  shaders->SetSelected(key);
  EXPECT_TRUE(dialog->OnEvent(XEvent(XN_CHANGED, shaders, key, 0)));
  EXPECT_STREQ(liquid->GetEffectName().GetText(), "LiquidA");

  ChooseKind(ELiquid::kRiver);
  EXPECT_EQ(liquid->GetKind(), ELiquid::kRiver);
  EXPECT_FALSE(liquid->GetOutline()->IsClosed());
  EXPECT_STREQ(liquid->GetEffectName().GetText(), "");
  // "riverC" is listed too, so the beginning of the name is compared without regard to case.
  // "River0" is not in the fixture's text and comes from the engine.
  EXPECT_EQ(ShaderEntries(), (std::vector<std::string>{"River0", "RiverB", "riverC"}));
  EXPECT_EQ(shaders->GetSelected(), -1);
}

TEST_F(LiquidsDialogTest, DeleteHidesTheOutlineToolAndTheSceneKeepsTheLiquidUntilTheNextMap) {
  ELiquid* first = NewSea(-1000, 0, 200);
  ELiquid* second = NewSea(1000, 0, 200);
  ASSERT_TRUE(first != nullptr && second != nullptr);
  const int id = second->GetID();
  EXPECT_TRUE(Click("Delete"));
  // The remaining liquid is not selected in its place, which is why the outline tool has nothing
  // to show.
  EXPECT_EQ(dialog->GetSelected(), nullptr);
  EXPECT_FALSE(main->GetPolygonEditor()->IsShown());
  EXPECT_EQ(main->GetPolygonEditor()->GetPolygon(), nullptr);
  EXPECT_EQ(Entries().size(), 1u);
  EXPECT_EQ(scene->GetActor(id), nullptr);
  EXPECT_EQ(scene->FindRemovedActor(id), second);
  // A new selection shows the outline tool again.
  dialog->SelectLiquid(first);
  EXPECT_TRUE(main->GetPolygonEditor()->IsShown());

  const std::string path = "local:" + folder + "/liquids.txm";
  ASSERT_TRUE(main->SaveMap(path.c_str()));
  // Renames the first sea, which is selected again, after the map was saved. The load must bring
  // back "Liquid0" and drop both this name and the sea made next.
  Type("Liquidname", "unsaved");
  NewSea(0, 1000, 100);
  ASSERT_TRUE(main->LoadMap(path.c_str()));
  // The load also lets go of the deleted liquid, so the earlier pointers are not used from here
  // on.
  EXPECT_EQ(scene->GetRemovedActorCount(), 0);
  EXPECT_EQ(Entries(), std::vector<std::string>{"Liquid0"});
  EXPECT_EQ(dialog->GetSelected(), nullptr);
}

// The name box acts on the selected liquid, so each sea is renamed right after it is made. "Bay"
// sorts before "Pond", and the selection has to follow its liquid to the new row.
TEST_F(LiquidsDialogTest, ARenameKeepsTheListSortedAndTheLiquidSelected) {
  ELiquid* a = NewSea(-1000, 0, 200);
  ASSERT_NE(a, nullptr);
  Type("Liquidname", "Pond");
  ELiquid* b = NewSea(1000, 0, 200);
  ASSERT_NE(b, nullptr);
  Type("Liquidname", "Bay");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Bay", "Pond"}));
  EXPECT_EQ(list->GetItemData(list->GetSelected()), b->GetID());
  const int pond = list->GetKeyAt(1);
  EXPECT_TRUE(dialog->OnEvent(XEvent(XN_CHANGED, list, pond, 0)));
  EXPECT_EQ(dialog->GetSelected(), a);
  EXPECT_STREQ(Control<XEditbox>("Liquidname")->GetCaption().GetText(), "Pond");
  // A lost list selection empties the name and width, the liquid stays.
  EXPECT_TRUE(dialog->OnEvent(XEvent(XN_CHANGED, list, -1, 0)));
  EXPECT_STREQ(width->GetCaption().GetText(), "");
  EXPECT_EQ(dialog->GetSelected(), a);
}

}  // namespace
