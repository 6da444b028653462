/*
 * Draws one prototype as a tile with a name and an optional preview picture, and turns mouse input
 * into placement and selection. Draw works from the background up and stops as soon as the
 * remaining parts do not apply. HandleEvent passes the wheel to the parent, hands the prototype to
 * EPrototypePlacement on a left click and then tells the handler, which decides about the
 * selection.
 */
#include "editor/prototypes/EPrototypeTile.h"

#include "editor/preview/EPrototypeImageView.h"
#include "editor/prototypes/EPrototypePlacement.h"
#include "environment/draw/EScreenQuad.h"
#include "world/prototypes/EPrototype.h"
#include "xgui/desktop/XDesktop.h"
#include "xgui/draw/XColor.h"
#include "xgui/draw/XFont.h"
#include "xgui/draw/XSkin.h"

namespace {

constexpr int kTileShade = 32;
constexpr int kTileSelectedTop = 64;
constexpr int kTileSelectedBottom = 128;
constexpr int kTileGradient = 2;
constexpr uint32_t kTileBlack = 0xff000000u;
constexpr uint32_t kTileWhite = 0xffffffffu;

// The font belongs to the desktop, so its colour is put back for whoever draws next.
void DrawTileText(XFont& font, float x, float y, const char* text, uint32_t color) {
  const uint32_t saved = font.GetColor();
  font.SetColor(color);
  font.DrawText(x, y, text, 0);
  font.SetColor(saved);
}

}  // namespace

EPrototypeTile::EPrototypeTile(const XRect& rect, const BLString& caption)
    : XControl(rect, caption) {
  SetColor(kFaceColor);
}

XRect EPrototypeTile::GetFrame() const {
  return XRect(m_rect.x + kFrameX, m_rect.y + kFrameY, kFrameW, kFrameH);
}

void EPrototypeTile::Draw() {
  const uint32_t face = GetColor();
  const uint32_t top =
      m_selected ? AdjustColorBrightness(face, kTileSelectedTop) : BrightenColor(face, kTileShade);
  const uint32_t bottom =
      AdjustColorBrightness(face, m_selected ? kTileSelectedBottom : kTileShade);
  const uint32_t text = m_selected ? kTileWhite : kTileBlack;
  XSkin* skin = XGetSkin();
  if (skin != nullptr) {
    skin->FillGradient(m_rect, top, bottom, kTileGradient);
    skin->DrawFrame(m_rect, kFrameColor);
  }
  EPrototype* prototype = m_hold.GetPrototype();
  // A tile without a prototype shows only its background and frame.
  if (prototype == nullptr) return;
  XDesktop* desktop = XGetDesktop();
  if (desktop != nullptr) {
    DrawTileText(desktop->GetNormalFont(), m_rect.x + kNameX, m_rect.y + kNameY,
                 prototype->name.GetText(), text);
  }
  if (m_noPicture) return;
  const XRect frame = GetFrame();
  if (skin != nullptr) skin->DrawFrame(frame, kFrameColor);
  if (desktop != nullptr) {
    DrawTileText(desktop->GetNormalFont(), m_rect.x + kPlaceholderX, m_rect.y + kPlaceholderY,
                 kPlaceholder, text);
  }
  // A tile scrolled out of the parent's client area stops here, so m_hold.Use() is called only
  // when some of the picture frame can be seen.
  if (m_parent != nullptr) {
    XRect visible;
    frame.Intersect(m_parent->GetClientRect(), visible);
    if (visible.w <= 0.0f || visible.h <= 0.0f) return;
  }
  // The picture takes two corners, not a width and height: a frame at x 10 that is 100 wide passes
  // 10 and 110.
  DrawPreviewPicture(m_hold.Use(), frame.x, frame.y, frame.x + frame.w, frame.y + frame.h,
                     kTileWhite);
}

bool EPrototypeTile::HandleEvent(const XEvent& event) {
  switch (event.type) {
    case XE_WHEEL:
      if (m_parent == nullptr) return false;
      // The wheel amount is scaled by kWheelFactor before the parent gets it, so one turn over a
      // tile moves the list by that multiple.
      return m_parent->HandleEvent(XEvent(XE_WHEEL, event.sender, 0, event.b.Int() * kWheelFactor));
    case XE_LBUTTONDOWN: {
      // With a picture, only a click inside its frame starts placement; a click beside it just
      // notifies the handler. Without a picture the whole tile counts.
      const XRect hit = m_noPicture ? m_rect : GetFrame();
      if (hit.Contains(event.a.Float(), event.b.Float()))
        EPrototypePlacement::Place(m_hold.GetPrototype());
      if (m_handler != nullptr) m_handler->OnEvent(XEvent(XN_CLICKED, this, 0, 0));
      return true;
    }
    default:
      return false;
  }
}
