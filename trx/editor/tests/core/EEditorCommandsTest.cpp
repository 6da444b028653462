// The editor's commands: the view flags' filters and side effects, the
// lights button, "C&enter camera", the bounds box, the mod question and the
// keys of the 3D view.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Game/mods/EModManager.h"
#include "baselib/files/BLFileHost.h"
#include "editor/core/EEditor.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "editor_test/FakeToolkitDialogs.h"
#include "editor_test/RunningEditor.h"
#include "objects/children/ELight.h"
#include "objects/core/EGenericObject.h"
#include "world/prototypes/EFireChildInfo.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/EScene.h"
#include "world/view/ECamera.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XMenu.h"

namespace {

// Clicks menu items, buttons and boxes and sends keys to a running editor, then reads the effect
// from its flags, the scene, the game camera or the hooks that stand in for neighbouring systems.
// The fixture owns the camera and lends the editor a plain pointer to it, so TearDown destroys the
// editor first. Menu items are looked up by their present caption, which changes between Hide and
// Show with the flag. Questions go to a fake dialog set that records them, and the tests send the
// answer as an event.
class EditorCommands : public editor_test::RunningEditorTest {
 protected:
  void SetUp() override {
    RunningEditorTest::SetUp();
    camera = std::make_unique<ECamera>("SceneCamera");
    camera->SetPositionDirect(100.0f, 200.0f, 300.0f);
    main->SetGameCamera(camera.get());
  }
  void TearDown() override {
    main.reset();
    camera.reset();
    RunningEditorTest::TearDown();
  }
  // Matches the whole caption, including the ampersand and any shortcut in brackets, and gives
  // null when none fits. Finding an item therefore also confirms which way its flag stands.
  XMenuItem* HideShowItem(const char* caption) const {
    const std::vector<std::string> captions = Captions(main->GetHideShowMenu());
    for (size_t i = 0; i < captions.size(); ++i) {
      if (captions[i] == caption) return main->GetHideShowMenu()->GetItem(static_cast<int>(i));
    }
    return nullptr;
  }
  // Returns whether the editor took the key, which is not the same as whether the key did
  // something.
  bool Key(int key) { return main->OnEvent(FromDesktop(editor_event::kKeyDown, key)); }
  XEvent FromDesktop(int type, int a) const { return XEvent(type, desktop, a, 0); }
  std::string Time() const {
    // Two digits for each part, so 7:30 reads 07:30:00 and the times can be compared as text.
    const ESceneTimeOfDay& t = scene->GetTimeOfDay();
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hours, t.minutes, t.seconds);
    return text;
  }

  std::unique_ptr<ECamera> camera;
  editor_test::FakeToolkitDialogs dialogs;
};

