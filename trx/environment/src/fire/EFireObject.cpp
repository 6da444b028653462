// The fire object's life and its step: construction and placement, the
// material lookup, the heat exchange with its neighbours, the energy it
// takes, burning, going out and burning out.
#include "environment/fire/EFireObject.h"

#include "baselib/console/BLConsoleVar.h"
#include "baselib/containers/BLList.h"
#include "environment/draw/EMeshBuffer.h"
#include "environment/fire/FireVars.h"
#include "gfx/draw/ERadiusMarker.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectVars.h"
#include "objects/core/ObjectEnums.h"
#include "objects/persons/EPerson.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/system/OstMessage.h"
#include "world/geometry/EditorServices.h"
#include "world/prototypes/EMaterial.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneGameServices.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr const char* kFireFallbackMaterial = "Standard";
// A fire with this much fuel or less is not tapped by TakeFuelFromOwner.
constexpr float kFireIgnoredFuel = 0.05f;

bool FireEditorRuns() {
  return EEditorServices::Get()->IsEditorPresent();
}

}  // namespace

// --- Construction ---

EFireObject::EFireObject() : EActor(ACTOR_FIREOBJECT) {
  if (FireEditorRuns()) RecreateMarker();
}

EFireObject::EFireObject(const OstVector_cl& position, float innerRadius, float outerRadius,
                         const char* material)
    : EActor(ACTOR_FIREOBJECT), m_position(position), m_materialName(material ? material : "") {
  // The outer radius is settled first because it is the upper limit of the clamp: outer -2 becomes
  // 0, and inner 5 with outer 3 becomes 3.
  m_outerRadius = std::max(outerRadius, 0.0f);
  m_innerRadius = std::clamp(innerRadius, 0.0f, m_outerRadius);
  UpdateBounds();
}

EFireObject::~EFireObject() {
  // Leaving the grid first keeps it from holding a pointer to a destroyed fire. The flame
  // instances are raw pointers in their records, so the stops at the end have to destroy them.
  LeaveGrid();
  m_marker.reset();
  m_smutMesh.reset();
  StopSmall();
  StopLarge();
}

// --- Material ---

const EMaterial* EFireObject::GetMaterial() const {
  const EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return nullptr;
  // The name is looked up on each call, so a new name counts from the next step. The result is
  // null without a scene or when the fallback is missing too, and callers must check for that.
  if (const EMaterial* material = scene->FindMaterial(m_materialName.GetText())) return material;
  return scene->FindMaterial(kFireFallbackMaterial);
}

void EFireObject::SetMaterial(const char* name) {
  // Recorded before the change. The name is not checked here; an unknown one leads to the fallback
  // material.
  RecordUndo("Material", true);
  m_materialName = name != nullptr ? name : "";
}

// --- Placement and the grid ---

void EFireObject::LeaveGrid() {
  if (EScene* scene = EScene::GetInstance()) scene->GetGrid().RemoveActor(this, true);
}

void EFireObject::EnterGrid() {
  // An inactive fire stays out of the grid, so burning neighbours do not find it.
  if (!m_active) return;
  if (EScene* scene = EScene::GetInstance()) scene->GetGrid().AddActor(this);
}

// Takes the fire out of the grid, rebuilds the box and enters it again, so the box does not change
// while the grid holds the fire. The box covers the inner radius only; HeatNeighbours adds the
// rest of the reach when it searches.
void EFireObject::UpdateBounds() {
  LeaveGrid();
  ResetBounds();
  const float r = m_innerRadius;
  AddPointToBounds(m_position.x - r, m_position.y - r, m_position.z - r);
  AddPointToBounds(m_position.x + r, m_position.y + r, m_position.z + r);
  EnterGrid();
}

void EFireObject::SetPosition(const OstVector_cl& position, const OstMatrix3x3_cl& rotation) {
  // While the game runs, an inactive fire cannot be moved this way. PlaceAt has neither this check
  // nor the undo record.
  if (!m_active && ESceneGameServices::Get()->IsGameRunning()) return;
  RecordUndo("Position", true);
  PlaceAt(position, rotation);
}

