// The turntable ladder's role on the ladder vehicle that make_role_models
// writes: the telescoping stages and their limit, the level basket, the
// basket person falling out, the automatic extinguishing and what turns it
// off, the record, what becomes of the basket person when the vehicle goes,
// and the install and basket actions on the real role.
#include "actions/base/EActionList.h"
#include "actions/classes/EActionCool.h"
#include "actions/classes/EWaterJet.h"
#include "objects/core/EObject.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/Ostra.h"
#include "roles/EVehicleRoleDLK.h"
#include "vehicles_test/CannonVehicles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace vehicles_test;

// Ends in a slash because the loader and the prototype builder append a model name and ".o3o"
// straight to it.
constexpr const char* kLadderModelDir = "mod:Models/Vehicles/Ladder/";

// The children of the generated ladder's prototype
// (data/base/Prototypes/Vehicles/Ladder/turntable_ladder.txp).
struct LadderChild {
  // The name the role finds its part by. Case differs between the two sides: the child is "l3"
  // here, yet a test finds it by asking for "L3".
  const char* name;
  const char* model;
  // Position in the vehicle's own space, taken over as the child's position.
  OstVector_cl at;
};
// Tests depend on the numbers, so moving a part here changes what they expect. The cannon's y of
// 60 against the basket's 0, for instance, is the sideways shift of the basket person while the
// cannon is in use.
const LadderChild kLadderChildren[] = {
    {"base", "dlk_base", {-250.0f, 0.0f, 300.0f}},
    {"L1", "dlk_l1", {-300.0f, 0.0f, 360.0f}},
    {"l2", "dlk_l2", {-300.0f, 0.0f, 387.0f}},
    {"l3", "dlk_l3", {-300.0f, 0.0f, 409.0f}},
    {"basket", "dlk_basket", {360.0f, 0.0f, 300.0f}},
    {"cannon", "dlk_cannon", {400.0f, 60.0f, 390.0f}},
};

// A burning object whose aim point for every asker is its position.
class AimedObject : public EObject {
 public:
  using EObject::EObject;
  // Ignores who asks and from where, so a test sets the height and distance of the aim point
  // simply by where it places the object.
  OstVector_cl ComputeApproachPoint(EActor*, int, OstVector_cl*) override { return GetPosition(); }
};

bool IsLevel(const OstMatrix3x3_cl& rotation) {
  return rotation.GetColumn(2).z > 0.9999f;
}

// Puts a real ladder role on a test vehicle. A typical test sets flags or motion on the role,
// calls Update, and then reads the parts, the basket person or the person's recorded actions. The
// models have to be loaded before the base fixture is set up, and a vehicle's role has to be a
// ladder for as long as the helpers here are used on it.
class LadderRole : public CannonVehicleTest {
 protected:
  void SetUp() override {
    // make_role_models writes the ladder into the build's base data, beside
    // the test models.
    for (const LadderChild& part : kLadderChildren) LoadLadderModel(part.model);
    // The body is the vehicle's own model and not one of its children, so the loop over the child
    // table does not cover it.
    LoadLadderModel("dlk_body");
    CannonVehicleTest::SetUp();
  }
  // A failed assertion leaves only this function, so SetUp goes on with the next model and each
  // missing file is reported by its path.
  void LoadLadderModel(const char* model) {
    const std::string file = kLadderModelDir + (std::string(model) + ".o3o");
    ASSERT_TRUE(LoadBuiltDataModel(file)) << file;
  }

