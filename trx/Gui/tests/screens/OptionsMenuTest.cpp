// The options menu from the game's layout over game and audio fakes, with
// the other subsystems' variables registered here: OK only while something
// differs, the values read and written through their maps, the live
// previews and their revert, the test siren, the video mode restart and the
// restart notice, the shader exclusion, and the difficulty during a mission.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/controls/UISlider.h"
#include "Gui/controls/UIStaticText.h"
#include "Gui/element/UIFindElement.h"
#include "Gui/element/UIVars.h"
#include "Gui/screens/CTrxMainMenu.h"
#include "Gui/screens/CTrxNoticeBox.h"
#include "Gui/screens/CTrxOptionsMenu.h"
#include "Gui/screens/GuiManager.h"
#include "baselib/console/BLBaseVars.h"
#include "baselib/console/BLConsoleVar.h"
#include "gfx/draw/GammaRamp.h"
#include "OptionVars.h"
#include "gui_test/GuiFixture.h"
#include "world/scene/ESceneVars.h"

// The tests open the menu over its real layout, drive it by clicks on element ids or by its
// setters, and then compare the console variables, the calls the fakes recorded and the menu's own
// getters. The fakes and starting values are put in place before InitMainMenu() builds the menu,
// because the siren is already loaded during that build. Opening reads the variables into the
// menu, so a test sets its special values before Open(). Sliders write through at once, while the
// other choices reach the variables with OK; Cancel drops them and puts the slider values back.
extern BLConsoleVar tx_highlightnewvehicles;

