/*
 * Keeps the state an object had when the command was made and reverses a placement, move, rotation
 * or deletion. Each Undo also prepares its own reversal: a transform is exchanged with the stored
 * one, and placing and deleting turn into each other, so calling Undo again redoes the action. The
 * object is held by id, not by pointer, and looked up anew at each call.
 */
#include "editor/undo/EObjectUndo.h"

#include "objects/children/ELight.h"
#include "objects/core/EGenericObject.h"
#include "world/prototypes/EAnimationInfo.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/scene/EScene.h"

namespace {

const char* ObjectUndoName(EObjectUndoKind kind) {
  switch (kind) {
    case OBJECT_UNDO_PLACE:
      return "Place object";
    case OBJECT_UNDO_MOVE:
      return "Move object";
    case OBJECT_UNDO_ROTATE:
      return "Rotate object";
    case OBJECT_UNDO_DELETE:
      return "Delete object";
  }
  return "unknown";
}

// The object's lights up to the first empty slot.
int LeadingLightCount(const EGenericObject& object) {
  // Capture and restore both count this way, so a light state keeps the same index in both.
  const BLArray<ELight*>& lights = object.GetLights();
  int count = 0;
  while (count < lights.GetSize() && lights[count] != nullptr) ++count;
  return count;
}

}  // namespace

EObjectUndo::EObjectUndo(EGenericObject* object, EObjectUndoKind kind)
    : EUndoCommand(ObjectUndoName(kind)),
      m_kind(kind),
      m_animation("none"),
      m_objectId(object != nullptr ? object->GetID() : -1),
      m_removed(kind == OBJECT_UNDO_DELETE) {
  // The id is then -1, FindObject finds nothing and Undo changes nothing.
  if (object == nullptr) return;
  // This is the transform Undo returns to, so a move or rotate command has to be made before the
  // object is changed.
  m_position = object->GetObjectPosition();
  m_heightOffset = object->GetPositionOffset();
  m_rotation = object->GetObjectRotation();
  const int lights = LeadingLightCount(*object);
  for (int i = 0; i < lights; ++i)
    m_lightStates.push_back(object->GetLights()[i]->IsEnabled() ? 1 : 0);
  const BLMapTree<int, ChildRecord>& children = object->GetChildren();
  for (auto* node = children.GetFirst(); node != nullptr; node = children.GetNext(node))
    m_childStates[node->GetKey()] = node->GetValue().enabled;
  if (EAnimationInfo* current = object->GetCurrentAnimation()) {
    // The name is stored instead of the pointer, taken from the resolved entry if there is one.
    // Without a current animation it stays "none".
    const EAnimationInfo* entry = current->Resolve();
    m_animation = (entry != nullptr ? entry : current)->name;
  }
}

EGenericObject* EObjectUndo::FindObject() const {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || m_objectId < 0) return nullptr;
  EActor* actor = scene->GetActor(m_objectId);
  // A deleted object is no longer among the scene's actors, so undoing a deletion depends on this
  // second lookup.
  if (actor == nullptr) actor = scene->FindRemovedActor(m_objectId);
  if (actor == nullptr || !IsGameObjectType(actor->GetType())) return nullptr;
  // The type check above is what permits the static cast.
  return static_cast<EGenericObject*>(actor);
}

bool EObjectUndo::Undo() {
  EGenericObject* object = FindObject();
  // An object that cannot be found still counts as a finished undo.
  if (object == nullptr) return true;
  switch (m_kind) {
    case OBJECT_UNDO_MOVE:
    case OBJECT_UNDO_ROTATE:
      ExchangeTransform(*object);
      break;
    case OBJECT_UNDO_PLACE:
      TakeOut(*object);
      break;
    case OBJECT_UNDO_DELETE:
      BringBack(*object);
      break;
  }
  return true;
}

// Present values are saved first, then the stored ones are applied, then the saved ones are
// stored. After a move from A to B the command holds A; Undo puts the object at A and holds B, and
// the next call reverses that.
void EObjectUndo::ExchangeTransform(EGenericObject& object) {
  const OstVector_cl position = object.GetObjectPosition();
  const float offset = object.GetPositionOffset();
  const OstMatrix3x3_cl rotation = object.GetObjectRotation();
  object.SetPosition(m_position);
  object.SetPositionOffset(m_heightOffset);
  object.SetRotation(m_rotation);
  object.SyncPhysicsTransform(false);
  object.DisablePhysics();
  object.UpdatePlacement();
  object.EnablePhysics();
  m_position = position;
  m_heightOffset = offset;
  m_rotation = rotation;
}

void EObjectUndo::TakeOut(EGenericObject& object) {
  object.ReleaseEntity();
  if (EScene* scene = EScene::GetInstance()) scene->DeleteActor(&object);
  // The next Undo now takes the BringBack branch.
  m_kind = OBJECT_UNDO_DELETE;
  m_removed = true;
}

void EObjectUndo::BringBack(EGenericObject& object) {
  if (const EPrototype* prototype = object.GetPrototype()) {
    for (const auto& child : prototype->children) {
      const auto state = m_childStates.find(child->id);
      // Only children recorded at construction are set; a prototype child without a record keeps
      // its present state.
      if (state != m_childStates.end()) object.SetChildEnabled(child->id, state->second);
    }
  }
  if (EScene* scene = EScene::GetInstance()) scene->AddActor(&object, false);
  const int lights = LeadingLightCount(object);
  // Both bounds matter because the number of lights may differ from the time of capture: with
  // three stored states and two lights, two are set.
  for (int i = 0; i < lights && i < static_cast<int>(m_lightStates.size()); ++i)
    object.GetLights()[i]->SetEnabled(m_lightStates[static_cast<size_t>(i)] != 0);
  object.EnablePhysics();
  object.SetPlacementDirty(true);
  object.UpdatePlacement();
  object.SetAnimation(m_animation, true, false);
  // The next Undo takes the object out again.
  m_kind = OBJECT_UNDO_PLACE;
  m_removed = false;
}
