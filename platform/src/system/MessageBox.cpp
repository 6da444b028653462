#include "platform/MessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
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
    case MessageBoxButtons::Ok: return {{MessageBoxResult::Ok, "OK"}};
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
    case MessageBoxIcon::Error: return SDL_MESSAGEBOX_ERROR;
    case MessageBoxIcon::Warning: return SDL_MESSAGEBOX_WARNING;
    default: return SDL_MESSAGEBOX_INFORMATION;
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

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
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
