/*
 * Holds the behaviour shared by engine objects: type registration, an empty variable list, direct
 * messages, and the position and rotation of 3D objects. Each pose setter stores its value, then
 * reports the object to the entity table, from which the entity tree learns what to refit, and
 * last calls OnPoseChanged.
 */
#include "ostra71/entity/OstBase.h"

#include "entity/OstEntityTable.h"

#include "ostra71/entity/OstObject3D.h"
#include "ostbase71/messaging/VTypeManager.h"
#include "ostra71/math/OstMath.h"

VModule g_OstraModule = {1,       0,       "Ostra", "Tarvex", "engine core", nullptr,
                         nullptr, nullptr, nullptr, nullptr,  nullptr,       nullptr};

V_IMPLEMENT_DYNAMIC(OstBase_cl, VTypedObject, &g_OstraModule)

namespace Ostra {

VTypeManager* GetTypeManager() {
  // Programs unregister their modules after DeInit, so the manager outlives it.
  static VTypeManager manager;
  // The engine's own classes, so archives can read them back by name.
  static const bool engineClasses = manager.RegisterModule(&g_OstraModule) == 1;
  (void)engineClasses;
  return &manager;
}

}  // namespace Ostra

OstBase_cl::~OstBase_cl() = default;

const OstVariableList_t& OstBase_cl::GetVariableList() {
  // Derived classes copy this list and append their own variables to the copy, so the shared one
  // stays empty.
  static const OstVariableList_t none;
  return none;
}

void OstBase_cl::OnMessage(int id, intptr_t param1, intptr_t param2) {
  (void)id;
  (void)param1;
  (void)param2;
}

void OstBase_cl::SendMsg(OstBase_cl* target, int id, intptr_t param1, intptr_t param2) {
  // The handler is called directly, so the message has been dealt with when SendMsg returns;
  // without a target it is dropped.
  if (target) target->OnMessage(id, param1, param2);
}

V_IMPLEMENT_DYNAMIC(OstObject3D_cl, OstBase_cl, &g_OstraModule)

void OstObject3D_cl::SetPosition(const OstVector_cl& position) {
  m_Position = position;
  OstEntityTableAccess::BoundsMoved(this);
  OnPoseChanged();
}

void OstObject3D_cl::SetRotationMatrix(const OstMatrix3x3_cl& rotation) {
  m_Rotation = rotation;
  // The stored angles no longer describe the matrix, so GetOrientation has to derive them from it.
  m_bOrientationGiven = false;
  OstEntityTableAccess::BoundsMoved(this);
  OnPoseChanged();
}

void OstObject3D_cl::SetOrientation(const OstVector_cl& yawPitchRoll) {
  Ostra::Math.EulerToMatrix(yawPitchRoll.x, yawPitchRoll.y, yawPitchRoll.z, m_Rotation);
  // Different angles can give the same matrix, so the given ones are kept and GetOrientation
  // returns exactly what was set.
  m_Orientation = yawPitchRoll;
  m_bOrientationGiven = true;
  OstEntityTableAccess::BoundsMoved(this);
  OnPoseChanged();
}

OstVector_cl OstObject3D_cl::GetOrientation() const {
  if (m_bOrientationGiven) return m_Orientation;
  OstVector_cl angles;
  Ostra::Math.MatrixToEuler(m_Rotation, angles.x, angles.y, angles.z);
  return angles;
}
