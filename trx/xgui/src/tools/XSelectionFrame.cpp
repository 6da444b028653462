/*
 * Puts a frame around one control so that it can be dragged by its body, resized by eight handles
 * or nudged with the arrow keys. The rectangles flow both ways: SetTarget fits the frame around
 * the control, and UpdateClientRect afterwards moves and sizes the control to fill the frame's
 * inside. A mouse press records the grabbed part and the position, later mouse events apply the
 * difference since the last position to the frame, and EndGrab finishes the drag. Controls inside
 * the target still get their own hits and presses.
 */
#include "xgui/tools/XSelectionFrame.h"

#include <algorithm>

#include "xgui/core/XKeyNames.h"
#include "xgui/desktop/XInputState.h"
#include "xgui/draw/XSkin.h"

namespace {

// Part numbers in the order a press tests them. The first hit wins, which matters when a small
// frame makes handles overlap; part 6 gives way to the others.
constexpr int kTestOrder[] = {2, 3, 4, 5, 7, 8, 9, 6};

}  // namespace

void XSelectionFrame::UpdateClientRect() {
  // Runs before the target is fitted, so the base class has done its own update first.
  XControl::UpdateClientRect();
  if (m_target == nullptr) return;
  // Moved and resized through the control's own operations, so that a group
  // carries its members along.
  const XRect want(m_rect.x + kInset, m_rect.y + kInset, m_rect.w - 2 * kInset,
                   m_rect.h - 2 * kInset);
  const XRect have = m_target->GetRect();
  // Passes on the difference, not the position: if the frame has gone 5 to the right, the target
  // gets MoveBy(5, 0). Nothing is called when they already agree.
  if (want.x != have.x || want.y != have.y) m_target->MoveBy(want.x - have.x, want.y - have.y);
  if (want.w != have.w || want.h != have.h) m_target->ResizeBy(want.w - have.w, want.h - have.h);
}

void XSelectionFrame::SetTarget(XControl* control) {
  m_target = control;
  if (control == nullptr) return;
  const XRect r = control->GetRect();
  // Grows the rectangle by the inset that UpdateClientRect takes off again, so selecting a control
  // leaves it where it was.
  SetRectAbsolute(XRect(r.x - kInset, r.y - kInset, r.w + 2 * kInset, r.h + 2 * kInset));
  UpdateClientRect();
}

XRect XSelectionFrame::HandleRect(int part) const {
  const XRect& r = m_rect;
  // Handles lie inside the frame's edges. For a frame at x 10, 100 wide, and a handle size of 6,
  // the middle one starts at 57 and the right one at 104.
  const float midX = r.x + r.w / 2 - kHandle / 2;
  const float midY = r.y + r.h / 2 - kHandle / 2;
  const float right = r.x + r.w - kHandle;
  const float bottom = r.y + r.h - kHandle;
  switch (part) {
    case kTopLeft:
      return XRect(r.x, r.y, kHandle, kHandle);
    case kTopMiddle:
      return XRect(midX, r.y, kHandle, kHandle);
    case kTopRight:
      return XRect(right, r.y, kHandle, kHandle);
    case kLeftMiddle:
      return XRect(r.x, midY, kHandle, kHandle);
    case kRightMiddle:
      return XRect(right, midY, kHandle, kHandle);
    case kBottomLeft:
      return XRect(r.x, bottom, kHandle, kHandle);
    case kBottomMiddle:
      return XRect(midX, bottom, kHandle, kHandle);
    case kBottomRight:
      return XRect(right, bottom, kHandle, kHandle);
    default:
      // The body and kNone have no handle and get a default rectangle.
      return XRect();
  }
}

void XSelectionFrame::Draw() {
  // Drawn first so that the handles end up on top of it.
  if (m_target != nullptr) m_target->Draw();
  if (!m_focused) return;
  if (XSkin* skin = XGetSkin()) {
    for (int part = kTopLeft; part <= kBottomRight; ++part)
      skin->FillRect(HandleRect(part), 0xff000000u);
  }
}

