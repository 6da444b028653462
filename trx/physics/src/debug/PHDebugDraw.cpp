/*
 * Draws physics and collision objects as wire shapes made of single lines. The object functions
 * choose what to draw, the shape helpers turn it into world-space lines, and a Pen sends each line
 * either straight to the engine or to the line keeper. The keeper is one shared pointer, set by
 * the control's constructor and cleared by its destructor. Lines meant for it are dropped while it
 * is null, whereas lines drawn at once need no control.
 */
#include "physics/debug/PHDebugDraw.h"

#include "ostra71/game/OstGame.h"
#include "physics/PHCollisionObject.h"
#include "physics/PHGeom.h"
#include "physics/PHPhysicsObject.h"
#include "physics/PHRigidBody.h"

#include <cmath>

namespace {

// Not owned; whoever sets it must clear it before the keeper is destroyed.
PHDebugLineKeeper* g_keeper = nullptr;

// The step between the points of the wire circles (a tenth of a turn).
constexpr float kWireStep = 0.628319f;
// Ten steps of kWireStep make 6.28319, a full turn, so the two constants must change together.
constexpr int kCircleSegments = 10;

// Pairs of corner numbers in the order of AxisBoxCorners: the ring at the lowest y, the ring at
// the highest y, then the four edges joining them. Corners from any other source must follow the
// same order.
constexpr int kBoxEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                  {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

// Where the lines of one drawing go: at once, or to the kept list.
struct Pen {
  uint8_t r, g, b;
  float width;
  bool keep;
  void Line(const OstVector_cl& start, const OstVector_cl& end) const {
    if (keep)
      AddPersistentDebugLine(start, end, r, g, b, width);
    else
      Ostra::Game.DrawSingleLine(start, end, r, g, b, width);
  }
};

void BoxEdges(const Pen& pen, const OstVector_cl corners[8]) {
  for (const auto& edge : kBoxEdges) pen.Line(corners[edge[0]], corners[edge[1]]);
}

// A circle of the radius about the axis (the frame's z) at the height along
// it, in ten segments.
void Circle(const Pen& pen, const OstVector_cl& centre, const OstMatrix3x3_cl& frame, float radius,
            float height) {
  OstVector_cl previous;
  // Eleven points for ten segments: the last one falls on the first and closes the circle.
  for (int i = 0; i <= kCircleSegments; ++i) {
    const float angle = kWireStep * static_cast<float>(i);
    const OstVector_cl point =
        centre + frame * OstVector_cl(radius * std::cos(angle), radius * std::sin(angle), height);
    if (i > 0) pen.Line(previous, point);
    previous = point;
  }
}

void Sphere(const Pen& pen, const OstVector_cl& centre, const OstMatrix3x3_cl& frame,
            float radius) {
  // Thirteen points on each meridian, from -r to r in steps of r / 6.
  constexpr int kPoints = 13;
  // Holds the meridian before this one. Joining equal indices across the two draws the rings, and
  // the eleventh meridian repeats the first to close them.
  OstVector_cl previous[kPoints];
  for (int m = 0; m <= kCircleSegments; ++m) {
    const float angle = kWireStep * static_cast<float>(m);
    OstVector_cl points[kPoints];
    for (int k = 0; k < kPoints; ++k) {
      const float height = -radius + radius * static_cast<float>(k) / 6.0f;
      // The ring's radius at this height by Pythagoras: for radius 1 and k = 3 the height is -0.5
      // and the ring 0.866. The clamp keeps rounding at the poles from putting a negative number
      // under the root.
      const float ring = std::sqrt(std::fmax(0.0f, radius * radius - height * height));
      points[k] =
          centre + frame * OstVector_cl(ring * std::cos(angle), ring * std::sin(angle), height);
      if (k > 0) pen.Line(points[k - 1], points[k]);
      if (m > 0) pen.Line(previous[k], points[k]);
    }
    for (int k = 0; k < kPoints; ++k) previous[k] = points[k];
  }
}

// The end circles at plus and minus half the length and the side lines
// between them; a capsule adds two rings beyond each end.
void Cylinder(const Pen& pen, const OstVector_cl& centre, const OstMatrix3x3_cl& frame,
              float radius, float length, bool capsule) {
  // The length is that of the straight part only; a capsule's rounded ends lie beyond it.
  const float half = length * 0.5f;
  Circle(pen, centre, frame, radius, half);
  Circle(pen, centre, frame, radius, -half);
  for (int i = 0; i < kCircleSegments; ++i) {
    const float angle = kWireStep * static_cast<float>(i);
    const float x = radius * std::cos(angle), y = radius * std::sin(angle);
    pen.Line(centre + frame * OstVector_cl(x, y, -half), centre + frame * OstVector_cl(x, y, half));
  }
  if (!capsule) return;
  // Rings on the rounded ends at a third and two thirds of the radius: for radius 1 their radii
  // are about 0.944 and 0.751.
  for (const float share : {0.33f, 0.66f}) {
    const float h = share * radius;
    const float ring = std::sqrt(std::fmax(0.0f, radius * radius - h * h));
    Circle(pen, centre, frame, ring, half + h);
    Circle(pen, centre, frame, ring, -half - h);
  }
}

// Draws one geom at the world pose the body gives for it. The casts rely on the class reported by
// GetClass, and a class without a case draws nothing.
void Geom(const Pen& pen, const PHRigidBody& body, int index) {
  const PHGeom* geom = body.GetGeom(index);
  if (geom == nullptr) return;
  const OstVector_cl position = body.GetGeomPosition(index);
  const OstMatrix3x3_cl rotation = body.GetGeomRotation(index);
  switch (geom->GetClass()) {
    case PHGeom::kBox: {
      OstVector_cl corners[8];
      // The corner is turned first and moved second, because the rotation is about the geom's own
      // origin.
      for (int k = 0; k < 8; ++k) corners[k] = rotation * geom->GetLocalCorner(k) + position;
      BoxEdges(pen, corners);
      break;
    }
    case PHGeom::kSphere:
      Sphere(pen, position, rotation, static_cast<const PHGeomSphere*>(geom)->GetRadius());
      break;
    case PHGeom::kCylinder: {
      float radius = 0.0f, length = 0.0f;
      static_cast<const PHGeomCylinder*>(geom)->GetSize(radius, length);
      Cylinder(pen, position, rotation, radius, length, false);
      break;
    }
    case PHGeom::kCapsule: {
      float radius = 0.0f, length = 0.0f;
      static_cast<const PHGeomCapsule*>(geom)->GetSize(radius, length);
      Cylinder(pen, position, rotation, radius, length, true);
      break;
    }
    default:
      break;
  }
}

}  // namespace

void PHSetDebugLineKeeper(PHDebugLineKeeper* keeper) {
  g_keeper = keeper;
}

PHDebugLineKeeper* PHGetDebugLineKeeper() {
  return g_keeper;
}

void AddDebugLine(const OstVector_cl& start, const OstVector_cl& end, uint8_t r, uint8_t g,
                  uint8_t b, float width) {
  // Without a keeper the line is dropped silently.
  if (g_keeper) g_keeper->KeepDebugLine(start, end, r, g, b, width, false);
}

void AddPersistentDebugLine(const OstVector_cl& start, const OstVector_cl& end, uint8_t r,
                            uint8_t g, uint8_t b, float width) {
  if (g_keeper) g_keeper->KeepDebugLine(start, end, r, g, b, width, true);
}

// Turns the box about its own centre, so the corners are first taken relative to it. A box from
// (2, 0, 0) to (4, 2, 2) has its centre at (3, 1, 1) and corners from (-1, -1, -1) to (1, 1, 1)
// before turning.
void AddDebugBox(const OstVector_cl& minimum, const OstVector_cl& maximum,
                 const OstMatrix3x3_cl& rotation, uint8_t r, uint8_t g, uint8_t b, float width) {
  const OstVector_cl centre = (minimum + maximum) * 0.5f;
  OstVector_cl corners[8];
  AxisBoxCorners(minimum - centre, maximum - centre, corners);
  for (OstVector_cl& corner : corners) corner = rotation * corner + centre;
  for (const auto& edge : kBoxEdges)
    AddDebugLine(corners[edge[0]], corners[edge[1]], r, g, b, width);
}

// Each row of kSigns picks the minimum (0) or maximum (1) per axis, so corner 0 is the minimum and
// corner 6 the maximum. The order is what kBoxEdges counts on.
void AxisBoxCorners(const OstVector_cl& minimum, const OstVector_cl& maximum,
                    OstVector_cl corners[8]) {
  const float x[2] = {minimum.x, maximum.x}, y[2] = {minimum.y, maximum.y},
              z[2] = {minimum.z, maximum.z};
  static constexpr int kSigns[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1},
                                       {0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1}};
  for (int i = 0; i < 8; ++i)
    corners[i] = OstVector_cl(x[kSigns[i][0]], y[kSigns[i][1]], z[kSigns[i][2]]);
}

