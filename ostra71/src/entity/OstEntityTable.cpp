#include "entity/OstEntityTable.h"

#include "platform/TextCase.h"

#include <algorithm>

#include <string>

#include "core/OstraState.h"
#include "entity/OstEntityAccess.h"
#include "model/OstModelManager.h"
#include "ostbase71/messaging/VTypeManager.h"
#include "ostra71/core/Ostra.h"
#include "ostra71/core/OstraApp.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/model/OstModel.h"

namespace {

OstBaseEntity_cl* NewEntityOfClass(const char* className) {
  if (platform::EqualNoCase(className, "OstBaseEntity_cl")) return new OstBaseEntity_cl;
  if (VType* type = Ostra::GetTypeManager()->GetType(className)) {
    VTypedObject* object = type->CreateInstance();
    if (object && object->IsOfType(OstBaseEntity_cl::GetClassTypeId()))
      return static_cast<OstBaseEntity_cl*>(object);
    delete object;
    return nullptr;
  }
  OstraApp* app = OstraGetState().application;
  return app ? app->OnCreateEntity(className) : nullptr;
}

std::string WithoutBlanks(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != ' ' && c != '\t') out += c;
  return out;
}

// key="value" pairs; a value without quotes ends at the next blank, an
// unclosed quote at the end of the text.
void ApplyParameters(OstBaseEntity_cl* entity, const char* text) {
  const std::string s = text;
  const OstVariableList_t& vars = entity->GetVariableList();
  size_t pos = 0;
  while (pos < s.size()) {
    const size_t eq = s.find('=', pos);
    if (eq == std::string::npos) break;
    const std::string key = WithoutBlanks(s.substr(pos, eq - pos));
    size_t v = eq + 1;
    while (v < s.size() && (s[v] == ' ' || s[v] == '\t')) ++v;
    std::string value;
    if (v < s.size() && s[v] == '"') {
      const size_t close = s.find('"', v + 1);
      value = s.substr(v + 1, close == std::string::npos ? std::string::npos : close - v - 1);
      pos = close == std::string::npos ? s.size() : close + 1;
    } else {
      size_t end = v;
      while (end < s.size() && s[end] != ' ' && s[end] != '\t') ++end;
      value = s.substr(v, end - v);
      pos = end;
    }
    for (const OstEntityVariable_t& var : vars) {
      if (platform::EqualNoCase(WithoutBlanks(var.name).c_str(), key.c_str()) ||
          (var.description &&
           platform::EqualNoCase(WithoutBlanks(var.description).c_str(), key.c_str()))) {
        var.apply(entity, value.c_str());
        break;
      }
    }
  }
}

// Fixed slots, filled once by the engine's parts at Ostra::Init.
std::vector<void (*)(OstBaseEntity_cl*)>& RemovalListeners() {
  static std::vector<void (*)(OstBaseEntity_cl*)> listeners;
  return listeners;
}

}  // namespace

void OstEntityTableAccess::AddRemovalListener(void (*listener)(OstBaseEntity_cl*)) {
  for (auto* l : RemovalListeners())
    if (l == listener) return;
  RemovalListeners().push_back(listener);
}

OstBaseEntity_cl* OstGame_cl::CreateEntity(const char* className, const OstVector_cl& position,
                                           OstBaseEntity_cl* parent, const char* modelFile,
                                           const char* parameters) {
  return OstEntityTableAccess::Create(*this, className, position, parent, modelFile, parameters,
                                      nullptr, nullptr);
}

OstBaseEntity_cl* OstEntityTableAccess::Create(OstGame_cl& game, const char* className,
                                               const OstVector_cl& position,
                                               OstBaseEntity_cl* parent, const char* modelFile,
                                               const char* parameters,
                                               void (*prepare)(OstBaseEntity_cl*, void*),
                                               void* user) {
  std::vector<OstBaseEntity_cl*>& entities = game.m_Entities;
  if (!OstraGetState().initialized || !className) return nullptr;
  OstModelInterface_cl* model = nullptr;
  if (modelFile && *modelFile) {
    model = OstModelAccess::Acquire(modelFile);
    if (!model) return nullptr;
    if (model->GetNumOfVertices() == 0) {
      OstModelAccess::Release(model);
      return nullptr;
    }
  }
  OstBaseEntity_cl* entity = NewEntityOfClass(className);
  if (!entity) {
    OstModelAccess::Release(model);
    return nullptr;
  }
  if (model) OstEntityAccess::SetModel(entity, model, modelFile);
  OstEntityAccess::SetParent(entity, parent);
  entity->SetPosition(position);
  if (parameters) ApplyParameters(entity, parameters);
  if (prepare) prepare(entity, user);
  bool placed = false;
  for (OstBaseEntity_cl*& slot : entities)
    if (!slot) {
      slot = entity;
      placed = true;
      break;
    }
  if (!placed) entities.push_back(entity);
  entity->InitFunction();
  return entity;
}

OstBaseEntity_cl* OstGame_cl::GetEntity(int index) const {
  return index >= 0 && index < GetNumEntities() ? m_Entities[index] : nullptr;
}

void OstGame_cl::RemoveEntity(OstBaseEntity_cl* entity) {
  if (!entity) return;
  auto it = std::find(m_Entities.begin(), m_Entities.end(), entity);
  if (it == m_Entities.end()) return;
  entity->OnDeInit();
  // OnDeInit may have removed other entities; look the slot up again.
  it = std::find(m_Entities.begin(), m_Entities.end(), entity);
  if (it != m_Entities.end()) *it = nullptr;
  for (OstBaseEntity_cl* other : m_Entities)
    if (other && other->GetParent() == entity) OstEntityAccess::SetParent(other, nullptr);
  for (void (*listener)(OstBaseEntity_cl*) : RemovalListeners())
    if (listener) listener(entity);
  delete entity;  // which lets its model go
}

void OstGame_cl::RemoveEntityAndFreeModel(OstBaseEntity_cl* entity, int flag) {
  (void)flag;
  RemoveEntity(entity);
}

int OstGame_cl::CountModelInterfaces() const {
  return OstModelAccess::NumLoaded();
}

void OstEntityTableAccess::RunBaseStep(OstGame_cl& game, float dtSec) {
  std::vector<OstBaseEntity_cl*>& t = game.m_Entities;
  for (size_t i = 0; i < t.size(); ++i)
    if (t[i] && t[i]->GetPreThinkFunctionStatus()) t[i]->OnPreThink();
  for (size_t i = 0; i < t.size(); ++i)
    if (t[i]) OstEntityAccess::AdvanceAnimation(t[i], dtSec);
  for (size_t i = 0; i < t.size(); ++i)
    if (t[i] && t[i]->GetThinkFunctionStatus()) t[i]->OnThink();
}

void OstEntityTableAccess::RemoveAll(OstGame_cl& game) {
  for (size_t i = 0; i < game.m_Entities.size(); ++i)
    if (game.m_Entities[i]) game.RemoveEntity(game.m_Entities[i]);
  game.m_Entities.clear();
  OstModelAccess::OnEngineDeInit();
}

void OstEntityTableAccess::MarkDrawn(OstGame_cl& game) {
  for (OstBaseEntity_cl* e : game.m_Entities)
    if (e) OstEntityAccess::SetVisibleLastFrame(e, !e->IsInvisibleInWorld());
}
