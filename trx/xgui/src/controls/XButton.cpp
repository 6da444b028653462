/*
 * A push button that turns mouse and hotkey events into notifications and paints itself through
 * the skin and the desktop's normal font. HandleEvent keeps the press state, which Draw reads to
 * pick the raised or sunken look. Auto-repeat has no timer: Draw polls it, so a held button
 * repeats at most once per draw.
 */
#include "xgui/controls/XButton.h"

#include "xgui/desktop/XDesktop.h"
#include "xgui/desktop/XInputSource.h"
#include "xgui/draw/XColor.h"
#include "xgui/draw/XSkin.h"

namespace {
constexpr uint32_t kXInactiveTextAlpha = 0x40000000u;
}  // namespace

XButton::XButton(const XRect& rect, const BLString& caption) : XControl(rect, caption) {
  m_faceColor = 0xffd0d8e0u;
  m_textColor = 0xff000000u;
  m_dropShadow = true;
  // A virtual call from the base constructor cannot reach this override, so the inset is set here.
  UpdateClientRect();
}

void XButton::UpdateClientRect() {
  m_clientRect = XRect(m_rect.x + 2, m_rect.y + 2, m_rect.w - 4, m_rect.h - 4);
}

bool XButton::HandleEvent(const XEvent& e) {
  const uint32_t now = XGetTickCount();
  switch (e.type) {
    case XE_LBUTTONDOWN:
      m_pressed = 1;
      m_armed = true;
      m_pressTime = m_lastRepeatTime = now;
      m_repeating = false;
      return true;
    case XE_MOUSEMOVE: {
      const bool inside = XControl::HitTest(e.a.Float(), e.b.Float()) != nullptr;
      if (inside) {
        // m_armed outlives m_pressed when the pointer slides off, so sliding back with the button
        // held presses again.
        if (m_armed && m_pressed == 0) m_pressed = 1;
      } else if (m_pressed != 0) {
        m_pressed = 0;
      }
      return true;
    }
    case XE_MOUSELEAVE:
      m_pressed = 0;
      return true;
    case XE_MOUSEENTER:
      if (m_armed && XGetInputState().IsMouseButtonDown(0)) {
        m_pressed = 1;
      } else {
        // The button was released elsewhere, so a later move must not press.
        m_armed = false;
      }
      return true;
    case XE_LBUTTONUP:
      // A press that has repeated does not also click on release.
      if (m_pressed != 0 && !m_repeating) Notify(XN_CLICKED, e.a, e.b);
      m_pressed = 0;
      m_armed = false;
      m_repeating = false;
      return true;
    case XE_HOTKEY:
      if (!MatchesHotkey(e) || !IsVisible()) return false;
      Notify(XN_CLICKED, 0.0f, 0.0f);
      return true;
    default:
      return false;
  }
}

void XButton::CheckRepeat() {
  if (m_pressed == 0) return;
  const uint32_t now = XGetTickCount();
  const uint32_t wait = static_cast<uint32_t>(m_repeating ? m_repeatInterval : m_repeatDelay);
  // Unsigned subtraction keeps the elapsed time right when the tick count wraps.
  if (now - m_lastRepeatTime <= wait) return;
  m_lastRepeatTime = now;
  // An unhandled repeat leaves m_repeating false: the long delay applies again and release still
  // clicks.
  m_repeating = Notify(XN_REPEAT, static_cast<int32_t>(now - m_pressTime));
}

void XButton::Draw() {
  CheckRepeat();
  XSkin* skin = XGetSkin();
  const bool pressed = m_pressed != 0;
  XRect outer = m_rect;
  // The right and bottom edges stay put: x 10, w 80 becomes x 11, w 79, both ending at 90.
  if (pressed) outer = XRect(outer.x + 1, outer.y + 1, outer.w - 1, outer.h - 1);
  const XRect inner(outer.x + 1, outer.y + 1, outer.w - 2, outer.h - 2);
  const uint32_t light = lighten(m_faceColor, 64), dark = darken(m_faceColor, 64),
                 darker = darken(m_faceColor, 128);
  if (skin != nullptr) {
    skin->FillGradient(inner, light, dark, 1);
    if (!pressed) skin->DrawBevel(inner, light, darker, 2);
    skin->DrawFrame(outer, 0xff000000u);
  }
  if (XDesktop* desktop = XGetDesktop()) {
    XFont& font = desktop->GetNormalFont();
    const char* text = m_caption.GetText();
    const uint32_t colour =
        m_active ? m_textColor : ((m_textColor & 0x00FFFFFFu) | kXInactiveTextAlpha);
    const float shift = pressed ? 1.0f : 0.0f;
    const float tx = inner.x + inner.w / 2 - font.GetTextWidth(text, 0) / 2 + shift;
    const float ty = inner.y + inner.h / 2 - font.GetLineHeight() / 2 + shift;
    // The font is shared, so its colour is put back after drawing.
    const uint32_t saved = font.GetColor();
    font.SetColor(colour);
    font.DrawText(tx, ty, text, 0);
    font.SetColor(saved);
  }
  m_dropShadow = !pressed;
}
