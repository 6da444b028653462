/*
 * Lets a person in a ladder vehicle spray water from its cannon at a burning or overheated target.
 * Init fixes the target, the energy and whether the water comes from outside; Update switches the
 * cannon on once, then takes energy from the target step by step and looks for another burning
 * target when this one is out. Vehicles are handled through their own fire object, other targets
 * through the best of their fire objects. Finish switches the cannon off, while the destructor
 * releases effect and sound.
 */
#include "actions/base/ActionRegistry.h"
#include "actions/classes/EActionCool.h"
#include "classes/ActionParticleEffects.h"
#include "classes/ExtinguishSupport.h"
#include "classes/VehicleActionSupport.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectFireServices.h"
#include "objects/core/EObjectVehicleServices.h"
#include "objects/persons/EPerson.h"
#include "world/grid/EGrid.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/EScene.h"
#include "world/serializer/ESerializer.h"

#include <cmath>

using namespace extinguish_actions;
using vehicle_actions::GameObject;
using vehicle_actions::StepSeconds;

namespace {

const ActionClassRegistration<EActionCannonExtinguish> kCannonExtinguishRegistration(
    "EActionCannonExtinguish");

// The effect a saved spray is read back into.
constexpr const char* kSprayEffect = "waterjet";
// Fire objects farther than this from the owner are not chosen.
constexpr float kFireRange = 1000.0f;
// The prototype category of vehicles.
constexpr int kVehicleCategory = 3;
// A new target must lie farther than this from the basket: the high one
// when its point lies more than kHighAim above the ladder's height offset.
constexpr float kMinDistanceHigh = 100.0f;
constexpr float kMinDistanceLow = 350.0f;
constexpr float kHighAim = 150.0f;
constexpr float kCoolFactor = 10.0f;

}  // namespace

// The effect and the looping sound belong to this action, so they must end with it, even if Finish
// was not the way out.
EActionCannonExtinguish::~EActionCannonExtinguish() {
  DestroyActionEffect(m_spray);
  StopSound(m_sound);
}

// The action's owner is the person, not the ladder. The vehicle is asked for anew each time, so a
// person who has left it gives null.
EGenericObject* EActionCannonExtinguish::LadderVehicle() const {
  EPerson* person = extinguish_actions::AsPerson(GetOwner());
  return person != nullptr ? person->GetVehicle() : nullptr;
}

bool EActionCannonExtinguish::IsLadderRole(const EGenericObject* vehicle) const {
  return vehicle != nullptr &&
         EObjectVehicleServices::Get()->GetVehicleType(vehicle) == VT_FIREFIGHTERS_DLK;
}

bool EActionCannonExtinguish::Init(EGenericObject* owner, EActor* target, float energy, bool cool) {
  if (!SetOwner(owner) || target == nullptr) return false;
  m_targetId = target->GetID();
  // Cooling works with ten times the energy: 50 becomes 500. The multiplied value is what gets
  // saved, so loading must not apply the factor again.
  m_energy = cool ? energy * kCoolFactor : energy;
  m_cool = cool;
  // A target that is already gone does not fail here; Update finds it missing and abandons the
  // queue.
  if (GameObject(m_targetId) == nullptr) return true;
  EGenericObject* ladder = LadderVehicle();
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  if (ladder == nullptr || vehicles->GetVehicleType(ladder) == VT_NOSQUAD) return false;
  // A ladder with a target building is taken to spray inside it. The result decides which fire
  // objects Update may choose and which energy type the target receives.
  m_fromOutside = vehicles->GetLadderTargetBuilding(ladder) == nullptr;
  return true;
}

