/*
 * Holds a polygon as an owned array of vertices plus a cached plane, and flips, transforms, splits
 * and ray-tests it. A stale flag defers the plane: SetVertexCount and Transform set it, and
 * GetPlane and Intersect call CalcPlane when they find it set. CalcPlane clears it only for a
 * normal of about unit length, so a degenerate polygon is recalculated on each such query. Split
 * builds its results through Clone, which takes plane and flags over with FillIn. The list class
 * deletes the polygons it holds in Reset and on destruction.
 */
#include "ostbase71/graphics/math/VPolygon.h"

#include "ostbase71/graphics/math/VArray.h"
#include "ostbase71/graphics/math/VMatrix4d.h"

#include <cmath>

namespace {

// Bit 0 of the flags: the cached plane must be recalculated before use.
constexpr int kPlaneStale = 1;
// A plane normal counts as valid when its squared length lies strictly
// between these.
constexpr double kMinValidNormal = 0.95;
constexpr double kMaxValidNormal = 1.05;
// Vertices closer to a splitting plane than this lie on it.
constexpr double kSplitBand = 0.1;

enum Side { kFront, kBack, kOn };

VVertex3d* NewVertices(int count) {
  return count > 0 ? new VVertex3d[count] : nullptr;
}

}  // namespace

VPolygon::VPolygon()
    : m_pVertices(nullptr), m_iVertexCount(0), m_iFlags(kPlaneStale), m_iFlipped(0) {}

VPolygon::VPolygon(int count, const VVertex3d* vertices) : VPolygon() {
  SetVertexCount(count);
  if (vertices) {
    for (int i = 0; i < m_iVertexCount; ++i) m_pVertices[i] = vertices[i];
    CalcPlane();
  }
}

VPolygon::VPolygon(double x0, double y0, double z0, double x1, double y1, double z1, double x2,
                   double y2, double z2)
    : VPolygon() {
  const VVertex3d vertices[3] = {{x0, y0, z0}, {x1, y1, z1}, {x2, y2, z2}};
  SetVertexCount(3);
  for (int i = 0; i < 3; ++i) m_pVertices[i] = vertices[i];
  CalcPlane();
}

VPolygon::VPolygon(double x0, double y0, double z0, double x1, double y1, double z1, double x2,
                   double y2, double z2, double x3, double y3, double z3)
    : VPolygon() {
  const VVertex3d vertices[4] = {{x0, y0, z0}, {x1, y1, z1}, {x2, y2, z2}, {x3, y3, z3}};
  SetVertexCount(4);
  for (int i = 0; i < 4; ++i) m_pVertices[i] = vertices[i];
  CalcPlane();
}

VPolygon::VPolygon(const VPolygon& other)
    : m_pVertices(NewVertices(other.m_iVertexCount)),
      m_iVertexCount(other.m_iVertexCount),
      m_iFlags(other.m_iFlags),
      m_Plane(other.m_Plane),
      m_iFlipped(other.m_iFlipped) {
  for (int i = 0; i < m_iVertexCount; ++i) m_pVertices[i] = other.m_pVertices[i];
}

VPolygon& VPolygon::operator=(const VPolygon& other) {
  // Needed because SetVertexCount would free the very array that is about to be copied.
  if (this == &other) return *this;
  SetVertexCount(other.m_iVertexCount);
  for (int i = 0; i < m_iVertexCount; ++i) m_pVertices[i] = other.m_pVertices[i];
  m_Plane = other.m_Plane;
  // Must come after SetVertexCount, which marks the plane stale; the copied flags describe the
  // copied plane.
  m_iFlags = other.m_iFlags;
  return *this;
}

VPolygon::~VPolygon() {
  delete[] m_pVertices;
}

// Discards the old vertices rather than resizing. A count below 1 leaves a null array and a count
// of 0.
void VPolygon::SetVertexCount(int count) {
  delete[] m_pVertices;
  m_iVertexCount = count > 0 ? count : 0;
  m_pVertices = NewVertices(m_iVertexCount);
  m_iFlags |= kPlaneStale;
}

void VPolygon::SetVertex(int index, const VVertex3d& v) {
  m_pVertices[index] = v;
}

