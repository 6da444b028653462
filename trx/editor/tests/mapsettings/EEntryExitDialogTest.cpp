// The entries and exits dialog in a running editor over flat ground under a
// camera looking straight down from 2000 units: adding and removing the
// points of a vehicle type, the entry's length from its buttons and its
// box, and picking, dragging and turning points in the 3D view. What it
// does not handle goes on to its parent.
#include "editor/mapsettings/EEntryExitDialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "editor/core/EEditor.h"
#include "editor_test/RunningEditor.h"
#include "editor_test/TopDownView.h"
#include "world/scene/ESceneRegistries.h"
#include "world/view/ScreenGeometry.h"
#include "xgui/controls/XDropList.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XWindow.h"

namespace {

using editor_test::kFlatGround;

// The map properties dialog as the parent sees what is passed on.
class Parent : public XEventHandler {
 public:
  bool OnEvent(const XEvent& event) override {
    types.push_back(event.type);
    senders.push_back(event.sender);
    return answer;
  }
  // How often the event came from the control.
  int Count(int type, const XControl* sender) const {
    int n = 0;
    for (size_t i = 0; i < types.size(); ++i) n += types[i] == type && senders[i] == sender;
    return n;
  }
  std::vector<int> types;
  std::vector<XControl*> senders;
  bool answer = false;
};

class EntryExitTest : public editor_test::RunningEditorTest {
 protected:
  void BeforeStart() override {
    ASSERT_TRUE(editor_test::LoadFlatWorld(files));
    camera = std::make_unique<editor_test::TopDownCamera>();
  }
  void SetUp() override {
    RunningEditorTest::SetUp();
    main->SetActiveHandler(&parent);
    dialog = std::make_unique<EEntryExitDialog>(main.get(), &parent);
    dialog->Show();
  }
  void TearDown() override {
    dialog.reset();
    RunningEditorTest::TearDown();
  }
  const XDialog& D() const { return dialog->GetDialog(); }
  XControl* C(const char* name) const { return D().GetControl(name); }
  bool Click(const char* name) { return dialog->OnEvent(XEvent(XN_CLICKED, C(name), 0, 0)); }
  bool Repeat(const char* name, int ms) {
    return dialog->OnEvent(XEvent(XN_REPEAT, C(name), ms, 0));
  }
  bool Changed(const char* name) { return dialog->OnEvent(XEvent(XN_CHANGED, C(name), 0, 0)); }
  bool ChooseType(int row) {
    D().GetControlOf<XDropList>("VehicleType")->SetSelectedRow(row);
    return Changed("VehicleType");
  }
  // A 3D-view event at the screen position of the ground point.
  bool AtGround(int type, float x, float y) {
    float sx = 0, sy = 0;
    camera->ScreenOf(OstVector_cl(x, y, kFlatGround), sx, sy);
    return dialog->OnEvent(XEvent(type, desktop, sx, sy));
  }
  std::vector<EEntryExitPoint*> Points() const { return scene->GetEntryExitPoints(); }
  std::string Text(const char* name) const { return C(name)->GetCaption().GetText(); }

