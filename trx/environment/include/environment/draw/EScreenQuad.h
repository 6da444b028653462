// A flat rectangle drawn on the screen: filled, or a frame one pixel wide
// around it. The engine draws its mesh buffer in normalised screen
// coordinates (no projection) at the draw order it was made with, with the
// shader cache's screen-quad effect. The status bars of persons and
// vehicles, the use action's bar and the cutscenes' black bars are made of
// them.
// Main thread only.
#pragma once

#include <cstdint>

class OstMeshBuffer_cl;
class OstMeshBufferObject_cl;

class EScreenQuad {
 public:
  // The draw order every screen quad of the game uses.
  static constexpr int kOrder = 2097152;
  static constexpr int kSubOrder = -1;
  // The shader cache's family of the screen quads.
  static constexpr int kEffectFamily = 42;
  static constexpr int kFramedVertices = 10;
  static constexpr int kFilledVertices = 4;
  static constexpr float kDepth = -0.95f;

  // 16 bytes: a position in normalised screen coordinates and a colour.
  struct Vertex {
    float x, y, z;
    uint8_t red, green, blue, alpha;
  };

  EScreenQuad() = default;
  ~EScreenQuad() { Release(); }
  EScreenQuad(const EScreenQuad&) = delete;
  EScreenQuad& operator=(const EScreenQuad&) = delete;

  // Makes the mesh buffer (10 vertices framed, 4 filled, one strip) and its
  // hidden mesh object at the order; a quad made before is released first.
  void Init(bool framed, int order, int suborder);
  // Pixel corners (origin top left; either corner may come first) and a
  // colour of 0..255 components: writes and uploads the vertices. Nothing
  // without Init.
  void SetGeometry(float x1, float y1, float x2, float y2, int red, int green, int blue, int alpha);
  // Change the object's visibility only when the shown state changes.
  void Show();
  void Hide();
  // Deletes the mesh object and the buffer.
  void Release();

  bool IsShown() const { return m_shown; }
  bool IsFramed() const { return m_framed; }
  OstMeshBuffer_cl* GetMeshBuffer() const { return m_meshBuffer; }
  OstMeshBufferObject_cl* GetMeshObject() const { return m_meshObject; }
  const Vertex* GetVertices() const { return m_vertices; }
  int GetVertexCount() const { return m_framed ? kFramedVertices : kFilledVertices; }

 private:
  OstMeshBuffer_cl* m_meshBuffer = nullptr;
  OstMeshBufferObject_cl* m_meshObject = nullptr;
  Vertex m_vertices[kFramedVertices] = {};
  bool m_shown = false;
  bool m_framed = false;
};

// A colour (alpha in the top byte, then red, green, blue) darkened by the
// amount while its hue stays: the amount comes off red, green and blue, and
// when that takes the darkest of them below 0, all three are raised by as
// much, so that one becomes 0. Alpha is kept.
uint32_t AdjustColorBrightness(uint32_t argb, int amount);
