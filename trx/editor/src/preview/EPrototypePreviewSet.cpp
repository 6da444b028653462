/*
 * Keeps the preview entities of one prototype: a main one and one for each collected child record.
 * Build creates or refreshes them, Show and Hide place them, and other calls pass burn state,
 * highlight or visibility on to them. Child entities are found by the address of their record, and
 * those records belong to the prototype, so the set holds a reference to it for as long as it has
 * entities.
 */
#include "editor/preview/EPrototypePreviewSet.h"

#include "editor/preview/EPreviewViewFlags.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/OstPhysics.h"
#include "world/prototypes/EHousePrototype.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EVehiclePrototype.h"

#include <algorithm>

namespace {

constexpr int kPreviewKindPerson = 1;
constexpr int kPreviewKindVehicle = 3;
constexpr int kPreviewKindOpenHouse = 5;
constexpr int kChildTraced = 7;
constexpr int kChildUntraced = 0;

void AppendRecords(const std::vector<std::unique_ptr<EPrototypeChild>>& records,
                   std::vector<const EPrototypeChild*>& out) {
  for (const std::unique_ptr<EPrototypeChild>& record : records) {
    if (record != nullptr) out.push_back(record.get());
  }
}

// The records a set shows for p, in the order the set keeps them.
std::vector<const EPrototypeChild*> CollectRecords(const EPrototype& p, bool withChildren) {
  // withChildren governs only the general list; the parts of vehicles and open houses are
  // collected either way. The type value and the dynamic_cast must agree, otherwise no such parts
  // are added.
  std::vector<const EPrototypeChild*> records;
  if (withChildren) AppendRecords(p.children, records);
  if (p.type == kPreviewKindVehicle) {
    if (const auto* vehicle = dynamic_cast<const EVehiclePrototype*>(&p)) {
      AppendRecords(vehicle->wheels, records);
      AppendRecords(vehicle->superstructures, records);
      AppendRecords(vehicle->doors, records);
    }
  } else if (p.type == kPreviewKindOpenHouse) {
    if (const auto* house = dynamic_cast<const EHousePrototype*>(&p)) {
      if (house->ceiling != nullptr) records.push_back(house->ceiling.get());
      AppendRecords(house->walls, records);
      AppendRecords(house->doors, records);
    }
  }
  return records;
}

const EPrototypeChild* CeilingOf(const EPrototype* p) {
  if (p == nullptr || p->type != kPreviewKindOpenHouse) return nullptr;
  const auto* house = dynamic_cast<const EHousePrototype*>(p);
  return house != nullptr ? house->ceiling.get() : nullptr;
}

void Unite(OstBoundingBox_cl& box, const OstBoundingBox_cl& other) {
  box.minX = std::min(box.minX, other.minX);
  box.minY = std::min(box.minY, other.minY);
  box.minZ = std::min(box.minZ, other.minZ);
  box.maxX = std::max(box.maxX, other.maxX);
  box.maxY = std::max(box.maxY, other.maxY);
  box.maxZ = std::max(box.maxZ, other.maxZ);
}

}  // namespace

EPrototypePreviewSet::~EPrototypePreviewSet() {
  Clear();
}

void EPrototypePreviewSet::SetPrototypeReference(EPrototype* p) {
  if (p == m_prototype) return;
  if (p != nullptr) p->AddRef();
  EPrototype* old = m_prototype;
  m_prototype = p;
  if (old != nullptr) old->Release();
}

// A second call with the same prototype keeps the main entity and the burn state and refreshes the
// children, while another prototype clears the set first. Null leaves the set empty.
void EPrototypePreviewSet::Build(EPrototype* p, bool withChildren) {
  if (p != m_prototype) {
    Clear();
    SetPrototypeReference(p);
  }
  if (p == nullptr) return;
  if (m_main == nullptr) m_main = std::make_unique<EPreviewMainEntity>(p);
  // The children in the order they are collected, whatever order the
  // records lie in memory: the snap search's ties depend on it.
  std::vector<ChildEntry> kept;
  for (const EPrototypeChild* record : CollectRecords(*p, withChildren)) {
    auto old = std::find_if(m_children.begin(), m_children.end(),
                            [record](const ChildEntry& e) { return e.first == record; });
    // The move leaves a null entity in the old list, so a record collected twice gets a second
    // entity of its own instead of the emptied slot.
    if (old != m_children.end() && old->second != nullptr) {
      old->second->Rebuild();
      kept.emplace_back(record, std::move(old->second));
    } else {
      kept.emplace_back(record, std::make_unique<EPreviewChildEntity>(record));
    }
  }
  // What is left over belongs to records that were not collected.
  m_children.swap(kept);
}

