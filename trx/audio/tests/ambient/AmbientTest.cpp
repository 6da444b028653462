/*
 * Tests the ambient sounds with a fake census in place of a real view. The fixture starts the
 * audio, writes short WAV files and hands the sounds a callback that copies its view; a test then
 * edits the view, calls Update and reads the slots. The cases cover volume by visible cells, the
 * choice of the fire sound, the numbering of names, and pausing directly or by console command.
 */
#include "audio/ambient/EAmbientSounds.h"
#include "audio/helper/AHelper.h"
#include "audio/helper/Audio.h"
#include "audio/samples/ASample.h"
#include "audio/samples/ASoundSlot.h"
#include "audio_test/AudioScene.h"
#include "baselib/console/BLCommand.h"

#include <gtest/gtest.h>

namespace {

using audio_test::AudioScene;
using audio_test::MakeWav;
using audio_test::WavSpec;

// What the census reports: cells in view, burning cells, and per bit.
struct FakeView {
  // Index i of counts belongs to the sound in slot i, whose bit is 1 << i.
  int viewCells = 100;
  int burningCells = 0;
  std::vector<int> counts = std::vector<int>(32, 0);
};

// The census callback captures the fixture and reads view, so view is declared before sounds and
// outlives them.
class AmbientTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Audio::Initialize());
    WavSpec spec;
    spec.data = audio_test::SinePcm16(1, 22050, 2205, 300.0);
    // The tests never add the fire files by name, yet expect them in the fire slots, so they must
    // exist before Init.
    for (const char* name : {"fire01.wav", "fire02.wav", "fire03.wav", "wind.wav", "sea.wav"})
      scene.WriteMod(std::string("Audio/Ambient/") + name, MakeWav(spec));
    sounds.SetCensus([this](std::vector<int>& counts, int& viewCells, int& burningCells) {
      counts = view.counts;
      viewCells = view.viewCells;
      burningCells = view.burningCells;
      return true;
    });
    ASSERT_TRUE(sounds.Init());
  }

  // The user's 2D volume in hundredths of a decibel. Expected volumes are offsets from it, so the
  // tables do not depend on the user setting.
  int D() const { return AHelper::VolumeToDecibel(AHelper::GetInstance()->Get2DVolume()); }
  static bool Plays(ASoundSlot& slot) {
    return slot.GetSample() != nullptr && slot.GetSample()->IsPlaying();
  }
  // Needs a slot that holds a sample; there is no null check here.
  static int Volume(ASoundSlot& slot) { return slot.GetSample()->GetVolume(); }

  AudioScene scene;
  FakeView view;
  EAmbientSounds sounds;
};

TEST_F(AmbientTest, ASoundFollowsTheCellsInViewUnderItsCeiling) {
  ASSERT_EQ(sounds.AddSound("wind.wav"), 1);
  struct CellCase {
    int cells;
    int viewCells;
    bool plays;
    int belowD;
  };
  // The threshold lies between 10 and 11 cells. The last row has more cells than the view holds
  // and still ends at the ceiling of 700 below D.
  const CellCase cases[] = {
      {10, 100, false, 0},     // ten cells stay silent
      {11, 100, true, -4142},  // the curve
      {100, 100, true, -700},  // the curve alone would be -31
      {5000, 100, true, -700},
  };
  for (const CellCase& c : cases) {
    SCOPED_TRACE(c.cells);
    view.counts[0] = c.cells;
    view.viewCells = c.viewCells;
    sounds.Update();
    ASSERT_EQ(Plays(sounds.GetSlot(0)), c.plays);
    if (c.plays) {
      EXPECT_EQ(Volume(sounds.GetSlot(0)), D() + c.belowD);
    }
  }
}

TEST_F(AmbientTest, OneFireCracklePlaysByTheShareOfBurningCells) {
  struct FireCase {
    int viewCells;
    int burning;
    // The index of the one fire slot that may play. A volume of 0 means that only the ceiling is
    // checked, not the exact value.
    int fire;  // -1: none
    int volume;
  };
  // Shares of 5, 20, 30 and 60 percent give no fire, slot 0, slot 1 and slot 2. The rows run on
  // one set of sounds, so each also checks the change from the row before.
  const FireCase cases[] = {
      {100, 5, -1, 0},     {100, 20, 0, -2404}, {100, 30, 1, 0},
      {100, 60, 2, 0},     {100, 100, 2, -500},  // never louder than D - 500
      {100, 20, 0, -2404},                       // back down: the large crackle stops at once
      {0, 5, -1, 0},                             // nothing in view burns
  };
  for (const FireCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.burning << " of " << c.viewCells);
    view.viewCells = c.viewCells;
    view.burningCells = c.burning;
    sounds.Update();
    for (int i = 0; i < EAmbientSounds::kNumFireSounds; ++i)
      EXPECT_EQ(Plays(sounds.GetFireSlot(i)), i == c.fire) << i;
    if (c.fire < 0) continue;
    if (c.volume != 0) {
      EXPECT_EQ(Volume(sounds.GetFireSlot(c.fire)), D() + c.volume);
    }
    EXPECT_LE(Volume(sounds.GetFireSlot(c.fire)), D() - 500);
  }
}

