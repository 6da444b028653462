/*
 * Two display controls: a text label that wraps and centres its caption, and a progress bar with a
 * percentage in the middle. The label caches its wrapped text; a new caption or size sets
 * m_rewrap, and Draw calls Wrap when the text is too wide. Both hand events other than hotkeys to
 * their parent.
 */
#include "xgui/controls/XLabel.h"

#include <algorithm>
#include <cstring>

#include "xgui/desktop/XDesktop.h"
#include "xgui/draw/XColor.h"
#include "xgui/draw/XSkin.h"

XLabel::XLabel(const XRect& rect, const BLString& caption, int alignment)
    : XControl(rect, caption), m_alignment(alignment) {
  m_faceColor = 0xff000000u;
  m_textColor = 0xff000000u;
  // Has to precede Wrap, which takes the line limit from this rectangle.
  m_clientRect = m_rect;
  Wrap();
}

void XLabel::SetCaption(const BLString& text) {
  XControl::SetCaption(text);
  m_rewrap = true;
}

void XLabel::ResizeBy(float dw, float dh) {
  XControl::ResizeBy(dw, dh);
  m_rewrap = true;
}

// Copies the caption line by line, turning the last blank before an overflow into a newline. With
// 10-pixel letters and a limit of 45, "aa bb cc" reaches 50 at the first c, so "aa bb" and a
// newline go out and "cc" follows as the rest.
void XLabel::Wrap() {
  XDesktop* desktop = XGetDesktop();
  const float limit = m_clientRect.w;
  if (desktop == nullptr || limit < 1.0f) return;
  XFont& font = desktop->GetNormalFont();
  const char* s = m_caption.GetText();
  const int n = static_cast<int>(std::strlen(s));
  BLString out;
  int lineStart = 0;
  int breakAt = 0;
  float width = 0.0f;
  for (int i = 0; i < n; ++i) {
    const char c = s[i];
    if (c == ' ' || c == '\t') {
      breakAt = i;
    } else if (c == '\n') {
      out.Append(m_caption.Mid(lineStart, i - lineStart + 1));
      lineStart = i + 1;
      width = font.GetCharWidth(static_cast<unsigned char>(c));
    } else {
      width += font.GetCharWidth(static_cast<unsigned char>(c));
      // A blank counts as a break point only if it lies after the start of this line; a word
      // without one runs on past the limit.
      if (lineStart < breakAt && width >= limit) {
        out.Append(m_caption.Mid(lineStart, breakAt - lineStart));
        out.Append("\n");
        // Goes back to the character after the blank. The loop's own increment then skips it, so
        // its width is counted here.
        i = breakAt + 1;
        lineStart = breakAt = i;
        width = font.GetCharWidth(static_cast<unsigned char>(s[i]));
      }
    }
  }
  if (lineStart < n) out.Append(m_caption.Mid(lineStart, n - lineStart));
  m_wrappedText = out;
  m_wrappedWidth = font.GetTextWidth(m_wrappedText.GetText(), XTF_MULTILINE);
  m_wrappedHeight = font.GetTextHeight(m_wrappedText.GetText(), XTF_MULTILINE);
  m_rewrap = false;
}

void XLabel::Draw() {
  XDesktop* desktop = XGetDesktop();
  if (desktop == nullptr) return;
  XFont& font = desktop->GetNormalFont();
  const XRect& c = m_clientRect;
  const char* text = m_caption.GetText();
  if ((m_alignment & kNoWrap) == 0 && font.GetTextWidth(text, XTF_MULTILINE) > c.w) {
    if (m_rewrap) Wrap();
    text = m_wrappedText.GetText();
  }
  float x = c.x;
  float y = c.y;
  if ((m_alignment & kCentreX) != 0) {
    // Text wider than the label starts at the left edge instead of hanging out on both sides.
    x = std::max(c.x, c.x + (c.w - font.GetTextWidth(text, XTF_MULTILINE)) / 2);
  }
  if ((m_alignment & kCentreY) != 0) {
    y = std::max(c.y, c.y + (c.h - font.GetTextHeight(text, XTF_MULTILINE)) / 2);
  }
  const uint32_t saved = font.GetColor();
  font.SetColor(m_active ? m_textColor : XReplaceAlpha(m_textColor, 0x50));
  font.DrawText(x, y, text, XTF_MULTILINE);
  font.SetColor(saved);
}

namespace {
// Everything but a hotkey goes to the parent: the control is transparent.
bool XPassToParent(XControl* parent, const XEvent& e) {
  if (e.type == XE_HOTKEY || parent == nullptr) return false;
  return parent->HandleEvent(e);
}
}  // namespace

bool XLabel::HandleEvent(const XEvent& e) {
  return XPassToParent(m_parent, e);
}

XProgressBar::XProgressBar(const XRect& rect, const BLString& caption) : XControl(rect, caption) {
  m_textColor = 0xff000000u;
  m_faceColor = 0xff808080u;
}

void XProgressBar::SetProgress(float progress) {
  // With this argument order a NaN compares false in std::max and becomes 0.
  m_progress = std::min(1.0f, std::max(0.0f, progress));
}

bool XProgressBar::HandleEvent(const XEvent& e) {
  return XPassToParent(m_parent, e);
}

void XProgressBar::Draw() {
  XSkin* skin = XGetSkin();
  XDesktop* desktop = XGetDesktop();
  if (skin == nullptr || desktop == nullptr) return;
  const XRect& r = m_clientRect;
  const uint32_t f = m_faceColor;
  skin->DrawBevel(r, lighten(f, 32), darken(f, 32), 2);
  skin->DrawBevel(XRect(r.x + 1, r.y + 1, r.w - 2, r.h - 2), darken(f, 32), lighten(f, 32), 2);
  // The fill lies inside the two bevels: 104 pixels wide at 0.5 gives (104 - 4) * 0.5 = 50.
  skin->FillRect(XRect(r.x + 2, r.y + 2, (r.w - 4) * m_progress, r.h - 4), 0xff4060a0u);
  m_text.Format("%d%%", static_cast<int>(m_progress * 100.0f + 0.5f));
  XFont& bold = desktop->GetBoldFont();
  const uint32_t saved = bold.GetColor();
  bold.SetColor(m_textColor);
  bold.DrawText((r.w - bold.GetTextWidth(m_text.GetText(), 0)) / 2 + r.x,
                (r.h - bold.GetLineHeight()) / 2 + r.y, m_text.GetText(), 0);
  bold.SetColor(saved);
}