  // A ladder vehicle at the point with the generated ladder's children (one
  // left out by name).
  TestVehicle* AddLadder(const OstVector_cl& at = OstVector_cl(), const char* without = nullptr) {
    // Builds the prototype completely, children included, before the vehicle is made from it.
    EVehiclePrototype& prototype = VehiclePrototype(VT_FIREFIGHTERS_DLK);
    prototype.modelName = (std::string(kLadderModelDir) + "dlk_body.o3o").c_str();
    for (const LadderChild& part : kLadderChildren) {
      // The comparison is case-sensitive, so the name must be spelled as in the table: "l2" leaves
      // the second stage out, "L2" would leave out nothing.
      if (without != nullptr && std::strcmp(without, part.name) == 0) continue;
      const std::string model = std::string(kLadderModelDir) + part.model + ".o3o";
      EPrototype* partPrototype = PartPrototype(model.c_str());
      // As the generated parts: no collision, so no grid entry to keep.
      partPrototype->collision = false;
      auto child = std::make_unique<EPrototypeChild>(partPrototype);
      child->name = part.name;
      child->position = part.at;
      // The prototype takes over ownership of the child; the local pointer is empty afterwards.
      prototype.children.push_back(std::move(child));
    }
    return AddVehicle(&prototype, 3, 2, at);
  }
  static EVehicleRoleDLK& Ladder(EVehicle& vehicle) {
    // Needs a vehicle whose current role is the ladder, because the result of the cast is
    // dereferenced. It must not be called after a switch to another role.
    return *dynamic_cast<EVehicleRoleDLK*>(vehicle.GetRole());
  }
  // A squad person standing in the basket, as entering it leaves one.
  EPerson* PutInBasket(EVehicle& vehicle, const char* name = "firefighter") {
    // Makes the link from both sides: the role knows the person, and the person knows the vehicle
    // and has no placement of its own. A test that sets only one side would not match a person who
    // got in.
    EPerson* person = AddPerson(ROLE_SQUAD, name);
    Ladder(vehicle).SetBasketPerson(person);
    person->SetPlacement(PLACEMENT_NONE);
    person->SetVehicle(&vehicle);
    return person;
  }
  // Installed and up, the basket person idle: the automatic extinguishing
  // may run.
  EPerson* RaiseForAutoExtinguish(EVehicle& vehicle) {
    // The one Update at the end is where the search for a target takes place. Fires, the install
    // target and the automatic switch must therefore be set before this is called. It sets flags
    // only and neither pitches nor extends the ladder, so a basket position read beforehand still
    // holds.
    EVehicleRoleDLK& ladder = Ladder(vehicle);
    ladder.SetInstalled(true);
    ladder.SetUplifted(true);
    EPerson* person = PutInBasket(vehicle);
    ladder.Update();
    return person;
  }
  AimedObject* AddAimedFire(const OstVector_cl& at) {
    // The object gets its position and its single fire before it is put in the grid, so it is
    // complete once it can be found there.
    auto* object = new AimedObject(PartPrototype(kCannonModel));
    scene->AddActor(object, false);
    object->SetPosition(at);
    object->GetFireObjects().SetSize(1);
    object->GetFireObjects()[0] = fire.Add(1.0f, true);
    PutInGrid(*object);
    return object;
  }
  // The target of the cannon extinguishing the person was given, -1 for
  // none.
  static int ExtinguishTarget(EPerson& person) {
    // Looks only at the last action in the queue. An empty queue and a last action of another kind
    // both give -1, so -1 means that no cannon extinguishing was ordered last, not that the queue
    // is empty.
    RecordingActionQueue& queue = RecordingActionQueue::Of(person);
    if (queue.actions.empty()) return -1;
    auto* action = dynamic_cast<EActionCannonExtinguish*>(queue.actions.back().get());
    return action != nullptr ? action->GetTargetId() : -1;
  }
  // One game step of the vehicle's actions and its ladder.
  static void Step(TestVehicle& vehicle) {
    // Actions run first, so the ladder's Update already works with whatever they changed in the
    // same step.
    vehicle.GetActionQueue().Update();
    Ladder(vehicle).Update();
  }
  // The part must exist, as its pointer is used unchecked. Callers run Update first, so the
  // position matches the ladder's current extension, pitch and turn.
  static OstVector_cl PartAt(const EVehicleRoleDLK& ladder, EVehicleRoleDLK::Part part) {
    return ladder.GetPart(part)->GetObjectPosition();
  }
};

// --- The ladder's parts and motion ---

TEST_F(LadderRole, SegmentsOf1000And800And600GiveAMaximumOf1440) {
  TestVehicle* vehicle = AddLadder();
  EVehicleRoleDLK& ladder = Ladder(*vehicle);
  for (int i = 0; i < EVehicleRoleDLK::kPartCount; ++i) {
    SCOPED_TRACE(EVehicleRoleDLK::kPartNames[i]);
    EXPECT_NE(ladder.GetPart(static_cast<EVehicleRoleDLK::Part>(i)), nullptr);
  }
  EXPECT_FLOAT_EQ(ladder.GetLength(EVehicleRoleDLK::kL1), 1000.0f);
  EXPECT_FLOAT_EQ(ladder.GetLength(EVehicleRoleDLK::kL2), 800.0f);
  EXPECT_FLOAT_EQ(ladder.GetLength(EVehicleRoleDLK::kL3), 600.0f);
  // The three lengths add up to 2400, and the limit of 1440 is 0.6 of that.
  EXPECT_FLOAT_EQ(ladder.GetMaxExtension(), 1440.0f);
  // The basket traces finely against its own box.
  const OstBaseEntity_cl* basket = ladder.GetPart(EVehicleRoleDLK::kBasket)->GetEntity();
  EXPECT_EQ(basket->GetTraceAccuracy(), 2);
  // An assertion that stops the test, since the next line reads through the pointer.
  ASSERT_NE(basket->GetCustomTraceBBox(), nullptr);
  EXPECT_FLOAT_EQ(basket->GetCustomTraceBBox()->maxZ, 110.0f);
  // The script's auto-target switch reaches the ladder through the vehicle.
  EXPECT_TRUE(ladder.IsAutoExtinguish());
  vehicle->EnableAutoTarget(false);
  EXPECT_FALSE(ladder.IsAutoExtinguish());
}