// Picks the nearest burning object around the basket that is not too close. The target id is
// cleared first, so -1 remains when nothing fits, and Update then finishes.
void EActionCannonExtinguish::SearchNewTarget() {
  m_targetId = -1;
  EGenericObject* ladder = LadderVehicle();
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  EScene* scene = EScene::GetInstance();
  if (ladder == nullptr || vehicles->GetVehicleType(ladder) == VT_NOSQUAD || scene == nullptr)
    return;
  EGenericObject* basket = vehicles->GetLadderPart(ladder, "basket");
  EGenericObject* base = vehicles->GetLadderPart(ladder, "base");
  const OstVector_cl from = basket != nullptr ? basket->GetObjectPosition() : OstVector_cl();
  BLList<EActor*> around;
  scene->GetGrid().GetActorsAround(from.x, from.y, from.z, around, kSearchRange,
                                   ACTOR_OBJECT | ACTOR_HOUSE | ACTOR_VEHICLE | ACTOR_OPEN_HOUSE);
  // Starting at the search range also drops actors that the grid returns from beyond it.
  float best = kSearchRange;
  for (auto* node = around.GetHead(); node != nullptr; node = node->GetNext()) {
    auto* candidate = dynamic_cast<EGenericObject*>(node->GetValue());
    if (candidate == nullptr || !candidate->IsBurning()) continue;
    const bool building =
        candidate->GetType() == ACTOR_HOUSE || candidate->GetType() == ACTOR_OPEN_HOUSE;
    // Distance is measured to the point the water would aim at, not to the object's centre; for
    // buildings that point depends on the ladder's base.
    const OstVector_cl point = building
                                   ? candidate->GetApproachPoint(base, kTargetDlkExtinguish, 0, 0)
                                   : candidate->GetApproachPoint(nullptr, kTargetExtinguish, 0, 0);
    const float d = (point - from).GetLength();
    // With a height offset of 0, a point at height 200 may be as near as just over 100, while one
    // at height 100 must be more than 350 away. At a distance of 250 only the first would be
    // taken.
    const float minimum =
        point.z > ladder->GetPositionOffset() + kHighAim ? kMinDistanceHigh : kMinDistanceLow;
    if (d < best && d > minimum) {
      m_targetId = candidate->GetID();
      best = d;
    }
  }
}

// Takes energy from the vehicle's own fire object, scaled by the seconds of the step. A wrecked
// vehicle ends the action.
int EActionCannonExtinguish::VehicleBranch(EGenericObject& target, EGenericObject* ladder) {
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  EObjectFireServices* fires = EObjectFireServices::Get();
  if (vehicles->IsWrecked(&target)) return End();
  if (m_fire == nullptr) m_fire = vehicles->GetVehicleFireObject(&target);
  // A vehicle without a fire object of its own gets no water.
  if (m_fire != nullptr) {
    if (IsLadderRole(ladder)) vehicles->SetLadderCannonTarget(ladder, m_fire);
    fires->ApplyEnergy(m_fire, -m_energy, StepSeconds(), nullptr);
    m_sprayed = true;
  }
  // Forgotten once the vehicle is out. The next Update then looks for a new target, or fetches the
  // fire object again when cooling.
  if (!target.IsBurning()) m_fire = nullptr;
  return kRunning;
}

int EActionCannonExtinguish::Update() {
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  EGenericObject* ladder = LadderVehicle();
  // Runs once per action; the flag is saved, so a loaded action does not switch the cannon on a
  // second time.
  if (!m_started) {
    if (GameObject(m_targetId) != nullptr) {
      if (ladder == nullptr || vehicles->GetVehicleType(ladder) == VT_NOSQUAD) return kFinished;
      vehicles->SetLadderCannonOn(ladder, true);
      EGenericObject* cannon = vehicles->GetLadderPart(ladder, "cannon");
      StopSound(m_sound);
      m_sound = PlayLooping(kCannonSound, cannon != nullptr ? cannon->GetObjectPosition()
                                                            : ladder->GetObjectPosition());
    }
    m_started = true;
    m_reserved = 0.0f;
  }
  EGenericObject* target = GameObject(m_targetId);
  if (target == nullptr) return kAbandonQueue;
  // Cooling goes on with a target that does not burn; without it, a target that is out is replaced
  // by the next burning one.
  if (!target->IsBurning() && !m_cool) {
    SearchNewTarget();
    target = GameObject(m_targetId);
    if (target == nullptr) return kFinished;
  }
  // Asked only after a possible change of target, since the new one may be a vehicle where the old
  // one was a building.
  const EPrototype* prototype = target->GetPrototype();
  if (prototype != nullptr && prototype->type == kVehicleCategory)
    return VehicleBranch(*target, ladder);

  EObjectFireServices* fires = EObjectFireServices::Get();
  EGenericObject* owner = GetOwner();
  if (owner == nullptr) return kAbandonQueue;
  // A fire object is kept while it burns, so the aim does not jump between fires; the list is
  // searched again only when it is out or none is chosen.
  if (m_fire == nullptr || !fires->IsBurning(m_fire)) {
    const BLArray<EFireObject*>& list = target->GetFireObjects();
    if (list.GetSize() == 0) return kAbandonQueue;
    EFireObject* nearestBurning = nullptr;
    EFireObject* nearestCold = nullptr;
    float burningBest = 0.0f;
    float coldBest = 0.0f;
    for (int i = 0; i < list.GetSize(); ++i) {
      EFireObject* fire = list[i];
      if (fire == nullptr) continue;
      const bool inside = fires->IsInsideFire(fire);
      // From outside, fires marked as inside and fires of objects that belong to a house are left
      // out. From inside, only the inside ones count.
      if (m_fromOutside) {
        EGenericObject* object = fires->GetGameObject(fire);
        if (inside || (object != nullptr && object->GetParentHouseId() != -1)) continue;
      } else if (!inside) {
        continue;
      }
      const float d = Distance3D(*owner, fires->GetPosition(fire));
      // Strictly smaller wins: the first of equal distances stays.
      if (fires->IsBurning(fire)) {
        if (nearestBurning == nullptr || d < burningBest) nearestBurning = fire, burningBest = d;
      } else if (nearestCold == nullptr || d < coldBest) {
        nearestCold = fire, coldBest = d;
      }
    }
    // Burning comes before near: a fire burning at 300 wins over a cold one at 50. If the nearest
    // burning one is 1200 away, a cold one at 900 is taken instead.
    if (nearestBurning != nullptr && burningBest < kFireRange) {
      m_fire = nearestBurning;
    } else if (nearestCold != nullptr && coldBest < kFireRange) {
      m_fire = nearestCold;
    } else {
      DestroyActionEffect(m_spray);
      return End();
    }
  }
  if (ladder == nullptr) return End();
  if (IsLadderRole(ladder)) vehicles->SetLadderCannonTarget(ladder, m_fire);
  // The energy goes to the target as a whole; the chosen fire object serves to aim the cannon and
  // to tell when to choose again.
  target->ReceiveEnergy(m_fromOutside ? ENERGYTYPE_WATER_FROM_OUSIDE : ENERGYTYPE_WATER_FROM_INSIDE,
                        -m_energy, nullptr);
  m_sprayed = true;
  if (!fires->IsBurning(m_fire)) m_fire = nullptr;
  return kRunning;
}

