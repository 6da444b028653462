/*
 * Keeps a path as a line of points with a width for each, and derives from it a forward lane on
 * the right and a backward lane on the left. Points, widths and type are the source; RebuildLanes
 * recomputes both lanes from them after a new polygon, a new type or a load. Distance queries
 * measure against the line of points, while the start position and Draw use the lanes. Map files
 * read their fields according to the version, saves have a fixed order, and in both the width of
 * the last point is stored only for a loop.
 */
#include "world/mapactors/EPath.h"

#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFile.h"
#include "ostra71/game/OstGame.h"
#include "world/actors/EActorServices.h"
#include "world/geometry/GeometryHelpers.h"
#include "world/mapactors/EMapActorServices.h"

#include <cmath>
#include <vector>

namespace {

using Node = EPolygon::Node;

OstVector_cl PathPointAt(const EPolygonPoint& p) {
  return OstVector_cl(p.x, p.y, p.z);
}

OstVector_cl Normalized(OstVector_cl v) {
  v.Normalize();
  return v;
}

// The slope the line intersection gives a vertical line.
constexpr double kVerticalSlope = 1e10;

struct PathLine {
  double slope;
  double intercept;
};

// Writes the line as y = slope * x + intercept. Through (1, 2) and (3, 6) that gives slope 2 and
// intercept 0; with equal x the fixed steep slope avoids a division by zero.
PathLine LineThrough(const OstVector_cl& a, const OstVector_cl& b) {
  const double dx = static_cast<double>(b.x) - a.x;
  const double dy = static_cast<double>(b.y) - a.y;
  const double slope = dx == 0.0 ? kVerticalSlope : dy / dx;
  return {slope, a.y - slope * a.x};
}

// The crossing in the xy plane of the line through a1 and b1 with the line
// through a2 and b2, from slopes and intercepts in double precision. False
// when the two do not meet: a line given by one point twice, or parallel
// lines (a path turning back on itself), whose slopes may differ by
// rounding alone, so parallelism is judged from the directions.
bool IntersectLines(const OstVector_cl& a1, const OstVector_cl& b1, const OstVector_cl& a2,
                    const OstVector_cl& b2, double& x, double& y) {
  const double ux = static_cast<double>(b1.x) - a1.x;
  const double uy = static_cast<double>(b1.y) - a1.y;
  const double vx = static_cast<double>(b2.x) - a2.x;
  const double vy = static_cast<double>(b2.y) - a2.y;
  // The product of both lengths. The cross product below equals this product times the sine of the
  // angle, so comparing the two judges the angle alone, however long the segments are.
  const double lengths = std::sqrt((ux * ux + uy * uy) * (vx * vx + vy * vy));
  if (lengths == 0.0 || std::fabs(ux * vy - uy * vx) <= 1e-9 * lengths) return false;
  const PathLine l1 = LineThrough(a1, b1);
  const PathLine l2 = LineThrough(a2, b2);
  // Guards the division below in case two directions that differ slightly still round to the same
  // slope.
  if (l1.slope == l2.slope) return false;
  // Setting both equations equal gives x. For y = x and y = -x + 4 it is (4 - 0) / (1 + 1) = 2,
  // and y is 2 as well.
  x = (l2.intercept - l1.intercept) / (l1.slope - l2.slope);
  // y from the flatter line, where the intercept carries the least rounding.
  const PathLine& flat = std::fabs(l1.slope) <= std::fabs(l2.slope) ? l1 : l2;
  // For a vertical line through (5, 0) and the level line y = 3 the steep intercept is -5e10,
  // which would swamp the 3; the level line gives it exactly.
  y = flat.slope * x + flat.intercept;
  return std::isfinite(x) && std::isfinite(y);
}

}  // namespace