// The second and third stages go out together up to 800, the length of the second stage, and from
// there the third goes on alone. At 802 the second stands at its rest position plus 800 and the
// third at plus 802. The ladder is neither turned nor pitched, so all motion shows in x.
TEST_F(LadderRole, ExtendingMovesTheSecondSegmentUntil800AndTheThirdAfterwards) {
  EVehicleRoleDLK& ladder = Ladder(*AddLadder());
  // Lets the role place its parts once at extension zero, so that the rest positions are the
  // role's own and not just those of the prototype.
  ladder.Update();
  const float restL2 = PartAt(ladder, EVehicleRoleDLK::kL2).x;
  const float restL3 = PartAt(ladder, EVehicleRoleDLK::kL3).x;
  while (ladder.GetExtension() < 800.0f) ladder.Extend(2.0f);
  // Steps of 2 add up to exactly 800 in floating point, so the loop stops on the boundary itself
  // and the next step is the first one beyond it.
  ladder.Update();
  EXPECT_FLOAT_EQ(ladder.GetExtension(), 800.0f);
  EXPECT_FLOAT_EQ(PartAt(ladder, EVehicleRoleDLK::kL2).x, restL2 + 800.0f);
  EXPECT_FLOAT_EQ(PartAt(ladder, EVehicleRoleDLK::kL3).x, restL3 + 800.0f);
  ladder.Extend(2.0f);
  ladder.Update();
  EXPECT_FLOAT_EQ(PartAt(ladder, EVehicleRoleDLK::kL2).x, restL2 + 800.0f);
  EXPECT_FLOAT_EQ(PartAt(ladder, EVehicleRoleDLK::kL3).x, restL3 + 802.0f);
}

// The limit is compared with the extension before the step, and the step itself is not clipped.
// From 1438 a step of 3 therefore reaches 1441, past the maximum of 1440. From there a step out is
// ignored, while a step in brings the counter to 1439 and leaves the stages where they stood.
TEST_F(LadderRole, BeyondTheMaximumAStepOutDoesNothingAndAStepInOnlyLowersTheCounter) {
  EVehicleRoleDLK& ladder = Ladder(*AddLadder());
  while (ladder.GetExtension() < 1438.0f) ladder.Extend(2.0f);
  // An odd step on purpose: another step of 2 would land on 1440 exactly and not go beyond it.
  ladder.Extend(3.0f);
  ASSERT_FLOAT_EQ(ladder.GetExtension(), 1441.0f);
  ladder.Update();
  // Taken at 1441, to compare with the positions after the step in.
  const OstVector_cl l2 = PartAt(ladder, EVehicleRoleDLK::kL2);
  const OstVector_cl l3 = PartAt(ladder, EVehicleRoleDLK::kL3);
  ladder.Extend(2.0f);
  EXPECT_FLOAT_EQ(ladder.GetExtension(), 1441.0f);
  ladder.Extend(-2.0f);
  EXPECT_FLOAT_EQ(ladder.GetExtension(), 1439.0f);
  ladder.Update();
  EXPECT_FLOAT_EQ(PartAt(ladder, EVehicleRoleDLK::kL2).x, l2.x);
  EXPECT_FLOAT_EQ(PartAt(ladder, EVehicleRoleDLK::kL3).x, l3.x);
}

// After the two lookups, the calls go through the motion, the attachments and the destruction of
// the role, each of which has to cope with the null part. The part pointers are gone after
// OnDestroyed, even for the basket, which did exist.
TEST_F(LadderRole, AMissingChildLeavesItsPartNullAndTheRestWorking) {
  TestVehicle* vehicle = AddLadder(OstVector_cl(), "l2");
  EVehicleRoleDLK& ladder = Ladder(*vehicle);
  EXPECT_EQ(ladder.GetPart(EVehicleRoleDLK::kL2), nullptr);
  EXPECT_EQ(ladder.GetPart("L2"), nullptr);
  EXPECT_NE(ladder.GetPart("L3"), nullptr);
  // With a person in the basket, the update also has to place somebody while a stage is absent.
  PutInBasket(*vehicle);
  ladder.Extend(2.0f);
  ladder.Update();
  EXPECT_TRUE(ladder.UpdateAttachments(OstVector_cl()));
  ladder.OnDestroyed();
  EXPECT_EQ(ladder.GetPart(EVehicleRoleDLK::kBasket), nullptr);
}

