// Free play's score on a fixture scene (20 ticks per second, the parameter
// defaults, an injected interface timer): the gain under the incidents'
// penalties, the permanent penalties for the squad's shots, the challenge's
// end, the guarded score, the rules checksum and the highscore code; and
// the reports and mission hooks that reach free play.
#include "Game/freeplay/EFreeplay.h"

#include "Game/freeplay/GameFreeplay.h"
#include "actions/base/ActionVars.h"
#include "baselib/console/BLBaseVars.h"
#include "baselib_test/ConsoleVarScope.h"
#include "baselib_test/RecordingConsole.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectVars.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/PersonEnums.h"
#include "world/mapactors/EPath.h"
#include "world/scene/EScene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Time stands still here until a test moves now, so each count and each gain can be worked out by
// hand. Whatever free play shows is appended in call order to the vectors, which the tests compare
// as a whole.
class ScoreServices : public EFreeplayServices {
 public:
  uint32_t GetSystemTicks() const override { return ticks; }
  double GetInterfaceTime() const override { return now; }
  int GetInterfaceStepMs() const override { return stepMs; }
  void ShowScore(const char* score) override { shown.push_back(score); }
  void ShowIncident(const char* textId, int, int, const OstVector_cl& position) override {
    incidents.push_back(textId);
    positions.push_back(position);
  }
  void ShowEndDialog(const char* titleId, const char* textId) override {
    endings.push_back(std::string(titleId) + " " + textId);
  }
  // The highscore test changes ticks and stepMs between two calls to get two different codes;
  // stepMs also comes back as field 8 of the code.
  uint32_t ticks = 77;
  double now = 0.0;
  int stepMs = 16;
  std::vector<std::string> shown;
  std::vector<std::string> incidents;
  std::vector<OstVector_cl> positions;
  std::vector<std::string> endings;
};

class FreeplayScoreTest : public testing::Test {
 protected:
  // The console, the services and the scene are reached through global pointers, so the fixture's
  // own must be in place before a test builds an EFreeplay. The previous console is kept for
  // TearDown to put back.
  void SetUp() override {
    previousConsole = BLGetConsole();
    BLSetConsole(&console);
    EFreeplayServices::Set(&services);
    EScene::SetInstance(&scene);
  }
  void TearDown() override {
    // Free play goes first, while the scene, services and console it was built with are still
    // installed. Only then is the scene emptied and are the global pointers withdrawn.
    freeplay.reset();
    scene.Clear();
    EFreeplayServices::Set(nullptr);
    EScene::SetInstance(nullptr);
    BLSetConsole(previousConsole);
  }
  // A second call within one test replaces the free play: the new one is constructed while the old
  // one is still alive, and the assignment then destroys the old one.
  void Begin(bool challenge = false) {
    freeplay = std::make_unique<EFreeplay>();
    freeplay->Begin(challenge);
    // Incidents come only from the scene here.
    freeplay->GetParameters().initialEventWaitDuration = 1e9f;
  }
  // Score steps; the interface timer moves on 1/20 s each.
  void ScoreTicks(int count) {
    for (int i = 0; i < count; ++i) {
      // The time moves before the step, so the first UpdateScore already sees 0.05 s. Thirteen
      // ticks are 0.65 s.
      services.now += 0.05;
      freeplay->UpdateScore();
    }
  }
  // The score gained over one minute after the next count (which happens
  // within the first tick once five seconds have passed).
  int GainOverOneMinute() {
    // The jump makes a count due, so the incidents placed just before weigh on the whole minute.
    // 1200 ticks of 0.05 s are 60 s, and only the difference is returned, so points gained earlier
    // don't matter.
    services.now += 5.0;
    const int before = freeplay->GetScore();
    ScoreTicks(1200);
    return freeplay->GetScore() - before;
  }
  EGenericObject* Add(EGenericObject* object) {
    scene.AddActor(object, false);
    return object;
  }
  EGenericObject* BurningHouse() {
    EGenericObject* house = Add(new EGenericObject(ACTOR_HOUSE));
    house->SetBurningFlag(true);
    return house;
  }
  // A person as created here, alive and unhurt, costs no score as a civilian or squad member. A
  // visible gangster does, even unarmed.
  EPerson* Person(PersonRole role) {
    auto* person = new EPerson();
    person->SetRole(role, false);
    scene.AddActor(person, false);
    return person;
  }

