/*
 * Holds the pose, sizes and material numbers of one geometry as a flat array of slots that can be
 * filled from text, and writes them back. The slots keep angles in degrees, while the geometry
 * works in radians. Read fills the slots and Apply cleans them up before writing. ChangeClass
 * builds a geometry of another shape from the same slots; its caller has to put that into the body
 * and then call Apply for the remaining values.
 */
#include "editor/physicsedit/EPhysicsGeomRecord.h"

#include "editor/dialogs/EDialogHelpers.h"
#include "ostra71/math/OstMath.h"
#include "physics/PHGeom.h"
#include "physics/PHRigidBody.h"

#include <algorithm>
#include <cmath>

// Named for this file alone: the editor is built in batches.
static constexpr float kPhysGeomRadToDeg = 57.29577951308232f;
static constexpr float kPhysGeomDegToRad = 0.017453292519943295f;

void EPhysicsGeomRecord::SetFromText(int slot, const char* text) {
  // A slot outside the array is ignored, so the write below cannot leave it.
  if (slot < 0 || slot >= kSlotCount) return;
  values[slot] = ENumericField::ReadNumber(text);
}

void EPhysicsGeomRecord::Read(const PHGeom& geom) {
  const OstVector_cl& position = geom.GetLocalPosition();
  values[kPositionX] = position.x;
  values[kPositionY] = position.y;
  values[kPositionZ] = position.z;
  // A geometry that works with angles hands back its own; for others they are worked out from the
  // rotation matrix.
  if (geom.GetUseAngles()) {
    float yaw, pitch, roll;
    geom.GetAngles(yaw, pitch, roll);
    values[kAngleX] = yaw * kPhysGeomRadToDeg;
    values[kAngleY] = pitch * kPhysGeomRadToDeg;
    values[kAngleZ] = roll * kPhysGeomRadToDeg;
  } else {
    // The engine's angles come as (yaw, pitch, roll); the record keeps the
    // first two the other way round.
    float first, second, third;
    OstMath_cl().MatrixToEuler(geom.GetLocalRotation(), first, second, third);
    values[kAngleX] = second;
    values[kAngleY] = first;
    values[kAngleZ] = third;
  }
  values[kMass] = geom.GetMass();
  values[kDensity] = geom.GetDensity();
  values[kFriction] = geom.GetFriction();
  values[kBounce] = geom.GetBounce();
  // Just the size slots that this shape has are overwritten. The others keep their earlier
  // numbers, which ChangeClass may pick up later.
  switch (geom.GetClass()) {
    case PHGeom::kBox:
      static_cast<const PHGeomBox&>(geom).GetSize(values[kWidth], values[kHeight], values[kLength]);
      break;
    case PHGeom::kSphere:
      values[kRadius] = static_cast<const PHGeomSphere&>(geom).GetRadius();
      break;
    case PHGeom::kCylinder:
      static_cast<const PHGeomCylinder&>(geom).GetSize(values[kRadius], values[kHeight]);
      break;
    case PHGeom::kCapsule:
      static_cast<const PHGeomCapsule&>(geom).GetSize(values[kRadius], values[kHeight]);
      break;
    default:
      break;
  }
}

void EPhysicsGeomRecord::Normalise() {
  // The remainder keeps its sign: 370 becomes 10 and -370 becomes -10. Both loops rely on the
  // slots lying next to each other in the enum.
  for (int slot = kAngleX; slot <= kAngleZ; ++slot) values[slot] = std::fmod(values[slot], 360.0f);
  // Sizes typed as zero or negative are raised to the minimum before a shape gets them.
  for (int slot = kWidth; slot <= kRadius; ++slot)
    values[slot] = std::max(values[slot], kMinimumSize);
}

