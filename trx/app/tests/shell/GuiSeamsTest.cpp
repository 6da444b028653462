// The UI's services in the program: the game's answer the Game controller
// (existence, mission, pause), the audio's make and play streams of the
// audio manager and drive the soundtrack player, the input's answer without
// an input manager as with no devices; the save games' menu screenshot
// comes from the main menu, which is not there. The output is OpenAL's
// loopback device.
#include "Game/campaign/ECampaign.h"
#include "Game/game/Game.h"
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
#include "world/scene/ESaveGame.h"

#include <gtest/gtest.h>

namespace shell_test {
namespace {

class GuiSeams : public AudioShellFixture {
 protected:
  void SetUp() override {
    AudioShellFixture::SetUp();
    audio_test::WavSpec spec;
    spec.data = audio_test::SinePcm16(1, 22050, 4000, 440.0);
    scratch.Write("mods/demo/Audio/menu.wav", audio_test::MakeWav(spec));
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
  EXPECT_EQ(game->EMissionGetState(), -1);
  game->GamePause();  // without a controller: nothing
  EXPECT_EQ(game->GameGetTickCount(), 0);

  ASSERT_TRUE(Run("startgame c/m.x"));
  ASSERT_NE(GetGameController(), nullptr);
  EXPECT_TRUE(game->GameExists());
  EXPECT_EQ(game->EMissionGetState(), -1);  // no mission yet
  EXPECT_FALSE(game->EMissionIsTutorial());
  EXPECT_FALSE(game->EFreeplayIsRunning());
  EXPECT_EQ(game->GameGetTickCount(), GetGameController()->GetGameStepCount());
  game->GamePause();
  EXPECT_TRUE(GetGameController()->IsPaused());
  game->GameResume();
  EXPECT_FALSE(GetGameController()->IsPaused());
  game->GamePauseByPlayer();
  EXPECT_TRUE(GetGameController()->IsPaused());
  game->GameResume();
}

TEST_F(GuiSeams, TheCampaignAndTheModsAreCopiedForTheScreens) {
  ASSERT_TRUE(Run("startgame c/m.x"));
  UIGameServices* game = UIGameServices::Get();
  ASSERT_EQ(game->ECampaignGetMissionCount(), 2);
  UICampaignMission mission;
  ASSERT_TRUE(game->ECampaignGetMission(1, mission));
  EXPECT_EQ(mission.nameKey, BLWString(u"M_TWO"));
  EXPECT_EQ(mission.index, 2);
  EXPECT_FALSE(game->ECampaignGetMission(2, mission));
  EXPECT_FALSE(game->ECampaignGetMission(-1, mission));
  EXPECT_EQ(game->ECampaignGetResult(7), -1);
  EXPECT_FALSE(game->ECampaignHasProgress());
  EXPECT_FALSE(game->ECampaignHasMedal(3));
  game->ECampaignResetProgress();
  game->ECampaignSetMedal(3);
  EXPECT_TRUE(game->ECampaignHasMedal(3));
  EXPECT_TRUE(game->ECampaignHasProgress());
  EXPECT_EQ(game->ECampaignGetNextMissionIndex(), -1);  // no mission runs
  UIAwardRecord award;
  EXPECT_FALSE(game->EAwardManagerFindAward(6, award));  // no awards file here
  std::vector<UIVehicleRecord> vehicles;
  EXPECT_FALSE(game->ESquadVehicleCatalogueGetCategory(u"no such category", vehicles));
  EXPECT_EQ(game->ESceneCountIntactVehiclesOfPrototype("mod:x.txp"), 0);
  EXPECT_EQ(game->ESquadArrivalsCountOrdered("mod:x.txp"), 0);
  EXPECT_EQ(game->EFreeplayGetBaseCount("mod:x.txp"), -1);  // no free play
  UIModRecord mod;
  EXPECT_FALSE(game->EModManagerGetMod(game->EModManagerGetModCount(), mod));
}

TEST_F(GuiSeams, TheAudioServicesMakePlayAndReleaseStreams) {
  UIAudioServices* audio = UIAudioServices::Get();
  EXPECT_EQ(audio->AManagerCreateStream("mod:/Audio/missing.wav", 16), 0);
  const int stream = audio->AManagerCreateStream("mod:/Audio/menu.wav", 16);
  ASSERT_NE(stream, 0);
  AManager* manager = AManager::Existing();
  ASSERT_NE(manager->FindStreamById(stream), nullptr);
  audio->AStreamSetVolume(stream, audio->AHelperVolumeToDecibel(0.5f));
  audio->AStreamPlay(stream, true);
  EXPECT_TRUE(manager->FindStreamById(stream)->IsPlaying());
  audio->AManagerReleaseStream(stream);
  EXPECT_EQ(manager->FindStreamById(stream), nullptr);
  audio->AManagerReleaseStream(stream);  // gone: nothing
  audio->AStreamPlay(0, false);

  EXPECT_EQ(audio->AHelperVolumeToDecibel(1.0f), AHelper::VolumeToDecibel(1.0f));
  EXPECT_FLOAT_EQ(audio->AHelperGetMusicVolume(), AHelper::Existing()->GetMusicVolume());
  audio->ASoundtrackPlayerPause();
  EXPECT_TRUE(ASoundtrackPlayer::GetInstance()->IsPaused());
  audio->ASoundtrackPlayerResume();
  EXPECT_FALSE(ASoundtrackPlayer::GetInstance()->IsPaused());
}

TEST_F(GuiSeams, WithoutAnInputManagerTheInputHasNoDevices) {
  ASSERT_EQ(InputManager::Peek(), nullptr);
  UIInputServices* input = UIInputServices::Get();
  EXPECT_FALSE(input->HasSystemMouse());
  EXPECT_FALSE(input->HasSystemKeyboard());
  EXPECT_FALSE(input->HasKeyboardEvents());
  EXPECT_EQ(input->PopCharacter(), u'\0');
  EXPECT_EQ(input->PopInputEvent(), 0u);
  EXPECT_FALSE(input->IsMouseButtonPressed(0));
  EXPECT_TRUE(input->IsForeground());
}

TEST_F(GuiSeams, TheMenuScreenshotNeedsTheMainMenu) {
  uint8_t pixels[64 * 48 * 3] = {};
  EXPECT_FALSE(ESaveGameServices::Get()->GetMenuScreenshot(pixels));
}

}  // namespace
}  // namespace shell_test
