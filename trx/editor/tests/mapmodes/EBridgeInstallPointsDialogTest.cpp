// The bridge install points tool in a running editor over the flat test
// world under a camera looking straight down, with a fixture pontoon of
// 300 x 120 x 50: a new point's box, the length, radius, turn and move
// drags, the names, the pontoon preview, a missing pontoon, deletion and
// the map's points listed when it loads.
#include "editor/mapmodes/EBridgeInstallPointsDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "editor/core/EEditor.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "editor/mapmodes/EMapModeTools.h"
#include "editor_test/RunningEditor.h"
#include "editor_test/TopDownView.h"
#include "objects/core/EGenericObject.h"
#include "ostra71_test/ModelFixture.h"
#include "vehicles/bridge/BridgeRegistration.h"
#include "vehicles/bridge/EBridgeInstallPointActor.h"
#include "world/geometry/EOrientedBox.h"
#include "world/prototypes/EPrototype.h"
#include "world/view/ScreenGeometry.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XWindow.h"

namespace {

using editor_test::kFlatGround;

// Sends the bridge install points tool clicks, list changes and mouse drags, and checks the
// point's box, the marker, the list of names and the pontoon previews. The top-down camera turns
// world points into screen positions, so the drags are written in world units. The fixture builds
// a dialog of its own round a pontoon prototype, whose model has to be among the files before the
// editor starts. The first and the last test work on the editor's own tool instead, which they
// reach through its mode.
constexpr float kPontoonLength = 300.0f;
// Neighbouring pontoons overlap by 12, so each further one adds 288 to the bridge.
constexpr float kPitch = kPontoonLength - 12.0f;

// Click, New, Rename, At and Entries act on the fixture's dialog only. A test of the editor's own
// tool has to send its events to that tool itself.
class BridgeInstallPointsTest : public editor_test::RunningEditorTest {
 protected:
  void BeforeStart() override {
    RegisterBridgeInstallPoints();
    ASSERT_TRUE(editor_test::LoadFlatWorld(files));
    const std::vector<unsigned char> model = ostra_test::ReadBuiltModel("pontoon.o3o");
    ASSERT_FALSE(model.empty());
    // The key must be the same path as the prototype's modelName in SetUp, or the pontoon has no
    // model and no size.
    files->files["mod:Models/pontoon.o3o"] = model;
    camera = std::make_unique<editor_test::TopDownCamera>();
  }
  void SetUp() override {
    RunningEditorTest::SetUp();
    if (HasFatalFailure()) return;
    pontoon =
        std::make_unique<EPrototype>(0, "Objects", "pontoon", "mod:Prototypes/Objects/pontoon.txp");
    pontoon->modelName = "mod:Models/pontoon.o3o";
    dialog = std::make_unique<EBridgeInstallPointsDialog>(pontoon.get());
    list = dialog->GetDialog().GetControlOf<XListbox>("BridgeIPList");
    name = dialog->GetDialog().GetControlOf<XEditbox>("Name");
    ASSERT_TRUE(list != nullptr && name != nullptr);
    // Shown directly; the editor itself is not switched to the bridge points mode.
    dialog->Show();
  }
  void TearDown() override {
    // The dialog was given a bare pointer to the prototype, so it has to go first, and both go
    // before the base class takes the editor down.
    dialog.reset();
    pontoon.reset();
    RunningEditorTest::TearDown();
  }

  bool Click(const char* control) {
    return dialog->OnEvent(XEvent(XN_CLICKED, dialog->GetDialog().GetControl(control), 0, 0));
  }
  EBridgeInstallPointActor* New(const char* pointName = nullptr) {
    EXPECT_TRUE(Click("New"));
    EBridgeInstallPointActor* point = dialog->GetSelected();
    // A new point is the selected one, and Rename works on the selection, so the name reaches this
    // point.
    if (point != nullptr && pointName != nullptr) Rename(pointName);
    return point;
  }
  void Rename(const char* text) {
    // Setting the caption is followed by the notice that the tool reacts to, sent by hand.
    name->SetCaption(text);
    EXPECT_TRUE(dialog->OnEvent(XEvent(XN_CHANGED, name, 0, 0)));
  }
  // A 3D-view event at the screen position of the world point (on the
  // plane of its height).
  bool At(int type, const OstVector_cl& p, int modifier = 0) {
    float sx = 0, sy = 0;
    camera->ScreenOf(p, sx, sy);
    // The key is down for this one event only, so that it cannot change the meaning of the next; 0
    // stands for no key.
    if (modifier != 0) HoldKey(modifier);
    const bool consumed = dialog->OnEvent(XEvent(type, desktop, sx, sy));
    if (modifier != 0) HoldKey(modifier, false);
    return consumed;
  }
  // A left-Ctrl drag along the box's x axis by dx from its centre.
  void LengthDrag(EBridgeInstallPointActor* point, float dx) {
    const OstVector_cl c = point->GetOrientedBox()->GetPosition();
    // The press gives the drag its starting point and is sent without Ctrl; only the drag needs
    // the key.
    At(editor_event::kLeftPress, c);
    At(editor_event::kLeftDrag, c + OstVector_cl(dx, 0, 0), kModifierLeftCtrl);
  }
  static void SetHalfLength(EBridgeInstallPointActor* point, float hx) {
    const EOrientedBox& box = *point->GetOrientedBox();
    OstVector_cl half = box.GetExtents();
    half.x = hx;
    // The box is reachable only as const, so a new one is built with the same centre, turn and
    // other extents. This goes past the limits that a length drag keeps.
    point->SetBox(EOrientedBox(half, box.GetPosition(), box.GetRotation()));
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> texts;
    for (int row = 0; row < list->GetItemCount(); ++row)
      texts.push_back(list->GetItemAt(row)->text.GetText());
    return texts;
  }

