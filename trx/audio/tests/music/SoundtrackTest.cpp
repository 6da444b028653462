/*
 * Drives ASoundtrackPlayer through catalogue reading, choice by level, fades, bridges, pauses and
 * the end of the audio. A test writes its catalogue into the mod with Catalogue, starts a
 * soundtrack with Play and then changes tx_musiclevel, which the player picks up in Update. Time
 * comes from g_nowMs, which Run advances in steps of 100 ms, so fades have exact expected values.
 * StartClock comes before the first Run in the tests that follow level changes.
 */
#include "audio/helper/AHelper.h"
#include "audio/helper/Audio.h"
#include "audio/music/ASoundtrackPlayer.h"
#include "audio/samples/AManager.h"
#include "audio/streams/AStream.h"
#include "audio_test/AudioScene.h"
#include "baselib/console/BLCommand.h"
#include "baselib/console/BLConsoleVar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

// The Game controller's music level; the player reads it by name.
BLConsoleVar tx_musiclevel("tx_musiclevel", 0.0f, 0, nullptr);

namespace {

using audio_test::AudioScene;
using audio_test::MakeOgg;
using audio_test::MakeWav;
using audio_test::WavSpec;

// The player's time. It moves only when a test moves it, so the length of a fade does not depend
// on how fast the test runs.
uint32_t g_nowMs = 0;
uint32_t FakeMs() {
  return g_nowMs;
}

const char* const kMusic = "Audio/Soundtracks/soundtracks.xml";

// A fresh fixture is built for each test, but g_nowMs, tx_musiclevel and the music volume are
// shared, so SetUp gives them their starting values again.
class SoundtrackTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Audio::Initialize());
    ASoundtrackPlayer::SetClock(FakeMs);
    g_nowMs = 1000;
    tx_musiclevel.SetFloat(0.0f);
    AHelper::GetInstance()->SetMusicVolume(0.3f, true);
    // Short WAVE pieces: streams without play times.
    WavSpec spec;
    spec.data = std::string(8000, '\0');
    for (const char* name : {"calm.wav", "mid.wav", "wild.wav", "bridge.wav"})
      scene.WriteMod(std::string("Audio/Music/") + name, MakeWav(spec));
  }
  // The player goes before its clock is taken away, so it lives on the fake clock for its whole
  // life.
  void TearDown() override {
    player.reset();
    ASoundtrackPlayer::SetClock(nullptr);
  }

  // The file has to be written before Load reads it. A failed ASSERT leaves only this helper, not
  // the test that called it.
  void Catalogue(const std::string& soundtracks) {
    scene.WriteMod(kMusic, "<soundtracks>" + soundtracks + "</soundtracks>");
    player = std::make_unique<ASoundtrackPlayer>();
    ASSERT_TRUE(player->Load());
  }
  // Updates every 100 ms until ms have passed.
  void Run(uint32_t ms) {
    // Part steps are rounded up: Run(250) would make three updates and move the clock by 300 ms.
    for (uint32_t t = 0; t < ms; t += 100) {
      g_nowMs += 100;
      player->Update();
    }
  }
  // Starts the update clock, as the game's first tick does.
  void StartClock() {
    player->Update();
    g_nowMs += 100;
  }
  // The volume of a channel at full fade, in the output's units, where -10000 is the lowest value.
  // It follows the music volume in force at the moment of the call.
  int M() const { return AHelper::VolumeToDecibel(AHelper::GetInstance()->GetMusicVolume()); }

  AudioScene scene;
  std::unique_ptr<ASoundtrackPlayer> player;
};

// The pieces have neither transitions nor ids, so a change of piece is a plain cut, and each piece
// loops because its empty next matches its empty id.
constexpr const char* kThreeLevels =
    "<soundtrack name='Main'>"
    "<music file='mod:/Audio/Music/calm.wav' level='0.0'/>"
    "<music file='mod:/Audio/Music/mid.wav' level='0.5'/>"
    "<music file='mod:/Audio/Music/wild.wav' level='1.0'/>"
    "</soundtrack>";

