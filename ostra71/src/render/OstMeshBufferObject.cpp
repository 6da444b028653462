/*
 * Keeps a registry of the live mesh objects and turns those in view into entries of the render
 * content. Construction enters an object in the registry and in its buffer's user list, and
 * destruction takes it out of both. A render culls the registry, sorts the survivors by draw order
 * and calls OnRender on each one still alive, which appends one entry to the content. Objects may
 * be deleted during those calls, so the registry counts deletions for the render loop to notice.
 */
#include "ostra71/render/OstMeshBufferObject.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "ostra71/camera/OstCamera.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71/texture/OstTextureObject.h"
#include "render/OstMeshAccess.h"
#include "render/OstShadersAccess.h"
#include "render/backend/OstBackend.h"

namespace {

// created numbers the objects from 1, which settles ties in the draw order; deleted only grows, so
// a changed value means that pointers gathered earlier may be stale.
struct MeshRegistry {
  std::vector<OstMeshBufferObject_cl*> live;  // in no particular order
  uint64_t created = 0;
  uint64_t deleted = 0;
};

MeshRegistry& Registry() {
  static MeshRegistry registry;
  return registry;
}

}  // namespace

int OstRenderContext_cl::GetDepth() const {
  return m_pData->depth;
}

OstMeshBufferObject_cl::OstMeshBufferObject_cl(OstMeshBuffer_cl* buffer,
                                               const OstVector_cl& position)
    : m_pBuffer(buffer), m_Position(position), m_iCreation(++Registry().created) {
  if (m_pBuffer) m_pBuffer->m_Users.push_back(this);
  // The index is the slot that push_back fills next; the destructor relies on it to find the
  // object without a search.
  m_iLiveIndex = Registry().live.size();
  Registry().live.push_back(this);
}

OstMeshBufferObject_cl::~OstMeshBufferObject_cl() {
  // The last object takes this one's place.
  std::vector<OstMeshBufferObject_cl*>& live = Registry().live;
  // Deleting A from A, B, C leaves C, B, with C's index now 0. For the last object both
  // assignments act on itself, which is why pop_back comes after them.
  live[m_iLiveIndex] = live.back();
  live[m_iLiveIndex]->m_iLiveIndex = m_iLiveIndex;
  live.pop_back();
  ++Registry().deleted;
  // The pointer is null when the buffer was deleted first.
  if (m_pBuffer) {
    std::vector<OstMeshBufferObject_cl*>& users = m_pBuffer->m_Users;
    users.erase(std::remove(users.begin(), users.end(), this), users.end());
  }
}

void OstMeshBufferObject_cl::SetOrientation(const OstVector_cl& yawPitchRoll) {
  m_Orientation = yawPitchRoll;
  Ostra::Math.EulerToMatrix(yawPitchRoll.x, yawPitchRoll.y, yawPitchRoll.z, m_Rotation);
}

void OstMeshBufferObject_cl::SetRotationMatrix(const OstMatrix3x3_cl& rotation) {
  m_Rotation = rotation;
}

void OstMeshBufferObject_cl::SetVisibilityBoundingBox(const OstVector_cl& min,
                                                      const OstVector_cl& max) {
  // The corners are sorted per axis, so swapped ones work: x 5 and -5 become minX -5 and maxX 5.
  m_Vis.m_Box =
      OstBoundingBox_cl(std::min(min.x, max.x), std::min(min.y, max.y), std::min(min.z, max.z),
                        std::max(min.x, max.x), std::max(min.y, max.y), std::max(min.z, max.z));
  m_bHasVisObject = true;
}

void OstMeshBufferObject_cl::OnRender(OstRenderContext_cl* context, OstCamera_cl* camera) {
  (void)camera;
  if (!context || !m_pBuffer) return;
  OstRenderContent_t& content = *context->m_pData->content;
  const OstMeshBuffer_cl& b = *m_pBuffer;
  OstViewMesh_t d;
  d.object = this;
  d.buffer = m_pBuffer;
  d.creation = m_iCreation;
  d.order = m_iOrder, d.suborder = m_iSubOrder;
  d.pass = OstMeshAccess::Pass(m_iOrder);
  // The object's own effect wins; an id of 0 means it has none.
  d.effect = m_iEffect ? m_iEffect : b.GetDefaultEffect();
  d.position = m_Position;
  d.rotation = m_Rotation;
  d.primitives = b.GetDrawablePrimitiveCount();
  // A back end that draws runs the callback while it draws the object.
  const OstBackend_i* backend = OstGetCurrentBackend();
  // With no back end, or one that does not run callbacks itself, they run here, and only if there
  // is something to draw.
  const bool whileDrawing = backend && backend->RunsCallbacksWhileDrawing();
  d.callbackPasses =
      d.primitives > 0 && !whileDrawing ? OstShadersAccess::RunPerPrimitive(d.effect, 1) : 0;
  // Counts at least one pass: 100 primitives give 300 triangles with 3 callback passes and 100
  // with none.
  content.triangles += d.primitives * std::max(1, d.callbackPasses);
  content.meshes.push_back(d);
}

