// The object state and effect actions: disappearing into the ground, the
// particle effect and its name, turning gangster, leaving play, the water
// cloud, and their save state.
#include "actions/classes/EActionBecomeGangster.h"
#include "actions/classes/EActionDeleteOwner.h"
#include "actions/classes/EActionDisappear.h"
#include "actions/classes/EActionEmitParticles.h"
#include "actions/classes/EActionUpdateEnteredHouse.h"
#include "actions/classes/EActionEnableEffect.h"
#include "classes/BookkeepingFixture.h"
#include "gfx/particles/ParticleManager.h"
#include "objects/persons/RoleInfo.h"
#include "objects_test/FakeObjectVehicleServices.h"
#include "world/grid/EGrid.h"

#include <gtest/gtest.h>

namespace {

using actions_test::BookkeepingTest;
using actions_test::RecordingObject;

// Fixture for the effect actions: a test pushes actions onto an object's queue, advances it with
// Step and compares the result code and the state left behind. Time passes only as
// game.stepSeconds per step, so step counts can be worked out by hand.
class EffectsTest : public BookkeepingTest {
 protected:
  // The particle manager is a singleton and would outlive the test. Destroying it here gives the
  // next test a count of zero effects, and it goes before the base fixture takes down what it set
  // up.
  void TearDown() override {
    ParticleManager::DestroyInstance();
    BookkeepingTest::TearDown();
  }
  // Runs one step of the queue and hands back its result code. The list-cleared mark is static,
  // shared by every list, so it is reset first to keep one step from influencing the next.
  static int Step(EGenericObject* object) {
    EActionList::ResetListCleared();
    return ListOf(object)->Update();
  }
  // The cast is unchecked: it relies on the object's queue really being an EActionList.
  static EActionList* ListOf(EGenericObject* object) {
    return static_cast<EActionList*>(&object->GetActionQueue());
  }
  // An object whose bounding box is height high, standing at the point.
  RecordingObject* AddBox(const OstVector_cl& at, float height) {
    RecordingObject* object = Add(ACTOR_OBJECT, at);
    // The old bounds must go first, as added points can only widen a box. The two corners then
    // give a 20 by 20 base around the point, with its bottom at at.z.
    object->ResetBounds();
    object->AddPointToBounds(at.x - 10.0f, at.y - 10.0f, at.z);
    object->AddPointToBounds(at.x + 10.0f, at.y + 10.0f, at.z + height);
    return object;
  }

  objects_test::FakeObjectVehicleServices vehicles;
};

// --- Disappearing ---

TEST_F(EffectsTest, DisappearSinksThreePerSecondToOnePointTwoHeightsBelowTheGround) {
  // Standing on the ground.
  const float ground = scene.GetGrid().GetGroundHeight(OstVector_cl(100.0f, 200.0f, 0.0f));
  const OstVector_cl at(100.0f, 200.0f, ground);
  RecordingObject* object = AddBox(at, 100.0f);
  // The ground was looked up with z = 0. This makes sure that the lookup at the object's real
  // height gives the same value, since the expected end height below is built on it.
  ASSERT_FLOAT_EQ(scene.GetGrid().GetGroundHeight(at), ground);
  auto* disappear =
      static_cast<EActionDisappear*>(object->PushActionDisappear(ACTION_APPEND, 2.0f));
  ASSERT_NE(disappear, nullptr);
  game.stepSeconds = 0.5f;
  // The delay of 2 seconds: four steps until it is over, one to start.
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(Step(object), EAction::kRunning);
    // Half-second steps leave 0.5, 1.0 and 1.5 seconds gone after the first three, so it still
    // waits. The fourth reaches 2.0 and changes the state, but does not sink yet.
    EXPECT_EQ(disappear->GetState(),
              i < 3 ? EActionDisappear::kWaiting : EActionDisappear::kStartSinking);
  }
  ASSERT_EQ(Step(object), EAction::kRunning);
  EXPECT_EQ(disappear->GetState(), EActionDisappear::kSinking);
  // The step that starts the sinking only prepares it: the placement is given up and the offset
  // begins at the object's own height. The first movement comes a step later.
  EXPECT_EQ(object->GetPlacement(), PLACEMENT_NONE);
  EXPECT_FLOAT_EQ(object->GetPositionOffset(), at.z);
  // 1.2 times the box height of 100 gives 120 below the ground.
  EXPECT_FLOAT_EQ(disappear->GetEndHeight(), ground - 120.0f);
  // 1.5 per half-second step.
  ASSERT_EQ(Step(object), EAction::kRunning);
  EXPECT_FLOAT_EQ(object->GetPositionOffset(), at.z - 1.5f);
  // 120 / 1.5 = 80 sinking steps in all, then the owner leaves play.
  const int sinkSteps = 80;
  // Starts at 1 because the step just checked has already sunk once. Only steps that return
  // kRunning are counted, so the finishing one is left out; the limit of 1000 ends the loop if the
  // action never finishes.
  int steps = 1;
  int result = EAction::kRunning;
  while (result == EAction::kRunning && steps < 1000) {
    result = Step(object);
    if (result == EAction::kRunning) ++steps;
  }
  EXPECT_EQ(result, EAction::kFinishedHide);
  EXPECT_EQ(steps, sinkSteps);
  // The tolerance absorbs the rounding of 80 subtractions. The lower bound below shows that the
  // finishing step does not sink by another 1.5.
  EXPECT_LE(object->GetPositionOffset(), ground - 120.0f + 1e-3f);
  EXPECT_GT(object->GetPositionOffset(), ground - 121.5f);
}

