/*
 * Tests the sound helper with real slots, samples, console variables and commands. Play calls
 * return an id that later calls use to reach the sound, and 0 means that none was started.
 * Rendering moves the sounds forward in time, while Audio::Update frees ended ones, starts
 * follow-ups and applies distances and followed positions. Most cases therefore render, update and
 * only then look at the slots.
 */
#include "audio/helper/AHelper.h"
#include "audio/helper/Audio.h"
#include "audio/samples/AManager.h"
#include "audio/samples/ASample.h"
#include "audio/samples/ASoundSlot.h"
#include "audio_test/AudioScene.h"
#include "audio/mixer/AEnvironment.h"
#include "gfx/world/VCamera.h"
#include "gfx/world/VCameraManager.h"
#include "baselib/console/BLCommand.h"
#include "baselib/console/BLConsoleVar.h"
#include "ostra71/math/OstVector.h"

#include <gtest/gtest.h>

namespace {

using audio_test::AudioScene;

// A tenth of a second: it has played to its end after kPastEnd frames.
constexpr int kToneFrames = 2205;
constexpr int kPastEnd = 2600;

TEST(HelperVolumes, AttenuationsOfUserVolumes) {
  struct VolumeCase {
    float volume;
    int attenuation;
  };
  // The values are hundredths of a decibel, 600 for each halving: 0.25 is two halvings, so -1200.
  // Fractions are cut off, so 600 * log2(0.3) = -1042.18 becomes -1042. Volumes below 0.00001 drop
  // to -10000 and those above 1 stay at 0.
  const VolumeCase cases[] = {
      {0.00001f, -9965}, {0.000009f, -10000}, {0.0f, -10000}, {0.3f, -1042},
      {0.5f, -600},      {0.25f, -1200},      {1.0f, 0},      {2.0f, 0},
  };
  for (const VolumeCase& c : cases) {
    SCOPED_TRACE(c.volume);
    EXPECT_EQ(AHelper::VolumeToDecibel(c.volume), c.attenuation);
  }
  EXPECT_FLOAT_EQ(AHelper::DecibelToVolume(-600), 0.5f);
  // The way back is limited at both ends: below -10000 gives silence, above 0 gives full volume.
  EXPECT_FLOAT_EQ(AHelper::DecibelToVolume(-10001), 0.0f);
  EXPECT_FLOAT_EQ(AHelper::DecibelToVolume(0), 1.0f);
  EXPECT_FLOAT_EQ(AHelper::DecibelToVolume(12), 1.0f);
}

TEST(HelperFlags, TextForms) {
  struct FlagCase {
    int flags;
    const char* text;
  };
  // 17 is 16 + 1, volume and 3D. The text does not follow the order of the bits: pan is 8 but
  // comes after volume, 16.
  const FlagCase cases[] = {
      {0, "ASC_NONE"},
      {17, "ASC_3D|ASC_VOLUME"},
      {31, "ASC_3D|ASC_FX|ASC_FREQUENCY|ASC_VOLUME|ASC_PAN"},
      {8, "ASC_PAN"},
  };
  for (const FlagCase& c : cases) EXPECT_STREQ(AHelper::FlagsToString(c.flags).GetText(), c.text);
  APcmFormat format;
  // Two channels of 2 bytes make a block of 4, and 22050 blocks a second make 88200 bytes.
  AHelper::BuildWaveFormat(2, 22050, 16, &format);
  EXPECT_EQ(format.formatTag, 1);
  EXPECT_EQ(format.blockAlign, 4);
  EXPECT_EQ(format.bytesPerSecond, 88200u);
}

// The variable has to work before Initialize and again after Destroy, when there are no slots to
// pass the volume on to. The play command fails in that state.
TEST(HelperVolumes, TheVariablesStoreTheVolumeWhileThereAreNoSlots) {
  AudioScene scene;
  BLConsoleVar* volume = BLConsoleVarRegistry::GetInstance()->Find("a_2dvolume");
  ASSERT_NE(volume, nullptr);
  ASSERT_TRUE(volume->SetFloat(0.25f));
  EXPECT_FLOAT_EQ(AHelper::GetInstance()->Get2DVolume(), 0.25f);
  ASSERT_TRUE(Audio::Initialize());
  Audio::Destroy();
  ASSERT_TRUE(volume->SetFloat(0.5f));
  EXPECT_FLOAT_EQ(AHelper::GetInstance()->Get2DVolume(), 0.5f);
  EXPECT_FALSE(AHelper::GetInstance()->HasSlots());
  EXPECT_FALSE(BLCommandRegistry::GetInstance()->Execute("playsample x.wav"));
}

class HelperTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Audio::Initialize());
    helper = AHelper::GetInstance();
    tone = BLString(scene.WriteTone("tone.wav", kToneFrames).c_str());
  }
  // Null both for an id the helper no longer knows and for a slot without a sample. Ask again
  // after an update, which may have swapped or freed the sample.
  ASample* SampleOf(int id) const {
    ASoundSlot* slot = helper->FindSlot(id);
    return slot != nullptr ? slot->GetSample() : nullptr;
  }

  AudioScene scene;
  AHelper* helper = nullptr;
  BLString tone;
};