  std::unique_ptr<editor_test::TopDownCamera> camera;
  std::unique_ptr<EPrototype> pontoon;
  std::unique_ptr<EBridgeInstallPointsDialog> dialog;
  XListbox* list = nullptr;
  XEditbox* name = nullptr;
};

TEST_F(BridgeInstallPointsTest, TheEditorsToolShowsAtTheLowerLeftInItsMode) {
  EBridgeInstallPointsDialog* tool = main->GetMapModeTools()->GetBridgeInstallPoints();
  ASSERT_NE(tool, nullptr);
  XWindow* window = tool->GetWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->GetVisibleFlag());
  main->SetMode(EDITOR_MODE_BRIDGEPOINTS);
  EXPECT_TRUE(window->GetVisibleFlag());
  EXPECT_STREQ(window->GetCaption().GetText(), "Bridge Install Points");
  // The window stands 2 from the left edge and 2 above the bottom of a desktop 480 high.
  EXPECT_EQ(window->GetRect().x, 2.0f);
  EXPECT_EQ(window->GetRect().y, 480.0f - (window->GetRect().h + 2.0f));
  EXPECT_FALSE(tool->IsMarkerVisible());
  main->SetMode(EDITOR_MODE_SCENE);
  EXPECT_FALSE(window->GetVisibleFlag());
}

TEST_F(BridgeInstallPointsTest, NewIsOnePontoonLongWhereTheCameraLooks) {
  EXPECT_FLOAT_EQ(dialog->GetPontoonSize().x, kPontoonLength);
  EXPECT_FLOAT_EQ(dialog->GetPontoonSize().y, 120.0f);
  EXPECT_FLOAT_EQ(dialog->GetPontoonSize().z, 50.0f);
  EXPECT_FALSE(dialog->IsMarkerVisible());
  EBridgeInstallPointActor* point = New();
  ASSERT_NE(point, nullptr);
  const EOrientedBox& box = *point->GetOrientedBox();
  // Extents are half sizes: 300 / 2 = 150 and 120 / 2 = 60. The 100 for the height does not follow
  // from the pontoon's 50.
  EXPECT_FLOAT_EQ(box.GetExtents().x, 150.0f);
  EXPECT_FLOAT_EQ(box.GetExtents().y, 60.0f);
  EXPECT_FLOAT_EQ(box.GetExtents().z, 100.0f);
  EXPECT_NEAR(box.GetPosition().x, 0.0f, 0.01f);
  EXPECT_NEAR(box.GetPosition().y, 0.0f, 0.01f);
  EXPECT_NEAR(box.GetPosition().z, kFlatGround, 0.5f);
  // Column 0 is the box's x axis in the world; 1 here means the box is not turned.
  EXPECT_FLOAT_EQ(box.GetRotation().GetColumn(0).x, 1.0f);
  EXPECT_EQ(list->GetItemData(list->GetSelected()), point->GetID());
  EXPECT_TRUE(dialog->IsMarkerVisible());
  EXPECT_FLOAT_EQ(dialog->GetMarkerRadius(), 200.0f);
  // The marker stands at the point's placing position, not at the box, whose centre is at the
  // origin.
  EXPECT_NEAR(dialog->GetMarker().GetMeshBufferObject()->GetCenter().x, 200.0f, 0.01f);
  EXPECT_NEAR(dialog->GetMarker().GetMeshBufferObject()->GetCenter().y, 400.0f, 0.01f);

  dialog->Hide();
  EXPECT_FALSE(dialog->IsMarkerVisible());
  for (int i = 0; i < EBridgeInstallPointsDialog::kPreviewCount; ++i)
    EXPECT_TRUE(dialog->GetPreview(i)->IsHidden());
}

