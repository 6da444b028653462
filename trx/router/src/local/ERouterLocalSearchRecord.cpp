// The local search's record: written after the common record while the
// search computes, and read back into a search that continues where it
// stopped. Every count is checked against its limit and the bytes left
// before anything is made, and the whole record is read before the search
// takes any of it.
#include "baselib/console/BLConsole.h"
#include "local/ERouterLocalSearch.h"
#include "router/environment/ERouterEnvironment.h"
#include "service/ERouterVars.h"
#include "world/serializer/ESerializer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace {

// The fewest bytes each record takes untagged (a tagged one only takes
// more), for the counts' bound by the bytes left.
constexpr int kRecordNodeBytes = 4 + 4 + 4 + 1 + 4 + 4 + 12 + 4 + 1 + 4;
constexpr int kRecordCurveBytes = 4 + 4 * 12 + 4;
constexpr int kRecordStateBytes = 12 + 4 + 4 + 1;
constexpr int kRecordItemBytes =
    4 + kRecordStateBytes + 4 + 4 + 4 + 4 + 4 + 4 + 4 + 1 + 2 * kRecordCurveBytes;
constexpr int kRecordKeyBytes = 4 + 4 + 1 + 4;
constexpr int kRecordMoveBytes = 1 + kRecordCurveBytes + 2 * kRecordStateBytes;
constexpr int kRecordParentBytes = 4 + 4;
constexpr int kRecordDetourBytes = 12 + 4 + 4 + 4 + 1;

// The limits are measured when an item is taken, so a saved search may
// hold what one more expansion added beyond them; and a limit lowered
// since the save must not refuse a game saved under the default.
constexpr int kExpansionHeadroom = 4096;

// The search's sizes: the box, its radii, the step length, the margin and
// the detour distances of any mover, far below what would make a query
// sweep the whole map.
constexpr float kRecordMaxSize = 1.0e5f;

bool RecordSizeOk(float value) {
  return std::isfinite(value) && value >= 0.0f && value <= kRecordMaxSize;
}

int RecordLimit(const BLConsoleVar& variable, int defaultValue) {
  return std::max(variable.m_intValue, defaultValue) + kExpansionHeadroom;
}

// A count read from the record: false unless 0 <= count <= limit and the
// bytes left can hold count records of the size.
bool ReadRecordCount(ESerializer& serializer, int limit, int recordBytes, int& count) {
  int32_t read = -1;
  serializer.ReadInt(&read);
  if (serializer.Failed() || read < 0 || read > limit) return false;
  if (read > serializer.GetBytesLeft() / recordBytes) return false;
  count = read;
  return true;
}

bool LocalRecordFails(const char* format, int index = 0) {
  BLGetConsole()->PrintLog(format, index);
  return false;
}

// Nodes made while reading, given back to the pool unless the search takes
// them.
struct ReadNodes {
  SearchNodeTable table;
  ~ReadNodes() {
    for (auto& entry : table) delete entry.second;
  }
};

}  // namespace

bool ERouterLocalSearch::SerializeTo(ESerializer& serializer) const {
  if (!ERouterSearch::SerializeTo(serializer)) return false;
  if (m_state != ROUTE_COMPUTING) return !serializer.Failed();

  serializer.WriteFloat(m_stepTimeFactor);
  serializer.WriteInt(static_cast<int32_t>(m_nodes.size()));
  for (const auto& entry : m_nodes) {
    if (!entry.second->SerializeTo(serializer)) return false;
  }
  serializer.WriteInt(m_startNode != nullptr ? m_startNode->id : 0);
  serializer.WriteInt(m_open.GetCount());
  for (const SearchItem& item : m_open.GetItems()) {
    if (!item.SerializeTo(serializer)) return false;
  }
  serializer.WriteInt(static_cast<int32_t>(m_cornerNodes.size()));
  for (const auto& entry : m_cornerNodes) {
    entry.first.SerializeTo(serializer);
    serializer.WriteInt(entry.second->id);
  }
  m_startState.SerializeTo(serializer);
  serializer.WriteInt(static_cast<int32_t>(m_moves.size()));
  for (const auto& entry : m_moves) {
    serializer.WriteInt(entry.first);
    if (!entry.second.SerializeTo(serializer)) return false;
  }
  serializer.WriteInt(static_cast<int32_t>(m_parents.size()));
  for (const auto& entry : m_parents) {
    serializer.WriteInt(entry.first);
    serializer.WriteInt(entry.second);
  }
  serializer.WriteInt(static_cast<int32_t>(m_reached.size()));
  for (const SearchCornerKey& key : m_reached) key.SerializeTo(serializer);
  serializer.WriteInt(static_cast<int32_t>(m_detourHistory.size()));
  for (const SearchDetourRecord& record : m_detourHistory) record.SerializeTo(serializer);

  serializer.WriteFloat(m_cornerOffset);
  serializer.WriteFloat(m_mergeDistance);
  serializer.WriteInt(m_bestMove);
  serializer.WriteFloat(m_bestDistance);
  serializer.WriteInt(m_bestDepth);
  serializer.WriteBool(m_vehicleLike);
  serializer.WriteBool(m_person);
  serializer.WriteBool(m_mayCurve);
  serializer.WriteBool(m_planAlternatives);
  serializer.WriteBool(m_stopToReverse);
  serializer.WriteFloat(m_stepLength);
  serializer.WriteFloat(m_margin);
  serializer.WriteFloat(m_boxRadius);
  serializer.WriteFloat(m_boxHeightRadius);
  // The box's writer is not const: a copy writes the same bytes.
  ECollisionBox box(mCollisionBox);
  if (!box.SerializeTo(serializer)) return false;
  serializer.WriteInt(m_waterArea != nullptr ? m_waterArea->GetId() : -1);
  return !serializer.Failed();
}