  // Declared first, so it takes effect before the other members are built and is undone after they
  // are destroyed.
  baselib_test::ConsoleVarScope ticksPerSecond{tx_tickspersecond, 20.0f};
  test_support::RecordingConsole console;
  BLConsole* previousConsole = nullptr;
  ScoreServices services;
  EScene scene;
  std::unique_ptr<EFreeplay> freeplay;
};

TEST_F(FreeplayScoreTest, WithoutIncidentsTheScoreRisesAHundredAMinuteInWholeSteps) {
  Begin();
  // At 100 points a minute one point takes 0.6 s, or 12 ticks. 11 ticks give about 0.92 and 13
  // give about 1.08, so both checks keep clear of the rounding at the boundary.
  ScoreTicks(11);
  EXPECT_EQ(freeplay->GetScore(), 0);
  ScoreTicks(2);
  EXPECT_EQ(freeplay->GetScore(), 1);
  // Thirteen steps lead to just two calls of ShowScore: the score is shown when its whole number
  // changes, not on each tick.
  EXPECT_EQ(services.shown, (std::vector<std::string>{"0", "1"}));
  ScoreTicks(1200 - 13);
  EXPECT_NEAR(freeplay->GetScore(), 100, 1);
}

TEST_F(FreeplayScoreTest, OpenIncidentsScaleTheGainByTheirPenalties) {
  struct Case {
    const char* name;
    int houses;
    int dead;
    int gain;
  };
  // Penalties multiply across kinds of incident but do not add up within a kind, so the second
  // house leaves the factor at 0.5. A house and a dead person give 100 x 0.5 x 0.75 = 37.5, and
  // the tolerance of 1 accepts 37 or 38.
  const Case cases[] = {
      {"none", 0, 0, 100},
      {"one burning house halves it", 1, 0, 50},
      {"a second house costs nothing more", 2, 0, 50},
      {"a house and a dead person", 1, 1, 37},  // 0.5 x 0.75
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs an empty scene, a clock at zero and a new free play; otherwise the houses of
    // the case before would still be counted.
    scene.Clear();
    services.now = 0.0;
    Begin();
    for (int i = 0; i < c.houses; ++i) BurningHouse();
    for (int i = 0; i < c.dead; ++i) Person(ROLE_CIVILIAN)->SetState(PERSONSTATE_DEAD);
    EXPECT_NEAR(GainOverOneMinute(), c.gain, 1);
    // The counts hold the real number of incidents, two for two houses, although the gain treats
    // two like one.
    EXPECT_EQ(freeplay->GetIncidentCounts()[kFPCountBurningHouses], c.houses);
    EXPECT_EQ(freeplay->GetIncidentCounts()[kFPCountDeadPersons], c.dead);
  }
}