// The basket, the cannon and the person are level only when the ladder is installed and the basket
// is either up or on its way. Installed alone or up alone is not enough, and each of these cases
// has its own row.
TEST_F(LadderRole, ARaisedBasketStaysLevelOnASlopeOnlyWhileInstalled) {
  struct LevelCase {
    const char* name;
    bool installed, uplifted, uplifting;
    bool level;
  };
  constexpr LevelCase kCases[] = {
      {"installed and up", true, true, false, true},
      {"installed and moving", true, false, true, true},
      {"installed, basket down", true, false, false, false},
      {"up but not installed", false, true, false, false},
  };
  for (const LevelCase& c : kCases) {
    SCOPED_TRACE(c.name);
    TestVehicle* vehicle = AddLadder();
    // The vehicle itself is tilted, so a part that merely follows it cannot pass as level.
    OstMatrix3x3_cl slope;
    Ostra::Math.EulerToMatrix(30.0f, 10.0f, 5.0f, slope);
    vehicle->SetRotation(slope);
    EVehicleRoleDLK& ladder = Ladder(*vehicle);
    EPerson* person = PutInBasket(*vehicle);
    ladder.SetInstalled(c.installed);
    ladder.SetUplifted(c.uplifted);
    ladder.SetUplifting(c.uplifting);
    // Puts the cannon in use, so the person is checked in the place it takes beside the cannon.
    ladder.SetCannonInUse(true);
    ladder.Turn(40.0f);
    // Negative values raise the ladder. Together with the slope, this pitch keeps the first
    // segment from being level by chance.
    ladder.Elevate(-20.0f);
    ladder.Update();
    EXPECT_EQ(IsLevel(ladder.GetPart(EVehicleRoleDLK::kBasket)->GetObjectRotation()), c.level);
    EXPECT_EQ(IsLevel(ladder.GetPart(EVehicleRoleDLK::kCannon)->GetObjectRotation()), c.level);
    EXPECT_EQ(IsLevel(person->GetObjectRotation()), c.level);
    // The segments always follow the vehicle and the pitch.
    EXPECT_FALSE(IsLevel(ladder.GetPart(EVehicleRoleDLK::kL1)->GetObjectRotation()));
  }
}

TEST_F(LadderRole, TheBasketPersonStandsInTheBasketAndAsideWithTheCannon) {
  TestVehicle* vehicle = AddLadder();
  EVehicleRoleDLK& ladder = Ladder(*vehicle);
  EPerson* person = PutInBasket(*vehicle);
  ladder.Update();
  const OstVector_cl basket = PartAt(ladder, EVehicleRoleDLK::kBasket);
  EXPECT_FLOAT_EQ(person->GetObjectPosition().x, basket.x);
  EXPECT_FLOAT_EQ(person->GetObjectPosition().z, basket.z - EVehicleRoleDLK::kPersonDrop);
  // The person's height and its position offset come to the same number here, so both are checked
  // against the basket's height less the drop.
  EXPECT_FLOAT_EQ(person->GetPositionOffset(), basket.z - EVehicleRoleDLK::kPersonDrop);
  // The 60 expected below comes from the child table: the cannon is at y 60 and the basket at y 0.
  ladder.SetCannonInUse(true);
  ladder.Update();
  // Aside by the cannon's sideways offset from the basket.
  EXPECT_FLOAT_EQ(person->GetObjectPosition().y, basket.y + 60.0f);
}

// --- The basket person falling out ---