void EPhysicsGeomRecord::Apply(PHGeom& geom) {
  // This changes the record itself, so after Apply the slots show the wrapped angles and raised
  // sizes that were written.
  Normalise();
  geom.SetLocalPosition(OstVector_cl(values[kPositionX], values[kPositionY], values[kPositionZ]));
  // The slots go out in the order in which the angle branch of Read filled them; 90 degrees
  // becomes about 1.5708.
  geom.SetAngles(values[kAngleX] * kPhysGeomDegToRad, values[kAngleY] * kPhysGeomDegToRad,
                 values[kAngleZ] * kPhysGeomDegToRad);
  switch (geom.GetClass()) {
    case PHGeom::kBox:
      static_cast<PHGeomBox&>(geom).SetSize(values[kWidth], values[kHeight], values[kLength]);
      break;
    case PHGeom::kSphere:
      static_cast<PHGeomSphere&>(geom).SetRadius(values[kRadius]);
      break;
    case PHGeom::kCylinder:
      static_cast<PHGeomCylinder&>(geom).SetSize(values[kRadius], values[kHeight]);
      break;
    case PHGeom::kCapsule:
      static_cast<PHGeomCapsule&>(geom).SetSize(values[kRadius], values[kHeight]);
      break;
    default:
      break;
  }
  geom.SetMass(values[kMass]);
  geom.SetDensity(values[kDensity]);  // the body recomputes its density figure
  geom.SetFriction(values[kFriction]);
  geom.SetBounce(values[kBounce]);
  // The body's boxes follow the new pose and sizes.
  if (PHRigidBody* body = geom.GetBody()) {
    // RefreshGeom wants an index, which is found by comparing pointers. A geometry outside a body
    // skips this.
    for (int i = 0; i < body->GetGeomCount(); ++i)
      if (body->GetGeom(i) == &geom) body->RefreshGeom(i);
  }
}

// Returns a new geometry that the caller owns, or null for an unknown class or for a box or sphere
// asked to become itself. The current geometry is left alone, but the size slots may change.
// Capsule and cylinder share radius and height, so going from one to the other keeps both.
PHGeom* EPhysicsGeomRecord::ChangeClass(const PHGeom& current, int geomClass) {
  const int from = current.GetClass();
  const bool fromRound = from == PHGeom::kCapsule || from == PHGeom::kCylinder;
  PHGeom* made = nullptr;
  if (geomClass == PHGeom::kBox) {
    if (from == PHGeom::kBox) return nullptr;
    if (fromRound) {
      // The length slot keeps what it held.
      values[kWidth] = values[kHeight] = values[kRadius];
    } else if (from == PHGeom::kSphere) {
      // A sphere of radius 10 becomes a box with sides of 10.
      values[kWidth] = values[kHeight] = values[kLength] = values[kRadius];
    }
    auto* box = new PHGeomBox();
    box->SetSize(values[kWidth], values[kHeight], values[kLength]);
    made = box;
  } else if (geomClass == PHGeom::kSphere) {
    if (from == PHGeom::kSphere) return nullptr;
    // A box of 10, 20 and 30 gives radius 30. Coming from a round shape, the radius slot already
    // holds the right number.
    if (from == PHGeom::kBox)
      values[kRadius] = std::max({values[kWidth], values[kHeight], values[kLength]});
    auto* sphere = new PHGeomSphere();
    sphere->SetRadius(values[kRadius]);
    made = sphere;
  } else if (geomClass == PHGeom::kCapsule || geomClass == PHGeom::kCylinder) {
    if (from == PHGeom::kBox) {
      const float w = values[kWidth], h = values[kHeight], l = values[kLength];
      const float longest = std::max({w, h, l});
      // The radius is the larger of the two sizes other than the longest.
      float others[3] = {w, h, l};
      // Sizes 10, 30 and 20 sort to 10, 20, 30, which gives height 30 and radius 20. The copies
      // are needed because the height slot is overwritten next.
      std::sort(others, others + 3);
      values[kHeight] = longest;
      values[kRadius] = others[1];
    } else if (from == PHGeom::kSphere) {
      values[kHeight] = values[kRadius];
    }
    if (geomClass == PHGeom::kCapsule) {
      auto* capsule = new PHGeomCapsule();
      capsule->SetSize(values[kRadius], values[kHeight]);
      made = capsule;
    } else {
      auto* cylinder = new PHGeomCylinder();
      cylinder->SetSize(values[kRadius], values[kHeight]);
      made = cylinder;
    }
  } else {
    return nullptr;
  }
  // Only the pose is carried over here; mass, density, friction and bounce follow when the caller
  // applies the record.
  made->SetLocalPosition(current.GetLocalPosition());
  made->SetLocalRotation(current.GetLocalRotation());
  return made;
}
