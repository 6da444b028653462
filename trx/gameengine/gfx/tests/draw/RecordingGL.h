// A GL table for GFX2D that records every call and keeps the part of the GL
// state GFX2D touches, with the attribute and matrix stacks, so that tests
// can read the stream of calls back and compare the state before Begin with
// the state after End.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "draw/GFX2DGL.h"

namespace gfx2d_test {

struct Call {
  std::string name;
  std::vector<double> args;
};

// What an attribute push saves (all of it, as GFX2D pushes every bit).
struct AttribState {
  std::set<unsigned> enabled;
  unsigned matrixMode = GL_MODELVIEW;
  unsigned shadeModel = GL_SMOOTH;
  float lineWidth = 1.0f;
  unsigned blendSource = GL_ONE, blendDestination = GL_ZERO;
  unsigned alphaFunction = GL_ALWAYS;
  float alphaReference = 0.0f;
  int scissor[4] = {0, 0, 0, 0};
  bool operator==(const AttribState& o) const {
    return enabled == o.enabled && matrixMode == o.matrixMode && shadeModel == o.shadeModel &&
           lineWidth == o.lineWidth && blendSource == o.blendSource &&
           blendDestination == o.blendDestination && alphaFunction == o.alphaFunction &&
           alphaReference == o.alphaReference && scissor[0] == o.scissor[0] &&
           scissor[1] == o.scissor[1] && scissor[2] == o.scissor[2] && scissor[3] == o.scissor[3];
  }
};

struct GLState {
  AttribState current;
  std::vector<AttribState> attribStack;
  // Matrix stack depths by mode; a loaded identity is counted per mode.
  std::map<unsigned, int> matrixDepth;
  std::map<unsigned, int> identities;
  bool insideBegin = false;
  int errors = 0;  // calls GL would refuse (a pop of an empty stack, ...)
};

inline std::vector<Call>& Calls() {
  static std::vector<Call> calls;
  return calls;
}
inline GLState& State() {
  static GLState state;
  return state;
}

inline void Record(const char* name, std::vector<double> args = {}) {
  Calls().push_back({name, std::move(args)});
}

inline const GFX2DGL& RecordingTable() {
  static const GFX2DGL table = {
      [](unsigned mask) {
        Record("PushAttrib", {static_cast<double>(mask)});
        State().attribStack.push_back(State().current);
      },
      [] {
        Record("PopAttrib");
        if (State().attribStack.empty()) {
          ++State().errors;
          return;
        }
        State().current = State().attribStack.back();
        State().attribStack.pop_back();
      },
      [](unsigned mode) {
        Record("MatrixMode", {static_cast<double>(mode)});
        State().current.matrixMode = mode;
      },
      [] {
        Record("PushMatrix");
        ++State().matrixDepth[State().current.matrixMode];
      },
      [] {
        Record("PopMatrix");
        if (--State().matrixDepth[State().current.matrixMode] < 0) ++State().errors;
      },
      [] {
        Record("LoadIdentity");
        ++State().identities[State().current.matrixMode];
      },
      [](unsigned capability) {
        Record("Enable", {static_cast<double>(capability)});
        State().current.enabled.insert(capability);
      },
      [](unsigned capability) {
        Record("Disable", {static_cast<double>(capability)});
        State().current.enabled.erase(capability);
      },
      [](unsigned mode) {
        Record("ShadeModel", {static_cast<double>(mode)});
        State().current.shadeModel = mode;
      },
      [](float width) {
        Record("LineWidth", {width});
        State().current.lineWidth = width;
      },
      [](unsigned source, unsigned destination) {
        Record("BlendFunc", {static_cast<double>(source), static_cast<double>(destination)});
        State().current.blendSource = source;
        State().current.blendDestination = destination;
      },
      [](unsigned function, float reference) {
        Record("AlphaFunc", {static_cast<double>(function), reference});
        State().current.alphaFunction = function;
        State().current.alphaReference = reference;
      },
      [](int x, int y, int width, int height) {
        Record("Scissor", {static_cast<double>(x), static_cast<double>(y),
                           static_cast<double>(width), static_cast<double>(height)});
        int* box = State().current.scissor;
        box[0] = x, box[1] = y, box[2] = width, box[3] = height;
      },
      [](unsigned mode) {
        Record("Begin", {static_cast<double>(mode)});
        if (State().insideBegin) ++State().errors;
        State().insideBegin = true;
      },
      [] {
        Record("End");
        if (!State().insideBegin) ++State().errors;
        State().insideBegin = false;
      },
      [](uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        Record("Color", {r * 1.0, g * 1.0, b * 1.0, a * 1.0});
      },
      [](float u, float v) {
        Record("TexCoord", {u, v});
      },
      [](float x, float y) {
        Record("Vertex", {x, y});
      },
  };
  return table;
}

// Installs the recording table, empty and on a default state, for the life
// of the object.
class ScopedRecordingGL {
 public:
  ScopedRecordingGL() {
    Calls().clear();
    State() = GLState();
    SetGFX2DGL(&RecordingTable());
  }
  ~ScopedRecordingGL() { SetGFX2DGL(nullptr); }
  ScopedRecordingGL(const ScopedRecordingGL&) = delete;
  ScopedRecordingGL& operator=(const ScopedRecordingGL&) = delete;
};

}  // namespace gfx2d_test
