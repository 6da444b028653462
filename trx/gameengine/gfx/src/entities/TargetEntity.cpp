/*
 * Relays an on or off state together with a position. OnMessage unpacks the position from an
 * activate or deactivate message, and a real change of state makes NotifyTargets pack it again and
 * send it to the objects found under m_szTarget. The variable table is shared by the instances and
 * built by whichever caller needs it first; loading goes through it to restore the target key.
 */
#include "gfx/entities/TargetEntity.h"

#include "entities/EntityVarTable.h"

#include <algorithm>
#include <string>
#include <vector>

#include "gfx/engine/GameModule.h"
#include "ostbase71/archive/VArchive.h"
#include "ostra71/world/OstWorld.h"

// Schema 1: the layout Serialize writes.
V_IMPLEMENT_SERIAL(TargetEntity_cl, GameEntity_cl, 1, &g_FerrowynGameModule)

using entities_detail::BindMember;

namespace {

void* g_targetClassPointer = nullptr;
entities_detail::EntityVarTable g_targetVars;

OstBaseEntity_cl* CreateTargetEntity() {
  return new TargetEntity_cl;
}

PluginDescriptor g_targetEntityPlugin = {"TargetEntity_cl",
                                         &TargetEntity_cl::BuildVarTable,
                                         &TargetEntity_cl::DestroyVarTable,
                                         &CreateTargetEntity,
                                         "TargetEntity_cl",
                                         1024,
                                         ""};
const entities_detail::PluginRegistration g_targetEntityAdded(&g_targetEntityPlugin);

// A coordinate travels as a signed 16-bit count of 2-unit steps.
constexpr float kPackScale = 0.5f;
constexpr float kUnpackScale = 2.0f;
constexpr float kPackLimit = 32767.0f;

// The int16_t cast restores the sign after the mask: 0xFF9C becomes -100, and so -200 units.
float Unpack(intptr_t word, int shift) {
  return static_cast<float>(static_cast<int16_t>((static_cast<uint64_t>(word) >> shift) & 0xFFFF)) *
         kUnpackScale;
}

// Clamping keeps the cast in range, so coordinates beyond 65534 units either way stick there. The
// cast drops the fraction: 101 gives 50.5, is sent as 50 and arrives as 100.
uint16_t Pack(float v) {
  const float scaled = std::clamp(v * kPackScale, -kPackLimit, kPackLimit);
  return static_cast<uint16_t>(static_cast<int16_t>(scaled));
}

}  // namespace

TargetEntity_cl::TargetEntity_cl() {
  // The table must exist before its defaults can be applied; for later instances this call returns
  // at once.
  BuildVarTable();
  g_targetVars.ApplyDefaults(this);
}

TargetEntity_cl::~TargetEntity_cl() = default;

void TargetEntity_cl::BuildVarTable() {
  if (g_targetVars.IsBuilt()) return;
  g_targetVars.Build({
      Variable::NewVariable("Target", "Target", OST_VARTYPE_ENTITY_KEY,
                            &BindMember<&TargetEntity_cl::m_szTarget>, ""),
  });
}

void TargetEntity_cl::DestroyVarTable() {
  g_targetVars.Destroy();
}

const OstVariableList_t& TargetEntity_cl::GetVariableList() {
  BuildVarTable();
  return g_targetVars.List(GameEntity_cl::GetVariableList());
}

void* TargetEntity_cl::GetClassPointer() const {
  return g_targetClassPointer;
}

void TargetEntity_cl::SetClassPointer(void* pointer) {
  g_targetClassPointer = pointer;
}

void TargetEntity_cl::Serialize(VArchive& ar) {
  GameEntity_cl::Serialize(ar);
  if (ar.IsLoading()) {
    char target[OST_VARIABLE_KEY_SIZE];
    unsigned active = 0;
    OstVector_cl position;
    ReadText(ar, target, OST_VARIABLE_KEY_SIZE, "TargetEntity_cl::Serialize(): Target");
    ar >> active >> position;
    SetVariablesByString((std::string("Target=") + target).c_str());
    // Set directly rather than through Activate, so loading a saved state sends no messages.
    m_bActive = active != 0;
    m_TargetPosition = position;
  } else {
    WriteText(ar, m_szTarget);
    ar << (m_bActive ? 1u : 0u) << m_TargetPosition;
  }
}

void TargetEntity_cl::OnMessage(int id, intptr_t param1, intptr_t param2) {
  if (id != TARGET_MSG_ACTIVATE && id != TARGET_MSG_DEACTIVATE) return;
  // Stored before the state changes, because NotifyTargets sends this member on. A repeated
  // message still moves the position but is not forwarded.
  m_TargetPosition = OstVector_cl(Unpack(param1, 0), Unpack(param1, 16), Unpack(param2, 0));
  if (id == TARGET_MSG_ACTIVATE)
    Activate();
  else
    Deactivate();
}

void TargetEntity_cl::OnThink() {}

void TargetEntity_cl::Activate() {
  if (m_bActive) return;
  m_bActive = true;
  NotifyTargets();
}

void TargetEntity_cl::Deactivate() {
  if (!m_bActive) return;
  // Changed before notifying, since NotifyTargets picks the message id from it. It also ends loops
  // of targets: a message that comes back round finds the state already set.
  m_bActive = false;
  NotifyTargets();
}

void TargetEntity_cl::NotifyTargets() {
  if (!m_szTarget[0]) return;
  // For x = 100 and y = -200 the halves are 0x0032 and 0xFF9C, making the low 32 bits of param1
  // 0xFF9C0032.
  const uint32_t low = Pack(m_TargetPosition.x);
  const uint32_t high = Pack(m_TargetPosition.y);
  // As 32-bit words: param1 carries y's sign in its top bit.
  const intptr_t param1 = static_cast<int32_t>(low | (high << 16));
  const intptr_t param2 = static_cast<int16_t>(Pack(m_TargetPosition.z));
  const int id = m_bActive ? TARGET_MSG_ACTIVATE : TARGET_MSG_DEACTIVATE;
  std::vector<OstBase_cl*> receivers;
  Ostra::World.FindObjectsByKey(m_szTarget, receivers);
  for (OstBase_cl* receiver : receivers)
    if (receiver != this) OstBase_cl::SendMsg(receiver, id, param1, param2);
}

VArchive& operator>>(VArchive& ar, TargetEntity_cl*& entity) {
  entity = static_cast<TargetEntity_cl*>(ar.ReadObject(TargetEntity_cl::GetClassTypeId()));
  return ar;
}
