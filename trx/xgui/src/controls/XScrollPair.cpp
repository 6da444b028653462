/*
 * Manages an optional vertical and an optional horizontal scrollbar around a content area. The
 * Ensure methods create a bar on demand if it is enabled, and the Drop methods delete it, or just
 * reset it when it is marked as always shown. Layout cuts the bars out of the rectangle it is
 * given and leaves the content area in it. Events go to the bar under the pointer, with the wheel
 * reserved for the vertical bar. Both bars are owned here and may be null.
 */
#include "xgui/controls/XScrollbar.h"

namespace {

// Half-open test, so the right and bottom edges are outside. A missing bar contains nothing, which
// spares callers the null check.
bool XPairInside(const XScrollbar* bar, const XEvent& e) {
  if (bar == nullptr) return false;
  const XRect r = bar->GetRect();
  const float x = e.a.Float(), y = e.b.Float();
  return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
}

}  // namespace

XScrollPair::~XScrollPair() {
  delete m_vertical;
  delete m_horizontal;
}

void XScrollPair::SetHorizontalAlways(bool on) {
  m_horizontalAlways = on;
  if (on) {
    m_horizontalEnabled = true;
    // A negative range creates the bar but leaves its limits alone. Turning the flag off removes
    // nothing by itself; the next DropHorizontal does.
    EnsureHorizontal(-1);
  }
}

void XScrollPair::SetVerticalAlways(bool on) {
  m_verticalAlways = on;
  if (on) {
    m_verticalEnabled = true;
    EnsureVertical(-1);
  }
}

void XScrollPair::SetVerticalSide(bool right) {
  m_verticalRight = right;
  m_vOffset[0] = -m_vOffset[0];
}

void XScrollPair::SetHorizontalSide(bool bottom) {
  m_horizontalBottom = bottom;
  m_hOffset[1] = -m_hOffset[1];
}

void XScrollPair::SetEnabled(bool horizontal, bool vertical) {
  m_horizontalEnabled = horizontal;
  m_verticalEnabled = vertical;
  if (!horizontal) {
    // The flag is cleared first, because DropHorizontal would otherwise reset the bar and keep it.
    // Enabling creates no bar until the next Ensure call.
    m_horizontalAlways = false;
    DropHorizontal();
  }
  if (!vertical) {
    m_verticalAlways = false;
    DropVertical();
  }
}

void XScrollPair::SetHorizontalValue(int value) {
  if (m_horizontal) m_horizontal->SetValue(value);
}

void XScrollPair::SetVerticalValue(int value) {
  if (m_vertical) m_vertical->SetValue(value);
}

void XScrollPair::SetHorizontalRange(int range) {
  if (m_horizontal == nullptr) return;
  m_horizontal->SetMax(range);
  // SetMax does not touch the value, so it is pulled back here: at value 80, a new range of 50
  // gives 50.
  if (m_horizontal->GetValue() > range) m_horizontal->SetValue(range);
}

void XScrollPair::SetVerticalRange(int range) {
  if (m_vertical == nullptr) return;
  m_vertical->SetMax(range);
  if (m_vertical->GetValue() > range) m_vertical->SetValue(range);
}

void XScrollPair::SetVerticalOffsets(float x, float y, float length) {
  m_vOffset[0] = x;
  m_vOffset[1] = y;
  m_vOffset[2] = length;
}

void XScrollPair::SetHorizontalOffsets(float x, float y, float length) {
  m_hOffset[0] = x;
  m_hOffset[1] = y;
  m_hOffset[2] = length;
}

void XScrollPair::Draw() {
  if (m_vertical) m_vertical->Draw();
  if (m_horizontal) m_horizontal->Draw();
}

bool XScrollPair::Wants(const XEvent& e) const {
  if (m_vertical != nullptr && (e.type == XE_WHEEL || XPairInside(m_vertical, e))) return true;
  return XPairInside(m_horizontal, e);
}

