// Commands::CheckMoveConditions: how a unit reaches the target of the
// current command (or the command position): straight, into a house, out
// of one, from house to house, or not at all, with the vehicle's first
// steps (supports in, basket down).
#include "Scripting/commands/MoveConditions.h"

#include "Scripting/system/ScriptInputSource.h"
#include "objects/core/EGenericObject.h"
#include "objects/houses/EOpenHouse.h"
#include "objects/persons/EPerson.h"
#include "world/grid/EGrid.h"
#include "world/scene/EScene.h"

namespace {

// The object flag that lets any unit walk on an object.
constexpr uint32_t kWalkableObjectFlag = 0x4000;

// The point of the current command. Without a source or a command it is a default vector;
// coordinates written by a failed query are not used.
OstVector_cl CommandPoint() {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  const ScriptInputSource* source = ScriptInputSource::Get();
  if (source == nullptr || !source->GetCommandPoint(&x, &y, &z)) return OstVector_cl();
  return OstVector_cl(x, y, z);
}

// The id -1 stands for no house. An id whose object is not an EOpenHouse gives null as well.
EOpenHouse* OpenHouseById(int id) {
  EScene* scene = EScene::GetInstance();
  return scene != nullptr && id != -1 ? dynamic_cast<EOpenHouse*>(scene->GetOpenHouse(id))
                                      : nullptr;
}

bool HasChild(const EOpenHouse& house, int childId) {
  return house.FindPrototypeChild(childId) != nullptr;
}

// Whether the object carries the caller: no pontoon bridge, and walkable
// by its flag or by its surface's terrain for the caller.
bool Carries(const EGenericObject& object, const EGenericObject& caller) {
  if (object.IsPontoonBridge()) return false;
  return (object.GetObjectFlags() & kWalkableObjectFlag) != 0 ||
         object.GetTerrainSpeed(caller) > 0.0f;
}

void SetPoint(float& x, float& y, float& z, const OstVector_cl& p) {
  x = p.x;
  y = p.y;
  z = p.z;
}

// The inside (behind the door) and outside (in front of it) entrance points.
OstVector_cl Inside(const EOpenHouse& house) {
  return house.GetEntrancePosition(false);
}
OstVector_cl Outside(const EOpenHouse& house) {
  return house.GetEntrancePosition(true);
}

// The unit passes one intermediate point, just behind the door, and then goes on to the target
// point already in the result.
void LeaveTo(MoveResult& result, EOpenHouse& from) {
  result.Mode = MOVE_HOUSE_TO_POSITION;
  SetPoint(result.IntermediateX1, result.IntermediateY1, result.IntermediateZ1, Inside(from));
  result.LeaveHouse = OpenHouse(&from);
}

// The order of the points is the order of the walk: first behind the door of the house being left,
// then in front of the door of the one being entered.
void HouseToHouse(MoveResult& result, EOpenHouse& from, EOpenHouse& to) {
  result.Mode = MOVE_HOUSE_TO_HOUSE;
  SetPoint(result.IntermediateX1, result.IntermediateY1, result.IntermediateZ1, Inside(from));
  SetPoint(result.IntermediateX2, result.IntermediateY2, result.IntermediateZ2, Outside(to));
  result.LeaveHouse = OpenHouse(&from);
  result.EnterHouse = OpenHouse(&to);
}

void Into(MoveResult& result, EOpenHouse& house) {
  result.Mode = MOVE_INTO_HOUSE;
  SetPoint(result.IntermediateX1, result.IntermediateY1, result.IntermediateZ1, Outside(house));
  result.EnterHouse = OpenHouse(&house);
}

// Without a scene nothing counts as water, so the vehicle types that need water abort.
bool IsWaterAt(const OstVector_cl& p) {
  EScene* scene = EScene::GetInstance();
  return scene != nullptr && scene->GetGrid().GetIslandId(p) == EGrid::kAreaWater;
}

// A caller that is no person: by the target, then by the vehicle's role.
void CheckUnit(MoveResult& result, GameObject& caller, EGenericObject& unit, EGenericObject* target,
               bool walkable) {
  // The mode is still MOVE_ABORT on entry, so each path that sets nothing refuses the move.
  if (target == nullptr) {
    if (walkable) result.Mode = MOVE_TO_POSITION;
  } else if (target->GetType() == ACTOR_OBJECT) {
    GameObject handle(target);
    if (!target->IsPontoonBridge() &&
        (handle.IsBridge() || (target->GetObjectFlags() & kWalkableObjectFlag) != 0 ||
         target->GetTerrainSpeed(unit) > 0.0f) &&
        walkable) {
      result.Mode = MOVE_TO_POSITION;
    }
  }
  // The vehicle's role comes after the target and can only tighten the result: it may turn a move
  // into an abort, never an abort into a move.
  Vehicle vehicle(&caller);
  if (!vehicle.IsValid()) return;
  switch (vehicle.GetVehicleType()) {
    case VT_THW_FGRR_BKF:
      // Carrying something or not being ready stops the move. Otherwise an installed vehicle may
      // go, but UnInstall asks for its supports to be taken in first.
      if (!caller.IsCarryingAnything() && vehicle.IsReady()) {
        result.UnInstall = vehicle.IsInstalled();
      } else {
        result.Mode = MOVE_ABORT;
      }
      break;
    case VT_FIREFIGHTERS_DLK:
      // A lift in motion stops the move, while one that is already up only adds the step of
      // lowering the basket.
      if (!vehicle.IsUplifting()) {
        result.UnInstall = vehicle.IsInstalled();
        result.BasketDown = vehicle.IsUplifted();
      } else {
        result.Mode = MOVE_ABORT;
      }
      break;
    case VT_FIREFIGHTERS_FLB:
    case VT_FIREFIGHTERS_FMB:
      // Tests the command point, not the target object, so a target on land does not matter if the
      // point is on water.
      if (!IsWaterAt(CommandPoint())) result.Mode = MOVE_ABORT;
      break;
    default:
      break;
  }
}

// A person in the open house `in`.
void CheckFromHouse(MoveResult& result, EPerson& person, EOpenHouse& in, EGenericObject* target,
                    int childId, bool walkable) {
  EOpenHouse* targetHouse = target != nullptr ? OpenHouseById(target->GetParentHouseId()) : nullptr;
  // The target is the house the person is in, or an object that belongs to it, so no door has to
  // be passed.
  if (target == &in || targetHouse == &in) {
    if (childId == 0) {
      if (target == &in || (((target->GetObjectFlags() & kWalkableObjectFlag) != 0 ||
                             target->GetTerrainSpeed(person) != 0.0f) &&
                            walkable)) {
        result.Mode = MOVE_TO_POSITION;
      }
    } else if (!HasChild(in, childId)) {
      result.Mode = MOVE_TO_POSITION;
    }
    return;
  }
  // Every target from here on lies outside this house; without a ground entrance the person cannot
  // leave and the move stays aborted.
  if (!in.HasGroundEntrance()) return;
  // With no target the person may leave whether or not the point is walkable, unlike a person
  // outside, who needs a walkable point.
  if (target == nullptr) {
    LeaveTo(result, in);
    return;
  }
  if (auto* other = dynamic_cast<EOpenHouse*>(target)) {
    if ((childId == 0 || !HasChild(*other, childId)) && other->HasGroundEntrance() &&
        other->IsOpen()) {
      HouseToHouse(result, in, *other);
    }
    // Returns even when the other house cannot be entered, so a house is never judged by the
    // object rules below.
    return;
  }
  if (target->GetType() != ACTOR_OBJECT) return;
  if (GameObject(target).IsBridge()) {
    LeaveTo(result, in);
  } else if (Carries(*target, person) && walkable) {
    // A free-standing object needs only the way out; one that belongs to another house leads
    // through both entrances.
    if (targetHouse == nullptr) {
      LeaveTo(result, in);
    } else if (targetHouse->HasGroundEntrance()) {
      HouseToHouse(result, in, *targetHouse);
    }
  }
}

// A person outside every house.
void CheckOutside(MoveResult& result, EPerson& person, EGenericObject* target, int childId,
                  bool walkable) {
  if (target == nullptr) {
    if (walkable) result.Mode = MOVE_TO_POSITION;
    return;
  }
  if (auto* house = dynamic_cast<EOpenHouse*>(target)) {
    // To go in, the house needs an open ground entrance, the child must be 0 or not one of the
    // house's own, and the person must have no firehose (id 0).
    if (house->HasGroundEntrance() && house->IsOpen() &&
        (childId == 0 || !HasChild(*house, childId)) && GameObject(&person).GetFirehoseID() == 0) {
      Into(result, *house);
    }
    return;
  }
  if (target->GetType() != ACTOR_OBJECT) return;
  // A bridge is accepted without asking whether the point is walkable, which CheckUnit does ask of
  // other units.
  if (GameObject(target).IsBridge()) {
    result.Mode = MOVE_TO_POSITION;
    return;
  }
  if (target->IsPontoonBridge()) return;
  EOpenHouse* targetHouse = OpenHouseById(target->GetParentHouseId());
  const bool carries = Carries(*target, person) && walkable;
  if (targetHouse == nullptr) {
    // A role that can dive makes up for a surface that does not carry the person, provided it is
    // water. The role may be null and then allows nothing extra.
    const RoleInfo* role = person.GetRoleInfo();
    if (carries || (role != nullptr && role->CanDive() &&
                    EGenericObject::IsWaterTerrainSpec(target->GetSurfaceTerrain()))) {
      result.Mode = MOVE_TO_POSITION;
    }
  } else if (targetHouse->HasGroundEntrance() && targetHouse->IsOpen() && carries) {
    Into(result, *targetHouse);
  }
}

}  // namespace

