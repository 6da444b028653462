/*
 * Strikes a square around a stored point once: vehicles take damage, persons are hurt and fire
 * objects lose energy. Init stores the point, and a single Update asks the scene's grid for the
 * actors there, treats each by its type and finishes. The point is saved and loaded with the
 * action, so one that was still queued strikes the same place after loading.
 */
#include "actions/base/ActionRegistry.h"
#include "actions/classes/EActionCool.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectFireServices.h"
#include "objects/core/EObjectVehicleServices.h"
#include "objects/persons/EPerson.h"
#include "world/grid/EGrid.h"
#include "world/scene/EScene.h"
#include "world/serializer/ESerializer.h"

#include <cmath>

namespace {

const ActionClassRegistration<EActionAirExtinguish> kAirExtinguishRegistration(
    "EActionAirExtinguish");

constexpr float kVehicleDamage = 50.0f;
constexpr float kPersonHurt = 50.0f;
// Negative, because ApplyEnergy is used here to take energy out of a fire. The 1.0f passed with it
// stands where EActionCannonExtinguish passes the seconds of its step, so the amount here does not
// depend on the frame length.
constexpr float kFireEnergy = -1000.0f;

}  // namespace

bool EActionAirExtinguish::Init(EGenericObject* owner, float x, float y, float z) {
  if (!SetOwner(owner)) return false;
  m_drop = OstVector_cl(x, y, z);
  m_reserved = 0;
  return true;
}

int EActionAirExtinguish::Update() {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return kFinished;
  BLList<EActor*> around;
  // A square, not a circle: the grid's cells of the square around the drop.
  scene->GetGrid().GetActorsAround(m_drop.x, m_drop.y, m_drop.z, around, kHalfSize,
                                   ACTOR_VEHICLE | ACTOR_PERSON | ACTOR_FIREOBJECT);
  for (auto* node = around.GetHead(); node != nullptr; node = node->GetNext()) {
    EActor* actor = node->GetValue();
    if (actor == nullptr) continue;
    if (actor->GetType() == ACTOR_VEHICLE) {
      // The type tag picks the branch and the cast then gives the pointer; an actor whose cast
      // fails is passed over and the loop goes on.
      if (auto* vehicle = dynamic_cast<EGenericObject*>(actor))
        EObjectVehicleServices::Get()->Damage(vehicle, kVehicleDamage);
    } else if (actor->GetType() == ACTOR_PERSON) {
      if (auto* person = dynamic_cast<EPerson*>(actor))
        person->Hurt(INJUREREASON_UNKNOWN, kPersonHurt);
    } else if (actor->GetType() == ACTOR_FIREOBJECT) {
      EObjectFireServices* fires = EObjectFireServices::Get();
      if (EFireObject* fire = fires->FromActor(actor))
        fires->ApplyEnergy(fire, kFireEnergy, 1.0f, nullptr);
    }
  }
  return kFinished;
}

void EActionAirExtinguish::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].fValue = m_drop.x;
  callback.Parameters[1].fValue = m_drop.y;
  callback.Parameters[2].fValue = m_drop.z;
}

bool EActionAirExtinguish::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  // SerializeFrom reads in this same order, so a change here needs the same change there.
  serializer.WriteInt(m_reserved);
  serializer.WriteVector(m_drop);
  return !serializer.Failed();
}

bool EActionAirExtinguish::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  int reserved = 0;
  OstVector_cl drop;
  serializer.ReadInt(&reserved);
  serializer.ReadVector(&drop);
  if (serializer.Failed()) return false;
  // A NaN or infinite coordinate would otherwise go into the grid search, so the load fails before
  // either field is touched.
  if (!std::isfinite(drop.x) || !std::isfinite(drop.y) || !std::isfinite(drop.z)) return false;
  m_reserved = reserved;
  m_drop = drop;
  return true;
}
