// The map properties dialog of a running editor over a scene with two
// camera locations, a boundary and the scoring values 1 .. 23: the weather,
// colour and shadow steps with Cancel's restore, the time fields, Ok's
// boundary, time gradient and time, the camera locations, and the doors to
// the entries and exits and the scoring.
#include "editor/mapsettings/EMapPropertiesDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "baselib/files/BLFSDevices.h"
#include "baselib_test/ConsoleVarScope.h"
#include "editor/core/EEditor.h"
#include "editor/mapsettings/EEntryExitDialog.h"
#include "editor/mapsettings/EScoringDialog.h"
#include "editor/polygon/EPolygonEditor.h"
#include "editor_test/DialogEvents.h"
#include "editor_test/RunningEditor.h"
#include "environment/sky/EFloorTextureInfo.h"
#include "environment/sky/SkyVars.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneRegistries.h"
#include "world/view/ECamera.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XMenu.h"
#include "xgui/controls/XWindow.h"

namespace {

// Drives the map properties dialog with the events its controls would send, then compares the
// scene, the dialog's texts and the editor's mode. The fixture fills the scene first and fetches
// the dialog from the running editor afterwards; most tests then enter the mode with Open, act
// through the event helper and finish with Ok or Cancel. Steps write to the scene or the shadow
// variables at once, so Cancel has to put old values back, whereas the boundary and the typed time
// wait for Ok. The time toggle decides whether scene and dialog exchange the time at all.
class MapPropertiesTest : public editor_test::RunningEditorTest {
 protected:
  void SetUp() override {
    RunningEditorTest::SetUp();
    camera = std::make_unique<ECamera>("SceneCamera");
    main->SetGameCamera(camera.get());
    // Value i holds i + 1, so a reading that is off by one index shows up: index 1 must give 2.
    for (int i = 0; i < EMapSceneValues::kScoringCount; ++i)
      scene->GetMapValues().scoring[i] = i + 1;
    scene->AddCameraLocation("North", OstVector_cl(0, 1000, 500), OstVector_cl(0, 45, 0));
    scene->AddCameraLocation("South", OstVector_cl(0, -1000, 500), OstVector_cl(180, 45, 0));
    // Three points make the boundary a triangle; the boundary test counts up from this 3.
    for (const auto& p :
         {OstVector_cl(-100, -100, 0), OstVector_cl(100, -100, 0), OstVector_cl(0, 100, 0)})
      scene->GetBoundary().AddPoint(p);
    dialog = main->GetMapProperties();
    ASSERT_NE(dialog, nullptr);
    events = std::make_unique<editor_test::DialogEvents>(*dialog, dialog->GetDialog());
  }
  // The order matters: the event helper works on the dialog and goes first, and the editor is told
  // to drop its camera pointer before the base class takes the editor down. The camera itself is
  // destroyed last, when nothing can still reach it.
  void TearDown() override {
    events.reset();
    main->SetGameCamera(nullptr);
    RunningEditorTest::TearDown();
    camera.reset();
  }
  // The mode entered through the dialog's own "&Edit" item.
  void Open() {
    ASSERT_NE(dialog->GetMenuItem(), nullptr);
    EXPECT_TRUE(dialog->OnEvent(XEvent(XN_CLICKED, dialog->GetMenuItem(), 0, 0)));
    ASSERT_EQ(main->GetEditorMode(), static_cast<uint32_t>(EDITOR_MODE_MAPPROPERTIES));
    ASSERT_TRUE(dialog->IsShown());
  }
  // The "&Hide/Show" menu's time toggle clicked: set at the start, the
  // dialog then neither sets the scene's time nor follows it.
  void ToggleTimeFlag() {
    const std::vector<std::string> captions = Captions(main->GetHideShowMenu());
    for (size_t i = 0; i < captions.size(); ++i) {
      // The item's caption depends on the toggle's state, so both wordings are accepted. The
      // position in the caption list serves as the item's index in the menu.
      if (captions[i] == "Un&lock Time" || captions[i] == "&Lock Time") {
        main->OnEvent(
            XEvent(XN_CLICKED, main->GetHideShowMenu()->GetItem(static_cast<int>(i)), 0, 0));
        return;
      }
    }
    ADD_FAILURE() << "no time toggle";
  }
  // Sends what a held button sends, with 250 as the event's first value; a repeat may step further
  // than a click, as with the shadows.
  bool Repeat(const char* name) {
    return events->Send(XN_REPEAT, dialog->GetDialog().GetControl(name), 250, 0);
  }
  std::string Text(const char* name) const { return events->Text(name); }
  XListbox* Locations() const { return dialog->GetDialog().GetControlOf<XListbox>("CamLocations"); }

