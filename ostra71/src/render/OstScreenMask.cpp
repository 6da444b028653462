/*
 * Holds the two-dimensional masks drawn on the screen and hands them to the mask pass. Each mask
 * enters itself in a shared registry on construction and leaves it on destruction, so DrawList
 * finds the live masks without being told of them. A mask owns one reference to its texture;
 * loading, creating and assigning all pass through TakeTexture, which swaps that reference.
 * DrawList copies each visible mask's state into a record, so changes made to a mask afterwards
 * show only in the next list.
 */
#include "ostra71/render/OstScreenMask.h"

#include <algorithm>
#include <cmath>

#include "ostra71/texture/OstTextureManager.h"
#include "ostra71/render/OstRenderer.h"
#include "render/OstScreenMaskAccess.h"
#include "render/backend/OstBackend.h"
#include "texture/OstTextureAccess.h"

namespace {

// Holds plain pointers and owns no mask; the destructor of each mask removes its entry.
struct MaskRegistry {
  std::vector<OstScreenMask_cl*> live;  // in creation order
  uint64_t created = 0;
};

// Never destroyed: a mask may be deleted by another library's static at
// process exit, after this file's statics are gone.
MaskRegistry& Registry() {
  static MaskRegistry* registry = new MaskRegistry;
  return *registry;
}

}  // namespace

// The counter only rises, so creation numbers start at 1 and are not reused after a mask is
// deleted.
OstScreenMask_cl::OstScreenMask_cl() : m_iCreation(++Registry().created) {
  Registry().live.push_back(this);
}

OstScreenMask_cl::~OstScreenMask_cl() {
  std::vector<OstScreenMask_cl*>& live = Registry().live;
  // std::remove keeps the remaining masks in sequence, which DrawList needs for masks of equal
  // order.
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  Unload();
}

// Takes over a reference that the caller already holds and adds none itself. The first texture
// also sets the target size and the range to its own dimensions; later ones leave both alone, so a
// size set in between survives a change of texture.
void OstScreenMask_cl::TakeTexture(OstTextureObject_cl* texture) {
  OstTextureObject_cl* old = m_pTexture;
  m_pTexture = texture;
  m_iPhase = 0;
  // Released only after the new pointer is stored, so the mask does not point at a texture it has
  // given up.
  if (old) old->Release();
  if (texture && !m_bSized) {
    m_bSized = true;
    m_fTargetW = static_cast<float>(texture->GetWidth());
    m_fTargetH = static_cast<float>(texture->GetHeight());
    SetTextureRange(0, 0, m_fTargetW, m_fTargetH);
  }
}

// A failed load returns 0 and keeps the former texture, though the load flag is already the new
// one.
int OstScreenMask_cl::LoadFromFile(const char* fileName, int loadFlag) {
  m_iLoadFlag = loadFlag;
  OstTextureObject_cl* t = Ostra::TextureManager.LoadTexture(fileName);
  if (!t) return 0;
  TakeTexture(t);
  return 1;
}

bool OstScreenMask_cl::CreateEmpty(int width, int height, int bpp) {
  OstTextureObject_cl* t = OstTextureAccess::CreateOwn(width, height, bpp);
  if (!t) return false;
  TakeTexture(t);
  return true;
}

void OstScreenMask_cl::Unload() {
  if (m_pTexture) m_pTexture->Release();
  m_pTexture = nullptr;
}

void OstScreenMask_cl::SetTexture(OstTextureObject_cl* texture) {
  // Assigning the texture already held changes nothing, not even the animation phase.
  if (texture == m_pTexture) return;
  // The caller keeps its own reference, so the mask needs one of its own before TakeTexture takes
  // it over.
  if (texture) texture->AddRef();
  if (texture)
    TakeTexture(texture);
  else
    Unload();
}

void OstScreenMask_cl::UpdateMask() {
  OstBackend_i* backend = OstGetCurrentBackend();
  if (!m_pTexture || !backend) return;
  // The screen's lower-left part that fits the texture.
  const int w = std::min(Ostra::Renderer.GetScreenWidth(), m_pTexture->GetWidth());
  const int h = std::min(Ostra::Renderer.GetScreenHeight(), m_pTexture->GetHeight());
  if (w > 0 && h > 0) backend->CopyScreenToTexture(m_pTexture, 0, 0, w, h);
}

