/*
 * Exposes persons near its owner to contamination, again on each Update. An owner of type
 * ACTOR_OBJECT acts as a cloud: it is moved along with the vehicle whose id Init stored and
 * finishes hidden once that vehicle no longer resolves. An owner of type ACTOR_VEHICLE is itself
 * the source. Carrying the vehicle pauses the exposure in both cases, and m_effectOn remembers
 * whether the cloud's particles run, also across a saved game.
 */
#include "actions/classes/EActionContaminationByVehicle.h"

#include "actions/base/ActionRegistry.h"
#include "actions/classes/EVehicleActionServices.h"
#include "classes/VehicleActionSupport.h"
#include "objects/core/EObjectVehicleServices.h"

#include <vector>

using namespace vehicle_actions;

namespace {

const ActionClassRegistration<EActionContaminationByVehicle> kContaminationByVehicleRegistration(
    "EActionContaminationByVehicle");

// A gas cloud floats this high above its vehicle.
constexpr float kCloudHeight = 50.0f;

}  // namespace

bool EActionContaminationByVehicle::Init(EGenericObject* owner, EGenericObject* vehicle,
                                         int contaminationType, float radius) {
  if (!SetOwner(owner)) return false;
  m_vehicleId = vehicle != nullptr ? vehicle->GetID() : -1;
  m_radius = radius;
  m_type = contaminationType;
  m_effectOn = true;
  return true;
}

int EActionContaminationByVehicle::Update() {
  EGenericObject* owner = GetOwner();
  if (owner == nullptr) return kAbandonQueue;

  if (owner->GetType() == ACTOR_OBJECT) {
    // The gas cloud follows its vehicle and holds its particles while the
    // vehicle is carried.
    EGenericObject* vehicle = Vehicle(m_vehicleId);
    if (vehicle == nullptr) return kFinishedHide;
    const OstVector_cl at = vehicle->GetObjectPosition();
    const OstVector_cl cloud = owner->GetObjectPosition();
    // Height is left out of the comparison because the cloud floats above the vehicle by design: a
    // vehicle at z 10 puts it at z 60.
    if (cloud.x != at.x || cloud.y != at.y) {
      owner->SetPosition(OstVector_cl(at.x, at.y, at.z + kCloudHeight));
      owner->SetPositionOffset(at.z + kCloudHeight);
    }
    if (vehicle->GetCarrierId() != -1) {
      // The flag lets the effect stop once, not on each step of the ride.
      if (m_effectOn) {
        owner->StopParticleEffect();
        m_effectOn = false;
      }
      return kRunning;
    }
    if (!m_effectOn) {
      owner->StartParticleEffect();
      m_effectOn = true;
    }
  }
  if (owner->GetType() == ACTOR_VEHICLE && owner->GetCarrierId() != -1) return kRunning;

  EVehicleActionServices* services = EVehicleActionServices::Get();
  const OstVector_cl centre = owner->GetObjectPosition();
  std::vector<EGenericObject*> persons;
  services->GetPersonsInBox(centre, m_radius, persons);
  for (EGenericObject* person : persons) {
    if (!IsPerson(person) || EObjectVehicleServices::Get()->GetVehicleOf(person) != nullptr ||
        person->GetCarrierId() != -1 || services->IsContaminated(person))
      continue;
    const OstVector_cl d = person->GetObjectPosition() - centre;
    // The box query picks candidates and this narrows them to a sphere: with radius 100, an offset
    // of (80, 80, 0) gives 12800 against 10000 and is left out.
    if (d.Dot(d) <= m_radius * m_radius) services->ExposeContamination(person, m_type);
  }
  return kRunning;
}

void EActionContaminationByVehicle::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].iValue = m_vehicleId;
  callback.Parameters[1].iValue = m_type;
  callback.Parameters[2].fValue = m_radius;
  callback.Parameters[3].bValue = m_effectOn;
}

bool EActionContaminationByVehicle::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_vehicleId);
  serializer.WriteInt(m_type);
  serializer.WriteFloat(m_radius);
  serializer.WriteBool(m_effectOn);
  return !serializer.Failed();
}

bool EActionContaminationByVehicle::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  // The reads follow the order of the writes in SerializeTo: vehicle id, type, radius, effect
  // flag.
  int32_t vehicleId = -1, type = 0;
  serializer.ReadInt(&vehicleId);
  serializer.ReadInt(&type);
  serializer.ReadFloat(&m_radius);
  serializer.ReadBool(&m_effectOn);
  m_vehicleId = vehicleId;
  m_type = type;
  return !serializer.Failed();
}
