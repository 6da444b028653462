// The game object's step: the action queue, placement, selection ring, fire
// level and burn status, the fire signal of enterable buildings, the object
// path, what the object carries, tows and leads, the traffic light and the
// debug box, in this order.
#include "objects/core/EGenericObject.h"

#include "baselib/system/ProfilingIds.h"
#include "gfx/engine/RendererVars.h"
#include "objects/core/EActionQueue.h"
#include "objects/core/EObjectFireServices.h"
#include "objects/core/EObjectGameServices.h"
#include "objects/core/EObjectVars.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "ostra71/system/OstProfiling.h"
#include "ostra71/system/OstTimer.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/scene/EScene.h"

#include <cmath>

namespace {

int g_objectUpdateProfilingId = 0;

// The action queue's code for "finished, the owner leaves play".
constexpr int kOwnerLeavesPlay = 3;
// The ring turns at 12 degrees per second of the engine timer.
constexpr float kRingDegreesPerSecond = 12.0f;

EGenericObject* AsUpdatedObject(ESceneObject* object) {
  return static_cast<EGenericObject*>(object);
}

}  // namespace

int EGenericObject::GetUpdateProfilingId() {
  return g_objectUpdateProfilingId;
}

bool EGenericObject::Update() {
  if (g_objectUpdateProfilingId == 0) {
    g_objectUpdateProfilingId = BLNextProfilingId();
    Ostra::Profiling.AddElement(g_objectUpdateProfilingId, "GenericObject update", 1);
  }
  OstProfilingScope profile(g_objectUpdateProfilingId);
  EObjectGameServices* game = EObjectGameServices::Get();

  if (tx_updactions.m_boolValue && m_actions->Update() == kOwnerLeavesPlay) {
    Hide();
    return true;
  }

  if (m_placementDirty && !(HasSimulatedPhysicsBody() && game->IsGameRunning())) UpdatePlacement();

  UpdateSelectionRing();

  bool insideFireBurning = false;
  if (m_fireObjects.GetSize() > 0) UpdateFireLevel(&insideFireBurning);

  if (GetType() == ACTOR_OPEN_HOUSE && insideFireBurning != m_fireSignalState) {
    if (m_prototype != nullptr) {
      for (const auto& child : m_prototype->children) {
        if (child->name == "FireSignal" && child->prototype != nullptr &&
            child->prototype->particle) {
          SetChildEnabled(child->id, insideFireBurning);
        }
      }
    }
    m_fireSignalState = insideFireBurning;
  }

  // Persons who are hidden do not follow their path (the path step itself
  // leaves out the arrested and those in a vehicle).
  const bool hiddenPerson = GetType() == ACTOR_PERSON && (IsHidden() || (m_flags & OF_HIDDEN) != 0);
  if (m_objectPath != nullptr && !hiddenPerson && UpdatePathStep()) return true;

  EScene* scene = EScene::GetInstance();
  if (scene != nullptr) {
    if (m_carriedPersonId != -1) {
      ESceneObject* person = scene->GetPerson(m_carriedPersonId);
      if (person != nullptr && !person->IsHidden()) UpdateCarriedPerson(*AsUpdatedObject(person));
    }
    if (m_towedObjectId != -1) {
      if (ESceneObject* towed = scene->GetGameObject(m_towedObjectId))
        UpdateTowedObject(*AsUpdatedObject(towed));
    }
    if (m_ledPersonId != -1) {
      if (ESceneObject* person = scene->GetPerson(m_ledPersonId))
        UpdateLedPerson(*AsUpdatedObject(person));
    }
  }

  if (m_trafficLightState == 3 && m_trafficLightGroup == 0) UpdateTrafficLight();

  if (r_debug.m_boolValue && m_entity != nullptr)
    Ostra::Game.DrawBoundingBox(GetBounds(), 255, 0, 0, 2.0f);
  return false;
}

void EGenericObject::UpdateSelectionRing() {
  if (m_upperRing == nullptr || m_lowerRing == nullptr) return;
  if (IsSelected() && m_commandable) {
    if (!m_upperRing->IsVisible()) {
      m_upperRing->SetVisible(true);
      m_lowerRing->SetVisible(true);
    }
    const OstVector_cl at(m_position.x, m_position.y, m_position.z + 2.0f);
    m_upperRing->SetPosition(at);
    m_lowerRing->SetPosition(at);
    const float yaw = std::fmod(Ostra::Timer.GetTime() * kRingDegreesPerSecond, 360.0f);
    m_upperRing->SetOrientation(yaw, 0.0f, 0.0f);
    m_lowerRing->SetOrientation(yaw, 0.0f, 0.0f);
    const bool queued = !m_actions->IsEmpty();
    if (queued && !m_ringEffectBusy) {
      SetRingFamily(m_upperRing, kRingUpperBusyFamily, &m_upperRingFamily);
      SetRingFamily(m_lowerRing, kRingLowerBusyFamily, &m_lowerRingFamily);
      m_ringEffectBusy = true;
    } else if (!queued && m_ringEffectBusy) {
      SetRingFamily(m_upperRing, kRingUpperFamily, &m_upperRingFamily);
      SetRingFamily(m_lowerRing, kRingLowerFamily, &m_lowerRingFamily);
      m_ringEffectBusy = false;
    }
    return;
  }
  if (m_ringEffectBusy) {
    SetRingFamily(m_upperRing, kRingUpperFamily, &m_upperRingFamily);
    SetRingFamily(m_lowerRing, kRingLowerFamily, &m_lowerRingFamily);
    m_ringEffectBusy = false;
  }
  if (m_upperRing->IsVisible()) {
    m_upperRing->SetVisible(false);
    m_lowerRing->SetVisible(false);
  }
}

void EGenericObject::UpdateFireLevel(bool* insideFireBurning) {
  const int count = m_fireObjects.GetSize();
  const float n = static_cast<float>(count);
  float sum = 0.0f;
  // A full-burned object has nothing left to count; its darkening test
  // takes a sum of 0.
  if (m_burnStatus != OBS_FULLBURNED) {
    EObjectFireServices* fire = EObjectFireServices::Get();
    for (int i = 0; i < count; ++i) {
      const EFireObject* f = m_fireObjects[i];
      sum += fire->GetCombustible(f);
      if (fire->IsBurning(f) && fire->IsInsideFire(f)) *insideFireBurning = true;
    }
    // One change of the burn status per step.
    if (m_burnStatus == OBS_NORMAL && sum < n * 0.5f) {
      SetBurnStatus(OBS_HALFBURNED, false);
    } else if (m_burnStatus == OBS_HALFBURNED && sum <= n * 0.005f) {
      SetBurnStatus(OBS_FULLBURNED, false);
      *insideFireBurning = false;
      if (EObjectGameServices::Get()->IsFreeplay())
        EObjectGameServices::Get()->OnObjectBurnedDown(this);
    }
  }
  const float threshold = m_burnStatus == OBS_FULLBURNED ? 0.05f : 0.1f;
  if (m_lastFireLevel - sum > threshold) {
    m_lastFireLevel = sum;
    SetBurnDarkening(1.0f - sum / n);
  }
}
