// The objectives panel from the game's layout in the in-game set: the
// free-play message log over a scene whose clock the test sets, the camera
// flight to a logged event, the tutorial's lock, the objectives' checks and
// the hover colour, through the real UI manager.
#include <gtest/gtest.h>

#include <memory>

#include "Gui/controls/UIStaticText.h"
#include "Gui/element/UIDefine.h"
#include "Gui/manager/UIManager.h"
#include "gfx/world/VCamera.h"
#include "gfx/world/VCameraManager.h"
#include "ostra71/math/OstMath.h"
#include "screens/IngameScreens.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneRegistries.h"

namespace {

// Drives the objectives panel through its two uses, the log of free play and the list of a
// mission, and reads the result back from its rows. Tests change the scene's clock, the recorded
// game's objectives or the mouse, then run a frame, because the rows are refreshed when the panel
// draws. Rows are read as text with markers for missing and sleeping ones, and colours are
// compared with those defined in the panel's layout. The scene is registered globally for the
// length of a test, and the camera exists just in the tests about flights.
class ObjectivesPanel : public ingame_test::IngameScreens {
 protected:
  void SetUp() override {
    IngameScreens::SetUp();
    EScene::SetInstance(&scene);
    WriteBase("Specs/events.xml",
              "<strings><string name='EV_FIRE'>Fire</string>"
              "<string name='EV_CRASH'>Crash</string>"
              "<string name='GOAL_A'>Put out the fire</string>"
              "<string name='GOAL_B'>Rescue the driver</string></strings>");
    StringTableManager::GetInstance().LoadFile("base:Specs/events.xml");
  }
  // The camera is removed by name if the test made one. The scene is a member of the fixture, so
  // its queue is emptied and the global pointer cleared before the member goes away.
  void TearDown() override {
    if (camera != nullptr) VCameraManager::GetInstance()->RemoveCamera("ObjectivesCamera");
    scene.ClearCameraTransitions();
    EScene::SetInstance(nullptr);
    IngameScreens::TearDown();
  }
  // The flag is set first, so the game already counts as free play when the interface is set up.
  void FreePlay() {
    game.freeplay = true;
    SetupFreeplayInterface();
  }
  // The event at hour h, minute m.
  void AddEvent(int hour, int minute, const char16_t* key, const OstVector_cl& position) {
    scene.SetTime(hour, minute, 0);
    Objectives().AddMessage(key, position);
  }
  UIStaticText* RowText(int i) {
    return FindElement<UIStaticText>(Objectives(), BLString("ob_text%d", i));
  }
  // The markers keep a row that is absent from the layout apart from one that is present but
  // unused, and a failed comparison shows which it was.
  std::u16string Row(int i) {
    const UIStaticText* text = RowText(i);
    if (text == nullptr) return u"<none>";
    if (text->IsSleeping()) return u"<asleep>";
    return std::u16string(text->GetText().GetText());
  }
  // One frame: the manager's update and the panel's refresh as its drawing
  // runs it.
  void Frame() {
    manager->Update();
    UIPlacement root;
    Objectives().Draw(root, 0);
  }
  // Reading the colour from the layout keeps the tests valid when a colour is restyled. The name
  // must be one that the panel's layout defines, as the result is used directly.
  BLColor Define(const char* name) {
    BLColor color;
    color.SetFromString(Objectives().FindDefine(name, true)->GetAttributeValue(u"color"));
    return color;
  }

