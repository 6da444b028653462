// The local search's records: the open list's tie rules, the detour cells,
// the node ids over the program's run and after loading, the node pool, and
// the search record with its damaged forms.
#include "local/ERouterLocalSearch.h"
#include "local/ERouterNodePool.h"
#include "local/ERouterSearchNodes.h"
#include "router_test/LocalSearchScene.h"
#include "router_test/RecordFile.h"
#include "service/ERouterVars.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SEARCH_NODES_TEST_ASAN 1
#endif
#endif
#if defined(SEARCH_NODES_TEST_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace router_test {
namespace {

// --- The open list ---

// An item known by its tag (kept in its depth) and ordered by its estimate.
SearchItem TaggedItem(char tag, float estimate) {
  SearchItem item;
  item.depth = tag;
  item.estimate = estimate;
  return item;
}

struct HeapTieCase {
  const char* name;
  std::vector<std::pair<char, float>> pushed;
  const char* popped;
};

TEST(SearchHeap, TiesAreBrokenByHeapPositionNotByAge) {
  const HeapTieCase cases[] = {
      // The later item stops below its equal parent.
      {"two equals", {{'a', 1}, {'b', 1}}, "ab"},
      // Equal children: the hole goes right, so b (pushed after a) comes
      // first, and the fives leave in the order their holes take them.
      {"equal children",
       {{'r', 0}, {'a', 1}, {'b', 1}, {'c', 5}, {'d', 5}, {'e', 5}, {'f', 5}},
       "rbaefdc"},
      {"distinct", {{'c', 3}, {'a', 1}, {'d', 4}, {'b', 2}}, "abcd"},
  };
  for (const HeapTieCase& c : cases) {
    SCOPED_TRACE(c.name);
    SearchHeap heap;
    for (const auto& [tag, estimate] : c.pushed) heap.Push(TaggedItem(tag, estimate));
    std::string order;
    while (!heap.IsEmpty()) order += static_cast<char>(heap.Pop().depth);
    EXPECT_EQ(order, c.popped);
  }
}

// --- Detour records ---

struct DetourCase {
  const char* name;
  bool vehicle;
  float x;
  float heading;
  bool sameAsFirst;
};

TEST(SearchDetourRecord, VehiclesShareEightyUnitCellsAndHeadingBandsOthersFourUnitCells) {
  const DetourCase cases[] = {
      {"vehicle, same cell and band", true, 159.9f, 0.19f, true},
      {"vehicle, next cell", true, 160.0f, 0.1f, false},
      {"vehicle, next band", true, 80.0f, 0.2f, false},
      {"person, same cell, any heading", false, 83.9f, 3.0f, true},
      {"person, next cell", false, 84.0f, 0.1f, false},
  };
  for (const DetourCase& c : cases) {
    SCOPED_TRACE(c.name);
    SearchDetourRecord first;
    first.position = OstVector_cl(80.0f, 0.0f, 0.0f);
    first.heading = 0.1f;
    first.obstacleId = 7;
    first.corner = 2;
    first.vehicle = c.vehicle;
    SearchDetourRecord second = first;
    second.position.x = c.x;
    second.heading = c.heading;
    std::set<SearchDetourRecord> history{first};
    EXPECT_EQ(!history.insert(second).second, c.sameAsFirst);
    // Another corner of the same obstacle is always a new response.
    second.corner = 3;
    EXPECT_TRUE(history.insert(second).second);
  }
}

// --- Node ids ---

class SearchNodeIds : public LocalSearchSceneTest {};

TEST_F(SearchNodeIds, IdsKeepGrowingAcrossSearches) {
  int last = 0;
  for (int round = 0; round < 2; ++round) {
    ERouterLocalSearch search;
    const SearchNode* a = search.CreateNode(OstVector_cl(0.0f, 0.0f, 0.0f));
    const SearchNode* b = search.CreateNode(OstVector_cl(1.0f, 0.0f, 0.0f), 0.5f);
    EXPECT_GT(a->id, last);
    EXPECT_GT(b->id, a->id);
    last = b->id;
  }
}

// --- The node pool ---

TEST(ERouterNodePool, TenThousandAllocationsReuseTheReleasedBlocks) {
  constexpr size_t kBytes = sizeof(SearchNode);
  std::vector<void*> blocks(10000);
  for (void*& block : blocks) block = ERouterNodePool::Allocate(kBytes);
  const std::set<void*> first(blocks.begin(), blocks.end());
  EXPECT_EQ(first.size(), blocks.size());
  for (void* block : blocks) ERouterNodePool::Release(block, kBytes);
  const size_t total = ERouterNodePool::GetTotalBytes();

  for (void*& block : blocks) block = ERouterNodePool::Allocate(kBytes);
  EXPECT_EQ(ERouterNodePool::GetTotalBytes(), total);
  for (void* block : blocks) EXPECT_EQ(first.count(block), 1u);
  for (void* block : blocks) ERouterNodePool::Release(block, kBytes);
}

TEST(ERouterNodePool, AnEmptyListTakesTenBlocksAndANewChunkGrowsWithTheTotal) {
  // A size no other test uses: its free list starts empty.
  constexpr size_t kBytes = 248;
  std::vector<void*> blocks;
  size_t totalBefore = 0;
  for (;;) {
    ASSERT_EQ(ERouterNodePool::GetNumFree(kBytes), 0);
    totalBefore = ERouterNodePool::GetTotalBytes();
    const int chunks = ERouterNodePool::GetNumChunks();
    blocks.push_back(ERouterNodePool::Allocate(kBytes));
    if (ERouterNodePool::GetNumChunks() != chunks) break;
    // A refill from the old chunk: hand out what it kept.
    while (ERouterNodePool::GetNumFree(kBytes) > 0)
      blocks.push_back(ERouterNodePool::Allocate(kBytes));
  }
  // The refill that needed a new chunk: twice ten blocks plus a sixteenth
  // of the total, rounded up to 8; one block handed out, nine kept.
  const size_t growth = (totalBefore / 16 + 7) / 8 * 8;
  EXPECT_EQ(ERouterNodePool::GetTotalBytes() - totalBefore, 2 * 10 * kBytes + growth);
  EXPECT_EQ(ERouterNodePool::GetNumFree(kBytes), 9);
  for (void* block : blocks) ERouterNodePool::Release(block, kBytes);
}

#if defined(SEARCH_NODES_TEST_ASAN)
TEST(ERouterNodePool, AReleasedBlockIsPoisonedUntilItIsHandedOutAgain) {
  auto* node = new SearchNode(OstVector_cl(0.0f, 0.0f, 0.0f));
  void* block = node;
  EXPECT_FALSE(__asan_region_is_poisoned(block, sizeof(SearchNode)));
  delete node;
  EXPECT_TRUE(__asan_address_is_poisoned(block));
  EXPECT_TRUE(__asan_address_is_poisoned(static_cast<char*>(block) + sizeof(SearchNode) - 1));
  void* again = ERouterNodePool::Allocate(sizeof(SearchNode));
  EXPECT_EQ(again, block);
  EXPECT_FALSE(__asan_region_is_poisoned(again, sizeof(SearchNode)));
  ERouterNodePool::Release(again, sizeof(SearchNode));
}
#endif

// --- The search record ---

// A computing search filled directly: three nodes, items on the open list,
// a corner entry, moves with their parents, a reached key and a detour
// record; its box a real collision box (the box record refuses id 0).
class FilledSearch : public ERouterLocalSearch {
 public:
  using ERouterLocalSearch::m_detourHistory;
  using ERouterLocalSearch::m_reached;