int OstMeshAccess::Pass(int order) {
  // The bounds belong to the higher pass: 0x8000 is in pass 1 and 0x200000 in pass 2.
  return order < 0x8000 ? 0 : order < 0x200000 ? 1 : 2;
}

namespace {

// An object in view with its draw-order key, so the sort never chases the
// object pointers.
struct Ordered {
  // creation is unique, so no two keys tie and the unstable std::sort still gives the same order
  // each frame.
  int pass, suborder, order;
  uint64_t creation;
  OstMeshBufferObject_cl* object;
  bool operator<(const Ordered& o) const {
    if (pass != o.pass) return pass < o.pass;
    if (suborder != o.suborder) return suborder < o.suborder;
    if (order != o.order) return order < o.order;
    return creation < o.creation;
  }
};

}  // namespace

void OstMeshAccess::Render(const OstFrustum_t& frustum, int depth, OstRenderContent_t& content,
                           bool main) {
  std::vector<Ordered> inView;
  for (OstMeshBufferObject_cl* o : Registry().live) {
    // The frustum test needs a visibility box and a buffer that uses the projection matrix;
    // otherwise m_bVisible alone decides.
    bool seen = o->m_bVisible;
    if (seen && o->m_bHasVisObject && o->m_pBuffer && o->m_pBuffer->GetUseProjectionMatrix()) {
      const OstBoundingBox_cl& b = o->m_Vis.m_Box;
      const OstVector_cl& p = o->m_Position;
      // The box is moved by the position but not turned, so it must be given in world axes around
      // the object.
      seen = frustum.Meets(OstBoundingBox_cl(b.minX + p.x, b.minY + p.y, b.minZ + p.z, b.maxX + p.x,
                                             b.maxY + p.y, b.maxZ + p.z));
    }
    if (main) {
      o->m_bVisibleLastFrame = seen;
      if (o->m_bHasVisObject)
        o->m_Vis.m_iState = seen ? OST_VIS_STATE_VISIBLE : OST_VIS_STATE_HIDDEN;
    }
    if (seen) inView.push_back({Pass(o->m_iOrder), o->m_iSubOrder, o->m_iOrder, o->m_iCreation, o});
  }
  std::sort(inView.begin(), inView.end());
  content.meshes.reserve(content.meshes.size() + inView.size());
  // OnRender may delete objects (its own or others); only objects still
  // live are called.
  OstRenderContextData_t data;
  data.depth = depth;
  data.content = &content;
  OstRenderContext_cl context(&data);
  // Objects created from here on are not in inView and wait for a later render.
  uint64_t deletedBefore = Registry().deleted;
  bool checkLive = false;
  std::unordered_set<const OstMeshBufferObject_cl*> stillLive;
  for (const Ordered& item : inView) {
    OstMeshBufferObject_cl* o = item.object;
    // The set is rebuilt only after a deletion, so a render without one does no hashing. checkLive
    // then stays on, because any later item may be the deleted one.
    if (Registry().deleted != deletedBefore) {
      stillLive.clear();
      stillLive.insert(Registry().live.begin(), Registry().live.end());
      deletedBefore = Registry().deleted;
      checkLive = true;
    }
    // Looks up the address without dereferencing it, as the object may be gone.
    if (checkLive && !stillLive.count(o)) continue;
    o->OnRender(&context, &Ostra::Camera);
  }
}

void OstMeshAccess::CollectEffects(std::set<int>& effects) {
  for (const OstMeshBufferObject_cl* o : Registry().live) {
    // The same choice as in OnRender, but for hidden and culled objects too.
    const int id =
        o->m_iEffect ? o->m_iEffect : (o->m_pBuffer ? o->m_pBuffer->GetDefaultEffect() : 0);
    if (id) effects.insert(id);
  }
}

int OstMeshAccess::NumLive() {
  return static_cast<int>(Registry().live.size());
}