// All 64 slots are taken, so further sounds get 0. Refused calls use up no id, so the next sound
// is 65; slots are reused, ids are not.
TEST_F(HelperTest, TheSixtyFifthSoundWaitsForAFreedSlot) {
  for (int i = 1; i <= AHelper::kNumSlots; ++i) EXPECT_EQ(helper->PlaySample(tone, false), i);
  EXPECT_EQ(helper->PlaySample(tone, false), 0);
  EXPECT_EQ(helper->PlaySample3D(tone, 0.0f, 0.0f, 0.0f, false), 0);
  scene.Render(kPastEnd);
  // The tones have ended, but their slots come free only in the update.
  EXPECT_EQ(helper->PlaySample(tone, false), 0);
  Audio::Update();
  EXPECT_FALSE(helper->IsPlaying(1));
  EXPECT_EQ(helper->FindSlot(64), nullptr);
  EXPECT_EQ(helper->PlaySample(tone, false), 65);
  EXPECT_TRUE(helper->IsPlaying(65));
  EXPECT_EQ(AManager::GetInstance()->GetSampleCount(), 1);
  // The command gives no id back, so the check below relies on 66 being the next one.
  EXPECT_TRUE(BLCommandRegistry::GetInstance()->Execute(
      ("playsample " + std::string(tone.GetText())).c_str()));
  EXPECT_TRUE(helper->IsPlaying(66));
}

// The limit of 3300 is itself still audible; 3300.1 is not. Both sounds loop, so the far one goes
// on at -10000 and can come back.
TEST_F(HelperTest, ThreeDSoundsBeyondTheMaximumDistanceAreSilentButKeepTheirSlot) {
  const int near = helper->PlaySample3D(tone, 3300.0f, 0.0f, 0.0f, true);
  const int far = helper->PlaySample3D(tone, 0.0f, 3300.1f, 0.0f, true);
  ASSERT_NE(near, 0);
  ASSERT_NE(far, 0);
  Audio::Update();
  EXPECT_EQ(SampleOf(near)->GetVolume(), 0);
  EXPECT_EQ(SampleOf(far)->GetVolume(), -10000);
  EXPECT_TRUE(helper->IsPlaying(far));
  // Moving the sound in brings the 3D volume back.
  ASSERT_TRUE(helper->UpdatePos(far, 0.0f, 100.0f, 0.0f, true));
  Audio::Update();
  EXPECT_EQ(SampleOf(far)->GetVolume(), 0);
}

TEST_F(HelperTest, AFollowUpKeepsTheIdAndStopEndsOrCancelsIt) {
  const BLString loop(scene.WriteTone("loop.wav", 1000).c_str());
  const int id = helper->PlaySample3DAndReplace(tone, loop, 10.0f, 20.0f, 30.0f);
  ASSERT_NE(id, 0);
  // Ends the first tone. The update then puts the second sample into the slot under the same id
  // and at the same position.
  scene.Render(kPastEnd);
  Audio::Update();
  ASSERT_NE(SampleOf(id), nullptr);
  EXPECT_EQ(SampleOf(id)->GetFileName(), loop);
  EXPECT_TRUE(helper->IsPlaying(id));
  float x, y, z;
  SampleOf(id)->GetPosition(&x, &y, &z);
  EXPECT_EQ(z, 30.0f);
  // Longer than the 1000 frames of the second sample, so it plays on only because it loops.
  scene.Render(kPastEnd);
  Audio::Update();
  EXPECT_TRUE(helper->IsPlaying(id));
  helper->StopSample(id);
  EXPECT_FALSE(helper->IsPlaying(id));
  Audio::Update();
  EXPECT_EQ(helper->FindSlot(id), nullptr);

  const int cancelled = helper->PlaySample3DAndReplace(tone, loop, 0.0f, 0.0f, 0.0f);
  // Stopped before the first tone has ended, the sound must not go on to its follow-up in the
  // update.
  helper->StopSample(cancelled);
  Audio::Update();
  EXPECT_EQ(helper->FindSlot(cancelled), nullptr);
}

