/*
 * Keeps a camera at a height above the ground in front of it. m_position holds x, y and the height
 * relative to that ground, and m_absoluteHeight the resulting world z, which also includes
 * m_minHeight unless m_absoluteHeightFlag is set. The limited setters find the ground, limit the
 * height, move the entity and then store the values; relative moves end in SetPosition. Saving and
 * loading copy the fields without moving the entity.
 */
#include "world/view/ECamera.h"

#include "gfx/engine/RendererVars.h"
#include "gfx/world/CameraEntities.h"
#include "ostra71/collision/OstCollisionToolkit.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/system/OstMessage.h"
#include "world/serializer/ESerializer.h"
#include "world/view/EViewServices.h"

#include <algorithm>

namespace {
constexpr int kP = BLConsoleVar::kPersistent;
// The standard vertical probe.
constexpr float kTraceTop = 32000.0f;
constexpr float kTraceBottom = -32000.0f;
}  // namespace

// These limits are copied into a camera when it is constructed. A later change reaches only new
// cameras and those loaded from saves older than kLimitsVersion.
BLConsoleVar tx_mincamz("tx_mincamz", 2000.0f, kP, nullptr);
BLConsoleVar tx_maxcamz("tx_maxcamz", 4000.0f, kP, nullptr);
BLConsoleVar tx_mincampitch("tx_mincampitch", 40.0f, kP, nullptr);
BLConsoleVar tx_maxcampitch("tx_maxcampitch", 70.0f, kP, nullptr);

ECamera::ECamera()
    : m_minHeight(tx_mincamz.m_floatValue),
      m_maxHeight(tx_maxcamz.m_floatValue),
      m_minPitch(tx_mincampitch.m_floatValue),
      m_maxPitch(tx_maxcampitch.m_floatValue) {}

ECamera::ECamera(const char* name)
    : VCamera(name),
      m_minHeight(tx_mincamz.m_floatValue),
      m_maxHeight(tx_maxcamz.m_floatValue),
      m_minPitch(tx_mincampitch.m_floatValue),
      m_maxPitch(tx_maxcampitch.m_floatValue) {}

// Also updates m_groundHeight. The ground service, if there is one, takes the place of the
// vertical trace, and a trace that hits nothing leaves the last known height in use. The requested
// height only goes into the debug print.
float ECamera::FindGroundAhead(float x, float y, float requested) {
  // Without an entity the rotation is the zero matrix and the point ahead is
  // (x, y) itself.
  const OstVector_cl ahead = GetEntityRotationMatrix() * OstVector_cl(kGroundAhead, 0.0f, 0.0f);
  const OstVector_cl point(x + ahead.x, y + ahead.y, 0.0f);
  if (ECameraGround* ground = ECameraGround::Get()) {
    m_groundHeight = ground->GetTopHeight(point);
  } else {
    OstTraceLineInfo_t hit{};
    if (Ostra::CollisionToolkit.TraceLine(OstVector_cl(point.x, point.y, kTraceTop),
                                          OstVector_cl(point.x, point.y, kTraceBottom), 0xFFFFFFFFu,
                                          0u, nullptr, nullptr, &hit) == 0) {
      m_groundHeight = hit.touchPoint.z;
    }
  }
  if (r_debug.m_boolValue) Ostra::Message.Print(200, 200, "%f %f", m_groundHeight, requested);
  return m_groundHeight;
}

// With limits of 2000 and 4000 the relative height stays within 0 to 2000, as m_minHeight is added
// separately. With m_absoluteHeightFlag set there is no upper limit.
float ECamera::LimitHeight(float h) const {
  h = std::max(h, 0.0f);
  if (!m_absoluteHeightFlag) h = std::min(h, m_maxHeight - m_minHeight);
  return h;
}

void ECamera::MoveEntityTo(float x, float y, float z) {
  // An inactive camera leaves its entity alone, but the callers still store the new position.
  if (!m_active || !m_entity) return;
  m_entity->SetPosition(x, y, z);
  m_entity->UpdateEntityChangedStatus();
}

void ECamera::SetPosition(const OstVector_cl& position) {
  SetPosition(position.x, position.y, position.z);
}

// Here h is relative. With ground 100, limits 2000 and 4000 and the flag off, h = 2500 is limited
// to 2000 and the world z becomes 2000 + 100 + 2000 = 4100.
void ECamera::SetPosition(float x, float y, float h) {
  // The ground is taken ahead of the position the camera has now.
  const float ground = FindGroundAhead(m_position[0], m_position[1], h);
  const float limited = LimitHeight(h);
  m_absoluteHeight = m_absoluteHeightFlag ? ground + limited : m_minHeight + ground + limited;
  MoveEntityTo(x, y, m_absoluteHeight);
  m_position[0] = x, m_position[1] = y, m_position[2] = limited;
}

void ECamera::SetAbsolutePosition(const OstVector_cl& position) {
  SetAbsolutePosition(position.x, position.y, position.z);
}