void EFireObject::PlaceAt(const OstVector_cl& position, const OstMatrix3x3_cl& rotation) {
  m_position = position;
  m_rotation = rotation;
  // The instances, the bounds and the marker all read the new position, so it must be stored
  // before these calls.
  PlaceRunningInstances();
  UpdateBounds();
  UpdateRadiusMarker();
}

void EFireObject::SetInnerRadius(float radius) {
  RecordUndo("Inner-Radius", true);
  // An inner radius above the outer one is cut down to it: 9 with outer 6 gives 6.
  SetRadii(radius, m_outerRadius);
}

void EFireObject::SetOuterRadius(float radius) {
  RecordUndo("Outer-Radius", true);
  // Here the outer radius yields instead: 2 with inner 4 gives 4, so the inner radius is not
  // shrunk by accident.
  SetRadii(m_innerRadius, std::max(radius, m_innerRadius));
}

void EFireObject::SetRadii(float innerRadius, float outerRadius) {
  m_outerRadius = outerRadius;
  // The inner max keeps the clamp range valid for a negative outer radius, which is stored as
  // given and leaves an inner radius of 0.
  m_innerRadius = std::clamp(innerRadius, 0.0f, std::max(m_outerRadius, 0.0f));
  UpdateBounds();
  UpdateRadiusMarker();
}

// --- Energy and burning ---

float EFireObject::StepSeconds() {
  // The time one Update covers: 20 ticks per second and 2 steps give 1 / 20 * 2 = 0.1 s. The lower
  // limit of 1 prevents a division by zero and a step of no length.
  const int ticks = std::max(tx_tickspersecond.m_intValue, 1);
  const int steps = std::max(tx_firesteps.m_intValue, 1);
  return 1.0f / static_cast<float>(ticks) * static_cast<float>(steps);
}

// Collects energy for the next Update, which spends it. A burning fire refuses heat but still
// takes negative energy, which is how it is put out. If the receiver is a person, the energy goes
// there at once and nothing is stored.
void EFireObject::ApplyEnergy(float amount, float factor, EActor* source) {
  if (IsBurning() && amount > 0.0f) return;
  if (m_heatReceiver != nullptr && m_heatReceiver->GetType() == ACTOR_PERSON) {
    m_heatReceiver->ReceiveEnergy(ENERGYTYPE_FIRE, amount * factor, source);
    return;
  }
  m_energy += amount * factor;
}

void EFireObject::UpdateOwnerBurningFlag() {
  if (m_owner != nullptr) m_owner->UpdateBurningFlag();
}

// Sets the fire alight directly, without asking the material for a combustion point or an
// explosion as Ignite does.
void EFireObject::Burn() {
  SetBurningFlag(true);
  UpdateOwnerBurningFlag();
  m_temperature = 0.0f;
  m_energy = 0.0f;
  StartSmall();
}

void EFireObject::StopBurning() {
  SetBurningFlag(false);
  m_temperature = kStoppedTemperature;
  m_energy = 0.0f;
  FadeSmall();
  FadeLarge();
  if (m_heatReceiver != nullptr)
    m_heatReceiver->ReceiveEnergy(ENERGYTYPE_FIRE, kStoppedReceiverEnergy, this);
}

void EFireObject::Enable() {
  if (m_active) return;
  // Must be set before EnterGrid, which turns inactive fires away.
  m_active = true;
  EnterGrid();
}

void EFireObject::SetActive(bool active) {
  if (active) {
    Enable();
  } else if (m_active) {
    m_active = false;
    LeaveGrid();
  }
}

// Gives back full fuel and lets the object explode again. m_active is left alone, so a burnt-out
// fire also needs Enable before it steps again.
void EFireObject::Restore() {
  m_temperature = 0.0f;
  m_energy = 0.0f;
  m_fuel = 1.0f;
  m_exploded = false;
  m_finished = false;
  SetBurningFlag(false);
  UpdateOwnerBurningFlag();
}

bool EFireObject::HasLiveParticles() const {
  return GetLiveParticleCount() > 0;
}

