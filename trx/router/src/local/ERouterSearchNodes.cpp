// The local search's records: nodes with their links and the id counter,
// the corner keys and detour records with their orderings, items and moves
// with their records, and the open list's heap.
#include "local/ERouterSearchNodes.h"

#include "baselib/console/BLConsole.h"
#include "local/ERouterNodePool.h"
#include "world/serializer/ESerializer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// The last id handed out, not the next one. TakeNextId raises it before returning, so ids start at
// 1 and 0 stays free to mean "no node" in an item's record.
int g_lastNodeId = 0;

// What a record may hold: coordinates well beyond the map (+-16384) and
// sizes well beyond any mover, but nothing that would make a trial cut its
// way into billions of stretches.
constexpr float kRecordMaxCoordinate = 1.0e6f;
// Bounds speeds as well as curve lengths.
constexpr float kRecordMaxLength = 1.0e7f;
// About sixteen full turns either way, so this catches damaged headings but does not prove that a
// heading lies in [0, 2 pi).
constexpr float kRecordMaxAngle = 100.0f;

bool NodesSaneValue(float value, float limit) {
  return std::isfinite(value) && std::fabs(value) <= limit;
}

bool NodesSanePoint(const OstVector_cl& p) {
  return NodesSaneValue(p.x, kRecordMaxCoordinate) && NodesSaneValue(p.y, kRecordMaxCoordinate) &&
         NodesSaneValue(p.z, kRecordMaxCoordinate);
}

// A curve read from a record: none, quadratic or cubic, inside the limits.
bool NodesSaneCurve(const EBezierCurve& curve) {
  const int degree = curve.GetDegree();
  if (degree != 0 && degree != 2 && degree != 3) return false;
  // All four points are tested whatever the degree, so a quadratic curve's spare point must lie
  // inside the limits too.
  for (int i = 0; i < 4; ++i) {
    if (!NodesSanePoint(curve.GetPoint(i))) return false;
  }
  const float length = curve.GetTotalLength();
  return NodesSaneValue(length, kRecordMaxLength) && length >= 0.0f;
}

// The cell of a value at the scale (floor of value x scale), as a wide int
// so that a huge value cannot overflow it; NaN falls into the lowest cell,
// so that damaged records still compare as a strict order.
int64_t DetourCell(float value, double scale) {
  // Floor, not truncation, keeps the cells around zero the same size: at scale 0.25, -3 gives
  // -0.75 and cell -1, while 3 gives cell 0. A plain cast would put both in cell 0.
  const double scaled = std::floor(static_cast<double>(value) * scale);
  if (!(scaled == scaled)) return std::numeric_limits<int64_t>::min();
  // Just under the int64_t maximum of about 9.22e18, so the cast stays defined. The NaN cell lies
  // below -9.0e18 and is therefore shared with no number.
  constexpr double kLimit = 9.0e18;
  return static_cast<int64_t>(std::clamp(scaled, -kLimit, kLimit));
}

// States stand alone and inside items and moves, all written through here. The field order must
// stay in step with NodesReadState.
bool NodesWriteState(ESerializer& serializer, const SearchState& state) {
  serializer.WriteVector(state.position);
  serializer.WriteFloat(state.heading);
  serializer.WriteFloat(state.speed);
  serializer.WriteChar(static_cast<char>(state.direction));
  return !serializer.Failed();
}

// Fills the state before judging it, so the state may already be changed when this returns false.
// Items and moves therefore read into a temporary. The direction is taken as stored, without a
// check against the known bits.
bool NodesReadState(ESerializer& serializer, SearchState& state) {
  char direction = 0;
  serializer.ReadVector(&state.position);
  serializer.ReadFloat(&state.heading);
  serializer.ReadFloat(&state.speed);
  serializer.ReadChar(&direction);
  state.direction = static_cast<uint8_t>(direction);
  return !serializer.Failed() && NodesSanePoint(state.position) &&
         NodesSaneValue(state.heading, kRecordMaxAngle) &&
         NodesSaneValue(state.speed, kRecordMaxLength);
}

bool NodesReadCurve(ESerializer& serializer, EBezierCurve& curve) {
  return curve.SerializeFrom(serializer) && !serializer.Failed() && NodesSaneCurve(curve);
}

// Returns false so that a caller can log and refuse in one statement. The reason is appended
// directly to the text and has to bring its own leading space.
bool SearchItemFails(const char* reason) {
  BLGetConsole()->PrintLog("SearchItem::SerializeFrom failed%s", reason);
  return false;
}

}  // namespace

// --- States, keys and records ---

bool SearchState::SerializeTo(ESerializer& serializer) const {
  return NodesWriteState(serializer, *this);
}

bool SearchState::SerializeFrom(ESerializer& serializer) {
  return NodesReadState(serializer, *this);
}

