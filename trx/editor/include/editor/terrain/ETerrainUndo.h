// ETerrainUndo: the undo step of one terrain dab (or any change of a sample
// rectangle): the rectangle and the samples it held. Undo and Redo exchange
// the kept samples with the heightmap's, let the terrain tool update the
// region and ask it to rebuild the detail polygons at the next frame.
#pragma once

#include <cstdint>
#include <vector>

#include "world/geometry/EditorServices.h"

class ETerrainTool;

class ETerrainUndo : public EUndoCommand {
 public:
  // The rectangle's current samples are kept; the part outside the scene's
  // heightmap is not (such a rectangle keeps and restores nothing). The
  // tool (not owned) outlives the step.
  ETerrainUndo(ETerrainTool* tool, int x, int y, int w, int h);
  bool Undo() override;
  bool Redo() override { return Undo(); }
  // 2 bytes per sample and 56.
  int GetMemorySize() const override;

  int GetX() const { return m_x; }
  int GetY() const { return m_y; }
  int GetWidth() const { return m_w; }
  int GetHeight() const { return m_h; }

 private:
  ETerrainTool* m_tool;
  int m_x, m_y, m_w, m_h;
  std::vector<uint16_t> m_samples;
};
