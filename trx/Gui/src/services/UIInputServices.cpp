/*
 * Gives the interface code mouse, keyboard and cursor access through a replaceable service. The
 * default has no devices: it reports no movement, buttons or characters, but still counts cursor
 * requests.
 */
#include "Gui/services/UIInputServices.h"

namespace {

UIInputServices g_defaultInput;
UIInputServices* g_inputServices = nullptr;
// The default's cursor display count.
int g_cursorCount = 0;

}  // namespace

bool UIInputServices::HasSystemMouse() {
  return false;
}
float UIInputServices::GetScaledDeltaX() {
  return 0;
}
float UIInputServices::GetScaledDeltaY() {
  return 0;
}
bool UIInputServices::IsMouseButtonPressed(int /*button*/) {
  return false;
}
void UIInputServices::SetMouseExclusive(bool /*exclusive*/) {}
// Returns the count after the change: from 0, a hide gives -1 and the next show gives 0. Hides and
// shows must therefore be paired.
int UIInputServices::ShowCursor(bool show) {
  return show ? ++g_cursorCount : --g_cursorCount;
}
void UIInputServices::GetCursorPosition(int& x, int& y) {
  x = y = 0;
}
bool UIInputServices::HasSystemKeyboard() {
  return false;
}
bool UIInputServices::HasKeyboardEvents() {
  return false;
}
bool UIInputServices::IsCharacterNext() {
  return false;
}
char16_t UIInputServices::PopCharacter() {
  return 0;
}
uint32_t UIInputServices::PopInputEvent() {
  return 0;
}
void UIInputServices::SetInputMode(int /*mode*/) {}
bool UIInputServices::IsForeground() {
  return true;
}

UIInputServices* UIInputServices::Get() {
  return g_inputServices != nullptr ? g_inputServices : &g_defaultInput;
}

// The object isn't owned and must outlive its use; null brings the default back.
void UIInputServices::Set(UIInputServices* services) {
  g_inputServices = services;
}