void DrawBoxEdges(const OstVector_cl corners[8], uint8_t r, uint8_t g, uint8_t b, float width) {
  BoxEdges(Pen{r, g, b, width, false}, corners);
}

void DrawCross(float x, float y, float z, float length, uint8_t r, uint8_t g, uint8_t b) {
  // The length is the full extent of each arm, half to either side of the point.
  const float h = length * 0.5f;
  Ostra::Game.DrawSingleLine(OstVector_cl(x - h, y, z), OstVector_cl(x + h, y, z), r, g, b, 2.0f);
  Ostra::Game.DrawSingleLine(OstVector_cl(x, y - h, z), OstVector_cl(x, y + h, z), r, g, b, 2.0f);
  Ostra::Game.DrawSingleLine(OstVector_cl(x, y, z - h), OstVector_cl(x, y, z + h), r, g, b, 2.0f);
}

// A negative body or geom index stands for all of them; an index past the end matches nothing and
// draws nothing.
void DrawPhysicsObjectGeoms(const PHPhysicsObject& object, int body, int geom, uint8_t r, uint8_t g,
                            uint8_t b, float width, bool keep) {
  const Pen pen{r, g, b, width, keep};
  for (int i = 0; i < object.GetBodyCount(); ++i) {
    if (body >= 0 && i != body) continue;
    const PHRigidBody* rigid = object.GetBody(i);
    if (rigid == nullptr) continue;
    for (int k = 0; k < rigid->GetGeomCount(); ++k)
      if (geom < 0 || k == geom) Geom(pen, *rigid, k);
  }
}