namespace Commands {

TRXSCRIPT_API MoveResult CheckMoveConditions(GameObject* Caller, Actor* Target, int ChildID) {
  MoveResult result{};
  // Abort is the starting answer; the helpers replace it only when they find a way, so an early
  // return means no move.
  result.Mode = MOVE_ABORT;
  EGenericObject* unit = Caller != nullptr ? Caller->GetObject() : nullptr;
  if (unit == nullptr) return result;
  const OstVector_cl p = CommandPoint();
  // Filled in before any test, so an aborted result holds the command point too.
  SetPoint(result.TargetX, result.TargetY, result.TargetZ, p);
  const bool walkable = Caller->GetSpeedFactor(p.x, p.y, p.z) > 0.0f;
  GameObject targetHandle(Target);
  // A target with no object behind it counts as none, and the move is then judged by the command
  // point.
  EGenericObject* target = targetHandle.GetObject();

  auto* person = unit->GetType() == ACTOR_PERSON ? dynamic_cast<EPerson*>(unit) : nullptr;
  if (person == nullptr) {
    CheckUnit(result, *Caller, *unit, target, walkable);
    return result;
  }
  // A person assigned to a vehicle does not walk: the result stays MOVE_ABORT.
  if (person->GetVehicle() != nullptr) return result;
  // An entered house that is not an EOpenHouse is handled like being outside.
  if (auto* in = dynamic_cast<EOpenHouse*>(person->GetEnteredHouse())) {
    CheckFromHouse(result, *person, *in, target, ChildID, walkable);
  } else {
    CheckOutside(result, *person, target, ChildID, walkable);
  }
  return result;
}

}  // namespace Commands
