// GameObject's pushes, action-list queries and commands. Each push checks
// the unit and its target and hands over to the game object's push of the
// action class, which runs the push protocol (actions/base/ActionPush.h):
// nothing here creates an action outside it.
#include "Scripting/handles/GameObject.h"
#include "actions/base/ActionPush.h"
#include "actions/classes/EActionFight.h"
#include "actions/classes/EActionFindPath.h"
#include "gameobject/GameObjectTargets.h"
#include "objects/core/EActionQueue.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectVars.h"
#include "objects/core/EObjectVehicleServices.h"
#include "objects/persons/EPerson.h"
#include "world/mapactors/EPath.h"
#include "world/scene/EScene.h"

#include <strings.h>

namespace gameobject {

// Folds a null handle and one whose actor is gone into a single null, so the lookups and pushes
// below need one test only.
EActor* ActorOf(const Actor* target) {
  return target != nullptr && target->IsValid() ? target->GetStoredActor() : nullptr;
}

// Gives null when there is no scene, no game object of that id, or one that isn't an
// EGenericObject; dynamic_cast passes a null on as null.
EGenericObject* GameObjectById(int id) {
  EScene* scene = EScene::GetInstance();
  return scene != nullptr ? dynamic_cast<EGenericObject*>(scene->GetGameObject(id)) : nullptr;
}

// The actor is looked up again by its id among the scene's game objects instead of being cast, so
// a valid handle over an actor that isn't found there yields null.
EGenericObject* GameObjectOf(const Actor* target) {
  EActor* actor = ActorOf(target);
  return actor != nullptr ? GameObjectById(actor->GetID()) : nullptr;
}

// The kind has to match exactly. ActorType values can be joined as bits for a mask, but a joined
// value such as ACTOR_PERSON | ACTOR_VEHICLE would match neither a person nor a vehicle here.
EGenericObject* GameObjectOfKind(const Actor* target, ActorType kind) {
  EGenericObject* object = GameObjectOf(target);
  return object != nullptr && object->GetType() == kind ? object : nullptr;
}

// Asks the scene for a person by id and returns an EPerson, the type that PushActionArrest hands
// on as its target.
EPerson* PersonOf(const Actor* target) {
  EActor* actor = ActorOf(target);
  EScene* scene = EScene::GetInstance();
  if (actor == nullptr || scene == nullptr) return nullptr;
  return dynamic_cast<EPerson*>(scene->GetPerson(actor->GetID()));
}

// Uses the scene's own vehicle lookup rather than a comparison of GetType as in GameObjectOfKind,
// and returns the general object type.
EGenericObject* VehicleOf(const Actor* target) {
  EActor* actor = ActorOf(target);
  EScene* scene = EScene::GetInstance();
  if (actor == nullptr || scene == nullptr) return nullptr;
  return dynamic_cast<EGenericObject*>(scene->GetVehicle(actor->GetID()));
}

// A null on either side counts as different, even when both are null, and strcasecmp never sees
// it.
bool SameTextNoCase(const char* a, const char* b) {
  return a != nullptr && b != nullptr && strcasecmp(a, b) == 0;
}

}  // namespace gameobject

using gameobject::ActorOf;
using gameobject::GameObjectOf;
using gameobject::GameObjectOfKind;
using gameobject::PersonOf;
using gameobject::VehicleOf;

// PushActionHalt casts a HaltType to int and hands it to EActionHalt, so the script's values have
// to equal the action's. A change on one side alone stops the build here.
static_assert(HALT_PERSONS == EActionHalt::kPersons && HALT_VEHICLES == EActionHalt::kVehicles &&
              HALT_BOTH == EActionHalt::kBoth);

namespace {

// The unit's fire hose counts when its id is positive.
bool HoldsHose(const EGenericObject& unit) {
  return unit.GetFireHose() != nullptr && unit.GetFireHose()->GetID() > 0;
}

OstVector_cl Point(float x, float y, float z) {
  return OstVector_cl(x, y, z);
}

}  // namespace

// --- The move family ---

