// The box enclosing two collision boxes, for the pass that joins
// neighbouring static obstacles after a map has loaded. Its axes come from
// the two boxes' long axes, not from a search for the smallest enclosing
// box.
#include "router/collision/ECollisionBox.h"

#include "world/scene/ESceneObject.h"

#include <cmath>

namespace {

// Long axes closer to parallel than this share one box's axes.
constexpr float kParallelLongAxes = 0.99999f;

// The enclosing box: its axes (columns u1, u2, u3), half extents along them
// and centre.
struct MergedFrame {
  OstVector_cl axes[3];
  OstVector_cl halfExtents;
  OstVector_cl centre;
};

// The box's longest local axis in world axes, scaled to its full length
// (x on ties with y or z, then y on ties with z).
OstVector_cl LongVector(const EOrientedBox& box) {
  const OstVector_cl& h = box.GetExtents();
  int axis = 2;
  float half = h.z;
  if (h.x >= h.y && h.x >= h.z) {
    axis = 0;
    half = h.x;
  } else if (h.y >= h.x && h.y >= h.z) {
    axis = 1;
    half = h.y;
  }
  return box.GetAxis(axis) * (2.0f * half);
}

OstVector_cl Normalized(const OstVector_cl& v) {
  OstVector_cl n = v;
  n.Normalize();
  return n;
}

void ChooseAxes(const EOrientedBox& a, const EOrientedBox& b, OstVector_cl axes[3]) {
  const OstVector_cl longA = LongVector(a);
  const OstVector_cl longB = LongVector(b);
  const OstVector_cl nA = Normalized(longA);
  const OstVector_cl nB = Normalized(longB);
  const float lengthA = longA.GetLength();
  const float lengthB = longB.GetLength();
  if (std::fabs(nA.Dot(nB)) > kParallelLongAxes) {
    // Parallel: the axes of the box with the longer long axis, B's on a tie.
    const EOrientedBox& from = lengthB < lengthA ? a : b;
    for (int i = 0; i < 3; ++i) axes[i] = from.GetAxis(i);
    return;
  }
  axes[0] = lengthA >= lengthB ? nA : nB;
  axes[1] = Normalized(nA.Cross(nB));
  axes[2] = axes[0].Cross(axes[1]);
}

void AddCorners(const EOrientedBox& box, const OstVector_cl axes[3], float low[3], float high[3]) {
  const OstVector_cl& h = box.GetExtents();
  const OstVector_cl& c = box.GetPosition();
  const OstMatrix3x3_cl& r = box.GetRotation();
  for (int corner = 0; corner < 8; ++corner) {
    const OstVector_cl local((corner & 1) != 0 ? h.x : -h.x, (corner & 2) != 0 ? h.y : -h.y,
                             (corner & 4) != 0 ? h.z : -h.z);
    const OstVector_cl p = c + r * local;
    for (int i = 0; i < 3; ++i) {
      const float d = p.Dot(axes[i]);
      if (d < low[i]) low[i] = d;
      if (d > high[i]) high[i] = d;
    }
  }
}

MergedFrame Enclose(const EOrientedBox& a, const EOrientedBox& b) {
  MergedFrame frame;
  ChooseAxes(a, b, frame.axes);
  float low[3] = {1e30f, 1e30f, 1e30f};
  float high[3] = {-1e30f, -1e30f, -1e30f};
  AddCorners(a, frame.axes, low, high);
  AddCorners(b, frame.axes, low, high);
  frame.halfExtents =
      OstVector_cl((high[0] - low[0]) * 0.5f, (high[1] - low[1]) * 0.5f, (high[2] - low[2]) * 0.5f);
  frame.centre = OstVector_cl(0.0f, 0.0f, 0.0f);
  for (int i = 0; i < 3; ++i) frame.centre += frame.axes[i] * ((low[i] + high[i]) * 0.5f);
  return frame;
}

}  // namespace

float ECollisionBox::GetMergedVolume(const ECollisionBox& a, const ECollisionBox& b,
                                     OstVector_cl* halfExtents) {
  const MergedFrame frame = Enclose(a.m_box, b.m_box);
  if (halfExtents != nullptr) *halfExtents = frame.halfExtents;
  const OstVector_cl& d = frame.halfExtents;
  return 8.0f * d.x * d.y * d.z;
}

ECollisionBox* ECollisionBox::Merge(const ECollisionBox& a, const ECollisionBox& b) {
  const MergedFrame frame = Enclose(a.m_box, b.m_box);
  auto* merged = new ECollisionBox();
  merged->SetExtents(frame.halfExtents, true);
  merged->m_id = TakeNextId();

  OstMatrix3x3_cl rotation;
  for (int i = 0; i < 3; ++i) rotation.SetColumn(i, frame.axes[i]);
  // The local pose that SetTransform with the owner's pose turns back into
  // this box.
  OstVector_cl ownerPosition(0.0f, 0.0f, 0.0f);
  OstMatrix3x3_cl ownerRotation;
  if (a.m_owner != nullptr) {
    ownerPosition = a.m_owner->GetPosition();
    if (const auto* object = dynamic_cast<const ESceneObject*>(a.m_owner)) {
      ownerRotation = object->GetRotation();
    }
  }
  const OstMatrix3x3_cl toOwner = ownerRotation.GetTransposed();
  merged->m_localRotation = toOwner * rotation;
  merged->m_localOffset = toOwner * (frame.centre - ownerPosition);
  merged->m_box.SetTransform(frame.centre, rotation);
  merged->UpdateOutline();

  merged->m_owner = a.m_owner;
  for (int c = 0; c < kNumSpeedFactors; ++c) merged->m_speedFactors[c] = a.m_speedFactors[c];
  merged->m_label = a.m_label;
  merged->UpdateType();
  merged->Stamp();
  return merged;
}
