// The detail polygons tool in a running editor over the flat test world
// under a camera looking straight down, with a mod of textures: the list,
// the kinds, blend modes, widths and repeat with their bounds, the Shift
// picks, the outline drags through the polygon editor and deletion.
#include "editor/mapmodes/EDetailPolygonsDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ScratchMod.h"
#include "editor/core/EEditor.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "editor/mapmodes/EMapModeTools.h"
#include "editor/polygon/EPolygonEditor.h"
#include "editor_test/RunningEditor.h"
#include "editor_test/TopDownView.h"
#include "environment/surfaces/EDetailPolygon.h"
#include "environment/surfaces/SurfaceCreators.h"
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

// The tests create detail polygons through the "New" button and change them through control
// events, then read the polygon itself to see what arrived. Outline work takes another path: mouse
// events go through the desktop, where this tool may take them before the shared polygon editor
// does. That editor works on the selected polygon's own outline, so selection, mode and editor
// have to change together. The fixture writes the mod's textures before it enters the mode, and it
// destroys the editor before the mod.
class DetailPolygonsDialogTest : public editor_test::RunningEditorTest {
 protected:
  void BeforeStart() override {
    RegisterSurfaceActorCreators();
    ASSERT_TRUE(editor_test::LoadFlatWorld(files));
    camera = std::make_unique<editor_test::TopDownCamera>();
    mod = std::make_unique<mapmode_test::ScratchMod>(folder);
    // The names are chosen for the list test: a capital letter among small ones shows how the
    // entries are sorted, and the folder beside them must not turn up as a texture.
    mod->Write("Textures/Detailpoly/sand.tga");
    mod->Write("Textures/Detailpoly/Gravel.tga");
    mod->MakeFolder("Textures/Detailpoly/more");
  }
  void SetUp() override {
    RunningEditorTest::SetUp();
    // A failed ASSERT leaves just the function it stands in, so a failure in the base set-up would
    // still return here. Without this check the next line could use an editor that was not
    // created.
    if (HasFatalFailure()) return;
    dialog = main->GetMapModeTools()->GetDetailPolygons();
    ASSERT_NE(dialog, nullptr);
    list = Control<XListbox>("Detailpolylist");
    width = Control<XEditbox>("WidthEdit");
    texture = Control<XDropList>("Texture");
    ASSERT_TRUE(list != nullptr && width != nullptr && texture != nullptr);
    main->SetMode(EDITOR_MODE_DETAILPOLYGONS);
  }
  void TearDown() override {
    // The editor goes first, while the world, the camera and the mod's files still exist. The
    // dialog and control pointers held by the fixture are dead from here on, and the mod is
    // dropped last.
    main.reset();
    RunningEditorTest::TearDown();
    mod.reset();
  }
  template <class T>
  T* Control(const char* name) const {
    return dialog->GetDialog().GetControlOf<T>(name);
  }
  bool Click(const char* name) {
    return dialog->OnEvent(XEvent(XN_CLICKED, dialog->GetDialog().GetControl(name), 0, 0));
  }
  // The number is how long the button has been held, in milliseconds. The dialog derives the size
  // of its step from it, so a test can try a long hold without waiting.
  bool Repeat(const char* name, int milliseconds) {
    return dialog->OnEvent(XEvent(XN_REPEAT, dialog->GetDialog().GetControl(name), milliseconds));
  }
  bool Type(const char* name, const char* text) {
    XControl* box = dialog->GetDialog().GetControl(name);
    box->SetCaption(text);
    return dialog->OnEvent(XEvent(XN_CHANGED, box, 0, 0));
  }
  void ChooseIn(const char* group, XRadiobutton* button) {
    auto* radio = Control<XRadioGroup>(group);
    ASSERT_NE(radio, nullptr);
    // The event names the group and not the button, so the choice has to be made in the group
    // before the event is sent.
    radio->Select(button);
    dialog->OnEvent(XEvent(XN_CLICKED, radio, 0, 0));
  }
  // A new area with a square outline of half size h round (x, y).
  EDetailPolygon* NewArea(float x, float y, float h) {
    EXPECT_TRUE(Click("New"));
    EDetailPolygon* polygon = dialog->GetSelected();
    if (polygon == nullptr) return nullptr;
    EPolygon outline;
    for (const auto& c : {std::pair<float, float>{-h, -h}, {h, -h}, {h, h}, {-h, h}})
      outline.AddPoint(x + c.first, y + c.second, kFlatGround);
    outline.SetClosed(true);
    polygon->SetOutline(outline);
    return polygon;
  }
  // The point is taken at the height of the flat ground and sent through the desktop, so it passes
  // the editor's chain of handlers, unlike Click and Type, which call the dialog directly.
  bool AtGround(int type, float x, float y) {
    float sx = 0, sy = 0;
    camera->ScreenOf(OstVector_cl(x, y, kFlatGround), sx, sy);
    return SendFromDesktop(type, sx, sy);
  }
  std::vector<std::string> Textures() const {
    std::vector<std::string> texts;
    for (int row = 0; row < texture->GetItemCount(); ++row)
      texts.push_back(texture->GetItemTextAt(row));
    return texts;
  }

