#include <gtest/gtest.h>

#include <cmath>

#include "ostra71_test/ModelFixture.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/entity/OstAnimation.h"
#include "ostra71/entity/OstBone.h"
#include "ostra71/model/OstModel.h"

namespace {

using ostra_test::ModelTest;

void ExpectBox(const OstBoundingBox_cl& b, float x0, float y0, float z0, float x1, float y1,
               float z1) {
  EXPECT_NEAR(b.minX, x0, 1e-3f);
  EXPECT_NEAR(b.minY, y0, 1e-3f);
  EXPECT_NEAR(b.minZ, z0, 1e-3f);
  EXPECT_NEAR(b.maxX, x1, 1e-3f);
  EXPECT_NEAR(b.maxY, y1, 1e-3f);
  EXPECT_NEAR(b.maxZ, z1, 1e-3f);
}

class Animation : public ModelTest {
 protected:
  // A person at (100, 200, 0) facing +y, with "walk" registered under an id.
  void SetUp() override {
    ModelTest::SetUp();
    person = Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(100, 200, 0), nullptr,
                                      "mod:Models/person.o3o");
    ASSERT_NE(person, nullptr);
    person->SetOrientation(90.0f, 0.0f, 0.0f);
    walkId = person->GetModel()->GetAvailableSequenceID();
    ASSERT_TRUE(person->GetModel()->GetSequence(2, "walk", walkId));
    skeletal = person->CreateAnimComponent(OST_ANIM_SKELETAL);
    ASSERT_NE(skeletal, nullptr);
  }
  OstBaseEntity_cl* person = nullptr;
  OstAnimation_cl* skeletal = nullptr;
  int walkId = 0;
};

TEST_F(Animation, ComponentsAreMadeOnceperKind) {
  EXPECT_EQ(person->CreateAnimComponent(OST_ANIM_SKELETAL), skeletal);
  OstAnimation_cl* muscle = person->CreateAnimComponent(OST_ANIM_MUSCLE);
  EXPECT_NE(muscle, nullptr);
  EXPECT_NE(muscle, skeletal);
  EXPECT_EQ(person->CreateAnimComponent(7), nullptr);
  // A skeletal sequence does not start on the muscle component, nor an unknown id.
  EXPECT_FALSE(muscle->Start(walkId, OST_ANIM_ONCE, 1.0f, -1, -1));
  EXPECT_FALSE(skeletal->Start(walkId + 1, OST_ANIM_ONCE, 1.0f));
  EXPECT_FALSE(skeletal->IsPlaying());
}

TEST_F(Animation, PlayOnceFinishesAfterItsLengthLoopAndBackAndForthNever) {
  struct Case {
    int flags;
    float speed;
    bool finished;  // after 1.25 s of a 1 s sequence, in 50 ms steps
    float timeSec;  // and the pose time then
  };
  const Case cases[] = {
      {OST_ANIM_ONCE, 1.0f, true, 1.0f},
      {OST_ANIM_ONESHOT, 1.0f, true, 1.0f},
      {OST_ANIM_FORCESINGLE, 1.0f, true, 1.0f},
      {OST_ANIM_ONCE, 0.5f, false, 0.625f},
      {OST_ANIM_LOOP, 1.0f, false, 0.25f},
      {OST_ANIM_BACKANDFORTH, 1.0f, false, 0.75f},  // on its way back
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << c.flags << " speed " << c.speed);
    ASSERT_TRUE(skeletal->Start(walkId, c.flags, c.speed, 0.25f, 0.25f));
    EXPECT_FLOAT_EQ(skeletal->GetLength(), 1.0f);
    EXPECT_EQ(skeletal->GetNumPhases(), 3);
    for (int i = 0; i < 25; ++i) skeletal->Advance(0.05f);
    EXPECT_EQ(skeletal->IsFinished(), c.finished);
    EXPECT_EQ(skeletal->IsPlaying(), !c.finished);
    EXPECT_NEAR(skeletal->GetPoseTime(), c.timeSec, 1e-4f);
  }
  // Back and forth is at its start again after two lengths.
  ASSERT_TRUE(skeletal->Start(walkId, OST_ANIM_BACKANDFORTH, 1.0f));
  const OstVector_cl start =
      OstBone_cl(person, "hand_r").GetNormalizedGlobalBoneMatrix().GetTranslation();
  for (int i = 0; i < 40; ++i) skeletal->Advance(0.05f);
  EXPECT_NEAR(skeletal->GetPoseTime(), 0.0f, 1e-4f);
  const OstVector_cl back =
      OstBone_cl(person, "hand_r").GetNormalizedGlobalBoneMatrix().GetTranslation();
  EXPECT_NEAR(back.x, start.x, 1e-3f);
  EXPECT_NEAR(back.y, start.y, 1e-3f);
}

