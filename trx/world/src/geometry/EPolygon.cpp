/*
 * Keeps an ordered list of points that forms an open line or a closed outline, and edits,
 * measures, tests, draws and stores it. The polygon owns its points and deletes them on removal,
 * so outside pointers to them end there. Beside the list it caches a bounding box and a change
 * count. Edits record an undo snapshot first, then change the points, then bring the cached state
 * along. Readers fill temporaries before they touch the polygon.
 */
#include "world/geometry/EPolygon.h"

#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFile.h"
#include "baselib/math/BLMath.h"
#include "baselib/system/ProfilingIds.h"
#include "ostra71/collision/OstCollisionToolkit.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/system/OstMessage.h"
#include "ostra71/system/OstProfiling.h"
#include "world/serializer/ESerializer.h"

#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

// Stands for "no distance" in the queries and for the limits of bounds that hold no point.
constexpr float kFar = 1e30f;

// Shared by all polygons; 0 means the profiling elements are not registered yet.
int g_collisionCheckId = 0;
int g_orientationCheckId = 0;

OstVector_cl At(const EPolygonPoint* p) {
  return OstVector_cl(p->x, p->y, p->z);
}

// Squared distances order the same way as real ones and save a root in the search loops.
float Dist2(const OstVector_cl& a, const OstVector_cl& b) {
  const OstVector_cl d = a - b;
  return d.Dot(d);
}

// The squared distance of p from the segment s-e.
float SegmentDist2(const OstVector_cl& s, const OstVector_cl& e, const OstVector_cl& p) {
  const OstVector_cl d = e - s;
  const OstVector_cl w = p - s;
  const float a = d.Dot(d);
  // b / a is the position of the foot of p along the segment. For s (0, 0), e (10, 0) and p (4,
  // 3), a is 100 and b is 40, so the foot lies at 0.4 and the result is 9.
  const float b = d.Dot(w);
  // The foot lies before the start, or the segment has no length: measure to s.
  if (b <= 0.0f) return w.Dot(w);
  // The foot lies at or past the end; w - d is p - e, so this measures to e.
  if (b >= a) return Dist2(w, d);
  if (a > 0.0f) return Dist2(w, d * (b / a));
  return 0.0f;
}

// The node after node, the head after the tail.
EPolygon::Node* Wrap(const BLList<EPolygonPoint*>& list, EPolygon::Node* node) {
  // A single node wraps to itself, which gives an edge without length.
  return node->GetNext() != nullptr ? node->GetNext() : list.GetHead();
}

// Where segment a-b crosses edge s-e, as t along a-b; false when the lines
// are parallel, a segment has no length or the crossing lies outside either.
bool CrossEdge(float ax, float ay, float bx, float by, const EPolygonPoint* s,
               const EPolygonPoint* e, float& t) {
  const float sx = bx - ax;
  const float sy = by - ay;
  const float ex = e->x - s->x;
  const float ey = e->y - s->y;
  if ((sx == 0.0f && sy == 0.0f) || (ex == 0.0f && ey == 0.0f)) return false;
  double x = 0.0;
  double y = 0.0;
  LineIntersection2D(ax, ay, bx, by, s->x, s->y, e->x, e->y, x, y);
  if (!std::isfinite(x) || !std::isfinite(y)) return false;
  // The parameters along the longer axis of each line.
  const double ts = std::fabs(sx) >= std::fabs(sy) ? (x - ax) / sx : (y - ay) / sy;
  const double te = std::fabs(ex) >= std::fabs(ey) ? (x - s->x) / ex : (y - s->y) / ey;
  // Both ends are included, so a crossing exactly at a corner can be reported for both edges that
  // meet there.
  if (ts < 0.0 || ts > 1.0 || te < 0.0 || te > 1.0) return false;
  t = static_cast<float>(ts);
  return true;
}

}  // namespace

// The bounds start inside out, so the first point added sets both limits.
EPolygon::EPolygon() : m_boundsMin(kFar, kFar, kFar), m_boundsMax(-kFar, -kFar, -kFar) {
  // The first polygon made registers the profiling elements for all later ones.
  if (g_collisionCheckId == 0) {
    g_collisionCheckId = BLNextProfilingId();
    g_orientationCheckId = BLNextProfilingId();
    Ostra::Profiling.AddElement(g_collisionCheckId, "Polygon collision check", 1);
    Ostra::Profiling.AddElement(g_orientationCheckId, "Polygon orientation check", 1);
  }
}

EPolygon::~EPolygon() {
  Clear();
}

int EPolygon::GetCollisionCheckProfilingId() {
  return g_collisionCheckId;
}

int EPolygon::GetOrientationCheckProfilingId() {
  return g_orientationCheckId;
}