namespace {

using namespace option_vars;

// The sound never ends by itself: playing stays true until Stop() or until the test clears it. A
// test therefore decides when the siren has run out, and plays counts the starts.
class FakeSiren : public UISound {
 public:
  void PlayOnce() override {
    ++plays;
    playing = true;
  }
  bool IsPlaying() const override { return playing; }
  void Stop() override { playing = false; }
  // Resuming is not counted in plays, so only real starts from the beginning show up there.
  void Resume() override { playing = true; }
  void SetVolume(int decibels) override { volume = decibels; }
  int plays = 0, volume = 1;
  bool playing = false;
};

// The siren the menu loads, kept by the menu and watched by the test.
class SirenAudio : public gui_test::RecordingAudio {
 public:
  // The caller gets the ownership; siren is only a plain pointer to the sound loaded last and is
  // valid as long as the menu keeps that sound.
  std::unique_ptr<UISound> LoadSound(const char* file) override {
    loaded.emplace_back(file);
    auto sound = std::make_unique<FakeSiren>();
    siren = sound.get();
    return sound;
  }
  // Worked out from the variable at each call, so a slider that has just written Volume3d is heard
  // in the very next query.
  int GetEffectsVolumeDecibels() override {
    return AHelperVolumeToDecibel(Volume3d().m_floatValue);
  }
  float AHelperGetMusicVolume() override { return MusicVolume().m_floatValue; }
  std::vector<std::string> loaded;
  FakeSiren* siren = nullptr;
};

// Both overrides append to the one calls list, which lets a test compare the order of the two
// steps and not just their presence.
class VideoGame : public gui_test::RecordingGame {
 public:
  bool AppShadowsSupported() override { return shadows; }
  bool QuenvikWrapperChangeScreenMode() override {
    calls.emplace_back("ChangeScreenMode()");
    return true;
  }
  void GameUpdateScreenMaskSize() override { calls.emplace_back("UpdateScreenMaskSize()"); }
  bool shadows = true;
};

class OptionsMenus : public gui_test::GuiManagerTest {
 protected:
  void SetUp() override {
    GuiManagerTest::SetUp();
    gui_test::RegisterGameWidgetTypes();
    UseGameData({"UI/Game/MainMenu/Optionsmenu.xml", "UI/Game/MainMenu/mainmenu.xml",
                 "UI/Game/Notice/Notice.xml", "UI/Game/styles/common.xml"});
    // Must come before InitMainMenu() below: the menu asks for its siren while it is being built,
    // and sirenAudio has to be the one that answers.
    UIAudioServices::Set(&sirenAudio);
    UIGameServices::Set(&game);
    vars = std::make_unique<VarTexts>(std::vector<BLConsoleVar*>{
        &Difficulty(), &ScrollSpeed(), &MusicVolume(), &Volume3d(), &Volume2d(), &DetailLevel(),
        &FakeShadow(), &ui_tooltips, &tx_highlightnewvehicles, &tx_gamma, &tx_shadow, &r_colorbits,
        &r_tex_bits, &r_shader_exclusion});
    // Known starting values, which the tests rely on: difficulty and scroll speed on their middle
    // step, full detail, no shader excluded. The 2D volume is half the 3D volume, the same ratio
    // the effects slider writes.
    Difficulty().SetInt(1);
    ScrollSpeed().SetInt(1);
    DetailLevel().SetInt(2);
    MusicVolume().SetFloat(0.3f);
    Volume3d().SetFloat(1.0f);
    Volume2d().SetFloat(0.5f);
    FakeShadow().SetBool(false);
    ui_tooltips.SetBool(true);
    tx_highlightnewvehicles.SetBool(true);
    tx_gamma.SetFloat(1.0f);
    tx_shadow.SetBool(true);
    r_colorbits.SetInt(32);
    r_tex_bits.SetInt(32);
    r_shader_exclusion.SetString("");
    // The main menu and the options menu as the program makes them.
    ASSERT_TRUE(InitMainMenu());
    // Not owned here: the pointer is good until DestroyMainMenu() in TearDown().
    menu = GuiGetScreenAs<CTrxOptionsMenu>(GuiSlot::kOptionsMenu);
    ASSERT_NE(menu, nullptr);
  }
  void TearDown() override {
    // The notice box is shared and not a member of the fixture. The resolution and detail test
    // ends with it open, so it is closed here before it can reach the next test.
    if (TheNoticeBox().GetParent() != nullptr) TheNoticeBox().Close();
    DestroyMainMenu();
    vars.reset();
    // sirenAudio dies with the fixture, so the service pointer is cleared, but only after the menu
    // that uses it has been destroyed.
    UIAudioServices::Set(nullptr);
    GuiManagerTest::TearDown();
  }
  // A failed ASSERT here leaves only this helper, not the calling test. The update gives OK its
  // first state before a test looks at it.
  void Open() {
    menu->Open();
    ASSERT_NE(menu->GetParent(), nullptr);
    manager->Update();
  }
  template <class T = UIElement>
  T* Find(const char* id) {
    return FindElement<T>(*menu, id);
  }
  void ClickOn(const char* id) { GuiManagerTest::ClickOn(*menu, id); }
  // An id that is missing or belongs to another kind of control counts as not enabled, the same as
  // a disabled button.
  bool Enabled(const char* id) {
    auto* selectable = Find<UIGeneralButton>(id);
    return selectable != nullptr && selectable->GetState() != UISelectable::kDisabled;
  }
  bool On(const char* id) {
    auto* toggle = Find<UIToggleButton>(id);
    return toggle != nullptr && toggle->GetValue();
  }
  // Closing takes the menu off its parent but keeps the object, which is why the same pointer can
  // be opened again and its getters still answer.
  bool IsOpen() const { return menu->GetParent() != nullptr; }
  int Count(const std::string& call) const {
    int n = 0;
    for (const std::string& c : game.calls) n += c == call;
    return n;
  }

