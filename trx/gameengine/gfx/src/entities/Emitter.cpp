/*
 * Shows a particle effect at an entity's place. The effect's file name and active flag are entity
 * variables; InitFunction, Activate and loading from an archive create the effect from them, and
 * OnThink moves it along with the entity and fits the visibility box around it. The particle
 * manager owns the effect and may drop it first, so the code reaches it through GetEffect, which
 * asks the manager whether the pointer is still live.
 */
#include "gfx/entities/Emitter.h"

#include "entities/EntityVarTable.h"

#include <algorithm>
#include <string>

#include "gfx/engine/GameModule.h"
#include "gfx/particles/ParticleEffect.h"
#include "gfx/particles/ParticleManager.h"
#include "ostbase71/archive/VArchive.h"
#include "ostra71/math/OstBoundingBox.h"

// Schema 1: the layout Serialize writes.
V_IMPLEMENT_SERIAL(Emitter_cl, TargetEntity_cl, 1, &g_FerrowynGameModule)

using entities_detail::BindMember;

namespace {

void* g_emitterClassPointer = nullptr;
entities_detail::EntityVarTable g_emitterVars;

OstBaseEntity_cl* CreateEmitter() {
  return new Emitter_cl;
}

PluginDescriptor g_emitterPlugin = {"Emitter_cl",
                                    &Emitter_cl::BuildVarTable,
                                    &Emitter_cl::DestroyVarTable,
                                    &CreateEmitter,
                                    "Emitter_cl",
                                    0,
                                    ""};
const entities_detail::PluginRegistration g_emitterAdded(&g_emitterPlugin);

}  // namespace

Emitter_cl::Emitter_cl() {
  // The table has to exist before the defaults are applied, because ApplyDefaults on an empty
  // table sets nothing.
  BuildVarTable();
  g_emitterVars.ApplyDefaults(this);
}

Emitter_cl::~Emitter_cl() {
  DestroyEffect();
}

void Emitter_cl::BuildVarTable() {
  if (g_emitterVars.IsBuilt()) return;
  g_emitterVars.Build({
      Variable::NewVariable("EmitterFile", "Emitter file", OST_VARTYPE_STRING,
                            &BindMember<&Emitter_cl::m_szEmitterFile>, "default", nullptr,
                            GAME_ENTITY_TEXT_SIZE),
      Variable::NewVariable("Active", "Active", OST_VARTYPE_BOOL,
                            &BindMember<&Emitter_cl::m_bEmitterActive>, "TRUE"),
  });
}

void Emitter_cl::DestroyVarTable() {
  g_emitterVars.Destroy();
}

const OstVariableList_t& Emitter_cl::GetVariableList() {
  BuildVarTable();
  return g_emitterVars.List(TargetEntity_cl::GetVariableList());
}

void* Emitter_cl::GetClassPointer() const {
  return g_emitterClassPointer;
}

void Emitter_cl::SetClassPointer(void* pointer) {
  g_emitterClassPointer = pointer;
}

// Loading must read in the order of storing: active flag, file name, effect flag. ReadText can
// throw, and it runs before any member of this class is changed.
void Emitter_cl::Serialize(VArchive& ar) {
  TargetEntity_cl::Serialize(ar);
  if (ar.IsLoading()) {
    unsigned active = 0;
    int hasEffect = 0;
    char file[GAME_ENTITY_TEXT_SIZE];
    ar >> active;
    ReadText(ar, file, GAME_ENTITY_TEXT_SIZE, "Emitter_cl::Serialize(): EmitterFile");
    ar >> hasEffect;
    m_bEmitterActive = active != 0;
    SetVariablesByString((std::string("EmitterFile=") + file).c_str());
    // CreateEffect overwrites m_pEffect without freeing it, so the old effect has to go first.
    DestroyEffect();
    if (hasEffect && m_szEmitterFile[0]) {
      CreateEffect();
      // An emitter stored as inactive while its effect was still live gets the effect back and
      // terminates it at once.
      if (m_pEffect && !m_bEmitterActive) m_pEffect->Terminate();
    }
  } else {
    ar << (m_bEmitterActive ? 1u : 0u);
    WriteText(ar, m_szEmitterFile);
    // Uses GetEffect rather than the raw pointer, so an effect the manager has already dropped is
    // stored as 0 and is not revived on loading.
    ar << (GetEffect() ? 1 : 0);
  }
}

