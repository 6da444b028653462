/*
 * Ties each volume actor type to a function that creates it, so the scene can make one from the
 * type alone. The register function must run before the scene needs such an actor.
 */
#include "world/mapactors/EVolumeActorCreators.h"

#include "world/mapactors/EForceField.h"
#include "world/mapactors/EForceVolume.h"
#include "world/mapactors/ETrigger.h"
#include "world/mapactors/EVirtualObject.h"
#include "world/scene/EScene.h"

void RegisterVolumeActorCreators() {
  EScene::RegisterActorCreator(ACTOR_TRIGGER, [] { return new ETrigger; });
  EScene::RegisterActorCreator(ACTOR_VIRTUAL, [] { return new EVirtualObject; });
  EScene::RegisterActorCreator(ACTOR_FORCEFIELD, [] { return new EForceField; });
  EScene::RegisterActorCreator(ACTOR_FORCEVOLUME, [] { return new EForceVolume; });
  // The editor's new field: radius and force as the scene passes them.
  EScene::RegisterForceFieldCreator(
      [](const OstVector_cl& position, float radius, float force) -> EActor* {
        // The caller receives a heap object through its EActor base.
        return new EForceField(position, radius, force);
      });
}