  std::unique_ptr<ECamera> camera;
  // Borrowed from the editor, so it is not deleted here and must not be used after the base
  // class's TearDown.
  EMapPropertiesDialog* dialog = nullptr;
  std::unique_ptr<editor_test::DialogEvents> events;
};

TEST_F(MapPropertiesTest, MadeHiddenWithItsItemAndInitialTexts) {
  EXPECT_FALSE(dialog->IsShown());
  EXPECT_STREQ(dialog->GetWindow()->GetCaption().GetText(), "Map properties");
  // Before the mode is first entered the field shows "0.00"; once a step has written it, zero
  // reads "0".
  EXPECT_EQ(Text("Fog"), "0.00");
  EXPECT_EQ(Text("FogRed"), "0");
  EXPECT_FALSE(dialog->GetDialog().GetControl("Mapname")->IsActive());
  EXPECT_EQ(main->GetModeEntry(EDITOR_MODE_MAPPROPERTIES)->handler, dialog);
}

TEST_F(MapPropertiesTest, FivePlusStepsThenCancelRestoreTheFogExactly) {
  scene->GetMapValues().fog = 0.3f;
  scene->GetMapValues().fogColor[0] = 7;
  Open();
  EXPECT_EQ(Text("Fog"), "0.3");
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(events->Click("FP"));
  // Five steps of 0.02 take 0.3 to 0.4. The sum gathers rounding errors, hence the tolerance.
  EXPECT_NEAR(scene->GetMapValues().fog, 0.4f, 1e-5f);
  EXPECT_TRUE(events->Click("FRP"));
  EXPECT_TRUE(Repeat("FRP"));
  // One click and one repeat add 6 together, from 7 to 13.
  EXPECT_EQ(scene->GetMapValues().fogColor[0], 13);
  EXPECT_EQ(Text("FogRed"), "13");
  EXPECT_TRUE(events->Click("Cancel"));
  // The comparison is exact on purpose: Cancel must bring back the stored value, since stepping
  // down five times could end slightly beside 0.3.
  EXPECT_EQ(scene->GetMapValues().fog, 0.3f);
  EXPECT_EQ(scene->GetMapValues().fogColor[0], 7);
  EXPECT_FALSE(dialog->IsShown());
  EXPECT_EQ(main->GetEditorMode(), static_cast<uint32_t>(EDITOR_MODE_SCENE));
}

TEST_F(MapPropertiesTest, IntensityStepsStayWithinZeroAndOne) {
  struct Case {
    // A pointer to the member, so one loop can set and read a different intensity for each row.
    float EMapSceneValues::*value;
    float start;
    const char* button;
    bool repeat;
    float expected;
    const char* shown;
  };
  // The step is 0.02 and the result is clamped: 0.01 - 0.02 gives 0 and 0.99 + 0.02 gives 1. For
  // the rain a repeat moves by the same 0.02 as a click, from 0.5 to 0.52.
  const Case cases[] = {
      {&EMapSceneValues::fog, 0.01f, "FM", false, 0.0f, "0"},
      {&EMapSceneValues::fog, 0.99f, "FP", false, 1.0f, "1"},
      {&EMapSceneValues::storm, 1.0f, "SP", true, 1.0f, "1"},
      {&EMapSceneValues::stormSpeed, 0.0f, "SSM", false, 0.0f, "0"},
      {&EMapSceneValues::rain, 0.5f, "RP", true, 0.52f, "0.52"},
      {&EMapSceneValues::snow, 0.5f, "SNM", false, 0.48f, "0.48"},
      {&EMapSceneValues::flash, 0.0f, "FLP", false, 0.02f, "0.02"},
  };
  Open();
  for (const Case& c : cases) {
    // The start value is written into the scene while the dialog is open, so a button has to step
    // from the scene's present value and not from one remembered at opening.
    scene->GetMapValues().*c.value = c.start;
    EXPECT_TRUE(c.repeat ? Repeat(c.button) : events->Click(c.button)) << c.button;
    EXPECT_NEAR(scene->GetMapValues().*c.value, c.expected, 1e-6f) << c.button;
    // The tolerance above would let a value just outside the range pass; these two bounds are
    // exact.
    EXPECT_GE(scene->GetMapValues().*c.value, 0.0f) << c.button;
    EXPECT_LE(scene->GetMapValues().*c.value, 1.0f) << c.button;
  }
  // The field of the last step shows its value.
  EXPECT_EQ(Text("Flash"), "0.02");
  scene->GetMapValues().fog = 0.01f;
  events->Click("FM");
  EXPECT_EQ(Text("Fog"), "0");
}

TEST_F(MapPropertiesTest, ShadowsInPercentAndCancelPutsTheValuesBack) {
  baselib_test::ConsoleVarScope object{tx_shadow_object, 64};
  baselib_test::ConsoleVarScope terrain{tx_shadow_terrain, 255};
  Open();
  // The variables run to 255 and the fields show whole percent, rounded down: 64 * 100 / 255 is
  // 25.09, shown as 25.
  EXPECT_EQ(Text("ShadowObj"), "25");
  EXPECT_EQ(Text("ShadowTerrain"), "100");
  EXPECT_TRUE(events->Click("ShadowOP"));
  // The new percentage is converted back and cut off: 26 * 255 / 100 is 66.3, stored as 66.
  EXPECT_EQ(tx_shadow_object.GetInt(), 66);
  EXPECT_EQ(Text("ShadowObj"), "26");
  // A repeat steps 5 from the variable's percentage; 100 is the top.
  EXPECT_TRUE(Repeat("ShadowOP"));
  // The stored 66 reads back as 25.88, so 25 percent, and the repeat goes to 30 and not to 31. 30
  // * 255 / 100 is 76.5, stored as 76.
  EXPECT_EQ(Text("ShadowObj"), "30");
  EXPECT_EQ(tx_shadow_object.GetInt(), 76);
  EXPECT_TRUE(events->Click("ShadowTP"));
  EXPECT_EQ(Text("ShadowTerrain"), "100");
  EXPECT_TRUE(events->Click("ShadowTM"));
  // 99 percent of 255 is 252.45, cut to 252.
  EXPECT_EQ(tx_shadow_terrain.GetInt(), 252);
  EXPECT_TRUE(events->Click("Cancel"));
  // Cancel needs the raw values from the opening: going back through the shown 25 percent would
  // give 63 and not 64.
  EXPECT_EQ(tx_shadow_object.GetInt(), 64);
  EXPECT_EQ(tx_shadow_terrain.GetInt(), 255);
}

TEST_F(MapPropertiesTest, TimeFieldsAreClampedAndRewrittenOnlyWhenClamped) {
  // With the toggle still set, Ok would leave the scene's time alone and the last two checks would
  // fail.
  ToggleTimeFlag();
  Open();
  EXPECT_TRUE(events->Type("MapTimeHour", "24"));
  EXPECT_EQ(Text("MapTimeHour"), "23");
  EXPECT_TRUE(events->Type("MapTimeMinute", "60"));
  EXPECT_EQ(Text("MapTimeMinute"), "59");
  EXPECT_TRUE(events->Type("MapTimeSecond", "07"));
  // A value in range keeps the text as typed, leading zero included, so typing is not disturbed;
  // "24", "60" and "-4" are out of range and are replaced by the nearest limit.
  EXPECT_EQ(Text("MapTimeSecond"), "07");
  EXPECT_TRUE(events->Type("MapTimeSecond", "-4"));
  EXPECT_EQ(Text("MapTimeSecond"), "0");
  EXPECT_EQ(dialog->GetMapTime()[0], 23);
  EXPECT_EQ(dialog->GetMapTime()[1], 59);
  EXPECT_TRUE(events->Click("Ok"));
  EXPECT_EQ(scene->GetTimeOfDay().hours, 23);
  EXPECT_EQ(scene->GetTimeOfDay().minutes, 59);
}

TEST_F(MapPropertiesTest, OkWithTheTimeUnlockedLeavesTheScenesTime) {
  // As the editor starts: the time toggle set.
  ASSERT_NE(main->GetViewFlags() & EDITOR_VIEW_LOCKTIME, 0u);
  scene->SetTime(8, 30, 0);
  Open();
  events->Type("MapTimeHour", "20");
  EXPECT_TRUE(events->Click("Ok"));
  EXPECT_EQ(scene->GetTimeOfDay().hours, 8);
  EXPECT_EQ(scene->GetTimeOfDay().minutes, 30);
}

TEST_F(MapPropertiesTest, TheScenesTimeReachesTheFieldsOnlyWhileHidden) {
  scene->SetTime(6, 15, 0);
  // The toggle is still set, so the dialog keeps its own hour of 12 although the scene's is now 6.
  EXPECT_EQ(dialog->GetMapTime()[0], 12);
  ToggleTimeFlag();
  scene->SetTime(6, 15, 0);
  EXPECT_EQ(dialog->GetMapTime()[0], 6);
  EXPECT_EQ(dialog->GetMapTime()[1], 15);
  Open();
  EXPECT_TRUE(main->IsTimeBeingEdited());
  scene->SetTime(9, 0, 0);
  // A direct call is refused as well while the dialog is open; otherwise a running clock would
  // overwrite what the user is typing.
  dialog->SetMapTime(10, 0, 0);
  EXPECT_EQ(dialog->GetMapTime()[0], 6);
  EXPECT_EQ(Text("MapTimeHour"), "6");
}

TEST_F(MapPropertiesTest, TwoCapturesOnAMapWithoutLocationsNameThemUnnamed0And1) {
  // The first element is fetched anew in each pass, because a removal changes the container being
  // walked.
  while (!scene->GetCameraLocations().empty())
    scene->RemoveCameraLocation(scene->GetCameraLocations().begin()->second);
  Open();
  EXPECT_EQ(Locations()->GetItemCount(), 0);
  camera->SetPositionDirect(10, 20, 30);
  EXPECT_TRUE(events->Click("CaptureCamLocation"));
  // The camera has not moved, yet a second location is made: the name takes the next number, and
  // the new entry becomes the selected one.
  EXPECT_TRUE(events->Click("CaptureCamLocation"));
  EXPECT_EQ(events->ListTexts("CamLocations"), (std::vector<std::string>{"Unnamed0", "Unnamed1"}));
  EXPECT_EQ(Text("EditCamLocation"), "Unnamed1");
  ASSERT_NE(scene->FindCameraLocation("Unnamed0"), nullptr);
  EXPECT_EQ(dialog->GetLocationOfEntry(Locations()->GetSelected()),
            scene->FindCameraLocation("Unnamed1"));
  EXPECT_EQ(scene->FindCameraLocation("Unnamed0")->position.x, 10.0f);
}

TEST_F(MapPropertiesTest, ARenamedLocationRemovedLeavesTheOtherOfItsNameIntact) {
  Open();
  ASSERT_EQ(events->ListTexts("CamLocations"), (std::vector<std::string>{"North", "South"}));
  ECameraLocation* south = scene->FindCameraLocation("South");
  ASSERT_TRUE(events->SelectRow("CamLocations", 1));
  EXPECT_EQ(Text("EditCamLocation"), "South");
  // Choosing the entry moved the camera there.
  EXPECT_EQ(camera->GetOrientation().x, 180.0f);
  // Now two locations share a name, so the removal below can't go by name and must use the
  // location behind the selected entry.
  EXPECT_TRUE(events->Type("EditCamLocation", "North"));
  EXPECT_EQ(south->name, BLString("North"));
  EXPECT_EQ(events->ListTexts("CamLocations"), (std::vector<std::string>{"North", "North"}));
  EXPECT_TRUE(events->Click("RemoveCamLocation"));
  ASSERT_EQ(scene->GetCameraLocations().size(), 1u);
  const ECameraLocation* north = scene->FindCameraLocation("North");
  ASSERT_NE(north, nullptr);
  // The y of 1000 shows that the first location survived; the renamed one lay at -1000.
  EXPECT_EQ(north->position.y, 1000.0f);
  EXPECT_EQ(events->ListTexts("CamLocations"), (std::vector<std::string>{"North"}));
  EXPECT_EQ(Text("EditCamLocation"), "");
  // The remaining entry still holds a live location.
  ASSERT_TRUE(events->SelectRow("CamLocations", 0));
  EXPECT_EQ(dialog->GetLocationOfEntry(Locations()->GetSelected()), north);
  // Without a selection the name field empties.
  Locations()->SetSelected(-1);
  EXPECT_TRUE(events->Type("EditCamLocation", "Lost"));
  EXPECT_EQ(Text("EditCamLocation"), "");
  EXPECT_EQ(scene->FindCameraLocation("Lost"), nullptr);
}

TEST_F(MapPropertiesTest, TheBoundaryChangesWithOkOnlyAndCancelKeepsTheOldOne) {
  EPolygonEditor* polygons = main->GetPolygonEditor();
  Open();
  EXPECT_TRUE(events->Click("Bounds"));
  EXPECT_TRUE(polygons->IsShown());
  // The polygon editor works directly on the dialog's copy, so points added there don't touch the
  // scene's boundary.
  ASSERT_EQ(polygons->GetPolygon(), &dialog->GetBoundaryCopy());
  polygons->GetPolygon()->AddPoint(OstVector_cl(0, -300, 0));
  EXPECT_TRUE(events->Click("Cancel"));
  EXPECT_EQ(scene->GetBoundary().GetNumPoints(), 3);
  EXPECT_FALSE(polygons->IsShown());
  // Leaving must also take the copy away from the polygon editor, or it would go on editing a
  // polygon that is no longer in use.
  EXPECT_EQ(polygons->GetPolygon(), nullptr);

  Open();
  // Opening copies the scene's boundary afresh: 3 points, without the one added before Cancel.
  EXPECT_EQ(dialog->GetBoundaryCopy().GetNumPoints(), 3);
  EXPECT_TRUE(events->Click("Bounds"));
  polygons->GetPolygon()->AddPoint(OstVector_cl(0, -300, 0));
  // A second click closes the polygon editor but keeps the added point, which Ok then carries over
  // as the fourth.
  EXPECT_TRUE(events->Click("Bounds"));
  EXPECT_FALSE(polygons->IsShown());
  EXPECT_TRUE(events->Click("Ok"));
  EXPECT_EQ(scene->GetBoundary().GetNumPoints(), 4);
}

TEST_F(MapPropertiesTest, OkSetsTheChosenTimeGradientAndOpeningSelectsItByName) {
  // The texture has to exist before Open, which looks up its file name in the list to choose the
  // entry.
  EFloorTextureInfo::CreateSceneTexture("Textures/Timegradients/", "timegradient.tga");
  XListbox* gradients = dialog->GetDialog().GetControlOf<XListbox>("ShaderTex");
  ASSERT_NE(gradients, nullptr);
  gradients->Clear();
  gradients->AddItem("dusk.tga", 0);
  const int plain = gradients->AddItem("timegradient.tga", 0);
  Open();
  EXPECT_EQ(gradients->GetSelected(), plain);
  // Rows count positions, whereas AddItem and GetSelected deal in the entry's key.
  ASSERT_TRUE(gradients->SetSelectedRow(0));
  EXPECT_TRUE(events->Click("Ok"));
  const EFloorTextureInfo* texture = EFloorTextureInfo::GetSceneTexture();
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetFileName(), BLString("dusk.tga"));
  EXPECT_EQ(texture->GetFolder(), BLString("Textures/Timegradients/"));
  // The map file writes the name the scene keeps.
  EXPECT_EQ(scene->GetMapValues().shaderTexture, BLString("Textures/Timegradients/dusk.tga"));
  // The scene texture is reached through static methods and not through the scene, so the test
  // removes it itself to keep it from the tests that follow.
  EFloorTextureInfo::DeleteSceneTexture();
}

