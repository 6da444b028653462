// Blood pools, dirt spots and footprints on a flat (or sloped) test ground
// with a game clock the tests step: where their corners lie, how they grow,
// wait and fade, what the editor does with them, their save records, and
// the seams that lay them into the scene.
#include "decals/DecalSceneFixture.h"

#include "environment/decals/Decals.h"
#include "environment/decals/EBloodSpot.h"
#include "environment/decals/EDirtSpot.h"
#include "environment/decals/EFootprintTrail.h"
#include "objects/core/EObjectFireServices.h"
#include "objects/core/EObjectMarkServices.h"
#include "objects/core/ObjectEnums.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "ostra71/texture/OstTextureObject.h"
#include "world/grid/EGridActor.h"
#include "world/prototypes/EPrototype.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using decal_test::DecalSceneTest;
using decal_test::kGroundHeight;

constexpr float kDecalStepSec = 0.05f;

// Each test gets a new fixture and so a clock at step 0, but within one test the clock runs on
// from case to case. Tests that lay several decals therefore measure ages from a start time they
// take themselves. Effects are updated by hand through Step, which returns what Update returned:
// true while the effect lives, false once it is to be deleted.
class Decals : public DecalSceneTest {
 protected:
  // One game step of 0.05 s, then the effect's update.
  bool Step(ESceneEffect& effect) {
    // The time is the step count times the step, not a running sum, so rounding errors do not pile
    // up over thousands of steps. Each call moves the clock, so a second effect that must see the
    // same time has to be updated directly, not through Step.
    ++m_steps;
    game.gameTime = static_cast<float>(m_steps) * kDecalStepSec;
    return effect.Update();
  }
  float Now() const { return game.gameTime; }

  // A mesh without a base texture gives "" rather than null, because callers build a std::string
  // from the result.
  static const char* TextureOf(const EDecalQuad& quad) {
    const OstTextureObject_cl* texture = quad.GetMesh().GetBuffer()->GetBaseTexture();
    return texture != nullptr ? texture->GetName() : "";
  }

 private:
  // Whole steps taken since the fixture was made; step 200 is 10 s.
  int m_steps = 0;
};

// A floor the grid takes from a box model's top: the test models' box
// (100 x 60 x 40 on its origin) placed so that its top lies at topZ.
class DecalFloor : public EGridActor {
 public:
  // The box is 40 high on its origin, so the entity goes 40 below the wanted top: a top 6 above
  // the ground puts the origin 34 below it. The bounds are set by hand to the same box, x from -50
  // to 50 and y from -30 to 30.
  explicit DecalFloor(float topZ) : EGridActor(ACTOR_OPEN_HOUSE) {
    entity = Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(0.0f, 0.0f, topZ - 40.0f),
                                      nullptr, "mod:Models/box.o3o");
    ResetBounds();
    AddPointToBounds(-50.0f, -30.0f, topZ - 40.0f);
    AddPointToBounds(50.0f, 30.0f, topZ);
  }
  OstBaseEntity_cl* GetGridEntity() const override { return entity; }
  // Not released by this class: the test checks that it was created and removes it from the game
  // itself.
  OstBaseEntity_cl* entity = nullptr;
};

// --- Blood pools ---

