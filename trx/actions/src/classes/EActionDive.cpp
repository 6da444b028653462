/*
 * Sends a person under water for a set time and marks what lies there with a buoy. Update runs one
 * state per call: kGoDown checks the place and starts the dive, kUnderWater hides the diver once
 * the animation is over, kSurface counts the time, brings the diver back and looks for an object,
 * and kUp waits for the last animation. The splash effect belongs to the action and is replaced or
 * destroyed along the way. The ids of the object and its buoy stay at -1 until something is found
 * and are handed out through GetCallbackData.
 */
#include "actions/classes/EActionDive.h"

#include "actions/base/ActionRegistry.h"
#include "baselib/console/BLConsole.h"
#include "classes/ActionParticleEffects.h"
#include "classes/HouseActionSupport.h"
#include "classes/PersonActionSupport.h"
#include "gfx/particles/ParticleEffect.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectGameServices.h"
#include "objects/core/EObjectRouteServices.h"
#include "objects/core/ObjectEnums.h"
#include "objects/persons/EPerson.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "world/geometry/EPolygon.h"
#include "world/grid/EGrid.h"
#include "world/mapactors/EVirtualObject.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/EScene.h"
#include "world/serializer/ESerializer.h"

#include <strings.h>

using house_actions::ScriptLogf;

namespace {

const ActionClassRegistration<EActionDive> kDiveRegistration("EActionDive");

// The half size of the square searched for a dive area.
constexpr float kAreaSearchHalfSize = 1.0f;
// Trace accuracy of the diver's entity above water.
constexpr int kShownTraceAccuracy = 7;
// The buoy's collision test, and the step it rises by while it collides.
constexpr int kBuoyCollisionFlags = 8;
constexpr float kBuoyRiseStep = 5.0f;
// Far enough to give up rising: the buoy is placed where it is then.
constexpr int kMaxBuoyRises = 1000;

}  // namespace

EActionDive::EActionDive() {
  // Only the kSurface step makes a hidden diver visible again, so a dive broken off under water
  // would leave the person unseen.
  SetInterruptible(false);
}

EActionDive::~EActionDive() {
  DestroyActionEffect(m_effect);
}

bool EActionDive::Init(EGenericObject* owner, float durationSec) {
  if (!SetOwner(owner)) return false;
  if (owner == nullptr || owner->GetType() != ACTOR_PERSON) return false;
  m_state = kGoDown;
  m_elapsed = 0.0f;
  DestroyActionEffect(m_effect);
  m_duration = durationSec;
  m_foundObjectId = -1;
  m_buoyId = -1;
  return true;
}

// Takes the first virtual object near the diver whose terrain has a diver value above 0. The
// result is null when there is no scene or no such area, and Update then refuses to dive.
EVirtualObject* EActionDive::FindDiveArea(const EGenericObject& diver) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return nullptr;
  const OstVector_cl& at = diver.GetObjectPosition();
  BLList<EActor*> found;
  scene->GetGrid().GetActorsAround(at.x, at.y, at.z, found, kAreaSearchHalfSize, ACTOR_VIRTUAL);
  for (auto* node = found.GetHead(); node != nullptr; node = node->GetNext()) {
    auto* area = dynamic_cast<EVirtualObject*>(node->GetValue());
    if (area != nullptr && area->GetTerrain().values.diver > 0.0f) {
      ScriptLogLine("Diver: DiveArea found!");
      return area;
    }
  }
  return nullptr;
}

// Collects the area's objects anew and picks the first one that is no person, has its position
// inside the outline and does not rise above the area. An area without a polygon yields nothing.
EGenericObject* EActionDive::FindDiveObject(EVirtualObject& area) {
  area.CollectObjects();
  EGenericObject* chosen = nullptr;
  const EPolygon* outline = area.GetPolygon();
  for (auto* node = area.GetFoundObjects().GetHead(); node != nullptr; node = node->GetNext()) {
    auto* object = dynamic_cast<EGenericObject*>(node->GetValue());
    if (object == nullptr) continue;
    // A buoy marks the area's object already.
    if (strcasecmp(object->GetName().GetText(), kBuoyName) == 0) return nullptr;
    // The loop runs on after a choice because a buoy further down the list still cancels it: with
    // a crate first and a buoy second, the crate is chosen and the result is null all the same.
    if (chosen != nullptr || object->GetType() == ACTOR_PERSON) continue;
    const OstVector_cl& at = object->GetObjectPosition();
    if (outline == nullptr || !outline->IsPointInside(at.x, at.y)) {
      ScriptLogLine("Dive: Object found, but not completely in Dive Area");
      continue;
    }
    // With the area's top at 120, an object whose top is at 100 is taken and one at 130 is passed
    // over.
    if (object->GetBounds().maxZ <= area.GetBounds().maxZ) chosen = object;
  }
  return chosen;
}

// The old effect goes first, so the action holds one splash at most. The owner must not be null
// here; Update has checked it.
void EActionDive::ShowSplashes() {
  DestroyActionEffect(m_effect);
  m_effect = CreateActionEffect(kSplashEffect);
  if (m_effect != nullptr) m_effect->SetPosition(GetOwner()->GetObjectPosition());
}

void EActionDive::SetDiverVisible(bool visible) {
  OstBaseEntity_cl* entity = GetOwner()->GetEntity();
  if (entity == nullptr) return;
  entity->SetInvisibleInWorld(!visible);
  entity->SetInvisibleInMirror(!visible);
  entity->SetTraceAccuracy(visible ? kShownTraceAccuracy : 0);
}