TEST_F(SoundtrackTest, TheCatalogueKeepsWhatIsWholeAndFirst) {
  Catalogue(
      "<soundtrack><music file='a.wav'/></soundtrack>"
      "<soundtrack name='Main'>"
      "<music file='one.wav' id='1' next='2'>"
      "<transition target='1.0' mode='FADE_SYNC' file='b.wav'/>"
      "<transition target='1.0' mode='start'/>"
      "<transition target='0.25' mode='crossfade'/>"
      "<transition/>"
      "</music>"
      "<music level='0.7'/>"
      "<music file='two.wav'/>"
      "</soundtrack>"
      "<soundtrack name='MAIN'><music file='other.wav'/></soundtrack>"
      "<soundtrack name='Night'/>");
  // Four soundtrack elements leave two. MAIN differs from Main only in case, so it counts as the
  // same name and the first one stands.
  EXPECT_EQ(player->GetSoundtrackCount(), 2);
  const ASoundtrack* main = player->FindSoundtrack("main");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->name, "Main");
  // Of the three music elements, the one without a file is dropped.
  ASSERT_EQ(main->pieces.size(), 2u);
  const AMusicPiece& one = *main->pieces[0];
  EXPECT_EQ(one.file, "one.wav");
  EXPECT_EQ(one.id, "1");
  EXPECT_EQ(one.next, "2");
  // Four transition elements give three entries, because two share the target 1.0. The first of
  // them wins, which is why FADE_SYNC and b.wav are expected below, and not the later start.
  EXPECT_EQ(one.transitions.GetCount(), 3);
  const auto* sync = one.transitions.Find(1.0f);
  ASSERT_NE(sync, nullptr);
  EXPECT_EQ(sync->GetValue().mode, ATM_FADE_SYNC);
  EXPECT_EQ(sync->GetValue().file, "b.wav");
  // The mode 'crossfade' is read as ATM_START, the same as when no mode is given.
  EXPECT_EQ(one.transitions.Find(0.25f)->GetValue().mode, ATM_START);
  EXPECT_EQ(one.transitions.Find(0.5f)->GetValue().mode, ATM_START);  // all defaults
  const AMusicPiece& two = *main->pieces[1];
  EXPECT_EQ(two.level, 0.5f);
  EXPECT_TRUE(two.id.IsEmpty());
  EXPECT_TRUE(two.Loops());  // an empty next names the empty id

  // With the file gone, Reload fails and also empties the catalogue; the two soundtracks read
  // before are not kept.
  std::remove(scene.scratch.Host("mods/demo/" + std::string(kMusic)).c_str());
  EXPECT_FALSE(player->Reload());
  EXPECT_TRUE(scene.HasLine("?Could not open mod:Audio/Soundtracks/soundtracks.xml"));
  EXPECT_EQ(player->GetSoundtrackCount(), 0);
}

TEST_F(SoundtrackTest, APieceIsTheNearestAtOrJustBelowTheLevel) {
  Catalogue(kThreeLevels);
  struct LevelCase {
    float level;
    const char* file;  // null: none
  };
  // 0.49 still gives calm.wav, because mid.wav at 0.5 lies above it, though much nearer. 1.2 takes
  // the highest piece, and below 0.0 there is nothing to take.
  const LevelCase cases[] = {
      {0.49f, "calm.wav"}, {0.505f, "mid.wav"}, {1.2f, "wild.wav"}, {-0.1f, nullptr}};
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(c.level);
    player->Play("MAIN", c.level);
    // Play writes the level to the variable even when no piece is found for it.
    EXPECT_EQ(tx_musiclevel.m_floatValue, c.level);
    const AMusicPiece* piece = player->GetChannelPiece(0);
    if (c.file == nullptr) {
      // wild.wav was playing from the case before, so null here shows that Play without a match
      // also clears the channel.
      EXPECT_EQ(piece, nullptr);
      EXPECT_EQ(player->GetChannelStream(0), nullptr);
      continue;
    }
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->file, BLString("mod:/Audio/Music/") + c.file);
    EXPECT_EQ(player->GetChannelState(0), ASoundtrackPlayer::kPlaying);
    ASSERT_NE(player->GetChannelStream(0), nullptr);
    EXPECT_EQ(player->GetChannelStream(0)->GetVolume(), M());
  }
  char line[64];
  std::snprintf(line, sizeof line, "?No music entry found for level %f", -0.1f);
  EXPECT_TRUE(scene.HasLine(line));
  // An unknown soundtrack changes nothing but the level.
  player->Play("Main", 0.5f);
  // The level becomes 1.0, but the name and the piece at 0.5 stay as they were.
  player->Play("Elsewhere", 1.0f);
  EXPECT_EQ(player->GetCurrentName(), "Main");
  EXPECT_EQ(player->GetChannelPiece(0)->level, 0.5f);
  tx_musiclevel.SetFloat(0.5f);
  player->Stop();
  EXPECT_EQ(player->GetChannelStream(0), nullptr);
  EXPECT_EQ(player->GetRemainingTime(), 0.0f);
}

