/*
 * Draws and drives a framed window whose title bar, dragging, resize corner and hide button are
 * switched on by flag bits. UpdateClientRect derives the title, inner, client and grip rectangles
 * from the outer one, and hit testing, dragging and drawing read those results. HandleEvent starts
 * a drag on a button press, carries it on with later mouse events and ends it on release. The hide
 * button is not in the child list, so the window places, feeds, draws and deletes it itself.
 */
#include "xgui/controls/XWindow.h"

#include "xgui/controls/XButton.h"
#include "xgui/desktop/XDesktop.h"
#include "xgui/desktop/XInputSource.h"
#include "xgui/desktop/XInputState.h"
#include "xgui/draw/XColor.h"
#include "xgui/draw/XRenderer.h"
#include "xgui/draw/XSkin.h"

const char* const kSDialogTypeScriptNames[6] = {
    "SDT_NONE=0", "SDT_TITLE=1", "SDT_MOVE=2", "SDT_RESIZE=4", "SDT_HIDEBUTTON=8", "SDT_DEFAULT=3"};

namespace {

// Only one window is dragged at a time, so all share the last mouse position.
float g_xWindowLastX = 0.0f;
float g_xWindowLastY = 0.0f;

bool XInside(const XRect& r, float x, float y) {
  return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
}

}  // namespace

XWindow::XWindow(const XRect& rect, const BLString& caption, int flags)
    : XContainer(rect, caption), m_flags(flags) {
  m_faceColor = 0xFFB0B4C0u;
  m_textColor = 0xFF000000u;
  m_dropShadow = true;
  if ((flags & SDT_HIDEBUTTON) != 0) {
    m_hideButton = new XButton(XRect(0, 0, 11, 11), "");
    m_hideButton->SetEventHandler(this);
  }
  // The base constructor could only reach its own version, before the flags and the button were
  // set, so the layout is worked out again here.
  UpdateClientRect();
}

XWindow::~XWindow() {
  delete m_hideButton;
  m_hideButton = nullptr;
}

// With a line height of 14, a titled window at (10, 20) sized 200 by 100 gets a title of (10, 20,
// 200, 16), an inner area of (10, 37, 200, 83), a client area of (12, 39, 196, 79) and a grip at
// (194, 104).
void XWindow::UpdateClientRect() {
  const XRect& r = m_rect;
  if ((m_flags & SDT_TITLE) == 0) {
    m_innerRect = r;
  } else if (XDesktop* desktop = XGetDesktop()) {
    const float h = desktop->GetBoldFont().GetLineHeight();
    m_innerRect = XRect(r.x, r.y + h + 3, r.w, r.h - h - 3);
    m_titleRect = XRect(r.x, r.y, r.w, h + 2);
  }
  m_clientRect = XRect(m_innerRect.x + 2, m_innerRect.y + 2, m_innerRect.w - 4, m_innerRect.h - 4);
  m_gripRect = XRect(r.x + r.w - 16, r.y + r.h - 16, 16, 16);
  if ((m_flags & SDT_HIDEBUTTON) != 0 && m_hideButton != nullptr) {
    // The button gets no parent here, so it takes screen coordinates and must follow each layout
    // change.
    m_hideButton->SetRectAbsolute(
        XRect(m_titleRect.x + m_titleRect.w - 13, m_titleRect.y + 2, 11, 11));
    m_hideButton->UpdateClientRect();
  }
}

void XWindow::SetParent(XControl* parent) {
  XContainer::SetParent(parent);
  m_showTime = 0;
}

void XWindow::SetVisible(bool visible) {
  if (visible == IsVisible()) return;
  m_showTime = visible ? XGetTickCount() : 0;
  if (visible && m_showTime == 0) m_showTime = 1;  // 0 means no fade
  XContainer::SetVisible(visible);
  if (visible) {
    if (XDesktop* desktop = XGetDesktop()) desktop->BringToFront(this);
  }
}

// The grip overlaps the client area, so it is tested first; otherwise a child in that corner would
// take the press that should start a resize.
XControl* XWindow::HitTest(float x, float y) {
  if ((m_flags & SDT_RESIZE) != 0 && XInside(m_gripRect, x, y)) return this;
  return XContainer::HitTest(x, y);
}

// Turns the button's click into XN_HIDE for the window's own handler; the window does not hide
// itself here.
bool XWindow::OnEvent(const XEvent& e) {
  if (e.type != XN_CLICKED || e.sender != m_hideButton || (m_flags & SDT_HIDEBUTTON) == 0) {
    return false;
  }
  return Notify(XN_HIDE, 0, 0);
}

// Lifts the mouse bounds that XE_LBUTTONDOWN narrowed; the fixed true lets HandleEvent return the
// call directly.
bool XWindow::EndResize() {
  m_resizing = false;
  XGetInputState().SetBoundsToScreen();
  return true;
}

