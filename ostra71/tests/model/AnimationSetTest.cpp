#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ostra71_test/ModelFixture.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/entity/OstAnimation.h"
#include "ostra71/entity/OstBone.h"
#include "ostra71/model/OstModel.h"
#include "ostra71/model/OstSkeletalAnimationSet.h"

namespace {

using ostra_test::ModelTest;
using Bytes = std::vector<unsigned char>;

class AnimationSets : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    person = Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(), nullptr,
                                      "mod:Models/person.o3o");
    ASSERT_NE(person, nullptr);
    adult = OstSkeletalAnimationSet_cl::LoadSkeletalAnimationSet("mod:Models/adult_anim");
    ASSERT_NE(adult, nullptr);
  }
  void TearDown() override {
    if (adult) adult->Release();
    ModelTest::TearDown();
  }
  // Registers the sequence under a fresh id and starts it once.
  OstAnimation_cl* Play(OstBaseEntity_cl* e, const char* name) {
    const int id = e->GetModel()->GetAvailableSequenceID();
    if (!e->GetModel()->GetSequence(OST_ANIM_SKELETAL, name, id)) return nullptr;
    OstAnimation_cl* anim = e->CreateAnimComponent(OST_ANIM_SKELETAL);
    return anim->Start(id, OST_ANIM_ONCE, 1.0f) ? anim : nullptr;
  }
  OstVector_cl BoneAt(const char* bone) {
    return OstBone_cl(person, bone).GetNormalizedGlobalBoneMatrix().GetTranslation();
  }

  OstBaseEntity_cl* person = nullptr;
  OstSkeletalAnimationSet_cl* adult = nullptr;
};

TEST_F(AnimationSets, LoadTriesTheNameThenTheNameWithGlb) {
  EXPECT_TRUE(adult->IsLoaded());
  EXPECT_STREQ(adult->GetFileName(), "mod:Models/adult_anim");
  ASSERT_EQ(adult->GetNumOfSequences(), 2);
  EXPECT_STREQ(adult->GetSequenceName(0), "wave");
  EXPECT_STREQ(adult->GetSequenceName(1), "crouch");
  EXPECT_EQ(adult->GetSequenceName(2), nullptr);
  OstSkeletalAnimationSet_cl* exact =
      OstSkeletalAnimationSet_cl::LoadSkeletalAnimationSet("mod:Models/adult_anim.glb");
  ASSERT_NE(exact, nullptr);
  EXPECT_EQ(exact->GetNumOfSequences(), 2);
  exact->Release();
  EXPECT_TRUE(reports.empty());
  // The name without the extension was asked after, not opened: a program's
  // file system reports every open that fails.
  EXPECT_TRUE(files_->missed.empty()) << files_->missed.front();
}

TEST_F(AnimationSets, AMissingOrDamagedSetGivesNullAndOneReportWithItsName) {
  Bytes cut = ostra_test::ReadBuiltModel("adult_anim.glb");
  cut.resize(cut.size() / 2);
  files_->files["mod:Models/cut_anim"] = cut;
  // A damaged file of the name itself is refused, even when name + ".glb"
  // would read: the file that was asked for is the one at fault.
  files_->files["mod:Models/cut_anim.glb"] = ostra_test::ReadBuiltModel("adult_anim.glb");
  for (const char* name : {"mod:Models/missing_anim", "mod:Models/cut_anim"}) {
    SCOPED_TRACE(name);
    reports.clear();
    EXPECT_EQ(OstSkeletalAnimationSet_cl::LoadSkeletalAnimationSet(name), nullptr);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(name), std::string::npos) << reports[0];
  }
  EXPECT_EQ(OstSkeletalAnimationSet_cl::LoadSkeletalAnimationSet(nullptr), nullptr);
}

TEST_F(AnimationSets, CompatibleWhenEveryAnimatedBoneIsABoneOfTheModel) {
  OstSkeletalAnimationSet_cl* animal =
      OstSkeletalAnimationSet_cl::LoadSkeletalAnimationSet("mod:Models/animal_anim");
  ASSERT_NE(animal, nullptr);
  const OstModelInterface_cl* vehicle =
      Ostra::Game
          .CreateEntity("OstBaseEntity_cl", OstVector_cl(), nullptr, "mod:Models/vehicle.o3o")
          ->GetModel();
  const OstModelInterface_cl* box =
      Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(), nullptr, "mod:Models/box.o3o")
          ->GetModel();
  struct Case {
    const char* what;
    const OstSkeletalAnimationSet_cl* set;
    const OstModelInterface_cl* model;
    bool compatible;
  };
  const Case cases[] = {
      {"adult set, person", adult, person->GetModel(), true},
      {"adult set, vehicle: no such bones", adult, vehicle, false},
      {"adult set, box without bones", adult, box, false},
      {"animal set, person: the pelvis matches, the tail does not", animal, person->GetModel(),
       false},
      {"no model", adult, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.set->IsCompatibleWith(c.model), c.compatible);
  }
  // An incompatible set is not added, and nothing changes.
  EXPECT_FALSE(person->GetModel()->AddSkeletalAnimationSet(animal));
  EXPECT_EQ(person->GetModel()->GetNumOfSequences(OST_ANIM_SKELETAL), 3);
  EXPECT_EQ(person->GetModel()->GetSequence(OST_ANIM_SKELETAL, "wag", 9), false);
  animal->Release();
}

