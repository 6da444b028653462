// Free play's railway: the train on the path "train", the level crossings
// that close before it and open after it, the pedestrians stopped at the
// tracks, the breaks and repairs of crossings and traffic lights, and the
// crashes at broken traffic lights. Everything is kept by actor id and
// looked up anew at every step: a missing piece only shrinks the system.
#include "Game/freeplay/EFreeplay.h"

#include "Game/game/GameVars.h"

#include "actions/base/ActionTypes.h"
#include "actions/classes/EActionMove.h"
#include "actions/classes/EActionUse.h"
#include "baselib/console/BLConsole.h"
#include "baselib/math/BLRand.h"
#include "freeplay/FreeplayScene.h"
#include "objects/core/EActionQueue.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectRouteServices.h"
#include "objects/persons/EPerson.h"
#include "vehicles/vehicle/EVehicle.h"
#include "world/actors/EActorServices.h"
#include "world/mapactors/EPath.h"
#include "world/mapactors/ETrigger.h"
#include "world/mapactors/EVirtualObject.h"
#include "world/scene/EScene.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using freeplay_scene::FindActor;
using freeplay_scene::FindObject;
using freeplay_scene::Services;
using freeplay_scene::StartsWithNoCase;

constexpr char kTrainName[] = "train";
constexpr char kGatePrefix[] = "railgate_";
constexpr char kAreaPrefix[] = "railgatearea_";
constexpr char kLightPrefix[] = "railgatelight_";
constexpr char kTriggerPrefix[] = "railtrigger_";
constexpr char kTrafficPrefix[] = "traffic";
constexpr char kCrossingSample[] = "mod:/Audio/FX/misc/railcrossing01.wav";
constexpr char kGateSample[] = "mod:/Audio/FX/misc/gate01.wav";
// The two terrain names a crossing's area switches between: kBarricade while its side is closed,
// kRoad once it is open again.
constexpr char kBarricade[] = "Barricade";
constexpr char kRoad[] = "Road";
// The locomotive starts this far back along the track and runs on this
// far beyond its end.
constexpr float kStartDistance = 8000.0f;
constexpr float kRunOutDistance = 5000.0f;
// Given as both maximum and current energy to the locomotive and each wagon at every start, so
// damage from one run is not carried into the next.
constexpr float kTrainEnergy = 10000000.0f;
// CloseSide is tried on the ticks divisible by this, so a side held open by traffic gets a new
// chance every ten ticks.
constexpr int kClosingPeriodTicks = 10;
constexpr float kUseSeconds = 10.0f;
// Just long enough to take the place of the standing NOP; after it the pedestrian's queue moves on
// to what was interrupted.
constexpr float kPedestrianWaitSeconds = 0.1f;
// One mask serves the gate areas, the pedestrian triggers and the traffic light triggers; the
// callers filter the result by actor type afterwards.
constexpr uint32_t kTriggerCollectMask = 26;
// The answer that lets the locomotive ignore every obstacle.
constexpr int kIgnoreAndContinue = 1;

// The side letter and the crossing number of a railway name after the
// prefix ("railgate_a_3": 'a', 3); false when the number is not 0-9.
bool ParseCrossing(const BLString& lower, size_t prefixLength, char& side, int& number) {
  // The name must reach at least past the side letter and its separator, or the reads below would
  // leave the text. In "railgate_a_3" the prefix is 9 long, so the side is read at index 9 and the
  // number from index 11.
  if (static_cast<size_t>(lower.Length()) < prefixLength + 2) return false;
  side = lower.GetText()[prefixLength];
  number = std::atoi(lower.GetText() + prefixLength + 2);
  // The number indexes m_crossings directly, so callers must drop the actor when this is false.
  return number >= 0 && number < EFreeplay::kMaxCrossings;
}

void PlayAnimation(int id, const char* name) {
  if (EGenericObject* object = FindObject(id)) object->SetAnimation(BLString(name), true, false);
}