// --- The step ---

bool EFireObject::Update() {
  // An inactive fire winds down: it waits until no particle is alive, destroys the instances, and
  // answers true from the following step on. StartList clears m_finished again.
  if (!m_active) {
    if (m_finished) return true;
    if (HasLiveParticles()) return false;
    StopLarge();
    StopSmall();
    m_finished = true;
    return false;
  }
  const float dt = StepSeconds();
  const EMaterial* material = GetMaterial();
  if (tx_showfiredata.m_boolValue) DrawFireData(material);

  // Reached in the step after the fuel ran out. Leaving the grid ends the search hits, and the
  // inactive branch above takes over from the next step.
  if (m_fuel <= 0.0f) {
    m_active = false;
    LeaveGrid();
    m_temperature = 0.0f;
    FadeSmall();
    FadeLarge();
    return false;
  }
  // A chilled fire warms back towards 0 but not past it by this rule alone.
  if (m_temperature < 0.0f) m_temperature = std::min(m_temperature + kWarmingPerSecond * dt, 0.0f);
  // Without a material there is nothing to heat, cool or burn by.
  if (material == nullptr) {
    m_energy = 0.0f;
    return false;
  }

  const float minTemperature = tx_minfiretemp.m_floatValue;
  if (m_energy > 0.0f) {
    // The material swallows part of the heat first: energy 5 with heatRes 20 and dt 0.1 leaves 3
    // to raise the temperature, while energy 1.5 leaves nothing.
    m_energy = std::max(m_energy - material->heatRes * dt, 0.0f);
    m_temperature += m_energy;
    if (m_heatReceiver != nullptr && m_temperature > 0.0f) {
      const float heat = m_energy;
      // Cleared before the call, so energy that comes in during the call would be kept for the
      // next step.
      m_energy = 0.0f;
      m_heatReceiver->ReceiveEnergy(ENERGYTYPE_FIRE, heat, this);
      return false;
    }
    if (!IsBurning() && m_temperature > material->combustion) Ignite(*material);
  } else if (m_energy < 0.0f) {
    // Cooling meets no material resistance; the configured minimum is its only limit.
    m_temperature = std::max(m_temperature + m_energy, minTemperature);
    if (m_heatReceiver != nullptr) {
      const float heat = m_energy;
      m_energy = 0.0f;
      m_heatReceiver->ReceiveEnergy(ENERGYTYPE_FIRE, heat, this);
      return false;
    }
    // The fire goes out once its temperature is below 0, which needs a negative minimum. It then
    // drops to that minimum, so it has to be heated from there before it can ignite again.
    if (m_temperature < 0.0f && IsBurning()) {
      SetBurningFlag(false);
      UpdateOwnerBurningFlag();
      FadeSmall();
      FadeLarge();
      m_temperature = minTemperature;
    }
  }
  m_energy = 0.0f;

  if (!IsBurning()) {
    if (m_temperature > 0.0f) {
      m_temperature = std::max({m_temperature - material->cooling * dt, 0.0f, minTemperature});
    }
    // Called on each idle step on purpose: the first call stops the emitters, and a later one
    // destroys the instances when their particles are gone.
    FadeSmall();
    FadeLarge();
    return false;
  }
  BurnStep(*material, dt);
  return false;
}

void EFireObject::Ignite(const EMaterial& material) {
  // Comes before StartSmall because an explosion destroys the flame instances, which would take
  // the new flames with it.
  ExplodeOnce(material);
  SetBurningFlag(true);
  // Only the heat above the ignition point is kept: 95 with a combustion of 80 starts the fire at
  // 15.
  m_temperature -= material.combustion;
  UpdateOwnerBurningFlag();
  StartSmall();
}

void EFireObject::ExplodeOnce(const EMaterial& material) {
  if (!material.explode || m_exploded) return;
  // Set before the owner is told, so a call that comes back here does not explode twice. Restore
  // clears it.
  m_exploded = true;
  if (m_owner != nullptr) m_owner->Explode();
  StopSmall();
  StopLarge();
}