// Takes a world z and, unlike SetPosition, looks for the ground ahead of the new x and y. With the
// same numbers, z = 5000 is 2900 above 2100; limiting that to 2000 lowers z by 900 to 4100.
void ECamera::SetAbsolutePosition(float x, float y, float z) {
  const float ground = FindGroundAhead(x, y, z);
  const float relative = m_absoluteHeightFlag ? z - ground : z - (m_minHeight + ground);
  const float limited = LimitHeight(relative);
  m_absoluteHeight = z + (limited - relative);
  MoveEntityTo(x, y, m_absoluteHeight);
  m_position[0] = x, m_position[1] = y, m_position[2] = limited;
}

// Skips LimitHeight, so z counts as a relative height of any size.
void ECamera::SetPositionDirect(float x, float y, float z) {
  VCamera::SetPosition(x, y, z);
  const float ground = FindGroundAhead(x, y, z);
  m_absoluteHeight = m_absoluteHeightFlag ? ground + z : m_minHeight + ground + z;
}

// Gives the world z, so the result fits SetAbsolutePosition. Passed to SetPosition, it would have
// the ground height added a second time; GetStoredPosition gives the relative form.
OstVector_cl ECamera::GetPosition() const {
  return OstVector_cl(m_position[0], m_position[1], m_absoluteHeight);
}

OstVector_cl ECamera::GetStoredPosition() const {
  return OstVector_cl(m_position[0], m_position[1], m_position[2]);
}

void ECamera::MoveRelative(const OstVector_cl& delta) {
  MoveRelative(delta.x, delta.y, delta.z);
}

void ECamera::MoveRelative(float dx, float dy, float dz) {
  OstMatrix3x3_cl yaw;
  // Only the first angle is used, so a camera that looks down still moves level; dz changes the
  // relative height, which SetPosition then limits.
  Ostra::Math.EulerToMatrix(m_orientation[0], 0.0f, 0.0f, yaw);
  const OstVector_cl turned = yaw * OstVector_cl(dx, dy, dz);
  SetPosition(m_position[0] + turned.x, m_position[1] + turned.y, m_position[2] + turned.z);
}

void ECamera::Turn(const OstVector_cl& delta) {
  Turn(delta.x, delta.y, delta.z);
}

void ECamera::Turn(float da, float db, float dc) {
  SetOrientation(m_orientation[0] + da, m_orientation[1] + db, m_orientation[2] + dc);
}

// The order is the file format and must match SerializeFrom. The position is saved with its
// relative height, and the world z follows as a value of its own.
bool ECamera::SerializeTo(ESerializer& serializer) {
  serializer.WriteBLString(m_name);
  serializer.WriteBool(m_active);
  serializer.WriteFloat(m_fieldOfView);
  serializer.WriteVector(GetStoredPosition());
  serializer.WriteVector(GetOrientation());
  serializer.WriteFloat(m_absoluteHeight);
  serializer.WriteFloat(m_groundHeight);
  serializer.WriteBool(m_absoluteHeightFlag);
  serializer.WriteFloat(m_minHeight);
  serializer.WriteFloat(m_maxHeight);
  serializer.WriteFloat(m_minPitch);
  serializer.WriteFloat(m_maxPitch);
  return !serializer.Failed();
}

bool ECamera::SerializeFrom(ESerializer& serializer) {
  // The values land in the fields as they are (the active flag too: the
  // scene restores its own camera, which it keeps active); the entity
  // follows at the camera's next move or ReInit.
  serializer.ReadBLString(&m_name);
  serializer.ReadBool(&m_active);
  serializer.ReadFloat(&m_fieldOfView);
  OstVector_cl position;
  serializer.ReadVector(&position);
  m_position[0] = position.x, m_position[1] = position.y, m_position[2] = position.z;
  OstVector_cl angles;
  serializer.ReadVector(&angles);
  m_orientation[0] = angles.x, m_orientation[1] = angles.y, m_orientation[2] = angles.z;
  serializer.ReadFloat(&m_absoluteHeight);
  serializer.ReadFloat(&m_groundHeight);
  serializer.ReadBool(&m_absoluteHeightFlag);
  // Older saves do not contain the four limits. Reading them anyway would consume the bytes of
  // whatever follows the camera, so the console variables fill in.
  if (serializer.GetVersion() < kLimitsVersion) {
    m_minHeight = tx_mincamz.m_floatValue;
    m_maxHeight = tx_maxcamz.m_floatValue;
    m_minPitch = tx_mincampitch.m_floatValue;
    m_maxPitch = tx_maxcampitch.m_floatValue;
  } else {
    serializer.ReadFloat(&m_minHeight);
    serializer.ReadFloat(&m_maxHeight);
    serializer.ReadFloat(&m_minPitch);
    serializer.ReadFloat(&m_maxPitch);
  }
  return !serializer.Failed();
}

void ECamera::PlaceSceneCamera(const OstVector_cl& position, const OstVector_cl& orientation) {
  // The orientation comes first because FindGroundAhead uses the entity's rotation to pick the
  // ground point.
  SetOrientation(orientation);
  SetPosition(position);
}

// Same order as PlaceSceneCamera, but the height is not limited.
void ECamera::MoveSceneCameraDirect(const OstVector_cl& position, const OstVector_cl& orientation) {
  SetOrientation(orientation);
  SetPositionDirect(position.x, position.y, position.z);
}