EPath::EPath() : EActor(ACTOR_PATH) {
  m_points.SetClosed(false);
  m_backwardLane.SetClosed(false);
  // The lanes are derived data, so rebuilding them must not leave undo steps behind.
  m_backwardLane.SetRecordUndo(false);
  m_forwardLane.SetClosed(false);
  m_forwardLane.SetRecordUndo(false);
  // An empty path has no widths to fill in, so it starts as up to date.
  m_widths.MarkUpToDate(m_points);
}

bool EPath::HasWidth(const EPolygonPoint* point) const {
  return m_widths.Has(point);
}

// A width belongs to the segment that starts at the point. The last point of an open path starts
// none and answers with the width of the point before it: for stored widths 50, 80 and 10 the
// third point gives 80, but 10 in a loop. A null point gives 0.
float EPath::GetWidth(const EPolygonPoint* point) const {
  if (point == nullptr) return 0.0f;
  const Node* tail = m_points.GetPoints().GetTail();
  if (m_pathType != PATH_LOOP && tail != nullptr && tail->GetValue() == point &&
      tail->GetPrev() != nullptr) {
    return m_widths.Get(tail->GetPrev()->GetValue());
  }
  return m_widths.Get(point);
}

void EPath::SetWidth(const EPolygonPoint* point, float width) {
  m_widths.Set(point, width);
}

void EPath::SetPolygon(const EPolygon& polygon) {
  m_points = polygon;
  RebuildLanes();
}

void EPath::SetPathType(int32_t type) {
  m_pathType = type;
  // The closed flag always follows the type, and the lanes are rebuilt because the end points get
  // different neighbours in a loop.
  m_points.SetClosed(type == PATH_LOOP);
  RebuildLanes();
}

void EPath::RebuildLanes() {
  m_forwardLane.Clear();
  m_backwardLane.Clear();
  const BLList<EPolygonPoint*>& points = m_points.GetPoints();
  // A single point has no direction. From two points on, each has at least one neighbour, which
  // the directions below depend on when p or next is null.
  if (points.GetCount() < 2) return;
  const bool loop = m_pathType == PATH_LOOP;
  for (const Node* n = points.GetHead(); n != nullptr; n = n->GetNext()) {
    const EPolygonPoint* c = n->GetValue();
    // In a loop the first point follows the last one; on an open path the missing neighbour stays
    // null.
    const EPolygonPoint* p = n->GetPrev() != nullptr ? n->GetPrev()->GetValue()
                             : loop                  ? points.GetTail()->GetValue()
                                                     : nullptr;
    const EPolygonPoint* next = n->GetNext() != nullptr ? n->GetNext()->GetValue()
                                : loop                  ? points.GetHead()->GetValue()
                                                        : nullptr;
    const OstVector_cl C = PathPointAt(*c);
    // At an open end the one existing segment supplies both directions, so d1 and d2 agree and the
    // end is not treated as a bend.
    const OstVector_cl d1 = Normalized(p != nullptr ? C - PathPointAt(*p) : PathPointAt(*next) - C);
    const OstVector_cl d2 =
        Normalized(next != nullptr ? PathPointAt(*next) - C : C - PathPointAt(*p));
    // The incoming segment takes its width from the point where it starts, so w1 and w2 can differ
    // at the same point.
    const float w1 = GetWidth(p != nullptr ? p : c);
    const float w2 = GetWidth(c);
    // The direction turned a quarter to the left and scaled by the width. Heading along +x with
    // width 50 gives (0, 50), so adding it leads to the left edge and subtracting it to the right
    // one.
    const OstVector_cl s1(-d1.y * w1, d1.x * w1, 0.0f);
    const OstVector_cl s2(-d2.y * w2, d2.x * w2, 0.0f);
    float rx = C.x - s2.x;
    float ry = C.y - s2.y;
    float lx = C.x + s2.x;
    float ly = C.y + s2.y;
    // A dot product of 0.98 is a turn of roughly 11 degrees. Below that angle the plain offset
    // from the outgoing segment is used.
    if (d1.Dot(d2) < 0.98f) {
      // Without a neighbour its line degenerates to a point and the
      // straight-stretch point stands.
      const OstVector_cl P = p != nullptr ? PathPointAt(*p) : C;
      const OstVector_cl N = next != nullptr ? PathPointAt(*next) : C;
      double x = 0.0;
      double y = 0.0;
      // Extends the right edges of both segments to where they cross. For (0, 0), (100, 0), (100,
      // 100) and width 10 the edges are y = -10 and x = 110, so the corner is (110, -10); the left
      // edges meet at (90, 10). If they do not cross, the plain offset stays.
      if (IntersectLines(P - s1, C - s1, C - s2, N - s2, x, y)) {
        rx = static_cast<float>(x);
        ry = static_cast<float>(y);
      }
      if (IntersectLines(P + s1, C + s1, C + s2, N + s2, x, y)) {
        lx = static_cast<float>(x);
        ly = static_cast<float>(y);
      }
    }
    m_forwardLane.AddPoint(rx, ry, C.z);
    m_backwardLane.AddPoint(lx, ly, C.z, true);
  }
}

