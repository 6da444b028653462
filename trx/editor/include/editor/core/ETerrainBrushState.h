// What the editor's terrain brush marker reads of the terrain tool: the
// "Masks" toggle of its dialog, the current brush (an index, -1 for none)
// with the texture of its "&Brush" menu image, the terrain mode and the
// brush size in heightmap samples.
#pragma once

class ETerrainBrushState {
 public:
  // The terrain modes.
  static constexpr int kLower = 0;
  static constexpr int kRaise = 1;
  static constexpr int kSet = 2;
  static constexpr int kSoften = 3;

  virtual ~ETerrainBrushState() = default;
  virtual bool IsMasksPressed() const = 0;
  virtual int GetBrush() const = 0;
  // The texture file of the brush's menu image; null for none.
  virtual const char* GetBrushTexture() const = 0;
  virtual int GetTerrainMode() const = 0;
  virtual int GetBrushSize() const = 0;
};
