// Free play's incident kinds on a fixture map built here: its boundary,
// named paths, persons from civilian and fighter prototypes, a shop,
// accident cars and their debris. The grid and the route finder's
// obstacle world are a square scan of the scene; BLSrand seeds the choices.
#include "Game/freeplay/EFPEvent.h"
#include "Game/freeplay/EFreeplay.h"

#include "FreeplayTestPrototypes.h"
#include "baselib/math/BLRand.h"
#include "baselib_test/RecordingConsole.h"
#include "environment/fire/EFireObject.h"
#include "objects/core/EActionQueue.h"
#include "objects/core/EGenericObject.h"
#include "objects/houses/EOpenHouse.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/PersonEnums.h"
#include "vehicles/vehicle/EVehicle.h"
#include "world/mapactors/EPath.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/scene/EScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Compares x and y separately and ignores z, and an actor exactly radius away on either axis still
// counts. The accident test relies on that edge: a passer at 5000 + safety is near, one a unit
// further is not.
bool InSquare(const EActor& actor, float x, float y, float radius) {
  const OstVector_cl at = actor.GetPosition();
  return std::fabs(at.x - x) <= radius && std::fabs(at.y - y) <= radius;
}

// Answers free play's questions from the current scene and from fields a test sets beforehand
// (screenX, hits), and records what free play triggers (flashes, samples) for checks afterwards.
class EventServices : public EFreeplayServices {
 public:
  // Looks at x alone. With the default of -1 only points between x = -2 and x = 0 are on screen,
  // far from the coordinates in the thousands that the tests use; setting screenX to a car's x
  // puts that car in view.
  bool IsOnScreen(const OstVector_cl& point) const override {
    return std::fabs(point.x - screenX) < 1.0f;
  }
  void GetGridActorsAround(float x, float y, float radius, uint32_t typeMask,
                           std::vector<EActor*>& out) const override {
    out.clear();
    std::vector<EActor*> actors;
    for (ActorType type : {ACTOR_OBJECT, ACTOR_HOUSE, ACTOR_PERSON, ACTOR_OPEN_HOUSE}) {
      // The actor types are tested as bits of the mask, so one call can ask for several of these
      // four. Unlike GetActorsNear, this scan also returns hidden actors.
      if ((typeMask & type) == 0) continue;
      EScene::GetInstance()->GetActors(type, actors);
      for (EActor* actor : actors)
        if (InSquare(*actor, x, y, radius)) out.push_back(actor);
    }
  }
  // Hidden actors are skipped, so a hidden accident car is not reported as somebody near its own
  // position.
  void GetActorsNear(const OstVector_cl& point, float radius,
                     std::vector<EActor*>& out) const override {
    out.clear();
    std::vector<EActor*> actors;
    for (ActorType type : {ACTOR_PERSON, ACTOR_VEHICLE}) {
      EScene::GetInstance()->GetActors(type, actors);
      for (EActor* actor : actors)
        if (!actor->IsHidden() && InSquare(*actor, point.x, point.y, radius)) out.push_back(actor);
    }
  }
  // Ignores the actor asked about and returns a copy of hits, so a test decides whether a place is
  // blocked and must clear hits to free it again.
  void FindCollisionsAt(EActor*, std::vector<EActor*>& owners) const override { owners = hits; }
  void FlashNow() override { ++flashes; }
  void PlaySample3D(const char* file, const OstVector_cl&) override { samples.push_back(file); }
  float screenX = -1.0f;
  std::vector<EActor*> hits;
  int flashes = 0;
  std::vector<std::string> samples;
};

using freeplay_test::Prototypes;