TEST_F(MapPropertiesTest, TheTimeGradientsAreTheFilesOfTheirFolderListedOnce) {
  // The modification device, which falls back to the build's base data.
  BLFSDeviceMod mod;
  dialog->FillTimeGradients();
  // The second call must replace the entries and not append to them. The expected list names one
  // file, so another gradient in the base data's folder would change it.
  dialog->FillTimeGradients();
  EXPECT_EQ(events->ListTexts("ShaderTex"), (std::vector<std::string>{"timegradient.tga"}));
}

TEST_F(MapPropertiesTest, TheCameraStartIsCapturedAndShown) {
  camera->SetOrientation(OstVector_cl(90, 40, 0));
  camera->SetPositionDirect(100, 200, 300);
  Open();
  EXPECT_TRUE(events->Click("CaptureCamStart"));
  EXPECT_EQ(scene->GetMapValues().cameraPosition.x, 100.0f);
  // Compared with the height the camera reports and not with 300, so the check holds even if the
  // camera adjusts it.
  EXPECT_EQ(scene->GetMapValues().cameraPosition.z, camera->GetPosition().z);
  EXPECT_EQ(Text("CamStartPosY"), "200");
  // The yaw is the orientation's x and the pitch its y.
  EXPECT_EQ(Text("CamStartYaw"), "90");
  EXPECT_EQ(Text("CamStartPitch"), "40");
}

