// The records the local manoeuvre search is built from: the kinematic state
// of the actor at a point of a manoeuvre (SearchState), the graph nodes
// (SearchNode), the open-list entries (SearchItem), the completed
// manoeuvres (SearchMove), the keys of the corner-node table and of the
// reached set (SearchCornerKey), the detour records of the detour history
// (SearchDetourRecord), and the open list's array heap (SearchHeap).
//
// Obstacles and containers are held by id, never by address: the keys and
// records order by id, so every run visits them in the same order, and an
// obstacle that leaves the environment while a search computes leaves no
// dangling pointer behind (the search resolves ids through the
// environment, ERouterLocalSearch::GetObstacle).
//
// Save records (typed serializer), each field in this order:
//   node: id; link count, the link ids; obstacle id (0 none); turning
//     sense; corner; depth; position; heading; has heading; container id
//     (-1 none).
//   item: kind; start position, heading, speed, direction; parent move;
//     start node id; destination node id; depth; start cost; cost;
//     estimate; direction; curve 1; curve 2.
//   corner key: obstacle id (0 none); corner; turning sense; container id
//     (-1 none).
//   move: direction; curve; start state (position, heading, speed,
//     direction); end state (the same four).
//   detour record: position; heading; obstacle id (-1 none); corner;
//     vehicle.
// Main thread only.
#pragma once

#include "ostra71/math/OstVector.h"
#include "world/geometry/EBezierCurve.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

class ESerializer;

// The direction bits of a state, an item and a move.
enum SearchDirection : uint8_t {
  kSearchStill = 0,  // a state that is not yet moving
  kSearchForward = 1,
  kSearchReverse = 2,
  kSearchDirect = 4,  // asked of a straight item: make it a direct straight (kind 3)
};

// Where the actor is in a manoeuvre: position, heading (radians in
// [0, 2 pi)), speed (distance per simulated step over the step time
// factor) and direction (kSearchStill, kSearchForward, kSearchReverse).
struct SearchState {
  OstVector_cl position{0.0f, 0.0f, 0.0f};
  float heading = 0.0f;
  float speed = 0.0f;
  uint8_t direction = kSearchStill;

  bool SerializeTo(ESerializer& serializer) const;
  bool SerializeFrom(ESerializer& serializer);
};

// The key of the corner-node table and of the reached set: obstacle id (0
// for none), corner, container id (-1 for none), turning sense. Ordered by
// obstacle id, corner, turning sense, container id.
struct SearchCornerKey {
  int obstacleId = 0;
  int corner = -1;
  int containerId = -1;
  bool sense = false;

  bool operator<(const SearchCornerKey& other) const {
    if (obstacleId != other.obstacleId) return obstacleId < other.obstacleId;
    if (corner != other.corner) return corner < other.corner;
    if (sense != other.sense) return other.sense;
    return containerId < other.containerId;
  }
  bool operator==(const SearchCornerKey& other) const {
    return obstacleId == other.obstacleId && corner == other.corner &&
           containerId == other.containerId && sense == other.sense;
  }

  bool SerializeTo(ESerializer& serializer) const;
  bool SerializeFrom(ESerializer& serializer);
};

// A collision response already made: where the manoeuvre started (position
// and heading), the obstacle (id, -1 for none) and corner, and whether the
// searching actor is a vehicle. A vehicle's records count as equal within
// one 80 x 80 cell and one 0.2-radian heading band, any other actor's
// within one 4 x 4 cell (the left operand's flag decides; one search holds
// records of one flag only).
struct SearchDetourRecord {
  OstVector_cl position{0.0f, 0.0f, 0.0f};
  float heading = 0.0f;
  int obstacleId = -1;
  int corner = 0;
  bool vehicle = false;

  bool operator<(const SearchDetourRecord& other) const;

  bool SerializeTo(ESerializer& serializer) const;
  bool SerializeFrom(ESerializer& serializer);
};

// A node of the search graph, made by the search (ERouterLocalSearch's
// Create...Node) from the process-wide node pool and released to it.
// Links are node ids in ascending order, without duplicates; an id that is
// not in the search's node table is skipped where links are used.
class SearchNode {
 public:
  // The block the pool hands out for a node.
  static void* operator new(size_t bytes);
  static void operator delete(void* block, size_t bytes);

  // A start node or a target node without heading: no obstacle, sense 0,
  // corner -1, depth 0, no container. The id is the next of the counter.
  explicit SearchNode(const OstVector_cl& position);
  virtual ~SearchNode() = default;
  SearchNode(const SearchNode&) = delete;
  SearchNode& operator=(const SearchNode&) = delete;