void SetLight(int id, TrafficLightType state) {
  if (EGenericObject* light = FindObject(id)) light->EnableTrafficLight(state);
}

// Changing the terrain alone is not enough: the route finder is told of the changed area right
// after, so that routes take the closed or reopened crossing into account.
void SetAreaTerrain(int id, const char* terrain) {
  auto* area = dynamic_cast<EVirtualObject*>(FindActor(id));
  if (area == nullptr) return;
  area->SetTerrain(terrain);
  ERouteFinderServices::Get()->UpdateVirtualObject(area);
}

void PlayGateSamples(int gate) {
  const EGenericObject* object = FindObject(gate);
  if (object == nullptr) return;
  Services().PlaySample3D(kCrossingSample, object->GetPosition());
  Services().PlaySample3D(kGateSample, object->GetPosition());
}

void SetTriggerActive(int id, bool active) {
  if (auto* trigger = dynamic_cast<ETrigger*>(FindActor(id))) trigger->SetActive(active);
}

// Light and trigger are matched by one character: the ninth of the light's name, appended to
// "traffic". A light called "traffic_3" thus leads to the trigger "traffic3". The active flag
// tells the two uses apart: BreakTrafficLight looks for a sleeping trigger, RepairTrafficLight for
// one that is awake.
ETrigger* FindTrafficTrigger(const EGenericObject& light, bool active) {
  const BLString lower = freeplay_scene::LowerCase(light.GetName());
  // Index 8 is read below, so a shorter name cannot belong to a traffic light.
  if (lower.Length() < 9) return nullptr;
  const std::string key = std::string(kTrafficPrefix) + lower.GetText()[8];
  std::vector<EActor*> triggers;
  freeplay_scene::GetActors(ACTOR_TRIGGER, triggers);
  for (EActor* actor : triggers) {
    auto* trigger = dynamic_cast<ETrigger*>(actor);
    if (trigger != nullptr && trigger->IsActive() == active &&
        BLStrICmp(trigger->GetName(), key.c_str()) == 0)
      return trigger;
  }
  return nullptr;
}

// Compares the class name of the first action in the queue; an empty queue is ruled out first, so
// the name is never asked of it.
bool IsCurrentAction(const EGenericObject& object, const char* className) {
  return object.HasAnyAction() &&
         std::strcmp(object.GetActionQueue().GetFirstClassName(), className) == 0;
}

// The vehicle's current move is held up by an obstacle.
bool IsMoveBlocked(const EGenericObject& vehicle) {
  // An empty queue or another kind of action gives a null cast and counts as not blocked.
  const auto* move = dynamic_cast<const EActionMove*>(vehicle.GetActionQueue().GetFirstAction());
  return move != nullptr && move->IsBlocked();
}

}  // namespace

// Clears the train lists and puts every crossing back to its default state. The time of the last
// train and the broken traffic lights are not touched; SetupRailway and InitTrafficLights take
// care of those.
void EFreeplay::ResetRailway() {
  m_trainRunning = false;
  m_closing = false;
  m_crossingCount = 0;
  m_trains.clear();
  m_trainStarts.clear();
  for (EFreeplayCrossing& crossing : m_crossings) crossing = EFreeplayCrossing{};
}

