// The UI's services in the program: the game's answer the Game controller
// (existence, mission, pause), the audio's make and play streams of the
// audio manager and drive the soundtrack player, the input's answer without
// an input manager as with no devices; the save games' menu screenshot
// comes from the main menu, which is not there; the Game's and the
// scripts' calls onto the in-game screens find none. The output is OpenAL's
// loopback device.
#include "Game/campaign/ECampaign.h"
#include "Game/control/GameCameraInput.h"
#include "Game/control/GameInputActions.h"
#include "Game/control/GameMouseSelection.h"
#include "Game/freeplay/EFreeplay.h"
#include "Game/game/Game.h"
#include "Game/game/GameServices.h"
#include "Game/mission/EMissionServices.h"
#include "Game/squad/ESquadArrivals.h"
#include "Game/start/GameStart.h"
#include "Gui/element/UIVars.h"
#include "Gui/screens/CTrxNavigator.h"
#include "Gui/screens/GuiManager.h"
#include "Scripting/services/GameDialog.h"
#include "Scripting/services/ScriptInterface.h"
#include "actions/classes/EPersonActionServices.h"
#include "world/scene/ESceneNeighbours.h"
#include "world/scene/ESceneStream.h"
#include "world/serializer/ESerializer.h"
#include "GameMapArrivalSeams.h"
#include "GameApplication.h"
#include "GameModes.h"
#include "Gui/services/UIAudioServices.h"
#include "Gui/services/UIGameServices.h"
#include "Gui/services/UIInputServices.h"
#include "AudioShellFixture.h"
#include "audio/helper/AHelper.h"
#include "audio/music/ASoundtrackPlayer.h"
#include "audio/samples/AManager.h"
#include "audio/streams/AStream.h"
#include "audio_test/AudioFixtures.h"
#include "input/manager/InputManager.h"
#include "objects/core/EObjectVehicleServices.h"
#include "platform/Events.h"
#include "world/scene/ESaveGame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace shell_test {
namespace {

// The tests call the service interfaces of the UI, the scripts, the mission and the game against
// the program's own implementations, and mostly check what those answer when the thing behind them
// is absent. The fixture adds what some of them need present: a playable sound file, a campaign
// file with two missions, the program's campaign in place of the fake, and running audio.
class GuiSeams : public AudioShellFixture {
 protected:
  // The files are written before a test can ask for them. The campaign itself is read later, by
  // the first step of startgame, so a test that needs its missions has to start a game.
  void SetUp() override {
    AudioShellFixture::SetUp();
    audio_test::WavSpec spec;
    spec.data = audio_test::SinePcm16(1, 22050, 4000, 440.0);
    scratch.Write("mods/demo/Audio/menu.wav", audio_test::MakeWav(spec));
    // The second mission sits at position 1 but has index 2, which lets a test tell a position in
    // the list from a mission's index.
    scratch.Write("mods/demo/Specs/campaign.xml",
                  "<campaign><mission name='M_ONE' index='1' order='0' map='a.txm' "
                  "script='a.script' budget='5000'/><mission name='M_TWO' index='2' "
                  "order='1' map='b.txm' script='b.script' budget='-1' final='1'/></campaign>");
    RemoveFake<ECampaign>();  // the program's campaign reads the file
    StartAudio();
  }
};

TEST_F(GuiSeams, TheGameServicesAnswerTheController) {
  UIGameServices* game = UIGameServices::Get();
  EXPECT_FALSE(game->GameExists());
  // The state is -1 without a controller and again, further down, with a controller but no
  // mission. The number alone cannot tell the two apart; GameExists can.
  EXPECT_EQ(game->EMissionGetState(), -1);
  game->GamePause();  // without a controller: nothing

  ASSERT_TRUE(Run("startgame c/m.x"));
  ASSERT_NE(GetGameController(), nullptr);
  EXPECT_TRUE(game->GameExists());
  EXPECT_EQ(game->EMissionGetState(), -1);  // no mission yet
  EXPECT_FALSE(game->EMissionIsTutorial());
  EXPECT_FALSE(game->EFreeplayIsRunning());
  game->GamePause();
  EXPECT_TRUE(GetGameController()->IsPaused());
  game->GameResume();
  EXPECT_FALSE(GetGameController()->IsPaused());
  // The player's pause and the plain pause end in the same paused state here, and one GameResume
  // lifts either of them.
  game->GamePauseByPlayer();
  EXPECT_TRUE(GetGameController()->IsPaused());
  game->GameResume();
}

TEST_F(GuiSeams, TheCampaignAndTheModsAreCopiedForTheScreens) {
  ASSERT_TRUE(Run("startgame c/m.x"));
  UIGameServices* game = UIGameServices::Get();
  ASSERT_EQ(game->ECampaignGetMissionCount(), 2);
  UICampaignMission mission;
  // The argument is a position counted from 0, so 1 is the second mission, whose own index is 2.
  // With two missions, positions 2 and -1 are outside the list and answer false.
  ASSERT_TRUE(game->ECampaignGetMission(1, mission));
  EXPECT_EQ(mission.nameKey, BLWString(u"M_TWO"));
  EXPECT_EQ(mission.index, 2);
  EXPECT_FALSE(game->ECampaignGetMission(2, mission));
  EXPECT_FALSE(game->ECampaignGetMission(-1, mission));
  // No mission has index 7, and an unknown index gives -1 instead of an error.
  EXPECT_EQ(game->ECampaignGetResult(7), -1);
  EXPECT_FALSE(game->ECampaignHasProgress());
  EXPECT_FALSE(game->ECampaignHasMedal(3));
  game->ECampaignResetProgress();
  game->ECampaignSetMedal(3);
  // Setting one medal is enough to count as progress: HasProgress was false before and nothing
  // else was recorded in between.
  EXPECT_TRUE(game->ECampaignHasMedal(3));
  EXPECT_TRUE(game->ECampaignHasProgress());
  EXPECT_EQ(game->ECampaignGetNextMissionIndex(), -1);  // no mission runs
  UIAwardRecord award;
  EXPECT_FALSE(game->EAwardManagerFindAwardOfType(6, award));  // no awards file here
  EXPECT_FALSE(game->EAwardManagerFindAward(1, 1.0f, award));
  std::vector<UIVehicleRecord> vehicles;
  // An unknown category is reported through the result, so a caller has to check it before using
  // the list.
  EXPECT_FALSE(game->ESquadVehicleCatalogueGetCategory(u"no such category", vehicles));
  EXPECT_EQ(game->ESceneCountIntactVehiclesOfPrototype("mod:x.txp"), 0);
  EXPECT_EQ(game->ESquadArrivalsCountOrdered("mod:x.txp"), 0);
  UISquadOrder order;
  order.prototype = "mod:x.txp";
  order.price = 100;
  game->ESquadArrivalsOrder(order);  // the arrivals take it: on its way
  // The count was 0 before the order, so the 1 is this order, taken in although no vehicle has
  // arrived yet.
  EXPECT_EQ(game->ESquadArrivalsCountOrdered("mod:x.txp"), 1);
  // -1 stands for no free play running and has to be kept apart from a real count of 0.
  EXPECT_EQ(game->EFreeplayGetBaseCount("mod:x.txp"), -1);  // no free play
  UIModRecord mod;
  // Positions run from 0, so the count itself is the first one past the end.
  EXPECT_FALSE(game->EModManagerGetMod(game->EModManagerGetModCount(), mod));
}

TEST_F(GuiSeams, WithoutAWindowOrAnEngineTheVideoModeAnswersDoNothing) {
  UIGameServices* game = UIGameServices::Get();
  // The two pairs start with different values on purpose. If neither call wrote anything, -1 would
  // meet -2 and the comparison would fail.
  int width = -1, height = -1, measuredWidth = -2, measuredHeight = -2;
  game->AppGetDesktopSize(width, height);
  AppGetDesktopSize(&measuredWidth, &measuredHeight);
  EXPECT_EQ(width, measuredWidth);
  EXPECT_EQ(height, measuredHeight);
  // Compared with the program's own answer and not with a constant, because the result may depend
  // on the machine.
  EXPECT_EQ(game->AppShadowsSupported(), AppShadowsSupported());
  EXPECT_FALSE(game->QuenvikWrapperChangeScreenMode());
  // No game window: the wait for the player's return ends at once.
  game->AppWaitForWindowReturn();
  game->GameUpdateScreenMaskSize();
  game->EModManagerRescan();
}

TEST_F(GuiSeams, AQuitRequestDuringThePublishingPauseStaysForTheMainLoop) {
  // The quit message is posted before the sleep, so it is already waiting while AppSleep runs.
  platform::PostQuitMessage(5);
  UIGameServices::Get()->AppSleep(1);
  platform::WindowMessage message;
  ASSERT_TRUE(platform::PeekWindowMessage(nullptr, &message));
  EXPECT_EQ(message.message, platform::kMessageQuit);
  // The exit code must survive the pause as well, since the main loop ends the program with it.
  EXPECT_EQ(message.wParam, 5u);
  // The first peek took the message out. An empty queue now shows that the sleep did not leave a
  // second copy.
  EXPECT_FALSE(platform::PeekWindowMessage(nullptr, &message));
}

TEST_F(GuiSeams, TheScreensGuardedNumbersKeepTheirValues) {
  // Zero, a positive, a negative and the largest 32-bit int: whatever form the value is kept in,
  // Get has to return exactly what Set was given, also at the upper limit.
  for (int value : {0, 1234, -7, 2147483647}) {
    std::unique_ptr<UIGuardedInt> guarded = UIGameServices::Get()->MakeGuardedInt();
    ASSERT_NE(guarded, nullptr);
    guarded->Set(value);
    EXPECT_EQ(guarded->Get(), value);
  }
}

TEST_F(GuiSeams, WithoutAMissionTheScreensSeeNoMissionAndEveryCommandIsAllowed) {
  UIGameServices* game = UIGameServices::Get();
  // The same checks run twice, first without a controller and then with a controller that has no
  // mission. The screens must see no difference, and the streamed flag tells which pass failed.
  for (bool started : {false, true}) {
    if (started) {
      ASSERT_TRUE(Run("startgame c/m.x"));
    }
    EXPECT_FALSE(game->GameHasMission()) << started;
    EXPECT_EQ(game->GameGetTicks(), 0) << started;
    EXPECT_EQ(game->EMissionGetMoney(), 0) << started;
    EXPECT_FALSE(game->EMissionIsCutsceneRunning()) << started;
    // With no mission there is nothing to object to a command, so the answer is true and not false
    // as for the other questions here.
    EXPECT_TRUE(game->EMissionOnCheckCommand("Move", nullptr, nullptr)) << started;
    game->EMissionOnPreCommand("Move", nullptr, nullptr);
    game->EVoiceTablePlayCommandVoice("Move", "Man", 1, OstVector_cl(0, 0, 0));
    EXPECT_EQ(game->EMissionComputeRating().overall, 0.0f) << started;
    EXPECT_EQ(game->EMissionGetFailReason().Length(), 0) << started;
    EXPECT_EQ(game->EFreeplayGetScore(), 0) << started;
    // The list starts with one entry, so finding it empty proves that the call clears it instead
    // of leaving it untouched.
    std::vector<OstVector_cl> marks(1);
    game->EFreeplayGetEventMarks(marks);
    EXPECT_TRUE(marks.empty()) << started;
    EXPECT_TRUE(game->EFreeplayMakeHighscoreCode("A", 1).IsEmpty()) << started;
    game->EMissionSetMoney(5000);  // no mission: nothing changes
    EXPECT_EQ(game->EMissionGetMoney(), 0) << started;
    EXPECT_EQ(game->EFreeplayGetPrices().maxBudget, 200000) << started;  // the defaults
    EXPECT_EQ(game->ESceneCountObjectsOfPrototype("mod:x.txp"), 0) << started;
  }
  // The time depends on the clock, so it can only be bounded and not compared with a value.
  EXPECT_GE(game->GameGetTime(), 0.0);
}

TEST_F(GuiSeams, ThePopupMenusScrollLockNeverDropsBelowZero) {
  UIGameServices* game = UIGameServices::Get();
  // The camera's edge scroll reads the same lock.
  const GameCameraPointer* pointer = GameCameraPointer::Get();
  ASSERT_EQ(game->GameGetScrollLock(), 0);
  game->GameIncScrollLock();
  game->GameIncScrollLock();
  EXPECT_EQ(game->GameGetScrollLock(), 2);
  EXPECT_EQ(pointer->GetEdgeScrollLock(), 2);
  // Three releases against two locks: 2, 1, 0, and the third stays at 0. If it went to -1, the
  // next lock would bring the count to 0 and have no effect.
  for (int i = 0; i < 3; ++i) game->GameDecScrollLock();
  EXPECT_EQ(game->GameGetScrollLock(), 0);
  EXPECT_EQ(pointer->GetEdgeScrollLock(), 0);
}

TEST_F(GuiSeams, TheCameraPointerIsTheInterfacesAndTheSettingsOne) {
  const GameCameraPointer* pointer = GameCameraPointer::Get();
  // Both sides are asked at the same moment, so the test holds whatever state the menu is in.
  EXPECT_EQ(pointer->IsIngameMenuOpen(), IsIngameMenuOpen());
  // The setting is a float used as a switch, and both positions are tried so that a fixed answer
  // cannot pass.
  for (float hardware : {1.0f, 0.0f}) {
    ui_hardwarecursor.SetFloat(hardware);
    EXPECT_EQ(pointer->IsHardwareCursor(), hardware != 0.0f);
  }
}

TEST_F(GuiSeams, TheAudioServicesMakePlayAndReleaseStreams) {
  UIAudioServices* audio = UIAudioServices::Get();
  // An id of 0 means that no stream was made, here because the file is missing.
  EXPECT_EQ(audio->AManagerCreateStream("mod:/Audio/missing.wav", 16), 0);
  const int stream = audio->AManagerCreateStream("mod:/Audio/menu.wav", 16);
  ASSERT_NE(stream, 0);
  AManager* manager = AManager::Existing();
  // Asks the manager directly, so the id handed to the UI is shown to name a real stream.
  ASSERT_NE(manager->FindStreamById(stream), nullptr);
  // The stream takes decibels, so a linear volume such as 0.5 has to go through the conversion
  // first.
  audio->AStreamSetVolume(stream, audio->AHelperVolumeToDecibel(0.5f));
  audio->AStreamPlay(stream, true);
  EXPECT_TRUE(manager->FindStreamById(stream)->IsPlaying());
  audio->AManagerReleaseStream(stream);
  EXPECT_EQ(manager->FindStreamById(stream), nullptr);
  // The UI holds ids and not pointers, so a call with an id that has already been released, or
  // with 0, finds no stream and does nothing.
  audio->AManagerReleaseStream(stream);  // gone: nothing
  audio->AStreamPlay(0, false);

  EXPECT_EQ(audio->AHelperVolumeToDecibel(1.0f), AHelper::VolumeToDecibel(1.0f));
  EXPECT_FLOAT_EQ(audio->AHelperGetMusicVolume(), AHelper::Existing()->GetMusicVolume());
  // Pause and resume are read back from the soundtrack player itself, which shows that the service
  // drives the one instance.
  audio->ASoundtrackPlayerPause();
  EXPECT_TRUE(ASoundtrackPlayer::GetInstance()->IsPaused());
  audio->ASoundtrackPlayerResume();
  EXPECT_FALSE(ASoundtrackPlayer::GetInstance()->IsPaused());
}

TEST_F(GuiSeams, AHintsVoicePlaysIn2D) {
  EMissionServices* mission = EMissionServices::Get();
  // As with the streams, 0 means that nothing was made, and asking whether 0 is playing is allowed
  // and answers false.
  EXPECT_EQ(mission->PlaySample("mod:/Audio/missing.wav"), 0);
  EXPECT_FALSE(mission->IsSamplePlaying(0));
  const int id = mission->PlaySample("mod:/Audio/menu.wav");
  ASSERT_NE(id, 0);
  // PlaySample both makes and starts the sample; no separate play call is needed.
  EXPECT_TRUE(mission->IsSamplePlaying(id));
}

TEST_F(GuiSeams, TheTutorialVoiceIsASampleOfItsOwnPlayedOnce) {
  UIAudioServices* audio = UIAudioServices::Get();
  // A missing file and an empty name both give a null pointer, so a caller has to check before
  // using the sound.
  EXPECT_EQ(audio->LoadSound("mod:/Audio/missing.wav"), nullptr);
  EXPECT_EQ(audio->LoadSound(""), nullptr);
  std::unique_ptr<UISound> voice = audio->LoadSound("mod:/Audio/menu.wav");
  ASSERT_NE(voice, nullptr);
  // Loading does not start the sound. That leaves room to set the volume before the first note is
  // heard.
  EXPECT_FALSE(voice->IsPlaying());
  voice->SetVolume(audio->GetEffectsVolumeDecibels());
  voice->PlayOnce();
  EXPECT_TRUE(voice->IsPlaying());
  voice->Stop();
  EXPECT_FALSE(voice->IsPlaying());
  // Resume also works after Stop, so a stopped voice is still usable until its owner lets it go.
  voice->Resume();
  EXPECT_TRUE(voice->IsPlaying());
  voice.reset();  // the sample goes with it
  // The effects volume for such a voice is the 3D volume setting turned into decibels, not the
  // music volume.
  EXPECT_EQ(audio->GetEffectsVolumeDecibels(),
            AHelper::VolumeToDecibel(AHelper::Existing()->Get3DVolume()));
}

TEST_F(GuiSeams, WithoutTheInGameScreensTheGameAndTheScriptsFindNone) {
  // The premise of the whole test. If an infobar existed, the calls below would reach real screens
  // and the checks would mean something else.
  ASSERT_EQ(GuiGetScreen(GuiSlot::kInfobar), nullptr);
  GameCommandServices* commands = GameCommandServices::Get();
  GameCommandServices::Query query;
  // Set to a value other than 0 so that the check below proves that the query is reset even when
  // no screen answers it.
  query.targetCode = 5;
  commands->GetCommandsAt(10, 10, query);
  EXPECT_TRUE(query.commands.empty());
  EXPECT_EQ(query.target, nullptr);
  EXPECT_EQ(query.targetCode, 0);
  EXPECT_FALSE(commands->IsPopupMenuOpen());
  commands->OpenPopupMenu(100, 100);
  // Opening has no menu to open and must leave the state unchanged.
  EXPECT_FALSE(commands->IsPopupMenuOpen());
  EXPECT_EQ(commands->GetDefaultCursorImage(), nullptr);
  commands->ShowHint("ID_HINT");
  commands->ClearHint();

  GameInterfaceServices* screens = GameInterfaceServices::Get();
  // This and the calls without a check after them are tested by returning at all: each has to cope
  // with a missing screen, and several with a null argument too.
  screens->UpdateInfobarSelection(nullptr);
  screens->OnInterfaceObjectDeleted(nullptr);
  screens->SetMessageTickerPaused(true);
  EPersonActionServices* persons = EPersonActionServices::Get();
  EXPECT_FALSE(persons->HasMessageTicker());
  persons->AddTickerMessage(u"line");
  persons->AddTickerMessage(nullptr);
  EXPECT_FALSE(persons->IsInfobarSelected(nullptr));
  EMissionServices::Get()->ShowCountdown(BLWString(u"00:10"));
  EMissionServices::Get()->ShowHint(BLWString(u"a hint"));

  ScriptInterfaceServices* scripts = ScriptInterfaceServices::Get();
  // Runs up to kScreenCount, so a screen added to the enumeration is covered without a change
  // here.
  for (int i = 0; i < ScriptInterfaceServices::kScreenCount; ++i) {
    const auto screen = static_cast<ScriptInterfaceServices::Screen>(i);
    EXPECT_FALSE(scripts->HasScreen(screen)) << i;
    scripts->Sleep(screen);
    // Opening must not make a screen that does not exist, which is why IsShown is asked after it.
    scripts->Open(screen);
    EXPECT_FALSE(scripts->IsShown(screen)) << i;
  }
  EXPECT_FALSE(scripts->BlinkPopupCommand("Move", true));
  scripts->BlinkVehicleEntry("Fire Dept", "ID_NAME_LF", true);
  scripts->FadeOutVehicleBrowser("Fire Dept");
  EXPECT_FALSE(scripts->IsVehicleBrowserShown("Fire Dept"));
  EXPECT_FALSE(scripts->IsVehicleSelected("Police", "ID_NAME_CAR"));
  scripts->BlinkCrewButton("ID_NAME_FIGHTER", true);
  EXPECT_EQ(scripts->GetNumCrewMembersAdded(), 0);
  EXPECT_FALSE(scripts->IsTutorialMessageOpen());
  scripts->HideTutorialOverlay();
  scripts->CloseTutorialInstruction();
  // Without the GUI behind it no dialog can be made, and the scripts get null to check.
  EXPECT_EQ(ScriptDialogServices::Get()->CreateDialog(""), nullptr);
  ESquadArrivalServices::Get()->SetAircraftButton(false, 12.5f);
  ESquadOrder given;
  given.prototype = "mod:x.txp";
  ESquadArrivalServices::Get()->GiveBackOrder(given);
  EFreeplayServices::Get()->ShowEarning(500);
  EFreeplayServices::Get()->RefreshBudget();

  // The loading sequences without a loading screen: nothing shows nor draws.
  GameStartHooks* start = GameStartHooks::Get();
  start->ShowLoadingScreen("ID_01");
  // The text may be null as well as a real id; both have to pass without a loading screen.
  start->ShowLoadingScreen(nullptr);
  start->SetLoadingProgress(3.0f);
  start->DrawLoadingFrame();
  start->HideLoadingScreen();
  // None of the loading calls may have created the screen on its own.
  EXPECT_EQ(GuiGetScreen(GuiSlot::kLoadingScreen), nullptr);
}

TEST_F(GuiSeams, WithoutTheNavigatorAndTheObjectivesTheKeysAndTheirCallsFindNone) {
  // The navigator's absence is checked first, for the same reason as the infobar's above:
  // everything below relies on it.
  ASSERT_EQ(GuiGetScreen(GuiSlot::kNavigator), nullptr);
  GameInterfaceServices* screens = GameInterfaceServices::Get();
  screens->ShowGameSpeed();
  screens->SetObjectivesTitle("ID_01");
  screens->SetObjectivesTitle(nullptr);
  screens->SetTipsText("M01_TIPS");
  screens->SetTipsText(nullptr);
  screens->HideInterfaceScreens();
  screens->WakeInterfaceScreens();
  screens->ResetInterfaceScreens();
  GameStartHooks::Get()->SetObjectivesMissionText("");
  GameStartHooks::Get()->SetObjectivesMissionText(nullptr);
  GameStartHooks::Get()->SetupFreeplayScreens();
  ECampaignScreens::Get()->RefreshObjectives();
  ECampaignScreens::Get()->HideObjectivesAndMissionPanel();
  EFreeplayServices::Get()->ShowIncident("ID_FIRE", 8, 30, OstVector_cl(1, 2, 3));
  EFreeplayServices::Get()->ShowIncident(nullptr, 8, 30, OstVector_cl(1, 2, 3));

  GameKeyServices* keys = GameKeyServices::Get();
  EXPECT_FALSE(keys->IsVehicleBrowserShown());
  keys->ShowGameSpeed(2.0f);
  keys->ToggleIngameMenu();
  keys->ToggleObjectives();
  // The values run from -1 to 4 so that both ends of the range are tried; without a browser none
  // of them may do more than return.
  for (int organisation : {-1, 0, 1, 2, 3, 4}) keys->ToggleVehicleList(organisation);
  keys->ShowPauseDialog();
  keys->SetDefaultCursor();
  // The free-play quit dialog is not open outside a game: the key does not
  // pause.
  EXPECT_FALSE(keys->ToggleFreeplayMenu());

  ScriptInterfaceServices* scripts = ScriptInterfaceServices::Get();
  scripts->BlinkButton(ScriptInterfaceServices::kNavigator, "btnObjectives", true);
  scripts->EnableButton(ScriptInterfaceServices::kNavigator, "btnFireDept", false);
  scripts->UnlockButton(ScriptInterfaceServices::kObjectives, "ob_bntExit");
  // A null button name has to be tolerated in addition to the missing screen.
  scripts->BlinkButton(ScriptInterfaceServices::kNavigator, nullptr, true);
  scripts->SetObjectivesMission("ID_01");
  scripts->ShowBriefingView();
  scripts->ShowObjectiveLines();
  scripts->SetObjectivesUnlocked(true);

  UIGameServices* game = UIGameServices::Get();
  EXPECT_EQ(game->EMissionGetObjectiveCount(), 0);
  // Both outputs get a value beforehand. When the call answers false the key must still read
  // "kept", so a caller's text is not wiped by a failed lookup.
  BLWString key(u"kept");
  bool accomplished = true;
  EXPECT_FALSE(game->EMissionGetObjective(0, key, accomplished));
  EXPECT_EQ(key, BLWString(u"kept"));
  game->EFreeplayFinish(u"ID_FREEPLAY_FINISHED_BY_USER", u"");  // no free play: nothing

  // The map screen's and the radar's seams without them.
  EXPECT_FALSE(screens->HasMapScreen());
  // The step time, the scene setup and the radar calls below are made without asking for the
  // screen first, so each has to check for it itself.
  screens->AdvanceMapScreenStepTime(0.05f);
  screens->SetupMapScreenFromScene();
  ESceneStreamServices::Get()->ResetMessageDisplay();
  EXPECT_FALSE(screens->IsRadarShown());
  screens->ShowRadar();
  screens->LoadRadarPicture("base:Maps/none.tga");
  // The marker is null and the radar is absent, as can happen when a script runs before the
  // interface is built.
  screens->AddRadarMarker(nullptr);
  screens->SetRadarMarkerActive(nullptr, true);
  ESceneNeighbours::Get()->SetRadarBounds(1000, 2000, 0, 0);
  EXPECT_FALSE(ESceneStreamServices::Get()->HasRadar());
  game->GameSetCameraMovedByRadar();
  // The mark that the radar moved the camera is kept by the game, so setting it without one leaves
  // no trace.
  EXPECT_FALSE(game->GameIsCameraMovedByRadar());  // no game
}

TEST_F(GuiSeams, ASaveGamesBrowserLockIsTheScreensOwnAndNoScreenSleeps) {
  GameInterfaceServices* screens = GameInterfaceServices::Get();
  // Set through one service and read through two other ways, which must agree because they share
  // one lock.
  screens->SetVehicleBrowserDisabled(true);
  EXPECT_TRUE(IsVehicleBrowserDisabled());  // the lock the browsers read
  EXPECT_TRUE(GameKeyServices::Get()->IsVehicleBrowserDisabled());
  // The lock does not belong to a screen and would stay set after the test, so it is released
  // here; the next line confirms it.
  screens->SetVehicleBrowserDisabled(false);
  EXPECT_FALSE(screens->IsVehicleBrowserDisabled());
  for (auto screen : {GameInterfaceServices::kNavigator, GameInterfaceServices::kInfobar,
                      GameInterfaceServices::kRadar, GameInterfaceServices::kMapScreen}) {
    screens->PutToSleep(screen);
    // A screen that does not exist is not asleep. Code that puts screens to sleep cannot take this
    // answer as proof that the call had an effect.
    EXPECT_FALSE(screens->IsAsleep(screen)) << screen;  // none made
  }
}

// Records what reaches the arrival services below the map's.
class RecordedArrivals final : public ESquadArrivalServices {
 public:
  // A recognisable positive length. The test expects a negative one, so a call passed on by
  // mistake would show.
  float GetRouteLength(int) const override { return 77.0f; }
  // The word "map" is missing from the expected list, so a forwarded call would make the final
  // comparison fail.
  void ShowOrderOnMap(int, int, int, float) override { calls.push_back("map"); }
  // The seconds are cut to a whole number to keep the text simple: 180.0 is recorded as "button
  // 180".
  void SetAircraftButton(bool, float seconds) override {
    calls.push_back("button " + std::to_string(static_cast<int>(seconds)));
  }
  void GiveBackOrder(const ESquadOrder& order) override {
    calls.push_back(std::string("back ") + order.prototype.GetText());
  }
  void PlaySound(const char* file, const OstVector_cl&) override {
    calls.push_back(std::string("sound ") + file);
  }
  void SpendMoney(int amount) override { calls.push_back("spend " + std::to_string(amount)); }
  void OnSquadVehicleArrived(EGenericObject*) override { calls.push_back("arrived"); }
  EPrototype* FindPrototype(const BLString& path) override {
    calls.push_back(std::string("find ") + path.GetText());
    return nullptr;
  }
  void SetupVehicle(EGenericObject*, int seats, int, float) override {
    calls.push_back("setup " + std::to_string(seats));
  }
  void SetAircraftTarget(EGenericObject*, const OstVector_cl&) override {
    calls.push_back("target");
  }
  // Answers true so that the test can see the result travel back through the outer services, not
  // just the call going in.
  bool IsBlocked(const OstVector_cl&, const OstVector_cl&, float, int flags) override {
    calls.push_back("blocked " + std::to_string(flags));
    return true;
  }
  // Kept in the order of arrival, so the comparison at the end also proves that the calls are
  // passed on at once and in sequence.
  std::vector<std::string> calls;
};

TEST_F(GuiSeams, TheMapsArrivalAnswersPassEveryOtherCallOn) {
  // Checks that the program has installed this class, so the behaviour tested below is the one the
  // game really gets.
  EXPECT_NE(dynamic_cast<MapArrivalServices*>(ESquadArrivalServices::Get()), nullptr);
  RecordedArrivals next;
  // Holds a pointer to the recorder, which is declared first and so outlives it.
  MapArrivalServices arrivals(&next);
  // No map screen: no route measured, no icon, and neither goes on.
  EXPECT_LT(arrivals.GetRouteLength(0), 0.0f);
  arrivals.ShowOrderOnMap(0, VT_POLICE_STW, 2, 30.0f);
  ESquadOrder order;
  order.prototype = "mod:Prototypes/Vehicles/ambulance.e4p";
  arrivals.SetAircraftButton(false, 180.0f);
  arrivals.GiveBackOrder(order);
  arrivals.PlaySound("mod:Audio/FX/horn.wav", OstVector_cl(0, 0, 0));
  arrivals.SpendMoney(450);
  arrivals.OnSquadVehicleArrived(nullptr);
  // The recorder's null comes back unchanged, although the lookup itself is recorded.
  EXPECT_EQ(arrivals.FindPrototype(order.prototype), nullptr);
  arrivals.SetupVehicle(nullptr, 4, 1, 3.0f);
  arrivals.SetAircraftTarget(nullptr, OstVector_cl(0, 0, 0));
  EXPECT_TRUE(arrivals.IsBlocked(OstVector_cl(0, 0, 0), OstVector_cl(1, 1, 1), 0.0f, 32));
  // Nine entries for nine forwarded calls. The route and the map order made before them leave
  // none.
  const std::vector<std::string> expected = {"button 180",
                                             "back mod:Prototypes/Vehicles/ambulance.e4p",
                                             "sound mod:Audio/FX/horn.wav",
                                             "spend 450",
                                             "arrived",
                                             "find mod:Prototypes/Vehicles/ambulance.e4p",
                                             "setup 4",
                                             "target",
                                             "blocked 32"};
  EXPECT_EQ(next.calls, expected);
}

TEST_F(GuiSeams, WithoutAMessageTickerASaveGameHasNoTickerRecord) {
  // Neither serializer is open: touching either would fail.
  GameInterfaceServices* screens = GameInterfaceServices::Get();
  ESerializer writer;
  // True although nothing was written: a missing ticker is a normal case and must not make saving
  // or loading fail.
  EXPECT_TRUE(screens->SerializeMessageTicker(writer));
  ESerializer reader;
  EXPECT_TRUE(screens->DeserializeMessageTicker(reader));
}

TEST_F(GuiSeams, TheHighscoreScreensReadTheGamesTableAndItsTexts) {
  std::unique_ptr<UIHighscoreList> list = UIGameServices::Get()->CreateHighscoreList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetCount(), 0);
  // In an empty list even a score of 1 earns a place.
  EXPECT_TRUE(list->IsHighscore(1));
  EXPECT_EQ(list->Add(u"Ann", 300, 359), 1);
  // Add answers the place reached, counted from 1. Ann's 300 takes place 1 in the empty list; Bo's
  // 400 is higher and takes place 1 too, which moves Ann down.
  EXPECT_EQ(list->Add(u"Bo", 400, 360), 1);
  UIHighscoreList::Row row;
  // Rows are counted from 0, unlike the places Add returns, so row 1 is Ann in second place.
  ASSERT_TRUE(list->GetRow(1, row));
  // The text is wrapped in a string so that its characters are compared and not two pointers.
  EXPECT_EQ(std::u16string(row.name.GetText()), u"Ann");
  // 359 seconds are 5 minutes and 59 seconds. Bo's 360, one second more, is written with an hours
  // field as "0:06:00", so the two rows show both forms of the text.
  EXPECT_STREQ(row.playTime.GetText(), "5:59");
  ASSERT_TRUE(list->GetRow(0, row));
  EXPECT_STREQ(row.playTime.GetText(), "0:06:00");
  // Two entries fill rows 0 and 1, so row 2 is the first one outside the table.
  EXPECT_FALSE(list->GetRow(2, row));
}