XControl* XSelectionFrame::HitTest(float x, float y) {
  if (m_target != nullptr) {
    XControl* hit = m_target->HitTest(x, y);
    // A hit on the target itself counts as the frame's, so a press there drags it instead of
    // operating it.
    if (hit != nullptr && hit != m_target) return hit;
  }
  return m_rect.Contains(x, y) ? this : nullptr;
}

void XSelectionFrame::EndGrab() {
  m_grabbed = kNone;
  // Releases both axes, whichever one the grab had locked.
  XGetInputState().LockX(false);
  XGetInputState().LockY(false);
}

bool XSelectionFrame::HandleEvent(const XEvent& e) {
  const float x = e.a.Float();
  const float y = e.b.Float();
  switch (e.type) {
    case XE_LBUTTONDOWN: {
      for (int part : kTestOrder) {
        if (!HandleRect(part).Contains(x, y)) continue;
        m_grabbed = part;
        // A top or bottom handle changes just the height, so sideways movement is locked until
        // EndGrab; the side handles lock the other axis.
        if (part == kTopMiddle || part == kBottomMiddle) XGetInputState().LockX(true);
        if (part == kLeftMiddle || part == kRightMiddle) XGetInputState().LockY(true);
        m_lastX = x;
        m_lastY = y;
        return true;
      }
      if (!m_rect.Contains(x, y)) return false;
      if (m_target != nullptr) {
        XControl* hit = m_target->HitTest(x, y);
        if (hit != nullptr && hit != m_target) return hit->HandleEvent(e);
      }
      m_grabbed = kBody;
      m_lastX = x;
      m_lastY = y;
      Notify(XN_CLICKED);
      return true;
    }
    // Entering and leaving count as moves, so a drag goes on when the pointer outruns the frame.
    case XE_MOUSEENTER:
    case XE_MOUSELEAVE:
    case XE_MOUSEMOVE: {
      if (m_grabbed == kNone) return false;
      // Catches a button that was released without an XE_LBUTTONUP arriving here.
      if (!XGetInputState().IsMouseButtonDown(0)) {
        EndGrab();
      } else {
        const float dx = x - m_lastX;
        const float dy = y - m_lastY;
        XRect r = m_rect;
        switch (m_grabbed) {
          case kBody:
            r.x += dx, r.y += dy;
            break;
          case kTopLeft:
            // Moving a left or top edge takes the same amount off the size, which holds the
            // opposite edge still: x 10 and width 100 with dx 5 become 15 and 95, still ending at
            // 110.
            r.x += dx, r.y += dy, r.w -= dx, r.h -= dy;
            break;
          case kTopMiddle:
            r.y += dy, r.h -= dy;
            break;
          case kTopRight:
            r.y += dy, r.w += dx, r.h -= dy;
            break;
          case kLeftMiddle:
            r.x += dx, r.w -= dx;
            break;
          case kRightMiddle:
            r.w += dx;
            break;
          case kBottomLeft:
            r.x += dx, r.w -= dx, r.h += dy;
            break;
          case kBottomMiddle:
            r.h += dy;
            break;
          case kBottomRight:
            r.w += dx, r.h += dy;
            break;
          default:
            break;
        }
        MoveTo(r.x, r.y);
        // Neither side can shrink below one handle, so the size never reaches zero or turns
        // negative.
        ResizeTo(std::max(r.w, kHandle), std::max(r.h, kHandle));
      }
      m_lastX = x;
      m_lastY = y;
      return true;
    }
    case XE_LBUTTONUP:
      EndGrab();
      m_lastX = x;
      m_lastY = y;
      return true;
    case XE_KEYDOWN:
      switch (e.a.Int()) {
        case kXKeyLeft:
          MoveBy(-1, 0);
          return true;
        case kXKeyUp:
          MoveBy(0, -1);
          return true;
        case kXKeyRight:
          MoveBy(1, 0);
          return true;
        case kXKeyDown:
          MoveBy(0, 1);
          return true;
        default:
          return false;
      }
    default:
      return false;
  }
}
