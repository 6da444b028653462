/*
 * Owns the list of live entities and takes each from creation to deletion. Create gets the model,
 * builds the object, sets it up, puts it in a slot and then runs InitFunction; Remove runs
 * OnDeInit, empties the slot, cuts the links to the entity and deletes it. RunBaseStep drives the
 * entities by index, which works because removal leaves slots in place. Two counters and a list of
 * moved objects tell the entity tree whether to refit some boxes or to rebuild.
 */
#include "entity/OstEntityTable.h"

#include "platform/TextCase.h"

#include <algorithm>

#include <string>

#include "entity/OstEntityAccess.h"
#include "model/OstModelManager.h"
#include "ostbase71/messaging/VTypeManager.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/model/OstModel.h"

namespace {

struct OstEntityTable_t {
  bool enabled = false;
  OstBaseEntity_cl* (*fallback)(const char* className) = nullptr;
  std::vector<OstBaseEntity_cl*> entities;
};

// At namespace scope like the engine's global objects (Ostra::Game held the
// table before): the leak checker of the fuzz runs counts entities reachable
// from it as held, where a function-local static's were reported as lost.
OstEntityTable_t g_table;

OstEntityTable_t& Table() {
  return g_table;
}

// Tries the base class, then the type manager, then the fallback. A registered type that isn't an
// entity is deleted and gives null without the fallback being asked.
OstBaseEntity_cl* NewEntityOfClass(const char* className) {
  if (platform::EqualNoCase(className, "OstBaseEntity_cl")) return new OstBaseEntity_cl;
  if (VType* type = Ostra::GetTypeManager()->GetType(className)) {
    VTypedObject* object = type->CreateInstance();
    if (object && object->IsOfType(OstBaseEntity_cl::GetClassTypeId()))
      return static_cast<OstBaseEntity_cl*>(object);
    delete object;
    return nullptr;
  }
  return Table().fallback ? Table().fallback(className) : nullptr;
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
    // Blanks go from the key here and from the variable's name below, so "Move Speed" and
    // "MoveSpeed" match. This also drops the blank left between two pairs.
    const std::string key = WithoutBlanks(s.substr(pos, eq - pos));
    size_t v = eq + 1;
    while (v < s.size() && (s[v] == ' ' || s[v] == '\t')) ++v;
    std::string value;
    if (v < s.size() && s[v] == '"') {
      const size_t close = s.find('"', v + 1);
      // For a="1 2" b=3 the quotes stand at 2 and 6, so the value is the 3 characters from 3 on,
      // and the search goes on at 7.
      value = s.substr(v + 1, close == std::string::npos ? std::string::npos : close - v - 1);
      pos = close == std::string::npos ? s.size() : close + 1;
    } else {
      size_t end = v;
      while (end < s.size() && s[end] != ' ' && s[end] != '\t') ++end;
      value = s.substr(v, end - v);
      pos = end;
    }
    for (const OstEntityVariable_t& var : vars) {
      // The first variable that matches by name or description takes the value; a key that matches
      // none is passed over.
      if (platform::EqualNoCase(WithoutBlanks(var.name).c_str(), key.c_str()) ||
          (var.description &&
           platform::EqualNoCase(WithoutBlanks(var.description).c_str(), key.c_str()))) {
        var.Apply(entity, value.c_str());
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

void OstEntityTableAccess::SetEnabled(bool on) {
  Table().enabled = on;
}

void OstEntityTableAccess::SetClassFallback(OstBaseEntity_cl* (*fallback)(const char*)) {
  Table().fallback = fallback;
}

OstBaseEntity_cl* OstEntityTableAccess::Create(const char* className, const OstVector_cl& position,
                                               OstBaseEntity_cl* parent, const char* modelFile,
                                               const char* parameters,
                                               void (*prepare)(OstBaseEntity_cl*, void*),
                                               void* user) {
  std::vector<OstBaseEntity_cl*>& entities = Table().entities;
  if (!Table().enabled || !className) return nullptr;
  OstModelInterface_cl* model = nullptr;
  if (modelFile && *modelFile) {
    model = OstModelAccess::Acquire(modelFile);
    if (!model) return nullptr;
    // A model without vertices counts as a failed load. The user taken by Acquire must be given
    // back here, as no entity holds it yet.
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
  // From here the entity holds the model's user, so Create must not release it again.
  if (model) OstEntityAccess::SetModel(entity, model, modelFile);
  OstEntityAccess::SetParent(entity, parent);
  entity->SetPosition(position);
  if (parameters) ApplyParameters(entity, parameters);
  if (prepare) prepare(entity, user);
  bool placed = false;
  // The first empty slot is used before the table grows: with A, null, B the new entity gets index
  // 1, and A and B keep theirs.
  for (OstBaseEntity_cl*& slot : entities)
    if (!slot) {
      slot = entity;
      placed = true;
      break;
    }
  if (!placed) entities.push_back(entity);
  BoundsChanged();
  // Runs last, so that the entity's own code finds its model, parent, position and parameters set
  // and itself in the table.
  entity->InitFunction();
  return entity;
}

OstBaseEntity_cl* OstEntityTableAccess::Get(int index) {
  const std::vector<OstBaseEntity_cl*>& t = Table().entities;
  return index >= 0 && static_cast<size_t>(index) < t.size() ? t[index] : nullptr;
}

int OstEntityTableAccess::Count() {
  return static_cast<int>(Table().entities.size());
}

const std::vector<OstBaseEntity_cl*>& OstEntityTableAccess::Entities() {
  return Table().entities;
}

namespace {
uint64_t g_boundsGeneration = 0;
uint64_t g_tableGeneration = 0;
// What moved since the entity tree last looked. Past a bound (twice the
// table's size) the list is dropped and only its overflow is kept: the tree
// then looks at every entity.
std::vector<const OstObject3D_cl*> g_moved;
bool g_movedOverflow = false;
}  // namespace

uint64_t OstEntityTableAccess::BoundsGeneration() {
  return g_boundsGeneration;
}

void OstEntityTableAccess::BoundsChanged() {
  // Both counters rise here but just the first in BoundsMoved, so an unchanged table generation
  // means that objects moved while the table stayed the same.
  ++g_boundsGeneration;
  ++g_tableGeneration;
}

void OstEntityTableAccess::BoundsMoved(const OstObject3D_cl* object) {
  ++g_boundsGeneration;
  if (g_movedOverflow) return;
  // With 10 entities the list holds 84 objects, and the next one sets the overflow. Until
  // TakeMovedObjects resets it, further moves raise the counter alone.
  if (g_moved.size() >= 2 * Table().entities.size() + 64) {
    g_movedOverflow = true;
    g_moved.clear();
    return;
  }
  g_moved.push_back(object);
}

uint64_t OstEntityTableAccess::TableGeneration() {
  return g_tableGeneration;
}

bool OstEntityTableAccess::TakeMovedObjects(std::vector<const OstObject3D_cl*>& out) {
  // The swap gives the caller the list and leaves the caller's old contents in g_moved, hence the
  // clear. After an overflow the caller gets false and whatever was noted, which is nothing.
  out.swap(g_moved);
  g_moved.clear();
  const bool complete = !g_movedOverflow;
  g_movedOverflow = false;
  return complete;
}

void OstEntityTableAccess::Remove(OstBaseEntity_cl* entity) {
  if (!entity) return;
  std::vector<OstBaseEntity_cl*>& t = Table().entities;
  // The pointer is looked up before it is used, so one that is not in the table, such as an entity
  // already removed, is ignored.
  auto it = std::find(t.begin(), t.end(), entity);
  if (it == t.end()) return;
  entity->OnDeInit();
  // OnDeInit may have removed other entities; look the slot up again.
  it = std::find(t.begin(), t.end(), entity);
  // The slot is emptied, not erased: erasing would shift the later entities and make the index
  // loops in RunBaseStep and RemoveAll skip one.
  if (it != t.end()) *it = nullptr;
  BoundsChanged();
  // Children outlive their parent. Their link must be cleared before the delete, or GetParent
  // would return a dead pointer.
  for (OstBaseEntity_cl* other : t)
    if (other && other->GetParent() == entity) OstEntityAccess::SetParent(other, nullptr);
  for (void (*listener)(OstBaseEntity_cl*) : RemovalListeners())
    if (listener) listener(entity);
  delete entity;  // which lets its model go
}

void OstEntityTableAccess::RunBaseStep(float dtSec) {
  std::vector<OstBaseEntity_cl*>& t = Table().entities;
  // Loops by index and reads the size anew each round, because a callback may create entities and
  // make the vector reallocate, which would break iterators. An entity appended during pre-think
  // still gets its animation and think in this step.
  for (size_t i = 0; i < t.size(); ++i)
    if (t[i] && t[i]->GetPreThinkFunctionStatus()) t[i]->OnPreThink();
  for (size_t i = 0; i < t.size(); ++i)
    if (t[i]) OstEntityAccess::AdvanceAnimation(t[i], dtSec);
  for (size_t i = 0; i < t.size(); ++i)
    if (t[i] && t[i]->GetThinkFunctionStatus()) t[i]->OnThink();
}

void OstEntityTableAccess::RemoveAll() {
  std::vector<OstBaseEntity_cl*>& t = Table().entities;
  for (size_t i = 0; i < t.size(); ++i)
    if (t[i]) Remove(t[i]);
  // Here the slots themselves go, so numbering starts again at 0.
  t.clear();
  BoundsChanged();
  // Must follow the removals, since deleting an entity still lets go of its model.
  OstModelAccess::OnEngineDeInit();
}