  std::unique_ptr<editor_test::TopDownCamera> camera;
  std::unique_ptr<mapmode_test::ScratchMod> mod;
  EDetailPolygonsDialog* dialog = nullptr;
  XListbox* list = nullptr;
  XEditbox* width = nullptr;
  XDropList* texture = nullptr;
};

TEST_F(DetailPolygonsDialogTest, TheModeShowsTheDialogWithTheModsTexturesAndFloorPoints) {
  XWindow* window = dialog->GetWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->GetVisibleFlag());
  EXPECT_STREQ(window->GetCaption().GetText(), "DetailPolygons");
  EXPECT_EQ(window->GetRect().x, 2.0f);
  // The window sits in the lower left corner with a margin of 2 on a screen 480 high. A window 100
  // high, for example, would start at y = 378.
  EXPECT_EQ(window->GetRect().y, 480.0f - (window->GetRect().h + 2.0f));
  // The mod's files beside the base data's, folders left out.
  EXPECT_EQ(Textures(), (std::vector<std::string>{"detail.tga", "Gravel.tga", "sand.tga"}));

  ASSERT_TRUE(Click("New"));
  EDetailPolygon* polygon = dialog->GetSelected();
  ASSERT_NE(polygon, nullptr);
  EXPECT_EQ(list->GetItemCount(), 1);
  // The polygon editor is given the polygon's own outline and no copy, so what is dragged there
  // changes the selected polygon directly.
  EXPECT_EQ(main->GetPolygonEditor()->GetPolygon(), polygon->GetEditableOutline());
  EXPECT_TRUE(main->GetPolygonEditor()->GetFloorPlacement());
  EXPECT_EQ(Control<XRadioGroup>("Blendmode")->GetSelected(), dialog->GetBlendButton(1));
  EXPECT_STREQ(Control<XRadioGroup>("Blendmode")->GetSelected()->GetCaption().GetText(), "Detail");
  EXPECT_STREQ(dialog->GetDialog().GetControl("Repeat")->GetCaption().GetText(), "1.0");
  EXPECT_STREQ(texture->GetItemText(texture->GetSelected()), "detail.tga");
  // A texture the list lacks selects no entry.
  polygon->SetTexture("missing.tga");
  // SetTexture changes the polygon behind the dialog's back. Selecting the polygon again makes the
  // dialog read it and update the texture list's row.
  dialog->Select(polygon);
  EXPECT_EQ(texture->GetSelected(), -1);
  // A texture of the list (any case) is selected.
  const int sand = texture->FindItem("sand.tga");
  texture->SetSelected(sand);
  EXPECT_TRUE(dialog->OnEvent(XEvent(XN_CHANGED, texture, sand, 0)));
  EXPECT_STREQ(polygon->GetTextureName().GetText(), "sand.tga");
  polygon->SetTexture("GRAVEL.TGA");
  dialog->Select(polygon);
  EXPECT_STREQ(texture->GetItemText(texture->GetSelected()), "Gravel.tga");

  ChooseIn("Blendmode", dialog->GetBlendButton(2));
  EXPECT_EQ(polygon->GetBlendMode(), 2);
  ChooseIn("TypeGroup", dialog->GetTypeButton(1));
  EXPECT_EQ(polygon->GetMode(), EDetailPolygon::kPathMode);
  // Choosing the path kind also opens the outline, which an area keeps closed.
  EXPECT_FALSE(polygon->GetOutline().IsClosed());

  main->SetMode(EDITOR_MODE_SCENE);
  EXPECT_FALSE(main->GetPolygonEditor()->GetFloorPlacement());
  EXPECT_FALSE(main->GetPolygonEditor()->IsShown());
  // The polygon editor is shared with the rest of the editor. Leaving the mode has to take back
  // the floor placement and the listener, or later outline work would still report to this tool.
  EXPECT_EQ(main->GetPolygonEditor()->GetListener(), nullptr);
}

TEST_F(DetailPolygonsDialogTest, TheValuesStopAtTheirBoundsAndTheHeldButtonsSpeedUp) {
  ASSERT_TRUE(Click("New"));
  EDetailPolygon* polygon = dialog->GetSelected();
  ASSERT_NE(polygon, nullptr);
  EXPECT_TRUE(Type("WidthEdit", "150"));
  // A hold of one second gives a step of 4, so 150 becomes 154.
  EXPECT_TRUE(Repeat("WidthPlus", 1000));
  EXPECT_FLOAT_EQ(polygon->GetWidth(), 154.0f);
  EXPECT_STREQ(width->GetCaption().GetText(), "154");
  EXPECT_TRUE(Type("WidthEdit", "1.4"));
  // The minus button stops at 1, where a whole step down from 1.4 would go below it. The bound
  // belongs to the button: a typed 0 is accepted as it is. The border width below can be stepped
  // down to 0.
  EXPECT_TRUE(Click("WidthMinus"));
  EXPECT_FLOAT_EQ(polygon->GetWidth(), 1.0f);
  EXPECT_TRUE(Type("WidthEdit", "0"));
  EXPECT_FLOAT_EQ(polygon->GetWidth(), 0.0f);

  EXPECT_TRUE(Type("BorderWidthEdit", "0.5"));
  EXPECT_TRUE(Click("BorderWidthMinus"));
  EXPECT_FLOAT_EQ(polygon->GetFade(), 0.0f);
  EXPECT_TRUE(Repeat("BorderWidthPlus", 250));
  EXPECT_FLOAT_EQ(polygon->GetFade(), 1.0f);

  // Going from 1.0 to 0.1 in tenths takes nine clicks, so twelve also test that the repeat stops
  // at 0.1 and doesn't reach zero.
  for (int i = 0; i < 12; ++i) EXPECT_TRUE(Click("R-"));
  EXPECT_FLOAT_EQ(polygon->GetTexScale(), 0.1f);
  EXPECT_STREQ(dialog->GetDialog().GetControl("Repeat")->GetCaption().GetText(), "0.1");
  // Even after five seconds the step is 0.1. The repeat button doesn't speed up with the time held
  // as the width button does.
  EXPECT_TRUE(Repeat("R+", 5000));
  EXPECT_NEAR(polygon->GetTexScale(), 0.2f, 1e-5f);
}