void DrawPhysicsObject(const PHPhysicsObject& object, uint8_t r, uint8_t g, uint8_t b,
                       float width) {
  DrawPhysicsObjectGeoms(object, -1, -1, r, g, b, width, false);
}

// The box is drawn for every shape, and a sphere or capsule gets its round outline as well. The
// object must have a current shape, since the pointer is used without a test.
void DrawCollisionObject(const PHCollisionObject& object, uint8_t r, uint8_t g, uint8_t b,
                         float width) {
  OstVector_cl corners[8];
  object.GetWorldCorners(corners);
  const PHCollisionShape& shape = *object.GetCurrentShape();
  if (shape.kind == PHCollisionShape::kSphere || shape.kind == PHCollisionShape::kCapsule) {
    const Pen pen{r, g, b, width, false};
    OstVector_cl centre;
    // The mean of the eight corners, each weighted 1/8, is the box's centre.
    for (const OstVector_cl& corner : corners) centre += corner * 0.125f;
    // Frames whose third axis is x, and y.
    const OstMatrix3x3_cl aboutX(0, 0, 1, 1, 0, 0, 0, 1, 0), aboutY(0, 1, 0, 0, 0, 1, 1, 0, 0);
    if (shape.kind == PHCollisionShape::kSphere) {
      Circle(pen, centre, OstMatrix3x3_cl(), shape.radius, 0.0f);
      Circle(pen, centre, aboutX, shape.radius, 0.0f);
      Circle(pen, centre, aboutY, shape.radius, 0.0f);
    } else {
      // A lying capsule has its height along y.
      const OstMatrix3x3_cl frame =
          object.IsLying() ? object.GetRotation() * aboutY : object.GetRotation();
      // The height includes both rounded ends, so two radii come off: height 1.8 and radius 0.4
      // leave 1.0. A capsule lower than its own diameter gets 0 and is drawn as a ball.
      const float length = std::fmax(0.0f, shape.Height() - 2.0f * shape.radius);
      Cylinder(pen, centre, frame, shape.radius, length, true);
    }
  }
  DrawBoxEdges(corners, r, g, b, width);
  // The second box, where there is one, swaps red and blue to tell the two apart: (40, 150, 255)
  // becomes (255, 150, 40).
  if (object.GetSecondWorldCorners(corners)) DrawBoxEdges(corners, b, g, r, width);
}