TEST_F(FreeplayScoreTest, TheCountSortsPersonsAndSkipsHiddenObjectsEveryFiveSeconds) {
  Begin();
  Person(ROLE_CIVILIAN)->SetState(PERSONSTATE_INJURED);
  Person(ROLE_GANGSTER)->SetEquipment(EQUIP_PISTOL);
  Person(ROLE_GANGSTER);
  EPerson* hostage = Person(ROLE_CIVILIAN);
  hostage->SetBehaviour(BEHAVIOUR_CIVILIAN_HOSTAGE);
  EGenericObject* hidden = BurningHouse();
  // The qualified call runs EActor's own Hide without virtual dispatch. The house keeps its
  // burning flag, so the zero expected below comes from its being hidden.
  hidden->EActor::Hide();
  // Burning, but not of the house type, so it belongs in the counter for objects and not in the
  // one for houses.
  EGenericObject* burning = Add(new EGenericObject(ACTOR_OBJECT));
  burning->SetBurningFlag(true);
  // A call before the five seconds are over leaves the old counts standing, here all still zero.
  // At exactly 5.0 the count is due.
  services.now = 4.9;
  freeplay->CountIncidents();
  EXPECT_EQ(freeplay->GetIncidentCounts()[kFPCountInjuredPersons], 0);  // too early
  services.now = 5.0;
  freeplay->CountIncidents();
  const int* counts = freeplay->GetIncidentCounts();
  EXPECT_EQ(counts[kFPCountInjuredPersons], 1);
  EXPECT_EQ(counts[kFPCountArmedGangsters], 1);
  EXPECT_EQ(counts[kFPCountUnarmedGangsters], 1);
  EXPECT_EQ(counts[kFPCountHostages], 1);
  EXPECT_EQ(counts[kFPCountBurningHouses], 0);
  EXPECT_EQ(counts[kFPCountBurningObjects], 1);
}

TEST_F(FreeplayScoreTest, ElevenBurningHousesEndTheChallengeAndTenDoNot) {
  Begin(true);
  // Ten is the highest number the challenge tolerates. The order matters below: UpdateScore renews
  // the counts, and CheckChallenge then judges them.
  for (int i = 0; i < 10; ++i) BurningHouse();
  services.now = 5.0;
  freeplay->UpdateScore();
  freeplay->CheckChallenge();
  EXPECT_TRUE(services.endings.empty());
  EXPECT_EQ(freeplay->GetCachedState(), EMission::kRunning);
  BurningHouse();
  // Another five seconds must pass, or UpdateScore would keep the count of ten and the eleventh
  // house would go unnoticed.
  services.now = 10.0;
  freeplay->UpdateScore();
  freeplay->CheckChallenge();
  freeplay->CheckChallenge();  // ends once
  EXPECT_EQ(
      services.endings,
      (std::vector<std::string>{"ID_CHALLENGE_LOST_CONTROL ID_CHALLENGE_TOO_MANY_BURNING_HOUSES"}));
  // Losing control is the regular way for a challenge to end, so the state becomes succeeded and
  // not failed.
  EXPECT_EQ(freeplay->GetCachedState(), EMission::kSucceeded);
}