  std::unique_ptr<editor_test::TopDownCamera> camera;
  Parent parent;
  std::unique_ptr<EEntryExitDialog> dialog;
};

TEST_F(EntryExitTest, ShowMakesItTheActiveHandlerAndHideGivesItBack) {
  EXPECT_EQ(main->GetActiveHandler(), dialog.get());
  EXPECT_TRUE(dialog->GetWindow()->GetVisibleFlag());
  EXPECT_FALSE(C("EntryRemove")->IsActive());
  EXPECT_FALSE(C("ExitRemove")->IsActive());
  EXPECT_TRUE(Click("Ok"));
  EXPECT_FALSE(dialog->GetWindow()->GetVisibleFlag());
  EXPECT_EQ(main->GetActiveHandler(), &parent);
}

TEST_F(EntryExitTest, EntryAddTwiceLeavesOneEntryAtTheScreenCentre) {
  EXPECT_TRUE(Click("EntryAdd"));
  EXPECT_TRUE(Click("EntryAdd"));
  ASSERT_EQ(Points().size(), 1u);
  const EEntryExitPoint& entry = *Points()[0];
  EXPECT_EQ(entry.kind, EEntryExitPoint::kEntry);
  EXPECT_EQ(entry.vehicleClass, 0);
  EXPECT_EQ(entry.length, 1400.0f);
  EXPECT_NEAR(entry.position.x, 0.0f, 1.0f);
  EXPECT_NEAR(entry.position.y, 0.0f, 1.0f);
  EXPECT_NEAR(entry.position.z, kFlatGround, 1.0f);
  EXPECT_EQ(entry.direction.x, 1.0f);
  EXPECT_EQ(Text("EntryLength"), "1400");
  EXPECT_TRUE(C("EntryRemove")->IsActive());
  EXPECT_EQ(dialog->GetCurrent(), Points()[0]);
}

TEST_F(EntryExitTest, EachVehicleTypeListsOnlyItsExits) {
  Click("ExitAdd");
  Click("ExitAdd");
  ChooseType(1);
  EXPECT_EQ(dialog->GetCurrent(), nullptr);
  EXPECT_EQ(D().GetControlOf<XListbox>("ExitList")->GetItemCount(), 0);
  Click("ExitAdd");
  EXPECT_EQ(Points()[2]->vehicleClass, 1);
  EXPECT_EQ(D().GetControlOf<XListbox>("ExitList")->GetItemCount(), 1);
  ChooseType(0);
  auto* exits = D().GetControlOf<XListbox>("ExitList");
  ASSERT_EQ(exits->GetItemCount(), 2);
  EXPECT_STREQ(exits->GetItemAt(1)->text.GetText(), "Exit2");
  exits->SetSelectedRow(1);
  Changed("ExitList");
  EXPECT_EQ(dialog->GetCurrent(), Points()[1]);
  Click("ExitRemove");
  EXPECT_EQ(Points().size(), 2u);
  EXPECT_EQ(dialog->GetCurrent(), nullptr);
}

TEST_F(EntryExitTest, TheLengthStepsAndTypedValuesKeepItsRange) {
  Click("EntryAdd");
  EEntryExitPoint* entry = Points()[0];
  Click("EntryLengthPlus");
  EXPECT_EQ(entry->length, 1401.0f);
  Repeat("EntryLengthPlus", 2000);
  EXPECT_EQ(entry->length, 1409.0f);
  entry->length = 9995.0f;
  Repeat("EntryLengthPlus", 2000);
  EXPECT_EQ(entry->length, 10000.0f);
  Click("EntryLengthMinus");
  EXPECT_EQ(entry->length, 9999.0f);
  struct Case {
    const char* text;
    float length;
    const char* shown;
  };
  for (const Case& c :
       {Case{"2.75", 2.75f, "2"}, Case{"-5", 0.0f, "0"}, Case{"20000", 10000.0f, "10000"},
        Case{"nan", 0.0f, "0"}, Case{"inf", 0.0f, "0"}}) {
    C("EntryLength")->SetCaption(c.text);
    Changed("EntryLength");
    EXPECT_EQ(entry->length, c.length) << c.text;
    EXPECT_EQ(Text("EntryLength"), c.shown) << c.text;
  }
  // Typing goes on to the parent, as does "EntryGoto".
  EXPECT_EQ(parent.Count(XN_CHANGED, C("EntryLength")), 5);
  Click("EntryGoto");
  EXPECT_EQ(parent.Count(XN_CLICKED, C("EntryGoto")), 1);
  // Without an entry the box empties and the buttons do nothing.
  ChooseType(2);
  C("EntryLength")->SetCaption("300");
  Changed("EntryLength");
  EXPECT_EQ(Text("EntryLength"), "");
  EXPECT_TRUE(Click("EntryLengthPlus"));
}

TEST_F(EntryExitTest, PickDragAndTurnInTheView) {
  Click("ExitAdd");
  EEntryExitPoint* exit = Points()[0];
  Click("EntryAdd");
  EEntryExitPoint* entry = Points()[1];
  entry->position = OstVector_cl(500.0f, 0.0f, kFlatGround);
  // A press away from every point selects nothing.
  EXPECT_TRUE(AtGround(XD_LBUTTONDOWN, -600.0f, 400.0f));
  EXPECT_EQ(dialog->GetCurrent(), entry);
  EXPECT_TRUE(AtGround(XD_LBUTTONDOWN, 20.0f, 10.0f));
  EXPECT_EQ(dialog->GetCurrent(), exit);
  // The drag moves it by the floor's delta and puts it on the ground.
  exit->position.z = 55.0f;
  EXPECT_TRUE(AtGround(XD_LDRAG, 120.0f, -90.0f));
  EXPECT_NEAR(exit->position.x, 100.0f, 2.0f);
  EXPECT_NEAR(exit->position.y, -100.0f, 2.0f);
  EXPECT_NEAR(exit->position.z, kFlatGround, 1.0f);
  // Turning points it at the floor, horizontally; on itself it keeps its
  // direction.
  EXPECT_TRUE(AtGround(XD_RBUTTONDOWN, exit->position.x, exit->position.y + 300.0f));
  EXPECT_NEAR(exit->direction.x, 0.0f, 0.01f);
  EXPECT_NEAR(exit->direction.y, 1.0f, 0.01f);
  EXPECT_EQ(exit->direction.z, 0.0f);
  const OstVector_cl before = exit->direction;
  // A press exactly on the point: no direction to take, and no NaN.
  float sx = 0, sy = 0;
  camera->ScreenOf(exit->position, sx, sy);
  ASSERT_TRUE(PickFloorPoint(sx, sy, exit->position));
  EXPECT_TRUE(dialog->OnEvent(XEvent(XD_RBUTTONDOWN, desktop, sx, sy)));
  EXPECT_EQ(exit->direction.x, before.x);
  EXPECT_EQ(exit->direction.y, before.y);
  // "ExitRemove" removes whatever point is current: here the entry.
  AtGround(XD_LBUTTONDOWN, 500.0f, 0.0f);
  EXPECT_EQ(dialog->GetCurrent(), entry);
  Click("ExitRemove");
  ASSERT_EQ(Points().size(), 1u);
  EXPECT_EQ(Points()[0], exit);
  EXPECT_EQ(scene->FindEntryPoint(0), nullptr);
}

TEST_F(EntryExitTest, ResetForgetsTheCurrentPointAndOtherEventsGoToTheParent) {
  Click("EntryAdd");
  dialog->Reset();
  EXPECT_EQ(dialog->GetCurrent(), nullptr);
  parent.answer = true;
  parent.types.clear();
  parent.senders.clear();
  EXPECT_TRUE(dialog->OnEvent(XEvent(XN_KEYDOWN, C("Ok"), 65, 0)));
  EXPECT_EQ(parent.Count(XN_KEYDOWN, C("Ok")), 1);
  EXPECT_TRUE(dialog->OnEvent(XEvent(XN_RESIZED, C("Ok"), 0, 0)));
  EXPECT_TRUE(dialog->OnEvent(XEvent(XN_PREDRAW, desktop, 0, 0)));
  EXPECT_EQ(parent.types.size(), 1u);
}

}  // namespace