TEST_F(Animation, HaltContinueAndTimeJumps) {
  EXPECT_FALSE(skeletal->Halt());  // nothing playing
  ASSERT_TRUE(skeletal->Start(walkId, OST_ANIM_ONCE, 1.0f));
  EXPECT_TRUE(skeletal->Halt());
  EXPECT_FALSE(skeletal->Halt());
  skeletal->Advance(0.5f);
  EXPECT_FLOAT_EQ(skeletal->GetCurrentTime(), 0.0f);
  EXPECT_TRUE(skeletal->Continue());
  EXPECT_FALSE(skeletal->Continue());
  skeletal->SetCurrentTime(5.0f);
  EXPECT_FLOAT_EQ(skeletal->GetCurrentTime(), 1.0f);
  EXPECT_TRUE(skeletal->IsFinished());
  skeletal->SetPhase(1);  // of 3
  EXPECT_NEAR(skeletal->GetCurrentTime(), 1.0f / 3.0f, 1e-6f);
  EXPECT_FALSE(skeletal->IsFinished());
  skeletal->Stop();
  EXPECT_FALSE(skeletal->IsPlaying());
  EXPECT_EQ(skeletal->GetSequenceId(), -1);
}

TEST_F(Animation, ABonesGlobalMatrixAfterASequenceStepIncludesTheEntityPose) {
  OstBone_cl hand(person, "hand_r");
  ASSERT_TRUE(hand.IsValid());
  ASSERT_TRUE(skeletal->Start(walkId, OST_ANIM_ONCE, 1.0f));
  skeletal->Advance(0.5f);
  // Model space: pelvis (0, 0, 100) + spine (0, 0, 30) + hand (40, -30, 0);
  // a yaw of 90 turns (x, y) into (-y, x), then the position is added.
  const OstMatrix4x4_cl m = hand.GetNormalizedGlobalBoneMatrix();
  EXPECT_NEAR(m.m[3], 130.0f, 1e-3f);
  EXPECT_NEAR(m.m[7], 240.0f, 1e-3f);
  EXPECT_NEAR(m.m[11], 130.0f, 1e-3f);
  // Forward is the entity's forward (+y), up stays up.
  EXPECT_NEAR(m.m[0], 0.0f, 1e-5f);
  EXPECT_NEAR(m.m[4], 1.0f, 1e-5f);
  EXPECT_NEAR(m.m[10], 1.0f, 1e-5f);
  EXPECT_FLOAT_EQ(m.m[15], 1.0f);
  OstBone_cl missing(person, "tail");
  EXPECT_FALSE(missing.IsValid());
  EXPECT_FLOAT_EQ(missing.GetNormalizedGlobalBoneMatrix().m[3], 0.0f);
}

TEST_F(Animation, TheBoneTreeIsTheSkinsJointsByNodeName) {
  const OstModelInterface_cl* m = person->GetModel();
  EXPECT_EQ(m->GetNumOfBones(), 5);
  EXPECT_STREQ(m->GetRootBoneName(), "pelvis");
  OstBone_cl spine(person, "spine");
  ASSERT_EQ(spine.GetNumOfChildren(), 3);
  EXPECT_STREQ(spine.GetChildBoneName(0), "head");
  EXPECT_STREQ(spine.GetChildBoneName(2), "hand_l");
  EXPECT_EQ(spine.GetChildBoneName(3), nullptr);
  EXPECT_STREQ(spine.GetParentName(), "pelvis");
  EXPECT_STREQ(OstBone_cl(person, "pelvis").GetParentName(), "");
}