// Runs once per dive, when the diver comes up. The area is searched again from the diver's present
// position rather than remembered from kGoDown.
void EActionDive::MarkDiveObject() {
  EVirtualObject* area = FindDiveArea(*GetOwner());
  EGenericObject* object = area != nullptr ? FindDiveObject(*area) : nullptr;
  if (object == nullptr) {
    if (m_foundObjectId == -1) ScriptLogLine("Diver: No dive object found.");
    return;
  }
  ScriptLogLine("Diver: Found dive object - set buoy!");
  EScene* scene = EScene::GetInstance();
  EPrototype* prototype = EPrototypeManager::GetInstance()->FindPrototype(kBuoyPrototype);
  if (scene == nullptr || prototype == nullptr) {
    // Without its prototype no buoy is made; the object is still found.
    BLGetConsole()->PrintLog("?Diver: no buoy (%s)", kBuoyPrototype);
  } else {
    auto* buoy = new EGenericObject(ACTOR_OBJECT, prototype);
    buoy->SetName(kBuoyName);
    scene->AddActor(buoy, false);
    // Physics stays off while the buoy is moved about and comes back only after its final position
    // is set.
    buoy->DisablePhysicsSimulation(false);
    buoy->DisablePhysics();
    const OstVector_cl centre = object->GetPosition();
    // For an object centred at z 10 with radius 20 and a buoy of radius 5, the buoy starts at 10 +
    // 20 + 10 = 40. Two collisions would then lift it to 50.
    OstVector_cl at(centre.x, centre.y, centre.z + object->GetRadius() + 2.0f * buoy->GetRadius());
    ScriptLogf("Diver: Found Object Z : %d", static_cast<int>(centre.z));
    ScriptLogf("Diver: Diver Z : %d", static_cast<int>(GetOwner()->GetObjectPosition().z));
    ScriptLogf("Diver: Buoy Z : %d", static_cast<int>(at.z));
    EObjectRouteServices* route = EObjectRouteServices::Get();
    for (int rises = 0;
         rises < kMaxBuoyRises &&
         route->HasCollision(buoy, at, buoy->GetObjectRotation(), kBuoyCollisionFlags, 0.0f);
         ++rises) {
      at.z += kBuoyRiseStep;
      BLGetConsole()->PrintLog("?DIVE: Buoy is in collision!!!! : %d", static_cast<int>(at.z));
    }
    buoy->SetPosition(at);
    buoy->EnablePhysicsSimulation(false, true);
    buoy->EnablePhysics();
    m_buoyId = buoy->GetID();
  }
  m_foundObjectId = object->GetID();
  object->SetFlag(OF_RECOVERABLE);
}

int EActionDive::Update() {
  EGenericObject* owner = GetOwner();
  if (owner == nullptr) return kFinished;
  switch (m_state) {
    case kGoDown:
      // A person out of the water or away from a dive area ends the action here, before any
      // animation or effect has started.
      if (!owner->IsInsideWater() || FindDiveArea(*owner) == nullptr) return kFinished;
      owner->SetAnimation("diverdown", true, false);
      ShowSplashes();
      m_state = kUnderWater;
      return kRunning;
    case kUnderWater:
      if (!owner->IsAnimationFinished()) return kRunning;
      SetDiverVisible(false);
      // A diver who cannot be seen should not stay selected; kUp may select the person again.
      if (EScene* scene = EScene::GetInstance()) scene->Deselect(owner);
      DestroyActionEffect(m_effect);
      m_state = kSurface;
      return kRunning;
    case kSurface:
      m_elapsed += EObjectGameServices::Get()->GetStepSeconds();
      // With a duration of 10 and steps of 0.5 the diver comes up in the 20th update of this
      // state. A duration of 0 brings the diver up in the first.
      if (m_elapsed < m_duration) return kRunning;
      ScriptLogLine("Diver: Auftauchen!");
      m_state = kUp;
      owner->SetAnimation("diverup", true, false);
      ShowSplashes();
      SetDiverVisible(true);
      MarkDiveObject();
      return kRunning;
    case kUp:
      if (!owner->IsAnimationFinished()) return kRunning;
      DestroyActionEffect(m_effect);
      if (EScene* scene = EScene::GetInstance()) {
        // Selects the diver only if nothing else is selected, so a selection made during the dive
        // is kept.
        if (scene->GetSelection().empty()) scene->Select(owner);
      }
      SetIdleAnimationOf(owner);
      return kFinished;
    default:
      return kRunning;
  }
}

void EActionDive::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].iValue = m_foundObjectId;
  callback.Parameters[1].iValue = m_buoyId;
}

// The order must match SerializeFrom, including the duration, which takes two places in the
// stream. The splash effect is not stored.
bool EActionDive::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteFloat(m_duration);
  serializer.WriteInt(m_state);
  serializer.WriteInt(m_foundObjectId);
  serializer.WriteInt(m_buoyId);
  serializer.WriteFloat(m_duration);
  serializer.WriteFloat(m_elapsed);
  return !serializer.Failed();
}

// Reads into locals first, so a failed read leaves the dive's own fields as they were. The second
// duration read overwrites the first.
bool EActionDive::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  float duration = 0.0f;
  int32_t state = kGoDown;
  int32_t found = -1;
  int32_t buoy = -1;
  float elapsed = 0.0f;
  serializer.ReadFloat(&duration);
  serializer.ReadInt(&state);
  serializer.ReadInt(&found);
  serializer.ReadInt(&buoy);
  serializer.ReadFloat(&duration);
  serializer.ReadFloat(&elapsed);
  if (serializer.Failed()) return false;
  m_duration = duration;
  m_state = state;
  m_foundObjectId = found;
  m_buoyId = buoy;
  m_elapsed = elapsed;
  return true;
}
