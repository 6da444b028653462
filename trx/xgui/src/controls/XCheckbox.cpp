#include "xgui/controls/XCheckbox.h"

#include "xgui/desktop/XDesktop.h"
#include "xgui/draw/XSkin.h"

namespace {
constexpr uint32_t kXInactiveCheckAlpha = 0x80000000u;

uint32_t XWithInactiveAlpha(uint32_t c, bool active) {
  return active ? c : ((c & 0x00FFFFFFu) | kXInactiveCheckAlpha);
}
}  // namespace

XCheckbox::XCheckbox(const XRect& rect, const BLString& caption) : XControl(rect, caption) {
  m_faceColor = 0xffe8f0ffu;
  m_textColor = 0xff000000u;
  m_state = 0;
  UpdateClientRect();
}

void XCheckbox::UpdateClientRect() {
  m_clientRect.x = m_rect.x;
  m_clientRect.y = m_rect.y;
  if (XDesktop* desktop = XGetDesktop()) {
    XFont& font = desktop->GetNormalFont();
    m_clientRect.w = font.GetTextWidth(m_caption.GetText(), 0) + 20;
    m_clientRect.h = font.GetLineHeight() + 2;
  }
  SetRectAbsolute(m_clientRect);
}

bool XCheckbox::HandleEvent(const XEvent& e) {
  if (e.type == XE_LBUTTONDOWN) {
    m_state = m_state == 1 ? 0 : 1;
    Notify(XN_CLICKED, e.a, e.b);
    return true;
  }
  if (e.type == XE_HOTKEY && MatchesHotkey(e) && IsVisible()) {
    if (XDesktop* desktop = XGetDesktop()) {
      desktop->SimulateClick(static_cast<int>(m_clientRect.x + 2),
                             static_cast<int>(m_clientRect.y + 2));
    }
    return true;
  }
  return false;
}

void XCheckbox::Draw() {
  if (XSkin* skin = XGetSkin()) {
    skin->DrawCheck(m_rect.x, m_rect.y, m_state == 1, XWithInactiveAlpha(m_faceColor, m_active));
  }
  if (XDesktop* desktop = XGetDesktop()) {
    XFont& font = desktop->GetNormalFont();
    const uint32_t saved = font.GetColor();
    font.SetColor(XWithInactiveAlpha(m_textColor, m_active));
    font.DrawText(m_rect.x + 18, m_rect.y - 1, m_caption.GetText(), 0);
    font.SetColor(saved);
  }
}
