// EPrototypePreviewSet: the engine entities that show one prototype in a
// preview view: its own model (or particle effect) and, when asked for, its
// children, a vehicle's wheels, superstructures and doors, an enterable
// house's ceiling, walls and doors. The dialogs own their sets, build them
// when their prototype changes, and show them at a preview origin far from
// the map only around their own render. The same entities serve to
// highlight and hide single children, to switch the burn state of the
// model, to measure the set and to snap a child onto the vertices of the
// others. Main thread only.
#pragma once

#include "editor/preview/EPreviewEntity.h"
#include "ostra71/math/OstBoundingBox.h"

#include <memory>
#include <utility>
#include <vector>

class EPrototypePreviewSet {
 public:
  EPrototypePreviewSet() = default;
  ~EPrototypePreviewSet();
  EPrototypePreviewSet(const EPrototypePreviewSet&) = delete;
  EPrototypePreviewSet& operator=(const EPrototypePreviewSet&) = delete;

  // Another prototype first clears the set and takes it (a counted
  // reference). With one: the main entity is made when missing; the child
  // records collected are all of p's children when withChildren is set,
  // then for a vehicle (kind 3) its wheels, superstructures and doors, for
  // an enterable house (kind 5) its ceiling, walls and doors, in this
  // order. Each collected record has its entity afterwards, the existing
  // one rebuilt, a missing one made; the entities of records not collected
  // are deleted. The children keep the order of the collection.
  void Build(EPrototype* p, bool withChildren);
  // Every entity deleted, the burn state normal, no prototype.
  void Clear();
  // With a main entity, for any prototype but a person (kind 1) or a
  // vehicle (kind 3): the main entity switches to the model of the state.
  // The children keep their models.
  void SetBurnState(int state);
  // The main entity and then the children at position; an enterable
  // house's ceiling stays hidden while the editor hides ceilings.
  void Show(const OstVector_cl& position);
  void Hide();
  // The effects of the children that are particle prototypes, advanced
  // and started again when finished.
  void UpdateParticles();
  // The union of the engine's boxes of the entities (each in its own axes,
  // relative to its position); a zero box without entities.
  OstBoundingBox_cl GetBoundingBox() const;

  // The entity of the record, or null.
  EPreviewChildEntity* FindChild(const EPrototypeChild* record) const;
  void HighlightChild(const EPrototypeChild* record, bool on);
  // The entity's visible flag, and its trace accuracy 7 when visible, 0
  // when not.
  void SetChildVisible(const EPrototypeChild* record, bool visible);
  // Emptied, then the main entity (when there is one) and the children in
  // their order.
  void CollectEntities(std::vector<EPreviewEntity*>& out) const;

  EPrototype* GetPrototype() const { return m_prototype; }
  EPreviewMainEntity* GetMainEntity() const { return m_main.get(); }
  int GetBurnState() const { return m_burnState; }
  size_t GetNumChildren() const { return m_children.size(); }

 private:
  using ChildEntry = std::pair<const EPrototypeChild*, std::unique_ptr<EPreviewChildEntity>>;

  void SetPrototypeReference(EPrototype* p);

  EPrototype* m_prototype = nullptr;
  std::unique_ptr<EPreviewMainEntity> m_main;
  std::vector<ChildEntry> m_children;
  int m_burnState = EPreviewEntity::kNormal;
};

// The world positions of the entity's model vertices (R v + P with R and P
// the entity's GetRotation and GetPosition) replace out's contents; answers
// their number. An entity without a model (an emitter, a model that did not
// load) has none.
int GetEntityWorldVertices(const EPreviewEntity& entity, std::vector<OstVector_cl>& out);

// The offset p - q that moves a vertex q of own onto a vertex p of others:
// of all pairs the one with the smallest |p - q|^2, and among equal ones the
// first in the order of p (others in their order) and then of q. (0, 0, 0)
// when either side has no vertex. Large searches go through a grid of own's
// vertices; the answer is the same as that of the search over all pairs.
OstVector_cl FindVertexSnapOffset(const std::vector<OstVector_cl>& others,
                                  const std::vector<OstVector_cl>& own);
// The same over preview entities: others are the world vertices of every
// entity of the array but entity, in the array's order, own are entity's.
OstVector_cl FindVertexSnapOffset(const std::vector<EPreviewEntity*>& entities,
                                  const EPreviewEntity& entity);