TEST_F(LadderRole, AnInjuredBasketPersonFallsOutInTheNextStepWithThePersonItLedOrCarried) {
  // The two rows differ in how the second person hangs on to the first, and the outcome must be
  // the same: both are free of each other and of the vehicle, and both lie on the ground nearby.
  struct FallCase {
    const char* name;
    bool carried;
  };
  constexpr FallCase kCases[] = {{"led", false}, {"carried", true}};
  for (const FallCase& c : kCases) {
    SCOPED_TRACE(c.name);
    TestVehicle* vehicle = AddLadder();
    EVehicleRoleDLK& ladder = Ladder(*vehicle);
    ladder.SetInstalled(true);
    ladder.SetUplifted(true);
    ladder.SetCannonInUse(true);
    EPerson* person = PutInBasket(*vehicle);
    EPerson* other = AddPerson(ROLE_CIVILIAN, "rescued");
    // Each bond is set on both persons, carrier and carried or leader and led, because the checks
    // below look at both ends after the fall.
    if (c.carried) {
      person->AddCarriedObject(other);
      other->SetCarrier(person, false);
    } else {
      person->SetLinkedPerson(other->GetID());
      other->SetArrested(true, person);
    }
    ladder.Update();
    // Update has just moved the basket person to the basket, so the other is placed beside it, 40
    // to the side, and starts the fall from nearly the same point.
    other->SetPosition(person->GetObjectPosition() + OstVector_cl(0.0f, 40.0f, 0.0f));
    // Nobody has fallen out so far, so what follows is due to the injury alone.
    ASSERT_EQ(ladder.GetBasketPerson(), person);

    person->SetState(PERSONSTATE_INJURED);
    // Forgets the route updates from the setup, so that the entries found at the end come from the
    // fall.
    route.updated.clear();
    ladder.Update();
    EXPECT_EQ(ladder.GetBasketPerson(), nullptr);
    EXPECT_FALSE(ladder.IsCannonInUse());
    EXPECT_EQ(person->GetVehicle(), nullptr);
    EXPECT_EQ(person->GetPlacement(), PLACEMENT_CUSTOM_PLACEMENT);
    EXPECT_EQ(person->GetLedPersonId(), -1);
    EXPECT_EQ(person->GetCarriedPersonId(), -1);
    EXPECT_TRUE(other->IsInjured());
    EXPECT_EQ(other->GetInjuryReason(), INJUREREASON_ENERGY);
    EXPECT_FALSE(other->IsArrested());
    EXPECT_EQ(other->GetPlacement(), PLACEMENT_CUSTOM_PLACEMENT);
    // A carried person ends with an offset of 0, no longer held up by its carrier. For the led
    // person no particular offset is required.
    EXPECT_FLOAT_EQ(other->GetPositionOffset(), c.carried ? 0.0f : other->GetPositionOffset());
    const OstVector_cl d = other->GetObjectPosition() - person->GetObjectPosition();
    // Each may land up to one radius away, in opposite directions, which makes two radii the
    // largest gap between them.
    EXPECT_LE(std::hypot(d.x, d.y), 2.0f * EVehicleRoleDLK::kFallOutRadius);
    // Both are obstacles again where they landed.
    EXPECT_NE(std::find(route.updated.begin(), route.updated.end(), person), route.updated.end());
    EXPECT_NE(std::find(route.updated.begin(), route.updated.end(), other), route.updated.end());
  }
}

// The person leaves the basket even when no free position is found. Only the move to another spot
// is dropped, so x and y stay as they were in the basket.
TEST_F(LadderRole, APersonWithoutAFreeSpotStaysWhereItsPlacementPutsIt) {
  TestVehicle* vehicle = AddLadder();
  EVehicleRoleDLK& ladder = Ladder(*vehicle);
  EPerson* person = PutInBasket(*vehicle);
  ladder.Update();
  const OstVector_cl inBasket = person->GetObjectPosition();
  // Makes the search for a free position fail for every spot asked about.
  route.positionsFree = false;
  person->SetState(PERSONSTATE_INJURED);
  ladder.Update();
  EXPECT_EQ(ladder.GetBasketPerson(), nullptr);
  EXPECT_FLOAT_EQ(person->GetObjectPosition().x, inBasket.x);
  EXPECT_FLOAT_EQ(person->GetObjectPosition().y, inBasket.y);
}

// --- The automatic extinguishing ---

