/*
 * Gives EScene one creator per map actor type, so that an actor can be built from its type
 * constant alone. Each lambda captures nothing and hands a newly allocated object to its caller.
 */
#include "world/mapactors/MapActorCreators.h"

#include "world/actors/EAmbientPolygon.h"
#include "world/actors/EStreet.h"
#include "world/mapactors/EPath.h"
#include "world/mapactors/ESpawnPoint.h"
#include "world/mapactors/EStoppingPoint.h"
#include "world/mapactors/EWaitingPoint.h"
#include "world/scene/EScene.h"

// Has to run before the scene is asked to build one of these types.
void RegisterMapActorCreators() {
  EScene::RegisterActorCreator(ACTOR_PATH, [] { return new EPath; });
  EScene::RegisterActorCreator(ACTOR_SPAWNPOINT, [] { return new ESpawnPoint; });
  EScene::RegisterActorCreator(ACTOR_STOPPINGPOINT, [] { return new EStoppingPoint; });
  EScene::RegisterActorCreator(ACTOR_WAITINGPOINT, [] { return new EWaitingPoint; });
  // Streets and ambient polygons, which a map file and a save game hold too.
  EScene::RegisterActorCreator(ACTOR_STREET, [] { return new EStreet; });
  EScene::RegisterActorCreator(ACTOR_AMBIENTPOLYGON, [] { return new EAmbientPolygon; });
}
