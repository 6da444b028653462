/*
 * Deselects the owner, if it is selected, so that the scene's selection no longer holds it, and
 * ends in the same update with kFinishedHide; without an owner or a scene it only returns that
 * result.
 */
#include "actions/classes/EActionDeleteOwner.h"

#include "actions/base/ActionRegistry.h"
#include "objects/core/EGenericObject.h"
#include "world/scene/EScene.h"

namespace {

const ActionClassRegistration<EActionDeleteOwner> kDeleteOwnerRegistration("EActionDeleteOwner");

}  // namespace

EActionDeleteOwner::~EActionDeleteOwner() = default;

int EActionDeleteOwner::Update() {
  EGenericObject* owner = GetOwner();
  EScene* scene = EScene::GetInstance();
  if (owner != nullptr && scene != nullptr && owner->IsSelected()) scene->Deselect(owner);
  return kFinishedHide;
}

void EActionDeleteOwner::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
}