// The turning sense goes out before the container id, which is the order of comparison and not the
// order of the fields in the struct.
bool SearchCornerKey::SerializeTo(ESerializer& serializer) const {
  serializer.WriteInt(obstacleId);
  serializer.WriteInt(corner);
  serializer.WriteBool(sense);
  serializer.WriteInt(containerId);
  return !serializer.Failed();
}

bool SearchCornerKey::SerializeFrom(ESerializer& serializer) {
  serializer.ReadInt(&obstacleId);
  serializer.ReadInt(&corner);
  serializer.ReadBool(&sense);
  serializer.ReadInt(&containerId);
  return !serializer.Failed();
}

// Comparing whole cells instead of testing a distance keeps equivalence transitive, which an
// ordered container needs. The price is that close neighbours can differ across a cell edge:
// headings 0.21 and 0.39 share band 1, but 0.41 falls into band 2. Height takes no part.
bool SearchDetourRecord::operator<(const SearchDetourRecord& other) const {
  if (obstacleId != other.obstacleId) return obstacleId < other.obstacleId;
  if (corner != other.corner) return corner < other.corner;
  if (vehicle) {
    // 0.2-radian heading bands and 80 x 80 cells.
    const int64_t band = DetourCell(heading, 5.0);
    const int64_t otherBand = DetourCell(other.heading, 5.0);
    if (band != otherBand) return band < otherBand;
    // One cell is 1 / 0.0125 = 80 units wide: x = 79 gives cell 0 and x = 81 gives cell 1.
    const int64_t x = DetourCell(position.x, 0.0125);
    const int64_t otherX = DetourCell(other.position.x, 0.0125);
    if (x != otherX) return x < otherX;
    return DetourCell(position.y, 0.0125) < DetourCell(other.position.y, 0.0125);
  }
  // 4 x 4 cells, any heading.
  const int64_t x = DetourCell(position.x, 0.25);
  const int64_t otherX = DetourCell(other.position.x, 0.25);
  if (x != otherX) return x < otherX;
  return DetourCell(position.y, 0.25) < DetourCell(other.position.y, 0.25);
}

bool SearchDetourRecord::SerializeTo(ESerializer& serializer) const {
  serializer.WriteVector(position);
  serializer.WriteFloat(heading);
  serializer.WriteInt(obstacleId);
  serializer.WriteInt(corner);
  serializer.WriteBool(vehicle);
  return !serializer.Failed();
}

bool SearchDetourRecord::SerializeFrom(ESerializer& serializer) {
  serializer.ReadVector(&position);
  serializer.ReadFloat(&heading);
  serializer.ReadInt(&obstacleId);
  serializer.ReadInt(&corner);
  serializer.ReadBool(&vehicle);
  return !serializer.Failed() && NodesSanePoint(position) &&
         NodesSaneValue(heading, kRecordMaxAngle);
}

// --- Nodes ---

void* SearchNode::operator new(size_t bytes) {
  return ERouterNodePool::Allocate(bytes);
}

// The virtual destructor makes the size passed here that of the object's real type, so the pool
// gets back the same size it was asked for, even when a derived node is deleted through a
// SearchNode pointer.
void SearchNode::operator delete(void* block, size_t bytes) {
  ERouterNodePool::Release(block, bytes);
}

// Every construction uses up an id, even for a node whose id SerializeFrom then replaces.
SearchNode::SearchNode(const OstVector_cl& at) : id(TakeNextId()), position(at) {}

// Inserting at the lower bound keeps the list sorted and free of duplicates, which the binary
// searches in RemoveLink and HasLink depend on. With links 3 and 7, adding 5 gives 3, 5, 7; adding
// 7 again changes nothing.
void SearchNode::AddLink(int link) {
  const auto at = std::lower_bound(m_links.begin(), m_links.end(), link);
  if (at == m_links.end() || *at != link) m_links.insert(at, link);
}

void SearchNode::RemoveLink(int link) {
  const auto at = std::lower_bound(m_links.begin(), m_links.end(), link);
  if (at != m_links.end() && *at == link) m_links.erase(at);
}

bool SearchNode::HasLink(int link) const {
  return std::binary_search(m_links.begin(), m_links.end(), link);
}

int SearchNode::TakeNextId() {
  return ++g_lastNodeId;
}

int SearchNode::GetLastId() {
  return g_lastNodeId;
}

// Never lowers the counter. With the counter at 4 and a loaded node 10, raising it to 10 makes the
// next new node 11, so it cannot clash with the loaded one.
void SearchNode::RaiseIdCounter(int to) {
  g_lastNodeId = std::max(g_lastNodeId, to);
}

// Nodes still alive would share their ids with new ones after this.
void SearchNode::ResetIdCounter() {
  g_lastNodeId = 0;
}