void OstScreenMask_cl::SetModulationColor(uint8_t r, uint8_t g, uint8_t b) {
  m_Modulation[0] = r, m_Modulation[1] = g, m_Modulation[2] = b;
}

void OstScreenMask_cl::GetModulationColor(uint8_t& r, uint8_t& g, uint8_t& b) const {
  r = m_Modulation[0], g = m_Modulation[1], b = m_Modulation[2];
}

void OstScreenMask_cl::SetTextureRange(float x1, float y1, float x2, float y2) {
  m_Range[0] = x1, m_Range[1] = y1, m_Range[2] = x2, m_Range[3] = y2;
}

void OstScreenMask_cl::GetTextureRange(float& x1, float& y1, float& x2, float& y2) const {
  x1 = m_Range[0], y1 = m_Range[1], x2 = m_Range[2], y2 = m_Range[3];
}

void OstScreenMask_cl::GetTextureSize(int& width, int& height) const {
  width = m_pTexture ? m_pTexture->GetWidth() : 0;
  height = m_pTexture ? m_pTexture->GetHeight() : 0;
}

// Replaces the former frames with copies of the used, non-null entries, in list order. A null list
// or a count below 1 leaves the mask without frames.
void OstScreenMask_cl::SetFrames(const OstMaskFrameList_t* list, int count) {
  m_Frames.clear();
  if (!list || count < 1) return;
  for (int i = 0; i < count; ++i)
    if (list[i].used && list[i].frame) m_Frames.push_back(*list[i].frame);
}

int OstScreenMask_cl::GetTextureAnimPhaseCount() const {
  // At least 1 in every case, because SetTextureAnimPhase divides by it.
  return m_pTexture ? std::max(1, m_pTexture->GetNumFrames()) : 1;
}

void OstScreenMask_cl::SetTextureAnimPhase(int phase) {
  const int n = GetTextureAnimPhaseCount();
  // Wraps in both directions, as % keeps the sign in C++: with 4 phases, -1 gives -1, then 3, and
  // 5 gives 1.
  m_iPhase = ((phase % n) + n) % n;
}

void OstScreenMask_cl::IncTextureAnimPhase() {
  SetTextureAnimPhase(m_iPhase + 1);
}

std::vector<OstDrawnMask_t> OstScreenMaskAccess::DrawList() {
  std::vector<const OstScreenMask_cl*> visible;
  for (const OstScreenMask_cl* m : Registry().live)
    if (m->IsVisible() && m->GetTexture()) visible.push_back(m);
  // The sort must be stable: the registry is in creation order, and orders 5, 10, 5 have to come
  // out as 10, the older 5, the newer 5.
  std::stable_sort(visible.begin(), visible.end(),
                   [](const OstScreenMask_cl* a, const OstScreenMask_cl* b) {
                     return a->GetOrder() > b->GetOrder();
                   });
  std::vector<OstDrawnMask_t> out;
  out.reserve(visible.size());
  for (const OstScreenMask_cl* m : visible) {
    OstDrawnMask_t d;
    d.order = m->GetOrder();
    d.texture = m->GetTexture()->GetName();
    d.object = m->GetTexture();
    m->GetTextureSize(d.textureWidth, d.textureHeight);
    m->GetTargetSize(d.targetWidth, d.targetHeight);
    m->GetTextureRange(d.range[0], d.range[1], d.range[2], d.range[3]);
    m->GetPos(d.x, d.y);
    d.z = m->GetZVal();
    d.rotation = m->GetRotationAngle();
    d.transparency = m->GetTransparency();
    d.alpha = m->GetAlpha();
    m->GetModulationColor(d.modulation[0], d.modulation[1], d.modulation[2]);
    d.filtering = m->GetFiltering();
    m->GetWrapping(d.wrapU, d.wrapV);
    d.phase = m->GetTextureAnimPhase();
    d.frames = m->GetFrames();
    out.push_back(std::move(d));
  }
  return out;
}

int OstScreenMaskAccess::NumLive() {
  return static_cast<int>(Registry().live.size());
}
