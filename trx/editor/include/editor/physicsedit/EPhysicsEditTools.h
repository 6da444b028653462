// EPhysicsEditTools: what the physics editor's mouse tools do to the record
// of the current geometry: the left drag moves or resizes it, the right
// drag turns it about one axis. The view supplies the rays and the drag
// plane's hits; these steps only compute.
#pragma once

#include "ostra71/math/OstVector.h"

struct EPhysicsGeomRecord;

struct EPhysicsEditTools {
  // The drag's scale of the mouse movement (1 / 1.66).
  static constexpr float kDragFactor = 0.6024097f;
  // Below this |axis . ray| a ray runs along the rotation plane.
  static constexpr float kParallelLimit = 0.001f;

  // The component masks of a drag: bit 1 x, bit 2 y, bit 4 z.
  enum Mask { kMaskX = 1, kMaskY = 2, kMaskZ = 4 };
  // What a left drag changes and with which mask.
  enum class DragTool { kPositionXY, kPositionZ, kSizeThird, kSizeFirst, kSizeSecond };
  struct Keys {
    bool alt = false;
    bool space = false;
    bool shift = false;
    bool leftCtrl = false;
    bool ctrl = false;
  };
  // Alt is tested first (the height), then Space (the third size), Shift
  // (the first size) and the left Ctrl (the second size); else the position
  // in x and y.
  static DragTool ChooseDragTool(const Keys& keys);
  static int MaskOf(DragTool tool);
  static bool IsSizeTool(DragTool tool) { return tool >= DragTool::kSizeThird; }
  // The right drag's axis: Shift x (0), else Ctrl y (1), else z (2).
  static int ChooseRotateAxis(const Keys& keys);
  static OstVector_cl AxisVector(int axis);

  // The record's size vector for the geometry class: (width, height,
  // length) for a box, (r, r, r) for a sphere, (r, length, length slot)
  // for a capsule or cylinder; and written back the same way (a sphere
  // takes its radius from the first component).
  static OstVector_cl GetSize(const EPhysicsGeomRecord& record, int geomClass);
  static void SetSize(EPhysicsGeomRecord& record, int geomClass, const OstVector_cl& size);
  static OstVector_cl GetPosition(const EPhysicsGeomRecord& record);
  static void SetPosition(EPhysicsGeomRecord& record, const OstVector_cl& position);

  // One drag step: delta is the last drag point minus the new hit, view the
  // camera's look direction (look-at point minus camera). The movement
  // splits into the horizontal side and forward axes and the view's up
  // axis; the masked components of value are lowered by it (z by the
  // factor times delta's z).
  static void DragStep(const OstVector_cl& delta, const OstVector_cl& view, int mask,
                       OstVector_cl& value);
  // Where the ray from camera along direction crosses the plane through
  // centre perpendicular to axis; false when the ray runs along the plane.
  static bool CrossAxisPlane(const OstVector_cl& camera, const OstVector_cl& direction,
                             const OstVector_cl& axis, const OstVector_cl& centre,
                             OstVector_cl& out);
  // The turn in degrees about axis through centre from the point start to
  // the point hit; negative when (a x b) . axis < 0.
  static float TurnAngle(const OstVector_cl& start, const OstVector_cl& hit,
                         const OstVector_cl& centre, const OstVector_cl& axis);
  // The left drag's step on the record: the position or the size by the
  // tool, for a geometry of the class.
  static void DragRecord(EPhysicsGeomRecord& record, int geomClass, DragTool tool,
                         const OstVector_cl& delta, const OstVector_cl& view);
};
