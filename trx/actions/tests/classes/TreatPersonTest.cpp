// Treating injured persons: a dead patient's 20 seconds of defibrillation,
// a comatose one revived, just-stabilise holding the life, squad members,
// the refusals, a missing medical case, and the save record by version.
#include "PoliceMedicFixture.h"
#include "actions/classes/EActionTreatPerson.h"
#include "objects/persons/PersonEnums.h"
#include "world/scene/ESceneStream.h"

#include <gtest/gtest.h>

namespace actions_test {
namespace {

// A patient whose own life drain the test runs.
class Patient : public PathPerson {
 public:
  using PathPerson::PathPerson;
  // Makes the inherited drain callable from a test, which can then take one drain for each step of
  // the medic and compare the loss with the gain from the treatment.
  void Drain() { UpdateInjuredLifeDrain(false); }
};

// Puts a medic with an emergency case at the origin and a patient 30 units away, within reach.
// Tests set the patient's state, queue a treatment with Treat and bring it to the phase they need
// with StepTo. The step of 0.05 s set here underlies the step counts and life sums below.
class TreatPersonTest : public PoliceMedicTest {
 protected:
  void SetUp() override {
    PoliceMedicTest::SetUp();
    medic = AddGridPerson(OstVector_cl(0.0f, 0.0f, 0.0f));
    medic->SetEquipment(EQUIP_EMERGENCY_CASE);
    // AddGridPerson hands back a PathPerson, so a Patient has to be put into the scene and the
    // grid by hand. It enters the grid after its position is set; a test that moves it enters it
    // again.
    patient = new Patient(&prototype);
    scene.AddActor(patient, false);
    patient->SetPosition(OstVector_cl(30.0f, 0.0f, 0.0f));
    EnterGrid(patient);
    game.stepSeconds = 0.05f;
  }
  // A refused push gives null, and the cast passes it on, so callers check the result before they
  // use it.
  EActionTreatPerson* Treat(bool justStabilize) {
    return static_cast<EActionTreatPerson*>(
        medic->PushActionHeal(ACTION_APPEND, patient, justStabilize));
  }
  // Steps until the phase is reached (at most limit); false when it never is.
  bool StepTo(EActionTreatPerson* treat, int phase, int limit = 20) {
    // The phase is checked before each step, so a phase already reached costs no step. If a step
    // ends the action, the function returns at once without reading the phase again, since the
    // action may have left the queue by then.
    for (int i = 0; i < limit && treat->GetPhase() != phase; ++i) {
      if (Step(medic) != EAction::kRunning) return false;
    }
    return treat->GetPhase() == phase;
  }
  // A saved queue of one treatment as a save of the version holds it.
  void WriteTreatQueue(const std::string& url, int version) {
    ESerializer out;
    ASSERT_TRUE(out.OpenWrite(url.c_str(), nullptr, 0));
    // The version decides which of the optional fields below are written, and the reader has to be
    // set to the same one.
    out.SetVersion(version);
    out.WriteInt(1);
    out.WriteBLString(BLString("EActionTreatPerson"));
    out.WriteBLString(BLString(""));
    out.WriteInt(medic->GetID());
    out.WriteBool(true);
    out.WriteBool(true);
    out.WriteInt(patient->GetID());
    // The saved phase is 11, the defibrillation, where the remaining reanimation time matters.
    out.WriteInt(11);
    out.WriteBool(false);
    out.WriteBool(false);
    // Records before this version go straight on to the closing flag. The 7.5 differs from the 20
    // seconds expected when the field is absent, so the test can tell a value that was read from a
    // default.
    if (version >= EActionTreatPerson::kReanimationVersion) out.WriteFloat(7.5f);
    if (version >= EActionTreatPerson::kJustStabilizeVersion) out.WriteBool(true);
    out.WriteBool(false);
  }