  FilledSearch() {
    mCollisionBox = ECollisionBox(OstVector_cl(20.0f, 10.0f, 5.0f), OstVector_cl(0.0f, 0.0f, 5.0f),
                                  OstMatrix3x3_cl(), OstVector_cl(0.0f, 0.0f, 0.0f),
                                  OstMatrix3x3_cl(), nullptr, false);
  }

  void Fill() {
    SearchNode* start = CreateNode(OstVector_cl(0.0f, 0.0f, 0.0f));
    SearchNode* goal = CreateNode(OstVector_cl(500.0f, 0.0f, 0.0f), 1.0f);
    SearchNode* corner =
        CreateCornerNode(OstVector_cl(250.0f, 80.0f, 0.0f), &mCollisionBox, true, 3, 1);
    m_startNode = start;
    start->AddLink(goal->id);
    start->AddLink(corner->id);
    corner->AddLink(goal->id);
    m_cornerNodes[corner->GetKey()] = corner;
    SearchState at;
    at.position = OstVector_cl(10.0f, 0.0f, 0.0f);
    at.speed = 4.0f;
    AddStraightItem(at, 0, start, goal, 2, 0.0f, kSearchForward);
    AddStraightItem(at, 0, start, corner, 2, 10.0f, kSearchReverse | kSearchDirect);
    AddCurveItem(at, 0, start, corner, 2, 5.0f, kSearchForward,
                 EBezierCurve(at.position, OstVector_cl(100.0f, 0.0f, 0.0f),
                              OstVector_cl(200.0f, 80.0f, 0.0f), corner->position));
    SearchState end = at;
    end.position = OstVector_cl(250.0f, 80.0f, 0.0f);
    const int first = AddMove(SearchMove::Straight(kSearchForward, at, end), 0);
    AddMove(SearchMove::Straight(kSearchReverse, end, at), first);
    m_reached.insert(corner->GetKey());
    SearchDetourRecord record;
    record.obstacleId = mCollisionBox.GetId();
    record.corner = 3;
    m_detourHistory.insert(record);
    m_bestMove = first;
    m_bestDistance = 250.0f;
  }
};

class LocalSearchRecord : public LocalSearchSceneTest {
 protected:
  Bytes Save(const ERouterLocalSearch& search) const {
    return file.Write([&](ESerializer& out) { return search.SerializeTo(out); });
  }
  bool Load(const Bytes& bytes, ERouterLocalSearch& search) const {
    return file.Read(bytes, [&](ESerializer& in) { return search.SerializeFrom(in); });
  }
  // The length of a saved record of the common part alone.
  size_t CommonLength(const ERouterLocalSearch& search) const {
    return file.Write([&](ESerializer& out) { return search.ERouterSearch::SerializeTo(out); })
        .size();
  }