// Finds the railway's pieces by name in one pass per actor type and stores their ids. The train is
// moved back to its waiting place, gates are shown open and the pedestrian triggers are put to
// sleep, so play begins with every crossing free.
void EFreeplay::SetupRailway() {
  ResetRailway();
  // Counting starts here, so the first train comes a full cycle after the setup.
  m_lastTrainEnd = m_ticks;
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return;
  // Stays zero when the path is missing or too short; the vehicles then start from where the map
  // put them.
  OstVector_cl direction(0.0f, 0.0f, 0.0f);
  if (const auto* path = dynamic_cast<const EPath*>(scene->FindPath(kTrainName))) {
    OstVector_cl first, second;
    if (freeplay_scene::GetFirstNodes(*path, first, second)) {
      // Points from the second node to the first, against the direction of travel. With nodes at x
      // = 0 and x = 100 it becomes -1 along x, and a vehicle is moved 8000 units towards negative
      // x.
      direction = first - second;
      const float length = direction.GetLength();
      // Two nodes on the same spot have no direction; the zero vector is kept rather than divided
      // by its length.
      if (length > 0.0f) direction *= 1.0f / length;
    } else {
      BLGetConsole()->Print("?Freeplay: Train path has got only one node!");
    }
  } else {
    BLGetConsole()->Print("?Freeplay: Train path is missing!");
  }

  std::vector<EActor*> actors;
  for (ActorType type : {ACTOR_VEHICLE, ACTOR_OBJECT, ACTOR_VIRTUAL, ACTOR_TRIGGER}) {
    scene->GetActors(type, actors);
    for (EActor* actor : actors) {
      const BLString lower = freeplay_scene::LowerCase(actor->GetName());
      char side = 0;
      int number = 0;
      if (type == ACTOR_VEHICLE) {
        auto* vehicle = dynamic_cast<EGenericObject*>(actor);
        // The name must be exactly "train", for the locomotive and the wagons alike. Vehicles
        // beyond kMaxTrainVehicles are left where they stand.
        if (vehicle == nullptr || !(lower == kTrainName) ||
            static_cast<int>(m_trains.size()) >= kMaxTrainVehicles)
          continue;
        vehicle->SetPlacement(PLACEMENT_NONE);
        // Each vehicle is shifted by the same vector, so the spacing between locomotive and wagons
        // is kept.
        const OstVector_cl start = vehicle->GetPosition() + direction * kStartDistance;
        vehicle->SetPosition(start);
        // Not part of the squad's traffic: the player never commands it.
        vehicle->SetCommandable(false);
        // The order found here is the order of the train: the first entry is the locomotive. The
        // two lists are filled together because StartTrain pairs them by index.
        m_trains.push_back(vehicle->GetID());
        m_trainStarts.push_back(start);
      } else if (type == ACTOR_OBJECT) {
        if (StartsWithNoCase(lower, kLightPrefix)) {
          if (!ParseCrossing(lower, std::strlen(kLightPrefix), side, number)) continue;
          (side == 'a' ? m_crossings[number].lightA : m_crossings[number].lightB) = actor->GetID();
        } else if (StartsWithNoCase(lower, kGatePrefix)) {
          if (!ParseCrossing(lower, std::strlen(kGatePrefix), side, number)) continue;
          EFreeplayCrossing& crossing = m_crossings[number];
          if (side == 'a') {
            // A crossing is counted by its A gate, and only when the slot was still free, so a
            // second gate of the same name replaces the id without raising the count.
            if (crossing.gateA < 0) ++m_crossingCount;
            crossing.gateA = actor->GetID();
          } else {
            crossing.gateB = actor->GetID();
          }
          PlayAnimation(actor->GetID(), "Opened");
        }
      } else if (type == ACTOR_VIRTUAL) {
        // Virtual objects may carry either the area prefix or the gate prefix. The two cannot be
        // confused: after "railgate" one goes on with "area", the other with an underscore. A
        // prefix of 0 means neither fitted.
        size_t prefix = 0;
        if (StartsWithNoCase(lower, kAreaPrefix))
          prefix = std::strlen(kAreaPrefix);
        else if (StartsWithNoCase(lower, kGatePrefix))
          prefix = std::strlen(kGatePrefix);
        if (prefix == 0 || !ParseCrossing(lower, prefix, side, number)) continue;
        (side == 'a' ? m_crossings[number].areaA : m_crossings[number].areaB) = actor->GetID();
      } else if (StartsWithNoCase(lower, kTriggerPrefix)) {
        // Trigger names have no side letter, so the number follows the prefix directly:
        // "railtrigger_3" belongs to crossing 3.
        number = std::atoi(lower.GetText() + std::strlen(kTriggerPrefix));
        if (number < 0 || number >= kMaxCrossings) continue;
        // A negative id marks a free slot. The first trigger found takes slot 0, the next one slot
        // 1.
        int* slots = m_crossings[number].triggers;
        (slots[0] < 0 ? slots[0] : slots[1]) = actor->GetID();
        // A sleeping trigger stops nobody; UpdateTrain wakes it when a train is announced.
        SetTriggerActive(actor->GetID(), false);
      }
    }
  }
  for (int id : m_trains)
    if (EGenericObject* vehicle = FindObject(id)) Services().SetupTrainCollision(vehicle);
}