TEST_F(HelperTest, AFollowUpThatCannotLoadForgetsItsId) {
  const BLString missing(scene.Url("missing.wav").c_str());
  // The call succeeds although the second file is missing; the failure shows when the first tone
  // has ended and the swap is due.
  const int id = helper->PlaySample3DAndReplace(tone, missing, 0.0f, 0.0f, 0.0f);
  ASSERT_NE(id, 0);
  scene.Render(kPastEnd);
  Audio::Update();
  EXPECT_TRUE(scene.HasLine("?AManager::failed to replace sample"));
  EXPECT_EQ(helper->FindSlot(id), nullptr);
  EXPECT_FALSE(helper->IsPlaying(id));
  EXPECT_FALSE(helper->UpdatePos(id, 1.0f, 2.0f, 3.0f, false));
  EXPECT_FALSE(helper->PlaySample3DAt(id, 1.0f, 2.0f, 3.0f, false));
  // The next sound takes the emptied slot; the old id does not reach it.
  const int next = helper->PlaySample3D(tone, 0.0f, 0.0f, 0.0f, true);
  ASSERT_NE(next, 0);
  helper->StopSample(id);
  EXPECT_TRUE(helper->IsPlaying(next));
}

// Pauses are not counted: one resume undoes both.
TEST_F(HelperTest, PausingTwiceAndResumingOnceResumesAll) {
  const int a = helper->PlaySample(tone, true);
  const int b = helper->PlaySample3D(tone, 0.0f, 0.0f, 0.0f, true);
  ASSERT_TRUE(BLCommandRegistry::GetInstance()->Execute("tx_pausesounds"));
  helper->PauseAll(true);
  // A paused sound does not play, yet the update must not free it as if it had ended.
  Audio::Update();
  EXPECT_FALSE(helper->IsPlaying(a));
  EXPECT_NE(helper->FindSlot(a), nullptr);
  ASSERT_TRUE(BLCommandRegistry::GetInstance()->Execute("tx_resumesounds"));
  EXPECT_TRUE(helper->IsPlaying(a));
  EXPECT_TRUE(helper->IsPlaying(b));
  EXPECT_FALSE(helper->IsPaused());
}

// The pause ends with the sounds it held, so a new sound starts at once and is freed normally at
// its end. A late resume then finds nothing to bring back.
TEST_F(HelperTest, ReleaseAllDuringAPauseLeavesNoPauseBehind) {
  helper->PlaySample(tone, true);
  helper->PauseAll(true);
  helper->ReleaseAll();
  const int fresh = helper->PlaySample(tone, false);
  ASSERT_NE(fresh, 0);
  EXPECT_TRUE(helper->IsPlaying(fresh));
  scene.Render(kPastEnd);
  Audio::Update();
  EXPECT_EQ(helper->FindSlot(fresh), nullptr);
  EXPECT_EQ(AManager::GetInstance()->GetSampleCount(), 0);
  helper->PauseAll(false);
  EXPECT_EQ(AManager::GetInstance()->GetSampleCount(), 0);
}

TEST_F(HelperTest, TheTwoDVolumeReachesEveryTwoDSlotAtOnce) {
  const int flat = helper->PlaySample(tone, true);
  const int placed = helper->PlaySample3D(tone, 0.0f, 0.0f, 0.0f, true);
  EXPECT_EQ(SampleOf(flat)->GetVolume(), -600);
  BLConsoleVar* volume = BLConsoleVarRegistry::GetInstance()->Find("a_2dvolume");
  // Reaches the running 2D sound without an update and leaves the 3D one alone.
  ASSERT_TRUE(volume->SetFloat(0.25f));
  EXPECT_EQ(SampleOf(flat)->GetVolume(), -1200);
  EXPECT_EQ(SampleOf(placed)->GetVolume(), 0);
  helper->Set3DVolume(0.5f, false);
  EXPECT_EQ(SampleOf(placed)->GetVolume(), -600);
  EXPECT_EQ(SampleOf(flat)->GetVolume(), -1200);
  // With true as second argument the new volume also shows in the console variable.
  helper->Set2DVolume(0.5f, true);
  EXPECT_STREQ(volume->GetString(), "0.5");
  // Back to full volume, under which the other tests expect 3D sounds at 0.
  helper->Set3DVolume(1.0f, false);
}