  PathPerson* medic = nullptr;
  Patient* patient = nullptr;
};

TEST_F(TreatPersonTest, ADeadPatientIsDefibrillatedForTwentySecondsAndStaysDead) {
  // Without this prototype the treatment would go on, but there would be no case object to check.
  AddPrototype(EActionTreatPerson::kCasePrototype, "emcase");
  patient->SetState(PERSONSTATE_DEAD);
  EActionTreatPerson* treat = Treat(false);
  ASSERT_NE(treat, nullptr);
  ASSERT_TRUE(StepTo(treat, 11));
  EXPECT_TRUE(patient->IsBeingTreated());
  EXPECT_EQ(LastPlayed(*medic), "defib");
  ASSERT_NE(treat->GetCaseObject(), nullptr);
  int steps = 0;
  int result = EAction::kRunning;
  while (result == EAction::kRunning && steps < 1000) {
    result = Step(medic);
    ++steps;
  }
  EXPECT_EQ(result, EAction::kFinished);
  // 20 seconds at 0.05 s per step.
  EXPECT_GE(steps, 400);
  EXPECT_LE(steps, 402);
  EXPECT_EQ(patient->GetPersonState(), PERSONSTATE_DEAD);
  // The list finished it: the medic holds the case again.
  EXPECT_EQ(medic->GetEquipment(), EQUIP_EMERGENCY_CASE);
  EXPECT_FALSE(patient->IsBeingTreated());
}

TEST_F(TreatPersonTest, AComatosePatientIsRevivedToInjuredAndTreated) {
  patient->SetState(PERSONSTATE_COMATOSE);
  // Life starts exactly at the drain, so the smallest gain lifts it above. One step gives 3 x 0.05
  // = 0.15.
  patient->SetLife(patient->GetInjuredLifeDrain());
  EActionTreatPerson* treat = Treat(false);
  ASSERT_NE(treat, nullptr);
  ASSERT_TRUE(StepTo(treat, 11));
  // 3 life per second: the first defibrillation step lifts it above the drain.
  EXPECT_EQ(Step(medic), EAction::kRunning);
  EXPECT_EQ(patient->GetPersonState(), PERSONSTATE_INJURED);
  // The phase goes back from 11 to 10: once revived, the patient is treated like any other injured
  // person and the paddles are put away.
  EXPECT_EQ(treat->GetPhase(), 10);
  EXPECT_EQ(LastPlayed(*medic), "treatinjured1");
  EXPECT_FALSE(treat->HasPaddles());
}

TEST_F(TreatPersonTest, JustStabiliseKeepsAnInjuredPatientsLifeConstant) {
  for (bool justStabilize : {true, false}) {
    SCOPED_TRACE(justStabilize);
    // The first pass leaves its treatment running. The queue, the treated flag, the state and the
    // life are all reset so that the second pass starts from the same point.
    ListOf(medic).Clear();
    patient->SetBeingTreated(false);
    patient->SetState(PERSONSTATE_INJURED);
    patient->SetLife(50.0f);
    EActionTreatPerson* treat = Treat(justStabilize);
    ASSERT_NE(treat, nullptr);
    ASSERT_TRUE(StepTo(treat, 10));
    // Life is read after phase 10 is reached, so the steps on the way there do not count towards
    // the two seconds.
    const float before = patient->GetLife();
    for (int i = 0; i < 40; ++i) {
      ASSERT_EQ(Step(medic), EAction::kRunning);
      // 40 steps of 0.05 s are 2 seconds, in which the drain takes 4 life. Just stabilising gives
      // back the same 4; the full treatment gives 20, which leaves a gain of 16.
      patient->Drain();
    }
    // Two seconds: the drain of 2 per second balanced, or the gain of 10
    // per second less the drain.
    const float expected = justStabilize ? before : before + 2.0f * (10.0f - 2.0f);
    EXPECT_NEAR(patient->GetLife(), expected, 1e-3f);
  }
}

TEST_F(TreatPersonTest, JustStabiliseLeavesAComatosePatientAlone) {
  patient->SetState(PERSONSTATE_COMATOSE);
  patient->SetLife(1.0f);
  EActionTreatPerson* treat = Treat(true);
  ASSERT_NE(treat, nullptr);
  int result = EAction::kRunning;
  for (int i = 0; i < 10 && result == EAction::kRunning; ++i) result = Step(medic);
  // The action ends normally within ten steps and gives no life. With the flag off, the same state
  // leads to defibrillation, as in the test of the revived patient.
  EXPECT_EQ(result, EAction::kFinished);
  EXPECT_EQ(patient->GetPersonState(), PERSONSTATE_COMATOSE);
  EXPECT_FLOAT_EQ(patient->GetLife(), 1.0f);
}

TEST_F(TreatPersonTest, AMissingMedicalCaseDoesNotStopTheTreatment) {
  patient->SetState(PERSONSTATE_INJURED);
  EActionTreatPerson* treat = Treat(false);
  ASSERT_NE(treat, nullptr);
  ASSERT_TRUE(StepTo(treat, 10));
  EXPECT_EQ(treat->GetCaseObject(), nullptr);
  EXPECT_EQ(LinesEndingWith("(mod:Prototypes/Objects/Equipment/emcase.txp)"), 1);
  // The case has left the medic's hand although no object could be made from it, and the treatment
  // still reaches phase 10.
  EXPECT_EQ(medic->GetEquipment(), EQUIP_NONE);
}

TEST_F(TreatPersonTest, HealthyCiviliansDogsAndPatientsOutOfReachEndTheAction) {
  // A healthy civilian.
  ASSERT_NE(Treat(false), nullptr);
  // The push accepts a healthy patient; the refusal comes in the first step and gives up the
  // queue.
  EXPECT_EQ(Step(medic), EAction::kAbandonQueue);
  // A squad member at full health.
  patient->SetRole(ROLE_SQUAD, false);
  ASSERT_NE(Treat(false), nullptr);
  EXPECT_EQ(Step(medic), EAction::kAbandonQueue);
  // A patient moved out of reach during the treatment.
  patient->SetRole(ROLE_CIVILIAN, false);
  patient->SetState(PERSONSTATE_INJURED);
  EActionTreatPerson* treat = Treat(false);
  // The treatment must already be under way when the patient is moved, so that the step has
  // something to undo: the medic stands up and the patient is no longer marked as treated.
  ASSERT_TRUE(StepTo(treat, 2));
  patient->SetPosition(OstVector_cl(500.0f, 0.0f, 0.0f));
  EnterGrid(patient);
  EXPECT_EQ(Step(medic), EAction::kAbandonQueue);
  EXPECT_EQ(LastPlayed(*medic), "standup");
  EXPECT_FALSE(patient->IsBeingTreated());
  // Not a person as the medic.
  RecordingObject* box = Add(ACTOR_OBJECT);
  // A medic that is not a person and a null patient are refused by the push itself, before
  // anything is queued.
  EXPECT_EQ(box->PushActionHeal(ACTION_APPEND, patient, false), nullptr);
  EXPECT_EQ(medic->PushActionHeal(ACTION_APPEND, nullptr, false), nullptr);
}

TEST_F(TreatPersonTest, ASquadMemberIsTreatedStandingUntilItsHealthIsFull) {
  patient->SetRole(ROLE_SQUAD, false);
  // One point below the maximum is enough for the treatment to be accepted, and little enough for
  // it to end within the 40 steps below.
  patient->SetHealth(patient->GetMaxHealth() - 1.0f);
  EActionTreatPerson* treat = Treat(false);
  ASSERT_NE(treat, nullptr);
  // The patient turns to the medic first.
  EXPECT_EQ(Step(medic), EAction::kRunning);
  EXPECT_EQ(treat->GetPhase(), 3);
  EXPECT_EQ(patient->GetActionQueue().GetCount(), 1);
  // The turn sits in the patient's own queue, which stepping the medic does not run. It is worked
  // off here before the treatment goes on.
  StepsUntilEmpty(patient);
  int result = EAction::kRunning;
  for (int i = 0; i < 40 && result == EAction::kRunning; ++i) result = Step(medic);
  EXPECT_EQ(result, EAction::kFinished);
  EXPECT_FLOAT_EQ(patient->GetHealth(), patient->GetMaxHealth());
  EXPECT_EQ(LastPlayed(*medic), "standup");
  EXPECT_EQ(medic->GetEquipment(), EQUIP_EMERGENCY_CASE);
}

// A save version with the values expected after loading it: those written where the version holds
// the field, otherwise 20 seconds and false.
struct TreatVersionCase {
  int version;
  float reanimationTime;
  bool justStabilize;
};

class TreatVersionTest : public TreatPersonTest,
                         public testing::WithParamInterface<TreatVersionCase> {};

TEST_P(TreatVersionTest, OlderSavesLackTheReanimationTimeAndTheJustStabiliseFlag) {
  WriteTreatQueue(Url("treat.bin"), GetParam().version);
  EActionList list;
  ESerializer in;
  ASSERT_TRUE(in.OpenRead(Url("treat.bin").c_str(), nullptr, nullptr));
  in.SetVersion(GetParam().version);
  ASSERT_TRUE(list.SerializeFrom(in));
  ASSERT_EQ(list.GetCount(), 1);
  auto* treat = dynamic_cast<EActionTreatPerson*>(list.GetFirstAction());
  ASSERT_NE(treat, nullptr);
  EXPECT_EQ(treat->GetPatientId(), patient->GetID());
  EXPECT_EQ(treat->GetPhase(), 11);
  EXPECT_FLOAT_EQ(treat->GetReanimationTime(), GetParam().reanimationTime);
  EXPECT_EQ(treat->IsJustStabilize(), GetParam().justStabilize);
  // Nothing may be left over. A reader that expected a field too many or too few for the version
  // would lose its place in the record or stop short of its end.
  EXPECT_EQ(in.GetBytesLeft(), 0);
}

// The versions come in pairs around each change: 257 is the last without the reanimation time and
// 258 the first with it, and 263 and 264 do the same for the flag.
INSTANTIATE_TEST_SUITE_P(Versions, TreatVersionTest,
                         testing::Values(TreatVersionCase{257, 20.0f, false},
                                         TreatVersionCase{258, 7.5f, false},
                                         TreatVersionCase{263, 7.5f, false},
                                         TreatVersionCase{264, 7.5f, true}));

TEST_F(TreatPersonTest, TheRecordRoundTripsWithItsCase) {
  AddPrototype(EActionTreatPerson::kCasePrototype, "emcase");
  patient->SetState(PERSONSTATE_DEAD);
  // The flag is set to true because false is also what a record without it gives.
  EActionTreatPerson* treat = Treat(true);
  ASSERT_TRUE(StepTo(treat, 5));
  ASSERT_NE(treat->GetCaseObject(), nullptr);
  Save(ListOf(medic), "q.bin");
  EActionList loaded;
  {
    ESerializer in;
    ASSERT_TRUE(in.OpenRead(Url("q.bin").c_str(), nullptr, nullptr));
    in.SetVersion(static_cast<int>(kSceneStreamVersion));
    ASSERT_TRUE(loaded.SerializeFrom(in));
  }
  // Saving the loaded list again and comparing the bytes covers every saved field at once,
  // including those that have no getter checked below.
  Save(loaded, "q2.bin");
  EXPECT_EQ(Bytes("q.bin"), Bytes("q2.bin"));
  auto* read = dynamic_cast<EActionTreatPerson*>(loaded.GetFirstAction());
  ASSERT_NE(read, nullptr);
  EXPECT_NE(read->GetCaseObject(), nullptr);
  EXPECT_TRUE(read->IsJustStabilize());
  EXPECT_EQ(read->GetPhase(), 5);
}

}  // namespace
}  // namespace actions_test