// Uses only the first three vertices, so these must not be collinear for the plane to become
// valid. With fewer than three the plane is zeroed and stays stale.
void VPolygon::CalcPlane() {
  if (m_iVertexCount < 3) {
    m_Plane.Set(0.0, 0.0, 0.0, 0.0);
    m_iFlags |= kPlaneStale;
    return;
  }
  m_Plane.SetVertex3(m_pVertices[0], m_pVertices[1], m_pVertices[2]);
  VVertex3d normal;
  m_Plane.GetNormal(normal);
  const double squared = normal.Dot(normal);
  if (squared > kMinValidNormal && squared < kMaxValidNormal) {
    m_iFlags &= ~kPlaneStale;
  } else {
    m_iFlags |= kPlaneStale;
  }
}

void VPolygon::GetPlane(VPlane& plane) {
  if (m_iFlags & kPlaneStale) CalcPlane();
  plane = m_Plane;
}

// Reversing the order, 0 1 2 3 to 3 2 1 0, reverses the winding, so the vertices go on matching
// the negated plane and its flags need no change.
void VPolygon::Flip() {
  m_Plane.Flip();
  m_iFlipped = m_iFlipped ? 0 : 1;
  for (int i = 0, j = m_iVertexCount - 1; i < j; ++i, --j) {
    VVertex3d swap(m_pVertices[i]);
    m_pVertices[i] = m_pVertices[j];
    m_pVertices[j] = swap;
  }
}

// Without vertices only the plane and flags are taken over. They are written last because
// SetVertexCount sets the stale flag.
void VPolygon::FillIn(const VPolygon* source, int withVertices) {
  if (withVertices) {
    SetVertexCount(source->m_iVertexCount);
    for (int i = 0; i < m_iVertexCount; ++i) m_pVertices[i] = source->m_pVertices[i];
  }
  m_iFlags = source->m_iFlags;
  m_Plane = source->m_Plane;
}

void VPolygon::Transform(const VMatrix4d& m) {
  for (int i = 0; i < m_iVertexCount; ++i) m.Transform(m_pVertices[i], 1);
  m_iFlags |= kPlaneStale;
}

// Tests a ray from origin; t counts in lengths of direction, and maxT, if given, is an inclusive
// limit. The outputs may be null and are written only on a hit.
int VPolygon::Intersect(const VVertex3d& origin, const VVertex3d& direction, double* outT,
                        VVertex3d* outPoint, const double* maxT) {
  if (m_iVertexCount == 0) return 0;
  if (m_iFlags & kPlaneStale) CalcPlane();
  VVertex3d n;
  m_Plane.GetNormal(n);
  // A direction parallel to the plane gives an infinite or undefined t,
  // which fails the tests below.
  const double t = -(n.Dot(origin) - m_Plane.d) / n.Dot(direction);
  // The negated form also rejects NaN, which is what a zero plane yields: 0 / 0.
  if (!(t >= 0.0)) return 0;
  if (maxT && t > *maxT) return 0;
  const VVertex3d hit = origin + direction * t;

  // Project along the largest normal component: s is the scan coordinate,
  // r the other one.
  const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
  // Leaving out the axis where the normal is largest keeps the projected outline from collapsing
  // into a line. A normal of (0, 0, 1) keeps the defaults, x and y.
  int s = 0;
  int r = 1;
  if (ax >= ay && ax >= az) {
    s = 1;
    r = 2;
  } else if (ay >= ax && ay >= az) {
    s = 0;
    r = 2;
  }
  const double hs = hit[s];
  const double hr = hit[r];
  int inside = 0;
  int crossings = 0;
  // Even-odd test: each edge that crosses the line s = hs at r >= hr toggles inside. For a square
  // from 0 to 4 and a hit at (1, 2), one edge crosses at r = 0 and one at r = 4, so inside toggles
  // once. Starting from the last vertex includes the closing edge.
  const VVertex3d* previous = &m_pVertices[m_iVertexCount - 1];
  bool above = (*previous)[s] >= hs;
  for (int i = 0; i < m_iVertexCount; ++i) {
    const VVertex3d& vertex = m_pVertices[i];
    // The same >= for both ends puts a vertex lying exactly on the scan line on one side, so it is
    // not counted twice.
    const bool vertexAbove = vertex[s] >= hs;
    if (vertexAbove != above) {
      const bool previousRight = (*previous)[r] >= hr;
      const bool vertexRight = vertex[r] >= hr;
      if (previousRight && vertexRight) {
        inside = !inside;
      } else if (previousRight != vertexRight) {
        // Worked out only when the edge's ends straddle hr. They also lie on different sides of
        // hs, so the divisor is not zero.
        const double crossing = vertex[r] - (vertex[s] - hs) * ((*previous)[r] - vertex[r]) /
                                                ((*previous)[s] - vertex[s]);
        if (crossing >= hr) inside = !inside;
      }
      // A convex polygon has at most two crossing edges.
      if (++crossings == 2) break;
    }
    above = vertexAbove;
    previous = &vertex;
  }
  if (!inside) return 0;
  if (outT) *outT = t;
  if (outPoint) *outPoint = hit;
  return 1;
}