  EScene scene;
  // Null unless a test creates it; the tear-down uses this to decide whether there is a camera to
  // remove.
  VCamera* camera = nullptr;
};

TEST_F(ObjectivesPanel, ElevenEventsLeaveTheNewestTenNewestFirst) {
  FreePlay();
  CTrxObjectives& panel = Objectives();
  EXPECT_FALSE(panel.IsUIElementShown());
  // Event i happens at 08:0i, with Fire for even and Crash for odd numbers. The log keeps ten, so
  // i = 10 (08:10 Fire) ends in row 0 and i = 1 (08:01 Crash) in row 9, while i = 0 drops out.
  for (int i = 0; i < 11; ++i) AddEvent(8, i, i % 2 == 0 ? u"EV_FIRE" : u"EV_CRASH", {});
  EXPECT_TRUE(panel.IsUIElementShown());  // the first message slid it in
  EXPECT_EQ(panel.GetLogCount(), 10);
  Frame();
  EXPECT_EQ(Row(0), u"08:10 Fire");
  EXPECT_EQ(Row(1), u"08:09 Crash");
  EXPECT_EQ(Row(9), u"08:01 Crash");  // 08:00 is gone
  // Rows stack by the text's height + 3.
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // The distance is measured between neighbouring rows, so the check does not depend on where the
  // list begins.
  RowText(0)->GetPos(x0, y0);
  RowText(1)->GetPos(x1, y1);
  EXPECT_FLOAT_EQ(y1 - y0, RowText(0)->GetHeight() + 3);
}

TEST_F(ObjectivesPanel, AFewEventsLeaveTheOtherRowsAsleep) {
  FreePlay();
  AddEvent(23, 59, u"EV_FIRE", {});
  Frame();
  EXPECT_EQ(Row(0), u"23:59 Fire");
  EXPECT_EQ(Row(1), u"<asleep>");
  // The check beside a row belongs to objectives; in the log it sleeps even when the row is
  // filled.
  EXPECT_TRUE(FindElement<UIElement>(Objectives(), "ob_button0")->IsSleeping());
}

TEST_F(ObjectivesPanel, ClickingTheThirdLineFliesToThatEventInOneSecond) {
  camera = VCameraManager::GetInstance()->CreateCamera<VCamera>("ObjectivesCamera");
  // The orientation matters here, because the flight keeps it and backs away from the event along
  // it. The starting position does not enter the expected values.
  camera->SetPosition(0, 0, 5000);
  camera->SetOrientation(30.0f, -45.0f, 0.0f);
  VCameraManager::GetInstance()->SetActiveCamera(camera);
  FreePlay();
  AddEvent(9, 0, u"EV_FIRE", OstVector_cl(100, 200, 0));
  AddEvent(9, 5, u"EV_CRASH", OstVector_cl(3000, -4000, 10));  // the third newest
  AddEvent(9, 6, u"EV_FIRE", OstVector_cl(7, 7, 7));
  AddEvent(9, 7, u"EV_FIRE", OstVector_cl(8, 8, 8));
  // A flight is already waiting, so the count of one after the click shows that the click replaced
  // it; adding to the queue would give two.
  scene.AddCameraTransition(OstVector_cl(1, 1, 1), OstVector_cl(0, 0, 0), 5.0f);
  Frame();
  ClickOn(FindElement<UIElement>(Objectives(), "btnSelect2"));
  ASSERT_EQ(scene.GetQueuedTransitionCount(), 1u);  // the earlier one cleared
  OstMatrix3x3_cl rotation;
  Ostra::Math.EulerToMatrix(30.0f, -45.0f, 0.0f, rotation);
  // The first column of the rotation is the direction the camera looks in. The flight must end
  // 2000 units back from the event along it, so the camera faces the event: in x that is 3000 -
  // 2000 * d.x, and likewise in y and z.
  const OstVector_cl d = rotation.GetColumn(0);
  // The flight is queued until this update makes it the current one, which is what can be
  // inspected.
  scene.UpdateCameraTransition();
  const ECameraLocation* flight = scene.GetCurrentTransition();
  ASSERT_NE(flight, nullptr);
  EXPECT_NEAR(flight->position.x, 3000 - d.x * 2000, 0.01f);
  EXPECT_NEAR(flight->position.y, -4000 - d.y * 2000, 0.01f);
  EXPECT_NEAR(flight->position.z, 10 - d.z * 2000, 0.01f);
  EXPECT_FLOAT_EQ(flight->orientation.x, 30.0f);
  EXPECT_FLOAT_EQ(flight->orientation.y, -45.0f);
  EXPECT_FLOAT_EQ(flight->duration, 1.0f);
}

TEST_F(ObjectivesPanel, AnEmptyLineFliesNowhere) {
  // With an active camera present, the missing flight below is due to the empty row and not to the
  // lack of a camera.
  camera = VCameraManager::GetInstance()->CreateCamera<VCamera>("ObjectivesCamera");
  VCameraManager::GetInstance()->SetActiveCamera(camera);
  FreePlay();
  AddEvent(9, 0, u"EV_FIRE", {});
  Frame();
  // Row 1 has no entry; its select button sleeps and a press of it is
  // ignored.
  Objectives().HandleEvent(UIEvent(0, FindElement<UIElement>(Objectives(), "btnSelect1")));
  EXPECT_EQ(scene.GetQueuedTransitionCount(), 0u);
}

TEST_F(ObjectivesPanel, WhileRestrictedAndLockedNeitherTheBarNorAScriptOpensThePanel) {
  CTrxObjectives& panel = Objectives();
  manager->SetRestricted(true);
  // The bar's button is unlocked on purpose, so that what keeps the panel asleep is the panel's
  // own lock.
  Navigator().UnlockObjectivesButton();
  Navigator().ToggleObjectives();
  EXPECT_TRUE(panel.IsSleeping());
  // Waking the panel directly must not get round the lock either.
  panel.WakeUp();  // a script's ShowObjectives window
  EXPECT_TRUE(panel.IsSleeping());
  // The script unlocks the window.
  panel.SetUnlocked(true);
  Navigator().ToggleObjectives();
  EXPECT_FALSE(panel.IsSleeping());
  EXPECT_TRUE(panel.IsUIElementShown());
  // Its own buttons work while restricted.
  EXPECT_TRUE(FindElement<UIGeneralButton>(panel, "ob_bntExit")->IsAllowedWhenRestricted());
  manager->SetRestricted(false);
}

TEST_F(ObjectivesPanel, AnObjectiveAccomplishedDuringTheMissionShowsItsCheckAtTheNextFrame) {
  // Each pair is the string key of an objective and whether it is accomplished.
  game.objectives = {{u"GOAL_A", false}, {u"GOAL_B", false}};
  Navigator().ToggleObjectives();
  Frame();
  EXPECT_EQ(Row(0), u"Put out the fire");
  EXPECT_EQ(Row(1), u"Rescue the driver");
  EXPECT_EQ(Row(2), u"<asleep>");
  auto* check = FindElement<UIToggleButton>(Objectives(), "ob_button1");
  EXPECT_FALSE(check->IsSleeping());
  EXPECT_FALSE(check->GetValue());
  EXPECT_EQ(check->GetState(), UISelectable::kDisabled);  // shows the state only
  // Nothing tells the panel about the change; it has to notice it in the game's data when the next
  // frame refreshes the rows.
  game.objectives[1].second = true;
  Frame();
  EXPECT_TRUE(check->GetValue());
  EXPECT_EQ(RowText(0)->GetColor(), Define("defObjectiveColorMission"));
}

TEST_F(ObjectivesPanel, TheBriefingHidesTheRowsAndShowsTheMissionText) {
  game.objectives = {{u"GOAL_A", false}};
  CTrxObjectives& panel = Objectives();
  panel.SetMission("GOAL_B");
  // A null mission must keep the earlier one, which is why the text of GOAL_B is still expected
  // below.
  panel.SetMission(nullptr);  // changes nothing
  panel.ShowObjectives();
  panel.ShowBriefing();
  Frame();
  // The objective from the game's list would fill this row in the objectives view; the briefing
  // puts it to sleep.
  EXPECT_EQ(Row(0), u"<asleep>");
  const auto* text = FindElement<UIStaticText>(panel, "ob_maintext");
  EXPECT_FALSE(text->IsSleeping());
  EXPECT_EQ(text->GetText(), BLWString(u"Rescue the driver"));
  // The log mode takes the briefing button away; the campaign gives it back.
  panel.EnterLogMode();
  EXPECT_EQ(FindElement<UIGeneralButton>(panel, "btnBriefing")->GetState(),
            UISelectable::kDisabled);
  panel.LeaveLogMode();
  EXPECT_NE(FindElement<UIGeneralButton>(panel, "btnBriefing")->GetState(),
            UISelectable::kDisabled);
}

TEST_F(ObjectivesPanel, HoveringALogLineHighlightsItAndLeavingRestoresTheNormalColour) {
  FreePlay();
  AddEvent(10, 0, u"EV_FIRE", {});
  AddEvent(10, 1, u"EV_CRASH", {});
  Frame();
  const UIElement* select = FindElement<UIElement>(Objectives(), "btnSelect1");
  // A point 5 units in from the left and halfway down the select button is turned into screen
  // coordinates, so the mouse hits the row wherever the layout puts it.
  float x = 5, y = select->GetHeight() / 2;
  select->GetScreenPlacement().TransformPoint(x, y);
  MoveTo(static_cast<int>(x), static_cast<int>(y));
  Frame();
  EXPECT_EQ(RowText(1)->GetColor(), Define("defObjectiveColorHighlighted"));
  // The row above stays normal, so the highlight follows the hovered line and not the whole log.
  EXPECT_EQ(RowText(0)->GetColor(), Define("defObjectiveColorNormal"));
  // Moves the mouse well away from the row; the colour must return at the next frame with no
  // click.
  MoveTo(1000, 10);
  Frame();
  EXPECT_EQ(RowText(1)->GetColor(), Define("defObjectiveColorNormal"));
}

TEST_F(ObjectivesPanel, AnEmptyLogStopsTheObjectivesButtonBlinking) {
  FreePlay();
  // Blinking is switched on by hand while the log has no events, so the refresh has something to
  // turn off.
  Navigator().SetObjectivesButtonBlinking(true);
  Objectives().ShowObjectives();
  Frame();
  EXPECT_FALSE(Navigator().GetButton("btnObjectives")->IsBlinking());
}

}  // namespace