class FreeplayEventsTest : public testing::Test {
 protected:
  // The services, prototypes and scene are installed before EFreeplay is built. The seed comes
  // last, so random values drawn during setup do not shift the choices a test sees.
  void SetUp() override {
    previousConsole = BLGetConsole();
    BLSetConsole(&console);
    EFreeplayServices::Set(&services);
    EPrototypeLookup::SetInstance(&prototypes);
    EScene::SetInstance(&scene);
    SetBoundary(10000.0f);
    civilian.gender = GENDER_MALE;
    fighter.gender = GENDER_FEMALE;
    freeplay = std::make_unique<EFreeplay>();
    freeplay->LoadParameters();
    BLSrand(7);
  }
  // Runs in reverse: free play goes first, then the scene is emptied while it is still the current
  // instance. The global pointers must be cleared here because the members they point to are
  // destroyed right after the test, and the console is restored last so that it still records
  // lines printed on the way.
  void TearDown() override {
    freeplay.reset();
    scene.Clear();
    EScene::SetInstance(nullptr);
    EPrototypeLookup::SetInstance(nullptr);
    EFreeplayServices::Set(nullptr);
    BLSetConsole(previousConsole);
  }
  // A square boundary from 0 to size: the area is 2000 to size - 2000.
  void SetBoundary(float size) {
    EPolygon& boundary = scene.GetBoundary();
    boundary.SetRecordUndo(false);
    boundary.Clear();
    for (auto [x, y] : {std::pair{0.0f, 0.0f}, {size, 0.0f}, {size, size}, {0.0f, size}})
      boundary.AddPoint(x, y, 0.0f);
    boundary.UpdateBounds();
    // There is no EFreeplay yet when SetUp calls this. A test that resizes the map later gets its
    // events reset with the loaded parameters.
    if (freeplay != nullptr) ResetEvents();
  }
  void ResetEvents() {
    for (const auto& event : freeplay->GetEvents()) event->Reset(freeplay->GetParameters());
  }
  EFPEvent& Event(int kind) { return *freeplay->FindEvent(kind); }
  // Returns what TryStart returns and keeps the position it wrote in started, also after a
  // refusal; started stays at zero if nothing was written.
  bool Start(int kind) {
    OstVector_cl position(0.0f, 0.0f, 0.0f);
    started = position;
    const bool result = Event(kind).TryStart(*freeplay, position);
    started = position;
    return result;
  }
  // Everybody begins as ROLE_CIVILIAN, even a person of the fighter prototype, so a later
  // ROLE_GANGSTER shows that an incident changed the role. Tests do not delete the person;
  // TearDown clears the scene.
  EPerson* Person(EPersonPrototype& prototype, float x, float y) {
    auto* person = new EPerson(&prototype);
    person->SetRole(ROLE_CIVILIAN, false);
    scene.AddActor(person, false);
    person->SetPosition(OstVector_cl(x, y, 0.0f));
    return person;
  }
  EPath* Path(const char* name, std::initializer_list<std::pair<float, float>> nodes) {
    auto* path = new EPath();
    path->SetName(name);
    path->GetPolygon().SetRecordUndo(false);
    for (auto [x, y] : nodes) path->GetPolygon().AddPoint(x, y, 0.0f);
    scene.AddActor(path, false);
    return path;
  }
  // The object and its fire child get separate positions, so a test can tell which of the two a
  // radius is measured to. The link is made both ways: the fire knows its owner and the object
  // holds the fire in slot 0, where Burns looks.
  EGenericObject* Burnable(float x, float y, float fireX, float fireY) {
    auto* object = new EGenericObject(ACTOR_OBJECT);
    scene.AddActor(object, false);
    object->SetPosition(OstVector_cl(x, y, 0.0f));
    auto* fire = new EFireObject(OstVector_cl(fireX, fireY, 0.0f), 10.0f, 50.0f, "Wood");
    scene.AddActor(fire, false);
    fire->SetOwner(object);
    object->GetFireObjects().SetSize(1);
    object->GetFireObjects()[0] = fire;
    return object;
  }
  // Lines add up over a whole test, so console.lines has to be cleared before checking that a line
  // already seen is printed again.
  bool Logged(const char* line) const { return console.Count(line) > 0; }
  static bool Burns(const EGenericObject& object) {
    return object.GetFireObjects()[0]->IsBurning();
  }

  test_support::RecordingConsole console;
  BLConsole* previousConsole = nullptr;
  EventServices services;
  Prototypes prototypes;
  // Persons are built with a pointer to these prototypes. Both are declared before the scene and
  // so outlive it.
  EPersonPrototype civilian{"Civil", "Civil Man 01", "mod:Prototypes/Persons/civil_man_01.xml"};
  EPersonPrototype fighter{"Gangster", "Gangster 02", "mod:Prototypes/Persons/gangster_02.xml"};
  EScene scene;
  std::unique_ptr<EFreeplay> freeplay;
  OstVector_cl started;
};