TEST_F(EffectsTest, DisappearWithoutDelayStartsInTheSecondStep) {
  RecordingObject* object = AddBox(OstVector_cl(0.0f, 0.0f, 0.0f), 10.0f);
  auto* disappear =
      static_cast<EActionDisappear*>(object->PushActionDisappear(ACTION_APPEND, 0.0f));
  ASSERT_NE(disappear, nullptr);
  EXPECT_EQ(Step(object), EAction::kRunning);
  // Even a delay of zero uses up one step to leave the waiting state.
  EXPECT_EQ(disappear->GetState(), EActionDisappear::kStartSinking);
  ActionCallback callback{};
  disappear->GetCallbackData(callback);
  EXPECT_EQ(callback.Owner, object);
  EXPECT_FLOAT_EQ(callback.Parameters[0].fValue, disappear->GetDelay());
}

// --- Particle effects ---

TEST(EffectNameTest, OnlyNamesInsideTheEffectFolderResolve) {
  struct Case {
    const char* name;
    const char* resolved;  // null: refused
  };
  // An accepted name loses its mod: or base: prefix, the Emitters folder and the .xml ending, in
  // upper or lower case, and a backslash there counts as a slash. Refused are parent steps,
  // absolute paths, drives, other prefixes or folders, empty path parts and a missing name.
  const Case cases[] = {
      {"fire01", "fire01"},
      {"smoke/dark02", "smoke/dark02"},
      {"mod:Emitters/fire01", "fire01"},
      {"mod:/Emitters/fire01.xml", "fire01"},
      {"BASE:emitters\\steam01.XML", "steam01"},
      {"../x", nullptr},
      {"smoke/../../x", nullptr},
      {"mod:Emitters/../Scripts/x", nullptr},
      {"/etc/passwd", nullptr},
      {"\\x", nullptr},
      {"C:\\x", nullptr},
      {"local:/tmp/x", nullptr},
      {"mod:Scripts/x", nullptr},
      {"mod:Emitters/", nullptr},
      {"mod:Emitters//x", nullptr},
      {"", nullptr},
      {nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name != nullptr ? c.name : "(null)");
    // The preset text shows that a refused name leaves the output parameter untouched.
    BLString out("unchanged");
    EXPECT_EQ(EActionEmitParticles::ResolveEffectName(c.name, out), c.resolved != nullptr);
    EXPECT_EQ(out, BLString(c.resolved != nullptr ? c.resolved : "unchanged"));
  }
}

