/*
 * Implements a scrollbar with two step buttons, a track and a draggable thumb, for either
 * direction. UpdateClientRect derives the parts from the rectangle, and LayoutThumb sizes and
 * places the thumb from the limits and value. User input goes through SetValue, which clamps,
 * notifies on a change and moves the thumb. Dragging state is shared by all bars, while a held
 * step button repeats from Draw, so repeating depends on regular drawing.
 */
#include "xgui/controls/XScrollbar.h"

#include <algorithm>
#include <cmath>

#include "xgui/desktop/XInputSource.h"
#include "xgui/desktop/XInputState.h"
#include "xgui/draw/XColor.h"
#include "xgui/draw/XSkin.h"

namespace {

// Only one thumb is dragged at a time.
bool g_xScrollDragging = false;
// Distance from the thumb's corner to the point where it was grabbed; without it the thumb would
// jump to the pointer when a drag starts.
float g_xScrollGrabX = 0.0f;
float g_xScrollGrabY = 0.0f;

bool XInsideRect(const XRect& r, float x, float y) {
  return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
}

}  // namespace

// Answers for any scrollbar, since the flag is shared.
bool XScrollbar::IsDragging() {
  return g_xScrollDragging;
}

XScrollbar::XScrollbar() {
  m_faceColor = 0xFFC0C8D0u;
  m_textColor = 0xFFB0D0F0u;
}

XScrollbar::XScrollbar(const XRect& rect, int vertical, int minimum, int maximum)
    : XControl(rect, ""),
      m_min(minimum),
      m_max(maximum),
      m_value(minimum),
      m_fineValue(static_cast<float>(minimum)),
      m_vertical(vertical) {
  m_faceColor = 0xFFC0C8D0u;
  m_textColor = 0xFFB0D0F0u;
  UpdateClientRect();
}

// Forces the thickness and splits the length: a vertical bar 100 high has buttons at 0 to 8 and 92
// to 100 and a track from 10 to 90. The thumb comes last because it is placed on the new track.
void XScrollbar::UpdateClientRect() {
  XRect& r = m_rect;
  if (m_vertical) {
    r.w = kThickness;
    m_track = XRect(r.x + 2, r.y + 10, r.w - 4, r.h - 20);
    m_decrease = XRect(r.x, r.y, 14, 8);
    m_increase = XRect(r.x, r.y + r.h - 8, 14, 8);
  } else {
    r.h = kThickness;
    m_track = XRect(r.x + 10, r.y + 2, r.w - 20, r.h - 4);
    m_decrease = XRect(r.x, r.y, 8, 14);
    m_increase = XRect(r.x + r.w - 8, r.y, 8, 14);
  }
  m_clientRect = r;
  LayoutThumb();
}

void XScrollbar::LayoutThumb() {
  const float length = TrackLength();
  const float denominator = length + static_cast<float>(m_min) + static_cast<float>(m_max);
  // A range whose sum with the track is not positive gives the whole track,
  // not a division by zero or a negative thumb.
  if (m_max - m_min > 0 && denominator > 0.0f) {
    // With a track of 80, minimum 0 and maximum 80, the thumb is 80*80/160 = 40 long and a unit is
    // (80-40)/80 = 0.5 pixels, so value 40 puts it 20 along the track.
    m_thumbLength = static_cast<int32_t>(length * length / denominator);
    m_pixelsPerUnit =
        (length - static_cast<float>(m_thumbLength)) / static_cast<float>(m_max - m_min);
  } else {
    m_thumbLength = static_cast<int32_t>(length);
    m_pixelsPerUnit = m_max - m_min > 0 ? 0.0f : 1.0f;
  }
  const float offset = m_fineValue * m_pixelsPerUnit;
  // Tiny thumbs are drawn at least 10 long to stay easy to grab; m_thumbLength keeps the computed
  // length for dragging and paging.
  const float drawn = std::max(static_cast<float>(m_thumbLength), 10.0f);
  if (m_vertical) {
    m_thumb = XRect(m_rect.x + 3, m_track.y + offset, m_rect.w - 6, drawn);
  } else {
    m_thumb = XRect(m_track.x + offset, m_rect.y + 3, drawn, m_rect.h - 6);
  }
}