void EPath::UpdateWidths() {
  // Skips the walk when the widths have already been matched to the present state of the points.
  if (m_widths.IsUpToDate(m_points)) return;
  for (const Node* n = m_points.GetPoints().GetHead(); n != nullptr; n = n->GetNext()) {
    if (HasWidth(n->GetValue())) continue;
    // Walking from head to tail lets a run of new points inherit in turn: 80, none, none becomes
    // 80, 80, 80. A first point without a width gets the default.
    SetWidth(n->GetValue(),
             n->GetPrev() != nullptr ? m_widths.Get(n->GetPrev()->GetValue()) : kDefaultWidth);
  }
  m_widths.MarkUpToDate(m_points);
}

// Answers false only for a path without points, and then leaves the outputs untouched. The
// direction, if wanted, is the whole vector of the nearest segment, not a unit vector.
bool EPath::FindNearest(const OstVector_cl& p, OstVector_cl& nearest, float& distance,
                        OstVector_cl* direction) const {
  const BLList<EPolygonPoint*>& points = m_points.GetPoints();
  if (points.GetCount() == 0) {
    BLGetConsole()->PrintLog("path \"%s\" has no points.", GetName());
    return false;
  }
  distance = kNoDistance;
  // Gives nearest a valid value even if no segment lies closer than kNoDistance.
  nearest = PathPointAt(*points.GetHead()->GetValue());
  auto visit = [&](const EPolygonPoint& a, const EPolygonPoint& b) {
    OstVector_cl q;
    ClosestPointOnSegment(q, PathPointAt(a), PathPointAt(b), p);
    const float d = (q - p).GetLength();
    // The strict comparison keeps the earlier segment on a tie, for example when the nearest point
    // is a corner shared by two segments.
    if (d < distance) {
      distance = d;
      nearest = q;
      if (direction != nullptr) *direction = PathPointAt(b) - PathPointAt(a);
    }
  };
  const Node* head = points.GetHead();
  // A single point stands for a segment of no length.
  if (head->GetNext() == nullptr) visit(*head->GetValue(), *head->GetValue());
  for (const Node* n = head; n->GetNext() != nullptr; n = n->GetNext()) {
    visit(*n->GetValue(), *n->GetNext()->GetValue());
  }
  // The closing segment from the last point to the first exists only in a loop and is not covered
  // by the walk above.
  if (m_pathType == PATH_LOOP && head->GetNext() != nullptr) {
    visit(*points.GetTail()->GetValue(), *head->GetValue());
  }
  return true;
}

float EPath::GetDistance(const OstVector_cl& p, OstVector_cl* direction) const {
  OstVector_cl nearest;
  float distance = kNoDistance;
  if (!FindNearest(p, nearest, distance, direction)) return kNoDistance;
  return distance;
}