TEST_F(FreeplayEventsTest, WithoutEscapePathsTheGangsterKindsLogTheirLinesAndFail) {
  EPerson* amok = Person(fighter, 5000.0f, 5000.0f);
  Person(civilian, 5100.0f, 5000.0f);  // the murderer's victim
  auto* shop = new EOpenHouse();
  shop->SetName("Shop");
  scene.AddActor(shop, false);
  shop->SetPosition(OstVector_cl(6000.0f, 6000.0f, 0.0f));
  // Two civilians are put inside, each linked from both sides: the person knows the house and the
  // house lists the person.
  for (int i = 0; i < 2; ++i) {
    EPerson* inside = Person(civilian, 6000.0f, 6000.0f);
    inside->SetEnteredHouse(shop);
    shop->AddPersonInside(inside, false);
  }
  EXPECT_FALSE(Start(kFPRunningAmok));
  EXPECT_TRUE(Logged("?EFPRunningAmok: No nearest path found."));
  // The murderer logs the same line as the amok kind; without clearing, its check would pass on
  // the line left from the first start.
  console.lines.clear();
  EXPECT_FALSE(Start(kFPMurderer));
  EXPECT_TRUE(Logged("?EFPRunningAmok: No nearest path found."));
  EXPECT_FALSE(Start(kFPShopLifting));
  EXPECT_TRUE(Logged("?EFPEventShopLifting: No nearest path found."));
  // The refused starts must not have turned the fighter into a gangster.
  EXPECT_EQ(amok->GetRole(), ROLE_CIVILIAN);

  // The path lies outside the area, which ends at 8000 on this map, and still serves as an escape
  // path.
  Path("EscapePath1", {{9000.0f, 9000.0f}, {9500.0f, 9500.0f}});
  // The only fighter runs amok (uniform over one candidate).
  ASSERT_TRUE(Start(kFPRunningAmok));
  EXPECT_EQ(amok->GetRole(), ROLE_GANGSTER);
  EXPECT_EQ(amok->GetEscapePathName(), BLString("EscapePath1"));
  EXPECT_FLOAT_EQ(started.x, 5000.0f);
}

TEST_F(FreeplayEventsTest, AMapWithoutTheirNamesNeverMakesTheNamedIncidents) {
  // Persons, a car and an object are present but carry none of the names looked for, so the
  // refusals do not come from an empty map.
  Person(civilian, 5000.0f, 5000.0f);
  Person(fighter, 5050.0f, 5000.0f);
  auto* car = new EVehicle(0, 0);
  car->SetName("parkedcar");
  scene.AddActor(car, false);
  car->SetPosition(OstVector_cl(5100.0f, 5000.0f, 0.0f));
  auto* gas = new EGenericObject(ACTOR_OBJECT);
  scene.AddActor(gas, false);
  ResetEvents();
  for (int kind : {kFPGasExplosion, kFPShopLifting, kFPCarTheft, kFPCarAccident})
    EXPECT_FALSE(Start(kind)) << kind;
  // The suicide never reports a start itself; without a "drowning" path
  // nobody walks to the water.
  EXPECT_FALSE(Start(kFPSuicideDrowning));
  EXPECT_TRUE(Logged("?FindNearestPath: No nearest path found."));
  std::vector<EActor*> persons;
  scene.GetActors(ACTOR_PERSON, persons);
  for (EActor* person : persons)
    EXPECT_EQ(static_cast<EGenericObject*>(person)->GetObjectPath(), nullptr);

  EPath* drowning = Path("Drowning", {{9000.0f, 5000.0f}, {9100.0f, 5000.0f}});
  EXPECT_FALSE(Start(kFPSuicideDrowning));
  // The return value is false with or without the path, so success shows only in the persons:
  // exactly one of the two must have been given the path.
  int walking = 0;
  for (EActor* person : persons)
    walking += static_cast<EGenericObject*>(person)->GetObjectPath() == drowning ? 1 : 0;
  EXPECT_EQ(walking, 1);
}

