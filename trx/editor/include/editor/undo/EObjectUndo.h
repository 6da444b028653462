// EObjectUndo: the undo step of one game object of the map: placed (kind
// 0), moved (1), rotated (2) or deleted (3). A step is its own inverse: Undo
// applies the recorded state and keeps the one it replaced, and Redo does
// the same. Undoing a placement takes the object out of the scene and turns
// the step into a deletion; undoing a deletion brings the object back with
// its id, the light states, the enabled children and the animation of the
// step's making, and turns it into a placement.
//
// The step holds the object's id, never a pointer: it finds the object in
// the scene, live or among the actors the editor's removal keeps, and does
// nothing when it is in neither. It deletes no object; the scene keeps a
// removed one until its next clear.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "baselib/text/BLString.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"
#include "world/geometry/EditorServices.h"

class EGenericObject;

enum EObjectUndoKind : int {
  OBJECT_UNDO_PLACE = 0,
  OBJECT_UNDO_MOVE = 1,
  OBJECT_UNDO_ROTATE = 2,
  OBJECT_UNDO_DELETE = 3,
};

class EObjectUndo : public EUndoCommand {
 public:
  // What every step charges to the undo budget, whatever it holds.
  static constexpr int kMemorySize = 1244;

  // Records the object's transform, its light states (up to the first empty
  // light slot), its child-enable map and its animation ("none" without
  // one; an alias resolved). Named "Place object", "Move object", "Rotate
  // object" or "Delete object"; any other kind "unknown".
  EObjectUndo(EGenericObject* object, EObjectUndoKind kind);
  ~EObjectUndo() override = default;

  bool Undo() override;
  bool Redo() override { return Undo(); }
  int GetMemorySize() const override { return kMemorySize; }

  EObjectUndoKind GetKind() const { return m_kind; }
  int GetObjectId() const { return m_objectId; }
  // True while the object is out of the scene.
  bool IsObjectRemoved() const { return m_removed; }
  const std::vector<uint8_t>& GetLightStates() const { return m_lightStates; }
  const std::map<int, bool>& GetChildStates() const { return m_childStates; }
  const BLString& GetAnimation() const { return m_animation; }

 private:
  // The object of the id, live or kept removed; null when it is in neither.
  EGenericObject* FindObject() const;
  void ExchangeTransform(EGenericObject& object);
  void TakeOut(EGenericObject& object);
  void BringBack(EGenericObject& object);

  EObjectUndoKind m_kind;
  OstVector_cl m_position;
  float m_heightOffset = 0.0f;
  OstMatrix3x3_cl m_rotation;
  std::vector<uint8_t> m_lightStates;
  std::map<int, bool> m_childStates;
  BLString m_animation;
  int m_objectId;
  bool m_removed;
};
