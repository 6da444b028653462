// Person's defaults, life values, throw position, houses, the drowning
// role, gender, escape paths and message groups on a small scene. Host code only: no script is
// compiled here.
#include "Scripting/handles/GameObject.h"
#include "handles/SceneFixture.h"
#include "objects/houses/EOpenHouse.h"
#include "objects/persons/EPerson.h"
#include "world/prototypes/EPersonPrototype.h"

#include <gtest/gtest.h>

namespace {

// Gives each test a new person and a new house. Tests change them through a Person handle and
// often read the result back from the host objects, or the other way round.
class PersonTest : public handles_test::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    civilian = Add(new EPerson(), "civilian");
    station = Add(new EOpenHouse(), "station");
  }

  EPerson* civilian = nullptr;
  EOpenHouse* station = nullptr;
};

TEST_F(PersonTest, AnInvalidHandleAnswersItsDefaults) {
  Person none;
  EXPECT_EQ(none.GetInjuredLifeDrain(), -1.0f);
  EXPECT_EQ(none.GetMedicalLifeGain(), -1.0f);
  EXPECT_EQ(none.GetArrestedID(), -1);
  EXPECT_EQ(none.GetEnteredHouseID(), -1);
  EXPECT_EQ(none.GetEnteredCarID(), -1);
  EXPECT_EQ(none.GetAimTargetID(), -1);
  EXPECT_EQ(none.GetState(), PERSONSTATE_NORMAL);
  EXPECT_EQ(none.GetRole(), ROLE_UNKNOWN);
  EXPECT_EQ(none.GetGender(), GENDER_MALE);
  EXPECT_EQ(none.GetMessageGroup(), nullptr);
  EXPECT_FALSE(none.GetArrested().IsValid());
  // On a valid person -1 means leaving the house and succeeds; here it fails because there is no
  // person.
  EXPECT_FALSE(none.SetEnteredHouseID(-1));
  EXPECT_FALSE(none.IsDrowning());
  EXPECT_FALSE(none.Heal(10.0f));
  float x = 1.0f, y = 2.0f, z = 3.0f;
  EXPECT_FALSE(none.GetThrowPosition(x, y, z));
  // A person handle of a house is no person.
  const GameObject house(station);
  EXPECT_FALSE(Person(&house).IsValid());
}

// Negative values are stored as 0, so the -1 an invalid handle answers cannot be mistaken for a
// stored value.
TEST_F(PersonTest, LifeDrainAndGainAreNeverNegative) {
  Person person(civilian);
  struct Case {
    float given;
    float stored;
  };
  for (const Case c : {Case{-2.0f, 0.0f}, Case{0.0f, 0.0f}, Case{0.5f, 0.5f}}) {
    person.SetInjuredLifeDrain(c.given);
    person.SetMedicalLifeGain(c.given);
    EXPECT_EQ(person.GetInjuredLifeDrain(), c.stored) << c.given;
    EXPECT_EQ(person.GetMedicalLifeGain(), c.stored) << c.given;
  }
  // Both numbers are cast straight to their enums; such a reason answers 0 and such a type false.
  EXPECT_EQ(person.GetResistance(static_cast<InjuryReason>(9)), 0.0f);
  EXPECT_FALSE(person.IsContaminated(static_cast<ContaminationType>(5)));
}

TEST_F(PersonTest, AThrowFallsShortOnlyBeyondItsReach) {
  civilian->SetPosition(OstVector_cl(100.0f, 100.0f, 0.0f));
  Person person(civilian);
  float x = 1399.0f, y = 100.0f, z = 0.0f;
  // False means the target was left as given: it is 1299 away and within reach.
  EXPECT_FALSE(person.GetThrowPosition(x, y, z));
  EXPECT_EQ(x, 1399.0f);
  x = 2100.0f;
  // True means the target was pulled in. It was 2000 away along x; the new x of 1150 is 1050 from
  // the thrower, less than the 1299 accepted above, and y stays because the throw runs along x.
  EXPECT_TRUE(person.GetThrowPosition(x, y, z));
  EXPECT_FLOAT_EQ(x, 1150.0f);
  EXPECT_FLOAT_EQ(y, 100.0f);
}

TEST_F(PersonTest, AHouseIsEnteredByIdAndLeftWithMinusOne) {
  Person person(civilian);
  // An ID that belongs to no house is refused, and the person stays outside, at -1.
  EXPECT_FALSE(person.SetEnteredHouseID(station->GetID() + 100));
  EXPECT_EQ(person.GetEnteredHouseID(), -1);
  EXPECT_TRUE(person.SetEnteredHouseID(station->GetID()));
  EXPECT_EQ(person.GetEnteredHouseID(), station->GetID());
  EXPECT_TRUE(person.SetEnteredHouseID(-1));
  EXPECT_EQ(person.GetEnteredHouseID(), -1);
}

TEST_F(PersonTest, TheDrowningRoleDrowns) {
  Person person(civilian);
  // Sets a known role on the host object first, so that the change to drowning comes from the
  // handle's SetRole.
  civilian->SetRole(ROLE_CIVILIAN, false);
  EXPECT_FALSE(person.IsDrowning());
  person.SetRole(ROLE_DROWNING);
  EXPECT_EQ(person.GetRole(), ROLE_DROWNING);
  EXPECT_TRUE(person.IsDrowning());
}

TEST_F(PersonTest, AGenderOutOfRangeIsMale) {
  struct Case {
    int gender;
    PersonGender expected;
  };
  // 1 and 3 are taken over as they are; 7 and -1 lie on either side of the range and fall back to
  // male.
  for (const Case c : {Case{1, GENDER_FEMALE}, Case{3, GENDER_ANIMAL}, Case{7, GENDER_MALE},
                       Case{-1, GENDER_MALE}}) {
    EPersonPrototype prototype("Persons", "walker", "walker.txp");
    prototype.gender = c.gender;
    EPerson* walker = Add(new EPerson(&prototype), "walker");
    EXPECT_EQ(Person(walker).GetGender(), c.expected) << c.gender;
    // Takes the walker out of the scene before the prototype it was made from goes out of scope at
    // the end of this pass.
    scene.RemoveActor(walker);
  }
}

TEST_F(PersonTest, EscapePathsAreLoggedAndMessageGroupsKept) {
  Person person(civilian);
  // A null name is accepted and logged as "(none)".
  person.SetEscapePath(nullptr);
  EXPECT_TRUE(Logged("escapepath (none)"));
  person.SetEscapePath("out");
  EXPECT_TRUE(Logged("escapepath out"));
  // Read from the host object, which shows that the name is kept on the person and not only in the
  // handle.
  EXPECT_STREQ(civilian->GetEscapePathName().GetText(), "out");
  person.SetMessageGroup("witness");
  EXPECT_STREQ(person.GetMessageGroup(), "witness");
  EXPECT_TRUE(person.HasMsgGroup());
}

}  // namespace
