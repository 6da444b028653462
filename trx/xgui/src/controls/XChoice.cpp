/*
 * Implements the choice controls: radio buttons and their group, a box that cycles through several
 * states, and a button that stays down. A radio button only checks itself; the group finds the
 * pressed button, clears the previous one through SyncSelection and sends the notification. The
 * state box and the toggle button change their own state first and notify afterwards. Drawing
 * reads the state and fades the colours of inactive controls.
 */
#include "xgui/controls/XChoice.h"

#include <algorithm>

#include "xgui/desktop/XDesktop.h"
#include "xgui/draw/XColor.h"
#include "xgui/draw/XSkin.h"

namespace {
uint32_t XFaint(uint32_t c, bool active, uint32_t alpha) {
  return active ? c : XReplaceAlpha(c, alpha);
}

}  // namespace

// A press can check the button but not uncheck it, and it sends no notification, because clearing
// the sibling and notifying are the group's work.
bool XRadiobutton::HandleEvent(const XEvent& e) {
  if (e.type == XE_LBUTTONDOWN) {
    m_state = 1;
    return true;
  }
  if (e.type == XE_HOTKEY) return XClickOnHotkey(*this, e);
  return false;
}

void XRadiobutton::Draw() {
  if (XSkin* skin = XGetSkin()) {
    skin->DrawRadio(m_rect.x, m_rect.y, m_state == 1, XFaint(m_faceColor, m_active, 0x80));
  }
  XDrawGlyphCaption(m_rect, m_caption, XFaint(m_textColor, m_active, 0x80));
}

// The table starts with kTableStep null slots, which is why the loops over m_buttons test for
// null.
XRadioGroup::XRadioGroup(const XRect& rect, const BLString& caption)
    : XContainer(rect, caption), m_buttons(kTableStep, nullptr) {}

XRadioGroup::~XRadioGroup() {
  for (XRadiobutton*& b : m_buttons) {
    delete b;
    b = nullptr;
  }
}

void XRadioGroup::SetActive(bool active) {
  XContainer::SetActive(active);
  for (XRadiobutton* b : m_buttons) {
    if (b != nullptr) b->SetActive(active);
  }
}

void XRadioGroup::MoveBy(float dx, float dy) {
  XContainer::MoveBy(dx, dy);
  for (XRadiobutton* b : m_buttons) {
    if (b != nullptr) b->MoveBy(dx, dy);
  }
}

// The button takes the group's rectangle only as a starting point; LayoutButtons then places it.
// The group owns the returned pointer and deletes it in its destructor.
XRadiobutton* XRadioGroup::AddRadioButton(const BLString& caption) {
  auto* button = new XRadiobutton(m_rect, caption);
  button->SetParent(this);
  button->SetEventHandler(m_handler);
  auto free = std::find(m_buttons.begin(), m_buttons.end(), nullptr);
  if (free == m_buttons.end()) {
    // The old size is noted because resize may invalidate the iterator; it is also the index of
    // the first new slot.
    const size_t at = m_buttons.size();
    m_buttons.resize(at + kTableStep, nullptr);
    free = m_buttons.begin() + static_cast<std::ptrdiff_t>(at);
  }
  *free = button;
  LayoutButtons();
  return button;
}

// Fills columns from top to bottom, starting below the title line. With a line height of 13, a
// client top of 0 and a height of 50, buttons 15 high go to y 16 and 33; the third would end at
// 67, so it starts a new column 10 past the widest button. A button taller than the column still
// gets placed, at the top.
void XRadioGroup::LayoutButtons() {
  XDesktop* desktop = XGetDesktop();
  const float lineHeight = desktop != nullptr ? desktop->GetNormalFont().GetLineHeight() : 13.0f;
  const XRect& c = m_clientRect;
  const float top = c.y + lineHeight + 3;
  float x = c.x;
  float y = top;
  float widest = 0.0f;
  for (XRadiobutton* b : m_buttons) {
    if (b == nullptr || !b->GetVisibleFlag()) continue;
    const XRect r = b->GetRect();
    // A column holding a button moves on when this one would end below.
    if (y > top && y + r.h + 2 > c.y + c.h) {
      x += widest + 10;
      y = top;
      widest = 0.0f;
    }
    b->MoveTo(x, y);
    y += r.h + 2;
    widest = std::max(widest, r.w);
  }
}

// Looks for a checked button other than m_selected and makes it the selection after unchecking the
// old one. If several are newly checked, the last in the table wins; if none is, nothing changes.
void XRadioGroup::SyncSelection() {
  for (XRadiobutton* b : m_buttons) {
    if (b == nullptr || !b->IsChecked() || b == m_selected) continue;
    if (m_selected != nullptr) m_selected->SetChecked(false);
    m_selected = b;
  }
}

void XRadioGroup::Select(XRadiobutton* button) {
  if (button == nullptr) return;
  button->SetChecked(true);
  SyncSelection();
}

bool XRadioGroup::HandleEvent(const XEvent& e) {
  if (e.type == XE_LBUTTONDOWN) {
    const float x = e.a.Float();
    const float y = e.b.Float();
    for (XRadiobutton* b : m_buttons) {
      if (b == nullptr || !b->IsVisible() || !b->IsActive()) continue;
      if (b->HitTest(x, y) == nullptr || !b->HandleEvent(e)) continue;
      // The selection is settled before the notification, so a handler finds the old button
      // already unchecked.
      SyncSelection();
      Notify(XN_CLICKED, e.a, e.b);
      return true;
    }
    return false;
  }
  if (e.type == XE_HOTKEY) {
    for (int i = 0; i < GetChildCount(); ++i) {
      XControl* child = GetChild(i);
      if (child != nullptr && child->HandleEvent(e)) return true;
    }
  }
  return false;
}