// Runs one step of a burning fire in order: heat up, choose the flames, use fuel and add soot,
// warm the neighbours, then deal with empty fuel. For the heating, maxTemp 200 with chargeTime 10
// and dt 0.1 adds 2 per step.
void EFireObject::BurnStep(const EMaterial& material, float dt) {
  ExplodeOnce(material);
  const float maxTemp = material.maxTemp;
  // A rate whose divisor is 0 or less adds nothing: a damaged material must
  // not turn the temperature, the fuel or the soot into infinities.
  if (material.chargeTime > 0.0f) m_temperature += maxTemp / material.chargeTime * dt;
  m_temperature = std::min(m_temperature, maxTemp);

  // At most one branch runs per step. With maxTemp 200 the large flames start at 180 and the small
  // ones fade at 200; when the temperature drops, the small ones return below 200 and the large
  // ones fade below 180. The equality test works because the min above stores maxTemp itself.
  if (m_largeState != kEffectsRunning && m_temperature >= 0.9f * maxTemp) {
    StartLarge();
  } else if (m_largeState != kEffectsOff && m_temperature == maxTemp) {
    FadeSmall();
  } else if (m_smallState != kEffectsRunning && m_temperature < maxTemp) {
    StartSmall();
  } else if (m_smallState != kEffectsOff && m_temperature < 0.9f * maxTemp) {
    FadeLarge();
  }

  if (maxTemp > 0.0f && material.burnTime > 0.0f) {
    // At full temperature a fuel of 1 lasts burnTime seconds, at half temperature twice as long.
    // Soot grows three times as fast: with burnTime 30 it is complete after 10 s at full heat.
    m_fuel -= (m_temperature / maxTemp) * (1.0f / material.burnTime) * dt;
    SetSmutIntensity(m_smutIntensity + (m_temperature / maxTemp) * (3.0f / material.burnTime) * dt);
  }
  HeatNeighbours(dt);

  if (m_fuel <= 0.0f) {
    // The flag is cleared first so that the check after TakeFuelFromOwner tells whether fuel was
    // found, which sets it again.
    SetBurningFlag(false);
    UpdateOwnerBurningFlag();
    TakeFuelFromOwner();
    if (!IsBurning()) {
      FadeSmall();
      FadeLarge();
    }
  }
}

void EFireObject::TakeFuelFromOwner() {
  if (m_owner == nullptr) return;
  // The fullest other fire of the owner keeps this one burning with half of
  // its fuel; the first of equals wins.
  EFireObject* fullest = nullptr;
  float most = kFireIgnoredFuel;
  const BLArray<EFireObject*>& fires = m_owner->GetFireObjects();
  for (int i = 0; i < fires.GetSize(); ++i) {
    EFireObject* fire = fires[i];
    // The negated comparison also passes over equal fuel, so an earlier fire keeps its place. The
    // donor need not be burning.
    if (fire == nullptr || fire == this || !(fire->m_fuel > most)) continue;
    fullest = fire;
    most = fire->m_fuel;
  }
  if (fullest == nullptr) return;
  // A donor with 0.8 keeps 0.4 and this fire gains 0.4.
  const float half = fullest->m_fuel * 0.5f;
  m_fuel += half;
  fullest->m_fuel = half;
  SetBurningFlag(true);
  UpdateOwnerBurningFlag();
}

// --- Heat to the neighbours ---