TEST_F(LadderRole, TheNearestAimPointWithinReachAndBeyondTheMinimumIsTaken) {
  // The distance is the straight line from the basket to the aim point, height included, and not
  // the distance over ground.
  struct Candidate {
    float distance;
    float aimHeight;  // above the vehicle's height offset (0)
  };
  struct AutoCase {
    const char* name;
    std::vector<Candidate> candidates;
    int chosen;  // index into candidates, -1 for none
  };
  // In the first two rows the expected fire is second in the list, so taking the first one found
  // would fail. At a height of 100 the minimum is 350, which rules out 300 and leaves 400. At a
  // height of 400 the same 300 is allowed and wins as the nearer one.
  const AutoCase kCases[] = {
      {"300 lies within the low minimum of 350", {{300.0f, 100.0f}, {400.0f, 100.0f}}, 1},
      {"a high aim point may lie nearer, down to 100", {{400.0f, 100.0f}, {300.0f, 400.0f}}, 1},
      {"the reach ends at 750", {{760.0f, 100.0f}}, -1},
  };
  for (const AutoCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // The pointer difference is the index of the row, which works because the loop takes the rows
    // by reference. Ladders stand 5000 apart, so fires left over from earlier rows are far beyond
    // the reach of 750.
    TestVehicle* vehicle = AddLadder(OstVector_cl(5000.0f * static_cast<float>(&c - kCases), 0, 0));
    EVehicleRoleDLK& ladder = Ladder(*vehicle);
    ladder.Update();
    const OstVector_cl basket = PartAt(ladder, EVehicleRoleDLK::kBasket);
    std::vector<AimedObject*> fires;
    for (size_t i = 0; i < c.candidates.size(); ++i) {
      const Candidate& k = c.candidates[i];
      const float dz = basket.z - k.aimHeight;
      // Solves for the distance over ground that gives the wanted straight-line distance. With the
      // basket at 300 and the aim point at 100, dz is 200, and a distance of 300 needs about 224
      // across. The distance must not be smaller than the height difference, or the root has no
      // real value.
      const float across = std::sqrt(k.distance * k.distance - dz * dz);
      // The fires lie at 1.0 and 2.5 radians, so they stand in clearly different directions from
      // the basket.
      const float angle = 1.0f + 1.5f * static_cast<float>(i);
      fires.push_back(AddAimedFire(OstVector_cl(basket.x + across * std::cos(angle),
                                                basket.y + across * std::sin(angle), k.aimHeight)));
    }
    // Comes after all fires are placed, because the search runs inside this call.
    EPerson* person = RaiseForAutoExtinguish(*vehicle);
    EXPECT_EQ(ExtinguishTarget(*person), c.chosen < 0 ? -1 : fires[c.chosen]->GetID());
  }
}

// Both rows offer the same fire at 500, which lies within reach, so the install target alone
// decides whether it is taken.
TEST_F(LadderRole, ALadderSetUpAtATargetNeitherExtinguishesOnItsOwnNorTracesItsJet) {
  struct TargetCase {
    const char* name;
    bool withTarget;
  };
  constexpr TargetCase kCases[] = {{"free-standing", false}, {"at a window", true}};
  for (const TargetCase& c : kCases) {
    SCOPED_TRACE(c.name);
    TestVehicle* vehicle = AddLadder(OstVector_cl(5000.0f * (c.withTarget ? 1 : 0), 0, 0));
    EVehicleRoleDLK& ladder = Ladder(*vehicle);
    ladder.Update();
    const OstVector_cl basket = PartAt(ladder, EVehicleRoleDLK::kBasket);
    AimedObject* burning = AddAimedFire(basket + OstVector_cl(500.0f, 0.0f, 0.0f));
    // The target burns too, but at 900 it is outside the reach of 750 and cannot be chosen itself.
    if (c.withTarget) ladder.SetInstallTarget(AddAimedFire(basket + OstVector_cl(0, 900, 0)));
    EPerson* person = RaiseForAutoExtinguish(*vehicle);
    EXPECT_EQ(ExtinguishTarget(*person), c.withTarget ? -1 : burning->GetID());
    EXPECT_EQ(ladder.GetWaterJet()->trace, !c.withTarget);
  }
}

TEST_F(LadderRole, ABusyBasketPersonOrTheSwitchOffKeepsTheSearchOff) {
  TestVehicle* vehicle = AddLadder();
  EVehicleRoleDLK& ladder = Ladder(*vehicle);
  ladder.Update();
  AddAimedFire(PartAt(ladder, EVehicleRoleDLK::kBasket) + OstVector_cl(500.0f, 0.0f, 0.0f));
  // Has to be switched off before the person is put in the basket, as the helper runs the search
  // at once. The fire at 500 would otherwise be taken, as in the free-standing case above.
  ladder.EnableAutoExtinguish(false);
  EPerson* person = RaiseForAutoExtinguish(*vehicle);
  EXPECT_EQ(ExtinguishTarget(*person), -1);
}

// --- The basket cannon ---