bool SearchNode::SerializeTo(ESerializer& serializer) const {
  serializer.WriteInt(id);
  serializer.WriteInt(GetNumLinks());
  for (int link : m_links) serializer.WriteInt(link);
  serializer.WriteInt(obstacleId);
  serializer.WriteBool(sense);
  serializer.WriteInt(corner);
  serializer.WriteInt(depth);
  serializer.WriteVector(position);
  serializer.WriteFloat(heading);
  serializer.WriteBool(hasHeading);
  serializer.WriteInt(containerId);
  return !serializer.Failed();
}

// The links are read into a sorted copy: a damaged record may list them out
// of order or twice, and the use sites rely on ascending unique ids.
bool SearchNode::SerializeFrom(ESerializer& serializer) {
  // Everything is read into locals first, so a refused record leaves the node as it was.
  int32_t storedId = 0;
  int32_t numLinks = 0;
  serializer.ReadInt(&storedId);
  serializer.ReadInt(&numLinks);
  // The count is checked before it sizes the vector: at four bytes a link, 40 bytes left allow at
  // most 10 links. A damaged count thus cannot cause a huge allocation.
  if (serializer.Failed() || numLinks < 0 || numLinks > serializer.GetBytesLeft() / 4) {
    return false;
  }
  std::vector<int> links(static_cast<size_t>(numLinks));
  for (int& link : links) serializer.ReadInt(&link);
  int32_t readObstacle = 0;
  bool readSense = false;
  int32_t readCorner = -1;
  int32_t readDepth = 0;
  OstVector_cl readPosition;
  float readHeading = 0.0f;
  bool readHasHeading = false;
  int32_t readContainer = -1;
  serializer.ReadInt(&readObstacle);
  serializer.ReadBool(&readSense);
  serializer.ReadInt(&readCorner);
  serializer.ReadInt(&readDepth);
  serializer.ReadVector(&readPosition);
  serializer.ReadFloat(&readHeading);
  serializer.ReadBool(&readHasHeading);
  serializer.ReadInt(&readContainer);
  if (serializer.Failed() || !NodesSanePoint(readPosition) ||
      !NodesSaneValue(readHeading, kRecordMaxAngle)) {
    return false;
  }
  // std::unique drops only adjacent repeats, so the sort must come first: 7, 3, 7 becomes 3, 7, 7
  // and then 3, 7.
  std::sort(links.begin(), links.end());
  links.erase(std::unique(links.begin(), links.end()), links.end());
  // The stored id replaces the one taken at construction. The counter is not touched here;
  // RaiseIdCounter has to be called separately to keep later ids clear of it.
  id = storedId;
  obstacleId = readObstacle;
  sense = readSense;
  corner = readCorner;
  depth = readDepth;
  position = readPosition;
  heading = readHeading;
  hasHeading = readHasHeading;
  containerId = readContainer;
  m_links = std::move(links);
  return true;
}

// --- Items and moves ---

bool SearchItem::SerializeTo(ESerializer& serializer) const {
  serializer.WriteInt(kind);
  NodesWriteState(serializer, start);
  serializer.WriteInt(parentMove);
  // Nodes are saved by id, since addresses mean nothing after loading.
  serializer.WriteInt(mStart != nullptr ? mStart->id : 0);
  serializer.WriteInt(mTarget != nullptr ? mTarget->id : 0);
  serializer.WriteInt(depth);
  serializer.WriteFloat(startCost);
  serializer.WriteFloat(cost);
  serializer.WriteFloat(estimate);
  serializer.WriteChar(static_cast<char>(direction));
  // The curves come last because the reader resolves both node ids before it reads them.
  if (!curve1.SerializeTo(serializer) || !curve2.SerializeTo(serializer)) return false;
  return !serializer.Failed();
}

bool SearchItem::SerializeFrom(ESerializer& serializer, const SearchNodeTable& nodes) {
  SearchItem read;
  int32_t startId = 0;
  int32_t targetId = 0;
  char readDirection = 0;
  serializer.ReadInt(&read.kind);
  // The verdict is kept for later so that a record cut short is reported as (1) and not as a bad
  // start state (2).
  const bool saneStart = NodesReadState(serializer, read.start);
  serializer.ReadInt(&read.parentMove);
  serializer.ReadInt(&startId);
  serializer.ReadInt(&targetId);
  serializer.ReadInt(&read.depth);
  serializer.ReadFloat(&read.startCost);
  serializer.ReadFloat(&read.cost);
  serializer.ReadFloat(&read.estimate);
  serializer.ReadChar(&readDirection);
  read.direction = static_cast<uint8_t>(readDirection);
  if (serializer.Failed()) return SearchItemFails(" (1)");
  // Costs only order the items; they need only be numbers.
  if (!saneStart || !std::isfinite(read.startCost) || !std::isfinite(read.cost) ||
      !std::isfinite(read.estimate)) {
    return SearchItemFails(" (2)");
  }
  // The table must already hold the loaded nodes. The item only borrows the pointers found there.
  const auto from = nodes.find(startId);
  if (from == nodes.end()) return SearchItemFails(" with !mStart");
  const auto to = nodes.find(targetId);
  if (to == nodes.end()) return SearchItemFails(" with !mTarget");
  read.mStart = from->second;
  read.mTarget = to->second;
  if (!NodesReadCurve(serializer, read.curve1)) return SearchItemFails(" (3)");
  if (!NodesReadCurve(serializer, read.curve2)) return SearchItemFails(" (4)");
  *this = read;
  return true;
}