TEST_F(EditorCommands, TheViewFlagsReachTheSceneAsFilters) {
  using S = ESceneEditorServices;
  // At the start: fire objects, emitter markers, paths, physics and energy
  // bars hidden, the time locked.
  uint32_t filters = main->GetFilters();
  // The loop checks bit by bit and prints the filter's value on failure, so a wrong default can be
  // told from the others.
  for (uint32_t off : {S::kShowFireObjects, S::kShowObjectMarkers, S::kShowPaths, S::kShowPhysics,
                       S::kShowEnergyBars, S::kShowTime})
    EXPECT_EQ(filters & off, 0u) << off;
  for (uint32_t on : {S::kShowTriggers, S::kShowWeather, S::kShowPersons, S::kShowParticles})
    EXPECT_NE(filters & on, 0u) << on;
  ASSERT_TRUE(Click(*main, HideShowItem("Hide &Triggers")));
  EXPECT_EQ(main->GetFilters() & S::kShowTriggers, 0u);
  ASSERT_TRUE(Click(*main, HideShowItem("Hide &Persons[Ctrl+F3]")));
  // One menu item governs two bits: the persons and their markers go together.
  EXPECT_EQ(main->GetFilters() & (S::kShowPersons | S::kShowPersonMarkers), 0u);
  ASSERT_TRUE(Click(*main, HideShowItem("Show &Triggers")));
  EXPECT_NE(main->GetFilters() & S::kShowTriggers, 0u);
  // Paused animations and tagged persons take away their switches' bits.
  EXPECT_NE(main->GetFilters() & S::kAnimate, 0u);
  EXPECT_NE(main->GetFilters() & S::kUntagged, 0u);
  ASSERT_TRUE(Click(*main, HideShowItem("Pause &Animations")));
  ASSERT_TRUE(Click(*main, HideShowItem("Tag Per&sons")));
  EXPECT_EQ(main->GetFilters() & (S::kAnimate | S::kUntagged), 0u);
  EXPECT_NE(main->GetFilters() & S::kEffectsEnd, 0u);
  // The test sets the check mark itself before the click, since the editor reads the box's state
  // when the event arrives.
  main->GetLoopParticlesBox()->SetChecked(true);
  ASSERT_TRUE(Click(*main, main->GetLoopParticlesBox()));
  // The bit runs against the box: with looping on, effects no longer end, so kEffectsEnd is taken
  // away.
  EXPECT_EQ(main->GetFilters() & S::kEffectsEnd, 0u);
}

TEST_F(EditorCommands, TheParticleAndPhysicsSwitchesReachTheirNeighbours) {
  std::vector<std::string> told;
  main->GetCommandHooks().particlesShown = [&told](bool shown) {
    told.push_back(shown ? "particles shown" : "particles hidden");
  };
  main->GetCommandHooks().physicsDisplay = [&told](int display) {
    told.push_back("physics " + std::to_string(display));
  };
  ASSERT_TRUE(Click(*main, HideShowItem("Hide Pa&rticles")));
  ASSERT_TRUE(Click(*main, HideShowItem("Show Pa&rticles")));
  ASSERT_TRUE(Click(*main, HideShowItem("Show Ph&ysics")));
  ASSERT_TRUE(Click(*main, HideShowItem("Hide Ph&ysics")));
  // Comparing the full list checks the order and also that no switch called its hook twice or
  // called the other one.
  EXPECT_EQ(told, (std::vector<std::string>{"particles hidden", "particles shown", "physics 1",
                                            "physics 0"}));
}

TEST_F(EditorCommands, TheLightsButtonCyclesAndEveryObjectLightFollows) {
  EPrototype lamp(0, "Objects", "lamp", "mod:Prototypes/Objects/lamp.txp");
  // Two lights on one object, so that a change reaching just the first would be noticed.
  lamp.AddLight(nullptr)->burnStatus = 7;
  lamp.AddLight(nullptr)->burnStatus = 7;
  auto* object = new EGenericObject(ACTOR_OBJECT, &lamp);
  scene->AddActor(object, false);
  ASSERT_EQ(object->GetLights().GetSize(), 2);
  XButton* button = main->GetLightsButton();
  ASSERT_NE(button, nullptr);
  const struct {
    const char* caption;
    // One click moves one step: the mode goes to 2, then 1, then 0, and the caption changes with
    // it.
    int mode;
  } steps[] = {{"Lights: On", 2}, {"Lights: Off", 1}, {"Lights: Game", 0}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.caption);
    ASSERT_TRUE(Click(*main, button));
    EXPECT_STREQ(button->GetCaption().GetText(), step.caption);
    EXPECT_EQ(main->GetLightsMode(), step.mode);
    for (int i = 0; i < object->GetLights().GetSize(); ++i) {
      const ELight* light = object->GetLights()[i];
      EXPECT_EQ(light->GetPreviewOverride(), step.mode);
      // The mode is checked in the light itself and again in the test's light service under the
      // light's handle, so a value stored but never passed on would fail.
      EXPECT_EQ(lights.lights[light->GetHandle()].previewOverride, step.mode);
    }
  }
  // The object refers to the prototype declared in this body, so it must leave the scene before
  // that prototype is destroyed.
  scene->Clear();
}

