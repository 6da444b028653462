/*
 * Checks which voice file is started for a command or a scream. SetUp writes two XML tables into
 * the demo mod and loads them; a test then puts WAVE files where the tables look for them, asks
 * for a voice, and reads from the helper's slots which files were started. The tick source, the
 * scream gate and the game's random numbers live outside the single table, so they are set to
 * known values before a test relies on them.
 */
#include "audio/helper/AHelper.h"
#include "audio/helper/Audio.h"
#include "audio/samples/AManager.h"
#include "audio/samples/ASample.h"
#include "audio/samples/ASoundSlot.h"
#include "audio/voices/EVoiceTable.h"
#include "audio_test/AudioScene.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/math/OstVector.h"

#include <gtest/gtest.h>

namespace {

using audio_test::AudioScene;

// The tick that screams are held to; a test moves it by hand to let the next scream through.
int64_t g_tick = 0;
int64_t TestTick() {
  return g_tick;
}

class VoiceTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Audio::Initialize());
    EVoiceTable::SetTickSource(TestTick);
    // The gate is static, so a scream at tick 1 in an earlier test could otherwise hold back this
    // test's first one.
    EVoiceTable::ResetScreamGate();
    g_tick = 1;
    // Move and MOVE are one key, as lookups ignore case, so the later list replaces the earlier.
    scene.WriteMod(
        "Specs/audiocommands.xml",
        "<commands>"
        "<command name=\"Move\"><sample file=\"a.wav\"/><sample file=\"b.wav\"/></command>"
        "<command name=\"Empty\"/>"
        "<command name=\"MOVE\"><sample file=\"go.wav\"/></command>"
        "<command name=\"Three\"><sample file=\"t0.wav\"/><sample file=\"t1.wav\"/>"
        "<sample file=\"t2.wav\"/></command>"
        "<command name=\"Escape\"><sample file=\"../../x.wav\"/></command>"
        "</commands>");
    scene.WriteMod("Specs/audioscreams.xml",
                   "<screams><reason name=\"injured\"><sample file=\"ouch.wav\"/></reason>"
                   "<reason name=\"silent\"><sample file=\"none.wav\"/></reason></screams>");
    ASSERT_TRUE(commands.LoadCommands("mod:/Specs/audiocommands.xml"));
    ASSERT_TRUE(screams.LoadReasons("mod:/Specs/audioscreams.xml"));
  }
  void TearDown() override { EVoiceTable::SetTickSource(nullptr); }

  // The layout must match what SamplePath builds, such as mod:/Audio/fx/voices/male/3/x.wav. 200
  // frames, about 9 ms, are enough, since the tests check what was started and render nothing.
  void PutVoice(const std::string& folder, int speaker, const std::string& name) {
    scene.WriteMod("Audio/fx/voices/" + folder + "/" + std::to_string(speaker) + "/" + name,
                   audio_test::MakeWav([] {
                     audio_test::WavSpec spec;
                     spec.data = audio_test::SinePcm16(1, 22050, 200, 800.0);
                     return spec;
                   }()));
  }
  // The files of the sounds started so far, by id.
  std::vector<std::string> Played() const {
    std::vector<std::string> files;
    // Walks up from id 1 to the first id without a slot, so it relies on ids being given without
    // gaps.
    for (int id = 1; ASoundSlot* slot = AHelper::GetInstance()->FindSlot(id); ++id)
      files.push_back(slot->GetSample()->GetFileName().GetText());
    return files;
  }

  AudioScene scene;
  EVoiceTable commands;
  EVoiceTable screams;
  const OstVector_cl here{1.0f, 2.0f, 3.0f};
};

TEST_F(VoiceTest, TablesKeepFileOrderAndTheLastListOfARepeatedKey) {
  const EVoiceTable::Entry* move = commands.Find(BLString("move"));
  ASSERT_NE(move, nullptr);
  ASSERT_EQ(move->samples.size(), 1u);
  EXPECT_STREQ(move->samples[0].GetText(), "go.wav");
  const EVoiceTable::Entry* three = commands.Find(BLString("three"));
  ASSERT_NE(three, nullptr);
  EXPECT_STREQ(three->samples[2].GetText(), "t2.wav");
  EXPECT_EQ(commands.Find(BLString("injured")), nullptr);
  EVoiceTable missing;
  scene.console.lines.clear();
  EXPECT_FALSE(missing.LoadCommands("mod:/Specs/none.xml"));
  scene.WriteMod("Specs/empty.xml", "");
  EXPECT_FALSE(missing.LoadReasons("mod:/Specs/empty.xml"));
  EXPECT_EQ(missing.Find(BLString("move")), nullptr);
}

