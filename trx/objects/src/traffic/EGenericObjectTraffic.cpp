// Traffic lights: the binding of a light by its map name, its phase cycle
// with its stop area, the phase setters and the switch of a whole group.
#include "objects/core/EGenericObject.h"

#include "baselib/console/BLConsole.h"
#include "objects/core/EObjectGameServices.h"
#include "objects/traffic/ETrafficLightName.h"
#include "ostra71/game/OstGame.h"
#include "world/actors/EActorServices.h"
#include "world/mapactors/EVirtualObject.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneRegistries.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The phases.
constexpr int kGreen = 0;
constexpr int kYellow = 1;
constexpr int kRed = 2;
constexpr int kBlinking = 3;
// Half a blink cycle: the yellow lamp is lit, then dark, this long.
constexpr float kBlinkHalfSec = 0.85f;
// The stop area's terrains: vehicles may pass, vehicles must stop.
constexpr const char* kPassTerrain = "Road";
constexpr const char* kStopTerrain = "TLRed";

bool TrafficGameRunning() {
  return EObjectGameServices::Get()->IsGameRunning();
}

// The next value of the engine's shared random ring, never negative.
int NextRand() {
  return Ostra::Game.GetRand();
}

// The groups the lights made. The scene only files them (and forgets them
// when it clears); a group goes once no light is in it and the current
// scene no longer files it.
std::vector<std::unique_ptr<ETrafficLightGroup>>& OwnedGroups() {
  static std::vector<std::unique_ptr<ETrafficLightGroup>> groups;
  return groups;
}

// Compares the pointer, not the number it is filed under. Without a scene nothing counts as filed.
bool IsFiled(const ETrafficLightGroup* group) {
  const EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return false;
  for (const auto& entry : scene->GetTrafficLightGroups()) {
    if (entry.second == group) return true;
  }
  return false;
}

// Both conditions are needed: the scene keeps raw pointers to the groups it files, and each bound
// light keeps one to its own group, so freeing a group that either still holds would leave a
// dangling pointer.
void DeleteAbandonedGroups() {
  auto& groups = OwnedGroups();
  groups.erase(std::remove_if(groups.begin(), groups.end(),
                              [](const std::unique_ptr<ETrafficLightGroup>& group) {
                                return group->lights.empty() && !IsFiled(group.get());
                              }),
               groups.end());
}

}  // namespace

void EGenericObject::TrafficLightMembership::Leave() {
  if (group == nullptr) return;
  auto it = group->lights.find(index);
  // A later light with the same index may have taken this slot, so the entry is erased only while
  // it still holds this member.
  if (it != group->lights.end() && it->second == member) group->lights.erase(it);
  group = nullptr;
  member = nullptr;
  // Runs after the pointers are cleared, because it may free the very group this light has just
  // left.
  DeleteAbandonedGroups();
}

void EGenericObject::SetTrafficLightAreaTerrain(const char* terrain) {
  if (m_trafficLightArea == nullptr) return;
  // The area was found among the scene's virtual objects.
  static_cast<EVirtualObject*>(m_trafficLightArea)->SetTerrain(terrain);
  ERouteFinderServices::Get()->UpdateVirtualObject(m_trafficLightArea);
}

