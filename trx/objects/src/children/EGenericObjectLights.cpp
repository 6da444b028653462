// The lights of a game object: made from the prototype's light list for the
// current burn status, their remembered on/off states, their update and
// placement, and the switches by light kind.
#include "objects/core/EGenericObject.h"

#include "objects/children/ELight.h"
#include "objects/core/EObjectGameServices.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "world/prototypes/EFireChildInfo.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/ETerrainSpecs.h"
#include "world/scene/EScene.h"

namespace {

// The blink counters every light of an object starts with: periods 7 and
// 19 steps, the object's two phases.
constexpr int kFirstBlinkPeriod = 7;
constexpr int kSecondBlinkPeriod = 19;
// Both start phases are remainders of this and so stay below 60.
constexpr int kBlinkPhases = 60;
// The fake shadow fades by this much per unit the model rises above the
// terrain.
constexpr float kLightShadowFadePerUnit = 0.0078125f;

// An id without a remembered state counts as on, so a new light shines until it is switched off.
bool IsStateOn(const BLMapTree<int, bool>& states, int id) {
  const auto* node = states.Find(id);
  return node == nullptr || node->GetValue();
}

}  // namespace

// Rebuilds every light for the current burn status. m_lightStates is separate from m_lights and
// survives the release, which is how a light switched off stays off when it is made again.
void EGenericObject::CreateLights() {
  ReleaseLights();
  if (m_prototype == nullptr) return;
  const auto& lights = m_prototype->lights;
  const int count = static_cast<int>(lights.size());
  // The remembered states follow the prototype: a light it gained is on, one
  // it lost is forgotten, the others keep their state.
  if (m_lightStates.GetCount() < count) {
    // Only the counts are compared. States for ids 1 and 2 and a list of 1, 2 and 3 add 3 as on;
    // ids that change while the count stays equal leave the map alone, and IsStateOn then reads
    // the new ones as on.
    for (const auto& info : lights) {
      if (m_lightStates.Find(info->id) == nullptr) m_lightStates.Insert(info->id, true);
    }
  } else if (m_lightStates.GetCount() > count) {
    BLMapTree<int, bool> kept;
    // Example: states 1 on, 2 off and 3 on with a list of 1 and 2 leave 1 on and 2 off.
    for (const auto& info : lights) kept.Insert(info->id, IsStateOn(m_lightStates, info->id));
    m_lightStates = kept;
  }

  // Drawn once per call and handed to every light, so the lights of one object share their phases
  // while different objects can differ.
  const int phaseOne = Ostra::Game.GetRand() % kBlinkPhases;
  const int phaseTwo = Ostra::Game.GetRand() % kBlinkPhases;
  // For vehicles a random value of 8192 gives 0.25; other kinds get 0.
  const float fraction =
      GetType() == ACTOR_VEHICLE ? static_cast<float>(Ostra::Game.GetRand()) / 32768.0f : 0.0f;

  // Counted ahead because the array is sized once and then filled by index. This test and the one
  // in the making loop must stay the same, or made would no longer match the size.
  int existing = 0;
  for (const auto& info : lights) {
    if ((info->burnStatus & static_cast<int>(m_burnStatus)) != 0) ++existing;
  }
  // On failure the object is left without lights, since the old ones are already gone.
  if (!m_lights.SetSize(existing)) return;
  EObjectLightBlink first;
  first.period = kFirstBlinkPeriod;
  first.phase = phaseOne;
  EObjectLightBlink second;
  second.period = kSecondBlinkPeriod;
  second.phase = phaseTwo;
  int made = 0;
  for (const auto& info : lights) {
    if ((info->burnStatus & static_cast<int>(m_burnStatus)) == 0) continue;
    auto* light = new ELight(this, *info, first, second, fraction);
    if (!IsStateOn(m_lightStates, info->id)) light->SetEnabled(false);
    m_lights[made++] = light;
  }
  for (int i = 0; i < m_lights.GetSize(); ++i) m_lights[i]->SetTransform(m_position, m_rotation);
}

// The object owns its lights; deleting one also removes it from the light services. The remembered
// states are kept.
void EGenericObject::ReleaseLights() {
  for (int i = 0; i < m_lights.GetSize(); ++i) delete m_lights[i];
  m_lights.Clear();
}

// Leaves m_lightStates alone, so that RestoreLightStates can bring back each light's own state.
void EGenericObject::SwitchLightsOff() {
  for (int i = 0; i < m_lights.GetSize(); ++i) m_lights[i]->SetEnabled(false);
}

void EGenericObject::RestoreLightStates() {
  for (int i = 0; i < m_lights.GetSize(); ++i) {
    m_lights[i]->SetEnabled(IsStateOn(m_lightStates, m_lights[i]->GetId()));
  }
}

// The state is remembered only if a light with this id exists at present; an id whose light is
// absent in the current burn status is ignored.
void EGenericObject::SetLightEnabled(int lightId, bool on) {
  bool found = false;
  for (int i = 0; i < m_lights.GetSize(); ++i) {
    if (m_lights[i]->GetId() != lightId) continue;
    m_lights[i]->SetEnabled(on);
    found = true;
  }
  if (!found) return;
  if (auto* node = m_lightStates.Find(lightId)) {
    node->GetValue() = on;
  } else {
    m_lightStates.Insert(lightId, on);
  }
}