// The plane and flags of this polygon replace those the constructor worked out from the new
// vertices. The caller owns the result.
VPolygon* VPolygon::Clone(int count, const VVertex3d* vertices) {
  VPolygon* polygon = new VPolygon(count, vertices);
  polygon->FillIn(this, 0);
  return polygon;
}

VPolygon* VPolygon::Clone() {
  VPolygon* polygon = new VPolygon();
  polygon->FillIn(this, 1);
  return polygon;
}

// Returns new polygons that the caller owns, each null if that side is empty. A polygon wholly
// within the band gives null for both.
void VPolygon::Split(const VPlane& plane, VPolygon*& front, VPolygon*& back) {
  front = nullptr;
  back = nullptr;
  // Distances and sides are sized per call, so any vertex count splits and
  // splits on several threads do not share storage.
  VArray<double> distance;
  VArray<int> side;
  distance.SetSize(m_iVertexCount);
  side.SetSize(m_iVertexCount);
  int numFront = 0;
  int numBack = 0;
  for (int i = 0; i < m_iVertexCount; ++i) {
    distance[i] = plane.GetDistance(m_pVertices[i]);
    if (distance[i] > kSplitBand) {
      side[i] = kFront;
      ++numFront;
    } else if (distance[i] < -kSplitBand) {
      side[i] = kBack;
      ++numBack;
    } else {
      side[i] = kOn;
    }
  }
  if (numBack == 0) {
    if (numFront > 0) front = Clone();
    return;
  }
  if (numFront == 0) {
    back = Clone();
    return;
  }
  VArray<VVertex3d> frontVertices;
  VArray<VVertex3d> backVertices;
  for (int i = 0; i < m_iVertexCount; ++i) {
    const int j = (i + 1) % m_iVertexCount;
    const VVertex3d& vi = m_pVertices[i];
    // A vertex on the plane belongs to both pieces and is itself the cut, so no edge point is
    // added after it.
    if (side[i] == kOn) {
      frontVertices.Add(vi);
      backVertices.Add(vi);
      continue;
    }
    (side[i] == kFront ? frontVertices : backVertices).Add(vi);
    // The edge jumps from one side to the other. Distances of 3 and -1 put the cut at 3 / 4 of the
    // way to the next vertex; as both lie outside the band with opposite signs, the divisor cannot
    // be near zero.
    if (side[j] != kOn && side[j] != side[i]) {
      const VVertex3d edgePoint =
          vi + (m_pVertices[j] - vi) * (distance[i] / (distance[i] - distance[j]));
      frontVertices.Add(edgePoint);
      backVertices.Add(edgePoint);
    }
  }
  if (frontVertices.GetSize() > 2) {
    front = Clone(frontVertices.GetSize(), frontVertices.GetData());
    // Replaces the plane Clone copied with one from the piece's own vertices.
    front->CalcPlane();
  }
  if (backVertices.GetSize() > 2) {
    back = Clone(backVertices.GetSize(), backVertices.GetData());
    back->CalcPlane();
  }
}

VPolygonList::~VPolygonList() {
  Reset();
}

// The polygons are deleted before the base class drops the pointers to them.
void VPolygonList::Reset() {
  for (int i = 0; i < GetLength(); ++i) delete Get(i);
  VPList::Reset();
}

// Forgets the polygons without deleting them, so someone else must own them by then.
void VPolygonList::Empty() {
  VPList::Reset();
}

void VPolygonList::Set(VPolygonList& other) {
  Reset();
  Attach(other);
}

void VPolygonList::Attach(VPolygonList& other) {
  VPList::Attach(other);
}

int VPolygonList::Find(const VPolygon* polygon) const {
  return VPList::Find(polygon);
}

// A deep copy: the new list holds its own polygons and deletes them itself. The argument is
// ignored.
VPolygonList* VPolygonList::Clone(int) const {
  VPolygonList* list = new VPolygonList();
  for (int i = 0; i < GetLength(); ++i) list->Append(Get(i)->Clone());
  return list;
}

void VPolygonList::FlipPolygons() {
  for (int i = 0; i < GetLength(); ++i) Get(i)->Flip();
}

void VPolygonList::Transform(const VMatrix4d& m) {
  for (int i = 0; i < GetLength(); ++i) Get(i)->Transform(m);
}