// Reads group, index and base time from the object's name and sets the first phase. With
// "traffic_2_1_10" the light is number 1 of group 2, starts green and holds it 10 to 14 seconds.
// The old group is left before the new one is looked up, so binding again leaves no stale entry
// behind.
void EGenericObject::BindTrafficLight() {
  if (!TrafficGameRunning()) return;
  ETrafficLightName name;
  if (!ParseTrafficLightName(GetName().GetText(), name)) return;
  m_trafficLightBaseTime = static_cast<float>(name.baseTime);
  m_trafficLightGroup = name.group;
  m_trafficLightIndex = name.index;
  m_trafficLightMembership.Leave();
  m_trafficLightArea = nullptr;

  // Group 0 means a light on its own: it blinks from the start, looks for no stop area and joins
  // no group.
  if (name.group == 0) {
    m_trafficLightState = kBlinking;
    EnableTrafficLight(TLT_YELLOW);
    m_trafficLightBlink = true;
    m_trafficLightTimer = kBlinkHalfSec;
    return;
  }

  // Light 1 opens the cycle, which matches the state of 1 that a new group starts with.
  const bool first = name.index == 1;
  m_trafficLightState = first ? kGreen : kRed;
  EnableTrafficLight(first ? TLT_GREEN : TLT_RED);

  EScene* scene = EScene::GetInstance();
  const BLString areaName = TrafficLightAreaName(name.group, name.index);
  if (const EScene::ActorMap* areas =
          scene != nullptr ? scene->GetActorMap(ACTOR_VIRTUAL) : nullptr) {
    for (auto* node = areas->GetFirst(); node != nullptr; node = areas->GetNext(node)) {
      // Names compare without case.
      if (node->GetValue()->GetName() == areaName) {
        m_trafficLightArea = node->GetValue();
        break;
      }
    }
  }
  if (m_trafficLightArea != nullptr) {
    SetTrafficLightAreaTerrain(first ? kPassTerrain : kStopTerrain);
  } else {
    BLGetConsole()->PrintLog("No virtual object with name %s found for traffic light", areaName);
  }

  m_trafficLightTimer = static_cast<float>(NextRand() % 5) + m_trafficLightBaseTime;

  if (scene == nullptr) return;
  ETrafficLightGroup* group = scene->FindTrafficLightGroup(name.group);
  if (group == nullptr) {
    DeleteAbandonedGroups();
    // The list holds the groups by unique_ptr, so its growth moves the owners but not the groups,
    // and the raw pointers given to the scene and the lights stay valid.
    auto made = std::make_unique<ETrafficLightGroup>();
    made->state = 1;
    group = made.get();
    OwnedGroups().push_back(std::move(made));
    scene->RegisterTrafficLightGroup(name.group, group);
  }
  group->lights[name.index] = this;
  m_trafficLightMembership.group = group;
  m_trafficLightMembership.groupKey = name.group;
  m_trafficLightMembership.index = name.index;
  m_trafficLightMembership.member = this;
}

// Counts the phase down by the game's step and changes phase once the timer is below zero. A light
// without a stop area stands still unless it blinks, so the green branch can use the area without
// a null check.
void EGenericObject::UpdateTrafficLight() {
  if (!TrafficGameRunning()) return;
  if (m_trafficLightArea == nullptr && m_trafficLightState != kBlinking) return;
  m_trafficLightTimer -= EObjectGameServices::Get()->GetStepSeconds();
  if (m_trafficLightTimer >= 0.0f) return;

  switch (m_trafficLightState) {
    case kGreen: {
      auto* area = static_cast<EVirtualObject*>(m_trafficLightArea);
      area->CollectObjects();
      for (auto* node = area->GetFoundObjects().GetHead(); node != nullptr;
           node = node->GetNext()) {
        // A vehicle in the stop area keeps the light green; asked again
        // every step.
        if (node->GetValue()->GetType() == ACTOR_VEHICLE) return;
      }
      m_trafficLightState = kYellow;
      EnableTrafficLight(TLT_YELLOW);
      SetTrafficLightAreaTerrain(kStopTerrain);
      // The yellow phase lasts 1 to 5 seconds, whatever the base time.
      m_trafficLightTimer = static_cast<float>(NextRand() % 5) + 1.0f;
      break;
    }
    case kYellow: {
      m_trafficLightState = kRed;
      EnableTrafficLight(TLT_RED);
      m_trafficLightTimer = static_cast<float>(NextRand() % 10) + m_trafficLightBaseTime;
      EScene* scene = EScene::GetInstance();
      ETrafficLightGroup* group =
          scene != nullptr ? scene->FindTrafficLightGroup(m_trafficLightGroup) : nullptr;
      if (group == nullptr) break;
      // The group's state is the index of the light whose turn it is. With three lights and state
      // 3, next is 4, which exceeds the size and wraps to 1. A lone light wraps to itself and so
      // goes from yellow straight back to green.
      int next = group->state + 1;
      if (next > static_cast<int>(group->lights.size())) next = 1;
      auto member = group->lights.find(next);
      if (member == group->lights.end() || member->second == nullptr) {
        // Reached when the numbering has a gap, such as lights 1 and 3 with state 1: light 2 is
        // not found, no light is handed the green, and the turn is noted as this light's.
        group->state = m_trafficLightIndex;
        break;
      }
      group->state = next;
      // Every member of a group is a traffic-light object.
      static_cast<EGenericObject*>(member->second)->SetTrafficLightGreen();
      break;
    }
    case kRed:
      m_trafficLightState = kGreen;
      EnableTrafficLight(TLT_GREEN);
      SetTrafficLightAreaTerrain(kPassTerrain);
      m_trafficLightTimer = static_cast<float>(NextRand() % 10) + m_trafficLightBaseTime;
      break;
    case kBlinking:
      m_trafficLightBlink = !m_trafficLightBlink;
      EnableTrafficLight(m_trafficLightBlink ? TLT_YELLOW : TLT_NONE);
      m_trafficLightTimer = kBlinkHalfSec;
      break;
    default:
      break;
  }
}

