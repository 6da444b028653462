#include "mapactors/SceneAccess.h"

#include "baselib/text/BLString.h"
#include "world/actors/EActorServices.h"
#include "world/mapactors/EPath.h"
#include "world/mapactors/EWaitingPoint.h"

#include <vector>

namespace mapactors {

namespace {

EActor* FindById(ActorType type, int id) {
  std::vector<EActor*> actors;
  ESceneServices::Get()->GetActors(type, actors);
  for (EActor* actor : actors) {
    if (actor->GetID() == id) return actor;
  }
  return nullptr;
}

}  // namespace

EGrid* SceneGrid() {
  return nullptr;
}

EPath* SceneFindPath(const char* name) {
  if (name == nullptr) return nullptr;
  std::vector<EActor*> paths;
  ESceneServices::Get()->GetActors(ACTOR_PATH, paths);
  for (EActor* actor : paths) {
    if (BLStrICmp(actor->GetName(), name) == 0) return static_cast<EPath*>(actor);
  }
  return nullptr;
}

EPath* SceneGetPath(int id) {
  return static_cast<EPath*>(FindById(ACTOR_PATH, id));
}

EWaitingPoint* SceneGetWaitingPoint(int id) {
  return static_cast<EWaitingPoint*>(FindById(ACTOR_WAITINGPOINT, id));
}

EActor* SceneGetGameObject(int id) {
  for (ActorType type :
       {ACTOR_OBJECT, ACTOR_HOUSE, ACTOR_VEHICLE, ACTOR_PERSON, ACTOR_OPEN_HOUSE}) {
    if (EActor* actor = FindById(type, id)) return actor;
  }
  return nullptr;
}

EWaitingPoint* SceneCreateWaitingPoint() {
  return nullptr;
}

EActor* SceneCreateObject(EPrototype*) {
  return nullptr;
}

}  // namespace mapactors