bool XWindow::HandleEvent(const XEvent& e) {
  const float x = e.a.Float(), y = e.b.Float();
  if ((m_flags & SDT_HIDEBUTTON) != 0 && m_hideButton != nullptr && e.type <= XE_DBLCLICK &&
      XInside(m_hideButton->GetRect(), x, y) && m_hideButton->HandleEvent(e)) {
    return true;
  }
  const bool leftDown = XGetInputState().IsMouseButtonDown(0);
  switch (e.type) {
    case XE_MOUSEENTER:
    case XE_MOUSELEAVE:
    case XE_MOUSEMOVE:
      if (m_moving) {
        // The release may have happened without this window hearing of it, so the button state is
        // checked before the window is moved.
        if (!leftDown) {
          m_moving = false;
          return true;
        }
        MoveBy(x - g_xWindowLastX, y - g_xWindowLastY);
      }
      if (m_resizing) {
        if (!leftDown) return EndResize();
        ResizeBy(x - g_xWindowLastX, y - g_xWindowLastY);
      }
      // Saving the position each time makes the next delta cover only the new motion: from (100,
      // 50) to (104, 47) the window moves by (4, -3).
      g_xWindowLastX = x;
      g_xWindowLastY = y;
      return true;
    case XE_LBUTTONDOWN:
      if (XInside(m_titleRect, x, y) && (m_flags & SDT_MOVE) != 0) {
        g_xWindowLastX = x;
        g_xWindowLastY = y;
        m_moving = true;
      } else if (XInside(m_gripRect, x, y) && (m_flags & SDT_RESIZE) != 0) {
        g_xWindowLastX = x;
        g_xWindowLastY = y;
        m_resizing = true;
        float captionW = 0.0f;
        if (XDesktop* desktop = XGetDesktop()) {
          captionW = desktop->GetBoldFont().GetTextWidth(m_caption.GetText(), 0);
        }
        XRenderer* renderer = XGetRenderer();
        const float screenW = renderer ? static_cast<float>(renderer->GetScreenWidth()) : 0.0f;
        const float screenH = renderer ? static_cast<float>(renderer->GetScreenHeight()) : 0.0f;
        const float left = m_rect.x + captionW + 10, top = m_rect.y + m_titleRect.h;
        // These bounds stop the corner from being dragged back over the caption: for a window at
        // (50, 40) with a caption 80 wide and a title 16 high, left is 140 and top is 56.
        XGetInputState().SetBounds(XRect(left, top, screenW - left, screenH - top));
      }
      return true;
    case XE_LBUTTONUP:
      m_moving = false;
      return EndResize();
    case XE_KEYDOWN:
    case XE_KEYUP:
      if (m_handler == nullptr) return false;
      return Notify(e.type == XE_KEYDOWN ? XN_KEYDOWN : XN_KEYUP, e.a, e.b);
    case XE_HOTKEY:
      for (int i = 0; i < m_children.GetSize(); ++i) {
        if (m_children[i] != nullptr && m_children[i]->HandleEvent(e)) return true;
      }
      return false;
    default:
      return false;
  }
}

void XWindow::Draw() {
  XSkin* skin = XGetSkin();
  if (skin == nullptr) {
    DrawChildren();
    return;
  }
  const int savedAlpha = skin->GetAlpha();
  // While fading in, the elapsed milliseconds serve as the alpha, so 100 ms after showing, the
  // window is drawn at alpha 100.
  if (m_showTime != 0) {
    const uint32_t elapsed = XGetTickCount() - m_showTime;
    if (elapsed < kFadeMs) {
      skin->SetAlpha(static_cast<int>(elapsed));
    } else {
      skin->SetAlpha(255);
      m_showTime = 0;
    }
  }
  XDesktop* desktop = XGetDesktop();
  if ((m_flags & SDT_TITLE) != 0) {
    const uint32_t t = m_focused ? 0xFFC0D0F8u : 0xFF9098A8u;
    skin->FillGradient(m_titleRect, darken(t, 64), lighten(t, 128), 1);
    skin->DrawBevel(m_titleRect, lighten(t, 96), darken(t, 96), 2);
    if (desktop != nullptr) {
      XFont& font = m_focused ? desktop->GetBoldFont() : desktop->GetNormalFont();
      const char* text = m_caption.GetText();
      const float x = m_titleRect.x + m_titleRect.w / 2 - font.GetTextWidth(text, 0) / 2;
      const float y = m_titleRect.y + m_titleRect.h / 2 - font.GetLineHeight() / 2;
      const uint32_t saved = font.GetColor();
      if (m_focused) {
        font.SetColor(0xFFC0D0F0u);
        font.DrawText(x - 1, y - 2, text, 0);
        font.SetColor(m_textColor);
        font.DrawText(x, y - 1, text, 0);
      } else {
        // Keeps the RGB part and sets alpha to 0x80, so 0xFF000000 becomes 0x80000000 and an
        // unfocused caption looks faint.
        font.SetColor((m_textColor & 0x00FFFFFFu) | 0x80000000u);
        font.DrawText(x, y - 1, text, 0);
      }
      font.SetColor(saved);
    }
  }
  const uint32_t f = m_faceColor;
  skin->FillGradient(m_innerRect, darken(f, 32), lighten(f, 32), 2);
  skin->DrawBevel(m_innerRect, lighten(f, 96), darken(f, 96), 2);
  DrawChildren();
  if ((m_flags & SDT_RESIZE) != 0) {
    const XRect& g = m_gripRect;
    skin->DrawTriangle(g.x, g.y + g.h, g.x + g.w, g.y, g.x + g.w, g.y + g.h);
    skin->DrawLine(g.x, g.y + g.h, g.x + g.w, g.y, darken(f, 64), darken(f, 64));
  }
  if ((m_flags & SDT_HIDEBUTTON) != 0 && m_hideButton != nullptr) m_hideButton->Draw();
  skin->SetAlpha(savedAlpha);
}