// Runs the same for a normal and an aborted end, so the cannon loses its aim and is switched off
// either way.
void EActionCannonExtinguish::Finish(bool aborted) {
  (void)aborted;
  EGenericObject* ladder = LadderVehicle();
  if (!IsLadderRole(ladder)) return;
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  vehicles->SetLadderCannonTarget(ladder, nullptr);
  vehicles->SetLadderCannonOn(ladder, false);
}

void EActionCannonExtinguish::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].iValue = m_targetId;
  callback.Parameters[1].fValue = m_energy;
}

bool EActionCannonExtinguish::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_targetId);
  serializer.WriteBool(m_sprayed);
  serializer.WriteFloat(m_energy);
  serializer.WriteBool(m_started);
  serializer.WriteFloat(m_reserved);
  // The fire object is saved by its scene id, because a pointer means nothing after loading;
  // SerializeFrom looks it up again.
  serializer.WriteInt(EObjectFireServices::Get()->GetSceneId(m_fire));
  serializer.WriteBool(m_fromOutside);
  serializer.WriteBool(m_cool);
  serializer.WriteInt(m_sound);
  WriteActionEffect(serializer, m_spray);
  return !serializer.Failed();
}

bool EActionCannonExtinguish::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  int targetId = -1;
  bool sprayed = false;
  float energy = 0.0f;
  bool started = false;
  float reserved = 0.0f;
  int fireId = -1;
  bool fromOutside = false;
  bool cool = false;
  int sound = 0;
  serializer.ReadInt(&targetId);
  serializer.ReadBool(&sprayed);
  serializer.ReadFloat(&energy);
  serializer.ReadBool(&started);
  serializer.ReadFloat(&reserved);
  serializer.ReadInt(&fireId);
  serializer.ReadBool(&fromOutside);
  serializer.ReadBool(&cool);
  serializer.ReadInt(&sound);
  if (serializer.Failed() || !std::isfinite(energy)) return false;
  ParticleEffect* spray = nullptr;
  // The effect is read before any field is assigned, so a failure here leaves target, fire and
  // sound as they were.
  if (!ReadActionEffect(serializer, spray, kSprayEffect)) return false;
  m_targetId = targetId;
  m_sprayed = sprayed;
  m_energy = energy;
  m_started = started;
  m_reserved = reserved;
  m_fire = EObjectFireServices::Get()->FindBySceneId(fireId);
  m_fromOutside = fromOutside;
  m_cool = cool;
  // The effect held so far has to be destroyed before the pointer is replaced, or nothing would
  // release it any more.
  DestroyActionEffect(m_spray);
  m_spray = spray;
  // Whatever handle was saved, the loop plays again under a new one.
  StopSound(m_sound);
  EGenericObject* owner = GetOwner();
  m_sound =
      PlayLooping(kCannonSound, owner != nullptr ? owner->GetObjectPosition() : OstVector_cl());
  (void)sound;
  return true;
}