TEST_F(DetailPolygonsDialogTest, AShiftClickOnEmptyGroundSelectsNothingAndReachesNoOutlineTool) {
  EDetailPolygon* west = NewArea(-1000, 0, 200);
  EDetailPolygon* east = NewArea(1000, 0, 200);
  ASSERT_TRUE(west != nullptr && east != nullptr);
  ASSERT_EQ(main->GetPolygonEditor()->GetMode(), EPolygonEditor::kInsert);
  const int points = east->GetOutline().GetNumPoints();
  HoldKey(kModifierShift);
  // The point (0, 0) is 800 away from both squares, yet the press counts as consumed. In insert
  // mode a press passed on to the polygon editor could add a point to the selected outline, which
  // the unchanged point count rules out.
  EXPECT_TRUE(AtGround(editor_event::kLeftPress, 0, 0));
  HoldKey(kModifierShift, false);
  AtGround(editor_event::kLeftRelease, 0, 0);
  EXPECT_EQ(dialog->GetSelected(), east);
  EXPECT_EQ(east->GetOutline().GetNumPoints(), points);

  HoldKey(kModifierShift);
  EXPECT_TRUE(AtGround(editor_event::kLeftPress, -1000, 100));
  HoldKey(kModifierShift, false);
  AtGround(editor_event::kLeftRelease, -1000, 100);
  EXPECT_EQ(dialog->GetSelected(), west);
  EXPECT_EQ(list->GetItemData(list->GetSelected()), west->GetID());
}

TEST_F(DetailPolygonsDialogTest, AnOutlineDragRebuildsTheMeshOnlyOnceItIsReleased) {
  EDetailPolygon* polygon = NewArea(0, 0, 300);
  ASSERT_NE(polygon, nullptr);
  const size_t before = polygon->GetTriangles().size();
  ASSERT_GT(before, 0u);
  main->GetPolygonEditor()->SetMode(EPolygonEditor::kMove);
  // The corner at (300, 300) dragged out to (900, 900).
  EXPECT_TRUE(AtGround(editor_event::kLeftPress, 300, 300));
  EXPECT_TRUE(AtGround(editor_event::kLeftDrag, 900, 900));
  // The outline already follows the mouse, but the triangles still belong to the old square. The
  // release rebuilds them: the dragged corner doubles the area from 360000 to 720000, which needs
  // more triangles.
  EXPECT_EQ(polygon->GetTriangles().size(), before);
  AtGround(editor_event::kLeftRelease, 900, 900);
  EXPECT_GT(polygon->GetTriangles().size(), before);
}

TEST_F(DetailPolygonsDialogTest, DeleteLeavesTheDetailPolygonToTheSceneUntilItsNextClear) {
  EDetailPolygon* first = NewArea(-1000, 0, 200);
  EDetailPolygon* second = NewArea(1000, 0, 200);
  ASSERT_TRUE(first != nullptr && second != nullptr);
  Type("Detailpolyname", "zz");
  const int id = second->GetID();
  EXPECT_TRUE(Click("Delete"));
  // Deleting leaves nothing selected, even though another polygon is still in the list.
  EXPECT_EQ(dialog->GetSelected(), nullptr);
  EXPECT_FALSE(main->GetPolygonEditor()->IsShown());
  EXPECT_EQ(list->GetItemCount(), 1);
  EXPECT_EQ(scene->FindRemovedActor(id), second);

  // The name is copied into a string of its own because the load replaces the polygon it comes
  // from. Afterwards the row can be compared by text but not by the old pointer.
  const std::string kept = first->GetName().GetText();
  const std::string path = "local:" + folder + "/details.txm";
  ASSERT_TRUE(main->SaveMap(path.c_str()));
  ASSERT_TRUE(main->LoadMap(path.c_str()));
  EXPECT_EQ(scene->GetRemovedActorCount(), 0);
  ASSERT_EQ(list->GetItemCount(), 1);
  EXPECT_EQ(list->GetItemAt(0)->text.GetText(), kept);
}

}  // namespace