  // --- Links ---
  // Adds the id (nothing when present); RemoveLink drops it.
  void AddLink(int id);
  void RemoveLink(int id);
  bool HasLink(int id) const;
  int GetNumLinks() const { return static_cast<int>(m_links.size()); }
  // The link at the index, ascending id order.
  int GetLink(int index) const { return m_links[static_cast<size_t>(index)]; }
  const std::vector<int>& GetLinks() const { return m_links; }

  // The node's key in the corner-node table and the reached set.
  SearchCornerKey GetKey() const { return {obstacleId, corner, containerId, sense}; }

  // The record (see the file comment). SerializeFrom keeps the node's id as
  // it was when the record fails; the caller enters the node under the id.
  bool SerializeTo(ESerializer& serializer) const;
  bool SerializeFrom(ESerializer& serializer);

  // --- The id counter (one for all searches, never reused) ---
  static int TakeNextId();
  // The last id handed out.
  static int GetLastId();
  // Raises the counter to at least the id (after loading).
  static void RaiseIdCounter(int id);
  // Tests start the ids at 1 again.
  static void ResetIdCounter();

  int id = 0;
  // The obstacle (or water area) whose corner the node stands at: its
  // collision-object id, 0 for none.
  int obstacleId = 0;
  // The direction in which detours walk round the obstacle's outline.
  bool sense = false;
  // The outline corner at the obstacle; a passage code for container
  // nodes; -1 for start and target nodes.
  int corner = -1;
  // Corners of the same obstacle walked round to reach this one.
  int depth = 0;
  OstVector_cl position{0.0f, 0.0f, 0.0f};
  // Radians, valid only with hasHeading.
  float heading = 0.0f;
  bool hasHeading = false;
  // The container whose passage the node belongs to: its actor id, -1 for
  // none.
  int containerId = -1;

 private:
  std::vector<int> m_links;
};

// The node table of a search: its nodes by id (the search owns them).
using SearchNodeTable = std::map<int, SearchNode*>;

// An open-list entry, copied by value.
struct SearchItem {
  enum Kind : int { kStraight = 0, kCurve = 1, kShunting = 2, kDirect = 3 };

  int kind = kStraight;
  SearchState start;
  int parentMove = 0;
  SearchNode* mStart = nullptr;
  SearchNode* mTarget = nullptr;
  // 2 for items from the search's start state; one more than the item
  // whose end state this one starts from.
  int depth = 0;
  float startCost = 0.0f;
  // The cost at the end of the manoeuvre (g) and the estimated total (f),
  // the heap's key.
  float cost = 0.0f;
  float estimate = 0.0f;
  uint8_t direction = kSearchForward;
  // A curve item's curve, a shunting item's first leg; the shunting item's
  // second leg.
  EBezierCurve curve1;
  EBezierCurve curve2;

  bool SerializeTo(ESerializer& serializer) const;
  // Resolves the two node ids through the table; false, with one line
  // ("SearchItem::SerializeFrom failed (1)" for a record cut short, "(2)"
  // for a start state or a cost out of range, "with !mStart", "with
  // !mTarget" for a node id not in the table, "(3)" and "(4)" for the
  // curves), when the record is refused. Records of states, nodes, curves
  // and detours are refused for positions, headings and lengths that are
  // not finite or lie far outside the map.
  bool SerializeFrom(ESerializer& serializer, const SearchNodeTable& nodes);
};

// A completed manoeuvre: direction, its curve, and the states at its two
// ends.
struct SearchMove {
  uint8_t direction = kSearchForward;
  EBezierCurve curve;
  SearchState start;
  SearchState end;

  // A straight from start to end: the quadratic curve through the
  // midpoint.
  static SearchMove Straight(uint8_t direction, const SearchState& start, const SearchState& end);
  // Along the curve, whose end height (and for a cubic curve the height of
  // its last inner point) becomes the end state's.
  static SearchMove Along(uint8_t direction, const EBezierCurve& curve, const SearchState& start,
                          const SearchState& end);

  bool SerializeTo(ESerializer& serializer) const;
  bool SerializeFrom(ESerializer& serializer);
};

// The open list: an array heap with the smallest estimate on top. A pushed
// item stops below a parent of equal estimate; the hole a pop leaves moves
// to the child of smaller estimate (the right one on a tie) down to the
// bottom, where the last item is put in again as by a push. Ties are thus
// broken by heap position, not by age.
class SearchHeap {
 public:
  void Push(const SearchItem& item);
  // The top item; the heap must not be empty.
  SearchItem Pop();
  void Clear() { m_items.clear(); }
  bool IsEmpty() const { return m_items.empty(); }
  int GetCount() const { return static_cast<int>(m_items.size()); }
  // The items in heap-array order.
  const SearchItem& operator[](int index) const { return m_items[static_cast<size_t>(index)]; }
  const std::vector<SearchItem>& GetItems() const { return m_items; }

 private:
  void SiftUp(size_t index, SearchItem item);

  std::vector<SearchItem> m_items;
};
