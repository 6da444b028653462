// The engine's side of the camera.
#pragma once

#include "ostra71/camera/OstCamera.h"

struct OstCameraAccess {
  // Keeps the pose the camera had from its entity and forgets the entity.
  static void Detach(OstCamera_cl& camera);
  // The entity removal listener: Ostra::Camera lets go of a removed entity.
  static void OnEntityRemoved(OstBaseEntity_cl* entity);
  // Ostra::Init and DeInit: at the origin, unturned, attached to nothing.
  static void Reset(OstCamera_cl& camera);
};