TEST_F(FreeplayEventsTest, APersonExactlyOnTheAreaBorderCountsAsInside) {
  const EFPEvent& heart = Event(kFPHeartAttack);
  // Checks the low border in x and the high border in y at once, and the z of -999 shows that
  // height plays no part.
  EXPECT_TRUE(heart.IsInArea(OstVector_cl(2000.0f, 8000.0f, -999.0f)));
  EXPECT_FALSE(heart.IsInArea(OstVector_cl(1999.9f, 5000.0f, 0.0f)));
  EXPECT_FALSE(heart.IsInArea(OstVector_cl(5000.0f, 8000.1f, 0.0f)));
  EPerson* outside = Person(civilian, 1999.0f, 5000.0f);
  EXPECT_FALSE(Start(kFPHeartAttack));
  EPerson* border = Person(civilian, 2000.0f, 5000.0f);
  ASSERT_TRUE(Start(kFPHeartAttack));
  EXPECT_TRUE(border->IsInjured());
  EXPECT_FALSE(outside->IsInjured());
}

TEST_F(FreeplayEventsTest,
       TheFlashStrikeIgnitesTheFireChildrenInItsRadiusAndShowsEvenWhenItMisses) {
  // A boundary of 4000: the area, and so the strike, is the point (2000, 2000).
  SetBoundary(4000.0f);
  prototypes.Add("mod:Prototypes/Objects/Particles/lightning01.txp");
  prototypes.Add("mod:Prototypes/Objects/Particles/lightning02.txp");
  const float radius = freeplay->GetParameters().events[kFPFlashStrike].values[0];
  // The object stands right at the strike point, but its fire is 50 beyond the radius. It must not
  // burn, since the distance to the fire decides.
  EGenericObject* far = Burnable(2000.0f, 2000.0f, 2000.0f + radius + 50.0f, 2000.0f);
  EXPECT_FALSE(Start(kFPFlashStrike));
  EXPECT_EQ(services.flashes, 1);
  EXPECT_FALSE(Burns(*far));
  std::vector<EActor*> objects;
  scene.GetActors(ACTOR_OBJECT, objects);
  // Besides the burnable object the missed strike has added one more, the lightning, expected last
  // in the list.
  ASSERT_EQ(objects.size(), 2u);
  auto* lightning = static_cast<EGenericObject*>(objects.back());
  EXPECT_EQ(lightning->GetPrototype()->file, BLString(prototypes.prototypes[0]->file));
  EXPECT_STREQ(lightning->GetActionQueue().GetFirstClassName(), "EActionWait");

  // The reverse case: the object is off the strike point, while its fire lies one unit inside the
  // radius.
  EGenericObject* near = Burnable(2100.0f, 2100.0f, 2000.0f, 2000.0f + radius - 1.0f);
  ASSERT_TRUE(Start(kFPFlashStrike));
  EXPECT_EQ(services.flashes, 2);
  EXPECT_TRUE(Burns(*near));
  EXPECT_FALSE(Burns(*far));
  // The reported position is the strike point at 2000, not the burning object's 2100.
  EXPECT_FLOAT_EQ(started.x, 2000.0f);
  scene.GetActors(ACTOR_OBJECT, objects);
  EXPECT_EQ(static_cast<EGenericObject*>(objects.back())->GetPrototype()->file,
            BLString("mod:Prototypes/Objects/Particles/lightning02.txp"));
}

