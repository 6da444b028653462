/*
 * Gives the game's entity classes a common base with mostly empty handlers, and makes it known to
 * the engine through a plug-in descriptor and to archives through its serial macro.
 */
#include "gfx/entities/BaseGameEntity.h"

#include "entities/EntityVarTable.h"

#include "gfx/engine/GameModule.h"
#include "ostbase71/archive/VArchive.h"

// Schema 1: the engine entity's data only.
V_IMPLEMENT_SERIAL(BaseGameEntity_cl, OstBaseEntity_cl, 1, &g_FerrowynGameModule)

namespace {

void* g_baseClassPointer = nullptr;

OstBaseEntity_cl* CreateBaseGameEntity() {
  return new BaseGameEntity_cl;
}

PluginDescriptor g_baseGameEntityPlugin = {"BaseGameEntity_cl",
                                           &BaseGameEntity_cl::BuildVarTable,
                                           &BaseGameEntity_cl::DestroyVarTable,
                                           &CreateBaseGameEntity,
                                           "BaseGameEntity_cl",
                                           0,
                                           ""};
// Has to stay below the descriptor, since globals of one file are constructed from top to bottom
// and this constructor passes the descriptor on.
const entities_detail::PluginRegistration g_baseGameEntityAdded(&g_baseGameEntityPlugin);

constexpr uint32_t kThinkFlag = 1u << 18;

}  // namespace

BaseGameEntity_cl::BaseGameEntity_cl() = default;
BaseGameEntity_cl::~BaseGameEntity_cl() = default;

void* BaseGameEntity_cl::GetClassPointer() const {
  return g_baseClassPointer;
}

void BaseGameEntity_cl::SetClassPointer(void* pointer) {
  g_baseClassPointer = pointer;
}

const OstVariableList_t& BaseGameEntity_cl::GetVariableList() {
  // This class binds no variables of its own, so the parent's list serves unchanged.
  return OstBaseEntity_cl::GetVariableList();
}

void BaseGameEntity_cl::OnMessage(int, intptr_t, intptr_t) {}

void BaseGameEntity_cl::OnDeInit() {}

void BaseGameEntity_cl::OnThink() {
  // Sets bit 18 on each think and keeps the other flags as they are.
  SetEntityFlags(GetEntityFlags() | kThinkFlag);
}

void BaseGameEntity_cl::CreateCollisionObject() {}

GameCollisionObject* BaseGameEntity_cl::GetCollisionObject() const {
  return nullptr;
}

// The engine entity's variables are the engine's own.
void BaseGameEntity_cl::BuildVarTable() {}
void BaseGameEntity_cl::DestroyVarTable() {}

VArchive& operator>>(VArchive& ar, BaseGameEntity_cl*& entity) {
  // The cast checks nothing itself; the type id given to ReadObject is what ties the object to
  // this class.
  entity = static_cast<BaseGameEntity_cl*>(ar.ReadObject(BaseGameEntity_cl::GetClassTypeId()));
  return ar;
}