OstVector_cl EPath::GetNearestPoint(const OstVector_cl& p) const {
  OstVector_cl nearest;
  float distance = kNoDistance;
  // An empty path answers with the origin; FindNearest has already logged it.
  if (!FindNearest(p, nearest, distance, nullptr)) return OstVector_cl(0.0f, 0.0f, 0.0f);
  return nearest;
}

// Taken from the lane and not from the points, so it lies beside the centre line. With fewer than
// two points the lanes are empty and the origin is returned.
OstVector_cl EPath::GetStartPosition() const {
  const EPolygon& lane = m_pathType == PATH_BACKWARD ? m_backwardLane : m_forwardLane;
  const Node* head = lane.GetPoints().GetHead();
  return head != nullptr ? PathPointAt(*head->GetValue()) : OstVector_cl(0.0f, 0.0f, 0.0f);
}

void EPath::Draw(bool selected) {
  const uint8_t grey = selected ? 255 : 160;
  m_points.SetColor(grey, grey, grey);
  m_points.Draw(false);
  const uint8_t r = selected ? 160 : 60;
  const uint8_t gb = selected ? 255 : 160;
  for (const EPolygon* lane : {&m_forwardLane, &m_backwardLane}) {
    const Node* head = lane->GetPoints().GetHead();
    for (const Node* n = head; n != nullptr && n->GetNext() != nullptr; n = n->GetNext()) {
      Ostra::Game.DrawSingleLine(PathPointAt(*n->GetValue()),
                                 PathPointAt(*n->GetNext()->GetValue()), r, gb, gb, 1.0f);
    }
    const Node* tail = lane->GetPoints().GetTail();
    // Closes the loop, and skips a lane with one point, where head and tail are the same node.
    if (m_pathType == PATH_LOOP && head != nullptr && tail != head) {
      Ostra::Game.DrawSingleLine(PathPointAt(*tail->GetValue()), PathPointAt(*head->GetValue()), r,
                                 gb, gb, 1.0f);
    }
  }
  // The boxes mark the points of the forward lane, 20 units along each side, and appear only for a
  // selected path.
  if (!selected) return;
  for (const Node* n = m_forwardLane.GetPoints().GetHead(); n != nullptr; n = n->GetNext()) {
    const EPolygonPoint& q = *n->GetValue();
    Ostra::Game.DrawBoundingBox(
        OstBoundingBox_cl(q.x - 10, q.y - 10, q.z - 10, q.x + 10, q.y + 10, q.z + 10), 160, 255,
        255, 2.0f);
  }
}

// Works directly from points and widths without using the lanes. Each segment is offset on its
// own, so edges are not joined at bends, and the closing segment of a loop is not drawn.
void EPath::DrawSegments(bool selected) {
  const uint8_t grey = selected ? 255 : 160;
  m_points.SetColor(grey, grey, grey);
  m_points.Draw(false);
  const uint8_t r = selected ? 160 : 60;
  const uint8_t gb = selected ? 255 : 160;
  for (const Node* n = m_points.GetPoints().GetHead(); n != nullptr && n->GetNext() != nullptr;
       n = n->GetNext()) {
    const EPolygonPoint& a = *n->GetValue();
    const EPolygonPoint& b = *n->GetNext()->GetValue();
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Points that coincide in the ground plane, even at different heights, give no direction and
    // would cause a division by zero below.
    if (length <= 0.0f) continue;
    // The segment's left unit normal in the ground plane.
    const float nx = -dy / length;
    const float ny = dx / length;
    const float wa = GetWidth(&a);
    const float wb = GetWidth(&b);
    for (float side : {1.0f, -1.0f}) {
      Ostra::Game.DrawSingleLine(OstVector_cl(a.x + side * nx * wa, a.y + side * ny * wa, a.z),
                                 OstVector_cl(b.x + side * nx * wb, b.y + side * ny * wb, b.z), r,
                                 gb, gb, 1.0f);
    }
    if (selected) {
      // Subtracting the left normal puts the box on the right edge at the start of the segment.
      const OstVector_cl c(a.x - nx * wa, a.y - ny * wa, a.z);
      Ostra::Game.DrawBoundingBox(
          OstBoundingBox_cl(c.x - 10, c.y - 10, c.z - 10, c.x + 10, c.y + 10, c.z + 10), 160, 255,
          255, 2.0f);
    }
  }
}