// Mono files are loaded for 3D and stereo files for 2D. A file that cannot load is logged, but the
// call still succeeds with the other two.
TEST_F(HelperTest, PrecachedSamplesStayForTheRunAndAreShared) {
  const std::string mono = scene.WriteMod("Audio/fx/mono.wav", audio_test::MakeWav([] {
                                            audio_test::WavSpec spec;
                                            spec.data =
                                                audio_test::SinePcm16(1, 22050, 200, 1000.0);
                                            return spec;
                                          }()));
  const std::string stereo = scene.WriteMod("Audio/fx/stereo.wav", audio_test::MakeWav([] {
                                              audio_test::WavSpec spec;
                                              spec.channels = 2;
                                              spec.data =
                                                  audio_test::SinePcm16(2, 22050, 200, 1000.0);
                                              return spec;
                                            }()));
  scene.WriteMod("Specs/audioprecache.xml",
                 "<precache><sample filepath=\"" + mono + "\"/><sample filepath=\"" + stereo +
                     "\"/><sample filepath=\"mod:/Audio/fx/none.wav\"/></precache>");
  ASSERT_TRUE(helper->PrecacheSamples());
  EXPECT_TRUE(scene.HasLine("AHelper::Soundsample 3D precache: " + mono));
  EXPECT_TRUE(scene.HasLine("AHelper::Soundsample 2D precache: " + stereo));
  EXPECT_TRUE(scene.HasLine("?AHelper::Soundsample precache FAILED: mod:/Audio/fx/none.wav"));
  EXPECT_EQ(AManager::GetInstance()->GetSampleCount(), 2);
  const int id = helper->PlaySample(BLString(mono.c_str()), false);
  ASSERT_NE(id, 0);
  // The played sound is a duplicate of the precached sample. The update frees the duplicate after
  // its end, and the two originals remain.
  EXPECT_TRUE(SampleOf(id)->IsDuplicate());
  // They are not freed by the update, and go at the shut-down.
  scene.Render(kPastEnd);
  Audio::Update();
  EXPECT_EQ(AManager::GetInstance()->GetSampleCount(), 2);
  Audio::Destroy();
  EXPECT_EQ(AManager::Existing(), nullptr);
}

// Reads the position through the context pointer at the time of the call, so the vector must live
// as long as a sound follows it.
bool FollowTarget(void* context, float* x, float* y, float* z) {
  const auto* target = static_cast<const OstVector_cl*>(context);
  *x = target->x;
  *y = target->y;
  *z = target->z;
  return true;
}

TEST_F(HelperTest, AFollowingSoundMovesWithItsSourceUntilItEnds) {
  OstVector_cl target(5.0f, 6.0f, 7.0f);
  const int id = helper->PlaySample3D(tone, 0.0f, 0.0f, 0.0f, false);
  ASSERT_TRUE(helper->FollowPosition(id, FollowTarget, &target));
  // Changed after the call to FollowPosition, so the 60 below can only come from the update
  // reading the vector again.
  target = OstVector_cl(50.0f, 60.0f, 70.0f);
  Audio::Update();
  float x, y, z;
  SampleOf(id)->GetPosition(&x, &y, &z);
  EXPECT_EQ(y, 60.0f);
  // A 2D sound has no position to move, so following is refused.
  EXPECT_FALSE(helper->FollowPosition(helper->PlaySample(tone, false), FollowTarget, &target));
}