// Decides by id, so a wagon counts as much as the locomotive; a null actor is never part of the
// train.
bool EFreeplay::IsTrainVehicle(const EActor* actor) const {
  return actor != nullptr &&
         std::find(m_trains.begin(), m_trains.end(), actor->GetID()) != m_trains.end();
}

// Null when the map has no train or the locomotive is gone. Later entries do not move up to take
// its place.
EGenericObject* EFreeplay::GetLocomotive() const {
  return m_trains.empty() ? nullptr : FindObject(m_trains.front());
}

bool EFreeplay::HasBothGates(const EFreeplayCrossing& crossing) {
  return crossing.gateA >= 0 && crossing.gateB >= 0;
}

// Runs the railway's clock. While no train runs it waits for the cycle to pass, then sends the
// train off and announces it at the crossings. While the announcement lasts it keeps trying to
// close both sides of each complete crossing, until OpenCrossing ends it.
void EFreeplay::UpdateTrain() {
  // The cycle is given in seconds and turned into ticks: 120 seconds at 20 ticks per second make
  // 2400.
  const uint32_t cycle = static_cast<uint32_t>(m_parameters.trainCycle *
                                               static_cast<float>(tx_tickspersecond.GetInt()));
  EGenericObject* locomotive = GetLocomotive();
  if (!m_trainRunning) {
    // A waiting train must stand still, so actions it picked up from elsewhere are dropped, from
    // the wagons too.
    if (locomotive != nullptr && locomotive->HasAnyAction())
      for (int id : m_trains)
        if (EGenericObject* vehicle = FindObject(id)) vehicle->ClearActions();
    if (static_cast<uint32_t>(m_ticks - m_lastTrainEnd) > cycle) {
      // This sets m_trainRunning, so the block is not entered again until the run is over. The
      // 8000 units of run-up give the gates time to close.
      if (locomotive != nullptr && !locomotive->HasAnyAction()) StartTrain(*locomotive);
      for (EFreeplayCrossing& crossing : m_crossings) {
        if (!HasBothGates(crossing)) continue;
        m_closing = true;
        // From now on pedestrians who enter are held by OnTrigger.
        for (int trigger : crossing.triggers) SetTriggerActive(trigger, true);
      }
    }
  }
  if (!m_closing || m_ticks % kClosingPeriodTicks != 0) return;
  for (EFreeplayCrossing& crossing : m_crossings) {
    if (!HasBothGates(crossing)) continue;
    // Only side A plays the samples, so a crossing with two gates is heard once. Sides already
    // closed return at once, which makes the repeated calls harmless.
    CloseSide(crossing.closedA, crossing.defectiveA, crossing.lightA, crossing.areaA,
              crossing.gateA, true);
    CloseSide(crossing.closedB, crossing.defectiveB, crossing.lightB, crossing.areaB,
              crossing.gateB, false);
  }
}

// Puts the whole train back to its stored starting places, since the last run left it beyond the
// end of the track. The wagons are then tied to the locomotive before the locomotive itself is
// given the path and set moving.
void EFreeplay::StartTrain(EGenericObject& locomotive) {
  for (size_t i = 0; i < m_trains.size(); ++i)
    if (EGenericObject* vehicle = FindObject(m_trains[i])) vehicle->SetPosition(m_trainStarts[i]);
  for (size_t i = 1; i < m_trains.size(); ++i) {
    EGenericObject* wagon = FindObject(m_trains[i]);
    if (wagon == nullptr) continue;
    // The new list replaces whatever the wagon had queued. The last argument is true just for the
    // wagon directly behind the locomotive.
    wagon->PushActionTrainMove(ACTION_NEWLIST, &locomotive, i == 1);
    SetTrainEnergy(*wagon);
  }
  locomotive.SetObjectPath(kTrainName, true, 0.0f, false);
  locomotive.StartMoving();
  SetTrainEnergy(locomotive);
  m_trainRunning = true;
}