// Makes new points and takes over the bounds. Closed state and colour stay those of the target, so
// assigning an open polygon doesn't open a closed one.
EPolygon& EPolygon::operator=(const EPolygon& other) {
  // Without this check Clear would delete the very points about to be copied.
  if (this == &other) return *this;
  Clear();
  for (Node* n = other.m_points.GetHead(); n != nullptr; n = n->GetNext()) {
    m_points.Add(new EPolygonPoint(*n->GetValue()));
  }
  m_boundsMin = other.m_boundsMin;
  m_boundsMax = other.m_boundsMax;
  // Clear counted once already; the copy counts as one change with it.
  return *this;
}

void EPolygon::Clear() {
  while (m_points.GetHead() != nullptr) Unlink(m_points.GetHead());
  ++m_changeCount;
}

// Frees the point and its node but leaves bounds and change count to the caller. The node must
// belong to this list.
void EPolygon::Unlink(Node* node) {
  delete node->GetValue();
  m_points.Erase(node);
}

// Must run before the change, because the command copies the polygon as it stands when it is made.
// Nothing is recorded outside the editor or while recording is off.
void EPolygon::RecordUndo(const char* operation) {
  EEditorServices* editor = EEditorServices::Get();
  if (!m_recordUndo || !editor->IsEditorPresent()) return;
  editor->AddCommand(new EPolygonEditUndo(this, operation), 1);
}

// Creates a point with the next index and widens the bounds, but does not link it; the caller must
// put it into the list.
EPolygonPoint* EPolygon::NewPoint(const OstVector_cl& p) {
  EPolygonPoint* point = new EPolygonPoint;
  point->x = p.x;
  point->y = p.y;
  point->z = p.z;
  point->index = m_nextIndex++;
  GrowBounds(*point);
  return point;
}

// Can only widen the box. After a change that may shrink it, UpdateBounds has to start over.
void EPolygon::GrowBounds(const EPolygonPoint& p) {
  m_boundsMin.x = std::fmin(m_boundsMin.x, p.x);
  m_boundsMin.y = std::fmin(m_boundsMin.y, p.y);
  m_boundsMin.z = std::fmin(m_boundsMin.z, p.z);
  m_boundsMax.x = std::fmax(m_boundsMax.x, p.x);
  m_boundsMax.y = std::fmax(m_boundsMax.y, p.y);
  m_boundsMax.z = std::fmax(m_boundsMax.z, p.z);
}

// Compares addresses, not coordinates, so a copy of a point is not found.
EPolygon::Node* EPolygon::FindNode(const EPolygonPoint* point) const {
  for (Node* n = m_points.GetHead(); n != nullptr; n = n->GetNext()) {
    if (n->GetValue() == point) return n;
  }
  return nullptr;
}

// An empty polygon ends with the inside-out limits again, ready for the next point.
void EPolygon::UpdateBounds() {
  m_boundsMin = OstVector_cl(kFar, kFar, kFar);
  m_boundsMax = OstVector_cl(-kFar, -kFar, -kFar);
  for (Node* n = m_points.GetHead(); n != nullptr; n = n->GetNext()) GrowBounds(*n->GetValue());
}

void EPolygon::SetColor(uint8_t r, uint8_t g, uint8_t b) {
  m_color[0] = r;
  m_color[1] = g;
  m_color[2] = b;
}

void EPolygon::SetPointSelected(EPolygonPoint* point, bool selected) {
  if (point != nullptr) point->selected = selected;
}

void EPolygon::DeselectAllPoints() {
  for (Node* n = m_points.GetHead(); n != nullptr; n = n->GetNext())
    n->GetValue()->selected = false;
}

EPolygonPoint* EPolygon::AddPoint(float x, float y, float z, bool atHead) {
  return AddPoint(OstVector_cl(x, y, z), atHead);
}

EPolygonPoint* EPolygon::AddPoint(const OstVector_cl& p, bool atHead) {
  RecordUndo("Add point");
  EPolygonPoint* point = NewPoint(p);
  if (atHead) {
    m_points.AddHead(point);
  } else {
    m_points.Add(point);
  }
  ++m_changeCount;
  return point;
}

EPolygonPoint* EPolygon::InsertPointNearest(float x, float y, float z) {
  return InsertPointNearest(OstVector_cl(x, y, z));
}