TEST_F(FreeplayScoreTest, SquadShotsAtInnocentsLowerEveryFutureGainForGood) {
  Begin();
  EPerson* squad = Person(ROLE_SQUAD);
  EPerson* civilian = Person(ROLE_CIVILIAN);
  EPerson* gangster = Person(ROLE_GANGSTER);
  // The reports take the way the game's objects use, through the services to the free play that
  // runs. The person hit comes first, the shooter second.
  GameFreeplayServices* reports = GameFreeplayServices::Get();
  reports->OnPersonHit(gangster, squad, ENERGYTYPE_SHOT);
  reports->OnPersonKilled(gangster, squad, INJUREREASON_SHOT);
  reports->OnPersonHit(civilian, civilian, ENERGYTYPE_SHOT);  // not the squad's
  reports->OnPersonHit(civilian, squad, ENERGYTYPE_FIRE);     // not a shot
  // None of the four reports may cost anything: a gangster as victim, a shooter outside the squad,
  // or an energy other than a shot each rule out the penalty.
  EXPECT_FLOAT_EQ(freeplay->GetScoreMultiplier(), 1.0f);
  reports->OnPersonHit(civilian, squad, ENERGYTYPE_SHOT);
  EXPECT_FLOAT_EQ(freeplay->GetScoreMultiplier(), 0.5f);
  gangster->EActor::Hide();  // an open incident of its own otherwise
  // With the gangster hidden there is no open incident left, so the gain shows the permanent
  // multiplier alone: 100 x 0.5 = 50.
  EXPECT_NEAR(GainOverOneMinute(), 50, 1);
  reports->OnPersonKilled(civilian, squad, INJUREREASON_SHOT);
  // Penalties multiply up: the death costs 75 %, so 0.5 x 0.25 = 0.125. The vehicle below halves
  // that again to 0.0625.
  EXPECT_FLOAT_EQ(freeplay->GetScoreMultiplier(), 0.125f);
  // A vehicle without gangsters aboard (the default has no passengers).
  EGenericObject* car = Add(new EGenericObject(ACTOR_VEHICLE));
  reports->OnVehicleHit(car, squad, ENERGYTYPE_SHOT);
  EXPECT_FLOAT_EQ(freeplay->GetScoreMultiplier(), 0.0625f);
  // A penalty above 100 % leaves the multiplier at 0, never below.
  freeplay->GetParameters().innocentPersonWoundedPermanentPenalty = 250.0f;
  // 250 % would give a factor of 1 - 2.5 = -1.5, which is held at 0. The changed parameter counts
  // from the next report on.
  reports->OnPersonHit(civilian, squad, ENERGYTYPE_SHOT);
  EXPECT_FLOAT_EQ(freeplay->GetScoreMultiplier(), 0.0f);
  // A multiplier of 0 freezes the score. The 100 ticks are 5 s, in which an unpenalised score
  // would gain about 8 points.
  const int score = freeplay->GetScore();
  ScoreTicks(100);
  EXPECT_EQ(freeplay->GetScore(), score);
}

TEST(GuardedIntTest, TheValueNeverStandsPlainInTheObject) {
  // Zero and -1 are the patterns most easily met by chance, as all their bytes are equal. The last
  // value is the smallest int32_t, written as a difference because its positive part does not fit
  // the type.
  const int32_t values[] = {0, 1, 100, 12345, -1, 0x7fffffff, -0x7fffffff - 1};
  for (int32_t value : values) {
    // Fifty fresh objects for each value, so the check does not rest on how a single one happens
    // to store it.
    for (int round = 0; round < 50; ++round) {
      GuardedInt guarded(value);
      ASSERT_EQ(guarded.Get(), value);
      unsigned char bytes[sizeof guarded];
      std::memcpy(bytes, &guarded, sizeof bytes);
      // Every byte offset is tried, not just the aligned ones, so the value may not show across
      // two neighbouring members either.
      for (size_t offset = 0; offset + sizeof value <= sizeof bytes; ++offset)
        ASSERT_NE(std::memcmp(bytes + offset, &value, sizeof value), 0) << value;
    }
  }
  GuardedInt copy = GuardedInt(42);
  EXPECT_EQ(copy.Get(), 42);
}

// The code's text, split at its commas.
std::vector<std::string> CodeFields(const BLString& code) {
  const BLString text = EFreeplay::UnscrambleHighscoreCode(code.GetText());
  std::vector<std::string> fields;
  std::string field;
  for (const char* c = text.GetText(); *c != 0; ++c) {
    if (*c == ',') {
      fields.push_back(field);
      field.clear();
    } else {
      field.push_back(*c);
    }
  }
  // No comma follows the last field, so it is added after the loop. Empty fields are kept, and an
  // empty text gives one empty field.
  fields.push_back(field);
  return fields;
}

