#include "events/EventsInternal.h"

#include <algorithm>
#include <deque>

#include "platform/Window.h"

#include "video/WindowImpl.h"

namespace platform {
namespace {

// Messages waiting for their windows. Bounded, so that messages of a window
// whose owner never pumps cannot grow without end; the oldest go first.
constexpr size_t kMaxQueued = 4096;
std::deque<WindowMessage> g_queue;
bool g_quitPosted = false;
int g_quitCode = 0;

// Drops every queued message of a window that is going away, so that a later
// window at the same address never receives them; its input devices let go
// of it for the same reason.
void DropQueuedMessages(const Window* w) {
  g_queue.erase(std::remove_if(g_queue.begin(), g_queue.end(),
                               [w](const WindowMessage& m) { return m.window == w; }),
                g_queue.end());
  detail::ForgetInputDevicesOf(w);
}
const bool g_bDropsMessagesOfGoneWindows = (detail::SetWindowGoneHook(&DropQueuedMessages), true);

}  // namespace

namespace detail {

void CollectDesktopEvents() {
  // Nothing can have happened to a window before video was started, and
  // peeking must not start it.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) TranslateEvent(e);
}

void Enqueue(Window* w, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (g_queue.size() >= kMaxQueued) g_queue.pop_front();
  g_queue.push_back(WindowMessage{w, message, wParam, lParam});
}

}  // namespace detail

bool PeekWindowMessage(Window* window, WindowMessage* message) {
  detail::CollectDesktopEvents();
  for (auto it = g_queue.begin(); it != g_queue.end(); ++it) {
    if (window && it->window != window) continue;
    if (message) *message = *it;
    g_queue.erase(it);
    return true;
  }
  if (g_quitPosted) {
    g_quitPosted = false;
    if (message)
      *message = WindowMessage{nullptr, kMessageQuit, static_cast<uintptr_t>(g_quitCode), 0};
    return true;
  }
  return false;
}

intptr_t DispatchWindowMessage(const WindowMessage& message) {
  if (message.message == kMessageQuit) return 0;
  return SendWindowMessage(message.window, message.message, message.wParam, message.lParam);
}

void PostQuitMessage(int exitCode) {
  g_quitPosted = true;
  g_quitCode = exitCode;
}

}  // namespace platform