// Splits the edge nearest to p, so the new point lands between that edge's two ends.
EPolygonPoint* EPolygon::InsertPointNearest(const OstVector_cl& p) {
  // Without two points there is no edge to split. This comes before RecordUndo because AddPoint
  // records its own step, and one edit would otherwise need two undos.
  if (m_points.GetCount() < 2) return AddPoint(p, false);
  RecordUndo("Insert point");
  EPolygonPoint* point = NewPoint(p);
  Node* best = nullptr;
  float bestDist = 0.0f;
  for (Node* s = m_points.GetHead(); s != nullptr; s = s->GetNext()) {
    Node* e = s->GetNext();
    if (e == nullptr) {
      // An open line has no edge from tail to head, so the search ends at the tail.
      if (!m_closed) break;
      e = m_points.GetHead();
    }
    const float c = SegmentDist2(At(s->GetValue()), At(e->GetValue()), p);
    // On a tie the earlier edge wins.
    if (best == nullptr || c < bestDist) {
      best = s;
      bestDist = c;
    }
  }
  if (best == nullptr) {
    m_points.AddHead(point);
  } else {
    // For the closing edge the next node is null; the code relies on that meaning the end of the
    // list.
    m_points.InsertBefore(best->GetNext(), point);
  }
  ++m_changeCount;
  return point;
}

EPolygonPoint* EPolygon::InsertPointAfter(EPolygonPoint* after, float x, float y, float z) {
  return InsertPointAfter(after, OstVector_cl(x, y, z));
}

EPolygonPoint* EPolygon::InsertPointAfter(EPolygonPoint* after, const OstVector_cl& p) {
  Node* node = FindNode(after);
  // A point from elsewhere changes nothing and leaves no undo step.
  if (node == nullptr) return nullptr;
  RecordUndo("Insert point");
  EPolygonPoint* point = NewPoint(p);
  m_points.InsertBefore(node->GetNext(), point);
  ++m_changeCount;
  return point;
}

void EPolygon::RemovePoint(EPolygonPoint* point) {
  Node* node = FindNode(point);
  if (node != nullptr) {
    RecordUndo("Remove point");
    Unlink(node);
  }
  ++m_changeCount;
}

void EPolygon::RemovePointNear(float x, float y, float z) {
  RemovePointNear(OstVector_cl(x, y, z));
}

void EPolygon::RemovePointNear(const OstVector_cl& p) {
  EPolygonPoint* nearest = FindNearestPoint(p, nullptr);
  // 400 is 20 units squared. A point exactly 20 away is left alone here, although PickPoint
  // accepts it.
  if (nearest == nullptr || Dist2(At(nearest), p) >= 400.0f) return;
  RecordUndo("Remove point");
  Unlink(FindNode(nearest));
  ++m_changeCount;
}

// Counts how many edges a ray from the point towards +x crosses; an odd number means inside. For a
// square from 0 to 10 and the point (5, 5), only the edge at x = 10 lies to the right, so the
// result is true.
bool EPolygon::IsPointInside(float x, float y) const {
  if (!m_closed) return false;
  bool inside = false;
  for (Node* n = m_points.GetHead(); n != nullptr; n = n->GetNext()) {
    const EPolygonPoint* i = n->GetValue();
    const EPolygonPoint* j = Wrap(m_points, n)->GetValue();
    // One end of the y range is included and the other is not, so a ray through a corner doesn't
    // count it twice. A horizontal edge can't pass this test, which also keeps the division below
    // from having a zero divisor.
    if (((i->y <= y && y < j->y) || (j->y <= y && y < i->y)) &&
        x < i->x + (j->x - i->x) * (y - i->y) / (j->y - i->y)) {
      inside = !inside;
    }
  }
  return inside;
}

// Works in the ground plane. A point inside a closed polygon is at distance 0 unless only the
// outline is asked for; without any points the result is kFar.
float EPolygon::GetDistance(const OstVector_cl& p, bool outlineOnly) const {
  if (!outlineOnly && IsPointInside(p.x, p.y)) return 0.0f;
  if (m_points.GetCount() == 0) return kFar;
  const OstVector_cl q(p.x, p.y, 0.0f);
  float best = kFar;
  for (Node* n = m_points.GetHead(); n != nullptr; n = n->GetNext()) {
    const OstVector_cl s(n->GetValue()->x, n->GetValue()->y, 0.0f);
    // The edge from tail to head is measured for an open polygon too.
    const EPolygonPoint* next = Wrap(m_points, n)->GetValue();
    const OstVector_cl e(next->x, next->y, 0.0f);
    const OstVector_cl d = e - s;
    const float length2 = d.Dot(d);
    float distance;
    // An edge without length measures to its end point.
    const float h = length2 > 0.0f ? (q - s).Dot(d) / length2 : 1.0f;
    // The perpendicular distance holds only when the foot falls within the edge; otherwise the
    // nearer end decides. For an edge from (0, 0) to (10, 0), (4, 3) gives 3 and (13, 4) gives 5.
    if (h > 0.0f && h < 1.0f) {
      distance = DistancePointToLine(q, s, e);
    } else {
      distance = std::sqrt(std::fmin(Dist2(q, s), Dist2(q, e)));
    }
    best = std::fmin(best, distance);
  }
  return best;
}