TEST_F(EditorCommands, CenterCameraStandsOverTheMiddleSample) {
  std::vector<uint16_t> samples(33 * 33, 0);
  // Row 16, column 16 of 33 x 33 is index 16 x 33 + 16 = 544, the middle of 0 to 1088. Every other
  // sample is 0, so a neighbour read by mistake would give another height.
  samples[16 * 33 + 16] = 65535;
  ASSERT_TRUE(scene->SetHeightmap(33, 33, samples.data(), samples.size()));
  ASSERT_TRUE(Click(*main, main->GetCenterCameraItem()));
  const OstVector_cl at = camera->GetStoredPosition();
  EXPECT_EQ(at.x, 0.0f);
  EXPECT_EQ(at.y, 0.0f);
  EXPECT_FLOAT_EQ(at.z, 9192.0f);
  // Not square: the middle row's middle.
  std::vector<uint16_t> wide(5 * 3, 0);
  // Five columns and three rows: row 1, column 2 is index 1 x 5 + 2 = 7, the middle of 0 to 14.
  // The same sample value must give the same camera height as on the square map.
  wide[1 * 5 + 2] = 65535;
  ASSERT_TRUE(scene->SetHeightmap(5, 3, wide.data(), wide.size()));
  main->CenterCamera();
  EXPECT_FLOAT_EQ(camera->GetStoredPosition().z, 9192.0f);
}

TEST_F(EditorCommands, TheBoundsBoxSetsTheFlagAndTheFreeHeight) {
  XCheckbox* box = main->GetBoundsBox();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(main->GetCameraBounds());
  box->SetChecked(false);
  ASSERT_TRUE(Click(*main, box));
  EXPECT_FALSE(main->GetCameraBounds());
  // The two flags are opposites: with the bounds off the camera's height is absolute, and
  // switching them on again takes that away.
  EXPECT_TRUE(camera->GetAbsoluteHeightFlag());
  box->SetChecked(true);
  ASSERT_TRUE(Click(*main, box));
  EXPECT_TRUE(main->GetCameraBounds());
  EXPECT_FALSE(camera->GetAbsoluteHeightFlag());
}

TEST_F(EditorCommands, AModItemAsksFirstAndTheFirstButtonSelectsTheMod) {
  // One installed mod in a mods folder of the test's own.
  std::filesystem::create_directories(folder + "/mods/Fixture");
  const std::filesystem::path exec = BLGetFileSettings().execDir.GetText();
  // The mods folder is given relative to the program's folder and with a closing slash, so the
  // test's own temporary folder can be used in its place.
  BLGetFileSettings().modPath =
      (std::filesystem::relative(folder + "/mods", exec).generic_string() + "/").c_str();
  EModManager mods;
  // The scan must find the folder before the menu is built, or the menu would have no item for it.
  mods.Scan();
  main->BuildModMenu();
  XMenuItem* item = nullptr;
  const std::vector<std::string> captions = Captions(main->GetModsMenu());
  for (size_t i = 0; i < captions.size(); ++i) {
    if (captions[i] == "Fixture") item = main->GetModsMenu()->GetItem(static_cast<int>(i));
  }
  ASSERT_NE(item, nullptr);
  std::vector<std::string> selected;
  main->GetCommandHooks().selectMod = [&selected](const char* name) { selected.push_back(name); };
  // The second button: nothing.
  ASSERT_TRUE(Click(*main, item));
  ASSERT_EQ(dialogs.box.shown.size(), 1u);
  EXPECT_EQ(dialogs.box.shown.back().title, "Switch mod?");
  EXPECT_EQ(dialogs.box.shown.back().text, "Current map will be closed - sure to switch mod?");
  EXPECT_EQ(dialogs.box.shown.back().type, 1);
  // The editor is the box's handler, so the answer comes back to it as an event. The test sends
  // that event itself.
  EXPECT_EQ(dialogs.box.shown.back().handler, main.get());
  // Refusing still counts as handled, and it drops the remembered item so that a later answer
  // cannot select it.
  EXPECT_TRUE(main->OnEvent(XEvent(editor_event::kSecondButton, nullptr)));
  EXPECT_TRUE(selected.empty());
  EXPECT_EQ(main->GetPendingModItem(), nullptr);
  // The first: the mod of the item's caption.
  ASSERT_TRUE(Click(*main, item));
  // The clicked item is kept between the question and the answer, because the answer event does
  // not say which mod was meant.
  EXPECT_EQ(main->GetPendingModItem(), item);
  EXPECT_TRUE(main->OnEvent(XEvent(editor_event::kFirstButton, nullptr)));
  EXPECT_EQ(selected, std::vector<std::string>{"Fixture"});
  // An answer without a question is not the editor's.
  EXPECT_FALSE(main->OnEvent(XEvent(editor_event::kFirstButton, nullptr)));
}