void GameObject::PushActionMove(ActionInsertMode Mode_, float PosX_, float PosY_, float PosZ_,
                                bool direct_) {
  // The order of the cases matters. A unit with a hose takes the hose move whatever direct_ says;
  // without a hose, direct_ false gives the move to a position, and direct_ true is split by
  // tx_rf_use between PushDirectMoveActions and the plain PushActionMove.
  EGenericObject* unit = GetObject();
  if (unit == nullptr) return;
  if (HoldsHose(*unit)) {
    unit->PushActionMoveWithHose(Mode_, PosX_, PosY_, PosZ_);
  } else if (!direct_) {
    unit->PushActionMoveToPosition(Mode_, Point(PosX_, PosY_, PosZ_), false);
  } else if (tx_rf_use.m_boolValue) {
    unit->PushDirectMoveActions(Mode_, Point(PosX_, PosY_, PosZ_));
  } else {
    unit->PushActionMove(Mode_, PosX_, PosY_, PosZ_);
  }
}

namespace {

// Shared by both target forms of PushActionMove. The target itself is handed over unless the unit
// holds a hose or a direct move is wanted while tx_rf_use is off; those two moves take
// coordinates. So direct true with tx_rf_use on ends in the same call as direct false.
void MoveToTarget(EGenericObject* unit, ActionInsertMode mode, EActor* target, TargetPoint pnt,
                  bool direct) {
  if (unit == nullptr || target == nullptr) return;
  if (HoldsHose(*unit)) {
    // The approach point is worked out once, at the push, so the coordinates handed over don't
    // follow a target that moves afterwards.
    const OstVector_cl at = target->GetApproachPoint(unit, pnt, 0, 0);
    unit->PushActionMoveWithHose(mode, at.x, at.y, at.z);
  } else if (direct && !tx_rf_use.m_boolValue) {
    const OstVector_cl at = target->GetApproachPoint(unit, pnt, 0, 0);
    unit->PushActionMove(mode, at.x, at.y, at.z);
  } else {
    unit->PushActionMoveToTarget(mode, target, pnt, 0.0f);
  }
}

}  // namespace

void GameObject::PushActionMove(ActionInsertMode Mode_, Actor* Target_, TargetPoint Pnt_,
                                bool direct_) {
  MoveToTarget(GetObject(), Mode_, ActorOf(Target_), Pnt_, direct_);
}

void GameObject::PushActionMove(ActionInsertMode Mode_, int TargetID_, TargetPoint Pnt_,
                                bool direct_) {
  EGenericObject* unit = GetObject();
  EScene* scene = EScene::GetInstance();
  if (unit == nullptr || scene == nullptr) return;
  MoveToTarget(unit, Mode_, scene->GetActor(TargetID_), Pnt_, direct_);
}

void GameObject::PushActionMoveFollow(ActionInsertMode Mode_, Actor* Target_, float NearDist_,
                                      float HaltDist_) {
  EGenericObject* unit = GetObject();
  // Only game objects can be followed. The stored actor is cast directly here, without the lookup
  // by id that GameObjectOf makes.
  auto* target = dynamic_cast<EGenericObject*>(ActorOf(Target_));
  if (unit == nullptr || target == nullptr) return;
  // The follow move is an EActionFindPath with TARGET_FOLLOW. The distances go last, NearDist_
  // before HaltDist_, and as both are floats a swap would compile unnoticed.
  PushActionInit<EActionFindPath>(unit, Mode_, target, static_cast<int>(TARGET_FOLLOW), 0.0f,
                                  NearDist_, HaltDist_);
}

// --- Pushes without a target ---

#define TRX_PUSH_NO_TARGET(Method)                               \
  void GameObject::Method(ActionInsertMode Mode_) {              \
    if (EGenericObject* unit = GetObject()) unit->Method(Mode_); \
  }