TEST_F(HelperTest, TheListenerFollowsTheCallersVectors) {
  helper->SetListener(OstVector_cl(1.0f, 2.0f, 3.0f), OstVector_cl(0.0f, 1.0f, 0.0f),
                      OstVector_cl(0.0f, 0.0f, 1.0f));
  // Deferred: the listener moves at the commit.
  scene.clock.AdvanceSeconds(0.3);
  Audio::Update();
  const int id = helper->PlaySample3D(tone, 1.0f, 2.0f, 3.0f + 3300.5f, true);
  Audio::Update();
  EXPECT_EQ(SampleOf(id)->GetVolume(), -10000);
  // The sound is 3299.5 from the moved listener but more than 3302 from the origin, so being
  // audible proves that the listener has moved.
  ASSERT_TRUE(helper->UpdatePos(id, 1.0f, 2.0f, 3.0f + 3299.5f, false));
  Audio::Update();
  EXPECT_EQ(SampleOf(id)->GetVolume(), 0);
}

// LoadSample fills a slot without starting it. The slot is not released automatically, so it
// outlives the end of the sound until ReleaseSample.
TEST_F(HelperTest, LoadedSamplesStayUntilReleasedAndPauseOneByOne) {
  const int id = helper->LoadSample(tone);
  ASSERT_EQ(id, 1);
  ASample* sample = SampleOf(id);
  EXPECT_TRUE(sample->Is3D());
  EXPECT_EQ(sample->GetVolume(), -600);
  EXPECT_FALSE(helper->FindSlot(id)->m_autoRelease);
  ASSERT_TRUE(sample->Play(false));
  helper->PauseSample(id);
  EXPECT_FALSE(helper->IsPlaying(id));
  helper->ResumeSample(id);
  EXPECT_TRUE(helper->IsPlaying(id));
  scene.Render(kPastEnd);
  Audio::Update();
  EXPECT_NE(helper->FindSlot(id), nullptr);
  // Linear 0.25 becomes -1200, as in the volume table above.
  EXPECT_TRUE(helper->FindSlot(id)->SetVolumeLinear(0.25f));
  EXPECT_EQ(sample->GetVolume(), -1200);
  helper->ReleaseSample(id);
  EXPECT_EQ(helper->FindSlot(id), nullptr);
  EXPECT_EQ(AManager::GetInstance()->GetSampleCount(), 0);
  // A stereo file loads in 2D.
  const int flat = helper->LoadSample(BLString(scene.WriteTone("stereo.wav", 100, 2).c_str()));
  ASSERT_NE(flat, 0);
  EXPECT_FALSE(SampleOf(flat)->Is3D());
  // A slot without a sample refuses the volume and returns false.
  ASoundSlot empty;
  EXPECT_FALSE(empty.SetVolumeLinear(0.5f));
}

TEST_F(HelperTest, TheListenerFollowsTheActiveCameraAndTakesTheListenersFollowers) {
  // Called before the test has made a camera active, so that this case is run as well.
  helper->UpdateListenerFromCamera();
  VCameraManager* cameras = VCameraManager::GetInstance();
  VCamera* camera = cameras->CreateCamera<VCamera>("AudioTestCamera");
  camera->SetPosition(100.0f, 200.0f, 300.0f);
  cameras->SetActiveCamera(camera);
  const int id = helper->PlaySample3D(tone, 0.0f, 0.0f, 0.0f, true);
  // In this mode the sound goes along with the listener: its position becomes that of the camera
  // in the next call.
  ASSERT_TRUE(SampleOf(id)->Set3DMode(0));
  helper->UpdateListenerFromCamera();
  // Without an engine entity the camera has no heading: the listener keeps
  // its orientation, the follower goes to the camera itself.
  float x, y, z;
  SampleOf(id)->GetPosition(&x, &y, &z);
  EXPECT_EQ(std::vector<float>({x, y, z}), std::vector<float>({100.0f, 200.0f, 300.0f}));
  ASSERT_TRUE(AEnvironment::GetInstance()->GetPosition(&x, &y, &z));
  EXPECT_EQ(std::vector<float>({x, y, z}), std::vector<float>({100.0f, 200.0f, 300.0f}));
  float f[3], t[3];
  ASSERT_TRUE(
      AEnvironment::GetInstance()->GetOrientation(&f[0], &f[1], &f[2], &t[0], &t[1], &t[2]));
  EXPECT_EQ(f[1], 1.0f);
  // The camera manager is shared beyond this test, so the camera is made inactive before it is
  // removed.
  cameras->SetActiveCamera(nullptr);
  cameras->RemoveCamera("AudioTestCamera");
}

}  // namespace
