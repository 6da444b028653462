// EFireObjectUndo: the map editor's undo step of one change of a fire
// object. It keeps the values before the change (position, both radii, the
// material's name); Undo exchanges them with the fire object's, so that the
// next call, Redo, exchanges them back. Its name is "Edit Fire-Object %s%s"
// with ": " and the kind of change ("Edit Fire-Object : Move"), both parts
// empty without a kind. The fire
// object is not owned and must outlive the step. Main thread only.
#pragma once

#include "baselib/text/BLString.h"
#include "ostra71/math/OstVector.h"
#include "world/geometry/EditorServices.h"

class EFireObject;

class EFireObjectUndo : public EUndoCommand {
 public:
  // What the undo history counts against its memory limit.
  static constexpr int kMemorySize = 92;

  // The fire object's values now; kind may be null.
  EFireObjectUndo(EFireObject* fire, const char* kind);

  // Exchanges the stored values with the fire object's; always true.
  bool Undo() override;
  // The same exchange again.
  bool Redo() override { return Undo(); }
  int GetMemorySize() const override { return kMemorySize; }

  const OstVector_cl& GetStoredPosition() const { return m_position; }

  // "Edit Fire-Object : <kind>", or "Edit Fire-Object " for none.
  static BLString MakeName(const char* kind);

 private:
  EFireObject* m_fire;
  OstVector_cl m_position;
  float m_innerRadius;
  float m_outerRadius;
  BLString m_material;
};