// Each line defines one method that forwards to the unit's method of the same name and does
// nothing when the handle has no object. A new entry needs that name with the same parameters on
// EGenericObject and a declaration in GameObject. The macro is undefined after its table, as are
// the ones below.
TRX_PUSH_NO_TARGET(PushActionNOP)
TRX_PUSH_NO_TARGET(PushActionStopPulling)
TRX_PUSH_NO_TARGET(PushActionDrop)
TRX_PUSH_NO_TARGET(PushActionRemoveEquipment)
TRX_PUSH_NO_TARGET(PushActionUnload)
TRX_PUSH_NO_TARGET(PushActionUnloadPerson)
TRX_PUSH_NO_TARGET(PushActionReturnToBase)
TRX_PUSH_NO_TARGET(PushActionPrepareAim)
TRX_PUSH_NO_TARGET(PushActionAimEnd)
TRX_PUSH_NO_TARGET(PushActionRedirect)
TRX_PUSH_NO_TARGET(PushActionDeinstall)
TRX_PUSH_NO_TARGET(PushActionDeleteOwner)
TRX_PUSH_NO_TARGET(PushActionBasketUp)
TRX_PUSH_NO_TARGET(PushActionUseCannon)
TRX_PUSH_NO_TARGET(PushActionStopUseCannon)
TRX_PUSH_NO_TARGET(PushActionDogSearch)
TRX_PUSH_NO_TARGET(PushActionEmptyBoat)
TRX_PUSH_NO_TARGET(PushActionWaterOn)
TRX_PUSH_NO_TARGET(PushActionWaterOff)
TRX_PUSH_NO_TARGET(PushActionPutInBase)
#undef TRX_PUSH_NO_TARGET

// A point (x, y, z) and nothing else.
#define TRX_PUSH_POINT(Method)                                                    \
  void GameObject::Method(ActionInsertMode Mode_, float x_, float y_, float z_) { \
    if (EGenericObject* unit = GetObject()) unit->Method(Mode_, x_, y_, z_);      \
  }
TRX_PUSH_POINT(PushActionThrow)
TRX_PUSH_POINT(PushActionAirExtinguish)
TRX_PUSH_POINT(PushActionMoveWithHose)
TRX_PUSH_POINT(PushActionMoveWithDog)
TRX_PUSH_POINT(PushActionBasketDown)
TRX_PUSH_POINT(PushActionLetDownOnRope)
TRX_PUSH_POINT(PushActionDropWithCrane)
#undef TRX_PUSH_POINT

void GameObject::PushActionTurnTo(ActionInsertMode mode_, float tx_, float ty_, float tz_) {
  if (EGenericObject* unit = GetObject()) unit->PushActionTurnTo(mode_, tx_, ty_, tz_);
}

// One value.
#define TRX_PUSH_VALUE(Method, Type)                                 \
  void GameObject::Method(ActionInsertMode Mode_, Type v_) {         \
    if (EGenericObject* unit = GetObject()) unit->Method(Mode_, v_); \
  }
// The second macro argument is the parameter's type. Texts are passed on as they come, a null
// included, because the macro tests the unit alone.
TRX_PUSH_VALUE(PushActionSwitchAnim, const char*)
TRX_PUSH_VALUE(PushActionShowHide, bool)
TRX_PUSH_VALUE(PushActionTag, const char*)
TRX_PUSH_VALUE(PushActionWait, float)
TRX_PUSH_VALUE(PushActionEnableEffect, bool)
TRX_PUSH_VALUE(PushActionDive, float)
TRX_PUSH_VALUE(PushActionInterruptAnim, const char*)
TRX_PUSH_VALUE(PushActionDogDig, float)
TRX_PUSH_VALUE(PushActionDisappear, float)
TRX_PUSH_VALUE(PushActionLightOn, bool)
#undef TRX_PUSH_VALUE

void GameObject::PushActionEquipWeapon(ActionInsertMode Mode_, bool equip_) {
  if (EGenericObject* unit = GetObject()) unit->PushActionEquipWeapon(Mode_, equip_ ? 1 : 0);
}

void GameObject::PushActionEmitParticles(ActionInsertMode Mode_, const char* name_, float time_) {
  if (EGenericObject* unit = GetObject()) unit->PushActionEmitParticles(Mode_, name_, time_);
}