// In a running game an object that has no entity or was not seen in the last frame is skipped,
// unless force is set. The editor updates every time.
void EGenericObject::UpdateLights(bool force) {
  if (!force && EObjectGameServices::Get()->IsGameRunning() &&
      (m_entity == nullptr || !m_entity->WasVisibleLastFrame())) {
    return;
  }
  const int count = m_prototype != nullptr ? static_cast<int>(m_prototype->lights.size()) : 0;
  // Notices lights gained or lost by the prototype, and also the first update, when no states are
  // stored yet. Light ids must be unique: a duplicate would keep the map smaller than the list and
  // rebuild the lights on every call.
  if (count != m_lightStates.GetCount()) CreateLights();
  for (int i = 0; i < m_lights.GetSize(); ++i) m_lights[i]->Update();
}

void EGenericObject::UpdateLightTransforms() {
  for (int i = 0; i < m_lights.GetSize(); ++i) {
    m_lights[i]->SetTransform(m_modelPosition, m_modelRotation);
  }
  // The first slot decides for both: without it the second is not placed either.
  if (m_fakeShadowObjects[0] == nullptr) return;
  EScene* scene = EScene::GetInstance();
  const float ground = scene != nullptr
                           ? scene->GetGrid().GetTerrainHeight(m_modelPosition.x, m_modelPosition.y)
                           : 0.0f;
  // A model at z 164 over ground at 100 gives 1 - 64 * 0.0078125 = 0.5; at 128 units above the
  // ground the value reaches 0. It is passed on unclamped, so it turns negative higher up and
  // exceeds 1 below the ground.
  UpdateFakeShadow(1.0f - (m_modelPosition.z - ground) * kLightShadowFadePerUnit);
  for (OstMeshBufferObject_cl* shadow : m_fakeShadowObjects) {
    if (shadow != nullptr)
      shadow->SetPosition(OstVector_cl(m_modelPosition.x, m_modelPosition.y, ground));
  }
}

// --- Lights by kind ---

template <class Change>
void EGenericObject::SwitchLightsOfKind(int kind, Change change) {
  for (int i = 0; i < m_lights.GetSize(); ++i) {
    ELight* light = m_lights[i];
    if (light->GetKind() != kind) continue;
    // The switches are read, changed in one field and written back whole, so the other fields keep
    // their values.
    EObjectLightSwitches switches = light->GetSwitches();
    change(switches);
    light->SetSwitches(switches);
  }
}

void EGenericObject::EnableBlueLights(bool on) {
  SwitchLightsOfKind(LIGHT_BLUE, [on](EObjectLightSwitches& s) { s.blueOn = on; });
}

// One blue light that is on is enough, whereas AreSpecialLightsOn lets the first special light
// decide.
bool EGenericObject::AreBlueLightsOn() const {
  for (int i = 0; i < m_lights.GetSize(); ++i) {
    if (m_lights[i]->GetKind() == LIGHT_BLUE && m_lights[i]->GetSwitches().blueOn) return true;
  }
  return false;
}

void EGenericObject::EnableHeadLights(bool on) {
  SwitchLightsOfKind(LIGHT_HEAD, [on](EObjectLightSwitches& s) { s.headOn = on; });
}

void EGenericObject::EnableBreakLights(bool on) {
  SwitchLightsOfKind(LIGHT_BRAKE, [on](EObjectLightSwitches& s) { s.brakeOn = on; });
}

void EGenericObject::EnableSpecialLights(bool on) {
  SwitchLightsOfKind(LIGHT_SPECIAL, [on](EObjectLightSwitches& s) { s.specialOn = on; });
}

bool EGenericObject::AreSpecialLightsOn() const {
  for (int i = 0; i < m_lights.GetSize(); ++i) {
    if (m_lights[i]->GetKind() == LIGHT_SPECIAL) return m_lights[i]->GetSwitches().specialOn;
  }
  return false;
}

void EGenericObject::EnableTrafficLight(TrafficLightType type) {
  // Relies on the traffic kinds being consecutive in the enum, from green to red; a kind inserted
  // between them would get the colour too.
  for (int kind = LIGHT_TRAFFIC_GREEN; kind <= LIGHT_TRAFFIC_RED; ++kind) {
    SwitchLightsOfKind(kind, [type](EObjectLightSwitches& s) { s.trafficColour = type; });
  }
}

bool EGenericObject::IsJumppad() const {
  // Recognised by the prototype's name alone, so renaming it in the data changes the result.
  return m_prototype != nullptr && m_prototype->name == "Jump Pad 02";
}

bool EGenericObject::IsRoadblock() const {
  if (m_prototype == nullptr) return false;
  const ETerrainSpec* normal = m_prototype->terrain[0];
  // The name of the terrain spec in slot 0 has precedence; the stored name of that slot serves
  // only when there is no spec.
  const BLString& name = normal != nullptr ? normal->GetName() : m_prototype->terrainNames[0];
  return name == "Road Block";
}