// Also called on another light, by the one whose yellow has run out. It restarts this light's
// timer and opens its area but leaves the group's state to the caller.
void EGenericObject::SetTrafficLightGreen() {
  m_trafficLightState = kGreen;
  EnableTrafficLight(TLT_GREEN);
  SetTrafficLightAreaTerrain(kPassTerrain);
  m_trafficLightTimer = static_cast<float>(NextRand() % 10) + m_trafficLightBaseTime;
}

void EGenericObject::SetTrafficLightRed() {
  m_trafficLightState = kRed;
  EnableTrafficLight(TLT_RED);
  SetTrafficLightAreaTerrain(kStopTerrain);
  m_trafficLightTimer = static_cast<float>(NextRand() % 10) + m_trafficLightBaseTime;
}

// A blinking light does not hold traffic, so its area gets the passing terrain. The timer starts a
// full lit half.
void EGenericObject::SetTrafficLightBlinking() {
  m_trafficLightState = kBlinking;
  EnableTrafficLight(TLT_YELLOW);
  m_trafficLightBlink = true;
  m_trafficLightTimer = kBlinkHalfSec;
  SetTrafficLightAreaTerrain(kPassTerrain);
}

// Switches every light of this light's group, either to blinking and usable or back to the normal
// cycle and not usable. A light in no filed group changes nothing.
void EGenericObject::EnableTrafficLightGroup(bool blinking) {
  EScene* scene = EScene::GetInstance();
  ETrafficLightGroup* group =
      scene != nullptr ? scene->FindTrafficLightGroup(m_trafficLightGroup) : nullptr;
  if (group == nullptr) return;
  for (const auto& entry : group->lights) {
    auto* light = static_cast<EGenericObject*>(entry.second);
    if (light == nullptr) continue;
    if (blinking) {
      light->SetTrafficLightBlinking();
      light->SetFlags(light->GetObjectFlags() | OF_USABLE);
    } else {
      light->SetTrafficLightRed();
      light->SetFlags(light->GetObjectFlags() & ~static_cast<uint32_t>(OF_USABLE));
    }
  }
  if (blinking) return;
  // Light 1 gets its green only after the loop, which would otherwise turn it red again. State 1
  // then makes light 2 the next in turn.
  auto first = group->lights.find(1);
  if (first != group->lights.end() && first->second != nullptr) {
    static_cast<EGenericObject*>(first->second)->SetTrafficLightGreen();
  }
  group->state = 1;
}