void GameObject::PushActionUsePath(ActionInsertMode Mode_, const char* Path_, float Speed_) {
  EGenericObject* unit = GetObject();
  EScene* scene = EScene::GetInstance();
  if (unit == nullptr || scene == nullptr || Path_ == nullptr) return;
  // The name is resolved at the push. An unknown name, or one whose object isn't an EPath, pushes
  // nothing and so leaves the present actions alone, even with ACTION_NEWLIST.
  auto* path = dynamic_cast<EPath*>(scene->FindPath(Path_));
  if (path != nullptr) unit->PushActionUsePath(Mode_, path, true, Speed_);
}

void GameObject::PushActionFlyTo(ActionInsertMode Mode_, float x_, float y_, float z_,
                                 bool landing_, float landingDirection_) {
  if (EGenericObject* unit = GetObject())
    unit->PushActionFlyTo(Mode_, x_, y_, z_, landing_, landingDirection_);
}

void GameObject::PushActionHalt(ActionInsertMode Mode_, float radius, HaltType type) {
  if (EGenericObject* unit = GetObject())
    PushActionInit<EActionHalt>(unit, Mode_, radius, static_cast<int>(type));
}

void GameObject::PushActionThrowStone(ActionInsertMode Mode_, float x_, float y_, float z_,
                                      float lifeDuration_) {
  if (EGenericObject* unit = GetObject())
    unit->PushActionThrowStone(Mode_, x_, y_, z_, lifeDuration_);
}

void GameObject::PushActionJump(ActionInsertMode Mode_, float x_, float y_, float z_,
                                bool useFindFreePos_) {
  if (EGenericObject* unit = GetObject()) unit->PushActionJump(Mode_, x_, y_, z_, useFindFreePos_);
}

// --- Pushes with a target ---

// The target as the lookup finds it; the push only when found.
#define TRX_PUSH_TARGET(Method, Lookup)                             \
  void GameObject::Method(ActionInsertMode Mode_, Actor* Target_) { \
    EGenericObject* unit = GetObject();                             \
    if (unit == nullptr) return;                                    \
    if (auto* target = Lookup) unit->Method(Mode_, target);         \
  }
// Each entry pairs a method with the lookup for its target. GameObjectOfKind admits one kind,
// GameObjectOf takes a game object of whatever kind, and PersonOf and VehicleOf use the scene's
// own lookups. The lookup expression reads Target_ from inside the macro and runs only once the
// unit is known. auto* keeps its type, so PushActionCallDog receives an EPerson. A target that
// isn't found ends the call without a push or a message.
TRX_PUSH_TARGET(PushActionEnterCar, GameObjectOfKind(Target_, ACTOR_VEHICLE))
TRX_PUSH_TARGET(PushActionLeaveCar, GameObjectOfKind(Target_, ACTOR_VEHICLE))
TRX_PUSH_TARGET(PushActionPull, GameObjectOf(Target_))
TRX_PUSH_TARGET(PushActionPickUp, GameObjectOf(Target_))
TRX_PUSH_TARGET(PushActionLoadUp, GameObjectOf(Target_))
TRX_PUSH_TARGET(PushActionAskPerson, GameObjectOfKind(Target_, ACTOR_PERSON))
TRX_PUSH_TARGET(PushActionLift, GameObjectOfKind(Target_, ACTOR_PERSON))
TRX_PUSH_TARGET(PushActionTurnTo, GameObjectOf(Target_))
TRX_PUSH_TARGET(PushActionShoot, GameObjectOf(Target_))
TRX_PUSH_TARGET(PushActionNegotiate, GameObjectOf(Target_))
TRX_PUSH_TARGET(PushActionRepair, GameObjectOf(Target_))
TRX_PUSH_TARGET(PushActionInstall, GameObjectOf(Target_))
TRX_PUSH_TARGET(PushActionPutInCar, GameObjectOf(Target_))
TRX_PUSH_TARGET(PushActionEnterBasket, VehicleOf(Target_))
TRX_PUSH_TARGET(PushActionEnterHouse, GameObjectOf(Target_))
TRX_PUSH_TARGET(PushActionLeaveHouse, GameObjectOf(Target_))
TRX_PUSH_TARGET(PushActionTurnBase, GameObjectOf(Target_))
TRX_PUSH_TARGET(PushActionLiftWithRope, GameObjectOfKind(Target_, ACTOR_PERSON))
TRX_PUSH_TARGET(PushActionCool, GameObjectOf(Target_))
TRX_PUSH_TARGET(PushActionLiftWithCrane, GameObjectOf(Target_))
TRX_PUSH_TARGET(PushActionUse, GameObjectOf(Target_))
TRX_PUSH_TARGET(PushActionHeliFollow, GameObjectOf(Target_))
TRX_PUSH_TARGET(PushActionCallDog, PersonOf(Target_))
TRX_PUSH_TARGET(PushActionJumpOnPad, GameObjectOf(Target_))
TRX_PUSH_TARGET(PushActionExamineVehicle, VehicleOf(Target_))
#undef TRX_PUSH_TARGET

