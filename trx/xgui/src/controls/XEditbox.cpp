/*
 * Single-line text entry that shows a window of its caption and scrolls it to keep the caret in
 * sight. Edits, clicks and caret moves set m_relayout, and the next Draw runs LayoutVisible, which
 * calls Measure until the view suits the caret. Until that Draw, m_firstVisible and m_caretX can
 * be out of step with the caption. The caret and m_firstVisible are indexes into the whole
 * caption, while m_caretX is a pixel offset from the client's left edge.
 */
#include "xgui/controls/XEditbox.h"

#include <algorithm>

#include "xgui/desktop/XDesktop.h"
#include "xgui/desktop/XInputSource.h"
#include "xgui/draw/XColor.h"
#include "xgui/draw/XSkin.h"

namespace {
constexpr int kXEditKeyBackspace = 0x08;
constexpr int kXEditKeyEnd = 0x23;
constexpr int kXEditKeyHome = 0x24;
constexpr int kXEditKeyLeft = 0x25;
constexpr int kXEditKeyRight = 0x27;
constexpr int kXEditKeyDelete = 0x2e;
}  // namespace

XEditbox::XEditbox(const XRect& rect, const BLString& caption) : XControl(rect, caption) {
  m_faceColor = 0xffd8e0e8u;
  m_textColor = 0xff000000u;
  m_dropShadow = true;
  UpdateClientRect();
  m_blinkBase = XGetTickCount();
  m_relayout = true;
}

void XEditbox::UpdateClientRect() {
  m_clientRect = XRect(m_rect.x + 1, m_rect.y + 1, m_rect.w - 2, m_rect.h - 2);
}

void XEditbox::SetCaption(const BLString& text) {
  XControl::SetCaption(text);
  m_relayout = true;
  // A caret past the end of the new text would index outside it, so caret and view go back to the
  // start; a caret that still fits keeps its place.
  if (Length() < m_caret) m_caret = m_firstVisible = 0;
}

void XEditbox::ResizeBy(float dw, float dh) {
  XControl::ResizeBy(dw, dh);
  m_relayout = true;
}

void XEditbox::SetCaretPos(int position) {
  m_caret = std::max(0, std::min(position, Length()));
  m_relayout = true;
}

bool XEditbox::IsAccepted(int c) {
  // Besides space this lets through slash, digits and colon, capitals, backslash, and the run from
  // underscore through backquote to z; '.' and '-' fall outside.
  return c == ' ' || (c >= '/' && c <= ':') || (c >= 'A' && c <= 'Z') || c == '\\' ||
         (c >= '_' && c <= 'z');
}

// Adds up character widths from m_firstVisible and stops before the one that would reach the
// limit: with 8-pixel characters and a limit of 30 the sums are 8, 16 and 24, and 32 ends the loop
// at a count of 3. m_caretX stays 0 unless the caret follows one of the counted characters.
void XEditbox::Measure() {
  XFont* font = XNormalFont();
  const char* s = m_caption.GetText();
  const int len = Length();
  if (m_firstVisible < 0) m_firstVisible = 0;
  const float limit = m_clientRect.w - 1;
  float sum = 0.0f;
  int count = 0;
  m_caretX = 0.0f;
  while (font != nullptr && m_firstVisible + count < len) {
    const float next =
        sum + font->GetCharWidth(static_cast<unsigned char>(s[m_firstVisible + count]));
    if (next >= limit) break;
    sum = next;
    ++count;
    if (m_firstVisible + count == m_caret) m_caretX = sum;
  }
  m_visibleCount = count;
  m_visibleWidth = sum;
}

bool XEditbox::CaretShows() const {
  const int offset = m_caret - m_firstVisible;
  if (offset < 0) return false;
  // After the last character the caret shows when the text ends inside.
  return offset < m_visibleCount || (m_caret == Length() && offset == m_visibleCount);
}

void XEditbox::LayoutVisible() {
  const int len = Length();
  // Each round moves the view toward the caret; the bound only guards
  // against a view of one character jumping across it for ever.
  for (int round = 0; round <= 2 * len + 2; ++round) {
    Measure();
    // Nothing fits: the view stays and the caret sits at the left edge.
    if (m_visibleCount == 0) {
      m_caretX = 0.0f;
      break;
    }
    if (m_caret == 0) {
      if (m_firstVisible == 0) break;
      m_firstVisible = 0;
      continue;
    }
    // Half a view per round leaves text before the caret in sight: with 10 characters visible and
    // the caret at 12, a view from 0 moves to 5 and stops. Half of a single character would be 0
    // and the view would stand still, hence the fixed 5.
    const int step = m_visibleCount < 2 ? 5 : m_visibleCount / 2;
    if (m_firstVisible < m_caret) {
      if (CaretShows()) break;
      m_firstVisible = std::min(m_firstVisible + step, len);
    } else {
      if (m_firstVisible > len) {
        m_firstVisible = 0;
      } else {
        // Also reached when the caret stands exactly at the left edge, so that the characters
        // before it come into view.
        m_firstVisible = std::max(0, m_firstVisible - step);
      }
    }
  }
  if (m_caret == m_firstVisible) m_caretX = 0.0f;
  m_visibleText = m_caption.Mid(m_firstVisible, m_visibleCount);
  m_relayout = false;
}

