// The OpenGL 1.x functions GFX2D draws with, as a table, so that tests can
// record the stream of calls without a context. The default table calls the
// GL of the engine's current context.
#pragma once

#include <cstdint>

struct GFX2DGL {
  void (*pushAttrib)(unsigned mask);
  void (*popAttrib)();
  void (*matrixMode)(unsigned mode);
  void (*pushMatrix)();
  void (*popMatrix)();
  void (*loadIdentity)();
  void (*enable)(unsigned capability);
  void (*disable)(unsigned capability);
  void (*shadeModel)(unsigned mode);
  void (*lineWidth)(float width);
  void (*blendFunc)(unsigned source, unsigned destination);
  void (*alphaFunc)(unsigned function, float reference);
  void (*scissor)(int x, int y, int width, int height);
  void (*begin)(unsigned mode);
  void (*end)();
  void (*color4ub)(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
  void (*texCoord2f)(float u, float v);
  void (*vertex2f)(float x, float y);
};

// The table GFX2D uses, never null.
const GFX2DGL& GetGFX2DGL();
// Installs a table (null: the engine context's GL again). The table must
// outlive its use.
void SetGFX2DGL(const GFX2DGL* gl);