bool EFireObject::PassesBuildingFilter(const EFireObject& target) const {
  const EGenericObject* a = target.m_owner;
  const EGenericObject* b = m_owner;
  // A target with a heat receiver is judged by the receiver alone. Vehicles take heat from fires
  // outside houses, and receivers that are neither vehicle nor person take it from any fire.
  if (const EGenericObject* receiver = target.m_heatReceiver) {
    if (receiver->GetType() == ACTOR_VEHICLE) return !m_inhouse;
    if (receiver->GetType() != ACTOR_PERSON) return true;
    const auto* person = dynamic_cast<const EPerson*>(receiver);
    if (person != nullptr && person->IsInjured()) return false;
    const EGenericObject* house = receiver->GetEnteredHouse();
    if (house == nullptr) {
      // Outside every building only the fires of objects outside reach a
      // person: never one without an owner, never one in a building.
      if (m_inhouse || b == nullptr) return false;
      return b->GetParentHouseId() == -1;
    }
    // A person inside the house that owns this fire is reached only by its indoor fires. Fires of
    // another owner must belong to an object inside that same house; fires without an owner reach
    // the person.
    if (house == b) return m_inhouse;
    if (b != nullptr) return house->GetID() == b->GetParentHouseId();
    return true;
  }
  if (a == nullptr || b == nullptr) return true;
  // An owner inside a building heats that building and whatever shares it: with parent 7, object 7
  // and objects with parent 7 pass, those with parent 9 do not. The next test is the reverse case,
  // from the building to its contents.
  if (b->GetParentHouseId() != -1)
    return b->GetParentHouseId() == a->GetID() || b->GetParentHouseId() == a->GetParentHouseId();
  if (a->GetParentHouseId() != -1) return a->GetParentHouseId() == b->GetID();
  if (a == b) return true;
  // Between two separate objects outside buildings, both fires must be outdoor ones.
  return !m_inhouse && !target.m_inhouse;
}

void EFireObject::HeatNeighbours(float dt) {
  EScene* scene = EScene::GetInstance();
  // The reach is a divisor below, so a radius of 0 or less ends here; the negated test catches a
  // NaN as well.
  if (scene == nullptr || !(m_outerRadius > 0.0f)) return;
  BLList<EActor*> candidates;
  // The fire's own box already extends to the inner radius, so only the remainder up to the outer
  // radius is added.
  scene->GetGrid().GetActorsInBox(this, candidates, m_outerRadius - m_innerRadius,
                                  ACTOR_FIREOBJECT);
  for (auto* node = candidates.GetHead(); node != nullptr; node = node->GetNext()) {
    auto* target = dynamic_cast<EFireObject*>(node->GetValue());
    if (target == nullptr || target == this || target->IsBurning() || target->m_fuel <= 0.0f)
      continue;
    if (!PassesBuildingFilter(*target)) continue;
    const float d = (target->m_position - m_position).GetLength();
    // Heat falls with the square of the closeness, measured to the target's inner radius. With
    // reach 5, distance 3.5 and a target radius of 1, m is 1 - 2.5 / 5 = 0.5, so a temperature of
    // 200 gives 50. The cap at 1 covers targets that overlap the centre.
    const float m = std::min(1.0f - (d - target->m_innerRadius) / m_outerRadius, 1.0f);
    if (!(m > 0.0f)) continue;
    const float amount = m * m * m_temperature;
    // The amount is a rate per second; dt turns it into this step's share.
    target->ApplyEnergy(amount, dt, this);
    if (tx_showfiredata.m_boolValue) {
      const OstVector_cl& to = target->m_position;
      EEditorServices::Get()->DrawLine3DCoords(m_position.x, m_position.y, m_position.z, to.x, to.y,
                                               to.z, 255, 0, 0, 3.0f);
      char text[32];
      // Kept within an int: a huge amount must not overflow the conversion.
      const float shown = std::clamp(amount, -2.0e9f, 2.0e9f);
      std::snprintf(text, sizeof(text), "%i", static_cast<int>(shown));
      Ostra::Message.DrawMessage3D((m_position + to) * 0.5f, text);
    }
  }
}

void EFireObject::DrawFireData(const EMaterial* material) const {
  char text[96];
  const float maxTemp = material != nullptr ? material->maxTemp : 0.0f;
  const float combustion = material != nullptr ? material->combustion : 0.0f;
  if (IsBurning()) {
    // The last number is the remaining fuel, not a temperature.
    std::snprintf(text, sizeof(text), "Temp: %.2f / %.2f / %.2f", m_temperature, maxTemp, m_fuel);
  } else {
    std::snprintf(text, sizeof(text), "Temp: %.2f / Comb: %.2f", m_temperature, combustion);
  }
  Ostra::Message.DrawMessage3D(m_position, text);
}
