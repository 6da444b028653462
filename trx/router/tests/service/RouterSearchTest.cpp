// The search base: the priority rule, what a new search takes of its
// request, the result hand-over and the common record with its refusals.
#include "router/service/ERouterSearch.h"

#include "baselib/console/BLConsole.h"
#include "baselib_test/RecordingConsole.h"
#include "objects/persons/EPerson.h"
#include "router_test/RecordFile.h"
#include "router_test/RouterTestObjects.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/serializer/ESerializer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace router_search_test {
namespace {

using router_test::Bytes;
using router_test::RecordFile;

// The common record and nothing else.
class BareSearch final : public ERouterSearch {
 public:
  using ERouterSearch::ERouterSearch;
  // Does nothing, so the state and the path change only through Finish or a read.
  void Compute(double) override {}
  // Sets the state and the path independently, which allows combinations such as a failed search
  // that still holds a path.
  void Finish(ERouteState state, const ERouterPath& path) {
    m_state = state;
    m_path = path;
  }
};

// Where the fields of a record written with a point target lie in the
// file: the file's start, kind, actor id, start position (12), rotation
// (36), speed, the target kind, the point target's record (kind, position,
// has heading (1), heading, tolerance), flags, state, priority, the path.
constexpr size_t kKindAt = RecordFile::kFileStart;
// Kind, actor id, position, rotation and speed come to 4 + 4 + 12 + 36 + 4 = 60 bytes.
constexpr size_t kTargetKindAt = kKindAt + 4 + 4 + 12 + 36 + 4;
constexpr size_t kTargetRecordAt = kTargetKindAt + 4;
// The point target's record takes 4 + 12 + 1 + 4 + 4 = 25 bytes. This and the offsets after it
// hold only for a record with a point target; without a target the flags follow the target kind
// directly.
constexpr size_t kFlagsAt = kTargetRecordAt + 4 + 12 + 1 + 4 + 4;
constexpr size_t kStateAt = kFlagsAt + 4;
constexpr size_t kPriorityAt = kStateAt + 4;
// The priority takes the first four bytes; the other four belong to the path's record, which does
// not begin with its count.
constexpr size_t kPathCountAt = kPriorityAt + 4 + 4;

// Uses memcpy because the single byte of the heading flag leaves the fields behind it unaligned.
void PutInt32(Bytes& bytes, size_t at, int32_t value) {
  std::memcpy(bytes.data() + at, &value, sizeof value);
}

class RouterSearch : public router_test::RouterObjectsTest {
 protected:
  void SetUp() override {
    RouterObjectsTest::SetUp();
    // The console is global, and the recording one is a member of this fixture. The previous one
    // has to be back in place before the fixture goes, or the global pointer would name a
    // destroyed object.
    m_previousConsole = BLGetConsole();
    BLSetConsole(&console);
  }
  void TearDown() override {
    BLSetConsole(m_previousConsole);
    RouterObjectsTest::TearDown();
  }

  EPerson* AddPerson(int role) {
    // The role belongs to the prototype, so each person gets its own. They are held by unique_ptr
    // so that the address given to the person stays valid when the vector grows.
    m_personPrototypes.push_back(std::make_unique<EPersonPrototype>(
        "Persons", "person", "mod:Prototypes/Persons/person.xml"));
    m_personPrototypes.back()->role = role;
    auto* person = new EPerson(m_personPrototypes.back().get());
    scene.AddActor(person, false);
    return person;
  }