bool ERouterLocalSearch::SerializeFrom(ESerializer& serializer) {
  if (!ERouterSearch::SerializeFrom(serializer)) {
    return LocalRecordFails("ERouterLocalSearch::SerializeFrom failed");
  }
  // A finished search keeps only its state and path.
  if (m_state != ROUTE_COMPUTING) {
    ReleaseNodes();
    m_moves.clear();
    m_parents.clear();
    m_detourHistory.clear();
    return true;
  }

  const int nodeLimit = RecordLimit(tx_rf_mtsl, 3500);
  const int itemLimit = RecordLimit(tx_rf_mqsl, 3000);
  // A shunt records two moves for one item taken.
  const int moveLimit = 2 * RecordLimit(tx_rf_mscl, 3500);
  const int reachedLimit = RecordLimit(tx_rf_mscl, 3500);
  // Each collision response adds at most one record per outline corner of
  // what it hit; at most one node per record survives.
  const int historyLimit = 4 * nodeLimit;

  float stepTimeFactor = 0.0f;
  serializer.ReadFloat(&stepTimeFactor);
  int numNodes = 0;
  if (!ReadRecordCount(serializer, nodeLimit, kRecordNodeBytes, numNodes)) {
    return LocalRecordFails("ERouterLocalSearch::SerializeFrom failed");
  }
  ReadNodes nodes;
  int largestId = 0;
  for (int i = 0; i < numNodes; ++i) {
    // The default maker takes an id from the counter; the node then takes
    // the stored one.
    auto node = std::make_unique<SearchNode>(OstVector_cl(0.0f, 0.0f, 0.0f));
    if (!node->SerializeFrom(serializer) || nodes.table.count(node->id) != 0) {
      return LocalRecordFails("ERouterLocalSearch::SerializeFrom failed at node %d", i);
    }
    largestId = std::max(largestId, node->id);
    const int id = node->id;
    nodes.table.emplace(id, node.release());
  }
  int32_t startId = 0;
  serializer.ReadInt(&startId);
  int numItems = 0;
  if (!ReadRecordCount(serializer, itemLimit, kRecordItemBytes, numItems)) {
    return LocalRecordFails("ERouterLocalSearch::SerializeFrom failed");
  }
  SearchHeap open;
  for (int i = 0; i < numItems; ++i) {
    SearchItem item;
    if (!item.SerializeFrom(serializer, nodes.table)) {
      return LocalRecordFails("ERouterLocalSearch::SerializeFrom failed at item %d", i);
    }
    open.Push(item);
  }
  int numCorners = 0;
  if (!ReadRecordCount(serializer, nodeLimit, kRecordKeyBytes + 4, numCorners)) {
    return LocalRecordFails("ERouterLocalSearch::SerializeFrom failed");
  }
  std::map<SearchCornerKey, SearchNode*> cornerNodes;
  for (int i = 0; i < numCorners; ++i) {
    SearchCornerKey key;
    if (!key.SerializeFrom(serializer)) {
      return LocalRecordFails("ERouterLocalSearch::SerializeFrom failed at ap %d", i);
    }
    int32_t nodeId = 0;
    serializer.ReadInt(&nodeId);
    const auto node = nodes.table.find(nodeId);
    if (serializer.Failed() || node == nodes.table.end()) {
      return LocalRecordFails("ERouterLocalSearch::SerializeFrom failed because of !node");
    }
    cornerNodes[key] = node->second;
  }
  SearchState startState;
  startState.SerializeFrom(serializer);
  int numMoves = 0;
  if (!ReadRecordCount(serializer, moveLimit, kRecordMoveBytes + 4, numMoves)) {
    return LocalRecordFails("ERouterLocalSearch::SerializeFrom failed");
  }
  std::map<int, SearchMove> moves;
  for (int i = 0; i < numMoves; ++i) {
    int32_t id = 0;
    serializer.ReadInt(&id);
    SearchMove move;
    if (serializer.Failed() || !move.SerializeFrom(serializer) || moves.count(id) != 0) {
      return LocalRecordFails("ERouterLocalSearch::SerializeFrom failed at move %d", i);
    }
    moves.emplace(id, move);
  }
  int numParents = 0;
  if (!ReadRecordCount(serializer, moveLimit, kRecordParentBytes, numParents)) {
    return LocalRecordFails("ERouterLocalSearch::SerializeFrom failed");
  }
  std::map<int, int> parents;
  for (int i = 0; i < numParents; ++i) {
    int32_t id = 0;
    int32_t parent = 0;
    serializer.ReadInt(&id);
    serializer.ReadInt(&parent);
    parents[id] = parent;
  }
  int numReached = 0;
  if (serializer.Failed() ||
      !ReadRecordCount(serializer, reachedLimit, kRecordKeyBytes, numReached)) {
    return LocalRecordFails("ERouterLocalSearch::SerializeFrom failed");
  }
  std::set<SearchCornerKey> reached;
  for (int i = 0; i < numReached; ++i) {
    SearchCornerKey key;
    if (!key.SerializeFrom(serializer)) {
      return LocalRecordFails("ERouterLocalSearch::SerializeFrom failed at reached %d", i);
    }
    reached.insert(key);
  }
  int numHistory = 0;
  if (!ReadRecordCount(serializer, historyLimit, kRecordDetourBytes, numHistory)) {
    return LocalRecordFails("ERouterLocalSearch::SerializeFrom failed");
  }
  std::set<SearchDetourRecord> history;
  for (int i = 0; i < numHistory; ++i) {
    SearchDetourRecord record;
    if (!record.SerializeFrom(serializer)) {
      return LocalRecordFails("ERouterLocalSearch::SerializeFrom failed at history %d", i);
    }
    history.insert(record);
  }

  float cornerOffset = 0.0f;
  float mergeDistance = 0.0f;
  int32_t bestMove = 0;
  float bestDistance = 0.0f;
  int32_t bestDepth = 0;
  bool flags[5] = {};
  float sizes[4] = {};
  serializer.ReadFloat(&cornerOffset);
  serializer.ReadFloat(&mergeDistance);
  serializer.ReadInt(&bestMove);
  serializer.ReadFloat(&bestDistance);
  serializer.ReadInt(&bestDepth);
  for (bool& flag : flags) serializer.ReadBool(&flag);
  for (float& size : sizes) serializer.ReadFloat(&size);
  bool sizesOk =
      RecordSizeOk(cornerOffset) && RecordSizeOk(mergeDistance) && std::isfinite(bestDistance);
  for (float size : sizes) sizesOk = sizesOk && RecordSizeOk(size);
  if (serializer.Failed() || !sizesOk) {
    return LocalRecordFails("ERouterLocalSearch::SerializeFrom failed");
  }
  ECollisionBox box;
  const bool boxRead = box.SerializeFrom(serializer);
  const OstVector_cl& extents = box.GetBox().GetExtents();
  const OstVector_cl& centre = box.GetBox().GetPosition();
  if (!boxRead || serializer.Failed() || !RecordSizeOk(extents.x) || !RecordSizeOk(extents.y) ||
      !RecordSizeOk(extents.z) || !(std::fabs(centre.x) <= 1.0e6f) ||
      !(std::fabs(centre.y) <= 1.0e6f) || !(std::fabs(centre.z) <= 1.0e6f)) {
    return LocalRecordFails(
        "ERouterLocalSearch::SerializeFrom failed with !mCollisionBox.SerializeFrom");
  }
  int32_t waterId = -1;
  serializer.ReadInt(&waterId);
  if (serializer.Failed()) return LocalRecordFails("ERouterLocalSearch::SerializeFrom failed");

  // Nodes made from here on never take a loaded id.
  SearchNode::RaiseIdCounter(largestId);
  ReleaseNodes();
  m_stepTimeFactor = stepTimeFactor;
  m_nodes = std::move(nodes.table);
  nodes.table.clear();
  m_startNode = FindNode(startId);
  m_open = std::move(open);
  m_cornerNodes = std::move(cornerNodes);
  m_startState = startState;
  m_moves = std::move(moves);
  m_parents = std::move(parents);
  m_reached = std::move(reached);
  m_detourHistory = std::move(history);
  m_cornerOffset = cornerOffset;
  m_mergeDistance = mergeDistance;
  m_bestMove = bestMove;
  m_bestDistance = bestDistance;
  m_bestDepth = bestDepth;
  m_vehicleLike = flags[0];
  m_person = flags[1];
  m_mayCurve = flags[2];
  m_planAlternatives = flags[3];
  m_stopToReverse = flags[4];
  m_stepLength = sizes[0];
  m_margin = sizes[1];
  m_boxRadius = sizes[2];
  m_boxHeightRadius = sizes[3];
  mCollisionBox = box;
  m_waterAreaId = waterId;
  ResolveWaterArea();
  m_stepCount = 0;
  m_openPeak = 0;
  m_nodePeak = 0;
  return true;
}
