/*
 * Forwards each request to the current EScene and answers null when there is none. The instance is
 * looked up anew on every call and no pointer is stored, so these functions can be called before a
 * scene exists or after it has gone.
 */
#include "mapactors/SceneAccess.h"

#include "world/mapactors/EPath.h"
#include "world/mapactors/EWaitingPoint.h"
#include "world/scene/EScene.h"

namespace mapactors {

EGrid* SceneGrid() {
  EScene* scene = EScene::GetInstance();
  // The address of the scene's own grid, so it must not be kept beyond the scene's life.
  return scene != nullptr ? &scene->GetGrid() : nullptr;
}

EPath* SceneFindPath(const char* name) {
  EScene* scene = EScene::GetInstance();
  // The cast is not checked at run time; it relies on the scene returning nothing but EPath
  // objects from its path lookups.
  return scene != nullptr ? static_cast<EPath*>(scene->FindPath(name)) : nullptr;
}

EPath* SceneGetPath(int id) {
  EScene* scene = EScene::GetInstance();
  return scene != nullptr ? static_cast<EPath*>(scene->GetPath(id)) : nullptr;
}

EWaitingPoint* SceneGetWaitingPoint(int id) {
  EScene* scene = EScene::GetInstance();
  return scene != nullptr ? static_cast<EWaitingPoint*>(scene->GetWaitingPoint(id)) : nullptr;
}

ESceneObject* SceneGetGameObject(int id) {
  EScene* scene = EScene::GetInstance();
  return scene != nullptr ? scene->GetGameObject(id) : nullptr;
}

EWaitingPoint* SceneCreateWaitingPoint() {
  EScene* scene = EScene::GetInstance();
  // Tested before the new, so that no point is allocated without a scene to take it.
  if (scene == nullptr) return nullptr;
  // Built here rather than through the scene's creator, so that the point
  // is a waiting point whatever creator the program registered.
  return static_cast<EWaitingPoint*>(scene->AddActor(new EWaitingPoint, false));
}

ESceneObject* SceneCreateObject(EPrototype* prototype) {
  EScene* scene = EScene::GetInstance();
  return scene != nullptr ? scene->CreateObject(prototype) : nullptr;
}

}  // namespace mapactors
