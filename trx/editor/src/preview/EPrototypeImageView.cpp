/*
 * Draws the cached picture of one prototype on a shaded, framed panel. The hold keeps a counted
 * reference to the prototype and borrows an entry from the preview cache, which it acquires when a
 * draw asks for it and not when the prototype is set. Draw calls Use, and Use marks the entry as
 * wanted and touches it, so a view that is not drawn does not renew that request.
 */
#include "editor/preview/EPrototypeImageView.h"

#include "editor/preview/EPreviewCache.h"
#include "environment/draw/EScreenQuad.h"
#include "gfx/draw/VTexture.h"
#include "world/prototypes/EPrototype.h"
#include "xgui/draw/XColor.h"
#include "xgui/draw/XRenderer.h"
#include "xgui/draw/XSkin.h"

namespace {

constexpr int kShade = 32;
constexpr int kDiagonalGradient = 2;
constexpr uint32_t kWhite = 0xffffffffu;

}  // namespace

EPreviewHold::~EPreviewHold() {
  SetPrototype(nullptr);
}

// Without a cache the entry pointer is only dropped, since there is nobody left to return it to.
void EPreviewHold::ReleaseEntry() {
  if (m_entry == nullptr) return;
  if (EPreviewCache* cache = EPreviewCache::Get()) cache->Release(m_entry);
  m_entry = nullptr;
}

// Null gives the cache entry back at once, while a change to another prototype leaves the old
// entry in place until the next Use.
void EPreviewHold::SetPrototype(EPrototype* prototype) {
  if (prototype == nullptr) ReleaseEntry();
  if (prototype == m_prototype) return;
  if (prototype != nullptr) prototype->AddRef();
  EPrototype* old = m_prototype;
  m_prototype = prototype;
  if (old != nullptr) old->Release();
}

const EPreviewCacheEntry* EPreviewHold::Use() {
  EPreviewCache* cache = EPreviewCache::Get();
  if (cache == nullptr || m_prototype == nullptr) return nullptr;
  // An entry kept from the former prototype is exchanged here, so several SetPrototype calls
  // between two draws cost one Acquire.
  if (m_entry != nullptr && m_entry->GetPrototype() != m_prototype) ReleaseEntry();
  if (m_entry == nullptr) m_entry = cache->Acquire(m_prototype);
  if (m_entry == nullptr) return nullptr;
  m_entry->SetWantsRender(true);
  m_entry->Touch();
  return m_entry;
}

void DrawPreviewPicture(const EPreviewCacheEntry* entry, float x0, float y0, float x1, float y1,
                        uint32_t color) {
  XRenderer* renderer = XGetRenderer();
  // A null entry draws nothing, so Draw can pass on the result of Use untested.
  if (entry == nullptr || entry->GetTarget() == nullptr || renderer == nullptr) return;
  const VTexture* texture = entry->GetTarget()->texture;
  renderer->Enable2DTexturing(1, false);
  renderer->Enable2DTexturing(0, true);
  renderer->ResetTexture();
  renderer->SetTexturing(true);
  renderer->BindTextureObject(texture != nullptr ? texture->GetTextureObject() : nullptr, 0);
  renderer->SetActiveTextureUnit(0);
  // The rendered picture's first row is its bottom.
  renderer->DrawTexturedRect(x0, y0, x1, y1, 0.0f, 1.0f, 1.0f, 0.0f, color);
  renderer->Enable2DTexturing(0, false);
  renderer->SetTexturing(false);
}

EPrototypeImageView::EPrototypeImageView(const XRect& rect, const BLString& caption)
    : XControl(rect, caption) {
  SetColor(kFaceColor);
}

void EPrototypeImageView::Draw() {
  const uint32_t face = GetColor();
  if (XSkin* skin = XGetSkin()) {
    skin->FillGradient(m_rect, BrightenColor(face, kShade), AdjustColorBrightness(face, kShade),
                       kDiagonalGradient);
    skin->DrawFrame(m_rect, kFrameColor);
  }
  if (m_hold.GetPrototype() == nullptr) return;
  DrawPreviewPicture(m_hold.Use(), m_rect.x, m_rect.y, m_rect.x + m_rect.w, m_rect.y + m_rect.h,
                     kWhite);
}

bool EPrototypeImageView::HandleEvent(const XEvent& event) {
  (void)event;
  return false;
}