void EFreeplay::SetTrainEnergy(EGenericObject& vehicle) {
  if (auto* car = dynamic_cast<EVehicle*>(&vehicle)) {
    // The maximum is raised first so that the new energy fits under it.
    car->SetMaxEnergy(kTrainEnergy);
    car->SetEnergy(kTrainEnergy);
  }
}

// Closes one side of a crossing in steps. The flag is set last, so a side that could not be
// finished is taken up again at the next try. A defective side shows no red light and leaves its
// gate up.
void EFreeplay::CloseSide(bool& closed, bool defective, int light, int area, int gate,
                          bool samples) {
  if (closed || defective) return;
  // Set before the area is checked, so the light is already red while the gate waits for the area
  // to clear.
  SetLight(light, TLT_RED);
  // An occupied area keeps its side open; tried again ten ticks later.
  if (IsAreaOccupied(FindActor(area))) return;
  PlayAnimation(gate, "Close");
  // The blocked terrain keeps route finding away from the lowered gate.
  SetAreaTerrain(area, kBarricade);
  if (samples) PlayGateSamples(gate);
  closed = true;
}

bool EFreeplay::IsAreaOccupied(EActor* area) const {
  std::vector<EActor*> inside;
  Services().CollectInside(area, kTriggerCollectMask, inside);
  return std::any_of(inside.begin(), inside.end(), [](const EActor* actor) {
    // Objects lying in the area do not hold the gate up; only vehicles and persons do.
    return actor->GetType() == ACTOR_VEHICLE || actor->GetType() == ACTOR_PERSON;
  });
}

// Undoes CloseSide for the sides that really closed, then lets the waiting pedestrians go on.
// OnTrainPostAction calls it for each complete crossing when the run has ended.
void EFreeplay::OpenCrossing(int number) {
  if (number < 0 || number >= kMaxCrossings) return;
  EFreeplayCrossing& crossing = m_crossings[number];
  if (crossing.closedA) {
    PlayAnimation(crossing.gateA, "Open");
    SetLight(crossing.lightA, TLT_NONE);
    SetAreaTerrain(crossing.areaA, kRoad);
    PlayGateSamples(crossing.gateA);
    crossing.closedA = false;
  }
  if (crossing.closedB) {
    PlayAnimation(crossing.gateB, "Open");
    SetLight(crossing.lightB, TLT_NONE);
    SetAreaTerrain(crossing.areaB, kRoad);
    crossing.closedB = false;
  }
  // The announcement is shared by all crossings, so this ends the closing attempts everywhere, not
  // just here.
  m_closing = false;
  for (int id : crossing.triggers) {
    auto* trigger = dynamic_cast<ETrigger*>(FindActor(id));
    if (trigger == nullptr) continue;
    std::vector<EActor*> inside;
    Services().CollectInside(trigger, kTriggerCollectMask, inside);
    for (EActor* actor : inside) {
      auto* person = dynamic_cast<EPerson*>(actor);
      if (person == nullptr || !person->HasAnyAction()) continue;
      // Takes the place of the NOP that OnTrigger put in front of the person's actions. Without it
      // the person would stay at the tracks; the earlier actions still follow behind it.
      person->PushActionWait(ACTION_REPLACEFIRST, kPedestrianWaitSeconds);
      person->SetWalkAnimation(false);
    }
    // Until the next train is announced nobody is stopped here again.
    trigger->SetActive(false);
  }
}