void GameObject::PushActionPush(ActionInsertMode Mode_, Actor* Target_, float Power_) {
  // Pushes with an extra value are written out because the table above takes a target alone; this
  // one keeps its rule that both unit and target must be found.
  EGenericObject* unit = GetObject();
  EGenericObject* target = GameObjectOf(Target_);
  if (unit != nullptr && target != nullptr) unit->PushActionPush(Mode_, target, Power_);
}

void GameObject::PushActionGetEquipment(ActionInsertMode Mode_, Actor* Target_,
                                        EquipmentType equipment_) {
  EGenericObject* unit = GetObject();
  EGenericObject* target = GameObjectOf(Target_);
  if (unit != nullptr && target != nullptr) unit->PushActionGetEquipment(Mode_, target, equipment_);
}

void GameObject::PushActionExtinguish(ActionInsertMode Mode_, Actor* Target_, float Energy_) {
  EGenericObject* unit = GetObject();
  EGenericObject* target = GameObjectOf(Target_);
  if (unit != nullptr && target != nullptr) unit->PushActionExtinguish(Mode_, target, Energy_);
}

void GameObject::PushActionHeal(ActionInsertMode Mode_, Actor* Target_, bool JustStabilize_) {
  EGenericObject* unit = GetObject();
  // Only persons can be healed: a vehicle or a plain object as the target ends in null and no
  // push.
  EGenericObject* target = GameObjectOfKind(Target_, ACTOR_PERSON);
  if (unit != nullptr && target != nullptr) unit->PushActionHeal(Mode_, target, JustStabilize_);
}

void GameObject::PushActionArrest(ActionInsertMode Mode_, Actor* Target_, bool Fight_) {
  EGenericObject* unit = GetObject();
  EPerson* target = PersonOf(Target_);
  if (unit != nullptr && target != nullptr) unit->PushActionArrest(Mode_, target, Fight_);
}

void GameObject::PushActionRelease(ActionInsertMode Mode_) {
  EGenericObject* unit = GetObject();
  EScene* scene = EScene::GetInstance();
  // -1 means that the unit leads nobody, and then nothing is pushed.
  if (unit == nullptr || scene == nullptr || unit->GetLedPersonId() == -1) return;
  // The arrest is lifted now, at the push, and not when the action runs. If the person is no
  // longer in the scene, this step is skipped and the unit still gets its release action.
  if (auto* person = dynamic_cast<EPerson*>(scene->GetPerson(unit->GetLedPersonId())))
    person->SetArrested(false, unit);
  unit->PushActionRelease(Mode_);
}

void GameObject::PushActionUseEquipment(ActionInsertMode mode_, Actor* Target_, int childID_,
                                        float time_) {
  EGenericObject* unit = GetObject();
  EGenericObject* target = GameObjectOf(Target_);
  if (unit != nullptr && target != nullptr)
    unit->PushActionUseEquipment(mode_, target, childID_, time_);
}

void GameObject::PushActionAim(ActionInsertMode Mode_, Actor* Target_, float range_) {
  EGenericObject* unit = GetObject();
  EGenericObject* target = GameObjectOf(Target_);
  if (unit != nullptr && target != nullptr) unit->PushActionAim(Mode_, target, range_);
}

