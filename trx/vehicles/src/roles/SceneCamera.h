// The game camera's position, which the ropes of the rescue helicopter and
// the crane face: each is a flat strip turned towards the viewer.
#pragma once

#include "ostra71/math/OstVector.h"
#include "world/scene/EScene.h"
#include "world/view/ECamera.h"

namespace vehicle_roles {

// False when the scene has no game camera.
inline bool GetSceneCameraPosition(OstVector_cl& out) {
  EScene* scene = EScene::GetInstance();
  const auto* camera =
      scene != nullptr ? dynamic_cast<const ECamera*>(scene->GetSceneCamera()) : nullptr;
  if (camera == nullptr) return false;
  out = camera->GetPosition();
  return true;
}

}  // namespace vehicle_roles