TEST_F(SoundtrackTest, SmallLevelChangesWaitAndAPlayingPieceOnlyTakesTheLevel) {
  Catalogue(kThreeLevels);
  player->Play("Main", 0.5f);
  const AStream* playing = player->GetChannelStream(0);
  StartClock();
  // 0.03 away from the current 0.5 is too little to act on. 0.56 is 0.06 away and is taken. The
  // distance counts from the last level taken, as from 0.53 it would again be only 0.03.
  tx_musiclevel.SetFloat(0.53f);
  Run(100);
  EXPECT_EQ(player->GetCurrentLevel(), 0.5f);
  tx_musiclevel.SetFloat(0.56f);
  Run(100);
  EXPECT_EQ(player->GetCurrentLevel(), 0.56f);  // selects mid.wav, which plays
  // The same stream object means that the piece was neither restarted nor faded against itself.
  EXPECT_EQ(player->GetChannelStream(0), playing);
  EXPECT_EQ(player->GetChannelStream(1), nullptr);
  EXPECT_EQ(player->GetChannelStream(2), nullptr);
  // Without a transition the new piece starts at once in channel 0.
  tx_musiclevel.SetFloat(1.0f);
  Run(100);
  EXPECT_EQ(player->GetChannelPiece(0)->file, "mod:/Audio/Music/wild.wav");
  EXPECT_EQ(player->GetChannelState(0), ASoundtrackPlayer::kPlaying);
  EXPECT_EQ(player->GetCurrentChannel(), 0);
}

