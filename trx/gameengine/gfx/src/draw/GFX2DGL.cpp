#include "draw/GFX2DGL.h"

#include <epoxy/gl.h>

namespace {

// The entry points go through libepoxy, as the engine core's do, so they are
// the ones of the context the engine made current.
const GFX2DGL kContextGL = {
    [](unsigned mask) { glPushAttrib(mask); },
    [] { glPopAttrib(); },
    [](unsigned mode) { glMatrixMode(mode); },
    [] { glPushMatrix(); },
    [] { glPopMatrix(); },
    [] { glLoadIdentity(); },
    [](unsigned capability) { glEnable(capability); },
    [](unsigned capability) { glDisable(capability); },
    [](unsigned mode) { glShadeModel(mode); },
    [](float width) { glLineWidth(width); },
    [](unsigned source, unsigned destination) { glBlendFunc(source, destination); },
    [](unsigned function, float reference) { glAlphaFunc(function, reference); },
    [](int x, int y, int width, int height) { glScissor(x, y, width, height); },
    [](unsigned mode) { glBegin(mode); },
    [] { glEnd(); },
    [](uint8_t r, uint8_t g, uint8_t b, uint8_t a) { glColor4ub(r, g, b, a); },
    [](float u, float v) { glTexCoord2f(u, v); },
    [](float x, float y) { glVertex2f(x, y); },
};

const GFX2DGL* s_gl = &kContextGL;

}  // namespace

const GFX2DGL& GetGFX2DGL() {
  return *s_gl;
}

void SetGFX2DGL(const GFX2DGL* gl) {
  s_gl = gl ? gl : &kContextGL;
}