void Emitter_cl::InitFunction() {
  TargetEntity_cl::InitFunction();
  if (m_bEmitterActive) CreateEffect();
}

void Emitter_cl::OnThink() {
  ParticleEffect* effect = GetEffect();
  if (!effect) return;
  const OstVector_cl& position = GetPosition();
  effect->SetPosition(position);
  effect->SetRotationMatrix(GetRotationMatrix());
  // The effect's box is in world axes; the entity's visibility box is
  // relative to its position in entity axes: the box around the effect's
  // corners turned back by the entity's rotation.
  const OstVector_cl& lo = effect->GetBoundingBoxMin();
  const OstVector_cl& hi = effect->GetBoundingBoxMax();
  const OstMatrix3x3_cl& r = GetRotationMatrix();
  OstBoundingBox_cl box;
  // The three bits of corner pick the high or low side per axis: corner 5 is binary 101 and takes
  // hi.x, lo.y and hi.z.
  for (int corner = 0; corner < 8; ++corner) {
    const OstVector_cl d((corner & 1 ? hi.x : lo.x) - position.x,
                         (corner & 2 ? hi.y : lo.y) - position.y,
                         (corner & 4 ? hi.z : lo.z) - position.z);
    // Rᵀ·d: the columns of R are the entity's axes.
    const OstVector_cl local(r.m[0] * d.x + r.m[3] * d.y + r.m[6] * d.z,
                             r.m[1] * d.x + r.m[4] * d.y + r.m[7] * d.z,
                             r.m[2] * d.x + r.m[5] * d.y + r.m[8] * d.z);
    // The first corner seeds the box; starting from any other value could leave the box larger
    // than the effect.
    if (corner == 0) {
      box = OstBoundingBox_cl(local.x, local.y, local.z, local.x, local.y, local.z);
      continue;
    }
    box.minX = std::min(box.minX, local.x), box.maxX = std::max(box.maxX, local.x);
    box.minY = std::min(box.minY, local.y), box.maxY = std::max(box.maxY, local.y);
    box.minZ = std::min(box.minZ, local.z), box.maxZ = std::max(box.maxZ, local.z);
  }
  SetVisibilityBoundingBox(box);
}

void Emitter_cl::Activate() {
  TargetEntity_cl::Activate();
  m_bEmitterActive = 1;
  // Activating an emitter that is already running restarts it, as the old effect is replaced by a
  // new one.
  DestroyEffect();
  CreateEffect();
  SetActive(false);
}

// m_pEffect may point to an effect that no longer exists, so it is only compared against null and
// handed to IsLive, and not followed before the manager confirms it.
ParticleEffect* Emitter_cl::GetEffect() const {
  const ParticleManager* manager = BLSingletonOf<ParticleManager>::Peek();
  return m_pEffect && manager && manager->IsLive(m_pEffect) ? m_pEffect : nullptr;
}

void Emitter_cl::CreateEffect() {
  m_pEffect = ParticleManager::GetInstance()->CreateEffect(m_szEmitterFile);
  // Places the effect right away; its rotation follows with the next OnThink.
  if (m_pEffect) m_pEffect->SetPosition(GetPosition());
}

void Emitter_cl::DestroyEffect() {
  // Left alone when the manager no longer holds it.
  if (ParticleEffect* effect = GetEffect()) ParticleManager::GetInstance()->DestroyEffect(effect);
  // Cleared in either case, so a second call, for example from the destructor, finds nothing to
  // destroy.
  m_pEffect = nullptr;
}

VArchive& operator>>(VArchive& ar, Emitter_cl*& entity) {
  entity = static_cast<Emitter_cl*>(ar.ReadObject(Emitter_cl::GetClassTypeId()));
  return ar;
}