TEST_F(SoundtrackTest, AFadeSyncStartsAtThePlayTimeAndCrossfades) {
  // 23 seconds of sound, so that 3 remain once the position is set to 20. Ogg is used because
  // these streams can tell their times, which fade_sync and GetRemainingTime need.
  const std::vector<uint8_t> ogg = MakeOgg(1, 8000, 8000 * 23, 220.0);
  scene.WriteMod("Audio/Music/calm.ogg", std::string(ogg.begin(), ogg.end()));
  scene.WriteMod("Audio/Music/wild.ogg", std::string(ogg.begin(), ogg.end()));
  Catalogue(
      "<soundtrack name='Main'>"
      "<music file='mod:/Audio/Music/calm.ogg' level='0.5'>"
      "<transition target='1.0' mode='fade_sync'/></music>"
      "<music file='mod:/Audio/Music/wild.ogg' level='1.0'/>"
      "</soundtrack>");
  player->Play("Main", 0.5f);
  AStream* old = player->GetChannelStream(0);
  ASSERT_NE(old, nullptr);
  ASSERT_TRUE(old->SetTime(20.0f));  // the piece is 20 s in
  EXPECT_NEAR(player->GetRemainingTime(), 3.0f, 0.01f);
  StartClock();
  tx_musiclevel.SetFloat(1.0f);
  Run(100);  // the transition: the last empty channel takes the new piece
  ASSERT_EQ(player->GetCurrentChannel(), 2);
  AStream* fresh = player->GetChannelStream(2);
  ASSERT_NE(fresh, nullptr);
  float time = 0.0f;
  ASSERT_TRUE(fresh->GetTime(&time));
  EXPECT_NEAR(time, 20.0f + 1.5f, 0.01f);  // from 20 s, with the first half written
  EXPECT_EQ(player->GetChannelState(2), ASoundtrackPlayer::kFadingInSlowly);
  EXPECT_EQ(player->GetChannelState(0), ASoundtrackPlayer::kFadingOutSlowly);
  // The new stream starts at the bottom of the range, so nothing of it is heard before its fade
  // begins.
  EXPECT_EQ(fresh->GetVolume(), -10000);

  // Fades keep going under a pause, and a raised music volume reaches
  // every channel at its fade.
  Run(1000);
  // A slow fade in takes 2500 ms and a slow fade out 5000 ms. After 1000 ms that gives 1000 / 2500
  // = 0.4 and 1 - 1000 / 5000 = 0.8.
  const float fadeIn = player->GetChannelFade(2);
  const float fadeOut = player->GetChannelFade(0);
  EXPECT_NEAR(fadeIn, 0.4f, 1e-4f);
  EXPECT_NEAR(fadeOut, 0.8f, 1e-4f);
  player->Pause();
  EXPECT_EQ(player->GetChannelState(2), ASoundtrackPlayer::kPaused);
  EXPECT_FALSE(fresh->IsPlaying());
  // 5000 ms would be enough to finish either fade, but an update under a pause leaves the fade
  // value as it is.
  g_nowMs += 5000;
  player->Update();
  EXPECT_EQ(player->GetChannelFade(2), fadeIn);
  player->Resume();
  EXPECT_EQ(player->GetChannelState(2), ASoundtrackPlayer::kFadingInSlowly);
  EXPECT_EQ(player->GetChannelState(0), ASoundtrackPlayer::kFadingOutSlowly);
  EXPECT_TRUE(fresh->IsPlaying());
  g_nowMs -= 5000;  // the rest of the test counts from before the pause
  AHelper::GetInstance()->SetMusicVolume(0.8f, true);
  Run(100);
  EXPECT_EQ(fresh->GetVolume(), player->VolumeFor(player->GetChannelFade(2)));
  EXPECT_EQ(old->GetVolume(), player->VolumeFor(player->GetChannelFade(0)));
  // Half a fade lies 949 below full volume and an empty fade 2500 below it, both limited to
  // -10000.
  EXPECT_EQ(player->VolumeFor(0.5f), M() - 949);
  EXPECT_EQ(player->VolumeFor(1.0f), M());
  EXPECT_EQ(player->VolumeFor(0.0f), std::max(-10000, M() - 2500));

  // 1000 + 100 + 1400 ms makes 2500, the full length of the fade in. The change to kPlaying is
  // checked one update later.
  Run(2500 - 1100);  // 2500 ms after the transition
  EXPECT_NEAR(player->GetChannelFade(2), 1.0f, 1e-4f);
  Run(100);
  EXPECT_EQ(player->GetChannelState(2), ASoundtrackPlayer::kPlaying);
  EXPECT_EQ(fresh->GetVolume(), M());
  // This reaches 5100 ms, just past the fade out. The old channel then gives up its stream and
  // becomes idle.
  Run(5100 - 2600);
  EXPECT_EQ(player->GetChannelState(0), ASoundtrackPlayer::kIdle);
  EXPECT_EQ(player->GetChannelStream(0), nullptr);
}