EPolygonPoint* EPolygon::FindNearestPoint(const OstVector_cl& p, const EPolygonPoint* skip) const {
  // Passing the same point twice makes the two-point filter skip just one; null skips none.
  return FindNearestPointExcept(p, skip, skip);
}

EPolygonPoint* EPolygon::FindNearestPointExcept(const OstVector_cl& p, const EPolygonPoint* skip1,
                                                const EPolygonPoint* skip2) const {
  EPolygonPoint* best = nullptr;
  float bestDist = 0.0f;
  for (Node* n = m_points.GetHead(); n != nullptr; n = n->GetNext()) {
    EPolygonPoint* point = n->GetValue();
    if (point == skip1 || point == skip2) continue;
    const float d = Dist2(At(point), p);
    // The null check lets the first candidate in whatever its distance, so no starting limit is
    // needed.
    if (best == nullptr || d < bestDist) {
      best = point;
      bestDist = d;
    }
  }
  return best;
}

EPolygonPoint* EPolygon::FindPointNearSegment(const OstVector_cl& a, const OstVector_cl& b,
                                              float maxDistance) const {
  EPolygonPoint* best = nullptr;
  // The search starts from the limit itself, so a point beyond maxDistance is not taken and the
  // result can be null.
  float bestDist = maxDistance * maxDistance;
  for (Node* n = m_points.GetHead(); n != nullptr; n = n->GetNext()) {
    const float d = SegmentDist2(a, b, At(n->GetValue()));
    // Equality is accepted so that a point exactly at the limit counts; on a tie the later point
    // wins.
    if (d <= bestDist) {
      best = n->GetValue();
      bestDist = d;
    }
  }
  return best;
}

EPolygonPoint* EPolygon::PickPoint(float x, float y, float z) const {
  const OstVector_cl p(x, y, z);
  EPolygonPoint* nearest = FindNearestPoint(p, nullptr);
  // The nearest point is accepted up to and including 20 units.
  return nearest != nullptr && Dist2(At(nearest), p) <= 400.0f ? nearest : nullptr;
}

// The average of the points, not the centre of the area: many points along one side pull it that
// way.
OstVector_cl EPolygon::GetCenter() const {
  OstVector_cl sum;
  const int count = m_points.GetCount();
  if (count == 0) return sum;
  for (Node* n = m_points.GetHead(); n != nullptr; n = n->GetNext()) sum += At(n->GetValue());
  return sum * (1.0f / static_cast<float>(count));
}

// The sum is twice the signed area, positive for counterclockwise order. The square (0, 0), (10,
// 0), (10, 10), (0, 10) gives 0 + 100 + 100 + 0 = 200. Points on one line give 0 and count as not
// counterclockwise.
bool EPolygon::IsCounterClockwise() const {
  const int count = m_points.GetCount();
  if (count == 0) return false;
  std::vector<const EPolygonPoint*> points;
  points.reserve(static_cast<size_t>(count));
  for (Node* n = m_points.GetHead(); n != nullptr; n = n->GetNext())
    points.push_back(n->GetValue());
  float sum = 0.0f;
  for (int i = 0; i < count; ++i) {
    const EPolygonPoint* a = points[static_cast<size_t>(i)];
    const EPolygonPoint* b = points[static_cast<size_t>((i + 1) % count)];
    sum += a->x * b->y - b->x * a->y;
  }
  return sum > 0.0f;
}

// Finds the crossing closest to a. The edge number is the list position of the edge's first point;
// without a crossing it is -1 and t stays 100.
bool EPolygon::IntersectSegment(float ax, float ay, float bx, float by, float& t, int& edge) const {
  // Any real crossing has t of at most 1, so 100 loses to the first one found.
  t = 100.0f;
  edge = -1;
  int index = 0;
  for (Node* n = m_points.GetHead(); n != nullptr; n = n->GetNext(), ++index) {
    float crossing = 0.0f;
    if (CrossEdge(ax, ay, bx, by, n->GetValue(), Wrap(m_points, n)->GetValue(), crossing) &&
        crossing < t) {
      t = crossing;
      edge = index;
    }
  }
  return edge != -1;
}

