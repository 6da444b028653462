// What editor scripts drive of the terrain tool: its mode (0 Lower, 1 Raise,
// 2 Set, 3 Soften) with that mode's brush, strength and size, painting at a
// heightmap sample, and the objects placed again on a block of samples. The
// terrain tool answers it; the editor hands the scripts' calls on.
#pragma once

class ETerrainScripting {
 public:
  virtual ~ETerrainScripting() = default;
  virtual void SetTerrainMode(int mode) = 0;
  virtual int GetTerrainMode() const = 0;
  virtual void SetBrushStrength(int strength) = 0;
  virtual void SetBrushSize(int size) = 0;
  // False for a brush name the tool has none of.
  virtual bool SetBrush(const char* name) = 0;
  virtual void Paint(int x, int y) = 0;
  virtual void ReplaceObjects(int x, int y, int w, int h) = 0;
};