TEST_F(EffectsTest, EmitParticlesShowsTheEffectAtTheOwnerForItsDuration) {
  RecordingObject* object = Add(ACTOR_OBJECT, OstVector_cl(5.0f, 6.0f, 7.0f));
  auto* emit = static_cast<EActionEmitParticles*>(
      object->PushActionEmitParticles(ACTION_APPEND, "mod:Emitters/smoke01.xml", 0.1f));
  ASSERT_NE(emit, nullptr);
  // The name is resolved during the push, so the action already holds the short form before its
  // first step.
  EXPECT_EQ(emit->GetEffectName(), BLString("smoke01"));
  ParticleManager* particles = ParticleManager::GetInstance();
  // Pushing creates no effect; the first step does.
  EXPECT_EQ(particles->GetEffectCount(), 0);
  game.stepSeconds = 0.05f;
  EXPECT_EQ(Step(object), EAction::kRunning);
  ParticleEffect* effect = emit->GetEffect();
  ASSERT_NE(effect, nullptr);
  EXPECT_TRUE(particles->IsLive(effect));
  // Elapsed time is now 0.1, equal to the duration. The action ends only once the duration is
  // exceeded, so it runs on with the same effect.
  EXPECT_EQ(Step(object), EAction::kRunning);
  EXPECT_EQ(emit->GetEffect(), effect);
  // Elapsed 0.15 exceeds 0.1: finished, and the effect goes with the action.
  EXPECT_EQ(Step(object), EAction::kFinished);
  // The pointer may be stale by now, so it is only passed on for the lookup and not dereferenced
  // here.
  EXPECT_FALSE(particles->IsLive(effect));
  EXPECT_EQ(particles->GetEffectCount(), 0);
}

TEST_F(EffectsTest, EmitParticlesRefusesANameOutsideTheEffectFolder) {
  RecordingObject* object = Add(ACTOR_OBJECT);
  EXPECT_EQ(object->PushActionEmitParticles(ACTION_APPEND, "../../save/x", 1.0f), nullptr);
  EXPECT_TRUE(object->GetActionQueue().IsEmpty());
  ASSERT_FALSE(console.lines.empty());
  // Searching backwards from position 0 can match only at the very start, so this checks that the
  // last console line begins with a question mark.
  EXPECT_EQ(console.lines.back().rfind("?", 0), 0u);
}

// --- Turning gangster, leaving play, the water cloud ---

TEST_F(EffectsTest, BecomeGangsterGivesAPersonTheGangsterRoleAndFleeing) {
  actions_test::RecordingPerson* person = AddPerson();
  // Starting from another role makes the change visible.
  person->SetRole(ROLE_CIVILIAN, false);
  auto* become = person->PushActionBecomeGangster(ACTION_APPEND, 1, true);
  ASSERT_NE(become, nullptr);
  ActionCallback callback{};
  become->GetCallbackData(callback);
  EXPECT_EQ(callback.Parameters[0].iValue, 1);
  EXPECT_TRUE(callback.Parameters[1].bValue);
  EXPECT_EQ(Step(person), EAction::kFinished);
  EXPECT_EQ(person->GetRole(), ROLE_GANGSTER);
  EXPECT_TRUE(person->IsFleeing());
}

TEST_F(EffectsTest, BecomeGangsterLeavesOtherObjectsAlone) {
  RecordingObject* object = Add(ACTOR_OBJECT);
  // The push is accepted for an object that is no person; the action then finishes in its first
  // step without effect.
  ASSERT_NE(object->PushActionBecomeGangster(ACTION_APPEND, 1, false), nullptr);
  EXPECT_EQ(Step(object), EAction::kFinished);
  // A newly added object supplies the expected role, so no default number is written down here.
  EXPECT_EQ(object->GetPersonRole(), Add(ACTOR_OBJECT)->GetPersonRole());
}

TEST_F(EffectsTest, DeleteOwnerDeselectsAndTakesTheOwnerOutOfPlay) {
  RecordingObject* object = Add(ACTOR_OBJECT);
  scene.Select(object);
  ASSERT_TRUE(object->IsSelected());
  ASSERT_NE(object->PushActionDeleteOwner(ACTION_APPEND), nullptr);
  EXPECT_EQ(Step(object), EAction::kFinishedHide);
  EXPECT_FALSE(object->IsSelected());
  // Both sides of the selection must be cleared: the object's own flag and the scene's list.
  EXPECT_TRUE(scene.GetSelection().empty());
}