void XRadioGroup::Draw() {
  if (XDesktop* desktop = XGetDesktop()) {
    XFont& bold = desktop->GetBoldFont();
    const uint32_t saved = bold.GetColor();
    bold.SetColor(0xff000000u);
    bold.DrawText(m_rect.x, m_rect.y, m_caption.GetText(), 0);
    bold.SetColor(saved);
  }
  for (XRadiobutton* b : m_buttons) {
    if (b != nullptr && b->GetVisibleFlag()) b->Draw();
  }
}

XStatebox::XStatebox(const XRect& rect, const BLString& caption) : XControl(rect, caption) {
  m_faceColor = 0xffe8f0ffu;
  m_textColor = 0xff000000u;
  UpdateClientRect();
}

void XStatebox::UpdateClientRect() {
  m_clientRect = XGlyphControlRect(m_rect, m_clientRect, m_caption);
  SetRectAbsolute(m_clientRect);
}

// A negative state keeps the current one and a large one is cut to the last: with 3 states, 5
// becomes 2.
void XStatebox::SetState(int state) {
  if (state >= 0) m_state = state;
  m_state = std::min(m_state, m_stateCount - 1);
}

void XStatebox::NextState() {
  m_state = m_state + 1 >= m_stateCount ? 0 : m_state + 1;
}

// A count of 2 or less leaves the present count alone. The state is clamped again because the
// count may have shrunk below it.
void XStatebox::SetStateCount(int count) {
  if (count > 2) m_stateCount = count;
  m_stateCount = std::min(m_stateCount, kMaxStates);
  m_state = std::min(m_state, m_stateCount - 1);
}

// From state 3 on the glyphs are letters: 3 gives 'a', 4 gives 'b'.
char XStatebox::GlyphOf(int state) {
  if (state <= 0) return ' ';
  if (state == 1) return '.';
  if (state == 2) return '+';
  return static_cast<char>('a' + (state - 3));
}

bool XStatebox::HandleEvent(const XEvent& e) {
  if (e.type == XE_LBUTTONDOWN) {
    NextState();
    Notify(XN_CLICKED, e.a, e.b);
    return true;
  }
  if (e.type == XE_HOTKEY) return XClickOnHotkey(*this, e);
  return false;
}

void XStatebox::Draw() {
  if (XSkin* skin = XGetSkin()) {
    skin->DrawStateGlyph(m_rect.x, m_rect.y, XFaint(m_faceColor, m_active, 0x80), GlyphOf(m_state));
  }
  XDrawGlyphCaption(m_rect, m_caption, XFaint(m_textColor, m_active, 0x80));
}

XToggleButton::XToggleButton(const XRect& rect, const BLString& caption) : XControl(rect, caption) {
  m_faceColor = 0xffc0c8d0u;
  m_textColor = 0xff000000u;
  m_dropShadow = true;
  UpdateClientRect();
}

void XToggleButton::UpdateClientRect() {
  m_clientRect = XRect(m_rect.x + 2, m_rect.y + 2, m_rect.w - 4, m_rect.h - 4);
}

bool XToggleButton::HandleEvent(const XEvent& e) {
  if (e.type == XE_LBUTTONDOWN) {
    m_state = m_state == 0 ? 1 : 0;
    Notify(XN_CLICKED, e.a, e.b);
    return true;
  }
  if (e.type == XE_HOTKEY) return XClickOnHotkey(*this, e);
  return false;
}

void XToggleButton::Draw() {
  XSkin* skin = XGetSkin();
  XDesktop* desktop = XGetDesktop();
  if (skin == nullptr || desktop == nullptr) return;
  const uint32_t f = m_faceColor;
  const bool down = m_state == 1;
  uint32_t dark = darken(f, 64);
  uint32_t light = lighten(f, 64);
  const uint32_t darker = darken(f, 128);
  if (down) {
    dark = lighten(dark, 64);
    light = lighten(light, 32);
  }
  XFont& font = down ? desktop->GetBoldFont() : desktop->GetNormalFont();
  XRect outer = m_rect;
  // The top left corner moves in by 1 while the right and bottom edges stay put: 100 by 20 at (10,
  // 10) becomes 99 by 19 at (11, 11).
  if (down) outer = XRect(outer.x + 1, outer.y + 1, outer.w - 1, outer.h - 1);
  const XRect inner(outer.x + 1, outer.y + 1, outer.w - 2, outer.h - 2);
  skin->FillGradient(inner, light, dark, 1);
  if (!down) skin->DrawBevel(inner, lighten(f, 64), darker, 2);
  skin->DrawFrame(outer, 0xff000000u);
  const char* text = m_caption.GetText();
  const float shift = down ? 1.0f : 0.0f;
  const uint32_t saved = font.GetColor();
  font.SetColor(XFaint(m_textColor, m_active, 0x40));
  font.DrawText(inner.x + inner.w / 2 - font.GetTextWidth(text, 0) / 2 + shift,
                inner.y + inner.h / 2 - font.GetLineHeight() / 2 + shift, text, 0);
  font.SetColor(saved);
  // The shadow follows the state just drawn, so a change made without a press is picked up at the
  // next draw.
  SetDropShadow(!down);
}