void GameObject::PushActionInstall(ActionInsertMode Mode_, int ID_) {
  EGenericObject* unit = GetObject();
  EScene* scene = EScene::GetInstance();
  // Only a vehicle of type VT_THW_FGRB_BLF may install by id. The actor kind is tested first, so
  // the vehicle service is asked about vehicles alone.
  if (unit == nullptr || scene == nullptr || unit->GetType() != ACTOR_VEHICLE) return;
  if (EObjectVehicleServices::Get()->GetVehicleType(unit) != VT_THW_FGRB_BLF) return;
  // The install point is handed over as an EActor, not as a game object, and an id without a point
  // pushes nothing.
  if (EActor* point = scene->GetBridgeInstallPoint(ID_)) unit->PushActionInstall(Mode_, point);
}

void GameObject::PushActionCrossBridge(ActionInsertMode Mode_, int BridgeID_) {
  EGenericObject* unit = GetObject();
  EScene* scene = EScene::GetInstance();
  if (unit == nullptr || scene == nullptr) return;
  // Crossing uses the same install points as PushActionInstall but sets no condition on the kind
  // of unit.
  if (EActor* point = scene->GetBridgeInstallPoint(BridgeID_))
    unit->PushActionCrossBridge(Mode_, point);
}

void GameObject::PushActionOpenDoor(ActionInsertMode Mode_, Actor* Target_, int childID_) {
  EGenericObject* unit = GetObject();
  EGenericObject* house = GameObjectOfKind(Target_, ACTOR_OPEN_HOUSE);
  if (unit != nullptr && house != nullptr) unit->PushActionOpenDoor(Mode_, house, childID_);
}

void GameObject::PushActionEnterHouse(ActionInsertMode Mode_, int TargetID_) {
  EGenericObject* unit = GetObject();
  // The id may belong to a game object of whatever kind; no test for a house is made at this
  // point.
  EGenericObject* house = gameobject::GameObjectById(TargetID_);
  if (unit != nullptr && house != nullptr) unit->PushActionEnterHouse(Mode_, house);
}

void GameObject::PushActionCannonExtinguish(ActionInsertMode Mode_, Actor* Target_, float Energy_,
                                            bool Cool_) {
  EGenericObject* unit = GetObject();
  EGenericObject* target = GameObjectOf(Target_);
  if (unit != nullptr && target != nullptr)
    unit->PushActionCannonExtinguish(Mode_, target, Energy_, Cool_);
}

void GameObject::PushActionEvacuate(ActionInsertMode Mode_, Actor* Target_) {
  EGenericObject* unit = GetObject();
  if (unit == nullptr) return;
  // No target is a valid request here: a null handle, or one whose actor is gone, pushes the
  // action with null. A live actor that is no game object matches neither branch and pushes
  // nothing.
  if (ActorOf(Target_) == nullptr) {
    unit->PushActionEvacuate(Mode_, nullptr);
  } else if (EGenericObject* target = GameObjectOf(Target_)) {
    unit->PushActionEvacuate(Mode_, target);
  }
}

void GameObject::PushActionRotateTarget(ActionInsertMode Mode_, Actor* Target_, float pitch_,
                                        float yaw_, float roll_, float timeInSec_) {
  EGenericObject* unit = GetObject();
  EGenericObject* target = GameObjectOf(Target_);
  if (unit != nullptr && target != nullptr)
    unit->PushActionRotateTarget(Mode_, target, pitch_, yaw_, roll_, timeInSec_);
}

void GameObject::PushActionFistFight(ActionInsertMode Mode_, Actor* Target_) {
  EGenericObject* unit = GetObject();
  // The action fights persons only; it refuses another kind itself.
  auto* target = dynamic_cast<EPerson*>(GameObjectOf(Target_));
  // The test asks for a game object, not for a person, so a vehicle as the target still gets here
  // and is pushed with a null target.
  if (unit != nullptr && GameObjectOf(Target_) != nullptr)
    PushActionInit<EActionFistFight>(unit, Mode_, target);
}

