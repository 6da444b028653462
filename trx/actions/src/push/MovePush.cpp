// The game object's move planning and move pushes: a unit that stands in an
// enterable building leaves it first, a target inside one is entered, and
// other islands are reached over the laid bridges (PlanBridgeRoute). The
// planning reads the queued actions (where queued routes end, which
// buildings queued actions enter or leave), so it lives with the actions.
#include "actions/base/EAction.h"
#include "actions/base/EActionList.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectHouseServices.h"
#include "objects/core/ObjectEnums.h"
#include "objects/services/MoveStep.h"
#include "physics/PHPhysicsObject.h"
#include "world/actors/ActorType.h"
#include "world/grid/EGrid.h"
#include "world/mapactors/EMapActorServices.h"
#include "world/scene/EScene.h"

#include <cstring>

namespace {

// The class names and callback data of the actions the planning looks for.
constexpr const char* kFindPathClass = "EActionFindPath";
constexpr const char* kEnterHouseClass = "EActionEnterHouse";
constexpr const char* kLeaveHouseClass = "EActionLeaveHouse";

EActionList* ListOf(const EGenericObject& object) {
  return dynamic_cast<EActionList*>(&object.GetActionQueue());
}

bool IsClass(const EAction* action, const char* name) {
  return action != nullptr && std::strcmp(action->GetClassName(), name) == 0;
}

ActionCallback CallbackOf(EAction& action) {
  ActionCallback callback{};
  action.GetCallbackData(callback);
  return callback;
}

EGenericObject* AsGameObject(EActor* actor) {
  return actor != nullptr && IsGameObjectType(actor->GetType())
             ? static_cast<EGenericObject*>(actor)
             : nullptr;
}

// The owner of what a segment from 50 above the point to 100 below it hits
// first, the tracing object's own physics object left out for the test.
EActor* TraceOwnerBelow(PHPhysicsObject* own, const OstVector_cl& point) {
  int ownMode = 0;
  if (own != nullptr) {
    ownMode = own->GetCollisionMode();
    own->SetCollisionMode(PHYSIC_COLLISION_NOTRACELINE);
  }
  EActor* hit = EPhysicsTraceServices::Get()->TraceLineOwner(
      point + OstVector_cl(0.0f, 0.0f, 50.0f), point - OstVector_cl(0.0f, 0.0f, 100.0f));
  if (own != nullptr) own->SetCollisionMode(ownMode);
  return hit;
}

uint8_t IslandAt(const OstVector_cl& point) {
  EScene* scene = EScene::GetInstance();
  return scene != nullptr ? scene->GetGrid().GetIslandId(point) : EGrid::kAreaOutside;
}

void Append(std::vector<MoveStep>* plan, int kind, const OstVector_cl& point, EActor* object) {
  if (plan == nullptr) return;
  MoveStep step;
  step.kind = kind;
  step.point = point;
  step.object = object;
  plan->push_back(step);
}

// How many queued actions run before actions pushed with the mode.
int ActionsBefore(ActionInsertMode mode, int count) {
  switch (mode) {
    case ACTION_APPEND:
    case ACTION_REPLACEFIRST:
      return count;
    case ACTION_INSERTAFTERFIRST:
      return count < 1 ? count : 1;
    case ACTION_INSERTBEFORELAST:
      return count > 0 ? count - 1 : 0;
    default:
      return 0;
  }
}

// Where the planned moves start: the object's position, or for appended
// moves the target of the last queued route.
OstVector_cl PlanStart(const EGenericObject& object, ActionInsertMode mode) {
  OstVector_cl start = object.GetObjectPosition();
  EActionList* list = ListOf(object);
  if (mode != ACTION_APPEND || list == nullptr) return start;
  for (int i = list->GetCount() - 1; i >= 0; --i) {
    EAction* action = list->GetAction(i);
    if (!IsClass(action, kFindPathClass)) continue;
    const ActionCallback callback = CallbackOf(*action);
    return OstVector_cl(callback.Parameters[0].fValue, callback.Parameters[1].fValue,
                        callback.Parameters[2].fValue);
  }
  return start;
}

}  // namespace