// The first count points take their widths from the array. With 3 points and 2 widths the third
// takes lastWidth if hasLast is set, and otherwise keeps what it has.
void EPath::ApplyWidths(const float* widths, int count, bool hasLast, float lastWidth) {
  int i = 0;
  for (const Node* n = m_points.GetPoints().GetHead(); n != nullptr; n = n->GetNext(), ++i) {
    if (i < count) {
      SetWidth(n->GetValue(), widths[i]);
    } else if (hasLast && n->GetNext() == nullptr) {
      SetWidth(n->GetValue(), lastWidth);
    }
  }
}

bool EPath::Write(BLFile* file) {
  if (!EActor::Write(file)) return false;
  bool ok = true;
  // Writes first and then combines the result, so a failure is remembered while the later fields
  // are still written.
  auto put = [&](const void* data, int size) { ok = file->Write(data, size) == size && ok; };
  const uint32_t version = kMapVersion;
  put(&version, 4);
  ok = m_points.Write(*file) && ok;
  put(&m_pathType, 4);
  // One width for each segment between neighbours, so 4 points give 3 values. The loop's fourth
  // comes after the speed, where Read looks for it.
  for (const Node* n = m_points.GetPoints().GetHead(); n != nullptr && n->GetNext() != nullptr;
       n = n->GetNext()) {
    const float width = GetWidth(n->GetValue());
    put(&width, 4);
  }
  put(&m_speed, 4);
  const Node* tail = m_points.GetPoints().GetTail();
  if (m_pathType == PATH_LOOP && tail != nullptr) {
    const float width = GetWidth(tail->GetValue());
    put(&width, 4);
  }
  return ok;
}

bool EPath::Read(BLFile* file) {
  if (!EActor::Read(file)) return false;
  uint32_t version = 0;
  if (file->Read(&version, 4) != 4) return false;
  // A damaged polygon leaves the place of what follows unknown: stop here.
  if (!m_points.Read(*file)) return false;
  // The path is announced to the editor as soon as its points are read, even if a later field
  // turns out to be missing.
  if (EEditorServices::Get()->IsEditorPresent()) EEditorToolServices::Get()->AddPath(this);
  bool ok = true;
  // The type came with version 257, the widths with 258, the speed with 259 and the closing width
  // of a loop with 260. Older files keep the values the path already has.
  if (version > 256) {
    int32_t type = 0;
    ok = file->Read(&type, 4) == 4;
    if (ok) m_pathType = type;
  }
  m_points.SetClosed(m_pathType == PATH_LOOP);
  const int count = m_points.GetNumPoints() > 0 ? m_points.GetNumPoints() - 1 : 0;
  std::vector<float> widths;
  if (ok && version > 257) {
    // The point count was checked against the file by the polygon; the
    // widths are checked again before they are taken.
    ok = file->GetSize() - file->GetPosition() >= 4 * count;
    if (ok) {
      widths.resize(static_cast<size_t>(count));
      ok = count == 0 || file->Read(widths.data(), 4 * count) == 4 * count;
    }
  }
  if (ok && version > 258) {
    float speed = 0.0f;
    ok = file->Read(&speed, 4) == 4;
    if (ok) m_speed = speed;
  }
  float lastWidth = 0.0f;
  const bool hasLast =
      ok && version > 259 && m_pathType == PATH_LOOP && m_points.GetNumPoints() > 0;
  if (hasLast) ok = file->Read(&lastWidth, 4) == 4;
  // Widths are applied only if all the reads succeeded; the type and speed were already taken as
  // they came.
  if (ok) ApplyWidths(widths.data(), static_cast<int>(widths.size()), hasLast, lastWidth);
  // Runs after a failure too, because the points have been replaced and the lanes must fit them.
  RebuildLanes();
  return ok;
}

