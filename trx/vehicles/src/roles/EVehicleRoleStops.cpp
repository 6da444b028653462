// The stop search and the driving between stops that the taxi, the bus and
// the delivery car share.
#include "actions/base/ActionTypes.h"
#include "objects/core/ObjectEnums.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/RoleInfo.h"
#include "roles/EVehicleRoleCivil.h"
#include "vehicles/vehicle/EVehicle.h"
#include "world/mapactors/EPath.h"
#include "world/mapactors/EStoppingPoint.h"
#include "world/mapactors/EWaitingPoint.h"
#include "world/scene/EScene.h"

#include <cmath>

namespace civil_stops {

namespace {

// A stop is in range, and a served one forgotten, by this distance.
constexpr float kStopRange = 500.0f;
constexpr float kStopTwoPi = 6.2831855f;

}  // namespace

// An id of -1 stands for no stop. The type is tested before the static cast, so an id that belongs
// to another kind of actor gives null instead of a wrong pointer.
EStoppingPoint* StopById(int32_t id) {
  EScene* scene = EScene::GetInstance();
  EActor* actor = scene != nullptr && id != -1 ? scene->GetStoppingPoint(id) : nullptr;
  return actor != nullptr && actor->GetType() == ACTOR_STOPPINGPOINT
             ? static_cast<EStoppingPoint*>(actor)
             : nullptr;
}

EPerson* PersonById(int32_t id) {
  EScene* scene = EScene::GetInstance();
  ESceneObject* object = scene != nullptr && id != -1 ? scene->GetPerson(id) : nullptr;
  return object != nullptr && object->GetType() == ACTOR_PERSON ? dynamic_cast<EPerson*>(object)
                                                                : nullptr;
}

// lastId is read and written: the stop served last is passed over until the vehicle is more than
// 500 away from it, then forgotten. With lastId 7 and stop 7 at 120, stop 7 is skipped; at 501
// lastId becomes -1, and stop 7 can be found again from the next call on.
int32_t FindStop(const EVehicle& vehicle, int32_t kind, int32_t& lastId) {
  EScene* scene = EScene::GetInstance();
  const EScene::ActorMap* stops =
      scene != nullptr ? scene->GetActorMap(ACTOR_STOPPINGPOINT) : nullptr;
  // A stop that has left the scene would not turn up in the loop below, so its id is cleared here.
  if (lastId != -1 && StopById(lastId) == nullptr) lastId = -1;
  if (stops == nullptr) return -1;
  const OstVector_cl position = vehicle.GetPosition();
  int32_t found = -1;
  for (auto* node = stops->GetFirst(); node != nullptr; node = stops->GetNext(node)) {
    auto* stop = static_cast<EStoppingPoint*>(node->GetValue());
    if (stop == nullptr) continue;
    const float distance = (stop->GetPosition() - position).GetLength();
    if (node->GetKey() == lastId) {
      if (distance > kStopRange) lastId = -1;
      continue;
    }
    // The first match in map order wins, not the nearest. The loop still runs on after a hit,
    // because the stop served last may come later and its distance has to be tested too.
    if (found == -1 && stop->GetKind() == kind && distance < kStopRange &&
        stop->IsInTriggerArea(position)) {
      found = node->GetKey();
    }
  }
  return found;
}

bool HasWaiting(const EStoppingPoint& stop) {
  const EWaitingPoint* point = stop.GetWaitingPoint();
  return point != nullptr && !point->GetWaiting().empty();
}

// Null does not prove that nobody is left waiting: a popped actor that is no person gives null as
// well.
EPerson* PopWaitingPerson(const EStoppingPoint& stop) {
  EWaitingPoint* point = stop.GetWaitingPoint();
  EActor* first = point != nullptr ? point->PopWaiting() : nullptr;
  return first != nullptr && first->GetType() == ACTOR_PERSON ? dynamic_cast<EPerson*>(first)
                                                              : nullptr;
}

void ClearWaitingPoint(EPerson& person) {
  if (auto* civilian = dynamic_cast<CivilianRoleInfo*>(person.GetRoleInfo()))
    civilian->SetWaitingPoint(nullptr);
}

bool IsUnavailable(const EPerson& person) {
  return person.IsInjured() || person.IsArrested();
}

void DriveToStop(EVehicle& vehicle, const EStoppingPoint& stop, float backOffset) {
  const OstVector_cl back = stop.GetRotation() * OstVector_cl(-1.0f, 0.0f, 0.0f);
  float heading = std::atan2(back.y, back.x);
  // atan2 answers from -pi to pi, and the path order gets a heading from 0 up to two pi. A back
  // vector of (0, -1) gives -1.571, which becomes 4.712.
  if (heading < 0.0f) heading += kStopTwoPi;
  const OstVector_cl target = stop.GetHaltPoint() + back * backOffset;
  vehicle.PushActionFindPath(ACTION_NEWLIST, target.x, target.y, target.z, heading);
  // The cast picks the overload that takes a path object; ResumeRoute passes the path's text
  // instead.
  vehicle.SetObjectPath(static_cast<EPath*>(nullptr), true, 0.0f, false);
}

void ResumeRoute(EVehicle& vehicle, float waitSec, bool forward) {
  vehicle.PushActionWait(ACTION_NEWLIST, waitSec);
  vehicle.SetObjectPath(vehicle.GetStandardPath().GetText(), forward, 0.0f, false);
}

// The first action opens a new list and the others are appended, so the person walks to the door,
// gets in and then waits, in that order.
void SendToVehicle(EPerson& person, EVehicle& vehicle, float waitSec) {
  person.PushActionMoveToTarget(ACTION_NEWLIST, &vehicle, TARGET_PASSENGERDOOR, 0.0f);
  person.PushActionEnterCar(ACTION_APPEND, &vehicle);
  person.PushActionWait(ACTION_APPEND, waitSec);
  ClearWaitingPoint(person);
}

}  // namespace civil_stops