  RecordFile file;
};

TEST_F(LocalSearchRecord, AComputingSearchReloadsToTheSameRecord) {
  FilledSearch search;
  search.Fill();
  const Bytes saved = Save(search);
  ASSERT_FALSE(saved.empty());

  ERouterLocalSearch loaded;
  ASSERT_TRUE(Load(saved, loaded));
  EXPECT_EQ(Save(loaded), saved);
  ASSERT_EQ(loaded.GetOpenList().GetCount(), search.GetOpenList().GetCount());
  for (int i = 0; i < search.GetOpenList().GetCount(); ++i) {
    EXPECT_EQ(loaded.GetOpenList()[i].kind, search.GetOpenList()[i].kind);
    EXPECT_EQ(loaded.GetOpenList()[i].estimate, search.GetOpenList()[i].estimate);
  }
  ASSERT_NE(loaded.GetStartNode(), nullptr);
  EXPECT_EQ(loaded.GetStartNode()->GetNumLinks(), 2);
  EXPECT_EQ(loaded.GetMoves().size(), 2u);
  EXPECT_EQ(loaded.GetBestMove(), 1);
}

TEST_F(LocalSearchRecord, NodesMadeAfterLoadingNeverTakeALoadedId) {
  FilledSearch search;
  search.Fill();
  const Bytes saved = Save(search);
  const int largest = search.GetNodes().rbegin()->first;
  // A fresh program run: the counter starts again.
  SearchNode::ResetIdCounter();
  ERouterLocalSearch loaded;
  ASSERT_TRUE(Load(saved, loaded));
  EXPECT_GT(loaded.CreateNode(OstVector_cl(0.0f, 0.0f, 0.0f))->id, largest);
}

TEST_F(LocalSearchRecord, AFinishedSearchWritesOnlyTheCommonRecord) {
  FilledSearch computing;
  computing.Fill();
  ERouterLocalSearch finished(nullptr, ERouteStart(), nullptr, 0);
  ASSERT_EQ(finished.GetState(), ROUTE_FAILED);
  const Bytes saved = Save(finished);
  ERouterLocalSearch loaded;
  ASSERT_TRUE(Load(saved, loaded));
  EXPECT_EQ(loaded.GetState(), ROUTE_FAILED);
  EXPECT_TRUE(loaded.GetNodes().empty());
  EXPECT_LT(saved.size(), Save(computing).size());
}

// Writes the int at the byte offset of a saved record.
void PutInt(Bytes& bytes, size_t at, int32_t value) {
  std::memcpy(bytes.data() + at, &value, sizeof(value));
}

TEST_F(LocalSearchRecord, DamagedRecordsAreRefusedWithTheirLine) {
  FilledSearch search;
  search.Fill();
  const Bytes saved = Save(search);
  // Where the search's own part begins: after the common record.
  const size_t own = CommonLength(search);
  ASSERT_LT(own, saved.size());
  // Step time factor (4), node count (4), first node's id (4), its link
  // count (4).
  const size_t nodeCount = own + 4;
  const size_t firstLinks = nodeCount + 8;
  // The first node (the start node, two links): its position after the
  // links, obstacle, sense, corner and depth.
  const size_t firstPosition = firstLinks + 4 + 8 + 4 + 1 + 4 + 4;
  int32_t farOff = 0;
  const float kFarOff = 1e30f;
  std::memcpy(&farOff, &kFarOff, sizeof(farOff));

  struct DamageCase {
    const char* name;
    size_t at;
    int32_t value;
    const char* line;
  };
  const DamageCase cases[] = {
      {"negative node count", nodeCount, -1, "ERouterLocalSearch::SerializeFrom failed"},
      // More nodes than the limit allows, whatever the bytes left.
      {"node count above the limit", nodeCount, 3500 + 4096 + 1,
       "ERouterLocalSearch::SerializeFrom failed"},
      {"node count beyond the bytes", nodeCount, 3000, "ERouterLocalSearch::SerializeFrom failed"},
      {"link count beyond the bytes", firstLinks, 1 << 24,
       "ERouterLocalSearch::SerializeFrom failed at node 0"},
      // A trial would cut the way to it into more stretches than it can run.
      {"a node far off the map", firstPosition, farOff,
       "ERouterLocalSearch::SerializeFrom failed at node 0"},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    console.lines.clear();
    Bytes damaged = saved;
    PutInt(damaged, c.at, c.value);
    ERouterLocalSearch loaded;
    EXPECT_FALSE(Load(damaged, loaded));
    EXPECT_EQ(console.Count(c.line), 1);
    EXPECT_TRUE(loaded.GetNodes().empty());
  }
}

TEST_F(LocalSearchRecord, AnItemNamingAMissingNodeFailsWithBothLines) {
  FilledSearch search;
  search.Fill();
  // The start node's record leaves the table: the items from it name a
  // node that is not there.
  const int startId = search.GetStartNode()->id;
  Bytes saved = Save(search);
  // Rename the start node's stored id in its record (the first node).
  PutInt(saved, CommonLength(search) + 8, startId + 1000);
  ERouterLocalSearch loaded;
  EXPECT_FALSE(Load(saved, loaded));
  EXPECT_EQ(console.Count("SearchItem::SerializeFrom failed with !mStart"), 1);
  EXPECT_EQ(console.Count("ERouterLocalSearch::SerializeFrom failed at item 0"), 1);
}

TEST_F(LocalSearchRecord, EveryShortenedRecordIsRefused) {
  FilledSearch search;
  search.Fill();
  const Bytes saved = Save(search);
  const size_t own = CommonLength(search);
  for (size_t length = own; length < saved.size(); length += 7) {
    SCOPED_TRACE(length);
    ERouterLocalSearch loaded;
    EXPECT_FALSE(Load(Bytes(saved.begin(), saved.begin() + static_cast<long>(length)), loaded));
  }
}

}  // namespace
}  // namespace router_test

#undef SEARCH_NODES_TEST_ASAN