TEST_F(Decals, ABloodPoolIsOpaqueAfter10sWaitsForItsPersonAndFadesIn10sAfterItsLifetime) {
  // The person stands exactly where the pool is laid, which is what later keeps the pool waiting.
  EGenericObject* person = AddObject(ACTOR_PERSON, OstVector_cl(500.0f, 500.0f, kGroundHeight));
  EBloodSpot pool;
  // With false as the last argument the pool has still to grow: right after placing it is fully
  // transparent and has its start size.
  pool.Place(person, person->GetObjectPosition(), EBloodSpot::kDefaultFullSize,
             EBloodSpot::kDefaultLifetimeSec, false);
  EXPECT_EQ(pool.GetQuad().GetCorner(0).a, 0);
  EXPECT_FLOAT_EQ(pool.GetSize(), EBloodSpot::kStartSize);

  while (Now() < 9.9f) ASSERT_TRUE(Step(pool));
  EXPECT_LT(pool.GetAlpha(), 1.0f);
  while (Now() < 10.0f - 1e-3f) ASSERT_TRUE(Step(pool));
  // The loop before this stops 1e-3 short of 10 s, so it ends at step 200 whether 200 x 0.05 comes
  // out just under or just over 10. Alpha may still be a rounding error away from 1 here.
  EXPECT_NEAR(pool.GetAlpha(), 1.0f, 1e-3f);
  // Two more steps carry the pool safely past 10 s, so that the values below can be compared
  // exactly instead of within a tolerance.
  ASSERT_TRUE(Step(pool));
  ASSERT_TRUE(Step(pool));
  EXPECT_FLOAT_EQ(pool.GetAlpha(), 1.0f);
  EXPECT_FLOAT_EQ(pool.GetSize(), EBloodSpot::kDefaultFullSize);
  EXPECT_EQ(pool.GetQuad().GetCorner(3).a, 255);
  EXPECT_EQ(pool.GetPhase(), EBloodSpot::kGrown);

  // While its person lies on it the pool waits, however long.
  for (int i = 0; i < 2000; ++i) ASSERT_TRUE(Step(pool));
  // The 2000 steps are 100 s of game time, and none of it counts towards the lifetime.
  EXPECT_EQ(pool.GetPhase(), EBloodSpot::kGrown);

  // Moving the person 100 units away is all that ends the waiting. The pool finds out at its next
  // update by looking at where the person is.
  person->SetPosition(OstVector_cl(600.0f, 500.0f, kGroundHeight));
  ASSERT_TRUE(Step(pool));
  EXPECT_EQ(pool.GetPhase(), EBloodSpot::kLying);
  // The lifetime counts from the time of the update that noticed the person gone, not from when
  // the pool was laid or fully grown.
  const float lyingSince = pool.GetLyingSince();
  EXPECT_FLOAT_EQ(lyingSince, Now());
  while (pool.GetPhase() == EBloodSpot::kLying) ASSERT_TRUE(Step(pool));
  EXPECT_NEAR(Now() - lyingSince, EBloodSpot::kDefaultLifetimeSec, 2.0f * kDecalStepSec);
  const float fadeStart = Now();
  while (pool.GetAlpha() > 0.0f) ASSERT_TRUE(Step(pool));
  // Fading takes as long as appearing did, 10 s, again within two steps.
  EXPECT_NEAR(Now() - fadeStart, 10.0f, 2.0f * kDecalStepSec);
  EXPECT_EQ(pool.GetQuad().GetCorner(0).a, 0);
  // The update that brings alpha to 0 still returns true, as the loop above asserts; only the one
  // after it asks for deletion. The invisible decal thus exists for one more step.
  EXPECT_FALSE(Step(pool));
}

// Leaving during the growth skips kGrown: the pool goes straight from kGrowing to kLying and stays
// as it is at that moment.
TEST_F(Decals, APoolWhosePersonIsCarriedAwayWhileItGrowsKeepsItsSizeAndStartsItsLifetime) {
  EGenericObject* person = AddObject(ACTOR_PERSON, OstVector_cl(0.0f, 0.0f, kGroundHeight));
  EBloodSpot pool;
  pool.Place(person, person->GetObjectPosition(), 32.0f, EBloodSpot::kDefaultLifetimeSec, false);
  while (Now() < 3.0f - 1e-3f) ASSERT_TRUE(Step(pool));
  // Three seconds add 15 to the start size, which is 5 units a second. The full size of 32 is not
  // reached yet, as the phase check below confirms.
  EXPECT_NEAR(pool.GetSize(), EBloodSpot::kStartSize + 15.0f, 0.05f);
  const float grown = pool.GetSize();
  ASSERT_EQ(pool.GetPhase(), EBloodSpot::kGrowing);

  // A move of 20 units is already enough to count as gone for a pool of this size.
  person->SetPosition(OstVector_cl(20.0f, 0.0f, kGroundHeight));
  ASSERT_TRUE(Step(pool));
  EXPECT_EQ(pool.GetPhase(), EBloodSpot::kLying);
  EXPECT_FLOAT_EQ(pool.GetLyingSince(), Now());
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(Step(pool));
  // After 100 more steps, 5 s, the size is still the one taken before the person left.
  EXPECT_FLOAT_EQ(pool.GetSize(), grown);
  // Alpha stopped as well: 3 of 10 s give about 0.3, while a pool that went on appearing would be
  // near 0.8 by now.
  EXPECT_LT(pool.GetAlpha(), 0.35f);
}