EGenericObject* EFreeplay::BreakCrossing() {
  // Also keeps the modulo below from dividing by zero.
  if (m_crossingCount == 0) return nullptr;
  // Draws among the complete crossings, not among their numbers. If 1, 4 and 7 are complete, k = 1
  // skips crossing 1 and breaks crossing 4.
  const int k = BLRand() % m_crossingCount;
  int counted = 0;
  for (EFreeplayCrossing& crossing : m_crossings) {
    if (!HasBothGates(crossing)) continue;
    if (counted++ != k) continue;
    // Not while a train is announced or a gate is down.
    if (m_closing || crossing.closedA || crossing.closedB) return nullptr;
    EGenericObject* gateA = FindObject(crossing.gateA);
    EGenericObject* gateB = FindObject(crossing.gateB);
    if (gateA == nullptr || gateB == nullptr) return nullptr;
    // Both gates become usable so that a unit can repair the crossing from either side;
    // OnTrainPostAction takes the flag away again.
    gateA->SetFlag(OF_USABLE);
    gateB->SetFlag(OF_USABLE);
    crossing.defectiveA = true;
    crossing.defectiveB = true;
    return gateA;
  }
  return nullptr;
}

// An active "traffic" trigger stands for a broken light, so all of them are put to sleep together
// with the emptied list.
void EFreeplay::InitTrafficLights() {
  m_brokenTraffic.clear();
  std::vector<EActor*> triggers;
  freeplay_scene::GetActors(ACTOR_TRIGGER, triggers);
  for (EActor* actor : triggers)
    if (StartsWithNoCase(actor->GetName(), kTrafficPrefix)) SetTriggerActive(actor->GetID(), false);
}

// Does nothing and returns false when no sleeping trigger belongs to the light, which is also the
// case when its trigger was woken by an earlier break.
bool EFreeplay::BreakTrafficLight(EGenericObject* light) {
  if (light == nullptr) return false;
  ETrigger* trigger = FindTrafficTrigger(*light, false);
  if (trigger == nullptr) return false;
  light->EnableTrafficLightGroup(true);
  trigger->SetActive(true);
  // The trigger's id is kept, not the light's, because CheckTrafficLightCrashes searches the
  // trigger's area.
  m_brokenTraffic.push_back(trigger->GetID());
  return true;
}

// The reverse of BreakTrafficLight. It may be called for any used object: without a matching
// active trigger it changes nothing and returns false.
bool EFreeplay::RepairTrafficLight(EGenericObject* object) {
  if (object == nullptr) return false;
  ETrigger* trigger = FindTrafficTrigger(*object, true);
  if (trigger == nullptr) return false;
  object->EnableTrafficLightGroup(false);
  trigger->SetActive(false);
  m_brokenTraffic.erase(
      std::remove(m_brokenTraffic.begin(), m_brokenTraffic.end(), trigger->GetID()),
      m_brokenTraffic.end());
  return true;
}

// Looks into the trigger area of each broken light for vehicles whose current move is blocked, and
// explodes those for which the box query finds a touching vehicle. A vehicle merely driving
// through is spared.
void EFreeplay::CheckTrafficLightCrashes() {
  // A copy: an explosion may change the list.
  const std::vector<int> broken = m_brokenTraffic;
  std::vector<EActor*> touching;
  for (int id : broken) {
    auto* trigger = dynamic_cast<ETrigger*>(FindActor(id));
    if (trigger == nullptr) continue;
    std::vector<EActor*> actors;
    Services().CollectInside(trigger, kTriggerCollectMask, actors);
    // Ids again instead of pointers: an explosion earlier in the loop may have removed a vehicle
    // further down the list, and FindObject then returns null.
    std::vector<int> inside;
    for (const EActor* actor : actors) inside.push_back(actor->GetID());
    for (int vehicleId : inside) {
      EGenericObject* vehicle = FindObject(vehicleId);
      if (vehicle == nullptr || vehicle->GetType() != ACTOR_VEHICLE ||
          !IsCurrentAction(*vehicle, "EActionMove") || !IsMoveBlocked(*vehicle))
        continue;
      Services().GetGridActorsInBox(vehicle, 0.0f, ACTOR_VEHICLE, touching);
      if (!touching.empty()) vehicle->Explode();
    }
  }
}