  SirenAudio sirenAudio;
  VideoGame game;
  std::unique_ptr<VarTexts> vars;
  CTrxOptionsMenu* menu = nullptr;
  gui_test::TextVarScope language{s_language, "en"};
  // Clicks are worked out for a screen 1024 wide, so the tests start from that width.
  baselib_test::ConsoleVarScope width{r_xres, 1024};
};

TEST_F(OptionsMenus, WithoutAChangeOkStaysDisabledSoOnlyCancelCloses) {
  // Checked before Open(): the sample is loaded exactly once, with the building of the menu and
  // not with its opening.
  EXPECT_EQ(sirenAudio.loaded, std::vector<std::string>{CTrxOptionsMenu::kTestSampleFile});
  Open();
  EXPECT_FALSE(menu->HasChanges());
  EXPECT_FALSE(Enabled("btnOk"));
  ClickOn("btnOk");
  EXPECT_TRUE(IsOpen());
  // One change enables OK; taking it back disables it again.
  ClickOn("btnTooltipsOff");
  manager->Update();
  EXPECT_TRUE(Enabled("btnOk"));
  EXPECT_FALSE(On("btnTooltipsOn"));
  ClickOn("btnTooltipsOn");
  manager->Update();
  EXPECT_FALSE(Enabled("btnOk"));
  // A slider within the tolerance is no change.
  Find<UISlider>("sliderBrightness")->SetValue(0.5005f);
  // Gamma is the slider's position plus 0.5, so the starting gamma of 1.0 stands at 0.5 and this
  // position is only 0.0005 away from it.
  manager->Update();
  EXPECT_FALSE(Enabled("btnOk"));
  ClickOn("btnCancel");
  EXPECT_FALSE(IsOpen());
  EXPECT_TRUE(game.calls.empty());
  EXPECT_TRUE(ui_tooltips.GetInt() != 0);
}

// Only the product of width and height counts, not the shape. 1100 x 850 is 935000 pixels: 60328
// from 1152 x 864 but 148568 from 1024 x 768, so index 2. The last case, 633216, lies 153216 from
// both 480000 and 786432, and the lower index wins the tie.
TEST_F(OptionsMenus, TheResolutionShownIsTheNearestPixelCount) {
  const struct {
    int width, height, index;
  } cases[] = {{800, 600, 0},
               {1024, 768, 1},
               {1152, 864, 2},
               {1280, 960, 3},
               {1280, 1024, 4},
               {1600, 1200, 4},
               {640, 480, 0},
               {1100, 850, 2},
               // Halfway between 800 x 600 and 1024 x 768: the first entry.
               {633216, 1, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(CTrxOptionsMenu::NearestResolution(c.width, c.height), c.index)
        << c.width << " x " << c.height;

  {
    // Read when the menu opens; the clicks below are in 1024 x 768 pixels.
    baselib_test::ConsoleVarScope x{r_xres, 1600}, y{r_yres, 1200};
    Open();
  }
  ClickOn("btnSelectGfxOptions");
  EXPECT_EQ(menu->GetChosenResolution(), 4);
  EXPECT_EQ(std::u16string(Find<UIStaticText>("textScreenResolution")->GetText().GetText()),
            u"1280 x 1024");
  // 1600 x 1200 is not in the list and shows as the last entry; going on from there stays put and
  // does not wrap round to the first.
  ClickOn("btnScreenResolutionNext");
  EXPECT_EQ(menu->GetChosenResolution(), 4);
  // Six steps back from index 4 are two more than needed, which shows that the lower end holds as
  // well.
  for (int i = 0; i < 6; ++i) ClickOn("btnScreenResolutionPrev");
  EXPECT_EQ(menu->GetChosenResolution(), 0);
  EXPECT_EQ(std::u16string(Find<UIStaticText>("textScreenResolution")->GetText().GetText()),
            u"800 x 600");
}

TEST_F(OptionsMenus, AScrollSpeedBetweenTheStepsIsKeptUnlessAnotherIsChosen) {
  ScrollSpeed().SetFloat(0.75f);
  Open();
  EXPECT_EQ(menu->GetChosenScrollSpeed(), 1);
  EXPECT_TRUE(On("btnScrollSpeedMedium"));
  ClickOn("btnHighlightNewVehiclesOff");
  ClickOn("btnOk");
  EXPECT_FALSE(IsOpen());
  // OK writes the speed only if its step was changed. 0.75 shows as medium, and writing medium
  // back because of the highlight button would have lost the value between the steps.
  EXPECT_EQ(ScrollSpeed().m_floatValue, 0.75f);
  EXPECT_EQ(tx_highlightnewvehicles.GetInt(), 0);

  Open();
  EXPECT_FALSE(On("btnHighlightNewVehiclesOn"));
  ClickOn("btnScrollSpeedFast");
  EXPECT_TRUE(On("btnScrollSpeedFast"));
  EXPECT_FALSE(On("btnScrollSpeedMedium"));
  ClickOn("btnOk");
  EXPECT_EQ(ScrollSpeed().m_floatValue, 2.0f);
  // Read back: above 1.0 is fast, up to 0.5 slow.
  const struct {
    float value;
    int speed;
  } cases[] = {{0.25f, 0}, {0.5f, 0}, {0.51f, 1}, {1.0f, 1}, {1.5f, 2}};
  for (const auto& c : cases) {
    ScrollSpeed().SetFloat(c.value);
    Open();
    EXPECT_EQ(menu->GetChosenScrollSpeed(), c.speed) << c.value;
    // Closes the menu so that the next Open() reads the next value afresh.
    ClickOn("btnCancel");
  }
}

TEST_F(OptionsMenus, TheEffectsSliderPlaysTheSirenOncePerDragOnTheSoundPage) {
  Open();
  FakeSiren* siren = sirenAudio.siren;
  ASSERT_NE(siren, nullptr);
  auto* slider = Find<UISlider>("sliderVolumeFX");
  // On the game page the sound page sleeps: no siren, the volumes all the same.
  slider->SetValue(0.8f);
  EXPECT_EQ(siren->plays, 0);
  EXPECT_FLOAT_EQ(Volume3d().m_floatValue, 0.8f);
  // The 2D volume is written as half of the slider: 0.8 gives 0.4.
  EXPECT_FLOAT_EQ(Volume2d().m_floatValue, 0.4f);
  ClickOn("btnSelectSoundOptions");
  EXPECT_FALSE(Find("boxSoundOptions")->IsSleeping());
  EXPECT_TRUE(Find("boxGameOptions")->IsSleeping());
  // A drag: the siren starts with the first change and is not started again
  // while it plays.
  slider->SetValue(0.6f);
  slider->SetValue(0.5f);
  slider->SetValue(0.4f);
  EXPECT_EQ(siren->plays, 1);
  // While the siren plays, each change only sets its volume, so it ends at the last position, 0.4,
  // though it was started at 0.6.
  EXPECT_EQ(siren->volume, sirenAudio.AHelperVolumeToDecibel(0.4f));
  // Stands for the sample having run to its end; the next change may then start it again.
  siren->playing = false;
  slider->SetValue(0.3f);
  EXPECT_EQ(siren->plays, 2);
  EXPECT_FLOAT_EQ(Volume2d().m_floatValue, 0.15f);
}

TEST_F(OptionsMenus, DraggingTheEffectsKnobWithTheMouseStartsTheSirenOnce) {
  Open();
  ClickOn("btnSelectSoundOptions");
  FakeSiren* siren = sirenAudio.siren;
  ASSERT_NE(siren, nullptr);
  auto* slider = Find<UISlider>("sliderVolumeFX");
  float x = 0, y = 0;
  slider->GetKnobCentre(x, y);
  // The knob's centre comes in the slider's own coordinates; this turns x and y into screen
  // coordinates in place.
  slider->GetScreenPlacement().TransformPoint(x, y);
  // Holds the button and moves left in steps of 40 pixels, so 200 pixels give six positions, the
  // first on the knob itself. The update after the release lets the manager see the drag end
  // before the next one. y is captured by reference, so a later drag uses the height read anew.
  auto drag = [&](int from, int to) {
    input.left = true;
    for (int px = from; px >= to; px -= 40) MoveTo(px, static_cast<int>(y));
    input.left = false;
    manager->Update();
  };
  drag(static_cast<int>(x), static_cast<int>(x) - 200);
  EXPECT_EQ(siren->plays, 1);
  // Only a bound is checked, because how far 200 pixels move the value depends on the slider's
  // width in the layout.
  EXPECT_LT(Volume3d().m_floatValue, 0.6f);
  EXPECT_FLOAT_EQ(Volume2d().m_floatValue, Volume3d().m_floatValue * 0.5f);
  // The next drag after the siren ended starts it again.
  siren->playing = false;
  // The first drag moved the knob, so its centre has to be read again or the press would miss it.
  slider->GetKnobCentre(x, y);
  slider->GetScreenPlacement().TransformPoint(x, y);
  drag(static_cast<int>(x), static_cast<int>(x) - 80);
  EXPECT_EQ(siren->plays, 2);
}

TEST_F(OptionsMenus, CancelPutsTheLiveVolumesAndBrightnessBackAlsoOnTheMenuMusic) {
  auto* mainMenu = GuiGetScreenAs<CTrxMainMenu>(GuiSlot::kMainMenu);
  ASSERT_NE(mainMenu, nullptr);
  mainMenu->Open();
  ASSERT_TRUE(mainMenu->HasBackgroundMusic());
  // The main menu's own button opens the options and sleeps under them.
  float x = 0, y = 0;
  const UIElement* options = FindElement<UIElement>(*mainMenu, "options");
  ASSERT_NE(options, nullptr);
  x = options->GetWidth() / 2, y = options->GetHeight() / 2;
  options->GetScreenPlacement().TransformPoint(x, y);
  ClickAt(static_cast<int>(x), static_cast<int>(y));
  ASSERT_TRUE(IsOpen());
  EXPECT_TRUE(mainMenu->IsSleeping());
  // The start of the recorded line for the main menu's music stream; the decibels follow it. It
  // shows that the running stream is changed, and not only the variable.
  const std::string stream = "SetVolume " + std::to_string(sirenAudio.lastStream) + " ";

  Find<UISlider>("sliderVolumeMusic")->SetValue(0.8f);
  EXPECT_FLOAT_EQ(MusicVolume().m_floatValue, 0.8f);
  // Only the last recorded call is compared, so this comes before the other sliders are moved.
  EXPECT_EQ(sirenAudio.calls.back(),
            stream + std::to_string(sirenAudio.AHelperVolumeToDecibel(0.8f)));
  Find<UISlider>("sliderVolumeFX")->SetValue(0.2f);
  Find<UISlider>("sliderBrightness")->SetValue(0.9f);
  EXPECT_FLOAT_EQ(tx_gamma.m_floatValue, 1.4f);
  ClickOn("btnCancel");
  EXPECT_FALSE(IsOpen());
  EXPECT_FLOAT_EQ(MusicVolume().m_floatValue, 0.3f);
  EXPECT_EQ(sirenAudio.calls.back(),
            stream + std::to_string(sirenAudio.AHelperVolumeToDecibel(0.3f)));
  EXPECT_FLOAT_EQ(Volume3d().m_floatValue, 1.0f);
  EXPECT_FLOAT_EQ(Volume2d().m_floatValue, 0.5f);
  EXPECT_FLOAT_EQ(tx_gamma.m_floatValue, 1.0f);
  // The options' closing wakes the main menu.
  EXPECT_FALSE(mainMenu->IsSleeping());
  mainMenu->Close();
}

TEST_F(OptionsMenus, AResolutionRestartsTheVideoModeAndDetailAlsoAsksForARestart) {
  Open();
  ClickOn("btnSelectGfxOptions");
  ClickOn("btnScreenResolutionNext");
  ClickOn("btnOk");
  EXPECT_EQ(r_xres.GetInt(), 1152);
  EXPECT_EQ(r_yres.GetInt(), 864);
  EXPECT_EQ(r_colorbits.GetInt(), 32);
  // The mask size is updated before the mode changes. A new colour depth, further down, changes
  // the mode without touching the mask.
  EXPECT_EQ(game.calls, (std::vector<std::string>{"UpdateScreenMaskSize()", "ChangeScreenMode()"}));
  EXPECT_EQ(TheNoticeBox().GetParent(), nullptr);

  // The colour depth: both variables, the mode restarted, no notice. The
  // clicks are in 1024 x 768 pixels.
  r_xres.SetInt(1024);
  r_yres.SetInt(768);
  game.calls.clear();
  Open();
  ClickOn("btnSelectGfxOptions");
  ClickOn("btnColorDepth16");
  EXPECT_TRUE(On("btnColorDepth16"));
  EXPECT_FALSE(On("btnColorDepth24"));
  ClickOn("btnOk");
  EXPECT_EQ(r_colorbits.GetInt(), 16);
  EXPECT_EQ(r_tex_bits.GetInt(), 16);
  EXPECT_EQ(game.calls, std::vector<std::string>{"ChangeScreenMode()"});
  EXPECT_EQ(TheNoticeBox().GetParent(), nullptr);

  // The detail: the notice too.
  game.calls.clear();
  Open();
  ClickOn("btnSelectGfxOptions");
  EXPECT_EQ(menu->GetChosenColorDepth(), 16);
  ClickOn("btnColorDepth24");
  ClickOn("btnGfxDetailsLow");
  ClickOn("btnOk");
  // The button named 24 writes 32 bits.
  EXPECT_EQ(r_colorbits.GetInt(), 32);
  EXPECT_EQ(DetailLevel().GetInt(), 0);
  // Depth and detail changed together still restart the mode only once.
  EXPECT_EQ(game.calls, std::vector<std::string>{"ChangeScreenMode()"});
  ASSERT_NE(TheNoticeBox().GetParent(), nullptr);
  const auto* message = FindElement<UIStaticText>(TheNoticeBox(), "textMessage");
  ASSERT_NE(message, nullptr);
  // The key is compared and not the translated text, so the check does not depend on the
  // language's wording.
  EXPECT_EQ(std::u16string(message->GetTextKey().GetText()), u"ID_RESTART_NEEDED");
}

// The string is put together in a fixed order: tx_nomodelshadow without object shadows, then
// ;tx_noshadow without floor shadows, then ;tx_lowdetail for a detail below 2. The separator
// belongs to the later parts, so the string starts with a semicolon when object shadows are on.
// tx_shadow follows the floor alone, and the fake shadow is its opposite.
TEST_F(OptionsMenus, TheShaderExclusionFollowsTheShadowsAndTheDetail) {
  const struct {
    bool object, floor;
    int detail;
    const char* exclusion;
    bool shadow;
  } cases[] = {{false, true, 2, "tx_nomodelshadow", true},
               {true, false, 1, ";tx_noshadow;tx_lowdetail", false},
               {true, true, 0, ";tx_lowdetail", true},
               {false, false, 2, "tx_nomodelshadow;tx_noshadow", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exclusion);
    Open();
    menu->SetObjectShadows(c.object);
    menu->SetFloorShadows(c.floor);
    menu->SetDetail(c.detail);
    manager->Update();
    // Each case starts from what the one before it saved and must differ from that; otherwise OK
    // would stay disabled and the menu would not close.
    ClickOn("btnOk");
    ASSERT_FALSE(IsOpen());
    EXPECT_STREQ(r_shader_exclusion.GetString(), c.exclusion);
    EXPECT_EQ(tx_shadow.GetInt() != 0, c.shadow);
    EXPECT_EQ(FakeShadow().GetInt() != 0, !c.shadow);
    // Read back: the floor's exclusion takes the objects' shadows too.
    Open();
    EXPECT_EQ(menu->GetChosenObjectShadows(), c.object && c.floor);
    EXPECT_EQ(menu->GetChosenFloorShadows(), c.floor);
    EXPECT_EQ(menu->GetChosenDetail(), c.detail);
    ClickOn("btnCancel");
    if (TheNoticeBox().GetParent() != nullptr) TheNoticeBox().Close();
  }
  EXPECT_EQ(CTrxOptionsMenu::ShaderExclusion(true, true, 2), "");
}

TEST_F(OptionsMenus, WithoutShadowSupportTheShadowButtonsAreDisabled) {
  // The menu was built in SetUp() while shadows were still supported, so this works only because
  // support is asked for again later, on opening.
  game.shadows = false;
  Open();
  for (const char* id :
       {"btnObjectShadowsOn", "btnObjectShadowsOff", "btnFloorShadowsOn", "btnFloorShadowsOff"})
    EXPECT_FALSE(Enabled(id)) << id;
  // Shown as off although tx_shadow is true and nothing is excluded: the missing support outweighs
  // the variables.
  EXPECT_FALSE(menu->GetChosenObjectShadows());
  EXPECT_FALSE(menu->GetChosenFloorShadows());
  EXPECT_TRUE(On("btnObjectShadowsOff"));
  EXPECT_TRUE(Enabled("btnGfxDetailsLow"));
}

TEST_F(OptionsMenus, WhileAMissionRunsTheDifficultyCannotBeChanged) {
  for (bool running : {true, false}) {
    SCOPED_TRACE(running ? "running" : "no mission");
    game.exists = true;
    // The game exists in both rounds, so the mission state alone decides: 0 is a running mission,
    // -1 none.
    game.missionState = running ? 0 : -1;
    Open();
    EXPECT_EQ(Enabled("btnCampaignEasy"), !running);
    EXPECT_EQ(Enabled("btnCampaignHard"), !running);
    const BLColor expected = running ? menu->GetDisabledTextColor() : menu->GetEnabledTextColor();
    const BLColor& shown = Find<UIStaticText>("textCampaignEasy")->GetColor();
    EXPECT_EQ(shown.r, expected.r);
    EXPECT_EQ(shown.a, expected.a);
    ClickOn("btnCampaignHard");
    // A click on the disabled button is ignored and leaves the 1 from SetUp(); without a mission
    // it chooses 2, which Cancel then drops, so the variable is still 1 at the end.
    EXPECT_EQ(menu->GetChosenDifficulty(), running ? 1 : 2);
    EXPECT_TRUE(On("btnCampaignMedium") == running);
    ClickOn("btnCancel");
  }
  // The layout's two colours differ.
  EXPECT_NE(menu->GetDisabledTextColor().r, menu->GetEnabledTextColor().r);
  EXPECT_EQ(Difficulty().GetInt(), 1);
}

TEST_F(OptionsMenus, UnregisteredVariablesShowTheirDefaultsAndAreNotWritten) {
  BLConsoleVarRegistry* registry = BLConsoleVarRegistry::GetInstance();
  BLConsoleVar& difficulty = Difficulty();
  BLConsoleVar& detail = DetailLevel();
  // Both values differ from the defaults the menu falls back to, 1 and 2, so the checks below can
  // tell a default from a value read.
  difficulty.SetInt(0);
  detail.SetInt(0);
  registry->Unregister(&difficulty);
  registry->Unregister(&detail);
  Open();
  EXPECT_EQ(menu->GetChosenDifficulty(), 1);
  EXPECT_EQ(menu->GetChosenDetail(), 2);
  menu->SetDifficulty(2);
  menu->SetDetail(1);
  manager->Update();
  ClickOn("btnOk");
  EXPECT_FALSE(IsOpen());
  ASSERT_TRUE(registry->Register(&difficulty));
  ASSERT_TRUE(registry->Register(&detail));
  // Still the 0 from before: neither the choices made, 2 and 1, nor the defaults were written,
  // although OK was enabled and closed the menu.
  EXPECT_EQ(difficulty.GetInt(), 0);
  EXPECT_EQ(detail.GetInt(), 0);
}

}  // namespace