TEST_F(LadderRole, TheCannonTurnsToItsTargetAndTheJetStopsWithoutOne) {
  TestVehicle* vehicle = AddLadder();
  EVehicleRoleDLK& ladder = Ladder(*vehicle);
  ladder.Update();
  const OstVector_cl cannon = PartAt(ladder, EVehicleRoleDLK::kCannon);
  EActor* actor = scene->CreateActor(ACTOR_FIREOBJECT, -1);
  scene->AddActor(actor, true);
  EFireObject* target = fire.FromActor(actor);
  // Straight to the left of the cannon at the same height, so the expected turn is 90 degrees and
  // needs no pitch.
  fire.Of(target).position = cannon + OstVector_cl(0.0f, 500.0f, 0.0f);
  ladder.SetCannonTarget(target);
  ladder.Update();
  EXPECT_TRUE(ladder.GetWaterJet()->IsActive());
  EXPECT_NEAR(ladder.GetWaterJet()->target.y, cannon.y + 500.0f, 1e-3f);
  // A quarter turn to the left of the turntable, in whole degrees.
  const OstVector_cl forward = ladder.GetCannonRotation().GetColumn(0);
  EXPECT_NEAR(forward.x, 0.0f, 1e-5f);
  EXPECT_NEAR(forward.y, 1.0f, 1e-5f);
  // Without a target the next Update both stops the jet and turns the cannon back to point
  // straight ahead.
  ladder.SetCannonTarget(nullptr);
  ladder.Update();
  EXPECT_FALSE(ladder.GetWaterJet()->IsActive());
  EXPECT_FLOAT_EQ(ladder.GetCannonRotation().GetColumn(0).x, 1.0f);
}

// --- The record ---

TEST_F(LadderRole, ASavedLadderReadsBackAndOnlyAnInstalledOneKeepsAnimationTimes) {
  TestVehicle* vehicle = AddLadder();
  EVehicleRoleDLK& ladder = Ladder(*vehicle);
  EPerson* person = PutInBasket(*vehicle);
  AimedObject* window = AddAimedFire(OstVector_cl(0.0f, 900.0f, 0.0f));
  ladder.SetInstallTarget(window);
  // Extension, pitch and turn all differ from zero, so a value lost on the way through the record
  // changes the bytes written again.
  ladder.Extend(300.0f);
  ladder.Elevate(-12.0f);
  ladder.Turn(24.0f);
  ladder.SetUplifted(true);
  ladder.Update();
  const router_test::Bytes down = SaveRole(ladder);
  ladder.SetInstalled(true);
  // Nothing but the installed flag has changed since the first record, so the 8 extra bytes are
  // the two animation times.
  const router_test::Bytes up = SaveRole(ladder);
  ASSERT_FALSE(down.empty());
  EXPECT_EQ(up.size(), down.size() + 2 * sizeof(float));

  // Each record is loaded into a fresh ladder and saved again; equal bytes cover the fields that
  // have no check of their own below.
  for (const router_test::Bytes* record : {&down, &up}) {
    EVehicleRoleDLK& copy = Ladder(*AddLadder());
    ASSERT_TRUE(LoadRole(copy, *record));
    EXPECT_EQ(SaveRole(copy), *record);
    EXPECT_EQ(copy.GetInstallTarget(), window);
    EXPECT_EQ(copy.GetBasketPerson(), person);
    EXPECT_FLOAT_EQ(copy.GetExtension(), 300.0f);
    // With an install target the jet still passes obstacles after loading.
    EXPECT_FALSE(copy.GetWaterJet()->trace);
  }
}

TEST_F(LadderRole, ADamagedRecordIsRefusedAndChangesNothing) {
  EVehicleRoleDLK& ladder = Ladder(*AddLadder());
  ladder.Extend(40.0f);
  ladder.SetInstalled(true);
  const router_test::Bytes record = SaveRole(ladder);
  // The first float after the vectors and matrices: length l1.
  const size_t lengthAt = router_test::RecordFile::kFileStart + 7 * 12 + 4 * 36;
  router_test::Bytes notFinite = record;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::memcpy(&notFinite[lengthAt], &nan, sizeof nan);
  // One record lacks its last 4 bytes, one ends right before the length, and one has its full size
  // but holds a NaN.
  const router_test::Bytes cases[] = {
      router_test::Bytes(record.begin(), record.end() - 4),
      router_test::Bytes(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(lengthAt)),
      notFinite,
  };
  // This ladder is neither extended nor installed, unlike the recorded one, so a load that took
  // over some values before refusing would show in the saved bytes.
  EVehicleRoleDLK& other = Ladder(*AddLadder());
  const router_test::Bytes before = SaveRole(other);
  for (const router_test::Bytes& damaged : cases) {
    EXPECT_FALSE(LoadRole(other, damaged));
    EXPECT_EQ(SaveRole(other), before);
  }
}