// Appends to the arrays, keeping what they already hold, and then sorts both by t. The result says
// whether this call added something.
bool EPolygon::IntersectSegmentAll(float ax, float ay, float bx, float by, BLArray<float>& ts,
                                   BLArray<int>& edges) const {
  const int before = edges.GetSize();
  int index = 0;
  for (Node* n = m_points.GetHead(); n != nullptr; n = n->GetNext(), ++index) {
    float crossing = 0.0f;
    if (!CrossEdge(ax, ay, bx, by, n->GetValue(), Wrap(m_points, n)->GetValue(), crossing)) {
      continue;
    }
    // Stops when an array can't grow. If only the first one grew, the sizes differ and the sort
    // below is skipped.
    if (!ts.SetSize(ts.GetSize() + 1) || !edges.SetSize(edges.GetSize() + 1)) break;
    ts[ts.GetSize() - 1] = crossing;
    edges[edges.GetSize() - 1] = index;
  }
  if (ts.GetSize() >= 2 && ts.GetSize() == edges.GetSize()) {
    // A bubble sort that swaps both arrays together, so each edge stays with its crossing: t 0.7,
    // 0.2 with edges 0, 2 becomes 0.2, 0.7 with edges 2, 0.
    for (bool swapped = true; swapped;) {
      swapped = false;
      for (int i = 0; i + 1 < ts.GetSize(); ++i) {
        if (ts[i + 1] < ts[i]) {
          std::swap(ts[i], ts[i + 1]);
          std::swap(edges[i], edges[i + 1]);
          swapped = true;
        }
      }
    }
  }
  return edges.GetSize() > before;
}

// Adds up the edges along the list. The closing edge is left out even for a closed polygon, so a
// square of side 10 gives 30.
float EPolygon::GetLength() const {
  float length = 0.0f;
  for (Node* n = m_points.GetHead(); n != nullptr && n->GetNext() != nullptr; n = n->GetNext()) {
    length += std::sqrt(Dist2(At(n->GetValue()), At(n->GetNext()->GetValue())));
  }
  return length;
}

void EPolygon::GetExtent2D(float& width, float& depth) const {
  width = 0.0f;
  depth = 0.0f;
  Node* head = m_points.GetHead();
  if (head == nullptr) return;
  // Measured from the points themselves, so the cached bounds play no part.
  float minX = head->GetValue()->x, maxX = minX;
  float minY = head->GetValue()->y, maxY = minY;
  for (Node* n = head; n != nullptr; n = n->GetNext()) {
    minX = std::fmin(minX, n->GetValue()->x);
    maxX = std::fmax(maxX, n->GetValue()->x);
    minY = std::fmin(minY, n->GetValue()->y);
    maxY = std::fmax(maxY, n->GetValue()->y);
  }
  width = maxX - minX;
  depth = maxY - minY;
}

void EPolygon::Move(float dx, float dy, float dz) {
  RecordUndo("Move");
  for (Node* n = m_points.GetHead(); n != nullptr; n = n->GetNext()) {
    n->GetValue()->x += dx;
    n->GetValue()->y += dy;
    n->GetValue()->z += dz;
  }
  const OstVector_cl d(dx, dy, dz);
  // All points shift alike, so the box can shift with them instead of being rebuilt.
  m_boundsMin += d;
  m_boundsMax += d;
  ++m_changeCount;
}

void EPolygon::Rotate(float degrees) {
  RecordUndo("Rotate");
  // The centre is taken once before the loop; asking again while points move would shift the
  // pivot.
  const OstVector_cl c = GetCenter();
  float m[9];
  Ostra::Math.EulerToMatrix(degrees, 0.0f, 0.0f, m);
  for (Node* n = m_points.GetHead(); n != nullptr; n = n->GetNext()) {
    EPolygonPoint* p = n->GetValue();
    const float dx = p->x - c.x;
    const float dy = p->y - c.y;
    const float dz = p->z - c.z;
    p->x = c.x + m[0] * dx + m[1] * dy + m[2] * dz;
    p->y = c.y + m[3] * dx + m[4] * dy + m[5] * dz;
    p->z = c.z + m[6] * dx + m[7] * dy + m[8] * dz;
  }
  // Turning can shrink the extent on an axis, which GrowBounds alone would miss.
  UpdateBounds();
  ++m_changeCount;
}

// The point must belong to this polygon, which is not checked here.
void EPolygon::MovePoint(EPolygonPoint* point, float dx, float dy, float dz) {
  if (point == nullptr) return;
  RecordUndo("Move point");
  point->x += dx;
  point->y += dy;
  point->z += dz;
  // The moved point may have been the one that set a limit, so the whole box is rebuilt.
  UpdateBounds();
  ++m_changeCount;
}