TEST_F(EffectsTest, EnableEffectSwitchesTheAircraftsWaterCloud) {
  RecordingObject* plane = Add(ACTOR_VEHICLE);
  vehicles.AddVehicle(plane, VT_NOSQUAD).hasWaterCloud = true;
  ASSERT_NE(plane->PushActionEnableEffect(ACTION_APPEND, true), nullptr);
  ASSERT_NE(plane->PushActionEnableEffect(ACTION_APPEND, false), nullptr);
  // Each action finishes within one step, so this step runs the switching on and the next one the
  // switching off.
  EXPECT_EQ(Step(plane), EAction::kFinished);
  EXPECT_TRUE(vehicles.Find(plane)->waterCloud);
  EXPECT_EQ(Step(plane), EAction::kFinished);
  EXPECT_FALSE(vehicles.Find(plane)->waterCloud);
  // An object that is no vehicle asks nothing.
  RecordingObject* crate = Add(ACTOR_OBJECT);
  // Forgets the calls made for the plane, so that the check below sees only those for the crate.
  vehicles.calls.clear();
  ASSERT_NE(crate->PushActionEnableEffect(ACTION_APPEND, true), nullptr);
  EXPECT_EQ(Step(crate), EAction::kFinished);
  EXPECT_TRUE(vehicles.calls.empty());
}

// --- Save state ---

TEST_F(EffectsTest, EveryEffectActionRoundTrips) {
  RecordingObject* object = AddBox(OstVector_cl(0.0f, 0.0f, 0.0f), 50.0f);
  auto* disappear =
      static_cast<EActionDisappear*>(object->PushActionDisappear(ACTION_APPEND, 0.0f));
  ASSERT_NE(disappear, nullptr);
  ASSERT_NE(object->PushActionBecomeGangster(ACTION_APPEND, 6, true), nullptr);
  ASSERT_NE(object->PushActionDeleteOwner(ACTION_APPEND), nullptr);
  ASSERT_NE(object->PushActionEmitParticles(ACTION_APPEND, "fire01", 2.5f), nullptr);
  ASSERT_NE(object->PushActionEnableEffect(ACTION_APPEND, true), nullptr);
  // The disappearing has started sinking.
  Step(object);
  // With no delay, the first step ends the waiting and the second starts the sinking. The four
  // actions behind it have not run yet.
  Step(object);
  ASSERT_EQ(disappear->GetState(), EActionDisappear::kSinking);

  EActionList loaded;
  SaveAndLoad(*ListOf(object), loaded);
  ASSERT_EQ(loaded.GetCount(), 5);
  // The order of the queue survives saving. A null cast would mean that the record was read back
  // as a different class.
  auto* disappear2 = dynamic_cast<EActionDisappear*>(loaded.GetAction(0));
  auto* become2 = dynamic_cast<EActionBecomeGangster*>(loaded.GetAction(1));
  auto* delete2 = dynamic_cast<EActionDeleteOwner*>(loaded.GetAction(2));
  auto* emit2 = dynamic_cast<EActionEmitParticles*>(loaded.GetAction(3));
  auto* enable2 = dynamic_cast<EActionEnableEffect*>(loaded.GetAction(4));
  ASSERT_NE(disappear2, nullptr);
  ASSERT_NE(become2, nullptr);
  ASSERT_NE(delete2, nullptr);
  ASSERT_NE(emit2, nullptr);
  ASSERT_NE(enable2, nullptr);
  EXPECT_EQ(disappear2->GetState(), EActionDisappear::kSinking);
  EXPECT_FLOAT_EQ(disappear2->GetDelay(), disappear->GetDelay());
  EXPECT_FLOAT_EQ(disappear2->GetEndHeight(), disappear->GetEndHeight());
  EXPECT_EQ(become2->GetBehaviour(), 6);
  EXPECT_TRUE(become2->IsFleeing());
  EXPECT_EQ(emit2->GetEffectName(), BLString("fire01"));
  EXPECT_FLOAT_EQ(emit2->GetDuration(), 2.5f);
  EXPECT_EQ(emit2->GetEffect(), nullptr);
  EXPECT_TRUE(enable2->IsEnable());
  // The owner comes back as the same live object, not as a copy.
  EXPECT_EQ(delete2->GetOwner(), object);
}

