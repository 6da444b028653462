/*
 * Holds a picture from the texture cache together with its size, draws it tinted and scaled, and
 * gives it back to the cache on destruction.
 */
#include "xgui/draw/XImageRef.h"

#include "baselib/console/BLConsole.h"
#include "gfx/draw/VTexture.h"
#include "ostra71/texture/OstTextureManager.h"
#include "xgui/draw/XRenderer.h"

XImageRef::~XImageRef() {
  if (m_texture != nullptr) ETextureCache::GetInstance()->ReleaseTexture(m_texture);
}

// A failed load changes no field.
bool XImageRef::Load(const char* fileName) {
  VTexture* texture = ETextureCache::GetInstance()->GetTexture(fileName);
  if (texture == nullptr) {
    BLGetConsole()->PrintLog("?Texture error");
    return false;
  }
  int w = 0, h = 0;
  Ostra::TextureManager.GetInfoFromTextureObject(texture->GetTextureObject(), nullptr, 0, &w, &h,
                                                 nullptr, nullptr, nullptr);
  m_texture = texture;
  m_width = static_cast<float>(w);
  m_height = static_cast<float>(h);
  return true;
}

void XImageRef::Draw(float x, float y, float sx, float sy) {
  XRenderer* r = XGetRenderer();
  if (m_texture == nullptr || r == nullptr) return;
  r->Enable2DTexturing(1, false);
  r->Enable2DTexturing(0, true);
  r->ResetTexture();
  r->BindTextureObject(m_texture->GetTextureObject(), 0);
  // ResetTexture above switches texturing off, so this must come after it or the quad is drawn
  // without its picture.
  r->SetTexturing(true);
  r->SetActiveTextureUnit(0);
  r->DrawTexturedRect(x, y, x + sx * m_width, y + sy * m_height, 0.0f, 0.0f, 1.0f, 1.0f, m_tint);
  r->Enable2DTexturing(0, false);
  r->SetTexturing(false);
}

void XImageRef::DrawRect(const XRect& rect) {
  // A picture of size 0 has no scale that fills the rectangle.
  if (m_width <= 0.0f || m_height <= 0.0f) return;
  // Draw takes scales, not sizes: a picture 32 wide in a rectangle 64 wide gets the scale 2.
  Draw(rect.x, rect.y, rect.w / m_width, rect.h / m_height);
}
