/*
 * Puts a tool bag down beside a worker and takes it away again, with the caller's pointer as the
 * only record kept here of the bag.
 */
#include "classes/ToolBagSupport.h"

#include "baselib/console/BLConsole.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/ObjectEnums.h"
#include "world/grid/EGrid.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/EScene.h"

namespace {

// Where the bag stands, in the worker's axes.
const OstVector_cl kToolBagOffset(8.0f, -30.0f, 35.0f);

}  // namespace

void RemoveToolBag(EGenericObject*& bag) {
  if (bag == nullptr) return;
  // The grid has to let go of the bag before the delete, or it would keep a dangling pointer.
  if (EScene* scene = EScene::GetInstance()) scene->GetGrid().RemoveActor(bag, true);
  delete bag;
  bag = nullptr;
}

void PlaceToolBag(EGenericObject& worker, EGenericObject*& bag, const char* who) {
  RemoveToolBag(bag);
  worker.RemoveEquipment();
  EPrototype* prototype = EPrototypeManager::GetInstance()->FindPrototype(kToolBagPrototype);
  if (prototype == nullptr) {
    BLGetConsole()->PrintLog("?%s: no tool bag (%s)", who, kToolBagPrototype);
    return;
  }
  bag = new EGenericObject(ACTOR_OBJECT, prototype);
  // The bag is not registered with the scene.
  bag->OnAddedToScene();
  bag->SetFlag(OF_BLOCKED);
  const OstMatrix3x3_cl& rotation = worker.GetObjectRotation();
  // The offset turns with the worker: unrotated at (100, 200, 0), he gets the bag at (108, 170,
  // 35).
  bag->SetPositionAndRotation(worker.GetObjectPosition() + rotation * kToolBagOffset, rotation);
}
