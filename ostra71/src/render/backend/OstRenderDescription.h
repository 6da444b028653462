// One render as the back end receives it: the view it is drawn from and the
// content in view. Everything is read from the engine's common state when
// the render starts; the pointers stay valid for the call only, so a back end
// copies what it keeps.
#pragma once

#include <cstdint>
#include <vector>

#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"
#include "render/backend/OstFrameRecord.h"
#include "system/OstDebugQueue.h"

class OstBaseEntity_cl;
class OstMeshBuffer_cl;
class OstMeshBufferObject_cl;
class OstTextureObject_cl;
struct OstWorldPrimitive_t;

struct OstRenderView_t {
  int depth = 1;           // 1 for the outermost render, 2 and more for nested ones
  bool masksOnly = false;  // a Ostra::RenderScreenMasks render
  bool hookRan = false;    // the frame hook (or the base step) ran in this render
  // The camera: column 0 of the rotation is the view direction, columns 1
  // and 2 are left and up.
  OstVector_cl eye;
  OstMatrix3x3_cl rotation;
  float lens = 160.0f;  // a focal length of width * lens / 320 pixels
  float nearPlane = 0.5f, farPlane = 32000.0f;
  // The pixels drawn into, lower-left origin, and the size of what they lie
  // on (the screen, or the target texture).
  int viewport[4] = {0, 0, 800, 600};
  int surfaceWidth = 800, surfaceHeight = 600;
  OstTextureObject_cl* target = nullptr;  // null: the screen
  uint8_t clearColor[4] = {0, 0, 0, 0};   // R, G, B, A
  // The world's depth fog (OST_FOG_*; none without a world), colour 0..1.
  int fogMode = 0;
  float fogColor[3] = {0, 0, 0};
  float fogStart = 0.0f, fogEnd = 0.0f;  // linear
  float fogDensity = 0.0f;               // exponential
  float ambient[3] = {0, 0, 0};          // the world's ambient colour, 0..1
  // What a render into a target writes (OST_TARGET_*); 0 for the screen.
  int targetFlags = 0;
  // A shadow pass: a render into a render target that keeps a depth texture
  // (OstRenderTargetConfig_t::depthTexture). Its content leaves out what
  // casts no shadow; it is drawn with the renderer's polygon offset, drops
  // fragments whose alpha lies below the renderer's alpha-test threshold,
  // draws no effect's program, and takes the screen's aspect for its
  // vertical lens rule (lensAspect), as the shadow planes' T = F * aspect /
  // 160 does.
  bool shadowPass = false;
  float polygonOffset[2] = {0, 0};  // factor and units, as glPolygonOffset
  float alphaThreshold = 0.25f;
  // The width / height the lens's vertical extent follows; 0 for the
  // viewport's.
  float lensAspect = 0.0f;
};

// The flags of OstRenderer_cl::RenderToTexture.
constexpr int OST_TARGET_COLOR = 2;             // the colour
constexpr int OST_TARGET_DEPTH = 4;             // the depth
constexpr int OST_TARGET_DEPTH_PREPASS = 4096;  // the opaque passes' depth first, then the colour

// Where an entity draws.
constexpr int OST_ENTITY_PASS_OPAQUE = 0;
constexpr int OST_ENTITY_PASS_TRANSLUCENT = 1;
constexpr int OST_ENTITY_PASS_OVERLAY = 2;  // render-late and foreground: no depth test

struct OstViewEntity_t {
  OstBaseEntity_cl* entity = nullptr;
  int tableIndex = -1;  // the entity's slot in the entity table
  int pass = OST_ENTITY_PASS_OPAQUE;
  float distance = 0.0f;  // from the eye, for back-to-front sorting
};

struct OstViewMesh_t {
  const OstMeshBufferObject_cl* object = nullptr;
  const OstMeshBuffer_cl* buffer = nullptr;
  uint64_t creation = 0;
  int order = 0, suborder = 0;
  int pass = 0;    // 0 after the opaque world, 1 late, 2 overlay
  int effect = 0;  // the object's effect, else the buffer's default
  int primitives = 0;
  int callbackPasses = 0;  // draws the effect's per-primitive callback asked for
  OstVector_cl position;
  OstMatrix3x3_cl rotation;
};

// A terrain sector in the frustum with the tile the base-texture callback
// gave for it (null: no tile).
struct OstViewSector_t {
  int sector = 0;  // 1..256
  OstTextureObject_cl* tile = nullptr;
};

struct OstRenderContent_t {
  // In table order, each with its pass; the back end orders each pass.
  std::vector<OstViewEntity_t> entities;
  std::vector<const OstWorldPrimitive_t*> worldPrimitives;
  std::vector<OstViewSector_t> sectors;
  std::vector<OstViewMesh_t> meshes;  // in draw order
  const OstDebugQueue_t* debug = nullptr;
  std::vector<OstDrawnText_t> texts;  // in queue order
  std::vector<OstDrawnMask_t> masks;  // in draw order
  int triangles = 0;                  // every triangle this render submits
};