TEST_F(LadderRole, IdsTheSceneDoesNotHoldReadAsNone) {
  TestVehicle* vehicle = AddLadder();
  EVehicleRoleDLK& ladder = Ladder(*vehicle);
  EPerson* person = PutInBasket(*vehicle);
  ladder.SetInstallTarget(AddAimedFire(OstVector_cl(0.0f, 900.0f, 0.0f)));
  // Saved while both still exist, so the record holds real ids that lose their actors only
  // afterwards.
  const router_test::Bytes record = SaveRole(ladder);
  scene->RemoveActor(ladder.GetInstallTarget());
  // Undoes the person's link to the vehicle before the person is taken out of the scene.
  person->SetVehicle(nullptr);
  scene->RemoveActor(person);
  EVehicleRoleDLK& copy = Ladder(*AddLadder());
  ASSERT_TRUE(LoadRole(copy, record));
  EXPECT_EQ(copy.GetInstallTarget(), nullptr);
  EXPECT_EQ(copy.GetBasketPerson(), nullptr);
  // The jet follows the target that was actually found, not the id in the record, so it traces
  // again.
  EXPECT_TRUE(copy.GetWaterJet()->trace);
}

// --- The vehicle going ---

TEST_F(LadderRole, ThePersonInTheBasketIsLeftUnlinkedAndShownWhenTheLadderGoes) {
  struct GoCase {
    const char* name;
    void (*go)(EScene& scene, TestVehicle& vehicle);
  };
  // The functions capture nothing, which lets them be stored as plain function pointers; that is
  // why the scene and the vehicle are handed in.
  const GoCase kCases[] = {
      {"the vehicle deleted", [](EScene& s, TestVehicle& v) { s.RemoveActor(&v); }},
      {"a role switch", [](EScene&, TestVehicle& v) { v.SetVehicleRole(VT_FIREFIGHTERS_RW); }},
      {"the role told of the wreck", [](EScene&, TestVehicle& v) { v.GetRole()->OnDestroyed(); }},
  };
  for (const GoCase& c : kCases) {
    SCOPED_TRACE(c.name);
    TestVehicle* vehicle = AddLadder();
    EPerson* person = PutInBasket(*vehicle);
    Ladder(*vehicle).Update();
    // The vehicle may no longer exist after this, so everything below looks at the person only.
    c.go(*scene, *vehicle);
    EXPECT_EQ(person->GetVehicle(), nullptr);
    EXPECT_FALSE(person->IsHidden());
    EXPECT_EQ(person->GetPlacement(), PLACEMENT_CUSTOM_PLACEMENT);
    EXPECT_EQ(person->GetInjuryReason(), INJUREREASON_ENERGY);
  }
}

// --- The actions on the real role ---

TEST_F(LadderRole, InstallAndBasketUpSetUpAndRaiseTheLadder) {
  // Replaces the recording queue by one that really runs its actions. It has to happen before the
  // vehicle is added, so that the vehicle gets such a queue.
  EActionQueue::SetCreator([]() -> EActionQueue* { return new EActionList(); });
  TestVehicle* vehicle = AddLadder();
  EVehicleRoleDLK& ladder = Ladder(*vehicle);
  ladder.Update();
  const OstVector_cl restBasket = PartAt(ladder, EVehicleRoleDLK::kBasket);
  // Naming the vehicle itself as the target means setting up free-standing, which is why no
  // install target is expected afterwards.
  ASSERT_NE(vehicle->PushActionInstall(ACTION_NEWLIST, vehicle), nullptr);
  // The step limit turns an action that never finishes into a failed assertion instead of an
  // endless loop.
  for (int step = 0; step < 20 && !ladder.IsInstalled(); ++step) Step(*vehicle);
  ASSERT_TRUE(ladder.IsInstalled());
  EXPECT_EQ(ladder.GetInstallTarget(), nullptr);
  // The lowered basket traces 110 lower.
  const OstBaseEntity_cl* basket = ladder.GetPart(EVehicleRoleDLK::kBasket)->GetEntity();
  EXPECT_FLOAT_EQ(basket->GetCustomTraceBBox()->minZ, -EVehicleRoleDLK::kBasketTraceDrop);

  ASSERT_NE(vehicle->PushActionBasketUp(ACTION_APPEND), nullptr);
  for (int step = 0; step < 200 && !ladder.IsUplifted(); ++step) Step(*vehicle);
  EXPECT_TRUE(ladder.IsUplifted());
  EXPECT_FALSE(ladder.IsUplifting());
  // Negative is upwards. 650 x sin 30 is 325, so the rise of 250 required below leaves room for
  // the exact geometry.
  EXPECT_FLOAT_EQ(ladder.GetElevation(), -30.0f);
  EXPECT_FLOAT_EQ(ladder.GetExtension(), 50.0f);
  // Raised by about 650 x sin 30.
  EXPECT_GT(PartAt(ladder, EVehicleRoleDLK::kBasket).z, restBasket.z + 250.0f);
}

}  // namespace
