// What the parts of the OpenGL back end share: the view's matrices for one
// render, and the interfaces of the drawing parts the back end runs in its
// passes. Every call runs on the main thread with the engine's context
// current. A part leaves the state it found: program 0, vertex array 0,
// buffers 0, texture unit 0 active, blending, depth test and culling as the
// pass set them.
#pragma once

#include "render/gl/OstGL.h"

#include <cstdint>
#include <string>

#include "render/backend/OstRenderDescription.h"

#include <memory>

class OstGLTextures_cl;
class OstGLEffects_cl;

// Matrices are column-major, as glUniformMatrix4fv takes them without
// transposing. The view matrix takes world points into GL eye space (x
// right, y up, looking down -z); the projection follows the lens rule of
// the main view (a focal length of width * lens / 320 pixels).
struct OstGLView_t {
  const OstRenderView_t* view = nullptr;
  float viewMatrix[16];
  float projection[16];
  float viewProjection[16];
  // Pixels to clip space for screen-space drawing: (0, 0) at the top left of
  // the viewport, y down.
  float screen[16];
  int width = 0, height = 0;  // the viewport's size in pixels
  // The renderer's settings as the render applies them.
  bool wireframe = false;
  bool sortTranslucent = true;
};

// Builds the matrices of the view.
void OstGLMakeView(const OstRenderView_t& view, OstGLView_t& out);
// out = a * b for column-major 4 x 4 matrices; out may not be a or b.
void OstGLMultiply(const float* a, const float* b, float* out);

// The fog and lighting a lit or fogged program takes, as GLSL uniform
// values, shared by the world, terrain, entity and mesh programs.
struct OstGLFog_t {
  int mode = 0;  // OST_FOG_*
  float color[3] = {0, 0, 0};
  float start = 0, end = 0, density = 0;
};

// The world, the terrain and the entities.
class OstGLScene_i {
 public:
  virtual ~OstGLScene_i() = default;
  // Compiles the programs; false with a reason.
  virtual bool Init(OstGLTextures_cl* textures, std::string& error) = 0;
  virtual void DeInit() = 0;
  // The opaque world primitives and the terrain sectors in view.
  virtual void DrawWorld(const OstGLView_t& view, const OstRenderContent_t& content) = 0;
  // The entities of one pass (OST_ENTITY_PASS_*): opaque in any order,
  // translucent back to front when sorting is on (entities sharing a primary
  // sorting key kept together), overlay without the depth test.
  virtual void DrawEntities(const OstGLView_t& view, const OstRenderContent_t& content,
                            int pass) = 0;
  // The effects' programs the entities, the world and the terrain draw
  // with; null (the default) draws every effect plain.
  virtual void UseEffects(OstGLEffects_cl* effects) { (void)effects; }
  // A model was freed: drop what was made of it.
  virtual void ForgetModel(const void* model) = 0;
  virtual uint64_t GeometryBytes() const = 0;
};

// Mesh objects, the debug queue, the screen masks, the 2D lines and the texts.
class OstGLOverlay_i {
 public:
  virtual ~OstGLOverlay_i() = default;
  virtual bool Init(OstGLTextures_cl* textures, std::string& error) = 0;
  virtual void DeInit() = 0;
  // The mesh objects of one pass (0, 1 late, 2 overlay) in content order;
  // screen-space objects without the projection.
  virtual void DrawMeshes(const OstGLView_t& view, const OstRenderContent_t& content, int pass) = 0;
  // The debug queue's 3D lines and boxes and the 3D texts.
  virtual void DrawDebug(const OstGLView_t& view, const OstRenderContent_t& content) = 0;
  // The screen masks in content order.
  virtual void DrawMasks(const OstGLView_t& view, const OstRenderContent_t& content) = 0;
  // The 2D lines and the 2D texts.
  virtual void Draw2D(const OstGLView_t& view, const OstRenderContent_t& content) = 0;
  virtual void ForgetMeshBuffer(const void* buffer) = 0;
  // The effects' programs mesh objects draw with; null draws them plain.
  virtual void UseEffects(OstGLEffects_cl* effects) { (void)effects; }
  virtual uint64_t GeometryBytes() const = 0;
};

// The parts, made by the back end once its context is current.
std::unique_ptr<OstGLScene_i> OstCreateGLScene();
std::unique_ptr<OstGLOverlay_i> OstCreateGLOverlay();