TEST_F(Animation, JointMatricesModifyLocallyOrReplaceTheWorldPose) {
  OstBone_cl spine(person, "spine");
  // A local turn of the spine by 90 degrees about z swings the hand from
  // model (0, -30, 120) to (30, 0, 120).
  OstMatrix3x3_cl turn;
  Ostra::Math.EulerToMatrix(90.0f, 0.0f, 0.0f, turn);
  spine.SetJointMatrix(OstMatrix4x4_cl(turn, OstVector_cl()));
  person->SetOrientation(0.0f, 0.0f, 0.0f);
  OstVector_cl hand = OstBone_cl(person, "hand_r").GetNormalizedGlobalBoneMatrix().GetTranslation();
  EXPECT_NEAR(hand.x, 130.0f, 1e-3f);
  EXPECT_NEAR(hand.y, 200.0f, 1e-3f);
  // In world mode the matrix is the bone's world pose; its children follow.
  OstBone_cl world(person, "spine");
  world.SetCustomMatrixUsage(OST_BONE_CUSTOM_WORLD);
  world.SetJointMatrix(OstMatrix4x4_cl(OstMatrix3x3_cl(), OstVector_cl(7, 8, 9)));
  EXPECT_NEAR(world.GetNormalizedGlobalBoneMatrix().m[3], 7.0f, 1e-3f);
  hand = OstBone_cl(person, "hand_r").GetNormalizedGlobalBoneMatrix().GetTranslation();
  EXPECT_NEAR(hand.x, 7.0f, 1e-3f);
  EXPECT_NEAR(hand.y, -22.0f, 1e-3f);
  EXPECT_NEAR(hand.z, 9.0f, 1e-3f);
  person->SetPosition(OstVector_cl(0, 0, 0));  // a world pose stays where it was put
  EXPECT_NEAR(world.GetNormalizedGlobalBoneMatrix().m[3], 7.0f, 1e-3f);
}

TEST_F(Animation, TheThreeBoxesOfARotatedAnimatedPersonAreInEntityAxes) {
  ASSERT_TRUE(skeletal->Start(walkId, OST_ANIM_ONCE, 1.0f));
  skeletal->Advance(0.5f);
  // The bind pose from the accessors: 5 units around each joint.
  ExpectBox(person->GetModel()->GetModelBoundingBox(), -5, -35, 85, 5, 35, 165);
  // The current pose: the pelvis 10 higher, the hand 40 forward; the yaw
  // does not turn the box.
  OstBoundingBox_cl pose;
  Ostra::Physics.GetEntityBoundingBox(person, pose);
  ExpectBox(pose, -5, -35, 95, 45, 35, 175);
  ExpectBox(person->GetCurrentVisBoundingBox(), -5, -35, 95, 45, 35, 175);
  person->SetVisibilityBoundingBox(OstBoundingBox_cl(-1, -2, -3, 1, 2, 3));
  ExpectBox(person->GetCurrentVisBoundingBox(), -1, -2, -3, 1, 2, 3);
  OstBoundingBox_cl none(1, 1, 1, 2, 2, 2);
  Ostra::Physics.GetEntityBoundingBox(Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl()),
                                      none);
  ExpectBox(none, 0, 0, 0, 0, 0, 0);
}

