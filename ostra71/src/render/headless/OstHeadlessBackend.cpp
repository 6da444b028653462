/*
 * Stands in for a display by turning each render, texturing call and frame copy into a plain
 * record. Describe and Copy flatten a view and its content into values, and Keep appends them to
 * bounded lists in the back end. Textures that would receive a picture are filled with black,
 * which matches what ReadPixels returns. The free functions at the end find the concrete back end
 * behind the interface and hand out its lists for reading.
 */
#include "render/headless/OstHeadlessBackend.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71/texture/OstTextureObject.h"
#include "render/OstProjection.h"
#include "texture/OstTextureAccess.h"

namespace {

// The most recent renders and calls kept; older ones are dropped, so a long
// run does not grow without bound.
constexpr size_t kMaxRecords = 256;

// Drops the oldest item before adding, so a list never exceeds kMaxRecords: with 256 items held,
// the first goes and the new one becomes number 256. The erase moves the remaining items down, so
// positions in a list shift once it is full.
template <typename T>
void Keep(std::vector<T>& list, T item) {
  if (list.size() >= kMaxRecords) list.erase(list.begin());
  list.push_back(std::move(item));
}

// A mesh object as submitted, with its buffer's state and bytes copied.
OstDrawnMesh_t Copy(const OstViewMesh_t& m) {
  // The buffer must not be null. Its bytes are copied rather than referenced, so a later change to
  // the buffer does not alter a record already made.
  OstDrawnMesh_t d;
  d.creation = m.creation;
  d.order = m.order, d.suborder = m.suborder;
  d.pass = m.pass;
  d.effect = m.effect;
  d.position = m.position;
  d.rotation = m.rotation;
  d.primitives = m.primitives;
  d.callbackPasses = m.callbackPasses;
  const OstMeshBuffer_cl& b = *m.buffer;
  d.primitiveType = b.GetPrimitiveType();
  d.vertexCount = b.GetVertexCount();
  d.stride = b.GetVertexDescriptor().stride;
  d.changeCount = b.GetChangeCount();
  d.transparency = b.GetDefaultTransparency();
  d.zWrite = b.IsDefaultZBufferWritingEnabled();
  d.projection = b.GetUseProjectionMatrix();
  // Without a base texture the name stays as the record was constructed.
  if (const OstTextureObject_cl* t = b.GetBaseTexture()) d.texture = t->GetName();
  // Vertices are taken only when the buffer has system memory and a stride; 4 vertices of stride
  // 24 give 96 bytes.
  if (b.GetVertexMemory() && d.stride > 0)
    d.vertices.assign(b.GetVertexMemory(),
                      b.GetVertexMemory() + static_cast<size_t>(d.vertexCount) * d.stride);
  // Only indexed triangle lists carry indices here, three per triangle, counted from the submitted
  // primitives rather than the buffer's whole index list. The list must therefore hold at least
  // primitives * 3 entries.
  if (d.primitiveType == OST_MB_PRIMTYPE_INDEXED_TRILIST)
    d.indices.assign(b.GetDrawIndices().begin(),
                     b.GetDrawIndices().begin() + static_cast<size_t>(d.primitives) * 3);
  return d;
}

// The render as the tests read it: copies only, no engine pointers.
OstFrameRecord_t Describe(const OstRenderView_t& view, const OstRenderContent_t& content) {
  OstFrameRecord_t r;
  r.depth = view.depth;
  r.masksOnly = view.masksOnly;
  r.hookRan = view.hookRan;
  r.eye = view.eye;
  r.lens = view.lens;
  // The target, shadow and alpha threshold fields are filled only for a render into a texture; for
  // a screen render they keep their initial values.
  if (view.target) {
    r.toTexture = true;
    r.target = view.target->GetName();
    r.targetWidth = view.target->GetWidth();
    r.targetHeight = view.target->GetHeight();
    r.targetFlags = view.targetFlags;
    r.shadowPass = view.shadowPass;
    r.polygonOffset[0] = view.polygonOffset[0];
    r.polygonOffset[1] = view.polygonOffset[1];
    r.alphaThreshold = view.alphaThreshold;
  }
  for (const OstViewEntity_t& e : content.entities) {
    OstDrawnEntity_t d;
    d.tableIndex = e.tableIndex;
    // Position and rotation are read from the entity now, so the record shows them as they stood
    // at this render.
    d.position = e.entity->GetPosition();
    d.rotation = e.entity->GetRotationMatrix();
    r.entities.push_back(d);
  }
  if (content.debug) {
    // A masks-only render shows no world lines, but still takes the 2D lines when it goes to the
    // screen.
    if (!view.masksOnly) r.lines = content.debug->lines;
    // The 2D lines are the screen's.
    if (!view.target) r.lines2D = content.debug->lines2D;
  }
  r.texts = content.texts;
  r.masks = content.masks;
  // The mask was copied whole, so its object pointer is cleared to keep the record free of engine
  // pointers that could dangle.
  for (OstDrawnMask_t& m : r.masks) m.object = nullptr;
  r.meshes.reserve(content.meshes.size());
  for (const OstViewMesh_t& m : content.meshes) r.meshes.push_back(Copy(m));
  r.terrainSectors = static_cast<int>(content.sectors.size());
  r.worldPrimitives = static_cast<int>(content.worldPrimitives.size());
  r.triangles = content.triangles;
  return r;
}

class OstHeadlessBackend final : public OstBackend_i {
 public:
  const char* GetName() const override { return "headless"; }
  bool Init(const OstraConfig_t& config) override {
    (void)config;
    return true;
  }
  // Init clears nothing, so this is what makes a later start begin with empty lists and a present
  // count of 0.
  void DeInit() override {
    m_Records.clear();
    m_Texturing.clear();
    m_Copies.clear();
    m_iPresents = 0;
  }
  // A render into a texture draws nothing either: the texture turns black.
  void RenderScene(const OstRenderView_t& view, const OstRenderContent_t& content) override {
    if (view.target) OstTextureAccess::FillBlack(view.target);
    Keep(m_Records, Describe(view, content));
  }
  // Records like RenderScene, but leaves a target texture's contents alone.
  void RenderScreenMasks(const OstRenderView_t& view, const OstRenderContent_t& content) override {
    Keep(m_Records, Describe(view, content));
  }
  void Present() override { ++m_iPresents; }
  // Nothing is drawn, so the screen is black.
  void ReadPixels(int x, int y, int w, int h, uint8_t* rgb) override {
    (void)x;
    (void)y;
    // Three bytes per pixel without row padding, so 3 x 2 pixels need 18 bytes at rgb.
    std::memset(rgb, 0, static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
  }
  // The screen is black, so the copy blackens the whole texture.
  void CopyScreenToTexture(OstTextureObject_cl* texture, int x, int y, int w, int h) override {
    // Unlike CopyFrameToTexture, this adds nothing to the copy list or to the last render's count.
    OstTextureAccess::FillBlack(texture);
    (void)x;
    (void)y;
    (void)w;
    (void)h;
  }
  void EnableTexturing(int unit, bool on) override {
    Keep(m_Texturing, {OstTexturingCall_t::ENABLE, unit, on, {}});
  }
  void SetActiveTextureUnit(int unit) override {
    Keep(m_Texturing, {OstTexturingCall_t::ACTIVE_UNIT, unit, false, {}});
  }
  void BindTexture(const OstTextureObject_cl* texture, int unit) override {
    // The name is stored instead of the pointer, so the record outlives the texture; null gives an
    // empty name.
    Keep(m_Texturing,
         {OstTexturingCall_t::BIND, unit, false, texture ? texture->GetName() : std::string()});
  }
  void OnResourceEvent(OstResourceEvent_e event, const void* resource) override {
    (void)event;
    (void)resource;
  }
  void OnSettingsChanged() override {}
  OstBackendMemory_t GetMemory() const override { return {}; }
  // Without a depth buffer a trace answers.
  int DepthVisible(int x, int y, float depthAlongView) override {
    return OstTraceDepthVisible(x, y, depthAlongView);
  }

  // The screen is black: the copy blackens the texture, and it counts with
  // the render before it.
  void CopyFrameToTexture(OstTextureObject_cl* texture, int x, int y, int w, int h, int toX,
                          int toY) override {
    OstTextureAccess::FillBlack(texture);
    // Keep puts the newest render at the back, so the copy is counted there. Before the first
    // render there is nothing to count it with, and only the copy list gets an entry.
    if (!m_Records.empty()) ++m_Records.back().copiesToTexture;
    Keep(m_Copies, {texture->GetName(), x, y, w, h, toX, toY});
  }

  const std::vector<OstFrameRecord_t>& Records() const { return m_Records; }
  const std::vector<OstTextureCopy_t>& Copies() const { return m_Copies; }
  const std::vector<OstTexturingCall_t>& Texturing() const { return m_Texturing; }
  int Presents() const { return m_iPresents; }

 private:
  std::vector<OstFrameRecord_t> m_Records;
  std::vector<OstTexturingCall_t> m_Texturing;
  std::vector<OstTextureCopy_t> m_Copies;
  int m_iPresents = 0;
};

}  // namespace

std::unique_ptr<OstBackend_i> OstCreateHeadlessBackend() {
  return std::make_unique<OstHeadlessBackend>();
}

// The cast gives null for another back end and for a null pointer, and the getters below rely on
// the same test. The result points at the live list, which later renders change and DeInit
// empties, so copy whatever must last.
const std::vector<OstFrameRecord_t>* OstGetHeadlessFrameRecords(const OstBackend_i* backend) {
  const auto* headless = dynamic_cast<const OstHeadlessBackend*>(backend);
  return headless ? &headless->Records() : nullptr;
}

int OstGetHeadlessPresents(const OstBackend_i* backend) {
  const auto* headless = dynamic_cast<const OstHeadlessBackend*>(backend);
  // Another back end reads as 0 presents, the same as a headless one that has not presented yet.
  return headless ? headless->Presents() : 0;
}

const std::vector<OstTexturingCall_t>* OstGetHeadlessTexturing(const OstBackend_i* backend) {
  const auto* headless = dynamic_cast<const OstHeadlessBackend*>(backend);
  return headless ? &headless->Texturing() : nullptr;
}

const std::vector<OstTextureCopy_t>* OstGetHeadlessTextureCopies(const OstBackend_i* backend) {
  const auto* headless = dynamic_cast<const OstHeadlessBackend*>(backend);
  return headless ? &headless->Copies() : nullptr;
}
