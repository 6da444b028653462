// The message pump and the handler of the layer's own windows.
#include "ostbase71/graphics/window/OGW.h"
#include "graphics/window/OGWState.h"
#include "platform/Events.h"

namespace {

void Notify(platform::Window* window, unsigned int message, uintptr_t wParam, intptr_t lParam) {
  OGWLayerState& s = OGWState();
  if (s.callback) s.callback(window, message, wParam, lParam);
}

void ForwardInputMessage(platform::Window* window, unsigned int message, uintptr_t wParam,
                         intptr_t lParam) {
  OGWLayerState& s = OGWState();
  if (s.hooks.onInputMessage) s.hooks.onInputMessage(window, message, wParam, lParam);
}

}  // namespace

intptr_t OGWWindowProc(platform::Window* window, uint32_t message, uintptr_t wParam,
                       intptr_t lParam, void* /*userData*/) {
  OGWLayerState& s = OGWState();
  switch (message) {
    case WM_DESTROY:
      Notify(window, message, wParam, lParam);
      // An older window of the layer going away leaves the current one alone.
      if (window == s.window) {
        OGWRestoreScreen();  // deletes the OpenGL context too
        s.window = nullptr;
        s.ownsWindow = false;
      }
      if (!s.dontQuit) platform::PostQuitMessage(0);
      return 0;
    case WM_SIZE:
      if (s.glContext) Notify(window, message, wParam, lParam);
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      ForwardInputMessage(window, message, wParam, lParam);
      break;
    case WM_COPYDATA:
      if (s.hooks.onCopyData) s.hooks.onCopyData(wParam, lParam);
      break;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MOUSEWHEEL:
      ForwardInputMessage(window, message, wParam, lParam);
      Notify(window, message, wParam, lParam);
      break;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      // Only F10 counts as a key here; the callback never sees system keys.
      if (wParam == 0x79) ForwardInputMessage(window, message, wParam, lParam);
      break;
    default:
      Notify(window, message, wParam, lParam);
      break;
  }
  // The callback may have destroyed the window; the default handling
  // ignores a window that is gone.
  return platform::DefaultWindowHandler(window, message, wParam, lParam);
}

long OGWProcessMessage() {
  OGWLayerState& s = OGWState();
  const bool all = s.hooks.readsMouseFromDevice && s.hooks.readsMouseFromDevice();
  platform::WindowMessage m;
  while (platform::PeekWindowMessage(s.window, &m)) {
    if (m.message == WM_QUIT) return OGWERR_QUIT;
    platform::DispatchWindowMessage(m);
    if (!all) break;
  }
  if (s.hooks.pollInput) s.hooks.pollInput();
  return 0;
}
