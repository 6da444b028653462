// What one render drew: the headless back end keeps these so tests can
// assert on them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"
#include "ostra71/render/OstMaskFrame.h"
#include "system/OstDebugQueue.h"

class OstTextureObject_cl;

// One entity as the render saw it. A record holds copies, never the entity
// itself, so records kept after the entity is removed stay valid.
struct OstDrawnEntity_t {
  int tableIndex = -1;  // the entity's slot in the entity table
  OstVector_cl position;
  OstMatrix3x3_cl rotation;
};

// One screen mask as drawn, copied.
struct OstDrawnMask_t {
  int order = 0;
  std::string texture;  // the texture's name ("" for a mask's own texture)
  // The texture itself while the render runs; records keep null.
  const OstTextureObject_cl* object = nullptr;
  int textureWidth = 0, textureHeight = 0;
  float targetWidth = 0, targetHeight = 0;
  float range[4] = {0, 0, 0, 0};  // x1, y1, x2, y2 texels
  float x = 0, y = 0, z = 0;
  float rotation = 0;  // degrees about the top-left corner
  int transparency = 2;
  float alpha = 1;
  uint8_t modulation[3] = {255, 255, 255};
  bool filtering = true;
  bool wrapU = false, wrapV = false;
  int phase = 0;  // the texture animation's frame
  std::vector<OstMaskFrame_t> frames;
};

// One text as drawn: a 2D text at its pixel, or a 3D text at the pixel its
// point projects to (3D texts behind the camera are not drawn).
struct OstDrawnText_t {
  bool is3D = false;
  float x = 0, y = 0;
  OstVector_cl point;
  std::string text;
};

// One mesh object as submitted, copied: its draw state, the triangles it
// submits and its vertex bytes as they stood at the submit.
struct OstDrawnMesh_t {
  uint64_t creation = 0;  // the object's creation number
  int order = 0, suborder = 0;
  int pass = 0;    // 0 after the opaque world, 1 late, 2 overlay
  int effect = 0;  // the object's effect, else the buffer's default
  OstVector_cl position;
  OstMatrix3x3_cl rotation;
  int primitiveType = 0;
  int primitives = 0;  // triangles submitted
  int vertexCount = 0;
  int stride = 0;
  uint32_t changeCount = 0;
  int transparency = 0;
  bool zWrite = true;
  bool projection = true;
  std::string texture;     // the base texture's name, "" for none
  int callbackPasses = 0;  // draws the effect's per-primitive callback asked for
  std::vector<uint8_t> vertices;
  std::vector<uint16_t> indices;  // the triangles drawn, for indexed lists
};

struct OstFrameRecord_t {
  int depth = 1;                           // 1 for the outermost render, 2 and more for nested ones
  bool masksOnly = false;                  // a Ostra::RenderScreenMasks render
  bool hookRan = false;                    // the frame hook (or the base step) ran in this render
  std::vector<OstDrawnEntity_t> entities;  // drawn, in table order
  std::vector<OstDebugLine_t> lines;
  std::vector<OstDebugLine_t> lines2D;
  std::vector<OstDrawnText_t> texts;   // in queue order
  std::vector<OstDrawnMask_t> masks;   // in draw order, after the world
  std::vector<OstDrawnMesh_t> meshes;  // in draw order
  int terrainSectors = 0;              // terrain sectors in view
  int worldPrimitives = 0;             // world primitives in view
  int triangles = 0;                   // every triangle this render submitted
  // The camera the render was drawn from.
  OstVector_cl eye;
  float lens = 0;
  // A RenderToTexture render: its target's name ("" for a texture without
  // one), size and flags (OST_TARGET_*).
  bool toTexture = false;
  std::string target;
  int targetWidth = 0, targetHeight = 0;
  int targetFlags = 0;
  // A shadow pass (OstRenderView_t::shadowPass), with the polygon offset and
  // alpha-test threshold it was drawn with; its entities are the casters.
  bool shadowPass = false;
  float polygonOffset[2] = {0, 0};
  float alphaThreshold = 0;
  // The CopyToTexture calls after this render and before the next one.
  int copiesToTexture = 0;
};