EGenericObject* EFreeplay::GetCrossingLightA(int number) const {
  return number >= 0 && number < kMaxCrossings ? FindObject(m_crossings[number].lightA) : nullptr;
}

EGenericObject* EFreeplay::GetCrossingLightB(int number) const {
  return number >= 0 && number < kMaxCrossings ? FindObject(m_crossings[number].lightB) : nullptr;
}

bool EFreeplay::IsCrossingDefectiveA(int number) const {
  return number >= 0 && number < kMaxCrossings && m_crossings[number].defectiveA;
}

bool EFreeplay::IsCrossingDefectiveB(int number) const {
  return number >= 0 && number < kMaxCrossings && m_crossings[number].defectiveB;
}

// Gives up to two positions per crossing, one for each defective side whose light can still be
// found; the vector passed in is emptied first.
void EFreeplay::GetDefectiveCrossingLights(std::vector<OstVector_cl>& positions) const {
  positions.clear();
  for (int number = 0; number < kMaxCrossings; ++number) {
    const EGenericObject* a = IsCrossingDefectiveA(number) ? GetCrossingLightA(number) : nullptr;
    const EGenericObject* b = IsCrossingDefectiveB(number) ? GetCrossingLightB(number) : nullptr;
    if (a != nullptr) positions.push_back(a->GetPosition());
    if (b != nullptr) positions.push_back(b->GetPosition());
  }
}

// --- The mission hooks ---

void EFreeplay::OnTrigger(const char* trigger, EActor* actor) {
  EMission::OnTrigger(trigger, actor);
  if (trigger == nullptr || !StartsWithNoCase(trigger, kTriggerPrefix)) return;
  auto* person = dynamic_cast<EPerson*>(actor);
  // The player's own units are never stopped.
  if (person == nullptr || person->IsCommandable() || !person->HasAnyAction() ||
      IsCurrentAction(*person, "EActionNOP"))
    return;
  // Inserted in front of the current action, so the person's way is kept and continues after
  // OpenCrossing. The check above keeps a second NOP from being stacked on a person already
  // standing.
  person->PushActionNOP(ACTION_INSERT);
  person->SetIdleAnimation();
}

void EFreeplay::OnCollision(EActor* first, EActor* second) {
  EMission::OnCollision(first, second);
  const bool firstTrain = IsTrainVehicle(first);
  const bool secondTrain = IsTrainVehicle(second);
  // Equal means that neither is the train or that both are, such as two wagons touching; in both
  // cases there is nothing to do.
  if (firstTrain == secondTrain) return;
  auto* other = dynamic_cast<EGenericObject*>(firstTrain ? second : first);
  if (other == nullptr) return;
  if (other->GetType() == ACTOR_VEHICLE) {
    other->Explode();
  } else if (auto* person = dynamic_cast<EPerson*>(other)) {
    // The person is handed to physics and injured first; life and its drain are set afterwards, so
    // these fixed values are the ones that hold, however healthy the person was.
    person->EnablePhysicsSimulation(false, true);
    person->EnablePhysics();
    person->Injure(INJUREREASON_ENERGY, true);
    person->SetLife(kHitLife);
    person->SetInjuredLifeDrain(kHitLifeLoss);
  }
}

int EFreeplay::OnCheckMoveCollision(EGenericObject* object, EActor* obstacle) {
  // The base is asked even for the locomotive, so whatever it does still happens; just its answer
  // is replaced. Wagons get the base's answer.
  const int answer = EMission::OnCheckMoveCollision(object, obstacle);
  EGenericObject* locomotive = GetLocomotive();
  return locomotive != nullptr && object == locomotive ? kIgnoreAndContinue : answer;
}

