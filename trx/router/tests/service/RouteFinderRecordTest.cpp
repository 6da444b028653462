// The router record with fake searches: the empty record, requests saved
// while computing or finished, the order by actor id, requests of actors
// that are gone, and the refusals of damaged records.
#include "router/service/ERouteFinder.h"

#include "router_test/FakeSearches.h"
#include "router_test/RecordFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace router_service_record_test {
namespace {

using router_test::Bytes;
using router_test::FakeSearch;
using router_test::RecordFile;

// The record's first request begins after the count: actor id, kind, then
// the search's record.
constexpr size_t kCountAt = RecordFile::kFileStart;
// Count, actor id and kind take four bytes each, so the first search's record begins twelve bytes
// after kCountAt.
constexpr size_t kFirstIdAt = kCountAt + 4;
constexpr size_t kFirstKindAt = kFirstIdAt + 4;
constexpr size_t kFirstSearchAt = kFirstKindAt + 4;

// Copied with memcpy because a field may lie at an unaligned offset. There is no bounds check: the
// caller makes sure that four bytes follow at.
int32_t Int32At(const Bytes& bytes, size_t at) {
  int32_t value = 0;
  std::memcpy(&value, bytes.data() + at, sizeof value);
  return value;
}

// Overwrites in place, so the record keeps its length and only the one value changes.
void PutInt32(Bytes& bytes, size_t at, int32_t value) {
  std::memcpy(bytes.data() + at, &value, sizeof value);
}

class RouterRecord : public router_test::RouteFinderTest {
 protected:
  // The bytes hold the whole file, including the part before the record, which is why every offset
  // above counts from kFileStart.
  Bytes Save() const {
    return records.Write([this](ESerializer& out) { return finder->SerializeTo(out); });
  }
  // Read into the emptied route finder, as the scene does.
  bool Load(const Bytes& bytes) {
    // Without this, requests from before the read would mix with those of the record and the
    // counts after a refusal would mean nothing.
    finder->Clear();
    return records.Read(bytes, [this](ESerializer& in) { return finder->SerializeFrom(in); });
  }
  // FindPath places a request of kind kLocal; AKindWithoutASearchIsRefused relies on that when it
  // takes the kLocal search away.
  void Place(EGenericObject* actor) { finder->FindPath(actor, StartAt(0, 0), &target, 0); }