void XScrollbar::Changed(int oldValue) {
  if (m_value != oldValue) Notify(XN_CHANGED, m_value, m_value - oldValue);
}

void XScrollbar::SetValue(int value) {
  const int old = m_value;
  // std::clamp needs its lower bound not to exceed the upper one, so a maximum below the minimum
  // is treated as equal to it.
  m_value = std::clamp(value, m_min, std::max(m_min, m_max));
  m_fineValue = static_cast<float>(m_value);
  // Listeners run before the thumb moves. If one sets the value again, the LayoutThumb that
  // follows still uses the latest value.
  Changed(old);
  LayoutThumb();
}

void XScrollbar::SetValueF(float value) {
  const int old = m_value;
  const float hi = static_cast<float>(std::max(m_min, m_max));
  m_fineValue = std::clamp(value, static_cast<float>(m_min), hi);
  // The fraction moves the thumb but not the whole value: going from 3.2 to 3.7 sends no
  // notification.
  m_value = static_cast<int>(m_fineValue);
  Changed(old);
  LayoutThumb();
}

void XScrollbar::SetMin(int minimum) {
  m_min = minimum;
  LayoutThumb();
}

// Does not pull the value into the new range; a caller that lowers the maximum sets the value
// itself afterwards.
void XScrollbar::SetMax(int maximum) {
  m_max = maximum;
  LayoutThumb();
}

void XScrollbar::SetVertical(int vertical) {
  if ((vertical != 0) == (m_vertical != 0)) return;
  if (m_vertical) {
    // The old length becomes the new length, so a bar of 14 by 100 turns into 100 by 14. A width
    // that differs from the thickness is kept.
    if (std::fabs(m_rect.w - kThickness) < 0.01f) m_rect.w = m_rect.h;
    m_rect.h = kThickness;
  } else {
    if (std::fabs(m_rect.h - kThickness) < 0.01f) m_rect.h = m_rect.w;
    m_rect.w = kThickness;
  }
  m_vertical = vertical;
  UpdateClientRect();
}