TEST_F(FreeplayScoreTest, TheHighscoreCodeCarriesItsFieldsAndDiffersBetweenCalls) {
  const std::string previousLanguage = s_language.GetString();
  s_language = "english";
  Begin();
  ScoreTicks(13);
  // The comma in the name would split its field in two and the newline would break the text; both
  // come back as underscores, which keeps the number of fields at 11.
  const BLString first = freeplay->MakeHighscoreCode("a,b\n", 123);
  // The scrambled text uses only the sixteen letters a to p; the commas appear once it is
  // unscrambled.
  for (const char* c = first.GetText(); *c != 0; ++c) ASSERT_TRUE(*c >= 'a' && *c <= 'p');
  const std::vector<std::string> fields = CodeFields(first);
  ASSERT_EQ(fields.size(), 11u);
  EXPECT_EQ(fields[4], "*1");
  EXPECT_EQ(fields[5], "1");
  EXPECT_EQ(fields[6], "123");
  // Only the low 24 bits of the checksum go into the code.
  EXPECT_EQ(fields[7], std::to_string(freeplay->ComputeRulesChecksum() & 0xFFFFFFu));
  EXPECT_EQ(fields[8], "16");
  EXPECT_EQ(fields[9], "english");
  EXPECT_EQ(fields[10], "a_b_");
  // The first four fields are only held to their upper limit. std::stoi throws if one does not
  // start with a number.
  for (int i = 0; i < 4; ++i) EXPECT_LE(std::stoi(fields[i]), 255);
  services.ticks = 78;
  services.stepMs = 17;
  const BLString second = freeplay->MakeHighscoreCode("a,b\n", 123);
  EXPECT_NE(std::string(first.GetText()), std::string(second.GetText()));
  // Unscrambling needs nothing but the text: the second code looks different, yet gives the same
  // name.
  EXPECT_EQ(CodeFields(second)[10], "a_b_");
  s_language = previousLanguage.c_str();
}

TEST_F(FreeplayScoreTest, TheRulesChecksumFollowsTheRulesInForce) {
  Begin();
  const uint32_t checksum = freeplay->ComputeRulesChecksum();
  EXPECT_EQ(freeplay->ComputeRulesChecksum(), checksum);
  freeplay->GetParameters().events[kFPCarTheft].values[0] += 1.0f;  // the block's last value
  const uint32_t changed = freeplay->ComputeRulesChecksum();
  EXPECT_NE(changed, checksum);
  {
    // The rules reach beyond the parameter block: a console variable changes the checksum too, and
    // the old checksum returns once the scope ends.
    baselib_test::ConsoleVarScope shooter(tx_shooter_power, 201.0f);
    EXPECT_NE(freeplay->ComputeRulesChecksum(), changed);
  }
  EXPECT_EQ(freeplay->ComputeRulesChecksum(), changed);
  freeplay->LoadParameters();  // the reload counter takes part
  // The same raise is made again after the reload, and still the checksum must not return to the
  // earlier one.
  freeplay->GetParameters().events[kFPCarTheft].values[0] += 1.0f;
  EXPECT_NE(freeplay->ComputeRulesChecksum(), changed);
}

// --- Reports and hooks ---

class ReportingFreeplay : public EFreeplay {
 public:
  void AddCleanupForPerson(EGenericObject* person) override { Note("person", person); }
  void AddCleanupForObject(EGenericObject* object) override { Note("object", object); }
  void AddCleanupForVehicle(EGenericObject* vehicle) override { Note("vehicle", vehicle); }
  void OnObjectBurnedDown(EGenericObject* object) override { Note("burned", object); }
  void OnObjectMovedByPhysics(EGenericObject* object) override { Note("physics", object); }
  void OnObjectTakenAway(EGenericObject* object) override { Note("taken", object); }
  void OnObjectLifted(EGenericObject* object) override { Note("lifted", object); }
  void OnObjectMoved(EGenericObject* object) override { Note("moved", object); }
  void OnHeliFollow(EGenericObject* helicopter, EGenericObject*) override {
    Note("heli", helicopter);
  }
  // The object is only compared with null and never used, so a note shows which hook was reached
  // and whether a null came through.
  void Note(const char* what, EGenericObject* object) {
    notes.push_back(std::string(what) + (object != nullptr ? "" : " null"));
  }
  std::vector<std::string> notes;
};