TEST_F(FreeplayEventsTest, AnAccidentCarNearSomebodyOrOnScreenIsNotUsedAndLeavesTheListWhenUsed) {
  auto* car = new EVehicle(0, 0);
  car->SetName("CCar1");
  scene.AddActor(car, false);
  car->SetPosition(OstVector_cl(5000.0f, 5000.0f, 0.0f));
  auto* debris = new EGenericObject(ACTOR_OBJECT);
  debris->SetName("ccard1");
  scene.AddActor(debris, false);
  auto* otherDebris = new EGenericObject(ACTOR_OBJECT);
  otherDebris->SetName("ccard2");
  scene.AddActor(otherDebris, false);
  freeplay->HideAccidentCars();
  // Free play keeps the cars by ID. The name CCar1 is accepted in mixed case, and debris is
  // matched by number: car 1 later reveals ccard1, while ccard2 stays hidden.
  ASSERT_EQ(freeplay->GetAccidentCars(), std::vector<int>{car->GetID()});
  EXPECT_TRUE(car->IsHidden());
  EXPECT_TRUE(debris->IsHidden());
  EXPECT_TRUE(Logged("Freeplay: Sliceable vehicle hid"));
  EXPECT_TRUE(Logged("Freeplay: debris hid"));

  const float safety = freeplay->GetParameters().events[kFPCarAccident].values[0];
  EPerson* passer = Person(civilian, 5000.0f + safety, 5000.0f);
  EXPECT_FALSE(Start(kFPCarAccident));
  // One unit beyond the safety distance the passer no longer blocks, so the next refusal is due to
  // the screen alone. Each obstacle is removed before the next is tried.
  passer->SetPosition(OstVector_cl(5000.0f + safety + 1.0f, 5000.0f, 0.0f));
  services.screenX = 5000.0f;
  EXPECT_FALSE(Start(kFPCarAccident));
  services.screenX = -1.0f;
  auto* loose = new EGenericObject(ACTOR_OBJECT);
  loose->SetFlags(0x10);
  scene.AddActor(loose, false);
  services.hits = {loose};
  EXPECT_FALSE(Start(kFPCarAccident));
  services.hits.clear();
  EXPECT_TRUE(car->IsHidden());

  ASSERT_TRUE(Start(kFPCarAccident));
  EXPECT_FALSE(car->IsHidden());
  EXPECT_TRUE(car->IsRadarAccident());
  EXPECT_FALSE(debris->IsHidden());
  EXPECT_TRUE(otherDebris->IsHidden());
  EXPECT_TRUE(freeplay->GetAccidentCars().empty());
  // The debris task must come before the car's task in the list.
  ASSERT_EQ(freeplay->GetCleanupTasks().size(), 2u);
  EXPECT_EQ(freeplay->GetCleanupTasks().front()->GetKind(), EFPCleanupTask::kHideDebris);
  EXPECT_EQ(freeplay->GetCleanupTasks().back()->GetKind(), EFPCleanupTask::kSliceableCar);
  // The only car has left the list, so a second accident has nothing to use.
  EXPECT_FALSE(Start(kFPCarAccident));
}

TEST_F(FreeplayEventsTest, TheUniformChoiceOverThreeCandidatesFollowsTheRandomValues) {
  EPerson* persons[3] = {Person(civilian, 3000.0f, 3000.0f), Person(civilian, 4000.0f, 3000.0f),
                         Person(civilian, 5000.0f, 3000.0f)};
  int picked[3] = {};
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u}) {
    // What the choice must give: the first, replaced by the second when
    // the second value is even, by the third when the third is a multiple
    // of 3.
    BLSrand(seed);
    int expected = 0;
    // The first candidate also costs a random value, though it is taken whatever the value is;
    // skipping this draw would put the next two out of step. Each candidate ends up with a chance
    // of one third: the second, for example, is taken with 1/2 and kept with 2/3.
    BLRand();
    if (BLRand() % 2 == 0) expected = 1;
    if (BLRand() % 3 == 0) expected = 2;
    // Whoever was injured under the previous seed is made normal again, so that all three are
    // candidates and three values are drawn each time.
    for (EPerson* person : persons) person->SetState(PERSONSTATE_NORMAL);
    BLSrand(seed);
    ASSERT_TRUE(Start(kFPHeartAttack));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(persons[i]->IsInjured(), i == expected) << seed;
    ++picked[expected];
  }
  // Over the twelve seeds each person must be picked at least once, so a choice that always gave
  // the same one could not pass.
  for (int count : picked) EXPECT_GT(count, 0);
}

TEST_F(FreeplayEventsTest, APickpocketIsReportedOnlyWhenItsActFinishes) {
  EPerson* thief = Person(civilian, 5000.0f, 5000.0f);
  EPerson* victim = Person(fighter, 5100.0f, 5000.0f);
  // The start reports false although the thief already has the act queued. The victim has no
  // action yet and the count of started events stays at 0, but the pending music level is already
  // 0.5.
  EXPECT_FALSE(Start(kFPPickPocketing));
  EXPECT_STREQ(thief->GetActionQueue().GetFirstClassName(), "EActionPickpocketing");
  EXPECT_FALSE(victim->HasAnyAction());
  EXPECT_EQ(freeplay->GetEventsStarted(), 0);
  EXPECT_FLOAT_EQ(freeplay->GetPendingMusicLevel(), 0.5f);
}

}  // namespace