bool XScrollbar::HandleEvent(const XEvent& e) {
  const float x = e.a.Float(), y = e.b.Float();
  switch (e.type) {
    case XE_MOUSEMOVE: {
      if (!g_xScrollDragging) return false;
      const float along =
          m_vertical ? y - g_xScrollGrabY - m_track.y : x - g_xScrollGrabX - m_track.x;
      const float travel = TrackLength() - static_cast<float>(m_thumbLength);
      // A thumb that fills the track has nowhere to go: the value stays.
      if (travel <= 0.0f) return true;
      // Pixels along the free travel are scaled to the range: with minimum 0, maximum 80 and
      // travel 40, a thumb 10 pixels along gives 80*10/40 = 20.
      const float c = std::clamp(along, 0.0f, travel);
      SetValue(static_cast<int>(static_cast<float>(m_max - m_min) * c / travel));
      return true;
    }
    case XE_LBUTTONDOWN: {
      const int old = m_value;
      // The thumb is tested first; the bounds handed to the input state stay in force until the
      // button is released.
      if (XInsideRect(m_thumb, x, y)) {
        g_xScrollDragging = true;
        g_xScrollGrabX = x - m_thumb.x;
        g_xScrollGrabY = y - m_thumb.y;
        XGetInputState().SetBounds(m_clientRect);
      } else if (XInsideRect(m_increase, x, y)) {
        SetValue(std::min(m_value + 1, m_max));
        Notify(XN_CHANGED, m_value, m_value - old);
        // The first step happens at once; the flag and tick let Draw carry on while the button is
        // held.
        m_increasing = true;
        m_repeatTick = XGetTickCount();
      } else if (XInsideRect(m_decrease, x, y)) {
        SetValue(std::max(m_value - 1, m_min));
        Notify(XN_CHANGED, m_value, m_value - old);
        m_decreasing = true;
        m_repeatTick = XGetTickCount();
      } else {
        const float p = m_vertical ? y : x;
        const float start = m_vertical ? m_thumb.y : m_thumb.x;
        const float end = start + (m_vertical ? m_thumb.h : m_thumb.w);
        int v = m_value;
        // A click on the track beside the thumb moves by one thumb length: with a length of 40,
        // value 10 goes to 50, if the maximum allows it.
        if (p < start) v -= m_thumbLength;
        if (p >= end) v += m_thumbLength;
        SetValue(std::clamp(v, m_min, std::max(m_min, m_max)));
        Notify(XN_CHANGED, m_value, m_value - old);
      }
      return true;
    }
    case XE_LBUTTONUP:
      // A release after a held step button returns here with the repeat flags still set; Draw
      // clears them when it sees the mouse button is up.
      if (!g_xScrollDragging) return false;
      g_xScrollDragging = false;
      XGetInputState().SetBoundsToScreen();
      m_increasing = m_decreasing = false;
      return true;
    case XE_WHEEL:
      // A positive turn lowers the value: an e.b of 120 takes 40 to 25.
      SetValue(m_value - e.b.Int() / 8);
      return true;
    default:
      return false;
  }
}

void XScrollbar::Draw() {
  if (m_increasing || m_decreasing) {
    const uint32_t now = XGetTickCount();
    if (!XGetInputState().IsMouseButtonDown(0)) {
      m_increasing = m_decreasing = false;
      m_repeatTick = now;
    } else if (now - m_repeatTick > 39) {
      // More than 39 ticks must pass between repeats, so a step is 2 or 3: 40 ticks give 2, and
      // 100 would give 5 but are capped at 3. This keeps a slow frame from causing a big jump.
      const int step = static_cast<int>(std::min<uint32_t>((now - m_repeatTick) / 20, 3));
      SetValue(m_increasing ? m_value + step : m_value - step);
      m_repeatTick = now;
    }
  }
  // Comes after the repeat handling, so holding a button works without a skin too.
  XSkin* skin = XGetSkin();
  if (skin == nullptr) return;
  const uint32_t f = m_faceColor, t = m_textColor;
  const int style = m_vertical ? 0 : 1;
  skin->FillGradient(m_clientRect, lighten(f, 64), darken(f, 64), style);
  skin->FillGradient(m_track, darken(f, 64), lighten(f, 64), style);
  skin->DrawBevel(m_rect, lighten(f, 96), darken(f, 96), 2);
  skin->DrawBevel(m_track, darken(f, 96), lighten(f, 96), 2);
  if (m_vertical) {
    skin->DrawArrowUp(m_decrease.x + 3, m_decrease.y + 3, 0xFF000000u);
    skin->DrawArrowDown(m_increase.x + 3, m_increase.y + m_increase.h - 7, 0xFF000000u);
  } else {
    skin->DrawArrowLeft(m_decrease.x + 3, m_decrease.y + 3, 0xFF000000u);
    skin->DrawArrowRight(m_increase.x + m_increase.w - 7, m_increase.y + 3, 0xFF000000u);
  }
  if (m_active) {
    skin->FillGradient(m_thumb, lighten(t, 64), darken(t, 64), 2);
    skin->DrawBevel(m_thumb, lighten(t, 96), darken(t, 96), 2);
  } else {
    // An inactive bar gets a flat, translucent thumb without a bevel.
    skin->FillRect(m_thumb, (darken(t, 96) & 0x00FFFFFFu) | 0x50000000u);
  }
}