TEST_F(EditorCommands, KeysMoveTurnCaptureAndSetTheTime) {
  const OstVector_cl start = camera->GetStoredPosition();
  EXPECT_TRUE(Key(33));
  // Key 33 raises the camera by 40, here from 300 to 340, and key 34 takes it down by the same
  // amount.
  EXPECT_FLOAT_EQ(camera->GetStoredPosition().z, start.z + 40.0f);
  EXPECT_TRUE(Key(34));
  EXPECT_FLOAT_EQ(camera->GetStoredPosition().z, start.z);
  // H with the right Shift held does nothing; without modifiers it hides
  // the ceilings.
  HoldKey(kModifierRightShift);
  // The key is still taken although it changes nothing.
  EXPECT_TRUE(Key(72));
  // The bit is set while the ceilings are hidden, so zero here means they still show.
  EXPECT_EQ(main->GetViewFlags() & EDITOR_VIEW_CEILINGS, 0u);
  HoldKey(kModifierRightShift, false);
  EXPECT_TRUE(Key(72));
  EXPECT_NE(main->GetViewFlags() & EDITOR_VIEW_CEILINGS, 0u);
  // Shift + Left turns by 2 degrees.
  const float heading = camera->GetOrientation().x;
  // Shift stays held through the Enter presses below and is let go only after the second of them.
  HoldKey(kModifierShift);
  EXPECT_TRUE(Key(37));
  EXPECT_FLOAT_EQ(camera->GetOrientation().x, heading + 2.0f);
  // Shift + Enter: 07:30 gives noon, noon midnight.
  scene->SetTime(7, 30, 0);
  EXPECT_TRUE(Key(13));
  EXPECT_EQ(Time(), "12:00:00");
  EXPECT_TRUE(Key(13));
  EXPECT_EQ(Time(), "00:00:00");
  HoldKey(kModifierShift, false);
  // Ctrl + keypad 0 twice: two camera locations with their log lines.
  HoldKey(kModifierCtrl);
  // Lines logged earlier are dropped, so the comparison below sees the two captures and nothing
  // else.
  console.lines.clear();
  EXPECT_TRUE(Key(96));
  EXPECT_TRUE(Key(96));
  HoldKey(kModifierCtrl, false);
  EXPECT_NE(scene->FindCameraLocation("Unnamed0"), nullptr);
  // The number in the name rises with the second capture, so the first location is kept and not
  // overwritten.
  EXPECT_NE(scene->FindCameraLocation("Unnamed1"), nullptr);
  EXPECT_EQ(console.lines, (std::vector<std::string>{"Captured camera location 'Unnamed0'",
                                                     "Captured camera location 'Unnamed1'"}));
  // Every key-down is taken, known or not; a key-up is not.
  EXPECT_TRUE(Key(200));
  EXPECT_FALSE(main->OnEvent(FromDesktop(editor_event::kKeyUp, 33)));
}

}  // namespace
