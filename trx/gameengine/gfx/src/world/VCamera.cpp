/*
 * Keeps a camera's position and orientation in the camera itself and copies them to an engine
 * entity, which the engine's camera is attached to while this one is active. The stored values
 * outlive the entity, so ReInit can replace it and put the new one in the same place. Camera and
 * entity point at each other, and both links are cut before an entity is removed.
 */
#include "gfx/world/VCamera.h"

#include "gfx/world/CameraEntities.h"
#include "gfx/world/VCameraManager.h"
#include "gfx/world/VWorld.h"

#include "baselib/console/BLConsole.h"

#include "ostra71/camera/OstCamera.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/render/OstRenderer.h"

namespace {

// The running number of the cameras' own names, program-wide.
int g_cameraCounter = 0;

bool WorldLoaded() {
  const VWorld* world = VWorld::Existing();
  return world && world->IsLoaded();
}

}  // namespace

// Numbers start at 0, so the first unnamed camera is "Camera0". Cameras given a name use up no
// number.
VCamera::VCamera() : m_name("Camera%i", g_cameraCounter++) {}

VCamera::VCamera(const char* name) : m_name(name) {}

VCamera::~VCamera() {
  // The links are cleared before the removal so that the entity's OnDeInit finds no camera to call
  // back while this one is being destroyed. The engine's camera is detached only if it follows
  // this very entity, as another camera may have it by now.
  if (m_entity) {
    OstbaseCameraEntity* entity = m_entity;
    m_entity = nullptr;
    entity->SetCamera(nullptr);
    if (Ostra::Camera.GetEntity() == entity) Ostra::Camera.AttachToEntity(nullptr);
    if (VWorld* world = VWorld::Existing())
      world->RemoveEntity(entity);
    else
      Ostra::Game.RemoveEntity(entity);
  }
  if (VCameraManager* manager = VCameraManager::Existing())
    if (manager->GetActiveCamera() == this) manager->SetActiveCameraField(nullptr);
}

OstbaseCameraEntity* VCamera::CreateEntity() {
  OstBaseEntity_cl* entity = VWorld::GetInstance()->CreateEntity(
      "OstbaseCameraEntity", OstVector_cl(m_position[0], m_position[1], m_position[2]));
  return dynamic_cast<OstbaseCameraEntity*>(entity);
}

// Replaces the entity, or creates the first one. If creation fails, the camera is left without an
// entity but keeps its stored values. Position and orientation are set directly because MoveEntity
// and TurnEntity do nothing for an inactive camera.
void VCamera::ReInit() {
  if (m_entity) {
    OstbaseCameraEntity* old = m_entity;
    m_entity = nullptr;
    old->SetCamera(nullptr);
    VWorld::GetInstance()->RemoveEntity(old);
  }
  OstbaseCameraEntity* entity = CreateEntity();
  if (!entity) {
    BLGetConsole()->DebugPrintLog("?VCamera::ReInit(): could not create VCamEntity");
    return;
  }
  m_entity = entity;
  m_fieldOfView = Ostra::Renderer.GetPerspective();
  m_entity->SetPosition(m_position[0], m_position[1], m_position[2]);
  m_entity->SetOrientation(m_orientation[0], m_orientation[1], m_orientation[2]);
  m_entity->SetCamera(this);
  if (m_active) Ostra::Camera.AttachToEntity(m_entity, OstVector_cl(), nullptr);
}

// Without a loaded world only the flag and the manager's field change, and a later ReInit attaches
// the entity because m_active is set. Switching off detaches the engine's camera and clears the
// field without checking who holds them, so switch the old camera off before switching the new one
// on.
void VCamera::SetActive(bool active) {
  if (active == m_active) return;
  m_active = active;
  VCameraManager* manager = VCameraManager::GetInstance();
  if (WorldLoaded()) {
    if (active) {
      if (!m_entity) ReInit();
      if (m_entity) {
        Ostra::Camera.AttachToEntity(m_entity, OstVector_cl(), nullptr);
        // Moves made while inactive were only stored: after SetPosition(100, 0, 50) the entity
        // stays put until this call. m_active must already be true, or both calls return at once.
        MoveEntity();
        TurnEntity();
      }
    } else {
      Ostra::Camera.AttachToEntity(nullptr);
      manager->SetActiveCameraField(nullptr);
    }
  }
  manager->SetActiveCameraField(active ? this : nullptr);
}

void VCamera::SetPosition(const OstVector_cl& position) {
  SetPosition(position.x, position.y, position.z);
}

void VCamera::SetPosition(float x, float y, float z) {
  m_position[0] = x, m_position[1] = y, m_position[2] = z;
  MoveEntity();
}

OstVector_cl VCamera::GetPosition() const {
  return OstVector_cl(m_position[0], m_position[1], m_position[2]);
}

void VCamera::SetOrientation(const OstVector_cl& angles) {
  SetOrientation(angles.x, angles.y, angles.z);
}

void VCamera::SetOrientation(float yaw, float pitch, float roll) {
  m_orientation[0] = yaw, m_orientation[1] = pitch, m_orientation[2] = roll;
  TurnEntity();
}

OstVector_cl VCamera::GetOrientation() const {
  return OstVector_cl(m_orientation[0], m_orientation[1], m_orientation[2]);
}

OstVector_cl VCamera::GetEntityPosition() const {
  if (!m_entity || !m_active) return OstVector_cl();
  return m_entity->GetPosition();
}

// Without an entity the answer is all zeros, not the identity. Unlike GetEntityPosition, this also
// answers for an inactive camera.
OstMatrix3x3_cl VCamera::GetEntityRotationMatrix() const {
  if (!m_entity) return OstMatrix3x3_cl(0, 0, 0, 0, 0, 0, 0, 0, 0);
  return m_entity->GetRotationMatrix();
}

void VCamera::MoveEntity() {
  if (!m_active || !m_entity) return;
  m_entity->SetPosition(m_position[0], m_position[1], m_position[2]);
  m_entity->UpdateEntityChangedStatus();
}

void VCamera::TurnEntity() {
  if (!m_active || !m_entity) return;
  m_entity->SetOrientation(m_orientation[0], m_orientation[1], m_orientation[2]);
  m_entity->UpdateEntityChangedStatus();
}