// Puts a new point in the middle of each edge. Three points become five on an open line and six on
// a closed outline.
void EPolygon::Subdivide(bool smooth) {
  if (m_points.GetCount() < 2) return;
  RecordUndo("Subdivide");
  ++m_changeCount;
  for (Node* cur = m_points.GetHead(); cur != nullptr;) {
    // Taken before the insertion, so that the walk skips the new point and doesn't split its edges
    // again.
    Node* next = cur->GetNext();
    if (next == nullptr && !m_closed) break;
    Node* end = next != nullptr ? next : m_points.GetHead();
    const OstVector_cl c = At(cur->GetValue());
    const OstVector_cl e = At(end->GetValue());
    OstVector_cl mid = (c + e) * 0.5f;
    if (smooth) {
      // The head has no previous node, so the tail stands in for it.
      const Node* prev = cur->GetPrev() != nullptr ? cur->GetPrev() : m_points.GetTail();
      const OstVector_cl a = c - At(prev->GetValue());
      const OstVector_cl b = e - c;
      const OstVector_cl d = At(Wrap(m_points, end)->GetValue()) - e;
      const float ab = b.GetLength() * a.GetLength();
      const float db = d.GetLength() * b.GetLength();
      // Next to an edge without length the plain midpoint stays.
      if (ab > 0.0f && db > 0.0f) {
        // The length of u is the sine of the turn between the two edges, so straight runs add no
        // bulge.
        const OstVector_cl u = b.Cross(a) * (1.0f / ab);
        const OstVector_cl v = d.Cross(b) * (1.0f / db);
        // Pushes the midpoint at right angles to the edge. For the first edge (0, 0) to (10, 0) of
        // a counterclockwise square, u and v are both (0, 0, -1) and the shift is (0, -2.5, 0),
        // outwards from the square.
        mid += (u + v).Cross(b) * 0.125f;
      }
    }
    EPolygonPoint* point = new EPolygonPoint;
    point->x = mid.x;
    point->y = mid.y;
    point->z = mid.z;
    point->index = m_nextIndex++;
    m_points.InsertBefore(next, point);
    cur = next;
  }
}

// Drops points that lie within 0.1 units of the line between their neighbours. (5, 0.05) between
// (0, 0) and (10, 0) has a squared distance of 0.0025, below 0.01, and goes.
void EPolygon::Optimize() {
  if (m_points.GetCount() < 3) return;
  RecordUndo("Optimize");
  ++m_changeCount;
  Node* p = m_points.GetHead();
  while (p != nullptr) {
    Node* q = p->GetNext();
    if (q == nullptr) break;
    Node* r = q->GetNext();
    const bool wrapped = r == nullptr;
    if (wrapped) {
      if (!m_closed) break;
      r = m_points.GetHead();
    }
    if (SegmentDist2(At(p->GetValue()), At(r->GetValue()), At(q->GetValue())) < 0.01f) {
      // p stays where it is, so the next point is tested against the last one kept, not against a
      // deleted one.
      Unlink(q);
    } else {
      p = q;
    }
    // With the tail tested against the head the round is complete; the head itself is not a
    // candidate.
    if (wrapped) break;
  }
}

void EPolygon::DropToFloor(float offset) {
  RecordUndo("To Floor");
  ++m_changeCount;
  for (Node* n = m_points.GetHead(); n != nullptr; n = n->GetNext()) {
    EPolygonPoint* p = n->GetValue();
    OstTraceLineInfo_t hit{};
    // Traces straight down from 32000 above the point to 32000 below it. A result other than 0
    // leaves the point at its height.
    if (Ostra::CollisionToolkit.TraceLine(OstVector_cl(p->x, p->y, p->z + 32000.0f),
                                          OstVector_cl(p->x, p->y, p->z - 32000.0f), 0xFFFFFFFFu,
                                          0u, nullptr, nullptr, &hit) != 0) {
      continue;
    }
    p->z = hit.touchPoint.z + offset;
    m_boundsMin.z = std::fmin(m_boundsMin.z, p->z);
    m_boundsMax.z = std::fmax(m_boundsMax.z, p->z);
  }
}

void EPolygon::Flatten() {
  RecordUndo("Flatten");
  ++m_changeCount;
  // The mean height is taken before the loop, as the heights it is made from are about to be
  // overwritten.
  const float z = GetCenter().z;
  for (Node* n = m_points.GetHead(); n != nullptr; n = n->GetNext()) n->GetValue()->z = z;
  m_boundsMin.z = z;
  m_boundsMax.z = z;
}

void EPolygon::DrawPointMarker(const EPolygonPoint& p) const {
  const OstBoundingBox_cl box(p.x - 20, p.y - 20, p.z - 20, p.x + 20, p.y + 20, p.z + 20);
  if (p.selected) {
    Ostra::Game.DrawBoundingBox(box, 255, 100, 100, 10.0f);
  } else {
    Ostra::Game.DrawBoundingBox(box, 255, 255, 255, 1.0f);
  }
}

