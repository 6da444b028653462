/*
 * Registers the two camera entity classes with the engine and links an entity to its VCamera. The
 * base entity passes its init, its removal and each think on to the camera, if it has one.
 * VCamEntity adds a collision sphere and turns contacts with triggers into messages to them. Every
 * override runs its base class first.
 */
#include "gfx/world/CameraEntities.h"

#include "gfx/engine/GameModule.h"
#include "gfx/entities/GamePhysics.h"
#include "gfx/world/VCamera.h"

#include <strings.h>

V_IMPLEMENT_DYNCREATE(OstbaseCameraEntity, BaseGameEntity_cl, &g_FerrowynGameModule)
V_IMPLEMENT_DYNCREATE(VCamEntity, OstbaseCameraEntity, &g_FerrowynGameModule)

namespace {

OstBaseEntity_cl* CreateCameraEntity() {
  return new OstbaseCameraEntity;
}

OstBaseEntity_cl* CreateCamEntity() {
  return new VCamEntity;
}

}  // namespace

PluginDescriptor g_OstbaseCameraEntityPlugin = {
    "OstbaseCameraEntity", nullptr, nullptr,        &CreateCameraEntity,
    "OstbaseCameraEntity", 0,       "camera entity"};
PluginDescriptor g_VCamEntityPlugin = {
    "VCamEntity", nullptr, nullptr, &CreateCamEntity, "VCamEntity", 0, "free camera entity"};

namespace {
// Initializing this constant is what runs both registrations; the descriptors above must be
// defined before it.
const int g_cameraPluginsAdded = PluginManager_AddPlugin(&g_OstbaseCameraEntityPlugin) +
                                 PluginManager_AddPlugin(&g_VCamEntityPlugin);
}  // namespace

void OstbaseCameraEntity::InitFunction() {
  BaseGameEntity_cl::InitFunction();
  if (m_camera) m_camera->OnEntityInit();
}

void OstbaseCameraEntity::OnDeInit() {
  BaseGameEntity_cl::OnDeInit();
  // The camera may already hold another entity, so it is told to forget only this one.
  if (m_camera && m_camera->GetEntity() == this) m_camera->ForgetEntity();
  m_camera = nullptr;
}

void OstbaseCameraEntity::OnThink() {
  BaseGameEntity_cl::OnThink();
  if (m_camera) m_camera->Update();
}

VCamEntity::~VCamEntity() = default;

void VCamEntity::InitFunction() {
  OstbaseCameraEntity::InitFunction();
  GamePhysics* physics = GetGamePhysics();
  m_sphere = physics->CreateCollisionObject();
  if (m_sphere) {
    m_sphere->SetSphere(kSphereSize);
    m_sphere->SetCollisionGroup(23);
    physics->AddCollisionObject(m_sphere);
  }
  SetTraceAccuracy(0);
}

void VCamEntity::OnMessage(int id, intptr_t param1, intptr_t param2) {
  OstbaseCameraEntity::OnMessage(id, param1, param2);
  if (id != kGameContactMessage || !param1) return;
  const auto* contact = reinterpret_cast<const GameContact*>(param1);
  OstBaseEntity_cl* partner = contact->partnerEntity;
  // Bit 0 of the flags must be set: 3 passes, 2 does not. The class name is compared without
  // regard to case.
  if (!(contact->flags & 1u) || !partner) return;
  if (strcasecmp(partner->GetClassFullName(), "Trigger_cl") == 0) SendMsg(partner, 0, 0, 0);
}