  RecordFile records;
  EPointTarget target{OstVector_cl(300.0f, 0.0f, 0.0f)};
};

TEST_F(RouterRecord, AnEmptyRouteFinderWritesOneZero) {
  const Bytes bytes = Save();
  ASSERT_EQ(bytes.size(), kCountAt + 4);
  EXPECT_EQ(Int32At(bytes, kCountAt), 0);
  EXPECT_TRUE(Load(bytes));
  EXPECT_EQ(finder->GetNumRequests(), 0);
}

TEST_F(RouterRecord, ComputingSearchesReloadQueuedAndFinishedOnesWaitForTheirPoll) {
  EGenericObject* first = Add(ACTOR_OBJECT);
  EGenericObject* second = Add(ACTOR_VEHICLE);
  EGenericObject* done = Add(ACTOR_OBJECT);
  // The order matters: done is placed and updated alone, so it is the only finished request when
  // the record is written. The other two never see an Update before that.
  FakeSearch::Script().computesToFinish = 1;
  Place(done);
  finder->Update();
  FakeSearch::Script().computesToFinish = 0;
  Place(first);
  Place(second);
  const Bytes bytes = Save();

  ASSERT_TRUE(Load(bytes));
  EXPECT_EQ(finder->GetNumRequests(), 3);
  // Three requests are held but only two are queued: the finished one comes back outside the
  // active list.
  EXPECT_EQ(ActiveIds(), (std::vector<int>{first->GetID(), second->GetID()}));
  EXPECT_EQ(SearchOf(first)->GetState(), ROUTE_COMPUTING);
  // Saving the loaded requests gives the same bytes, so nothing the record holds is lost or
  // changed by a load.
  EXPECT_EQ(Save(), bytes);

  // The Update before saving has already noted a call for done; cleared, the list shows only what
  // is computed after the load.
  FakeSearch::Calls().clear();
  finder->Update();
  EXPECT_EQ(FakeSearch::Calls().size(), 2u);
  ERouterPath path;
  EXPECT_EQ(finder->GetPathState(done, path), ROUTE_SUCCESS);
  EXPECT_EQ(path.GetCount(), 2);
}

TEST_F(RouterRecord, RequestsAreWrittenInActorIdOrder) {
  EGenericObject* low = Add(ACTOR_OBJECT);
  EGenericObject* high = Add(ACTOR_OBJECT);
  // The ids must ascend for the test to mean anything. The requests are then placed in the
  // opposite order, so the order of placing cannot pass for the order of ids.
  ASSERT_LT(low->GetID(), high->GetID());
  Place(high);
  Place(low);
  const Bytes bytes = Save();
  ASSERT_EQ(Int32At(bytes, kCountAt), 2);
  EXPECT_EQ(Int32At(bytes, kFirstIdAt), low->GetID());
}

TEST_F(RouterRecord, ARequestOfAnActorThatIsGoneIsSkippedAndTheNextOneRead) {
  EGenericObject* gone = Add(ACTOR_OBJECT);
  EGenericObject* kept = Add(ACTOR_VEHICLE);
  Place(gone);
  Place(kept);
  const Bytes bytes = Save();
  const int keptId = kept->GetID();
  // The bytes were taken before the removal, so they still name the lost actor. Its search record
  // has to be read to its end all the same, because the next request begins right behind it.
  scene.RemoveActor(gone);

  ASSERT_TRUE(Load(bytes));
  EXPECT_EQ(finder->GetNumRequests(), 1);
  ASSERT_NE(SearchOf(kept), nullptr);
  EXPECT_EQ(SearchOf(kept)->GetActor()->GetID(), keptId);
  EXPECT_EQ(ActiveIds(), std::vector<int>{keptId});
}

TEST_F(RouterRecord, DamagedRecordsAreRefused) {
  struct DamageCase {
    const char* name;
    size_t at;
    int32_t value;
    const char* line;  // null: the search's own line or none
  };
  // Each case changes one integer of a record with one request. A count of 3 is within the limit
  // but asks for more than the bytes behind it can hold. The kStreet case changes only the
  // request's kind, so the search's own record, still kLocal, no longer matches and the search
  // itself refuses.
  const DamageCase kCases[] = {
      {"a negative count", kCountAt, -1, "ERouteFinder::SerializeFrom failed 2"},
      {"a count above one per actor slot", kCountAt, ERouteFinder::kMaxRequests + 1,
       "ERouteFinder::SerializeFrom failed 2"},
      {"more requests than bytes", kCountAt, 3, "ERouteFinder::SerializeFrom failed 2"},
      {"kind 4", kFirstKindAt, 4, nullptr},
      {"kind 0", kFirstKindAt, 0, nullptr},
      {"a kind its search does not have", kFirstKindAt, ERouterSearch::kStreet,
       "ERouterSearch::SerializeFrom failed with !mKind"},
  };
  EGenericObject* actor = Add(ACTOR_OBJECT);
  Place(actor);
  const Bytes good = Save();
  for (const DamageCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Bytes damaged = good;
    PutInt32(damaged, c.at, c.value);
    // A line left by an earlier case would otherwise satisfy Logged for this one.
    console.lines.clear();
    EXPECT_FALSE(Load(damaged));
    EXPECT_EQ(finder->GetNumRequests(), 0);
    if (c.line != nullptr) {
      EXPECT_TRUE(Logged(c.line));
    }
  }
  // Still usable afterwards.
  ASSERT_TRUE(Load(good));
  EXPECT_EQ(finder->GetNumRequests(), 1);
}

TEST_F(RouterRecord, ASearchWhoseActorIdDisagreesWithItsRequestIsRefused) {
  EGenericObject* actor = Add(ACTOR_OBJECT);
  // The other actor really is in the scene, so the refusal comes from the two ids differing and
  // not from an unknown id.
  EGenericObject* other = Add(ACTOR_OBJECT);
  Place(actor);
  Bytes bytes = Save();
  // The search record's own actor id follows its kind.
  PutInt32(bytes, kFirstSearchAt + 4, other->GetID());
  EXPECT_FALSE(Load(bytes));
  EXPECT_TRUE(Logged("ERouteFinder::SerializeFrom failed 4"));
  EXPECT_EQ(finder->GetNumRequests(), 0);
}

TEST_F(RouterRecord, AKindWithoutASearchIsRefused) {
  Place(Add(ACTOR_OBJECT));
  const Bytes bytes = Save();
  // RegisterSearch returns the factory it replaces. The registration is static and outlives the
  // test, so it must be put back; the check between the two calls is an EXPECT, which lets the
  // test run on to that line even when it fails.
  const ERouterSearchFactory previous = ERouteFinder::RegisterSearch(ERouterSearch::kLocal, {});
  EXPECT_FALSE(Load(bytes));
  ERouteFinder::RegisterSearch(ERouterSearch::kLocal, previous);
  EXPECT_TRUE(Logged("ERouteFinder::SerializeFrom failed 3"));
}

TEST_F(RouterRecord, AStreamThatFailedBeforeTheRecordFailsIt) {
  const Bytes empty(RecordFile::kFileStart, 0);
  EXPECT_FALSE(records.Read(empty, [this](ESerializer& in) {
    int32_t value = 0;
    // The file ends before any record, so this read fails and SerializeFrom gets a stream that is
    // already in error.
    in.ReadInt(&value);
    return finder->SerializeFrom(in);
  }));
  EXPECT_TRUE(Logged("ERouteFinder::SerializeFrom failed 1"));
}

TEST_F(RouterRecord, ARecordCutShortIsRefusedWhereverItEndsAndKeepsWhatWasRead) {
  EGenericObject* first = Add(ACTOR_OBJECT);
  EGenericObject* second = Add(ACTOR_OBJECT);
  Place(first);
  Place(second);
  const Bytes good = Save();
  // Both requests come from plain objects with the same target and take equally many bytes, so the
  // first ends halfway through what follows the count. With 200 bytes behind the count it would
  // end 100 bytes after kFirstIdAt.
  const size_t firstEnds = (good.size() - kFirstIdAt) / 2 + kFirstIdAt;
  // Runs from a file without even a count up to one that lacks only its last byte.
  for (size_t size = kCountAt; size < good.size(); ++size) {
    SCOPED_TRACE(size);
    // Emptied for the read without clearing the obstacle world each time.
    finder->CancelPath(first);
    finder->CancelPath(second);
    const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_FALSE(records.Read(cut, [this](ESerializer& in) { return finder->SerializeFrom(in); }));
    // The count is checked against the bytes first; once it passes, the
    // requests read in full stay.
    EXPECT_LE(finder->GetNumRequests(), size >= firstEnds ? 1 : 0);
  }
  ASSERT_TRUE(Load(good));
  EXPECT_EQ(finder->GetNumRequests(), 2);
}

}  // namespace
}  // namespace router_service_record_test