SearchMove SearchMove::Straight(uint8_t direction, const SearchState& start,
                                const SearchState& end) {
  SearchMove move;
  move.direction = direction;
  // With the midpoint as inner point, the quadratic curve is a straight line run through evenly:
  // from x = 0 to x = 10, a parameter of 0.25 gives x = 2.5.
  const OstVector_cl middle = (start.position + end.position) * 0.5f;
  move.curve = EBezierCurve(start.position, middle, end.position);
  move.start = start;
  move.end = end;
  return move;
}

SearchMove SearchMove::Along(uint8_t direction, const EBezierCurve& curve, const SearchState& start,
                             const SearchState& end) {
  SearchMove move;
  move.direction = direction;
  const int degree = curve.GetDegree();
  if (degree == 2 || degree == 3) {
    OstVector_cl points[4];
    for (int i = 0; i <= degree; ++i) points[i] = curve.GetPoint(i);
    // The trial takes only x and y from the curve and its height from the ground, so the curve's
    // own end height is replaced to make the move finish where its end state is.
    points[degree].z = end.position.z;
    // A cubic curve's end tangent runs from its last inner point to its end point. Giving both the
    // same height makes the curve arrive level instead of with a sudden slope.
    if (degree == 3) points[2].z = end.position.z;
    move.curve = EBezierCurve(degree, points);
  } else {
    move.curve = curve;
  }
  move.start = start;
  move.end = end;
  return move;
}

bool SearchMove::SerializeTo(ESerializer& serializer) const {
  serializer.WriteChar(static_cast<char>(direction));
  if (!curve.SerializeTo(serializer)) return false;
  NodesWriteState(serializer, start);
  NodesWriteState(serializer, end);
  return !serializer.Failed();
}

bool SearchMove::SerializeFrom(ESerializer& serializer) {
  SearchMove read;
  char readDirection = 0;
  serializer.ReadChar(&readDirection);
  read.direction = static_cast<uint8_t>(readDirection);
  if (!NodesReadCurve(serializer, read.curve)) return false;
  NodesReadState(serializer, read.start);
  if (!NodesReadState(serializer, read.end)) return false;
  *this = read;
  return true;
}

// --- The open list ---

void SearchHeap::Push(const SearchItem& item) {
  // The append only makes room for one more slot; SiftUp then writes the item to its final place.
  m_items.push_back(item);
  SiftUp(m_items.size() - 1, item);
}

// The item moves up past every parent whose estimate is strictly greater,
// into the hole at index.
void SearchHeap::SiftUp(size_t index, SearchItem item) {
  while (index > 0) {
    const size_t parent = (index - 1) / 2;
    // Strictly greater, so an item stops below a parent of equal estimate.
    if (!(m_items[parent].estimate > item.estimate)) break;
    m_items[index] = std::move(m_items[parent]);
    index = parent;
  }
  m_items[index] = std::move(item);
}

SearchItem SearchHeap::Pop() {
  SearchItem top = std::move(m_items.front());
  SearchItem last = std::move(m_items.back());
  m_items.pop_back();
  // With a single item, front and back were the same element: top already holds it, and last must
  // not be put back.
  if (m_items.empty()) return top;
  // The hole walks from the root to the bottom, always to the smaller
  // child (the right one on a tie); the last item then rises from there.
  const size_t count = m_items.size();
  size_t hole = 0;
  for (;;) {
    const size_t left = 2 * hole + 1;
    if (left >= count) break;
    const size_t right = left + 1;
    size_t child = left;
    // The bounds test comes first, since the last parent may have a left child only.
    if (right < count && !(m_items[left].estimate < m_items[right].estimate)) child = right;
    m_items[hole] = std::move(m_items[child]);
    hole = child;
  }
  // The last item may be smaller than the parents above the hole, so it has to rise. Example:
  // popping from estimates 1, 4, 2, 9, 5, 3 moves 2 to the root and leaves the hole at index 2; 3
  // stays there below 2, giving 2, 4, 3, 9, 5.
  SiftUp(hole, std::move(last));
  return top;
}
