#include "gfx/world/CameraEntities.h"

#include "gfx/engine/GameModule.h"
#include "gfx/world/VCamera.h"

V_IMPLEMENT_DYNCREATE(OstbaseCameraEntity, OstBaseEntity_cl, &g_FerrowynGameModule)
V_IMPLEMENT_DYNCREATE(VCamEntity, OstbaseCameraEntity, &g_FerrowynGameModule)

PluginDescriptor g_OstbaseCameraEntityPlugin = {
    "OstbaseCameraEntity", nullptr, nullptr, nullptr, "OstbaseCameraEntity", 0, "camera entity"};
PluginDescriptor g_VCamEntityPlugin = {
    "VCamEntity", nullptr, nullptr, nullptr, "VCamEntity", 0, "free camera entity"};

namespace {
const int g_cameraPluginsAdded = PluginManager_AddPlugin(&g_OstbaseCameraEntityPlugin) +
                                 PluginManager_AddPlugin(&g_VCamEntityPlugin);
}  // namespace

void OstbaseCameraEntity::InitFunction() {
  OstBaseEntity_cl::InitFunction();
  if (m_camera) m_camera->OnEntityInit();
}

void OstbaseCameraEntity::OnDeInit() {
  OstBaseEntity_cl::OnDeInit();
  if (m_camera && m_camera->GetEntity() == this) m_camera->ForgetEntity();
  m_camera = nullptr;
}

void OstbaseCameraEntity::OnThink() {
  OstBaseEntity_cl::OnThink();
  if (m_camera) m_camera->Update();
}

VCamEntity::~VCamEntity() = default;

void VCamEntity::InitFunction() {
  OstbaseCameraEntity::InitFunction();
  SetTraceAccuracy(0);
}

void VCamEntity::OnMessage(int id, intptr_t param1, intptr_t param2) {
  OstbaseCameraEntity::OnMessage(id, param1, param2);
}