  // A search of the person with a point target and a finished path of two
  // waypoints.
  std::unique_ptr<BareSearch> MakeSearch(EGenericObject* actor) {
    ERouteStart start;
    start.position = OstVector_cl(10.0f, 20.0f, 30.0f);
    // A quarter turn about z, so a rotation that was lost or replaced by the identity would show
    // in the written bytes.
    start.rotation = OstMatrix3x3_cl(0, -1, 0, 1, 0, 0, 0, 0, 1);
    start.speed = 4.5f;
    // The target has a heading, so the record's heading flag and value are in use as well.
    const EPointTarget target(OstVector_cl(400.0f, 0.0f, 0.0f), 1.25f);
    auto search = std::make_unique<BareSearch>(ERouterSearch::kLocal, actor, start, &target, 0x21u);
    ERouterPath path;
    path.AddWaypoint(start.position, 90.0f, 0);
    path.AddWaypoint(OstVector_cl(400.0f, 0.0f, 0.0f), 0.0f, ERouterPath::kForward);
    // Finished here because Compute does nothing; otherwise the record would hold a computing
    // search with an empty path.
    search->Finish(ROUTE_SUCCESS, path);
    return search;
  }

  Bytes Write(const ERouterSearch& search) const {
    return records.Write([&](ESerializer& out) { return search.SerializeTo(out); });
  }
  bool Read(const Bytes& bytes, ERouterSearch& search) const {
    return records.Read(bytes, [&](ESerializer& in) { return search.SerializeFrom(in); });
  }

  test_support::RecordingConsole console;
  RecordFile records;

