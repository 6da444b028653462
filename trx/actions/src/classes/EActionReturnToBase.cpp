/*
 * Sends a vehicle to an exit point of the scene and takes it out of play there. The first full
 * Update switches off the blue lights of vehicles other than ambulances, picks the exit and
 * inserts a move to it. A later Update compares the vehicle's place with the exit and either just
 * ends the action or calls Leave. m_firstStep separates the two passes, and m_exitPoint carries
 * the chosen place between them.
 */
#include "actions/classes/EActionReturnToBase.h"

#include "actions/base/ActionRegistry.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectVars.h"
#include "objects/core/EObjectVehicleServices.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneRegistries.h"

#include <cmath>

namespace {

const ActionClassRegistration<EActionReturnToBase> kReturnToBaseRegistration("EActionReturnToBase");

// The exit point kinds of the scene's entry/exit list.
constexpr int kGroundExit = 0;
constexpr int kBoatExit = 1;
constexpr int kHelicopterExit = 2;
// A vehicle this many of its 2D radii from its exit point has got out.
constexpr float kLeaveRadii = 5.0f;

bool IsAmbulance(VehicleType type) {
  return type >= VT_AMBULANCE_ITW && type <= VT_AMBULANCE_RTW;
}

}  // namespace

EActionReturnToBase::~EActionReturnToBase() = default;

bool EActionReturnToBase::SetOwner(EGenericObject* owner) {
  // Only vehicles are accepted, as the other methods put vehicle questions to the owner without
  // testing its type.
  if (owner == nullptr || owner->GetType() != ACTOR_VEHICLE) return false;
  return EAction::SetOwner(owner);
}

int EActionReturnToBase::Leave(EGenericObject* owner) {
  if (EScene* scene = EScene::GetInstance()) scene->Deselect(owner);
  owner->OnDelete();
  return kFinishedHide;
}

int EActionReturnToBase::Update() {
  EGenericObject* owner = GetOwner();
  if (owner == nullptr) return kFinished;
  EScene* scene = EScene::GetInstance();
  if (!m_firstStep) {
    const float dx = owner->GetObjectPosition().x - m_exitPoint.x;
    const float dy = owner->GetObjectPosition().y - m_exitPoint.y;
    // Height is left out. With a radius of 100 the limit is 500: a vehicle off by 300 and 400 is
    // exactly at 500 and leaves, while one farther away stays unless it is outside the map.
    if (std::sqrt(dx * dx + dy * dy) > kLeaveRadii * owner->GetRadius2D() && owner->IsInsideMap())
      return kFinished;
    return Leave(owner);
  }
  m_firstStep = false;
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  const VehicleType type = vehicles->GetVehicleType(owner);
  if (type == VT_FIREFIGHTERS_DEKONP && vehicles->IsDecontaminationRunning(owner))
    return kAbandonQueue;
  // This type leaves from where it stands and needs no exit point.
  if (type == VT_FIREFIGHTERS_LF) return Leave(owner);
  int kind = kGroundExit;
  if (type == VT_FIREFIGHTERS_FLB || type == VT_FIREFIGHTERS_FMB) kind = kBoatExit;
  if (type == VT_POLICE_PHC || type == VT_AMBULANCE_RHC) kind = kHelicopterExit;
  if (!IsAmbulance(type)) owner->EnableBlueLights(false);

  const EEntryExitPoint* exit = nullptr;
  if (scene != nullptr) {
    for (const EEntryExitPoint* point : scene->GetEntryExitPoints()) {
      // The first exit of the right kind in list order wins; distances are not compared.
      if (point->kind == EEntryExitPoint::kExit && point->vehicleClass == kind) {
        exit = point;
        break;
      }
    }
  }
  if (exit == nullptr) return kRunning;
  m_exitPoint = exit->position;
  if (!tx_rf_use.m_boolValue)
    owner->PushActionMove(ACTION_INSERT, m_exitPoint.x, m_exitPoint.y, m_exitPoint.z);
  else if (kind == kHelicopterExit)
    owner->PushActionFlyTo(ACTION_INSERT, m_exitPoint.x, m_exitPoint.y, m_exitPoint.z, false,
                           -1.0f);
  else
    owner->PushActionMoveToPosition(ACTION_INSERT, m_exitPoint, false);
  return kRunning;
}

void EActionReturnToBase::Finish(bool aborted) {
  EGenericObject* owner = GetOwner();
  if (!aborted || owner == nullptr) return;
  // Ambulances are passed over as in Update, which did not switch their lights off.
  if (!IsAmbulance(EObjectVehicleServices::Get()->GetVehicleType(owner)))
    owner->EnableBlueLights(true);
}
