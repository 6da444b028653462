/*
 * Gives the camera a pose that is either its own or, while m_pEntity is set, worked out from that
 * entity at each read. An attached camera thus follows its entity without a per-frame update, and
 * its stored pose is ignored until detaching writes the derived one back.
 */
#include "ostra71/camera/OstCamera.h"

#include "camera/OstCameraAccess.h"
#include "ostra71/entity/OstBaseEntity.h"

namespace Ostra {
OstCamera_cl Camera;
}

void OstCamera_cl::AttachToEntity(OstBaseEntity_cl* entity, const OstVector_cl& offset,
                                  const OstMatrix3x3_cl* rotation) {
  if (!entity) {
    OstCameraAccess::Detach(*this);
    return;
  }
  m_pEntity = entity;
  m_Offset = offset;
  m_bAttachRotation = rotation != nullptr;
  m_AttachRotation = rotation ? *rotation : OstMatrix3x3_cl();
}

void OstCamera_cl::Set(const OstMatrix3x3_cl& rotation, const OstVector_cl& position) {
  m_pEntity = nullptr;
  SetRotationMatrix(rotation);
  SetPosition(position);
}

OstMatrix3x3_cl OstCamera_cl::GetRotationMatrix() const {
  if (!m_pEntity) return OstObject3D_cl::GetRotationMatrix();
  const OstMatrix3x3_cl& r = m_pEntity->GetRotationMatrix();
  return m_bAttachRotation ? r * m_AttachRotation : r;
}

OstVector_cl OstCamera_cl::GetPosition() const {
  if (!m_pEntity) return OstObject3D_cl::GetPosition();
  // The offset is in the entity's axes: (10, 0, 0) on an entity at (100, 0, 0) given a half turn
  // about z yields (90, 0, 0).
  return m_pEntity->GetPosition() + m_pEntity->GetRotationMatrix() * m_Offset;
}

void OstCameraAccess::Detach(OstCamera_cl& camera) {
  if (!camera.m_pEntity) return;
  // Both reads must precede clearing m_pEntity, after which the getters return the old stored
  // pose.
  const OstMatrix3x3_cl r = camera.GetRotationMatrix();
  const OstVector_cl p = camera.GetPosition();
  camera.m_pEntity = nullptr;
  camera.SetRotationMatrix(r);
  camera.SetPosition(p);
}

void OstCameraAccess::OnEntityRemoved(OstBaseEntity_cl* entity) {
  if (Ostra::Camera.m_pEntity == entity) Detach(Ostra::Camera);
}

void OstCameraAccess::Reset(OstCamera_cl& camera) {
  camera.m_pEntity = nullptr;
  camera.m_bAttachRotation = false;
  camera.SetRotationMatrix(OstMatrix3x3_cl());
  camera.SetPosition(OstVector_cl());
}