// Same order as the map form but without a version, and with m_deleteOnFinish at the end, which
// the map does not store.
bool EPath::SerializeTo(ESerializer& serializer) {
  if (!EActor::SerializeTo(serializer)) return false;
  if (!m_points.SerializeTo(serializer)) return false;
  serializer.WriteInt(m_pathType);
  for (const Node* n = m_points.GetPoints().GetHead(); n != nullptr && n->GetNext() != nullptr;
       n = n->GetNext()) {
    serializer.WriteFloat(GetWidth(n->GetValue()));
  }
  serializer.WriteFloat(m_speed);
  const Node* tail = m_points.GetPoints().GetTail();
  if (m_pathType == PATH_LOOP && tail != nullptr) serializer.WriteFloat(GetWidth(tail->GetValue()));
  serializer.WriteBool(m_deleteOnFinish);
  return !serializer.Failed();
}

bool EPath::SerializeFrom(ESerializer& serializer) {
  if (!EActor::SerializeFrom(serializer)) return false;
  if (!m_points.SerializeFrom(serializer)) return false;
  int32_t type = 0;
  serializer.ReadInt(&type);
  if (!serializer.Failed()) m_pathType = type;
  m_points.SetClosed(m_pathType == PATH_LOOP);
  const int count = m_points.GetNumPoints() > 0 ? m_points.GetNumPoints() - 1 : 0;
  // One float (4 bytes, untagged) per width at the least.
  if (serializer.Failed() || serializer.GetBytesLeft() < 4 * count) {
    // The points are already the new ones, so the lanes are rebuilt even though the load fails.
    // The size test comes before the vector is allocated.
    RebuildLanes();
    return false;
  }
  std::vector<float> widths(static_cast<size_t>(count));
  for (float& width : widths) serializer.ReadFloat(&width);
  float speed = m_speed;
  serializer.ReadFloat(&speed);
  float lastWidth = 0.0f;
  const bool hasLast = m_pathType == PATH_LOOP && m_points.GetNumPoints() > 0;
  if (hasLast) serializer.ReadFloat(&lastWidth);
  bool deleteOnFinish = m_deleteOnFinish;
  serializer.ReadBool(&deleteOnFinish);
  const bool ok = !serializer.Failed();
  // Widths, speed and the delete flag are taken together or not at all, while points and type have
  // already changed.
  if (ok) {
    ApplyWidths(widths.data(), count, hasLast, lastWidth);
    m_speed = speed;
    m_deleteOnFinish = deleteOnFinish;
  }
  RebuildLanes();
  return ok;
}

EPath* FindNearestPath(const char* name, const OstVector_cl& p) {
  std::vector<EActor*> paths;
  ESceneServices::Get()->GetActors(ACTOR_PATH, paths);
  EPath* best = nullptr;
  float bestDistance = 0.0f;
  for (EActor* actor : paths) {
    // Names are compared without regard to case, and a null name matches no path.
    if (name == nullptr || BLStrICmp(actor->GetName(), name) != 0) continue;
    EPath* path = static_cast<EPath*>(actor);
    const float d = path->GetDistance(p);
    // The first match is taken whatever its distance, so a path without points can be returned if
    // nothing nearer follows. On a tie the earlier path stays.
    if (best == nullptr || d < bestDistance) {
      best = path;
      bestDistance = d;
    }
  }
  if (best == nullptr) BLGetConsole()->PrintLog("?FindNearestPath: No nearest path found.");
  return best;
}