TEST_F(VoiceTest, ACommandVoiceFallsBackToLowerSpeakers) {
  PutVoice("male", 0, "go.wav");
  // Speakers 2 and 1 have no go.wav, so speaker 0's is taken. A position is passed, but a command
  // is played flat, as the Is3D check shows.
  commands.PlayCommandVoice(BLString("Move"), BLString("male"), 2, here);
  EXPECT_EQ(Played(), std::vector<std::string>{"mod:/Audio/fx/voices/male/0/go.wav"});
  EXPECT_FALSE(AHelper::GetInstance()->FindSlot(1)->GetSample()->Is3D());
  scene.console.lines.clear();
  // No female speaker has the file, and Empty has no samples: both requests end without a sound or
  // a console line.
  commands.PlayCommandVoice(BLString("Move"), BLString("female"), 2, here);
  commands.PlayCommandVoice(BLString("Empty"), BLString("male"), 2, here);
  EXPECT_EQ(Played().size(), 1u);
  EXPECT_TRUE(scene.console.lines.empty());
}

TEST_F(VoiceTest, TheChoiceFollowsTheSeededTable) {
  for (int i = 0; i < 3; ++i) PutVoice("male", 0, "t" + std::to_string(i) + ".wav");
  // Draws once to learn the number, then seeds again so the choice gets the same one: a draw of 7
  // would give 7 % 3 = 1, t1.wav. The index of 1 at the end shows that a choice uses up exactly
  // one draw.
  Ostra::Game.SetRandSeed(77);
  const int draw = Ostra::Game.GetRand();
  Ostra::Game.SetRandSeed(77);
  commands.PlayCommandVoice(BLString("three"), BLString("male"), 0, here);
  EXPECT_EQ(Played(), std::vector<std::string>{"mod:/Audio/fx/voices/male/0/t" +
                                               std::to_string(draw % 3) + ".wav"});
  EXPECT_EQ(Ostra::Game.GetRandIndex(), 1);
}

TEST_F(VoiceTest, OneScreamPerTickUnlessTheFirstFoundNoFile) {
  PutVoice("male", 1, "ouch.wav");
  // none.wav was never written, so this request plays nothing and leaves the tick free for the
  // second. The third, in the same tick, is held back.
  screams.PlayVoice3D(BLString("silent"), BLString("male"), 1, here);
  screams.PlayVoice3D(BLString("injured"), BLString("male"), 1, here);
  screams.PlayVoice3D(BLString("injured"), BLString("male"), 1, here);
  ASSERT_EQ(Played(), std::vector<std::string>{"mod:/Audio/fx/voices/male/1/ouch.wav"});
  EXPECT_TRUE(AHelper::GetInstance()->FindSlot(1)->GetSample()->Is3D());
  float x, y, z;
  AHelper::GetInstance()->FindSlot(1)->GetSample()->GetPosition(&x, &y, &z);
  EXPECT_EQ(z, 3.0f);
  g_tick = 2;
  // A speaker of -1 plays nothing and doesn't use up tick 2, as the next call shows.
  screams.PlayVoice3D(BLString("injured"), BLString("male"), -1, here);
  EXPECT_EQ(Played().size(), 1u);
  screams.PlayVoice3D(BLString("injured"), BLString("male"), 1, here);
  EXPECT_EQ(Played().size(), 2u);
}

TEST_F(VoiceTest, WithoutAGameTickTheAudioUpdatesAreTheTicks) {
  // Without a source g_tick no longer counts: two screams with no Audio::Update between them fall
  // in one tick.
  EVoiceTable::SetTickSource(nullptr);
  PutVoice("male", 0, "ouch.wav");
  screams.PlayVoice3D(BLString("injured"), BLString("male"), 0, here);
  screams.PlayVoice3D(BLString("injured"), BLString("male"), 0, here);
  EXPECT_EQ(Played().size(), 1u);
  Audio::Update();
  screams.PlayVoice3D(BLString("injured"), BLString("male"), 0, here);
  EXPECT_EQ(Played().size(), 2u);
}

TEST_F(VoiceTest, NamesThatLeaveTheSpeakerFolderPlayNothing) {
  PutVoice("male", 0, "go.wav");
  scene.WriteMod("Audio/x.wav", audio_test::MakeWav([] {
                   audio_test::WavSpec spec;
                   spec.data = audio_test::SinePcm16(1, 22050, 200, 800.0);
                   return spec;
                 }()));
  commands.PlayCommandVoice(BLString("Move"), BLString("../x"), 0, here);
  // This folder resolves to male, where go.wav does exist, so the refusal comes from the name
  // itself and not from a missing file.
  commands.PlayCommandVoice(BLString("Move"), BLString("male/../male"), 0, here);
  commands.PlayCommandVoice(BLString("Move"), BLString("c:male"), 0, here);
  commands.PlayCommandVoice(BLString("Escape"), BLString("male"), 0, here);
  EXPECT_TRUE(Played().empty());
  BLString path;
  // A backslash is refused as well; path is read only after the call that succeeds.
  EXPECT_FALSE(EVoiceTable::SamplePath(BLString("a\\b"), 0, BLString("x.wav"), &path));
  EXPECT_TRUE(EVoiceTable::SamplePath(BLString("male"), 3, BLString("x.wav"), &path));
  EXPECT_STREQ(path.GetText(), "mod:/Audio/fx/voices/male/3/x.wav");
}

}  // namespace