TEST_F(AnimationSets, AnAddedSetsSequencesFollowTheModelsOwnAndPlayOnItsBones) {
  OstModelInterface_cl* m = person->GetModel();
  ASSERT_TRUE(m->AddSkeletalAnimationSet(adult));
  EXPECT_FALSE(m->AddSkeletalAnimationSet(adult));  // once only
  EXPECT_FALSE(m->AddSkeletalAnimationSet(nullptr));
  ASSERT_EQ(m->GetNumOfSequences(OST_ANIM_SKELETAL), 5);
  EXPECT_STREQ(m->GetSequenceName(OST_ANIM_SKELETAL, 2), "default");
  EXPECT_STREQ(m->GetSequenceName(OST_ANIM_SKELETAL, 3), "wave");
  EXPECT_STREQ(m->GetSequenceName(OST_ANIM_SKELETAL, 4), "crouch");
  EXPECT_EQ(m->GetNumOfSequences(OST_ANIM_MUSCLE), 1);
  // wave lifts hand_l by 50 over its second: pelvis 90 + spine 30 + 50.
  OstAnimation_cl* anim = Play(person, "WAVE");
  ASSERT_NE(anim, nullptr);
  EXPECT_FLOAT_EQ(anim->GetLength(), 1.0f);
  anim->Advance(1.0f);
  EXPECT_TRUE(anim->IsFinished());
  OstVector_cl hand = BoneAt("hand_l");
  EXPECT_NEAR(hand.y, 30.0f, 1e-3f);
  EXPECT_NEAR(hand.z, 170.0f, 1e-3f);
  // Another entity of the model shares the sequences; the set may go once
  // it is added. crouch takes the pelvis from 90 to 60 over 2 s.
  adult->Release();
  adult = nullptr;
  OstBaseEntity_cl* other = Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(), nullptr,
                                                     "mod:Models/person.o3o");
  ASSERT_NE(other, nullptr);
  OstAnimation_cl* crouch = Play(other, "crouch");
  ASSERT_NE(crouch, nullptr);
  crouch->Advance(1.0f);
  EXPECT_NEAR(OstBone_cl(other, "hand_r").GetNormalizedGlobalBoneMatrix().m[11], 75.0f + 30.0f,
              1e-3f);
  // The pose box follows the set's sequence too: the hand box tops out 5 above.
  EXPECT_NEAR(person->GetCurrentPoseBoundingBox().maxZ, hand.z + 5.0f, 1e-3f);
}

TEST_F(AnimationSets, RemovingASetTakesItsSequencesAndIdsOffButPlayingGoesOn) {
  OstModelInterface_cl* m = person->GetModel();
  ASSERT_TRUE(m->AddSkeletalAnimationSet(adult));
  const int walk = m->GetAvailableSequenceID();
  ASSERT_TRUE(m->GetSequence(OST_ANIM_SKELETAL, "walk", walk));
  OstAnimation_cl* anim = Play(person, "wave");
  ASSERT_NE(anim, nullptr);
  const int wave = anim->GetSequenceId();
  EXPECT_TRUE(m->HasSkeletalAnimationSet(adult));
  m->RemoveSkeletalAnimationSet(adult);
  EXPECT_FALSE(m->HasSkeletalAnimationSet(adult));
  EXPECT_FALSE(m->HasSkeletalAnimationSet(nullptr));
  m->RemoveSkeletalAnimationSet(adult);  // not added any more: nothing
  EXPECT_EQ(m->GetNumOfSequences(OST_ANIM_SKELETAL), 3);
  EXPECT_FALSE(m->GetSequence(OST_ANIM_SKELETAL, "wave", 50));
  EXPECT_EQ(m->GetAvailableSequenceID(), wave);  // its id is free again
  EXPECT_FALSE(anim->Start(wave, OST_ANIM_ONCE, 1.0f));
  // The component that played wave keeps it: it ends where it would have.
  EXPECT_EQ(anim->GetSequenceId(), wave);
  anim->Advance(1.0f);
  EXPECT_NEAR(BoneAt("hand_l").z, 170.0f, 1e-3f);
  ASSERT_TRUE(anim->Start(walk, OST_ANIM_ONCE, 1.0f));  // the model's own id stays
  // Added again, it adds its sequences anew.
  EXPECT_TRUE(m->AddSkeletalAnimationSet(adult));
  EXPECT_EQ(m->GetNumOfSequences(OST_ANIM_SKELETAL), 5);
}

TEST_F(AnimationSets, DeInitUnloadsASetAndReloadReadsItAgain) {
  ASSERT_TRUE(person->GetModel()->AddSkeletalAnimationSet(adult));
  Ostra::DeInit();
  EXPECT_FALSE(adult->IsLoaded());
  EXPECT_EQ(adult->GetNumOfSequences(), 0);
  ASSERT_TRUE(Ostra::Init(nullptr));
  person = Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(), nullptr,
                                    "mod:Models/person.o3o");
  ASSERT_NE(person, nullptr);
  EXPECT_FALSE(adult->IsCompatibleWith(person->GetModel()));
  EXPECT_FALSE(person->GetModel()->AddSkeletalAnimationSet(adult));
  ASSERT_TRUE(adult->Reload());
  EXPECT_TRUE(adult->IsLoaded());
  EXPECT_TRUE(person->GetModel()->AddSkeletalAnimationSet(adult));
  // A reload that fails keeps what the set held.
  files_->files.erase("mod:Models/adult_anim.glb");
  Ostra::Error.AddCallback(&Collect, this);
  reports.clear();
  EXPECT_FALSE(adult->Reload());
  EXPECT_TRUE(adult->IsLoaded());
  EXPECT_EQ(adult->GetNumOfSequences(), 2);
  EXPECT_EQ(reports.size(), 1u);
}

}  // namespace
