// Wire drawing of physics objects, collision objects and loose lines for
// debugging. Lines are drawn at once with the engine's line drawing, or
// queued in the physics control's two debug-line lists: the per-step list,
// cleared at every step, and the kept list. The control is the lists'
// keeper (PHSetDebugLineKeeper); while none is set, queued lines go nowhere.
// Main thread only.
#pragma once

#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"

#include <cstdint>

class PHCollisionObject;
class PHPhysicsObject;

// Keeps the queued debug lines (the physics control).
class PHDebugLineKeeper {
 public:
  virtual void KeepDebugLine(const OstVector_cl& start, const OstVector_cl& end, uint8_t r,
                             uint8_t g, uint8_t b, float width, bool kept) = 0;

 protected:
  ~PHDebugLineKeeper() = default;
};
// Null takes the keeper away.
void PHSetDebugLineKeeper(PHDebugLineKeeper* keeper);
PHDebugLineKeeper* PHGetDebugLineKeeper();

// A line for the per-step list.
void AddDebugLine(const OstVector_cl& start, const OstVector_cl& end, uint8_t r, uint8_t g,
                  uint8_t b, float width);
// A line for the kept list (which is emptied first once it holds more than
// 2500 lines).
void AddPersistentDebugLine(const OstVector_cl& start, const OstVector_cl& end, uint8_t r,
                            uint8_t g, uint8_t b, float width);
// The twelve edges of the box minimum..maximum turned by rotation about its
// centre, for the per-step list.
void AddDebugBox(const OstVector_cl& minimum, const OstVector_cl& maximum,
                 const OstMatrix3x3_cl& rotation, uint8_t r, uint8_t g, uint8_t b, float width);

// The twelve edges of a box of eight corners (the geometries' corner order:
// 0 (-,-,-), 1 (+,-,-), 2 (+,-,+), 3 (-,-,+), 4 (-,+,-), 5 (+,+,-),
// 6 (+,+,+), 7 (-,+,+)), drawn at once.
void DrawBoxEdges(const OstVector_cl corners[8], uint8_t r, uint8_t g, uint8_t b, float width);
// The eight corners of the axis-aligned box minimum..maximum in that order.
void AxisBoxCorners(const OstVector_cl& minimum, const OstVector_cl& maximum,
                    OstVector_cl corners[8]);
// Three lines of the length through the centre, along x, y and z, width 2.
void DrawCross(float x, float y, float z, float length, uint8_t r, uint8_t g, uint8_t b);

// The geometries of one body (index >= 0) or of every body (< 0), and of
// those one geometry (index >= 0) or every one (< 0), in world coordinates:
// boxes by their edges, spheres as wire globes, cylinders by their end
// circles and side lines, capsules as cylinders with two rings on each
// rounded end; other classes draw nothing. With keep the lines go to the
// kept list, else they are drawn at once.
void DrawPhysicsObjectGeoms(const PHPhysicsObject& object, int body, int geom, uint8_t r, uint8_t g,
                            uint8_t b, float width, bool keep);
// Every geometry of every body, drawn at once.
void DrawPhysicsObject(const PHPhysicsObject& object, uint8_t r, uint8_t g, uint8_t b, float width);
// A collision object's sphere (three circles about the axes) or capsule
// (its side lines and end rings), then its box (its eight world corners)
// in the colour and its second box with red and blue exchanged, drawn at
// once.
void DrawCollisionObject(const PHCollisionObject& object, uint8_t r, uint8_t g, uint8_t b,
                         float width);
