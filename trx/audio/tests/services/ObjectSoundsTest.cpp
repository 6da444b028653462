/*
 * Checks that AObjectSounds starts sounds, moves them and reports what cannot be played as 0. Each
 * sound gets the next id, counting from 1, and AHelper finds the slot for that id, which is how
 * the test reads positions back. Stopping a sound does not free its id for the next one.
 */
#include "audio/helper/AHelper.h"
#include "audio/helper/Audio.h"
#include "audio/samples/ASample.h"
#include "audio/samples/ASoundSlot.h"
#include "audio/services/AObjectSounds.h"
#include "audio_test/AudioScene.h"
#include "world/actors/EActor.h"

#include <gtest/gtest.h>

namespace {

using audio_test::AudioScene;

// An actor whose position the test can set directly, to see whether an attached sound follows it.
class MovingActor : public EActor {
 public:
  MovingActor() : EActor(ACTOR_OBJECT) {}
  OstVector_cl GetPosition() const override { return position; }
  OstVector_cl position{0.0f, 0.0f, 0.0f};
};

TEST(ObjectSounds, TheObjectsSoundContractOnTheSoundSlots) {
  AudioScene scene;
  ASSERT_TRUE(Audio::Initialize());
  AObjectSounds sounds;
  const std::string tone = scene.WriteTone("tone.wav", 2205);
  const std::string mod = scene.WriteMod("Audio/FX/siren.wav", scene.scratch.Read("tone.wav"));

  const int flat = sounds.PlaySample(tone.c_str(), true);
  const int placed = sounds.PlaySample3D(tone.c_str(), OstVector_cl(1.0f, 2.0f, 3.0f), false);
  EXPECT_EQ(flat, 1);
  EXPECT_EQ(placed, 2);
  EXPECT_TRUE(sounds.IsPlaying(flat));
  // Ids that were not handed out count as not playing, and stopping 0 has no effect.
  EXPECT_FALSE(sounds.IsPlaying(0));
  EXPECT_FALSE(sounds.IsPlaying(99));
  sounds.StopSample(flat);
  EXPECT_FALSE(sounds.IsPlaying(flat));
  sounds.StopSample(0);

  sounds.UpdatePosition(placed, OstVector_cl(4.0f, 5.0f, 6.0f));
  float x, y, z;
  AHelper::GetInstance()->FindSlot(placed)->GetSample()->GetPosition(&x, &y, &z);
  EXPECT_EQ(y, 5.0f);

  MovingActor actor;
  actor.position = OstVector_cl(10.0f, 20.0f, 30.0f);
  const int attached = sounds.PlaySampleAttached(tone.c_str(), &actor, true);
  ASSERT_EQ(attached, 3);
  actor.position = OstVector_cl(11.0f, 21.0f, 31.0f);
  // The attached sound takes the actor's new position during the update, so z goes from 30 to 31
  // without a call to UpdatePosition.
  Audio::Update();
  AHelper::GetInstance()->FindSlot(attached)->GetSample()->GetPosition(&x, &y, &z);
  EXPECT_EQ(z, 31.0f);
  sounds.StopSample(attached);
  EXPECT_EQ(sounds.PlaySampleAttached(tone.c_str(), nullptr, true), 0);

  const int replaced = sounds.PlaySample3DAndReplace(tone.c_str(), tone.c_str(), OstVector_cl());
  EXPECT_EQ(replaced, 4);
  EXPECT_TRUE(AHelper::GetInstance()->FindSlot(replaced)->m_replacementPending);

  EXPECT_TRUE(sounds.FileExists(mod.c_str()));
  // The file is found although the case of its path differs.
  EXPECT_TRUE(sounds.FileExists("mod:/audio/fx/SIREN.WAV"));
  EXPECT_FALSE(sounds.FileExists("mod:/Audio/FX/none.wav"));
  EXPECT_FALSE(sounds.FileExists(nullptr));
  EXPECT_EQ(sounds.PlaySample(scene.Url("none.wav").c_str(), false), 0);
}

}  // namespace