TEST_F(BridgeInstallPointsTest, ALengthDragStopsAtOnePontoonAndAtTenPontoonsAndALittle) {
  EBridgeInstallPointActor* point = New();
  ASSERT_NE(point, nullptr);
  // The whole length has to stay between L + 5 = 305 and 10 L + 25 = 3025. A drag outside is
  // refused, not cut to the limit: 152.7 - 0.4 = 152.3 would give 304.6, so the half length stays
  // 152.7 and does not become 152.5.
  const struct {
    float start;  // half length
    float dx;
    float expected;
  } cases[] = {
      {150.0f, 2.7f, 152.7f},     // 2h' = 305.4: taken
      {152.7f, -0.4f, 152.7f},    // 2h' = 304.6: below L + 5
      {1500.0f, 12.2f, 1512.2f},  // 2h' = 3024.4: taken
      {1512.2f, 0.6f, 1512.2f},   // 2h' = 3025.6: above 10 L + 25
  };
  for (const auto& c : cases) {
    // Each row sets its own start, so a wrong result in one does not carry over to the next.
    SetHalfLength(point, c.start);
    LengthDrag(point, c.dx);
    EXPECT_NEAR(point->GetOrientedBox()->GetExtents().x, c.expected, 0.05f) << c.start << c.dx;
  }
}

TEST_F(BridgeInstallPointsTest, TheRadiusIsMeasuredFromWhereTheButtonWentDown) {
  EBridgeInstallPointActor* point = New();
  ASSERT_NE(point, nullptr);
  const OstVector_cl position = point->GetPosition();
  // The press is 50 beside the position to tell the two centres apart: from the press the drag is
  // 120 long, from the position it would be 130.
  const OstVector_cl press = position + OstVector_cl(50, 0, 0);
  EXPECT_TRUE(At(editor_event::kRightPress, press));
  EXPECT_TRUE(At(editor_event::kRightDrag, press + OstVector_cl(0, 120, 0), kModifierLeftCtrl));
  EXPECT_NEAR(point->GetLengthValue(), 120.0f, 0.1f);
  EXPECT_NEAR(dialog->GetMarkerRadius(), 120.0f, 0.1f);
  // The box stayed as it was.
  EXPECT_FLOAT_EQ(point->GetOrientedBox()->GetRotation().GetColumn(0).x, 1.0f);
}

TEST_F(BridgeInstallPointsTest, ARightDragTurnsAboutTheCentreAndALeftDragMoves) {
  EBridgeInstallPointActor* point = New();
  ASSERT_NE(point, nullptr);
  const OstVector_cl c = point->GetOrientedBox()->GetPosition();
  // From the +x side of the centre to its +y side is a quarter turn, which takes the box's x axis
  // from (1, 0) to (0, 1).
  EXPECT_TRUE(At(editor_event::kRightPress, c + OstVector_cl(100, 0, 0)));
  EXPECT_TRUE(At(editor_event::kRightDrag, c + OstVector_cl(0, 100, 0)));
  const OstVector_cl x = point->GetOrientedBox()->GetRotation().GetColumn(0);
  EXPECT_NEAR(x.x, 0.0f, 1e-3f);
  EXPECT_NEAR(x.y, 1.0f, 1e-3f);
  // The marker follows the placing position round.
  EXPECT_NEAR(dialog->GetMarker().GetMeshBufferObject()->GetCenter().x, point->GetPosition().x,
              0.01f);

  // A plain left drag moves the box by the way on its centre's plane.
  EXPECT_FALSE(At(editor_event::kLeftPress, c));
  EXPECT_TRUE(At(editor_event::kLeftDrag, c + OstVector_cl(100, -50, 0)));
  EXPECT_NEAR(point->GetOrientedBox()->GetPosition().x, c.x + 100.0f, 0.1f);
  EXPECT_NEAR(point->GetOrientedBox()->GetPosition().y, c.y - 50.0f, 0.1f);
  EXPECT_FLOAT_EQ(point->GetOrientedBox()->GetPosition().z, c.z);
}

