// ETerrainMask: a named outline on the terrain that keeps the terrain brush
// off its inside (exclude) or frees its inside again where an excluding mask
// covers it. The outline is in world coordinates and edited with the
// polygon editor; its copy in heightmap sample coordinates, rebuilt at each
// change notice, is what the mask test reads (a mask whose outline never
// changed holds nothing). Masks live while the editor runs; they are not
// stored with the map.
//
// ETerrainMaskUndo: the step of creating ("Create mask") or deleting
// ("Delete mask") a mask. While the mask is out of the dialog the step owns
// it (held); undo and redo move it in and out.
#pragma once

#include <memory>

#include "baselib/text/BLString.h"
#include "world/geometry/EPolygon.h"
#include "world/geometry/EditorServices.h"

class ETerrainDialog;

struct ETerrainMask {
  ETerrainMask();

  BLString name;
  // Owned; the sample outline has no undo steps of its own.
  std::unique_ptr<EPolygon> outline;
  std::unique_ptr<EPolygon> sampleOutline;
  bool active = true;
  bool exclude = false;
  // The mask's entry in "MaskList", -1 while it has none.
  int listEntry = -1;

  // The sample outline anew from the outline, for a heightmap of W x H.
  void RebuildSampleOutline(int width, int height);
  // Even-odd against the sample outline.
  bool Contains(float x, float y) const;
};

class ETerrainMaskUndo : public EUndoCommand {
 public:
  // held false: the mask is in the dialog (a create step); true: the step
  // owns it (a delete step). The dialog (not owned) outlives the step.
  ETerrainMaskUndo(ETerrainDialog* dialog, ETerrainMask* mask, bool held);
  // A held mask goes with the step.
  ~ETerrainMaskUndo() override;
  bool Undo() override;
  bool Redo() override { return Undo(); }
  int GetMemorySize() const override { return 88; }

  bool IsHeld() const { return m_held; }
  ETerrainMask* GetMask() const { return m_mask; }

 private:
  ETerrainDialog* m_dialog;
  ETerrainMask* m_mask;
  bool m_held;
};
