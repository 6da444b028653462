// The scene render's side of the mesh objects.
#pragma once

#include <set>
#include <vector>

#include "render/OstFrustum.h"
#include "render/backend/OstRenderDescription.h"

class OstMeshBufferObject_cl;

struct OstRenderContextData_t {
  int depth = 1;
  OstRenderContent_t* content = nullptr;
};

struct OstMeshAccess {
  // The live objects' pass: 0 below 0x8000, 1 up to 0x200000, 2 above.
  static int Pass(int order);
  // Culls the live objects against the frustum, calls OnRender on those in
  // view in draw order (pass, suborder, order, creation), and marks them
  // visible last frame when main is set (the outermost main render). Each
  // submits itself into the content's meshes.
  static void Render(const OstFrustum_t& frustum, int depth, OstRenderContent_t& content,
                     bool main);
  // The effects the live objects draw with (theirs or their buffer's).
  static void CollectEffects(std::set<int>& effects);
  static int NumLive();
};
