// The audio in the program's seams: a person's scream comes from the Game's
// scream table through the persons' seam, the scene's clearing stops every
// sound, the soundtrack player answers the Game, the scene's stream and its
// clearing, and the scene's ambient sounds answer the scene and the Game. The output is OpenAL's
// loopback device.
#include "Game/game/Game.h"
#include "Game/game/GameServices.h"
#include "GameModes.h"
#include "AudioShellFixture.h"
#include "audio/ambient/EAmbientSounds.h"
#include "audio/helper/AHelper.h"
#include "audio/helper/Audio.h"
#include "audio/mixer/AMixer.h"
#include "audio/music/ASoundtrackPlayer.h"
#include "audio/samples/ASample.h"
#include "audio/samples/ASoundSlot.h"
#include "audio/voices/EVoiceTable.h"
#include "audio_test/AudioFixtures.h"
#include "baselib/xml/XmlFileAccess.h"
#include "objects/persons/EPersonServices.h"
#include "platform_test/ScratchDir.h"
#include "world/scene/ESceneNeighbours.h"
#include "world/scene/ESceneStream.h"
#include "world/scene/ESceneUpdateServices.h"

#include <gtest/gtest.h>

namespace shell_test {
namespace {

class AudioSeams : public AudioShellFixture {
 protected:
  void SetUp() override {
    AudioShellFixture::SetUp();
    scratch.Write("mods/demo/Specs/audioscreams.xml",
                  "<screams><reason name=\"injured\"><sample file=\"ouch.wav\"/></reason>"
                  "</screams>");
    audio_test::WavSpec spec;
    spec.data = audio_test::SinePcm16(1, 22050, 400, 700.0);
    scratch.Write("mods/demo/Audio/fx/voices/male/0/ouch.wav", audio_test::MakeWav(spec));
    scratch.Write("mods/demo/Audio/Soundtracks/soundtracks.xml",
                  "<list><soundtrack name=\"Main\"><music file=\"mod:/Audio/calm.wav\" "
                  "level=\"0\"/></soundtrack></list>");
    scratch.Write("mods/demo/Audio/calm.wav", audio_test::MakeWav(spec));
    scratch.Write("mods/demo/Audio/Ambient/wind.wav", audio_test::MakeWav(spec));
    // The program's scene, which connects the seams.
    StartAudio();
    ASSERT_TRUE(Run("startgame c/m.x"));
    // Every game counts its ticks from 0; an earlier test's scream would
    // close the gate for this tick.
    EVoiceTable::ResetScreamGate();
  }
};

TEST_F(AudioSeams, APersonsInjuredLinePlaysFromTheScreamTable) {
  ASSERT_NE(GetGameController(), nullptr);
  ASSERT_NE(GetGameController()->GetScreamVoices(), nullptr);
  EPersonServices::Get()->PlayVoice("male", 1, "injured", OstVector_cl(1.0f, 2.0f, 3.0f));
  ASoundSlot* slot = AHelper::GetInstance()->FindSlot(1);
  ASSERT_NE(slot, nullptr);
  EXPECT_STREQ(slot->GetSample()->GetFileName().GetText(), "mod:/Audio/fx/voices/male/0/ouch.wav");
  EXPECT_TRUE(slot->GetSample()->Is3D());

  ESceneAudioServices::Get()->StopAllSounds();
  EXPECT_EQ(AHelper::GetInstance()->FindSlot(1), nullptr);
  ESceneAudioServices::Get()->ResetEnvironment();
}

TEST_F(AudioSeams, TheSoundtrackPlayerAnswersTheGameAndTheScene) {
  ASoundtrackPlayer* player = ASoundtrackPlayer::GetInstance();
  ASSERT_NE(player, nullptr);
  EXPECT_NE(player->FindSoundtrack("main"), nullptr);  // read with the game
  EXPECT_FALSE(GameAudioServices::Get()->PlaySoundtrack("Elsewhere", 0));
  ASSERT_TRUE(GameAudioServices::Get()->PlaySoundtrack("Main", 0));
  EXPECT_EQ(ESceneStreamServices::Get()->GetSoundtrackEntry(), "Main");
  ASSERT_NE(player->GetChannelStream(0), nullptr);
  GameAudioServices::Get()->PauseSoundtrack();
  EXPECT_TRUE(player->IsPaused());
  ESceneStreamServices::Get()->ResumeSoundtrack();
  EXPECT_FALSE(player->IsPaused());
  ESceneAudioServices::Get()->StopSoundtrack();
  EXPECT_EQ(player->GetChannelStream(0), nullptr);
}

TEST_F(AudioSeams, TheScenesAmbientSoundsAnswerTheSceneAndTheGame) {
  ESceneAudioServices* audio = ESceneAudioServices::Get();
  EAmbientSounds* sounds = EAmbientSounds::GetForScene();
  ASSERT_NE(sounds, nullptr);  // made with the scene
  audio->ResetAmbientSounds();
  EXPECT_EQ(audio->FindAmbientSound("wind.wav"), 0);
  EXPECT_EQ(audio->FindAmbientSound("WIND.WAV"), 0);
  EXPECT_EQ(audio->FindAmbientSound("../wind.wav"), -1);
  EXPECT_EQ(audio->FindAmbientSound("../wind.wav"), 1);  // its index, found
  EXPECT_EQ(audio->GetAmbientMaskBit("wind.wav"), 1);
  EXPECT_EQ(audio->GetAmbientMaskBit("rain.wav"), -1);
  EXPECT_EQ(ESceneNeighbours::Get()->GetAmbientSoundBits("Wind.wav"), 1u);
  EXPECT_EQ(ESceneNeighbours::Get()->GetAmbientSoundBits("rain.wav"), 0u);
  GameAudioServices::Get()->PauseAmbientSounds(true);
  EXPECT_TRUE(sounds->IsPaused());
  GameAudioServices::Get()->PauseAmbientSounds(false);
  EXPECT_FALSE(sounds->IsPaused());
  audio->FollowCamera(nullptr);  // the scene grid's view
  audio->StopAmbientSounds();
  EXPECT_FALSE(sounds->GetSlot(0).GetSample()->IsPlaying());
}

}  // namespace
}  // namespace shell_test