TEST_F(GuiSeams, WithoutAnInputManagerTheInputHasNoDevices) {
  // Peek looks without creating, so the check itself does not bring an input manager into being.
  ASSERT_EQ(InputManager::Peek(), nullptr);
  UIInputServices* input = UIInputServices::Get();
  EXPECT_FALSE(input->HasSystemMouse());
  EXPECT_FALSE(input->HasSystemKeyboard());
  EXPECT_FALSE(input->HasKeyboardEvents());
  // The zero character and the event 0 stand for an empty queue, so a caller that reads until it
  // gets one of them stops at once.
  EXPECT_EQ(input->PopCharacter(), u'\0');
  EXPECT_EQ(input->PopInputEvent(), 0u);
  EXPECT_FALSE(input->IsMouseButtonPressed(0));
  // The one question answered with true here: without a manager the program counts as being in the
  // foreground.
  EXPECT_TRUE(input->IsForeground());
}

TEST_F(GuiSeams, TheMenuScreenshotNeedsTheMainMenu) {
  // Room for 64 by 48 pixels of three bytes each, 9216 bytes in all, since the callee gets a bare
  // pointer and no size.
  uint8_t pixels[64 * 48 * 3] = {};
  EXPECT_FALSE(ESaveGameServices::Get()->GetMenuScreenshot(pixels));
}

}  // namespace
}  // namespace shell_test
