// Internal to the platform library: what the event files share. The key table
// (EventsKeys.cpp) serves translation and injection; the queue
// (EventsQueue.cpp) collects desktop events through the translation
// (EventsTranslate.cpp), which fills it.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/Events.h"

namespace platform::detail {

// One physical key: its SDL scancode, its DirectInput-style number (set-1
// scan code, 0x80 for the extended keys) and the virtual-key number it
// reports on a US layout. Keypad keys have a second virtual key for when
// Num Lock is off (the navigation key printed on them); the others have
// kNoVirtualKey there.
struct KeyInfo {
  SDL_Scancode sdl;
  uint8_t number;
  uint8_t vk;
  uint8_t vkNumLockOff;
};

inline constexpr uint8_t kNoVirtualKey = 0;
// The bit of KeyInfo::number that marks an extended key.
inline constexpr uint8_t kExtendedKeyNumber = 0x80;

// The table's entry for an SDL scancode or a DirectInput number; null for a
// key the table does not know.
const KeyInfo* KeyBySdl(SDL_Scancode sc);
const KeyInfo* KeyByNumber(int number);

// Letter and punctuation keys report the virtual key of what the layout
// prints on them (the German Z sits where the US Y is), as the desktop's own
// key numbers do. Keys SDL knows no character for keep their US number.
uint8_t LayoutVirtualKey(const KeyInfo& key, SDL_Keycode sym);

// What the injection hooks put into the events they make, where SDL leaves
// room (a padding byte, a device id), so that the translation can tell them
// from the desktop's own.
inline constexpr uint8_t kInjectedMark = 0xA5;
inline constexpr uint32_t kInjectedMouseId = 0x7A5E0001;
// True for events made by the injection hooks.
bool IsInjected(const SDL_Event& e);

// Appends a message to the queue, dropping the oldest when it is full.
void Enqueue(Window* w, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Queues the messages one desktop event means for its window (none for an
// event of no window of ours).
void TranslateEvent(const SDL_Event& e);

// Takes what the desktop has reported since the last call through the
// translation (and so into the queue and the input devices).
void CollectDesktopEvents();

// Keeps the input devices (EventsDevices.cpp) up to date with one desktop
// event; called by the translation for every event before it queues messages.
void FeedInputDevices(const SDL_Event& e);
// The devices of a window that is going away report it as gone from now on.
void ForgetInputDevicesOf(const Window* w);
// The same for the game devices (EventsGameDevices.cpp): their events, and
// the focus of their windows.
void FeedGameDevices(const SDL_Event& e);
void ForgetGameDevicesOf(const Window* w);

}  // namespace platform::detail