bool XScrollPair::HandleEvent(const XEvent& e) {
  // The wheel is tested before the position because its e.b carries the turn, not a y coordinate.
  // Wants uses the same tests, so the two must change together.
  if (m_vertical != nullptr && (e.type == XE_WHEEL || XPairInside(m_vertical, e))) {
    return m_vertical->HandleEvent(e);
  }
  if (XPairInside(m_horizontal, e)) return m_horizontal->HandleEvent(e);
  return false;
}

void XScrollPair::EnsureHorizontal(int range) {
  if (!m_horizontalEnabled) return;
  if (m_horizontal == nullptr) m_horizontal = new XScrollbar(XRect(0, 0, 100, 14), 0, 0, 0);
  if (range >= 0) SetHorizontalRange(range);
}

void XScrollPair::EnsureVertical(int range) {
  if (!m_verticalEnabled) return;
  if (m_vertical == nullptr) m_vertical = new XScrollbar(XRect(0, 0, 14, 100), 1, 0, 0);
  if (range >= 0) SetVerticalRange(range);
}

void XScrollPair::Reset(XScrollbar* bar) {
  // The value is reset explicitly, since SetMin and SetMax leave it as it is.
  bar->SetValue(0);
  bar->SetMin(0);
  bar->SetMax(0);
}

void XScrollPair::DropHorizontal() {
  if (m_horizontal == nullptr) return;
  if (m_horizontalAlways) {
    Reset(m_horizontal);
    return;
  }
  delete m_horizontal;
  m_horizontal = nullptr;
}

void XScrollPair::DropVertical() {
  if (m_vertical == nullptr) return;
  if (m_verticalAlways) {
    Reset(m_vertical);
    return;
  }
  delete m_vertical;
  m_vertical = nullptr;
}

// The vertical bar is cut off first, then the horizontal one from what remains. With a thickness
// of 14, no offsets, bars at right and bottom and r = (0, 0, 200, 100), the vertical bar is 86
// high at x 186, the horizontal one 186 wide at y 86, and r ends as (0, 0, 186, 86).
void XScrollPair::Layout(XRect& r) {
  const float kT = XScrollbar::kThickness;
  if (m_vertical != nullptr) {
    r.w = r.w - kT + m_vOffset[0];
    // On the left the bar takes the mirrored edge and the content moves right.
    const float barX = m_verticalRight ? r.x + r.w : r.x;
    if (!m_verticalRight) r.x += kT;
    XRect bar(barX, r.y + m_vOffset[1], kT, r.h + m_vOffset[2]);
    int page = static_cast<int>(r.h);
    if (m_horizontal != nullptr) {
      // With both bars present the length offset cancels out, and the bar ends where the
      // horizontal strip begins. The page is worked out the same way, because r.h is not reduced
      // until the next block.
      bar.h -= m_vOffset[1] + m_vOffset[2] + kT - m_hOffset[1];
      page = static_cast<int>(r.h - kT + m_hOffset[1]);
    }
    m_vertical->SetRectAbsolute(bar);
    // The track, buttons and thumb are derived from the rectangle, so they are rebuilt after each
    // move.
    m_vertical->UpdateClientRect();
    m_vertical->SetMin(0);
    m_vertical->SetPageStep(page);
  }
  if (m_horizontal != nullptr) {
    r.h = r.h - kT + m_hOffset[1];
    const float barY = m_horizontalBottom ? r.y + r.h : r.y;
    if (!m_horizontalBottom) r.y += kT;
    XRect bar(r.x + m_hOffset[0], barY, r.w + m_hOffset[2], kT);
    // Here too the length offset cancels out, so the bar ends at the right edge of the content
    // area.
    if (m_vertical != nullptr) bar.w -= m_hOffset[2] + m_hOffset[0];
    m_horizontal->SetRectAbsolute(bar);
    m_horizontal->UpdateClientRect();
    m_horizontal->SetMin(0);
    m_horizontal->SetPageStep(static_cast<int>(r.w));
  }
}
