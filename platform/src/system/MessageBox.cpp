#include "platform/MessageBox.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace platform {
namespace {

MessageBoxHook g_hook = nullptr;
void* g_hookData = nullptr;

struct ButtonInfo {
  MessageBoxResult result;
  const char* label;
};

std::vector<ButtonInfo> ButtonsOf(MessageBoxButtons buttons) {
  switch (buttons) {
    case MessageBoxButtons::Ok:
      return {{MessageBoxResult::Ok, "OK"}};
    case MessageBoxButtons::OkCancel:
      return {{MessageBoxResult::Ok, "OK"}, {MessageBoxResult::Cancel, "Cancel"}};
    case MessageBoxButtons::YesNo:
      return {{MessageBoxResult::Yes, "Yes"}, {MessageBoxResult::No, "No"}};
    case MessageBoxButtons::YesNoCancel:
      return {{MessageBoxResult::Yes, "Yes"},
              {MessageBoxResult::No, "No"},
              {MessageBoxResult::Cancel, "Cancel"}};
    case MessageBoxButtons::RetryCancel:
      return {{MessageBoxResult::Retry, "Retry"}, {MessageBoxResult::Cancel, "Cancel"}};
    case MessageBoxButtons::AbortRetryIgnore:
      return {{MessageBoxResult::Abort, "Abort"},
              {MessageBoxResult::Retry, "Retry"},
              {MessageBoxResult::Ignore, "Ignore"}};
  }
  return {{MessageBoxResult::Ok, "OK"}};
}

Uint32 SdlFlagsOf(MessageBoxIcon icon) {
  switch (icon) {
    case MessageBoxIcon::Error:
      return SDL_MESSAGEBOX_ERROR;
    case MessageBoxIcon::Warning:
      return SDL_MESSAGEBOX_WARNING;
    default:
      return SDL_MESSAGEBOX_INFORMATION;
  }
}

}  // namespace

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook, void* userData) {
  MessageBoxHook previous = g_hook;
  g_hook = hook;
  g_hookData = userData;
  return previous;
}

MessageBoxResult DefaultMessageBoxResult(MessageBoxButtons buttons) {
  return ButtonsOf(buttons).front().result;
}

namespace {

// A connection that showed a display is kept open, one per DISPLAY value seen,
// and asked again next time: an X server resets itself when its last client
// leaves and refuses connections while it does, so a probe that closed again
// could make the very next connection (SDL's) fail on a server that has no
// other client, as a test display has.
struct X11Connection {
  std::string name;
  Display* display;
};

std::mutex g_x11Lock;

// Never destroyed: message boxes may still be shown by exit handlers.
std::vector<X11Connection>& X11Connections() {
  static auto* connections = new std::vector<X11Connection>;
  return *connections;
}

// False when the server has closed the connection. Peeks at the socket
// instead of asking Xlib, whose I/O error handler would end the process.
bool StillConnected(Display* display) {
  char byte;
  const ssize_t n = recv(ConnectionNumber(display), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
  return n > 0 || (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR));
}

bool CanOpenX11Display() {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return false;
  std::lock_guard<std::mutex> lock(g_x11Lock);
  std::vector<X11Connection>& connections = X11Connections();
  for (auto it = connections.begin(); it != connections.end(); ++it) {
    if (it->name != name) continue;
    if (StillConnected(it->display)) return true;
    // The server went away. Closing through Xlib would end in its I/O error
    // handler, so only the socket is closed; the small record is given up.
    close(ConnectionNumber(it->display));
    connections.erase(it);
    break;
  }
  Display* display = XOpenDisplay(name);
  if (!display) return false;
  fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC);
  connections.push_back({name, display});
  return true;
}

// A Wayland display is a socket: its absolute path, or its name in
// XDG_RUNTIME_DIR. Connecting is enough to know a compositor listens.
bool CanReachWaylandDisplay() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  if (!name || !*name) return false;
  std::string path = name;
  if (name[0] != '/') {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    path = std::string(runtime) + "/" + name;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof(address.sun_path)) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool reached =
      connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  close(fd);
  return reached;
}

}  // namespace

// Asked afresh on every call: the variables may change between calls (tests
// hide them), and a display may come or go. Only the connection is kept, not
// the answer.
bool HasDisplay() {
  return CanOpenX11Display() || CanReachWaylandDisplay();
}

MessageBoxResult ShowMessageBox(const MessageBoxRequest& request) {
  const char* text = request.text ? request.text : "";
  const char* caption = request.caption ? request.caption : "";
  if (g_hook) return g_hook(request, g_hookData);

  const MessageBoxResult fallback = DefaultMessageBoxResult(request.buttons);
  if (!HasDisplay()) {
    std::fprintf(stderr, "[%s] %s\n", caption, text);
    return fallback;
  }

  std::vector<ButtonInfo> infos = ButtonsOf(request.buttons);
  std::vector<SDL_MessageBoxButtonData> buttons;
  for (size_t i = 0; i < infos.size(); ++i) {
    Uint32 flags = 0;
    if (i == 0) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (i + 1 == infos.size()) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    buttons.push_back({flags, static_cast<int>(i), infos[i].label});
  }
  SDL_MessageBoxData data{};
  data.flags = SdlFlagsOf(request.icon);
  data.title = caption;
  data.message = text;
  data.numbuttons = static_cast<int>(buttons.size());
  data.buttons = buttons.data();
  int chosen = -1;
  if (SDL_ShowMessageBox(&data, &chosen) != 0 || chosen < 0 ||
      chosen >= static_cast<int>(infos.size())) {
    std::fprintf(stderr, "[%s] %s\n", caption, text);
    return fallback;
  }
  return infos[static_cast<size_t>(chosen)].result;
}

}  // namespace platform