// The entities go before the reference, because dropping it may free the prototype and with it the
// records the child entries point to.
void EPrototypePreviewSet::Clear() {
  m_main.reset();
  m_children.clear();
  m_burnState = EPreviewEntity::kNormal;
  SetPrototypeReference(nullptr);
}

// Types 1 and 3 ignore the call, as does an empty set, and m_burnState then keeps its value. Only
// the main entity is told; the children are not.
void EPrototypePreviewSet::SetBurnState(int state) {
  if (state == m_burnState || m_main == nullptr || m_prototype == nullptr) return;
  if (m_prototype->type == kPreviewKindPerson || m_prototype->type == kPreviewKindVehicle) return;
  m_burnState = state;
  m_main->SetBurnState(state);
}

void EPrototypePreviewSet::Show(const OstVector_cl& position) {
  if (m_main != nullptr) m_main->Show(position);
  const EPrototypeChild* ceiling = CeilingOf(m_prototype);
  const bool hideCeiling = (EPreviewViewFlags::Current() & EPreviewViewFlags::kHideCeilings) != 0;
  for (const ChildEntry& child : m_children) {
    if (hideCeiling && ceiling != nullptr && child.first == ceiling) continue;
    child.second->Show(position);
  }
}

void EPrototypePreviewSet::Hide() {
  if (m_main != nullptr) m_main->Hide();
  for (const ChildEntry& child : m_children) child.second->Hide();
}

void EPrototypePreviewSet::UpdateParticles() {
  for (const ChildEntry& child : m_children) child.second->UpdateEffect(nullptr);
}

// Entities without an engine entity do not count. The first box is copied rather than united, so
// the initial values of box never enter the result; x ranges of 0 to 2 and 5 to 6 give 0 to 6.
// With nothing to measure, the default-constructed box comes back.
OstBoundingBox_cl EPrototypePreviewSet::GetBoundingBox() const {
  std::vector<EPreviewEntity*> entities;
  CollectEntities(entities);
  OstBoundingBox_cl box;
  bool first = true;
  for (const EPreviewEntity* entity : entities) {
    if (entity->GetEntity() == nullptr) continue;
    OstBoundingBox_cl own;
    Ostra::Physics.GetEntityBoundingBox(entity->GetEntity(), own);
    if (first) {
      box = own;
      first = false;
    } else {
      Unite(box, own);
    }
  }
  return box;
}

EPreviewChildEntity* EPrototypePreviewSet::FindChild(const EPrototypeChild* record) const {
  for (const ChildEntry& child : m_children) {
    if (child.first == record) return child.second.get();
  }
  return nullptr;
}

void EPrototypePreviewSet::HighlightChild(const EPrototypeChild* record, bool on) {
  if (EPreviewChildEntity* child = FindChild(record)) child->SetHighlight(on);
}

// The engine entity, if there is one, gets trace accuracy 7 when the child is made visible and 0
// when it is hidden, so the two settings change together.
void EPrototypePreviewSet::SetChildVisible(const EPrototypeChild* record, bool visible) {
  EPreviewChildEntity* child = FindChild(record);
  if (child == nullptr) return;
  child->SetVisible(visible);
  if (child->GetEntity() != nullptr) {
    child->GetEntity()->SetTraceAccuracy(visible ? kChildTraced : kChildUntraced);
  }
}

// The main entity comes first, then the children in build order. The pointers stay owned by the
// set and must not be kept across a Clear or a Build.
void EPrototypePreviewSet::CollectEntities(std::vector<EPreviewEntity*>& out) const {
  out.clear();
  if (m_main != nullptr) out.push_back(m_main.get());
  for (const ChildEntry& child : m_children) out.push_back(child.second.get());
}