TEST_F(EffectsTest, ALoadedEffectNameOutsideTheEffectFolderFailsTheRead) {
  RecordingObject* object = Add(ACTOR_OBJECT);
  auto* emit = new EActionEmitParticles;
  ASSERT_TRUE(ListOf(object)->PushAction(ACTION_APPEND, emit));
  ASSERT_TRUE(emit->SetOwner(object));
  // What a damaged save would hold: the name is not checked on writing.
  {
    ESerializer out;
    ASSERT_TRUE(out.OpenWrite(Url("bad.bin").c_str(), nullptr, 0));
    // The qualified call writes only the base part of the record. The fields after it are written
    // by hand, which allows a name that a push would refuse.
    ASSERT_TRUE(emit->EAction::SerializeTo(out));
    out.WriteBLString(BLString("../../x"));
    // Duration and elapsed time complete the record, so the name alone makes the reading fail.
    out.WriteFloat(1.0f);
    out.WriteFloat(0.0f);
  }
  ESerializer in;
  ASSERT_TRUE(in.OpenRead(Url("bad.bin").c_str(), nullptr, nullptr));
  EActionEmitParticles loaded;
  EXPECT_FALSE(loaded.SerializeFrom(in));
}

// Records that end early: the reading fails and the action keeps what it
// had (the effect name, duration and elapsed time; the building and point).
TEST_F(EffectsTest, RecordsCutShortChangeNothing) {
  RecordingObject* object = Add(ACTOR_OBJECT);
  auto* emit = new EActionEmitParticles;
  ASSERT_TRUE(ListOf(object)->PushAction(ACTION_APPEND, emit));
  ASSERT_TRUE(emit->SetOwner(object));
  {
    ESerializer out;
    ASSERT_TRUE(out.OpenWrite(Url("short_emit.bin").c_str(), nullptr, 0));
    ASSERT_TRUE(emit->EAction::SerializeTo(out));
    out.WriteBLString(BLString("smoke01"));
    // The duration is the last value and the elapsed time is missing. Name and duration are
    // readable, yet neither may reach the action, as the checks on the loaded one show.
    out.WriteFloat(7.0f);
  }
  {
    ESerializer in;
    ASSERT_TRUE(in.OpenRead(Url("short_emit.bin").c_str(), nullptr, nullptr));
    EActionEmitParticles loaded;
    EXPECT_FALSE(loaded.SerializeFrom(in));
    EXPECT_EQ(loaded.GetEffectName(), BLString(""));
    EXPECT_FLOAT_EQ(loaded.GetDuration(), 0.0f);
    EXPECT_FLOAT_EQ(loaded.GetElapsed(), 0.0f);
  }
  {
    ESerializer out;
    ASSERT_TRUE(out.OpenWrite(Url("short_entered.bin").c_str(), nullptr, 0));
    // The base part of the emit action serves here for another class, because the reader expects
    // the common EAction fields first.
    ASSERT_TRUE(emit->EAction::SerializeTo(out));
    out.WriteInt(42);
    // Only one coordinate of the point follows the building's id, so the reading breaks off inside
    // the point. Neither 42 nor 1.0 may then show up in the loaded action.
    out.WriteFloat(1.0f);
  }
  ESerializer in;
  ASSERT_TRUE(in.OpenRead(Url("short_entered.bin").c_str(), nullptr, nullptr));
  EActionUpdateEnteredHouse loaded;
  EXPECT_FALSE(loaded.SerializeFrom(in));
  EXPECT_EQ(loaded.GetHouseId(), 0);
  EXPECT_FLOAT_EQ(loaded.GetTargetPosition().x, 0.0f);
}

}  // namespace
