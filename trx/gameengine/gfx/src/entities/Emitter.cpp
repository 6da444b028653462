#include "gfx/entities/Emitter.h"

#include "entities/EntityVarTable.h"

#include <string>

#include "gfx/engine/GameModule.h"
#include "ostbase71/archive/VArchive.h"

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
  BuildVarTable();
  g_emitterVars.ApplyDefaults(this);
}

Emitter_cl::~Emitter_cl() = default;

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
    DestroyEffect();
    if (hasEffect && m_szEmitterFile[0]) CreateEffect();
  } else {
    ar << (m_bEmitterActive ? 1u : 0u);
    WriteText(ar, m_szEmitterFile);
    ar << (m_pEffect ? 1 : 0);
  }
}

void Emitter_cl::InitFunction() {
  TargetEntity_cl::InitFunction();
  if (m_bEmitterActive) CreateEffect();
}

void Emitter_cl::OnThink() {}

void Emitter_cl::Activate() {
  TargetEntity_cl::Activate();
  m_bEmitterActive = 1;
  DestroyEffect();
  CreateEffect();
  SetActive(false);
}

void Emitter_cl::CreateEffect() {}

void Emitter_cl::DestroyEffect() {}

VArchive& operator>>(VArchive& ar, Emitter_cl*& entity) {
  entity = static_cast<Emitter_cl*>(ar.ReadObject(Emitter_cl::GetClassTypeId()));
  return ar;
}