bool XEditbox::BlinkOn(uint32_t now) const {
  return (m_blinkBase - now) % kBlinkPeriodMs < kBlinkOnMs;
}

void XEditbox::Draw() {
  XSkin* skin = XGetSkin();
  XFont* font = XNormalFont();
  if (skin == nullptr || font == nullptr) return;
  const uint32_t f = m_faceColor;
  skin->FillGradient(m_rect, darken(f, 16), lighten(f, 16), 2);
  const uint32_t m = lighten(lighten(f, 16), 64);
  skin->DrawBevel(m_rect, m, darken(m, 128), 2);
  if (m_relayout) LayoutVisible();
  const XRect& c = m_clientRect;
  const uint32_t saved = font->GetColor();
  font->SetColor(m_active ? m_textColor : XReplaceAlpha(m_textColor, 0x40));
  font->DrawText(c.x, c.y + c.h - font->GetLineHeight() - 1, m_visibleText.GetText(),
                 XTF_LITERALAMP);
  font->SetColor(saved);
  if (m_focused && m_active && BlinkOn(XGetTickCount())) {
    const float x = c.x + m_caretX;
    skin->DrawLine(x, c.y + 1, x, c.y + c.h - 1, m_textColor, m_textColor);
  }
}

bool XEditbox::HandleEvent(const XEvent& e) {
  const int len = Length();
  switch (e.type) {
    case XE_LBUTTONDOWN: {
      XFont* font = XNormalFont();
      const float x = std::max(0.0f, e.a.Float() - m_clientRect.x);
      // Layout is deferred, so m_firstVisible may lie outside the current text; the clamp keeps
      // the pointer inside it.
      const char* s = m_caption.GetText() + std::min<int>(std::max(0, m_firstVisible), len);
      const int rest = len - static_cast<int>(s - m_caption.GetText());
      int k = 0;
      while (font != nullptr && k < rest) {
        // Steps on while the first k characters end left of the click, so a click within a
        // character puts the caret behind it: with 8-pixel characters and x = 10, widths 0 and 8
        // pass, 16 stops, and k is 2. The second test keeps the caret within the visible width.
        if (font->GetTextWidthN(s, k, XTF_LITERALAMP) >= x) break;
        if (font->GetTextWidthN(s, k + 1, XTF_LITERALAMP) >= m_clientRect.w - 1) break;
        ++k;
      }
      m_caret = static_cast<int32_t>(s - m_caption.GetText()) + k;
      m_relayout = true;
      return true;
    }
    case XE_KEYDOWN: {
      const int key = e.a.Int();
      // The handler sees the key first and can swallow it by returning true.
      if (Notify(XN_KEYDOWN, key)) return true;
      switch (key) {
        case kXEditKeyBackspace:
          if (m_caret > 0) {
            m_caption.Delete(m_caret - 1, 1);
            --m_caret;
            m_relayout = true;
            Notify(XN_CHANGED, 0, 0);
          }
          return true;
        case kXEditKeyDelete:
          if (m_caret < len) m_caption.Delete(m_caret, 1);
          m_relayout = true;
          Notify(XN_CHANGED, 0, 0);
          return true;
        case kXEditKeyEnd:
        case kXEditKeyHome:
        case kXEditKeyLeft:
        case kXEditKeyRight:
          if (key == kXEditKeyEnd) m_caret = len;
          if (key == kXEditKeyHome) m_caret = 0;
          if (key == kXEditKeyLeft && m_caret > 0) --m_caret;
          if (key == kXEditKeyRight && m_caret < len) ++m_caret;
          m_blinkBase = XGetTickCount();
          m_relayout = true;
          return true;
        default:
          return false;
      }
    }
    case XE_KEYUP:
      Notify(XN_KEYUP, e.a.Int());
      return true;
    case XE_CHAR: {
      const int c = e.a.Int();
      if (!m_anyCharacter && !IsAccepted(c)) return false;
      const char text[2] = {static_cast<char>(c), '\0'};
      m_caption.Insert(text, m_caret);
      ++m_caret;
      m_relayout = true;
      Notify(XN_CHANGED, 0, 0);
      return true;
    }
    case XE_HOTKEY:
      if (MatchesHotkey(e) && IsVisible()) {
        if (XDesktop* desktop = XGetDesktop()) {
          desktop->SimulateClick(static_cast<int>(m_clientRect.x + 2),
                                 static_cast<int>(m_clientRect.y + 2));
        }
        return true;
      }
      return false;
    default:
      return false;
  }
}