TEST_F(BridgeInstallPointsTest, AnAltDragMovesOnlyTheHeightAlongTheRay) {
  EBridgeInstallPointActor* point = New();
  ASSERT_NE(point, nullptr);
  const OstVector_cl c = point->GetOrientedBox()->GetPosition();
  float sx = 0, sy = 0;
  camera->ScreenOf(c, sx, sy);
  EXPECT_FALSE(At(editor_event::kLeftPress, c));
  HoldKey(kModifierLeftAlt);
  // Sent without At, because the target is a screen offset and not a world point. Screen y grows
  // downwards, so -100 is a move up.
  EXPECT_TRUE(dialog->OnEvent(XEvent(editor_event::kLeftDrag, desktop, sx, sy - 100.0f)));
  HoldKey(kModifierLeftAlt, false);
  // The point as far along the new ray as the press point was from the
  // camera gives the height.
  OstVector_cl start, end;
  ScreenToWorldRay(sx, sy - 100.0f, start, end);
  OstVector_cl d = end - start;
  d.Normalize();
  // The distance from the camera stays the same while the ray tilts, so the point rises. With a
  // distance of 1000 and d.z = -0.98 it lies 980 below the camera instead of 1000, which is 20
  // higher.
  const float height = start.z + (c - start).GetLength() * d.z;
  const OstVector_cl& moved = point->GetOrientedBox()->GetPosition();
  EXPECT_NEAR(moved.z, height, 0.05f);
  EXPECT_GT(moved.z, c.z);
  EXPECT_FLOAT_EQ(moved.x, c.x);
  EXPECT_FLOAT_EQ(moved.y, c.y);
  EXPECT_NEAR(dialog->GetDragPoint().z, height, 0.05f);
}

TEST_F(BridgeInstallPointsTest, ARenameKeepsTheOrderUntilTheNextSort) {
  ASSERT_NE(New("b"), nullptr);
  EBridgeInstallPointActor* c = New("c");
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(Entries(), (std::vector<std::string>{"b", "c"}));
  // Renames c, the point made last and so the selected one. Its row changes in place, and only the
  // next New sorts the list.
  Rename("a");
  EXPECT_STREQ(c->GetName().GetText(), "a");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(list->GetItemData(list->GetSelected()), c->GetID());
  ASSERT_NE(New("d"), nullptr);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"a", "b", "d"}));

  // A lost list selection empties the name; the point stays selected.
  EXPECT_TRUE(dialog->OnEvent(XEvent(XN_CHANGED, list, -1, 0)));
  EXPECT_STREQ(name->GetCaption().GetText(), "");
  EXPECT_NE(dialog->GetSelected(), nullptr);
  // Row 0 holds "a" since the sort, which is the point that began as "c".
  EXPECT_TRUE(dialog->OnEvent(XEvent(XN_CHANGED, list, list->GetKeyAt(0), 0)));
  EXPECT_EQ(dialog->GetSelected(), c);
  EXPECT_STREQ(name->GetCaption().GetText(), "a");
}

TEST_F(BridgeInstallPointsTest, ThePreviewShowsThePontoonsTheBoxHoldsAndTenAtMost) {
  EBridgeInstallPointActor* point = New();
  ASSERT_NE(point, nullptr);
  // n pontoons need 288 n + 12. A box of 1000 holds three (876) but not four (1164); one of 4200
  // has room for fourteen and shows the ten there are; one of 200 is shorter than a single
  // pontoon.
  const struct {
    float half;
    int shown;
  } cases[] = {{500.0f, 3}, {2100.0f, 10}, {100.0f, 0}};
  for (const auto& c : cases) {
    SetHalfLength(point, c.half);
    // SetHalfLength does not tell the dialog, so the previews are counted anew only when this
    // event arrives.
    dialog->OnEvent(XEvent(XN_PREDRAW, desktop, 0, 0));
    EXPECT_EQ(dialog->GetShownPontoonCount(), c.shown) << c.half;
    for (int i = 0; i < EBridgeInstallPointsDialog::kPreviewCount; ++i)
      EXPECT_EQ(dialog->GetPreview(i)->IsHidden(), i >= c.shown) << c.half << " " << i;
  }
  // From the near end inwards, A apart, standing on the box's bottom.
  SetHalfLength(point, 500.0f);
  dialog->RefreshPontoons();
  const EOrientedBox& box = *point->GetOrientedBox();
  for (int i = 0; i < 3; ++i) {
    const OstVector_cl& p = dialog->GetPreview(i)->GetObjectPosition();
    // From the +x end the middles lie at 500 - 144 = 356, then 68 and -220 from the box's centre.
    EXPECT_NEAR(p.x, box.GetPosition().x + 500.0f - kPitch / 2.0f - i * kPitch, 0.01f);
    EXPECT_NEAR(p.y, box.GetPosition().y, 0.01f);
    // The bottom is 100 below the centre and a pontoon 50 high has its middle 25 above its base,
    // which makes 75 below the centre.
    EXPECT_NEAR(p.z, box.GetPosition().z - 100.0f + 25.0f, 0.01f);
  }
  // Without a selection every preview hides.
  EXPECT_TRUE(Click("Delete"));
  // The deletion is followed by a draw event, as the previews are brought up to date there.
  dialog->OnEvent(XEvent(XN_PREDRAW, desktop, 0, 0));
  EXPECT_EQ(dialog->GetShownPontoonCount(), 0);
  EXPECT_TRUE(dialog->GetPreview(0)->IsHidden());
}

