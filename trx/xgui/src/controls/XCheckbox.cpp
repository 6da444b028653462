/*
 * Draws and handles a two-state check control, and supplies the sizing, caption and hotkey helpers
 * that the glyph controls in XChoice.cpp share. A left press flips the state and then notifies, so
 * a handler reads the new value; a hotkey only asks the desktop to simulate a click.
 */
#include "xgui/controls/XCheckbox.h"

#include "xgui/desktop/XDesktop.h"
#include "xgui/draw/XColor.h"
#include "xgui/draw/XSkin.h"

namespace {
uint32_t XWithInactiveAlpha(uint32_t c, bool active) {
  return active ? c : XReplaceAlpha(c, 0x80);
}
}  // namespace

XCheckbox::XCheckbox(const XRect& rect, const BLString& caption) : XControl(rect, caption) {
  m_faceColor = 0xffe8f0ffu;
  m_textColor = 0xff000000u;
  m_state = 0;
  UpdateClientRect();
}

// Without a font the old client size is kept. A caption 50 wide in a font 13 high gives 70 by 15;
// the 20 covers the 18 that XDrawGlyphCaption leaves for the glyph.
XRect XGlyphControlRect(const XRect& rect, const XRect& client, const BLString& caption) {
  XRect r(rect.x, rect.y, client.w, client.h);
  if (XFont* font = XNormalFont()) {
    r.w = font->GetTextWidth(caption.GetText(), 0) + 20;
    r.h = font->GetLineHeight() + 2;
  }
  return r;
}

void XDrawGlyphCaption(const XRect& rect, const BLString& caption, uint32_t color) {
  if (XFont* font = XNormalFont()) {
    const uint32_t saved = font->GetColor();
    font->SetColor(color);
    font->DrawText(rect.x + 18, rect.y - 1, caption.GetText(), 0);
    font->SetColor(saved);
  }
}

// The click lands 2 units inside the client corner. True is returned even with no desktop, so the
// hotkey still counts as handled.
bool XClickOnHotkey(const XControl& control, const XEvent& e) {
  if (!control.MatchesHotkey(e) || !control.IsVisible()) return false;
  if (XDesktop* desktop = XGetDesktop()) {
    const XRect c = control.GetClientRect();
    desktop->SimulateClick(static_cast<int>(c.x + 2), static_cast<int>(c.y + 2));
  }
  return true;
}

void XCheckbox::UpdateClientRect() {
  m_clientRect = XGlyphControlRect(m_rect, m_clientRect, m_caption);
  SetRectAbsolute(m_clientRect);
}

bool XCheckbox::HandleEvent(const XEvent& e) {
  if (e.type == XE_LBUTTONDOWN) {
    m_state = m_state == 1 ? 0 : 1;
    Notify(XN_CLICKED, e.a, e.b);
    return true;
  }
  if (e.type == XE_HOTKEY) return XClickOnHotkey(*this, e);
  return false;
}

void XCheckbox::Draw() {
  if (XSkin* skin = XGetSkin()) {
    skin->DrawCheck(m_rect.x, m_rect.y, m_state == 1, XWithInactiveAlpha(m_faceColor, m_active));
  }
  XDrawGlyphCaption(m_rect, m_caption, XWithInactiveAlpha(m_textColor, m_active));
}
