// OstCamera_cl (Ostra::Camera): the engine camera that scene renders and
// projections look through.
#pragma once

#include "ostra71/entity/OstObject3D.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"

class OstBaseEntity_cl;

// The camera's matrix follows the engine's rule: column 0 is the view
// direction, columns 1 (left) and 2 (up) span the image. Attached to an
// entity, the camera sits at the entity's position plus its rotation times
// the offset, turned like the entity (times the attachment matrix when one
// was given); otherwise it keeps its own pose. It forgets an entity that is
// removed and keeps the pose it had from it.
class OSTRA_API OstCamera_cl : public OstObject3D_cl {
 public:
  OstCamera_cl() = default;

  // Null detaches; the camera then keeps the pose it had.
  void AttachToEntity(OstBaseEntity_cl* entity, const OstVector_cl& offset = OstVector_cl(),
                      const OstMatrix3x3_cl* rotation = nullptr);
  OstBaseEntity_cl* GetEntity() const { return m_pEntity; }
  // The camera's own pose; it detaches from its entity.
  void Set(const OstMatrix3x3_cl& rotation, const OstVector_cl& position);

  // The pose the camera renders from.
  OstMatrix3x3_cl GetRotationMatrix() const;
  OstVector_cl GetPosition() const;

 private:
  friend struct OstCameraAccess;
  OstBaseEntity_cl* m_pEntity = nullptr;
  OstVector_cl m_Offset;
  OstMatrix3x3_cl m_AttachRotation;
  bool m_bAttachRotation = false;
};

namespace Ostra {
OSTRA_API extern OstCamera_cl Camera;
}