void EPolygon::Draw(bool markPoints) {
  Node* head = m_points.GetHead();
  if (head == nullptr) return;
  EEditorServices* editor = EEditorServices::Get();
  int label = 0;
  char text[16];
  for (Node* n = head; n != nullptr; n = n->GetNext()) {
    const EPolygonPoint& p = *n->GetValue();
    if (markPoints) DrawPointMarker(p);
    if (n->GetPrev() != nullptr) {
      // Lines run from each point back to the one before and are raised by 1 in z.
      const EPolygonPoint& q = *n->GetPrev()->GetValue();
      editor->DrawLine3DCoords(p.x, p.y, p.z + 1, q.x, q.y, q.z + 1, m_color[0], m_color[1],
                               m_color[2], 1.0f);
    }
    // The label is the position in the list, not the point's stored index, so it changes when
    // points are inserted before it.
    std::snprintf(text, sizeof(text), "%i", label++);
    Ostra::Message.DrawMessage3D(OstVector_cl(p.x, p.y, p.z), text);
  }
  Node* tail = m_points.GetTail();
  // Adds the closing line. With a single point head and tail are the same and there is nothing to
  // close.
  if (m_closed && tail != head) {
    const EPolygonPoint& a = *head->GetValue();
    const EPolygonPoint& b = *tail->GetValue();
    editor->DrawLine3DCoords(a.x, a.y, a.z + 1, b.x, b.y, b.z + 1, m_color[0], m_color[1],
                             m_color[2], 1.0f);
  }
}

// Shared by both readers: adds the points at the end of the list and numbers them from 0. The
// bounds are left alone, since the readers set them afterwards.
void EPolygon::AppendRead(const float* xyz, int count) {
  for (int i = 0; i < count; ++i) {
    EPolygonPoint* point = new EPolygonPoint;
    point->x = xyz[3 * i];
    point->y = xyz[3 * i + 1];
    point->z = xyz[3 * i + 2];
    point->index = i;
    m_points.Add(point);
  }
  m_nextIndex = count;
  ++m_changeCount;
}

bool EPolygon::Write(BLFile& file) {
  // The bounds go into the record, so they are made exact first.
  UpdateBounds();
  const uint32_t version = kMapVersion;
  // The record is version, count, 12 bytes a point, closed flag, colour and bounds. Four points
  // take 8 + 48 + 1 + 3 + 24 = 84 bytes.
  const int32_t count = m_points.GetCount();
  file.Write(&version, 4);
  file.Write(&count, 4);
  for (Node* n = m_points.GetHead(); n != nullptr; n = n->GetNext()) {
    const float xyz[3] = {n->GetValue()->x, n->GetValue()->y, n->GetValue()->z};
    file.Write(xyz, 12);
  }
  const uint8_t closed = m_closed ? 1 : 0;
  file.Write(&closed, 1);
  file.Write(m_color, 3);
  const float bounds[6] = {m_boundsMin.x, m_boundsMin.y, m_boundsMin.z,
                           m_boundsMax.x, m_boundsMax.y, m_boundsMax.z};
  file.Write(bounds, 24);
  return true;
}

// Reads the layout of the record's own version: bounds exist from 257 on and the closed flag from
// 258 on. The polygon is changed only after all parts have been read.
bool EPolygon::Read(BLFile& file) {
  uint32_t version = 0;
  int32_t count = 0;
  if (file.Read(&version, 4) != 4) return false;
  if (version > kMapVersion) {
    BLGetConsole()->PrintLog("Invalid polygon version");
    return false;
  }
  if (file.Read(&count, 4) != 4) return false;
  if (count < 0) count = 0;
  // Everything the record holds must still be in the file.
  const int64_t rest =
      static_cast<int64_t>(count) * 12 + (version >= 258 ? 1 : 0) + 3 + (version >= 257 ? 24 : 0);
  // Checked before the buffer is made, so a damaged count can't ask for a huge allocation. Four
  // points in a version 258 record need 48 + 1 + 3 + 24 = 76 more bytes.
  if (rest > file.GetSize() - file.GetPosition()) return false;
  std::vector<float> xyz(static_cast<size_t>(count) * 3);
  // Starts from the present state, which is what records without the flag keep.
  uint8_t closed = m_closed ? 1 : 0;
  uint8_t color[3];
  float bounds[6];
  if ((count > 0 && file.Read(xyz.data(), count * 12) != count * 12) ||
      (version >= 258 && file.Read(&closed, 1) != 1) || file.Read(color, 3) != 3 ||
      (version >= 257 && file.Read(bounds, 24) != 24)) {
    return false;
  }
  AppendRead(xyz.data(), count);
  if (version >= 258) m_closed = closed != 0;
  SetColor(color[0], color[1], color[2]);
  if (version >= 257) {
    m_boundsMin = OstVector_cl(bounds[0], bounds[1], bounds[2]);
    m_boundsMax = OstVector_cl(bounds[3], bounds[4], bounds[5]);
  } else {
    // Older records carry no bounds, so they come from the points just added.
    UpdateBounds();
    DeselectAllPoints();
  }
  return true;
}