TEST_F(FreeplayScoreTest, TheGameObjectsReportsReachTheFreePlayThatRuns) {
  GameFreeplayServices* reports = GameFreeplayServices::Get();
  EGenericObject object(ACTOR_OBJECT);
  reports->AddCleanupForPerson(&object);  // no free play: nothing
  // Constructing it is enough to make it the free play that the reports reach; Begin is not
  // needed.
  ReportingFreeplay reporting;
  reports->AddCleanupForPerson(&object);
  reports->AddCleanupForObject(&object);
  reports->AddCleanupForVehicle(&object);
  reports->OnObjectBurnedDown(&object);
  reports->OnObjectMovedByPhysics(&object);
  reports->OnObjectTakenAway(&object);
  reports->OnObjectLifted(&object);
  // Null is handed on to the hook and not filtered out on the way, hence "moved null" below.
  reports->OnObjectMoved(nullptr);
  reports->OnHeliFollow(&object, nullptr);
  EXPECT_EQ(reporting.notes,
            (std::vector<std::string>{"person", "object", "vehicle", "burned", "physics", "taken",
                                      "lifted", "moved null", "heli"}));
}

TEST_F(FreeplayScoreTest, TheEndOfADrowningPathJumpsIntoTheWaterAndReportsTheSuicide) {
  Begin();
  auto* path = new EPath;
  path->SetName("Drowning");
  path->GetPolygon().AddPoint(0.0f, 0.0f, 0.0f);
  path->GetPolygon().AddPoint(100.0f, 0.0f, 0.0f);
  scene.AddActor(path, false);
  EPerson* walker = Person(ROLE_CIVILIAN);
  // 3 is free play's own answer for a drowning path. It also comes back for the path with one
  // node, so it does not tell whether an incident was reported.
  EXPECT_EQ(freeplay->OnPathFinished(path, walker), 3);
  EXPECT_TRUE(walker->IsCurrentAction("EActionJump"));
  EXPECT_EQ(services.incidents, (std::vector<std::string>{"ID_FREEPLAY_EVENT_SUICIDE"}));
  EXPECT_EQ(freeplay->GetEventsStarted(), 1);
  // One node: the line, no incident.
  auto* stub = new EPath;
  // Written in lower case here and with a capital above: the name is matched without regard to
  // case, but as a whole, as "drowningpath" shows.
  stub->SetName("drowning");
  stub->GetPolygon().AddPoint(0.0f, 0.0f, 0.0f);
  scene.AddActor(stub, false);
  EXPECT_EQ(freeplay->OnPathFinished(stub, walker), 3);
  EXPECT_EQ(console.Count("?Freeplay: Drowning path has got only one node!"), 1);
  EXPECT_EQ(services.incidents.size(), 1u);
  // Any other path keeps the mission's answer.
  auto* other = new EPath;
  other->SetName("drowningpath");
  scene.AddActor(other, false);
  EXPECT_NE(freeplay->OnPathFinished(other, walker), 3);
}

TEST_F(FreeplayScoreTest, AFinishedPickpocketingReportsItsIncidentAtTheThief) {
  Begin();
  EPerson* thief = Person(ROLE_CIVILIAN);
  thief->SetPosition(OstVector_cl(10.0f, 20.0f, 0.0f));
  ActionCallback callback = {};
  // The incident's position is taken from the callback's owner, so the thief must be set here.
  callback.Owner = thief;
  // The answer is 0 with or without an incident, so only the recorded incidents tell the two
  // actions apart.
  EXPECT_EQ(freeplay->OnPostAction("EActionMove", &callback), 0);
  EXPECT_TRUE(services.incidents.empty());
  EXPECT_EQ(freeplay->OnPostAction("EActionPickpocketing", &callback), 0);
  EXPECT_EQ(services.incidents, (std::vector<std::string>{"ID_FREEPLAY_EVENT_PICKPOCKETING"}));
  EXPECT_FLOAT_EQ(services.positions[0].x, 10.0f);
}

}  // namespace