TEST_F(BridgeInstallPointsTest, WithoutAPontoonNothingShowsAndNothingBreaks) {
  // From here on list and name still point to controls of the replaced dialog, so New with a name,
  // Rename and Entries must not be used in this test.
  dialog = std::make_unique<EBridgeInstallPointsDialog>(nullptr);
  dialog->Show();
  // Without a pontoon there are no preview objects at all, so GetPreview gives null where other
  // tests get a hidden object.
  EXPECT_EQ(dialog->GetPreview(0), nullptr);
  EXPECT_FLOAT_EQ(dialog->GetPontoonSize().x, 0.0f);
  ASSERT_TRUE(dialog->OnEvent(XEvent(XN_CLICKED, dialog->GetDialog().GetControl("New"), 0, 0)));
  EBridgeInstallPointActor* point = dialog->GetSelected();
  ASSERT_NE(point, nullptr);
  // Long enough for three pontoons, so the count of 0 comes from the missing prototype and not
  // from the length.
  SetHalfLength(point, 500.0f);
  dialog->OnEvent(XEvent(XN_PREDRAW, desktop, 0, 0));
  EXPECT_EQ(dialog->GetShownPontoonCount(), 0);
}

TEST_F(BridgeInstallPointsTest, ADeletedPointStaysWithTheSceneUntilItsClear) {
  EBridgeInstallPointActor* point = New("gone");
  ASSERT_NE(point, nullptr);
  const int id = point->GetID();
  EXPECT_TRUE(Click("Delete"));
  EXPECT_EQ(dialog->GetSelected(), nullptr);
  EXPECT_TRUE(Entries().empty());
  EXPECT_FALSE(dialog->IsMarkerVisible());
  EXPECT_EQ(scene->GetActor(id), nullptr);
  // The scene hands back the very same object, so the pointer stays good after Delete.
  EXPECT_EQ(scene->FindRemovedActor(id), point);
  // Nothing selected: Delete does nothing.
  EXPECT_TRUE(Click("Delete"));
  // Clear ends the life of the removed point too; neither point nor its ID may be used after this.
  scene->Clear();
  EXPECT_EQ(scene->GetRemovedActorCount(), 0);
}

TEST_F(BridgeInstallPointsTest, AMapsPointsJoinTheEditorsList) {
  EBridgeInstallPointsDialog* tool = main->GetMapModeTools()->GetBridgeInstallPoints();
  ASSERT_NE(tool, nullptr);
  main->SetMode(EDITOR_MODE_BRIDGEPOINTS);
  // Sent to the tool directly, because the Click helper would press the button of the fixture's
  // dialog.
  ASSERT_TRUE(tool->OnEvent(XEvent(XN_CLICKED, tool->GetDialog().GetControl("New"), 0, 0)));
  EBridgeInstallPointActor* point = tool->GetSelected();
  ASSERT_NE(point, nullptr);
  point->SetName("ford");
  point->SetBox(EOrientedBox(OstVector_cl(400, 100, 100), OstVector_cl(10, 20, kFlatGround),
                             OstMatrix3x3_cl()));
  const std::string path = "local:" + folder + "/bridges.txm";
  ASSERT_TRUE(main->SaveMap(path.c_str()));
  // A second point is added after the save, so the single row checked below proves that the load
  // replaces the old points and does not add to them.
  ASSERT_TRUE(tool->OnEvent(XEvent(XN_CLICKED, tool->GetDialog().GetControl("New"), 0, 0)));
  ASSERT_TRUE(main->LoadMap(path.c_str()));
  const XListbox* entries = tool->GetDialog().GetControlOf<XListbox>("BridgeIPList");
  ASSERT_NE(entries, nullptr);
  ASSERT_EQ(entries->GetItemCount(), 1);
  EXPECT_STREQ(entries->GetItemAt(0)->text.GetText(), "ford");
  // A point that comes from the map is listed but not selected.
  EXPECT_EQ(tool->GetSelected(), nullptr);
}

}  // namespace