TEST_F(MapPropertiesTest, TheSubDialogsOpenAndCloseAndLeaveWithTheMode) {
  Open();
  EEntryExitDialog* entryExit = dialog->GetEntryExitDialog();
  EXPECT_TRUE(events->Click("EntryExit"));
  EXPECT_TRUE(entryExit->GetWindow()->GetVisibleFlag());
  EXPECT_EQ(main->GetActiveHandler(), entryExit);
  // What the entry/exit dialog leaves comes here.
  EXPECT_TRUE(entryExit->OnEvent(XEvent(XN_CLICKED, dialog->GetDialog().GetControl("FP"), 0, 0)));
  EXPECT_TRUE(events->Click("EntryExit"));
  EXPECT_FALSE(entryExit->GetWindow()->GetVisibleFlag());
  EXPECT_EQ(main->GetActiveHandler(), dialog);

  EXPECT_TRUE(events->Click("Scoring"));
  EScoringDialog* scoring = dialog->GetScoringDialog();
  EXPECT_TRUE(scoring->IsShown());
  EXPECT_EQ(scoring->GetWorkingValue(1), 2);
  EXPECT_TRUE(events->Click("Scoring"));
  EXPECT_FALSE(scoring->IsShown());

  // Both are left open on purpose: Ok has to close them along with the mode and leave no active
  // handler behind.
  EXPECT_TRUE(events->Click("EntryExit"));
  EXPECT_TRUE(events->Click("Scoring"));
  EXPECT_TRUE(events->Click("Ok"));
  EXPECT_FALSE(entryExit->GetWindow()->GetVisibleFlag());
  EXPECT_FALSE(scoring->IsShown());
  EXPECT_EQ(main->GetActiveHandler(), nullptr);
}

TEST_F(MapPropertiesTest, ResetToolsLetsGoOfTheLocationsAndTheEntryExitPoint) {
  Open();
  ASSERT_EQ(Locations()->GetItemCount(), 2);
  main->ResetTools();
  EXPECT_FALSE(dialog->IsShown());
  // The entries stand for locations of the scene, so a reset empties the list, and a key from
  // before finds nothing.
  EXPECT_EQ(Locations()->GetItemCount(), 0);
  EXPECT_EQ(dialog->GetLocationOfEntry(0), nullptr);
  EXPECT_EQ(dialog->GetEntryExitDialog()->GetCurrent(), nullptr);
}

}  // namespace
