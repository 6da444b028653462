/*
 * Owns the program's window and turns its messages into callbacks, a stored size or a quit
 * request. BLInit gets the screen first and then calls Create, which registers the static
 * HandleMessage with the object as user data. Messages dispatched by BLUpdate come back through it
 * to Handle. The window title follows s_appname through a change callback that lasts as long as
 * the object.
 */
#include "baselib/app/BLScreen.h"

#include "baselib/app/BLApp.h"
#include "baselib/console/BLBaseVars.h"
#include "baselib/console/BLConsole.h"
#include "baselib/system/BLSingleton.h"

#include "platform/Events.h"
#include "platform/Window.h"

namespace {

BLSingletonGuard<BLScreen> g_screenGuard;

constexpr uintptr_t kKeyF4 = 0x73;
constexpr uintptr_t kKeyF10 = 0x79;
constexpr intptr_t kAltHeld = intptr_t{1} << 29;

// The title follows s_appname while the screen exists.
bool AppNameChanged(BLConsoleVar* /*var*/, int phase, const char* valueText) {
  if (phase == BLConsoleVar::kAfterChange) {
    if (BLScreen* screen = BLScreen::Existing()) screen->SetTitle(BLString(valueText));
  }
  return true;
}

// Both helpers give 0 to 65535, never a negative number; a caller that needs a signed word must
// convert it, as the wheel case does.
int LowWord(intptr_t value) {
  return static_cast<int>(static_cast<uintptr_t>(value) & 0xFFFF);
}
int HighWord(intptr_t value) {
  return static_cast<int>((static_cast<uintptr_t>(value) >> 16) & 0xFFFF);
}

}  // namespace

BLScreen* BLScreen::GetInstance() {
  return BLSingletonOf<BLScreen>::Get();
}

BLScreen* BLScreen::Existing() {
  return BLSingletonOf<BLScreen>::Peek();
}

void BLScreen::DestroyInstance() {
  BLSingletonOf<BLScreen>::Destroy();
}

BLScreen::BLScreen() {
  // A name change before Create has no window to retitle, but is not lost: Create reads s_appname
  // itself.
  s_appname.SetCallback(AppNameChanged);
}

BLScreen::~BLScreen() {
  s_appname.SetCallback(nullptr);
  if (m_window != nullptr) {
    // The handler must not reach this half-destroyed object while the
    // window is torn down.
    platform::SetWindowHandler(m_window, nullptr, nullptr);
    platform::DestroyWindow(m_window);
    m_window = nullptr;
    s_hwnd.SetInt(0);
  }
}

bool BLScreen::Create() {
  // A second window would overwrite m_window, and the destructor could then no longer destroy the
  // first one.
  if (m_window != nullptr) {
    BLGetConsole()->DebugPrintLog("?BLScreen::Create(): the window exists already");
    return false;
  }
  platform::WindowDesc desc;
  desc.title = s_appname.GetString();
  desc.className = kClassName;
  desc.x = 0;
  desc.y = 0;
  desc.width = m_width;
  desc.height = m_height;
  desc.frame = platform::WindowFrame::Caption;
  desc.handler = &BLScreen::HandleMessage;
  // The window keeps this raw pointer, so the object must stay in place until its destructor has
  // removed the handler.
  desc.userData = this;
  m_window = platform::CreateWindow(desc);
  if (m_window == nullptr) {
    BLGetConsole()->DebugPrintLog("?BLScreen::Create(): could not create window");
    return false;
  }
  s_hwnd.SetInt(static_cast<int>(platform::GetWindowId(m_window)));
  BLGetConsole()->DebugPrintLog("Screen created");
  return true;
}

void BLScreen::SetTitle(const BLString& title) {
  if (m_window != nullptr) platform::SetWindowTitle(m_window, title.GetText());
}

intptr_t BLScreen::HandleMessage(platform::Window* window, uint32_t message, uintptr_t wParam,
                                 intptr_t lParam, void* userData) {
  auto* screen = static_cast<BLScreen*>(userData);
  // m_window is set only after CreateWindow returns, so a message delivered during creation gets
  // the default handling and changes no member.
  if (screen == nullptr || screen->m_window != window) {
    return platform::DefaultWindowHandler(window, message, wParam, lParam);
  }
  return screen->Handle(message, wParam, lParam);
}

intptr_t BLScreen::Handle(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case platform::kMessageSize:
      // The new size is packed into one value: 0x02580320 gives a width of 0x0320 = 800 and a
      // height of 0x0258 = 600.
      m_width = LowWord(lParam);
      m_height = HighWord(lParam);
      return 0;
    case platform::kMessageActivate:
      // Only the low word tells active from inactive. Without the mask, 0x10000 would count as an
      // activation.
      if (m_activateCallback) m_activateCallback((wParam & 0xFFFF) != 0);
      return 0;
    case platform::kMessagePaint:
      return 0;
    case platform::kMessageClose:
      // The window stays until the screen is destroyed at shut-down.
      BLQuit();
      return 0;
    case platform::kMessageLeftButtonDown:
    case platform::kMessageLeftButtonUp:
    case platform::kMessageRightButtonDown:
    case platform::kMessageRightButtonUp:
    case platform::kMessageMiddleButtonDown:
    case platform::kMessageMiddleButtonUp: {
      // Relies on the message values ascending from left to right to middle, with each button's up
      // message after its down message. A right press lies above the left release but not above
      // the right release, so it gives 1.
      const int button = message <= platform::kMessageLeftButtonUp    ? 0
                         : message <= platform::kMessageRightButtonUp ? 1
                                                                      : 2;
      const bool pressed = message == platform::kMessageLeftButtonDown ||
                           message == platform::kMessageRightButtonDown ||
                           message == platform::kMessageMiddleButtonDown;
      if (m_mouseButtonCallback) m_mouseButtonCallback(button, pressed ? 1 : 0);
      return 0;
    }
    case platform::kMessageKeyDown:
      if (m_keyCallback) m_keyCallback(static_cast<int>(wParam), 1);
      return 0;
    case platform::kMessageKeyUp:
    case platform::kMessageSysKeyUp:
      // A release is reported even if its press went to the default handling, as with Alt+F4, so
      // the callback must accept a release without a press.
      if (m_keyCallback) m_keyCallback(static_cast<int>(wParam), 0);
      return 0;
    case platform::kMessageSysKeyDown:
      // F4, and keys without Alt other than F10, go to the default
      // handling, which turns Alt+F4 into a close request; every other
      // system key (a key with Alt, or F10) is a key press of the game's.
      if (wParam == kKeyF4 || ((lParam & kAltHeld) == 0 && wParam != kKeyF10)) {
        return platform::DefaultWindowHandler(m_window, message, wParam, lParam);
      }
      if (m_keyCallback) m_keyCallback(static_cast<int>(wParam), 1);
      return 0;
    case platform::kMessageChar:
      if (m_charCallback) m_charCallback(static_cast<int>(wParam));
      return 0;
    case platform::kMessageMouseWheel:
      // The wheel distance is the signed high word: 0xFF88 is 65416 as read by HighWord and
      // becomes -120 through the 16-bit cast.
      if (m_wheelCallback)
        m_wheelCallback(static_cast<int16_t>(HighWord(static_cast<intptr_t>(wParam))));
      return 0;
    default:
      return platform::DefaultWindowHandler(m_window, message, wParam, lParam);
  }
}