// A transition with a file plays that file as a bridge, a piece with the id "-1", before the
// target piece. The bridge goes to channel 2 and wild.wav to channel 1, while calm.wav fades out
// in channel 0.
TEST_F(SoundtrackTest, ABridgePlaysAtItsModeAndChainsOnceToItsPiece) {
  Catalogue(
      "<soundtrack name='Main'>"
      "<music file='mod:/Audio/Music/calm.wav' level='0.0' id='calm' next='stop'>"
      "<transition target='1.0' mode='shortfade_start' file='mod:/Audio/Music/bridge.wav'/>"
      "</music>"
      "<music file='mod:/Audio/Music/wild.wav' level='1.0' id='wild' next='WILD'/>"
      "<music file='mod:/Audio/Music/mid.wav' level='0.4' id='-1' next='wild'/>"
      "</soundtrack>");
  player->Play("Main", 0.0f);
  StartClock();
  tx_musiclevel.SetFloat(1.0f);
  Run(100);
  ASSERT_EQ(player->GetCurrentChannel(), 2);
  const AMusicPiece* bridge = player->GetChannelPiece(2);
  ASSERT_NE(bridge, nullptr);
  EXPECT_EQ(bridge->file, "mod:/Audio/Music/bridge.wav");
  EXPECT_EQ(bridge->id, "-1");
  EXPECT_EQ(player->GetChannelState(2), ASoundtrackPlayer::kFadingInQuickly);
  EXPECT_EQ(player->GetChannelState(0), ASoundtrackPlayer::kFadingOutQuickly);
  // A WAVE bridge tells no times: it chains at the next update.
  Run(100);
  const AMusicPiece* wild = player->GetChannelPiece(1);
  ASSERT_NE(wild, nullptr);
  EXPECT_EQ(wild->file, "mod:/Audio/Music/wild.wav");
  EXPECT_EQ(player->GetChannelState(1), ASoundtrackPlayer::kFadingInSlowly);
  EXPECT_EQ(player->GetCurrentChannel(), 1);
  // Chaining sets the bridge's next to "stop", so later updates do not start wild.wav again while
  // the bridge is still playing.
  EXPECT_EQ(bridge->next, "stop");
  EXPECT_NE(player->GetChannelStream(2), nullptr);  // the bridge plays on
  // The piece that names itself loops inside its stream.
  Run(3000);
  // Rendering is what plays the streams, not g_nowMs. The manager's update after each block keeps
  // them going over 20 * 4096 = 81920 frames.
  for (int i = 0; i < 20; ++i) {
    scene.Render(4096);
    AManager::GetInstance()->Update();
  }
  Run(100);
  EXPECT_EQ(player->GetChannelPiece(1), wild);
  EXPECT_TRUE(player->GetChannelStream(1)->IsPlaying());

  // A bridge of the catalogue chains once per reading of it.
  player->Play("Main", 0.4f);
  Run(100);
  EXPECT_EQ(player->FindSoundtrack("Main")->pieces[2]->next, "stop");
  ASSERT_TRUE(player->Reload());
  EXPECT_EQ(player->FindSoundtrack("Main")->pieces[2]->next, "wild");
  // The channels keep the pieces they play across the new reading.
  EXPECT_EQ(player->GetChannelPiece(0)->id, "-1");
  // The updates go on with pieces that are no longer in the catalogue, so the channels must keep
  // them alive themselves.
  Run(300);
  EXPECT_EQ(player->GetCurrentName(), "Main");
}

TEST_F(SoundtrackTest, QuietMusicStaysWithinTheOutputsRangeAndOutlivesTheAudio) {
  Catalogue(kThreeLevels);
  player->Play("Main", 0.0f);
  AHelper::GetInstance()->SetMusicVolume(0.00002f, true);  // M is about -9365
  StartClock();
  Run(100);
  // -9365 - 949 is -10314, below what the output accepts, so the result is held at -10000.
  EXPECT_EQ(player->VolumeFor(0.5f), -10000);
  EXPECT_EQ(player->GetChannelStream(0)->GetVolume(), M());
  // The audio may end before the game objects: the streams go with it.
  Audio::Destroy();
  // From here on the player has no streams, and both Stop and its destruction have to work without
  // the audio.
  EXPECT_EQ(player->GetChannelStream(0), nullptr);
  player->Stop();
  player.reset();
}

TEST_F(SoundtrackTest, TheCommandsAlwaysSucceed) {
  BLCommandRegistry* commands = BLCommandRegistry::GetInstance();
  // No player exists yet, and the commands still succeed.
  EXPECT_TRUE(commands->Execute("tx_pausemusic"));
  EXPECT_TRUE(commands->Execute("tx_resumemusic"));
  Catalogue(kThreeLevels);
  player->Play("Main", 0.0f);
  EXPECT_TRUE(commands->Execute("tx_pausemusic"));
  EXPECT_TRUE(player->IsPaused());
  EXPECT_EQ(player->GetChannelState(0), ASoundtrackPlayer::kPaused);
  // A soundtrack started while paused starts paused.
  player->Play("Main", 1.0f);
  EXPECT_EQ(player->GetChannelState(0), ASoundtrackPlayer::kPaused);
  EXPECT_TRUE(commands->Execute("tx_resumemusic"));
  EXPECT_EQ(player->GetChannelState(0), ASoundtrackPlayer::kPlaying);
  EXPECT_TRUE(player->GetChannelStream(0)->IsPlaying());
}

}  // namespace
