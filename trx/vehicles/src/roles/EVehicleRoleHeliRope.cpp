// The rescue helicopter's winch: the rope's target, its camera-facing strip
// and the stretcher entity hanging at its end, with the person on it.
#include "roles/EVehicleRoleHeli.h"

#include "objects/core/EGenericObject.h"
#include "objects/models/ObjectShading.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "roles/SceneCamera.h"
#include "vehicles/vehicle/EVehicle.h"
#include "world/scene/EScene.h"
#include "world/scene/EShaderCache.h"

#include <cmath>

namespace {

// Below this length the strip's cross product gives no direction (the
// camera on the rope's line, or a rope of length 0).
constexpr float kMinSideLength = 1e-4f;

// The unit vector across the rope seen from the camera at a point of it;
// the helicopter's left axis where the view gives none.
OstVector_cl RopeSide(const OstVector_cl& view, const OstVector_cl& along,
                      const OstVector_cl& fallback) {
  OstVector_cl side = view.Cross(along);
  const float length = side.GetLength();
  if (!(length > kMinSideLength)) return fallback;
  return side * (1.0f / length);
}

void PutRopeVertex(EVehicleRoleHeli::RopeVertex& vertex, const OstVector_cl& at, float u, float v) {
  vertex.x = at.x;
  vertex.y = at.y;
  vertex.z = at.z;
  vertex.u = u;
  vertex.v = v;
  for (uint8_t& channel : vertex.colour) channel = 255;
}

}  // namespace

void EVehicleRoleHeli::SetStretcherTransport(EGenericObject* person) {
  m_stretcherPerson = person != nullptr ? person->GetID() : -1;
}

void EVehicleRoleHeli::SetRopeTarget(float x, float y, float z) {
  m_ropeActive = true;
  m_ropeTarget = OstVector_cl(x, y, z);
  // The ends as they stand now: a rope that was never out (or was hidden
  // while the helicopter flew on) would otherwise be compared from where it
  // last hung and could start by winding in.
  PlaceRopeEnds();
  ShowStretcher(true);
}

void EVehicleRoleHeli::SetRopeTargetToVehicle() {
  m_ropeActive = true;
  m_ropeTarget = GetVehicle().GetObjectPosition();
  if (m_stretcherPerson != -1) m_ropeTarget.z -= kLoadedHang;
}

bool EVehicleRoleHeli::IsRopeAtTarget() const {
  return std::fabs(m_ropeBottom.z - m_ropeTarget.z) < kRopeArrival;
}

void EVehicleRoleHeli::HideRope() {
  ShowStretcher(false);
  if (m_ropeObject != nullptr) m_ropeObject->SetVisible(false);
  m_ropeActive = false;
}

void EVehicleRoleHeli::ReplaceStretcherModel() {
  if (!IsRescueHelicopter()) return;
  RemoveStretcherEntity();
  CreateStretcherEntity(m_stretcherPerson == -1 ? kEmptyStretcherModel : kFullStretcherModel);
  ShowStretcher(true);
}

void EVehicleRoleHeli::PlaceRopeEnds() {
  m_ropeTop = GetVehicle().GetObjectPosition() + OstVector_cl(0.0f, 0.0f, kRopeTopHeight);
  m_ropeBottom = m_ropeTop - OstVector_cl(0.0f, 0.0f, m_ropeLength);
}

void EVehicleRoleHeli::UpdateRope() {
  PlaceRopeEnds();
  const OstVector_cl along = m_ropeBottom - m_ropeTop;
  const OstVector_cl left = GetVehicle().GetObjectRotation().GetColumn(1);
  OstVector_cl camera;
  const bool hasCamera = vehicle_roles::GetSceneCameraPosition(camera);
  const float half = 0.5f * kRopeWidth;
  const OstVector_cl topView = hasCamera ? m_ropeTop - camera : OstVector_cl();
  const OstVector_cl topSide = RopeSide(topView, along, left);
  m_ropeView = hasCamera ? m_ropeBottom - camera : OstVector_cl();
  m_ropeSide = RopeSide(m_ropeView, along, left);
  if (m_ropeMesh != nullptr) {
    if (auto* vertices = static_cast<RopeVertex*>(m_ropeMesh->LockVertices())) {
      PutRopeVertex(vertices[0], m_ropeTop - topSide * half, 0.0f, 0.0f);
      PutRopeVertex(vertices[1], m_ropeTop + topSide * half, 1.0f, 0.0f);
      PutRopeVertex(vertices[2], m_ropeBottom - m_ropeSide * half, 0.0f, 1.0f);
      PutRopeVertex(vertices[3], m_ropeBottom + m_ropeSide * half, 1.0f, 1.0f);
      m_ropeMesh->UnLockVertices();
    }
  }
  if (m_ropeObject != nullptr) m_ropeObject->SetVisible(true);
  if (m_stretcherEntity != nullptr)
    m_stretcherEntity->SetPosition(m_ropeBottom - OstVector_cl(0.0f, 0.0f, kStretcherHang));
}

// --- The stretcher entity and the rope's engine objects ---

void EVehicleRoleHeli::CreateStretcherEntity(const char* model) {
  m_stretcherEntity =
      Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(0.0f, 0.0f, 0.0f), nullptr, model);
  if (m_stretcherEntity == nullptr) return;
  // Lit by the ambient term alone and with its back faces culled.
  const int effect = EShaderCache::GetInstance()->GetEffect(
      ObjectShading::kFamilyLight,
      ObjectShading::kVariantAmbient | ObjectShading::kVariantCullBack);
  ObjectShading::ApplyEffectPair(m_stretcherEntity, effect, effect, true, false);
}

void EVehicleRoleHeli::RemoveStretcherEntity() {
  if (m_stretcherEntity != nullptr) Ostra::Game.RemoveEntityAndFreeModel(m_stretcherEntity);
  m_stretcherEntity = nullptr;
}

void EVehicleRoleHeli::ShowStretcher(bool shown) {
  if (m_stretcherEntity == nullptr) return;
  m_stretcherEntity->SetInvisibleInWorld(!shown);
  m_stretcherEntity->SetInvisibleInMirror(!shown);
}

void EVehicleRoleHeli::DeleteRope() {
  // The object first: it draws the buffer.
  delete m_ropeObject;
  m_ropeObject = nullptr;
  delete m_ropeMesh;
  m_ropeMesh = nullptr;
}