// Selection and point indices are not stored; reading numbers the points afresh.
bool EPolygon::SerializeTo(ESerializer& serializer) {
  serializer.WriteUInt(static_cast<uint32_t>(m_points.GetCount()));
  for (Node* n = m_points.GetHead(); n != nullptr; n = n->GetNext()) {
    serializer.WriteFloat(n->GetValue()->x);
    serializer.WriteFloat(n->GetValue()->y);
    serializer.WriteFloat(n->GetValue()->z);
  }
  serializer.WriteBool(m_closed);
  serializer.WriteUChar(m_color[0]);
  serializer.WriteUChar(m_color[1]);
  serializer.WriteUChar(m_color[2]);
  serializer.WriteVector(m_boundsMin);
  serializer.WriteVector(m_boundsMax);
  return true;
}

bool EPolygon::SerializeFrom(ESerializer& serializer) {
  uint32_t count = 0;
  if (serializer.ReadUInt(&count) != 4) return false;
  // A point takes at least 12 bytes (16 with the tags of a tagged file).
  if (static_cast<int64_t>(count) * 12 > serializer.GetBytesLeft()) return false;
  // Sized only after the count has been checked against the bytes left.
  std::vector<float> xyz(static_cast<size_t>(count) * 3);
  for (float& value : xyz) serializer.ReadFloat(&value);
  bool closed = false;
  uint8_t color[3] = {};
  OstVector_cl lo;
  OstVector_cl hi;
  serializer.ReadBool(&closed);
  for (uint8_t& c : color) serializer.ReadUChar(&c);
  serializer.ReadVector(&lo);
  serializer.ReadVector(&hi);
  // One check covers the reads since the count, and it comes before the polygon is touched.
  if (serializer.Failed()) return false;
  AppendRead(xyz.data(), static_cast<int>(count));
  m_closed = closed;
  SetColor(color[0], color[1], color[2]);
  m_boundsMin = lo;
  m_boundsMax = hi;
  return true;
}

// The title becomes "Edit Polygon: Move" for the operation "Move", and just "Edit Polygon" for
// null or an empty text. The target is only pointed to, so it must outlive the command.
EPolygonEditUndo::EPolygonEditUndo(EPolygon* target, const char* operation)
    : EUndoCommand(BLString("Edit Polygon%s%s", operation != nullptr && *operation ? ": " : "",
                            operation != nullptr ? operation : "")
                       .GetText()),
      m_snapshot(new EPolygon),
      m_target(target) {
  *m_snapshot = *target;
}

EPolygonEditUndo::~EPolygonEditUndo() {
  delete m_snapshot;
}

// Swaps the polygon's state with the snapshot, so a second call brings the edit back. Assignment
// replaces the points, so pointers to the target's earlier points are no longer valid.
bool EPolygonEditUndo::Undo() {
  // The current state must be copied before the snapshot overwrites it.
  EPolygon* copy = new EPolygon;
  *copy = *m_target;
  *m_target = *m_snapshot;
  delete m_snapshot;
  m_snapshot = copy;
  return true;
}

int EPolygonEditUndo::GetMemorySize() const {
  // An estimate that grows with the snapshot: four points give 80 + 108 = 188.
  return 20 * m_snapshot->GetNumPoints() + 108;
}

float Distance3D(const OstVector_cl* a, const OstVector_cl* b) {
  // A missing point counts as very far away, so it loses a search for the smallest distance.
  if (a == nullptr || b == nullptr) return kFar;
  return std::sqrt(Dist2(*a, *b));
}

// The sign of the cross product tells the side of the line from a to b, with points on the line
// counted as left. For a (0, 0) and b (10, 0), c (5, 3) gives 30 and is true, while (5, -3) gives
// -30 and is false.
bool IsLeftOrOn2D(const OstVector_cl* a, const OstVector_cl* b, const OstVector_cl* c) {
  if (a == nullptr || b == nullptr || c == nullptr) return false;
  return (c->y - a->y) * (b->x - a->x) - (b->y - a->y) * (c->x - a->x) >= 0.0f;
}