// The pool takes one of two heights: on a floor more than 5 above the terrain all its corners
// share the floor's height, otherwise each corner takes the terrain height under itself. Both
// cases lift it by 0.4.
TEST_F(Decals, APoolOnAFloorMoreThan5AboveTheTerrainLiesFlatElseFollowsTheTerrain) {
  struct Case {
    const char* name;
    bool bridge;
  } const cases[] = {{"bridge 6 above flat terrain", true}, {"open sloped terrain", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases use the same scene and grid, so the terrain is invalidated before the ground
    // function is exchanged; otherwise heights from the first case could serve the second.
    scene->GetGrid().InvalidateTerrain(0.0f, 0.0f, 0.0f, 1000.0f);
    if (c.bridge) {
      ground = [](float, float) { return kGroundHeight; };
    } else {
      // The ground rises 0.1 per unit of x, so a pool laid flat by mistake would miss the expected
      // height at its outer corners.
      ground = [](float x, float) { return kGroundHeight + 0.1f * x; };
    }
    // Stays empty in the sloped case; the clean-up at the end of the loop tests for that.
    std::unique_ptr<DecalFloor> floor;
    float standing = kGroundHeight;
    if (c.bridge) {
      // A height of 6 is just over the limit of 5 at which a floor counts as apart from the
      // terrain.
      floor = std::make_unique<DecalFloor>(kGroundHeight + 6.0f);
      ASSERT_NE(floor->entity, nullptr);
      scene->GetGrid().AddActor(floor.get());
      standing = kGroundHeight + 6.0f;
    }
    EGenericObject* person = AddObject(ACTOR_PERSON, OstVector_cl(0.0f, 0.0f, standing));
    EBloodSpot pool;
    // The corners are read with no update in between, so Place itself must already have put them
    // at their heights.
    pool.Place(person, person->GetObjectPosition(), 32.0f, 60.0f, true);
    for (int i = 0; i < EDecalQuad::kCorners; ++i) {
      const EDecalVertex& corner = pool.GetQuad().GetCorner(i);
      // On the bridge the height is 6 + 0.4 for all four corners. On the slope it depends on the
      // corner: one at x = 10 must lie 1 + 0.4 = 1.4 above kGroundHeight.
      const float expected =
          c.bridge ? kGroundHeight + 6.4f : kGroundHeight + 0.1f * corner.x + 0.4f;
      EXPECT_NEAR(corner.z, expected, 1e-3f) << "corner " << i;
    }
    // The grid holds a plain pointer to the floor, so the floor must leave it before the
    // unique_ptr deletes it at the end of this pass. The entity is freed while the floor still
    // knows it.
    if (floor) {
      scene->GetGrid().RemoveActor(floor.get(), true);
      Ostra::Game.RemoveEntityAndFreeModel(floor->entity);
    }
  }
}

// --- Dirt spots ---

TEST_F(Decals, ADirtSpotLiesOnTheTerrainAtItsRandomTurnWithABurnedSpotTextureOfTheNextDraw) {
  // Indexed by the texture number 1 to 3; entry 0 stays unused.
  bool seen[4] = {false, false, false, false};
  // Tries start positions of the random numbers until each of the three textures has come up, at
  // most 60 of them. Each texture is checked once, at the first index that draws it.
  for (int index = 0; index < 60 && !(seen[1] && seen[2] && seen[3]); ++index) {
    // The test makes the same two draws that Place is expected to make, in the same order: first
    // the angle, then the texture number. One more draw in Place, or the two swapped, would break
    // the expected values.
    Ostra::Game.SetRandIndex(index);
    const int angle = Ostra::Game.GetRand() % 360;
    const int number = Ostra::Game.GetRand() % 3 + 1;
    if (seen[number]) continue;
    seen[number] = true;
    SCOPED_TRACE(testing::Message() << "burned_spot0" << number);
    // Back to the same index, so that Place draws the numbers just predicted.
    Ostra::Game.SetRandIndex(index);
    EDirtSpot spot;
    const OstVector_cl centre(1000.0f, -500.0f, kGroundHeight);
    // Without a texture name the spot draws one of the three burned_spot textures; with no owner
    // there is nothing for it to follow.
    spot.Place(nullptr, centre, 40.0f, 180.0f, nullptr);

    const std::string name = "burned_spot0" + std::to_string(number) + ".dds";
    EXPECT_EQ(std::string(spot.GetTextureName().GetText()), name);
    EXPECT_EQ(std::string(TextureOf(spot.GetQuad())), "Textures\\" + name);
    OstMatrix3x3_cl turn;
    // Only the first angle is set, so the spot turns in the ground plane. The half axes a and b
    // are columns 1 and 0 of the matrix, scaled by the radius of 40. At angle 0 the matrix is the
    // identity, a is (0, 40) and b is (40, 0), and corner 0 lies at centre - a - b = (960, -540).
    Ostra::Math.EulerToMatrix(static_cast<float>(angle), 0.0f, 0.0f, turn);
    const float a[2] = {40.0f * turn.m[1], 40.0f * turn.m[4]};
    const float b[2] = {40.0f * turn.m[0], 40.0f * turn.m[3]};
    // The signs of a and b for corners 0 to 3. Corners 0 and 3 are diagonal opposites, which the
    // editor test below uses to find the centre.
    const float signs[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
      const EDecalVertex& corner = spot.GetQuad().GetCorner(i);
      EXPECT_NEAR(corner.x, centre.x + signs[i][0] * a[0] + signs[i][1] * b[0], 1e-3f);
      EXPECT_NEAR(corner.y, centre.y + signs[i][0] * a[1] + signs[i][1] * b[1], 1e-3f);
      EXPECT_FLOAT_EQ(corner.z, kGroundHeight + 0.4f);
      EXPECT_FLOAT_EQ(corner.u, uv[i][0]);
      EXPECT_FLOAT_EQ(corner.v, uv[i][1]);
      EXPECT_EQ(corner.a, 255);
    }
    const OstMeshBuffer_cl* buffer = spot.GetQuad().GetMesh().GetBuffer();
    EXPECT_EQ(buffer->GetVertexDescriptor().stride, 36);
    EXPECT_EQ(buffer->GetDefaultEffect(), Effect(EDirtSpot::kFamily));
    EXPECT_EQ(buffer->GetDefaultTransparency(), 2);
    // One vertex buffer is drawn by two mesh objects, one for the ground and one as an overlay,
    // each with its own effect and its own place in the render order.
    const OstMeshBufferObject_cl* ground = spot.GetQuad().GetMesh().GetObject(0);
    const OstMeshBufferObject_cl* overlay = spot.GetQuad().GetMesh().GetObject(1);
    EXPECT_EQ(ground->GetEffect(), Effect(40));
    EXPECT_EQ(overlay->GetEffect(), Effect(41));
    EXPECT_EQ(ground->GetOrder(), 8);
    EXPECT_EQ(overlay->GetOrder(), 32);
    EXPECT_EQ(overlay->GetSubOrder(), -996);
    EXPECT_TRUE(ground->IsVisible());
  }
  // Without this the test would pass even if the 60 indices had not drawn some of the textures.
  EXPECT_TRUE(seen[1] && seen[2] && seen[3]);

  EDirtSpot named;
  // A texture given by name is looked for in Textures\DirtSpots, while the drawn burned_spot ones
  // lie directly in Textures.
  named.Place(nullptr, OstVector_cl(0.0f, 0.0f, kGroundHeight), 10.0f, 180.0f, "house.dds");
  EXPECT_EQ(std::string(TextureOf(named.GetQuad())), "Textures\\DirtSpots\\house.dds");
}

TEST_F(Decals, ADirtSpotStaysItsDelayFadesIn10sAndIsDeletedAtTheUpdateAfter) {
  EDirtSpot spot;
  spot.Place(nullptr, OstVector_cl(0.0f, 0.0f, kGroundHeight), 40.0f, 180.0f, nullptr);
  // Up to 179.95 s it waits; the update at 180 s begins the fading.
  while (Now() < 180.0f - kDecalStepSec - 1e-3f) {
    // These are asserts, so a failure ends the test at the first wrong step instead of being
    // reported for each of some 3600 steps.
    ASSERT_TRUE(Step(spot));
    ASSERT_EQ(spot.GetState(), EDirtSpot::kWaiting) << "at " << Now();
    ASSERT_FLOAT_EQ(spot.GetAlpha(), 1.0f);
  }
  ASSERT_TRUE(Step(spot));
  EXPECT_EQ(spot.GetState(), EDirtSpot::kFading);
  while (spot.GetAlpha() > 0.0f) ASSERT_TRUE(Step(spot));
  // The spot was laid at time 0, so the clock is its age: 180 s of delay plus 10 s of fading.
  EXPECT_NEAR(Now(), 190.0f, 2.0f * kDecalStepSec);
  EXPECT_EQ(spot.GetQuad().GetCorner(2).a, 0);
  EXPECT_FALSE(Step(spot));
}

// The objects' full-burned mark as the program lays it.
class DirtSpotFire : public EObjectFireServices {
 public:
  // Makes this object the one that the game objects' fire code calls, for as long as it lives. It
  // must exist before an object's burn status changes.
  DirtSpotFire() { EObjectFireServices::Set(this); }
  ~DirtSpotFire() override { EObjectFireServices::Set(nullptr); }
  // A copy would clear the shared service pointer when destroyed, while the first object was still
  // meant to serve.
  DirtSpotFire(const DirtSpotFire&) = delete;
  DirtSpotFire& operator=(const DirtSpotFire&) = delete;
  // The delay arrives as a whole number of seconds and is passed on as a float.
  void PlaceDirtSpot(EGenericObject& owner, const OstVector_cl& position, float radius, int value,
                     const char* texture) override {
    decals::PlaceDirtSpot(owner, position, radius, static_cast<float>(value), texture);
  }
};

// The mark is laid by the object's own burn status, through DirtSpotFire, not by the test. It then
// knows its owner by ID, follows it while the editor is present, and ends when the owner leaves
// the scene.
TEST_F(Decals, InTheEditorABurnMarkFollowsItsOwnerAndEndsCleanlyWhenTheOwnerIsDeleted) {
  DirtSpotFire fire;
  EPrototype prototype(0, "Objects", "shed", "mod:Prototypes/Objects/shed.txp");
  // Objects whose prototype has this flag leave a mark when fully burned.
  prototype.dirtSpot = true;
  // Handed to the scene by AddActor; the test does not delete it.
  auto* owner = new EGenericObject(ACTOR_OBJECT, &prototype);
  scene->AddActor(owner, false);
  owner->SetPosition(OstVector_cl(300.0f, 300.0f, kGroundHeight));
  owner->SetBurnStatus(OBS_FULLBURNED, false);
  ASSERT_EQ(scene->GetDirtSpots().size(), 1u);
  auto* spot = static_cast<EDirtSpot*>(scene->GetDirtSpots()[0]);
  EXPECT_EQ(spot->GetOwnerId(), owner->GetID());
  EXPECT_FLOAT_EQ(spot->GetDelay(), 180.0f);

  // Counts the editor as present from here to the end of the test. The mark was laid before that,
  // so following does not depend on how it was created.
  decal_test::EditorPresent editor;
  owner->SetPosition(OstVector_cl(350.0f, 300.0f, kGroundHeight));
  ASSERT_TRUE(Step(*spot));
  const EDecalVertex& a = spot->GetQuad().GetCorner(0);
  const EDecalVertex& d = spot->GetQuad().GetCorner(3);
  // Corners 0 and 3 are opposite ends of a diagonal, so the middle between them is the spot's
  // centre whatever its random turn: x has gone from 300 to 350 with the owner.
  EXPECT_NEAR(0.5f * (a.x + d.x), 350.0f, 1e-3f);

  // The editor takes the object out of the scene, which keeps it until its
  // clear.
  scene->RemoveActor(owner);
  // The removed object is still allocated, so reading its ID here is valid.
  EXPECT_EQ(scene->FindRemovedActor(owner->GetID()), owner);
  // The mark ends at its first update after the removal, although hardly any of its 180 s have
  // passed.
  EXPECT_FALSE(Step(*spot));
}

// --- Footprints ---

TEST_F(Decals, AFootprintsCornersLieAcrossItsWayAndItFadesLinearlyToItsDeletion) {
  // The half only shifts v: the first runs from 0 to 1 along the step, the second from 0.5 to 1.5.
  // Positions and u are the same for both.
  struct Case {
    bool firstHalf;
    float v0;
  } const halves[] = {{true, 0.0f}, {false, 0.5f}};
  for (const Case& c : halves) {
    SCOPED_TRACE(testing::Message() << "first half " << c.firstHalf);
    EFootprintTrail print;
    EFootprintTrail::Description step;
    // The z of 0 does not reach the quad: the corners are expected at kGroundHeight, without the
    // 0.4 lift of the other decals.
    step.start = OstVector_cl(0.0f, 0.0f, 0.0f);
    step.end = OstVector_cl(0.0f, 64.0f, 0.0f);
    step.halfWidth = 8.0f;
    step.texture = "footsteps.tga";
    step.lifetimeSec = 10.0f;
    step.firstHalf = c.firstHalf;
    game.gameTime = Now();
    // In the second case the clock has already run, so ages are taken relative to this.
    const float laid = Now();
    print.Build(step);
    // The way runs along y, so the half width of 8 goes to either side in x. Corners 0 and 1 lie
    // at the start, 2 and 3 at the end.
    const float corners[4][4] = {
        {-8, 0, 0, 0}, {8, 0, 1, 0}, {-8, 64, 0, 1}, {8, 64, 1, 1}};  // x, y, u, v - v0
    for (int i = 0; i < 4; ++i) {
      const EDecalVertex& corner = print.GetQuad().GetCorner(i);
      EXPECT_FLOAT_EQ(corner.x, corners[i][0]);
      EXPECT_FLOAT_EQ(corner.y, corners[i][1]);
      EXPECT_FLOAT_EQ(corner.z, kGroundHeight);
      EXPECT_FLOAT_EQ(corner.u, corners[i][2]);
      EXPECT_FLOAT_EQ(corner.v, corners[i][3] + c.v0);
    }
    EXPECT_EQ(std::string(TextureOf(print.GetQuad())), "Textures\\footsteps.tga");
    EXPECT_EQ(print.GetQuad().GetMesh().GetBuffer()->GetVertexDescriptor().stride, 24);
    // A lower sub-order than the -996 of the dirt spot's overlay.
    EXPECT_EQ(print.GetQuad().GetMesh().GetObject(0)->GetSubOrder(), -998);

    // 255 x (1 - age / 10), truncated: every colour byte of every corner.
    while (Now() - laid < 2.5f - 1e-3f) ASSERT_TRUE(Step(print));
    for (int i = 0; i < 4; ++i) {
      const EDecalVertex& corner = print.GetQuad().GetCorner(i);
      // At 2.5 s the value is 255 x 0.75 = 191.25, cut to 191; one either way is allowed for
      // rounding in the age. The colour fades along with alpha.
      EXPECT_NEAR(corner.r, 191, 1);
      EXPECT_EQ(corner.r, corner.a);
      EXPECT_EQ(corner.g, corner.b);
    }
    // Above any byte value, so the first comparison with last cannot fail.
    int last = 256;
    bool linear = true;
    while (print.GetQuad().GetCorner(0).r > 0) {
      ASSERT_TRUE(Step(print));
      const int value = print.GetQuad().GetCorner(0).r;
      const int expected = static_cast<int>(255.0f * (1.0f - (Now() - laid) / 10.0f));
      // The value may not rise from one step to the next and must stay within 1 of the formula,
      // for example 127 at 5 s. Past 10 s the formula turns negative, hence the 0. One flag
      // collects the result, so a wrong fade is reported once.
      linear = linear && value <= last && std::abs(value - std::max(0, expected)) <= 1;
      last = value;
    }
    EXPECT_TRUE(linear);
    EXPECT_NEAR(Now() - laid, 10.0f, 2.0f * kDecalStepSec);
    EXPECT_FALSE(Step(print));
  }
}

TEST_F(Decals, AFootprintOfNoLifetimeFadesAtItsFirstUpdateInsteadOfDividingByZero) {
  for (float lifetime : {0.0f, -1.0f}) {
    SCOPED_TRACE(lifetime);
    EFootprintTrail print;
    EFootprintTrail::Description step;
    step.end = OstVector_cl(0.0f, 64.0f, 0.0f);
    step.halfWidth = 8.0f;
    step.texture = "skidmarks.tga";
    step.lifetimeSec = lifetime;
    step.firstHalf = true;
    print.Build(step);
    // Such a print still ends in two updates like the others: the first makes it invisible and
    // returns true, the second returns false.
    ASSERT_TRUE(Step(print));
    EXPECT_EQ(print.GetQuad().GetCorner(0).r, 0);
    EXPECT_FALSE(Step(print));
  }
}

// --- Save records ---

// A decal of each kind saved mid-way through fading, read into an empty one
// the stream would make: the same record again, and both go on alike until
// they are deleted at the same update.
TEST_F(Decals, EachDecalReadBackWhileFadingContinuesAsTheSavedOne) {
  EGenericObject* person = AddObject(ACTOR_PERSON, OstVector_cl(0.0f, 0.0f, kGroundHeight));
  struct Case {
    ESceneStreamServices::Effect kind;
    // Makes a new decal of the kind at the current game time; called once the case's turn comes,
    // not when the table is built.
    std::function<std::unique_ptr<ESceneEffect>()> lay;
    // Run this long, then the midway step, then as long again: it fades.
    float halfSec;
    // Run between the two halves, for the one decal that would not begin to fade by itself.
    std::function<void()> midway;
  };
  const auto nothing = [] {};
  const Case cases[] = {
      {ESceneStreamServices::kBloodSpot,
       [&] {
         // The person leaves at 10.5 s and the lifetime is 1 s, so fading runs from about 11.5 to
         // 21.5 s. Saved at 21 s, the pool has only about ten updates left.
         auto pool = std::make_unique<EBloodSpot>();
         pool->Place(person, person->GetObjectPosition(), 30.0f, 1.0f, true);
         return std::unique_ptr<ESceneEffect>(std::move(pool));
       },
       10.5f, [&] { person->SetPosition(OstVector_cl(100.0f, 0.0f, kGroundHeight)); }},
      {ESceneStreamServices::kDirtSpot,
       [] {
         // Waits 2 s and is saved at 4 s, 2 s into its 10 s of fading.
         auto spot = std::make_unique<EDirtSpot>();
         spot->Place(nullptr, OstVector_cl(50.0f, 50.0f, kGroundHeight), 30.0f, 2.0f, "house.dds");
         return std::unique_ptr<ESceneEffect>(std::move(spot));
       },
       2.0f, nothing},
      {ESceneStreamServices::kFootprintTrail,
       [] {
         // Fades from the start, so at 4 s it has 6 of its 10 s left.
         auto print = std::make_unique<EFootprintTrail>();
         EFootprintTrail::Description step;
         step.end = OstVector_cl(0.0f, 64.0f, 0.0f);
         step.halfWidth = 8.0f;
         step.texture = "footsteps.tga";
         step.lifetimeSec = 10.0f;
         print->Build(step);
         return std::unique_ptr<ESceneEffect>(std::move(print));
       },
       2.0f, nothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind);
    std::unique_ptr<ESceneEffect> saved = c.lay();
    const float start = Now();
    while (Now() - start < c.halfSec) ASSERT_TRUE(Step(*saved));
    c.midway();
    while (Now() - start < 2.0f * c.halfSec) ASSERT_TRUE(Step(*saved));
    ASSERT_TRUE(Save("first", [&](ESerializer& s) { return saved->SerializeTo(s); }));
    // CreateEmpty hands out a plain pointer that the caller owns.
    std::unique_ptr<ESceneEffect> loaded(decals::CreateEmpty(c.kind));
    ASSERT_NE(loaded, nullptr);
    ASSERT_TRUE(Load("first", [&](ESerializer& s) { return loaded->SerializeFrom(s); }));
    // Saved again with no update in between, so any difference in the bytes comes from reading or
    // writing, not from time passing.
    ASSERT_TRUE(Save("second", [&](ESerializer& s) { return loaded->SerializeTo(s); }));
    EXPECT_EQ(Bytes("first"), Bytes("second"));
    if (c.kind == ESceneStreamServices::kBloodSpot) {
      // Makes sure the case really tests a pool that is fading, not one still waiting or lying.
      EXPECT_EQ(static_cast<EBloodSpot*>(loaded.get())->GetPhase(), EBloodSpot::kFading);
    }
    if (c.kind == ESceneStreamServices::kFootprintTrail) {
      // Drawn as a new print is: the same effect and base texture.
      const OstMeshBuffer_cl* built =
          static_cast<EFootprintTrail*>(saved.get())->GetQuad().GetMesh().GetBuffer();
      const OstMeshBuffer_cl* read =
          static_cast<EFootprintTrail*>(loaded.get())->GetQuad().GetMesh().GetBuffer();
      EXPECT_EQ(read->GetDefaultEffect(), Effect(EFootprintTrail::kFamily));
      EXPECT_EQ(read->GetDefaultEffect(), built->GetDefaultEffect());
      EXPECT_EQ(read->GetDefaultTransparency(), built->GetDefaultTransparency());
      ASSERT_NE(read->GetBaseTexture(), nullptr);
      EXPECT_EQ(std::string(read->GetBaseTexture()->GetName()), built->GetBaseTexture()->GetName());
    }
    // In step they stay alike, record for record, and go at the same update.
    bool same = true;
    // The limit of 1000 keeps the loop from running forever if a decal does not end.
    int updates = 0;
    for (bool alive = true; alive && updates < 1000; ++updates) {
      alive = Step(*saved);
      // Updated directly so that both see the same time; Step would move the clock a second time.
      // Once the two have differed, the loaded one is no longer updated.
      same = same && loaded->Update() == alive;
      if (updates == 10) {
        ASSERT_TRUE(Save("first", [&](ESerializer& s) { return saved->SerializeTo(s); }));
        ASSERT_TRUE(Save("second", [&](ESerializer& s) { return loaded->SerializeTo(s); }));
        EXPECT_EQ(Bytes("first"), Bytes("second"));
      }
    }
    EXPECT_TRUE(same);
    // The records are compared in the eleventh pass, so more than 10 updates prove that the
    // comparison took place. Fewer than 1000 prove that deletion, not the limit, ended the loop.
    EXPECT_GT(updates, 10);
    EXPECT_LT(updates, 1000);
  }
}

TEST_F(Decals, ADamagedRecordIsRefused) {
  struct Case {
    ESceneStreamServices::Effect kind;
    // "cut" drops the last 5 bytes, "phase" writes a phase number that does not exist, and "name"
    // sets byte 5 + 12 + 3 = 20, the highest byte of the name's length, which makes it more than
    // two billion.
    const char* damage;
  } const cases[] = {
      {ESceneStreamServices::kBloodSpot, "cut"},
      {ESceneStreamServices::kBloodSpot, "phase"},
      {ESceneStreamServices::kDirtSpot, "cut"},
      {ESceneStreamServices::kDirtSpot, "phase"},
      {ESceneStreamServices::kFootprintTrail, "cut"},
      {ESceneStreamServices::kFootprintTrail, "name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", " << c.damage);
    std::unique_ptr<ESceneEffect> decal(decals::CreateEmpty(c.kind));
    if (c.kind == ESceneStreamServices::kFootprintTrail) {
      // Built so that its record holds a texture name whose length can be damaged; the other kinds
      // are saved empty.
      EFootprintTrail::Description step;
      step.texture = "footsteps.tga";
      static_cast<EFootprintTrail*>(decal.get())->Build(step);
    }
    ASSERT_TRUE(Save("whole", [&](ESerializer& s) { return decal->SerializeTo(s); }));
    std::vector<uint8_t> bytes = Bytes("whole");
    const std::string damage = c.damage;
    if (damage == "cut") {
      bytes.resize(bytes.size() - 5);
    } else if (damage == "phase") {
      // The int after the blood pool's six floats, after the dirt spot's
      // five: a phase or state the class does not have.
      const size_t at = 5 + 4 * (c.kind == ESceneStreamServices::kBloodSpot ? 6 : 5);
      // Byte 5 + 24 = 29 for the blood pool, 5 + 20 = 25 for the dirt spot.
      bytes[at] = 9;
    } else {
      // The texture name's length (after three floats) beyond the bytes left.
      bytes[5 + 12 + 3] = 0x7f;
    }
    Put("damaged", bytes);
    // A fresh decal reads the damaged bytes, so nothing from the saved one can help it succeed.
    std::unique_ptr<ESceneEffect> copy(decals::CreateEmpty(c.kind));
    EXPECT_FALSE(Load("damaged", [&](ESerializer& s) { return copy->SerializeFrom(s); }));
  }
}

// --- The seams ---

TEST_F(Decals, TheSeamsLayEachDecalIntoTheScenesListsAndMakeEmptyOnesByKind) {
  EGenericObject* person = AddObject(ACTOR_PERSON, OstVector_cl(0.0f, 0.0f, kGroundHeight));
  // These free functions return nothing to the test; the decals are found through the scene's
  // lists, which are separate for each kind.
  decals::PlaceBloodSpot(*person, person->GetObjectPosition(), 32.0f, 60.0f, false);
  decals::PlaceDirtSpot(*person, person->GetObjectPosition(), 20.0f, 180.0f, "");
  EObjectMarkTrail trail;
  trail.end = OstVector_cl(64.0f, 0.0f, 0.0f);
  trail.halfWidth = 10.0f;
  trail.texture = "skidmarks.tga";
  trail.lifetimeSec = 10.0f;
  trail.foot = true;
  decals::AddTrail(trail);
  // The sizes are asserted first because element 0 of each list is read below.
  ASSERT_EQ(scene->GetBloodSpots().size(), 1u);
  ASSERT_EQ(scene->GetDirtSpots().size(), 1u);
  ASSERT_EQ(scene->GetFootprintTrails().size(), 1u);
  const auto* pool = dynamic_cast<const EBloodSpot*>(scene->GetBloodSpots()[0]);
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->GetPersonId(), person->GetID());
  const auto* print = dynamic_cast<const EFootprintTrail*>(scene->GetFootprintTrails()[0]);
  ASSERT_NE(print, nullptr);
  EXPECT_EQ(std::string(print->GetTextureName().GetText()), "skidmarks.tga");
  // A v of 0 at the first corner is what the first half of the texture gives, so foot = true was
  // carried over as that half.
  EXPECT_FLOAT_EQ(print->GetQuad().GetCorner(0).v, 0.0f);

  for (ESceneStreamServices::Effect kind :
       {ESceneStreamServices::kFootprintTrail, ESceneStreamServices::kBloodSpot,
        ESceneStreamServices::kDirtSpot}) {
    std::unique_ptr<ESceneEffect> empty(decals::CreateEmpty(kind));
    EXPECT_NE(empty, nullptr);
  }
  // Not just some object but one of the right class. The temporary unique_ptr lives to the end of
  // the full expression, so the pointer is still valid when it is compared.
  EXPECT_NE(dynamic_cast<EDirtSpot*>(
                std::unique_ptr<ESceneEffect>(decals::CreateEmpty(ESceneStreamServices::kDirtSpot))
                    .get()),
            nullptr);
}

}  // namespace