// Gives the use action its duration before it starts: ten seconds for the gates of a crossing that
// has its A gate and both lights, and for targets with a virtual object. Other uses keep their own
// duration.
int EFreeplay::OnPreAction(const char* className, ActionCallback* callback) {
  EMission::OnPreAction(className, callback);
  if (className == nullptr || std::strcmp(className, "EActionUse") != 0 || callback == nullptr)
    return 0;
  EGenericObject* target = FindObject(callback->Parameters[0].iValue);
  if (target == nullptr) return 0;
  bool timed = target->HasVirtualObject();
  for (const EFreeplayCrossing& crossing : m_crossings)
    if (crossing.gateA >= 0 && crossing.lightA >= 0 && crossing.lightB >= 0 &&
        (target->GetID() == crossing.gateA || target->GetID() == crossing.gateB))
      timed = true;
  if (timed)
    EActionUse::SetDurationOf(callback->Owner, callback->Parameters[3].iValue, kUseSeconds);
  return 0;
}

// Handles two endings: a finished use repairs the crossing or traffic light it was aimed at, and
// the locomotive's last move ends the run. Both className and callback must be valid, as they are
// read without a check.
void EFreeplay::OnTrainPostAction(const char* className, ActionCallback* callback) {
  if (std::strcmp(className, "EActionUse") == 0) {
    EGenericObject* target = FindObject(callback->Parameters[0].iValue);
    if (target == nullptr) return;
    for (EFreeplayCrossing& crossing : m_crossings) {
      if (crossing.gateA < 0 || crossing.lightA < 0 || crossing.lightB < 0) continue;
      if (target->GetID() != crossing.gateA && target->GetID() != crossing.gateB) continue;
      // Using one gate repairs both sides, since BreakCrossing broke them together.
      crossing.defectiveA = false;
      if (EGenericObject* gate = FindObject(crossing.gateA)) gate->ClearFlag(OF_USABLE);
      SetLight(crossing.lightA, TLT_NONE);
      crossing.defectiveB = false;
      if (EGenericObject* gate = FindObject(crossing.gateB)) gate->ClearFlag(OF_USABLE);
      SetLight(crossing.lightB, TLT_NONE);
    }
    RepairTrafficLight(target);
    return;
  }
  EGenericObject* locomotive = GetLocomotive();
  // A move that ends while the locomotive still has its path is not the end of the run. The one
  // that counts is the run-out move from OnTrainPathFinished, which is made after the path.
  if (!m_trainRunning || locomotive == nullptr || callback->Owner != locomotive ||
      locomotive->GetObjectPath() != nullptr || std::strcmp(className, "EActionMove") != 0)
    return;
  m_trainRunning = false;
  // The next cycle is counted from the end of this run, not from its start.
  m_lastTrainEnd = m_ticks;
  for (int i = 0; i < kMaxCrossings; ++i)
    if (HasBothGates(m_crossings[i])) OpenCrossing(i);
}

// Sends the locomotive on past the last node, so that the train leaves the track's end before the
// run is over. The end of this move is what OnTrainPostAction waits for. False means that the
// object is not the locomotive.
bool EFreeplay::OnTrainPathFinished(EActor* path, EGenericObject* object) {
  EGenericObject* locomotive = GetLocomotive();
  if (locomotive == nullptr || object != locomotive) return false;
  const auto* track = dynamic_cast<const EPath*>(path);
  OstVector_cl direction;
  if (track == nullptr || !freeplay_scene::GetLastDirection(*track, direction)) {
    BLGetConsole()->Print("?Freeplay: Train path has got only one node!");
    return true;
  }
  const auto* last = track->GetPolygon().GetPoints().GetTail()->GetValue();
  // With the last node at x = 100 and a direction of 1 along x, the target is x = 5100.
  const OstVector_cl end = OstVector_cl(last->x, last->y, last->z) + direction * kRunOutDistance;
  locomotive->PushActionMove(ACTION_NEWLIST, end.x, end.y, end.z);
  return true;
}
