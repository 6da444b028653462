// What the game camera and the lens overlay ask of the systems around them:
// the scene's ground under a point, the user interface's mouse cursor, and
// the screen they capture and draw on. Each is installed from outside; until
// then a default answers (the current scene's grid, a cursor at the origin,
// the engine's renderer and the 2D drawing context). Main thread only.
#pragma once

#include "ostra71/math/OstVector.h"

#include <cstdint>

struct OstTextureManipulationData_t;
class VTexture;

// The scene's ground for the camera: the grid's top height at a point (the
// higher of the terrain and the virtual floors).
class ECameraGround {
 public:
  virtual ~ECameraGround() = default;
  virtual float GetTopHeight(const OstVector_cl& point) = 0;

  // The installed ground, else the current scene's grid; null while there
  // is neither (the camera then traces the engine's collision geometry).
  static ECameraGround* Get();
  static void Set(ECameraGround* ground);
};

// The user interface's mouse cursor.
class EUICursor {
 public:
  virtual ~EUICursor() = default;
  // Screen pixels, origin at the top left.
  virtual void GetPosition(float& x, float& y) const {
    x = 0.0f;
    y = 0.0f;
  }
  virtual void Show() {}
  virtual void Hide() {}

  // Never null; Set(nullptr) installs the default again.
  static EUICursor* Get();
  static void Set(EUICursor* cursor);
};

// One vertex of the lens's textured triangles: texture coordinates and a
// screen point in pixels (origin at the top left, y down).
struct ELensVertex {
  float u = 0.0f;
  float v = 0.0f;
  float x = 0.0f;
  float y = 0.0f;
};

// The screen the lens captures and draws on. The default renders through the
// engine (Ostra::RenderScene, OstRenderer_cl::CopyToTexture), binds textures
// through the engine's texture manager and draws with GFX2D.
class ELensCanvas {
 public:
  virtual ~ELensCanvas() = default;
  virtual int GetScreenHeight() const;
  // The colour-map description of a loaded texture (its size in pixels and
  // format); false for a texture that is not loaded.
  virtual bool GetTextureDescription(const char* name, OstTextureManipulationData_t& record);
  // Renders the scene once more in this frame.
  virtual void RenderScene();
  // Copies the frame-buffer rectangle of the record's size whose lower left
  // corner is (x, y) into the record's texture.
  virtual void CopyToTexture(OstTextureManipulationData_t& record, int x, int y);
  // Binds the texture (null: none) for the triangles and rectangles that
  // follow, in the colour (0xAARRGGBB), and switches texturing on.
  virtual void BeginTextured(VTexture* texture, uint32_t colour);
  virtual void DrawTriangleFan(const ELensVertex* vertices, int count);
  virtual void DrawTriangleStrip(const ELensVertex* vertices, int count);
  virtual void DrawTexturedRect(float x1, float y1, float x2, float y2, float tu1, float tv1,
                                float tu2, float tv2, uint32_t colour);
  // Switches texturing off again.
  virtual void EndTextured();

  // Never null; Set(nullptr) installs the default again.
  static ELensCanvas* Get();
  static void Set(ELensCanvas* canvas);
};
