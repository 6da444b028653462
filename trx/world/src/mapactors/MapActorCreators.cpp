#include "world/mapactors/MapActorCreators.h"

#include "world/mapactors/EPath.h"
#include "world/mapactors/ESpawnPoint.h"
#include "world/mapactors/EStoppingPoint.h"
#include "world/mapactors/EWaitingPoint.h"
#include "world/scene/EScene.h"

void RegisterMapActorCreators() {
  EScene::RegisterActorCreator(ACTOR_PATH, [] { return new EPath; });
  EScene::RegisterActorCreator(ACTOR_SPAWNPOINT, [] { return new ESpawnPoint; });
  EScene::RegisterActorCreator(ACTOR_STOPPINGPOINT, [] { return new EStoppingPoint; });
  EScene::RegisterActorCreator(ACTOR_WAITINGPOINT, [] { return new EWaitingPoint; });
}
