// Modal message boxes for the engine and the game.
//
// Tests and headless runs must never block on a dialog: a hook installed with
// SetMessageBoxHook answers every box instead of the user, and without a display
// the text goes to stderr and the default answer is returned.
#pragma once

#include "platform/Export.h"

namespace platform {

enum class MessageBoxButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MessageBoxIcon { None, Information, Warning, Error, Question };
enum class MessageBoxResult { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

struct MessageBoxRequest {
  const char* text;
  const char* caption;
  MessageBoxButtons buttons;
  MessageBoxIcon icon;
};

// Answers a box in place of the user. Returns the button "pressed".
using MessageBoxHook = MessageBoxResult (*)(const MessageBoxRequest& request, void* userData);

// Installs (or, with null, removes) the hook; returns the previous one.
PLATFORM_API MessageBoxHook SetMessageBoxHook(MessageBoxHook hook, void* userData = nullptr);

// The answer a box gets when nobody can answer it: the first button
// (Ok, Yes, Retry or Abort).
PLATFORM_API MessageBoxResult DefaultMessageBoxResult(MessageBoxButtons buttons);

// Shows a modal box without owner window and returns the button chosen.
PLATFORM_API MessageBoxResult ShowMessageBox(const MessageBoxRequest& request);

// True when a graphical display can be opened now: the X display that DISPLAY
// names, or the Wayland socket that WAYLAND_DISPLAY names. A variable that is
// set but names no running display does not count. An X connection that
// answered stays open and is checked again on the next call (an X server
// resets when its last client leaves), so the process holds one connection per
// display it asked about.
PLATFORM_API bool HasDisplay();

}  // namespace platform
