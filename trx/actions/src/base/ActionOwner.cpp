#include "base/ActionOwner.h"

#include "actions/base/ActionPush.h"
#include "objects/core/EGenericObject.h"
#include "world/scene/EScene.h"

int GetOwnerSceneId(const EGenericObject* owner) {
  EScene* scene = EScene::GetInstance();
  if (owner == nullptr || scene == nullptr) return -1;
  return scene->GetGameObjectId(owner);
}

EGenericObject* FindOwnerBySceneId(int id) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return nullptr;
  // The scene's game objects are objects of this library, except where a
  // test fills the scene with plain holders: those own no queue.
  return dynamic_cast<EGenericObject*>(scene->GetGameObject(id));
}

EActionQueue* ActionQueueOf(EGenericObject* owner) {
  return owner != nullptr ? &owner->GetActionQueue() : nullptr;
}