 private:
  BLConsole* m_previousConsole = nullptr;
  std::vector<std::unique_ptr<EPersonPrototype>> m_personPrototypes;
};

TEST_F(RouterSearch, PriorityByRoleCivilianTwoAnimalOneEveryoneElseThree) {
  struct RoleCase {
    const char* name;
    int role;
    int priority;
  };
  const RoleCase kRoles[] = {
      {"civilian", ROLE_CIVILIAN, 2}, {"animal", ROLE_ANIMAL, 1},     {"squad", ROLE_SQUAD, 3},
      {"gangster", ROLE_GANGSTER, 3}, {"drowning", ROLE_DROWNING, 3},
  };
  // A default start and no target are enough, as the priority depends on the actor alone.
  const ERouteStart start;
  for (const RoleCase& c : kRoles) {
    SCOPED_TRACE(c.name);
    const BareSearch search(ERouterSearch::kLocal, AddPerson(c.role), start, nullptr, 0);
    EXPECT_EQ(search.GetPriority(), c.priority);
  }
  // The role counts for persons only: a vehicle is 3.
  const BareSearch vehicle(ERouterSearch::kStreet, Add(ACTOR_VEHICLE), start, nullptr, 0);
  EXPECT_EQ(vehicle.GetPriority(), 3);
}

TEST_F(RouterSearch, ANewSearchKeepsItsOwnCopyOfTheTarget) {
  EPerson* animal = AddPerson(ROLE_ANIMAL);
  ERouteStart start;
  start.speed = 3.0f;
  auto target = std::make_unique<EPointTarget>(OstVector_cl(1.0f, 2.0f, 3.0f));
  const BareSearch search(ERouterSearch::kHeli, animal, start, target.get(), 9);
  // Destroys the caller's target. A search that had kept the pointer would read freed memory in
  // the next checks.
  target.reset();
  ASSERT_NE(search.GetTarget(), nullptr);
  EXPECT_FLOAT_EQ(search.GetTarget()->GetPoint(0).z, 3.0f);
  EXPECT_EQ(search.GetKind(), ERouterSearch::kHeli);
  EXPECT_EQ(search.GetActor(), animal);
  EXPECT_EQ(search.GetTerrainClass(), animal->GetTerrainClass());
  EXPECT_EQ(search.GetFlags(), 9u);
  EXPECT_FLOAT_EQ(search.GetStart().speed, 3.0f);
  // A new search begins as computing, with an empty path and no steps granted or taken.
  EXPECT_EQ(search.GetState(), ROUTE_COMPUTING);
  EXPECT_EQ(search.GetStepsTaken(), 0);
  EXPECT_EQ(search.GetStepAllowance(), 0);
  EXPECT_TRUE(search.GetPath().IsEmpty());
}

TEST_F(RouterSearch, StepsAddUp) {
  BareSearch search(ERouterSearch::kLocal);
  // A grant is added to what is already allowed and does not replace it: 3 and then 2 give 5.
  search.AddSteps(3);
  search.AddSteps(2);
  EXPECT_EQ(search.GetStepAllowance(), 5);
}

TEST_F(RouterSearch, OnlyASuccessHandsThePathOver) {
  const ERouteState kStates[] = {ROUTE_FAILED, ROUTE_SUCCESS, ROUTE_SUCCESS_LIMITED,
                                 ROUTE_COMPUTING};
  std::unique_ptr<BareSearch> search = MakeSearch(Add(ACTOR_OBJECT));
  // A copy, because Finish assigns the search's own path and should not be given a reference to
  // that same path.
  const ERouterPath found = search->GetPath();
  for (ERouteState state : kStates) {
    SCOPED_TRACE(state);
    // The search holds the two waypoints in every state, so an empty result can only come from
    // GetResult holding them back.
    search->Finish(state, found);
    ERouterPath path;
    EXPECT_EQ(search->GetResult(path), state);
    const bool success = state == ROUTE_SUCCESS || state == ROUTE_SUCCESS_LIMITED;
    EXPECT_EQ(path.GetCount(), success ? 2 : 0);
  }
}

TEST_F(RouterSearch, TheCommonRecordReadsBackWithTheActorAndItsMoverColumn) {
  EPerson* animal = AddPerson(ROLE_ANIMAL);
  const std::unique_ptr<BareSearch> saved = MakeSearch(animal);
  const Bytes bytes = Write(*saved);
  ASSERT_FALSE(bytes.empty());

  // Made with its kind only; the kind has to match the one in the record, and everything else
  // comes from the read.
  BareSearch loaded(ERouterSearch::kLocal);
  ASSERT_TRUE(Read(bytes, loaded));
  EXPECT_EQ(loaded.GetActor(), animal);
  // The record has no terrain class of its own. It is found again from the actor, so an actor that
  // cannot be found leaves it at 0.
  EXPECT_EQ(loaded.GetTerrainClass(), saved->GetTerrainClass());
  EXPECT_EQ(loaded.GetPriority(), ERouterSearch::kPriorityAnimal);
  EXPECT_EQ(loaded.GetState(), ROUTE_SUCCESS);
  EXPECT_EQ(loaded.GetFlags(), 0x21u);
  ASSERT_NE(loaded.GetTarget(), nullptr);
  EXPECT_TRUE(loaded.GetTarget()->HasHeading(0));
  EXPECT_EQ(loaded.GetPath().GetCount(), 2);
  // Writing the loaded search again compares every field of the record at once, also those without
  // a check of their own.
  EXPECT_EQ(Write(loaded), bytes);
}

TEST_F(RouterSearch, ARecordWithoutTargetLoadsWithoutTarget) {
  ERouteStart start;
  const BareSearch saved(ERouterSearch::kLocal, Add(ACTOR_OBJECT), start, nullptr, 0);
  const Bytes bytes = Write(saved);
  // Target kind 0 and no target record: flags, state, priority and the
  // path follow at once.
  EXPECT_EQ(bytes.size(), RecordFile::kFileStart + ERouterSearch::kMinRecordBytes);
  BareSearch loaded(ERouterSearch::kLocal);
  ASSERT_TRUE(Read(bytes, loaded));
  EXPECT_EQ(loaded.GetTarget(), nullptr);
}

TEST_F(RouterSearch, AnActorThatIsGoneLoadsAsNone) {
  const std::unique_ptr<BareSearch> saved = MakeSearch(Add(ACTOR_OBJECT));
  Bytes bytes = Write(*saved);
  // The actor id follows the kind, hence kKindAt + 4. An id that no actor in the scene has is not
  // an error for the search: it loads without an actor, and the caller has to be ready for null.
  PutInt32(bytes, kKindAt + 4, 4711);
  BareSearch loaded(ERouterSearch::kLocal);
  ASSERT_TRUE(Read(bytes, loaded));
  EXPECT_EQ(loaded.GetActor(), nullptr);
  EXPECT_EQ(loaded.GetTerrainClass(), 0);
}

// A read either takes the whole record or leaves the search as it was. Nothing may therefore be
// stored in the search before the last field has been read and checked.
TEST_F(RouterSearch, DamagedFieldsAreRefusedWithTheirLineAndChangeNothing) {
  struct DamageCase {
    const char* name;
    size_t at;
    int32_t value;
    const char* line;
  };
  // The values lie just outside what is allowed where there is a range: priorities run from 1 to
  // 3, so 0 and 4 are refused, and states from 0 to 3, so -1 and 4 are. The count of 5000 meets a
  // record with room for only two waypoints.
  const DamageCase kCases[] = {
      {"another kind", kKindAt, 2, "ERouterSearch::SerializeFrom failed with !mKind"},
      // The target's own read fails: the search's read stops there instead
      // of taking the target's bytes for its flags, state and path.
      {"the target's own kind", kTargetRecordAt, 3,
       "ERouterSearch::SerializeFrom failed with !mTarget->SerializeFrom"},
      {"an unknown target kind", kTargetKindAt, 9,
       "ERouterSearch::SerializeFrom failed with !mTarget->SerializeFrom"},
      {"a state above computing", kStateAt, 4, "ERouterSearch::SerializeFrom failed with !mState"},
      {"a negative state", kStateAt, -1, "ERouterSearch::SerializeFrom failed with !mState"},
      {"priority 0", kPriorityAt, 0, "ERouterSearch::SerializeFrom failed with !mPriority"},
      {"priority 4", kPriorityAt, 4, "ERouterSearch::SerializeFrom failed with !mPriority"},
      {"a negative waypoint count", kPathCountAt, -1,
       "ERouterSearch::SerializeFrom failed with !mPath.SerializeFrom"},
      {"more waypoints than bytes", kPathCountAt, 5000,
       "ERouterSearch::SerializeFrom failed with !mPath.SerializeFrom"},
  };
  EPerson* civilian = AddPerson(ROLE_CIVILIAN);
  const Bytes good = Write(*MakeSearch(civilian));
  for (const DamageCase& c : kCases) {
    SCOPED_TRACE(c.name);
    BareSearch loaded(ERouterSearch::kLocal);
    // Loads the good record first, so there is a target, a path and an actor that a half-finished
    // read could spoil.
    ASSERT_TRUE(Read(good, loaded));
    Bytes damaged = good;
    PutInt32(damaged, c.at, c.value);
    console.lines.clear();
    EXPECT_FALSE(Read(damaged, loaded));
    // Exactly one line for each refusal: the read stops at the first field that fails.
    EXPECT_EQ(console.Count(c.line), 1);
    // Equal bytes show that the refused read has changed none of the recorded fields.
    EXPECT_EQ(Write(loaded), good);
  }
}

TEST_F(RouterSearch, ARecordCutShortIsRefusedWhereverItEnds) {
  const Bytes good = Write(*MakeSearch(AddPerson(ROLE_SQUAD)));
  // Begins with a file that has no record at all and ends one byte short of the full one, so the
  // cut falls inside every field once.
  for (size_t size = RecordFile::kFileStart; size < good.size(); ++size) {
    SCOPED_TRACE(size);
    BareSearch loaded(ERouterSearch::kLocal);
    EXPECT_FALSE(
        Read(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size)), loaded));
    // Even when the cut lies behind the target's record, the target already read must not stay in
    // the search.
    EXPECT_EQ(loaded.GetTarget(), nullptr);
  }
}

}  // namespace
}  // namespace router_search_test