// AddSound returns the bit of the new name, 1 << index, or -1 when it cannot sound. A name that
// fails to load or is refused still takes an index, so the bits of later names do not shift.
TEST_F(AmbientTest, NamesTakeTheirIndexUpToThirtyTwo) {
  EXPECT_EQ(sounds.AddSound("wind.wav"), 1);
  EXPECT_EQ(sounds.AddSound("missing.wav"), -1);  // the name still counts
  EXPECT_TRUE(scene.HasLine("Couldnt reference sound mod:/Audio/Ambient/missing.wav"));
  EXPECT_EQ(sounds.AddSound("../x.wav"), -1);
  EXPECT_EQ(sounds.AddSound("a/../../sea.wav"), -1);
  int bit = 0;
  // The search ignores case and also finds names without a sample.
  ASSERT_TRUE(sounds.FindSound("MISSING.WAV", &bit));
  EXPECT_EQ(bit, 2);  // the bit that never sounds
  ASSERT_TRUE(sounds.FindSound("../x.wav", &bit));
  // The third name has index 2, hence bit 1 << 2 = 4 and the empty slot 2 below.
  EXPECT_EQ(bit, 4);
  EXPECT_EQ(sounds.GetSlot(2).GetSample(), nullptr);
  // Repeated names are not merged: two names in turn fill all the remaining indices.
  for (int i = sounds.GetSoundCount(); i < EAmbientSounds::kMaxSounds; ++i)
    sounds.AddSound(i % 2 == 0 ? "sea.wav" : "wind.wav");
  EXPECT_EQ(sounds.GetSoundCount(), 32);
  EXPECT_EQ(sounds.AddSound("sea.wav"), -1);  // the 33rd
  EXPECT_EQ(sounds.GetSoundCount(), 32);
  sounds.Clear();
  EXPECT_EQ(sounds.GetSoundCount(), 0);
  EXPECT_FALSE(sounds.FindSound("wind.wav", &bit));
  EXPECT_NE(sounds.GetSlot(0).GetSample(), nullptr);  // loaded samples stay
}

TEST_F(AmbientTest, PauseResumeAndStopAll) {
  ASSERT_EQ(sounds.AddSound("wind.wav"), 1);
  ASSERT_EQ(sounds.AddSound("sea.wav"), 2);
  // Only index 0 has cells in view, so wind is wanted and sea is not.
  view.counts[0] = 50;
  sounds.Update();
  ASSERT_TRUE(Plays(sounds.GetSlot(0)));
  BLCommandRegistry* commands = BLCommandRegistry::GetInstance();
  sounds.Pause();
  EXPECT_TRUE(sounds.IsPaused());
  EXPECT_FALSE(Plays(sounds.GetSlot(0)));
  sounds.Update();  // nothing while paused
  EXPECT_FALSE(Plays(sounds.GetSlot(0)));
  // Stopping also ends the pause, which is why the next step has to pause again.
  sounds.StopAll();
  EXPECT_FALSE(sounds.IsPaused());
  // Resume starts every loaded sound and stops the unwanted in one call.
  sounds.Pause();
  sounds.Resume();
  EXPECT_FALSE(sounds.IsPaused());
  EXPECT_TRUE(Plays(sounds.GetSlot(0)));
  EXPECT_FALSE(Plays(sounds.GetSlot(1)));
  for (int i = 0; i < EAmbientSounds::kNumFireSounds; ++i)
    EXPECT_FALSE(Plays(sounds.GetFireSlot(i)));
  // The commands reach the scene's sounds and always succeed.
  EXPECT_TRUE(commands->Execute("tx_pauseambient"));
  // Hides the fixture's scene from here on. DeleteForScene ends the object, so the pointer must
  // not be used after it.
  EAmbientSounds* scene = EAmbientSounds::CreateForScene();
  ASSERT_EQ(EAmbientSounds::GetForScene(), scene);
  EXPECT_TRUE(commands->Execute("tx_pauseambient"));
  EXPECT_TRUE(scene->IsPaused());
  EXPECT_TRUE(commands->Execute("tx_resumeambient"));
  EXPECT_FALSE(scene->IsPaused());
  EAmbientSounds::DeleteForScene();
  EXPECT_EQ(EAmbientSounds::GetForScene(), nullptr);
  EXPECT_TRUE(commands->Execute("tx_resumeambient"));
}

// Of 40 names the first 32 are taken. The one that cannot load leaves its slot empty without
// moving the others.
TEST_F(AmbientTest, SetSoundsReplacesTheNamesAndLoadsEach) {
  std::vector<BLString> names(40, BLString("sea.wav"));
  names[0] = "wind.wav";
  names[1] = "gone.wav";
  sounds.SetSounds(names);
  EXPECT_EQ(sounds.GetSoundCount(), 32);
  EXPECT_NE(sounds.GetSlot(0).GetSample(), nullptr);
  EXPECT_EQ(sounds.GetSlot(1).GetSample(), nullptr);
  EXPECT_TRUE(scene.HasLine("Couldnt reference sound mod:/Audio/Ambient/gone.wav"));
  // Unlike Clear, this drops the loaded samples too, those of the fire included.
  sounds.ReleaseAll();
  EXPECT_EQ(sounds.GetSlot(0).GetSample(), nullptr);
  EXPECT_EQ(sounds.GetFireSlot(0).GetSample(), nullptr);
}

}  // namespace
