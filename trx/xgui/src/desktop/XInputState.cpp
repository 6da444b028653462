/*
 * Turns the relative motion of the installed input source into an absolute pointer position and a
 * running wheel total. Update adds the source's deltas, and Clamp then keeps the position inside
 * the bounds. Without a source the position stays put and buttons read as up.
 */
#include "xgui/desktop/XInputState.h"

#include <algorithm>

#include "gfx/engine/RendererVars.h"
#include "xgui/desktop/XInputSource.h"

namespace {
// Not owned: whoever installs a source keeps it alive until it is replaced.
XInputSource* g_xInputSource = nullptr;
}  // namespace

void XSetInputSource(XInputSource* source) {
  g_xInputSource = source;
}
XInputSource* XGetInputSource() {
  return g_xInputSource;
}
uint32_t XGetTickCount() {
  return g_xInputSource ? g_xInputSource->GetTickCount() : 0;
}

XInputState& XGetInputState() {
  static XInputState state;
  return state;
}

void XInputState::Reset() {
  m_bounds = XRect(0, 0, static_cast<float>(r_xres.GetInt()), static_cast<float>(r_yres.GetInt()));
  m_x = r_xres.GetInt() / 2;
  m_y = r_yres.GetInt() / 2;
  m_wheel = 0;
  m_lockX = m_lockY = false;
}

void XInputState::SetBounds(const XRect& bounds) {
  m_bounds = bounds;
  Clamp();
}

void XInputState::SetBoundsToScreen() {
  SetBounds(XRect(0, 0, static_cast<float>(r_xres.GetInt()), static_cast<float>(r_yres.GetInt())));
}

bool XInputState::IsMouseButtonDown(int button) const {
  return g_xInputSource != nullptr && g_xInputSource->IsButtonPressed(button);
}

void XInputState::SetPosition(int x, int y) {
  m_x = x;
  m_y = y;
  Clamp();
}

void XInputState::Update() {
  if (g_xInputSource != nullptr) {
    if (!m_lockX) m_x += g_xInputSource->GetScaledDeltaX();
    if (!m_lockY) m_y += g_xInputSource->GetScaledDeltaY();
    m_wheel += g_xInputSource->GetLastWheel();
  }
  Clamp();
}

void XInputState::Clamp() {
  const int left = static_cast<int>(m_bounds.x), top = static_cast<int>(m_bounds.y);
  // The last pixel is one short of the edge: x 0 and width 800 allow 0 to 799. The max keeps an
  // empty rectangle from giving an upper limit below the lower one, for which std::clamp is
  // undefined.
  const int right = std::max(left, static_cast<int>(m_bounds.x + m_bounds.w) - 1);
  const int bottom = std::max(top, static_cast<int>(m_bounds.y + m_bounds.h) - 1);
  m_x = std::clamp(m_x, left, right);
  m_y = std::clamp(m_y, top, bottom);
}