bool EGenericObject::PlanMove(EActor* target, const OstVector_cl& point, ActionInsertMode mode,
                              std::vector<MoveStep>* plan) {
  if (plan != nullptr) plan->clear();
  const OstVector_cl start = PlanStart(*this, mode);
  if (GetType() != ACTOR_PERSON) return PlanBridgeRoute(start, point, plan);

  EObjectHouseServices* houses = EObjectHouseServices::Get();
  // The house the target lies in.
  EGenericObject* targetHouse = nullptr;
  if (target != nullptr && houses->IsOpenHouse(target)) {
    // The point may lie in another building than the one aimed at.
    EActor* hit = TraceOwnerBelow(m_physicsObject, point);
    if (hit != nullptr && houses->IsOpenHouse(hit)) targetHouse = AsGameObject(hit);
  } else if (target != nullptr && target->GetType() == ACTOR_PERSON) {
    if (EGenericObject* person = AsGameObject(target)) targetHouse = person->GetEnteredHouse();
  } else if (target != nullptr && target->GetType() == ACTOR_OBJECT) {
    if (EGenericObject* object = AsGameObject(target))
      targetHouse = houses->GetOpenHouse(object->GetParentHouseId());
  }

  // The house the person will be in when the new actions start.
  EGenericObject* current = GetEnteredHouse();
  if (EActionList* list = ListOf(*this)) {
    const int n = ActionsBefore(mode, list->GetCount());
    for (int i = 0; i < n; ++i) {
      EAction* action = list->GetAction(i);
      if (current == nullptr && IsClass(action, kEnterHouseClass)) {
        current = houses->GetOpenHouse(CallbackOf(*action).Parameters[0].iValue);
      } else if (current != nullptr && IsClass(action, kLeaveHouseClass)) {
        current = nullptr;
      }
    }
  }

  using Side = EObjectHouseServices::EntranceSide;
  OstVector_cl from = start;
  if (current != nullptr) {
    if (targetHouse == current) {
      Append(plan, MoveStep::kPoint, point, nullptr);
      return true;
    }
    if (!houses->HasGroundEntrance(*current)) return false;
    if (targetHouse != nullptr) {
      if (!houses->HasGroundEntrance(*targetHouse)) return false;
      if (plan == nullptr) return !houses->IsLocked(*targetHouse);
    }
    // Out through the entrance door first.
    const OstVector_cl inside = houses->GetEntrancePosition(*current, Side::kBehind);
    Append(plan, MoveStep::kPoint, inside, nullptr);
    Append(plan, MoveStep::kLeaveHouse, inside, current);
    from = houses->GetEntrancePosition(*current, Side::kInFront);
    if (targetHouse == nullptr) return PlanBridgeRoute(from, point, plan);
  } else {
    if (targetHouse == nullptr) return PlanBridgeRoute(start, point, plan);
    if (!houses->HasGroundEntrance(*targetHouse)) return false;
    if (plan == nullptr) return !houses->IsLocked(*targetHouse);
  }

  // Into the target's house: a locked one is planned up to its door only.
  const OstVector_cl door = houses->GetEntrancePosition(*targetHouse, Side::kInFront);
  const bool reached = PlanBridgeRoute(from, door, plan);
  if (reached) Append(plan, MoveStep::kEnterHouse, door, targetHouse);
  if (houses->IsLocked(*targetHouse)) return false;
  if (reached) Append(plan, MoveStep::kPoint, point, nullptr);
  return reached;
}

void EGenericObject::PushMoveActions(ActionInsertMode mode, EActor* target,
                                     const OstVector_cl& point, bool forceDirect) {
  std::vector<MoveStep> plan;
  PlanMove(target, point, mode, &plan);
  if (!plan.empty()) PushMovePlan(plan, mode, forceDirect);
}

void EGenericObject::PushActionMoveToPosition(ActionInsertMode mode, const OstVector_cl& point,
                                              bool forceDirect) {
  PushMoveActions(mode, TraceOwnerBelow(m_physicsObject, point), point, forceDirect);
}

void EGenericObject::PushActionMoveToTarget(ActionInsertMode mode, EActor* target,
                                            int targetPointKind, float distance) {
  if (target == nullptr) return;
  const OstVector_cl approach = target->GetApproachPoint(this, targetPointKind, 0, 0);
  std::vector<MoveStep> plan;
  if (targetPointKind == TARGET_FOLLOW) {
    const OstVector_cl start = PlanStart(*this, mode);
    const uint8_t a = IslandAt(start);
    const uint8_t b = IslandAt(approach);
    if (a < EGrid::kAreaWater && b < EGrid::kAreaWater && a != b)
      PlanBridgeRoute(start, approach, &plan);
    // The route following keeps its own follow distances.
    Append(&plan, MoveStep::kTarget, approach, target);
    plan.back().targetPoint = TARGET_FOLLOW;
    plan.back().distance = 0.0f;
  } else {
    const bool planned = PlanMove(target, approach, mode, &plan);
    if (plan.empty()) return;
    if (planned && plan.back().kind == MoveStep::kPoint) {
      MoveStep& last = plan.back();
      last.kind = MoveStep::kTarget;
      last.object = target;
      last.targetPoint = targetPointKind;
      last.distance = distance;
    }
  }
  PushMovePlan(plan, mode, false);
}

void EGenericObject::PushDirectMoveActions(ActionInsertMode mode, const OstVector_cl& point) {
  PushMoveActions(mode, TraceOwnerBelow(m_physicsObject, point), point, true);
}

void EGenericObject::PushMoveToPosition(ActionInsertMode mode, const OstVector_cl& point,
                                        bool forceDirect) {
  std::vector<MoveStep> plan;
  PlanBridgeRoute(PlanStart(*this, mode), point, &plan);
  if (!plan.empty()) PushMovePlan(plan, mode, forceDirect);
}
