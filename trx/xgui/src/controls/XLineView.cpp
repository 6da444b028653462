/*
 * A read-only view of text lines in a fixed-width font, where a leading mark character picks the
 * line's colour and is not printed. Lines live in a table of slots that may be empty: AddLine
 * fills the first free one and returns its index, and Draw passes over the gaps. m_firstLine is
 * therefore a slot index, while m_visibleRows counts drawn rows.
 */
#include "xgui/controls/XLineView.h"

#include "xgui/desktop/XDesktop.h"
#include "xgui/draw/XRenderer.h"
#include "xgui/draw/XSkin.h"

namespace {
struct XLineMark {
  char mark;
  uint32_t color;
};
constexpr XLineMark kXLineMarks[] = {{'!', 0xffffff00u},
                                     {'&', 0xff00ff00u},
                                     {'>', 0xff00ff80u},
                                     {'?', 0xffff0000u},
                                     {'|', 0xff00ffffu}};
}  // namespace

XLineView::XLineView(const XRect& rect) : XControl(rect, "") {
  m_faceColor = 0xffd8e0e8u;
  m_textColor = 0xff000000u;
  m_dropShadow = true;
  m_lines.resize(kTableStep);
  UpdateClientRect();
}

void XLineView::UpdateClientRect() {
  m_clientRect = XRect(m_rect.x + 4, m_rect.y + 2, m_rect.w - 8, m_rect.h - 6);
  if (XDesktop* desktop = XGetDesktop()) {
    m_visibleRows =
        static_cast<int32_t>(m_clientRect.h / (desktop->GetFixedFont().GetLineHeight() + 1));
  }
}

int XLineView::AddLine(const BLString& text) {
  // m_lineCount counts filled slots, so equality means a full table. It also holds after Clear,
  // when both are 0, and the table is then built anew.
  if (m_lineCount == static_cast<int>(m_lines.size())) m_lines.resize(m_lines.size() + kTableStep);
  for (size_t i = 0; i < m_lines.size(); ++i) {
    if (m_lines[i] == nullptr) {
      m_lines[i] = std::make_unique<BLString>(text);
      ++m_lineCount;
      return static_cast<int>(i);
    }
  }
  return -1;
}

void XLineView::Clear() {
  m_lines.clear();
  m_lineCount = 0;
  m_firstLine = 0;
}

void XLineView::Draw() {
  XSkin* skin = XGetSkin();
  XDesktop* desktop = XGetDesktop();
  XRenderer* renderer = XGetRenderer();
  if (skin == nullptr || desktop == nullptr || renderer == nullptr) return;
  skin->DrawFrame(m_rect, 0xa0ffffffu);
  if (m_visibleRows <= 0) return;
  XFont& font = desktop->GetFixedFont();
  const uint32_t saved = font.GetColor();
  const float step = font.GetLineHeight() + 1;
  renderer->PushClip(m_clientRect);
  int row = 0;
  // The <= allows one row more than fits whole, so a partly visible last row is drawn and cut by
  // the clip.
  for (size_t i = m_firstLine < 0 ? 0 : m_firstLine; i < m_lines.size() && row <= m_visibleRows;
       ++i) {
    if (m_lines[i] == nullptr) continue;
    const char* text = m_lines[i]->GetText();
    uint32_t color = m_textColor;
    for (const XLineMark& m : kXLineMarks) {
      if (text[0] == m.mark) {
        color = m.color;
        ++text;
        break;
      }
    }
    font.SetColor(color);
    font.DrawText(m_clientRect.x, m_clientRect.y + step * row, text, 0);
    ++row;
  }
  renderer->PopClip();
  font.SetColor(saved);
}