void GameObject::PushActionWolfpackWait(ActionInsertMode Mode_, Actor* VObject_,
                                        int TargetNumber_) {
  EGenericObject* unit = GetObject();
  // The area may be an actor of whatever kind, so ActorOf is used without the lookup among the
  // game objects.
  EActor* area = ActorOf(VObject_);
  if (unit != nullptr && area != nullptr) unit->PushActionWolfpackWait(Mode_, area, TargetNumber_);
}

void GameObject::PushActionExecuteCommand(ActionInsertMode Mode_, const char* Command_,
                                          Actor* Target_, int ChildID_, bool CheckTarget_) {
  EGenericObject* unit = GetObject();
  if (unit == nullptr) return;
  // A target handle given but gone makes the call do nothing; null is none.
  EActor* target = ActorOf(Target_);
  // PushActionEvacuate treats a handle whose actor is gone like null; this call keeps the two
  // apart, so a command meant for a lost target doesn't run without one.
  if (Target_ != nullptr && target == nullptr) return;
  unit->PushActionExecuteCommand(Mode_, Command_, target, ChildID_, CheckTarget_);
}

void GameObject::PushActionExecuteCommand(ActionInsertMode Mode_, const char* Command_, float x_,
                                          float y_, float z_) {
  if (EGenericObject* unit = GetObject())
    unit->PushActionExecuteCommand(Mode_, Command_, Point(x_, y_, z_));
}

// --- The action list ---

void GameObject::ClearActions() {
  if (EGenericObject* unit = GetObject()) unit->ClearActions();
}

// IsIdle and HasAnyAction aren't opposites: a handle without an object answers false to both, so
// !IsIdle() doesn't prove that there is an action.
bool GameObject::IsIdle() const {
  const EGenericObject* unit = GetObject();
  return unit != nullptr && unit->GetActionQueue().IsEmpty();
}

bool GameObject::HasAnyAction() const {
  const EGenericObject* unit = GetObject();
  return unit != nullptr && !unit->GetActionQueue().IsEmpty();
}

// Looks at the first action of the queue only; the ones waiting behind it don't count. Case is
// ignored, and a null name matches nothing.
bool GameObject::IsCurrentAction(const char* Action) const {
  const EGenericObject* unit = GetObject();
  if (unit == nullptr || unit->GetActionQueue().IsEmpty()) return false;
  return gameobject::SameTextNoCase(unit->GetActionQueue().GetFirstClassName(), Action);
}

// The text has to equal the class name that the queue reports, apart from case; a mistyped name
// would still compile and simply answer false.
bool GameObject::IsWaiting() const {
  return IsCurrentAction("EActionWait");
}

bool GameObject::IsAiming() const {
  return IsCurrentAction("EActionPrepareAim");
}

bool GameObject::CanStopAction() const {
  const EGenericObject* unit = GetObject();
  return unit != nullptr && unit->CanStopAction();
}

// --- Commands ---

bool GameObject::AssignCommand(const char* Command_) {
  EGenericObject* unit = GetObject();
  if (unit == nullptr) return false;
  // The object logs the unknown name; the script hears of it too.
  unit->AssignCommand(Command_, true);
  // The result says whether the command name is known, not whether the unit took it. A null name
  // gives false, but has been passed to the unit by then.
  return Command_ != nullptr && EGenericObject::FindCommand(Command_) != nullptr;
}

void GameObject::RemoveCommand(const char* Command_) {
  if (EGenericObject* unit = GetObject()) unit->RemoveCommand(Command_);
}

void GameObject::EnableCommand(const char* Command_, bool Enabled_) {
  if (EGenericObject* unit = GetObject()) unit->EnableCommand(Command_, Enabled_);
}

bool GameObject::IsCommandEnabled(const char* Command_) {
  const EGenericObject* unit = GetObject();
  return unit != nullptr && unit->IsCommandEnabled(Command_);
}

bool GameObject::HasCommand(const char* Command_) {
  const EGenericObject* unit = GetObject();
  return unit != nullptr && unit->HasCommand(Command_);
}

void GameObject::SetCommandable(bool Commandable_) {
  if (EGenericObject* unit = GetObject()) unit->SetCommandable(Commandable_);
}