TEST_F(Animation, AMuscleSequenceWeighsTheMorphTargetsIntoThePose) {
  // blink weighs the one target, which lifts the head's box (top at 165)
  // by 6, from 0 to 1 over 0.25 s.
  const int blink = person->GetModel()->GetAvailableSequenceID();
  ASSERT_TRUE(person->GetModel()->GetSequence(OST_ANIM_MUSCLE, "blink", blink));
  OstAnimation_cl* muscle = person->CreateAnimComponent(OST_ANIM_MUSCLE);
  EXPECT_FALSE(skeletal->Start(blink, OST_ANIM_ONCE, 1.0f));
  ASSERT_TRUE(muscle->Start(blink, OST_ANIM_ONCE, 1.0f, -1.0f, -1.0f));
  EXPECT_FLOAT_EQ(muscle->GetLength(), 0.25f);
  EXPECT_FLOAT_EQ(muscle->GetBlendInTime(), -1.0f);
  EXPECT_NEAR(person->GetCurrentPoseBoundingBox().maxZ, 165.0f, 1e-3f);
  muscle->Advance(0.125f);
  EXPECT_NEAR(person->GetCurrentPoseBoundingBox().maxZ, 168.0f, 1e-3f);
  muscle->Advance(0.5f);
  EXPECT_TRUE(muscle->IsFinished());
  EXPECT_NEAR(person->GetCurrentPoseBoundingBox().maxZ, 171.0f, 1e-3f);
  // The skeleton moves the morphed head: walk raises the pelvis by 10 at
  // its middle. The blend times are kept, the pose changes at once.
  ASSERT_TRUE(skeletal->Start(walkId, OST_ANIM_ONCE, 1.0f, 0.25f, 0.5f));
  EXPECT_FLOAT_EQ(skeletal->GetBlendInTime(), 0.25f);
  EXPECT_FLOAT_EQ(skeletal->GetBlendOutTime(), 0.5f);
  skeletal->Advance(0.5f);
  float top = -1e9f;
  for (const OstCollisionTriangle_t& t : Ostra::Physics.GetCollisionMeshEntity(person)->triangles)
    for (const OstVector_cl& v : t.vertices) top = std::fmax(top, v.z);
  EXPECT_NEAR(top, 181.0f, 1e-3f);
  muscle->Stop();
  EXPECT_NEAR(person->GetCurrentPoseBoundingBox().maxZ, 175.0f, 1e-3f);
}

TEST_F(Animation, TheCollisionMeshFollowsThePoseAndCarriesSurfaceFlags) {
  OstBaseEntity_cl* car = Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(), nullptr,
                                                   "mod:Models/vehicle.o3o");
  ASSERT_NE(car, nullptr);
  const OstCollisionMesh_t* mesh = Ostra::Physics.GetCollisionMeshEntity(car);
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->GetNumTriangles(), 36);
  int glass = 0;
  for (const OstCollisionTriangle_t& t : mesh->triangles) {
    if (t.flags == (OST_TRIANGLE_DOUBLESIDED | OST_TRIANGLE_CLASS2))
      ++glass;
    else
      EXPECT_EQ(t.flags, 0u);
    EXPECT_NEAR(std::sqrt(t.normal.Dot(t.normal)), 1.0f, 1e-5f);
  }
  EXPECT_EQ(glass, 24);
  // The left door turns 90 degrees about its hinge at (0, 40): its far edge
  // at x 60 swings to y 40 + 60.
  const int id = car->GetModel()->GetAvailableSequenceID();
  ASSERT_TRUE(car->GetModel()->GetSequence(2, "open_door_l", id));
  OstAnimation_cl* anim = car->CreateAnimComponent(OST_ANIM_SKELETAL);
  ASSERT_TRUE(anim->Start(id, OST_ANIM_ONCE, 1.0f));
  anim->Advance(1.0f);
  float maxY = -1e9f;
  for (const OstCollisionTriangle_t& t : Ostra::Physics.GetCollisionMeshEntity(car)->triangles)
    for (const OstVector_cl& v : t.vertices) maxY = std::fmax(maxY, v.y);
  EXPECT_NEAR(maxY, 100.0f, 1e-3f);
  EXPECT_EQ(Ostra::Physics.GetCollisionMeshEntity(nullptr), nullptr);
}

}  // namespace
