/*
 * Keeps two separate views of the keyboard. Update reads the device's items and reports key
 * changes through a table from scan code to control, with m_pressed as the last known state. Apart
 * from that, a ring holds characters and key events put in by the Store methods and taken out,
 * oldest first, by the Pop methods.
 */
#include "input/devices/DeviceKeyboard.h"

#include "baselib/console/BLConsole.h"

namespace {

// One read's items, shared by every keyboard: no allocation per frame.
inputbackend::DeviceItem g_keyboardItems[DeviceKeyboard::kBufferItems];

}  // namespace

bool DeviceKeyboard::Init(inputbackend::Backend& backend, const inputbackend::DeviceInfo& info) {
  m_type = kTypeKeyboard;
  if (!InitBase(backend, info)) return false;
  if (!m_device->SetDataFormat(inputbackend::DataFormat::Keyboard)) {
    BLGetConsole()->PrintLog("?DeviceKeyboard::Init(): SetDataFormat() failed");
    return false;
  }
  CreateControls();
  if (!m_device->SetBufferSize(kBufferItems)) {
    BLGetConsole()->PrintLog("?DeviceKeyboard::Init(): SetProperty() failed");
    return false;
  }
  // Needs CreateControls to have run. The mask keeps the index within 0..255.
  for (const auto& [index, control] : m_controls) {
    if (control->kind == kControlKey) m_byScanCode[control->low & 0xFF] = control.get();
  }
  return true;
}

bool DeviceKeyboard::Update() {
  int count = 0;
  switch (ReadItems(g_keyboardItems, kBufferItems, &count)) {
    case ReadStop::NotAcquired:
      return false;
    case ReadStop::LostForGood:
    case ReadStop::Overflow:
      return true;
    case ReadStop::None:
      break;
  }
  for (int i = 0; i < count; ++i) {
    const int code = static_cast<int>(g_keyboardItems[i].offset & 0xFF);
    const bool pressed = (g_keyboardItems[i].data & inputbackend::kPressedBit) != 0;
    // Only changes are reported, so a key held down gives a single 1 until its -1.
    if (m_pressed[code] == pressed) continue;
    m_pressed[code] = pressed;
    Report(m_byScanCode[code], pressed ? 1.0f : -1.0f);
  }
  return true;
}

void DeviceKeyboard::ReleaseAll() {
  for (int code = 0; code < 256; ++code) {
    if (!m_pressed[code]) continue;
    m_pressed[code] = false;
    Report(m_byScanCode[code], -1.0f);
  }
}

InputControl* DeviceKeyboard::GetActiveControl() {
  for (int code = 0; code < 256; ++code) {
    if (m_pressed[code]) return m_byScanCode[code];
  }
  return nullptr;
}

void DeviceKeyboard::Store(uint32_t entry) {
  if (m_ringCount == kRingSize) {
    // Full: the oldest entry makes room.
    m_ringRead = (m_ringRead + 1) % kRingSize;
    --m_ringCount;
  }
  // The free place lies m_ringCount after the oldest entry: with the oldest at 1 and 2 entries
  // held, it is 3, before any wrap.
  m_ring[(m_ringRead + m_ringCount) % kRingSize] = entry;
  ++m_ringCount;
}

void DeviceKeyboard::StoreCharacter(char16_t character) {
  Store(kCharacterBits | character);
}

void DeviceKeyboard::StoreKey(int virtualKey, bool down) {
  // The bit is cleared first so that the key code can't set it by itself.
  Store((static_cast<uint32_t>(virtualKey) & ~kKeyDownBit) | (down ? kKeyDownBit : 0u));
}

// The whole mask is compared, so an entry with only some of these bits still counts as a key
// event.
bool DeviceKeyboard::IsCharacterNext() const {
  return m_ringCount > 0 && (m_ring[m_ringRead] & kCharacterBits) == kCharacterBits;
}

bool DeviceKeyboard::IsKeyEventNext() const {
  return m_ringCount > 0 && (m_ring[m_ringRead] & kCharacterBits) != kCharacterBits;
}

uint32_t DeviceKeyboard::PopInputEvent() {
  if (m_ringCount == 0) return 0;
  const uint32_t entry = m_ring[m_ringRead];
  m_ringRead = (m_ringRead + 1) % kRingSize;
  --m_ringCount;
  return entry;
}

// The entry is removed even when it is a key event, and 0 comes back as for an empty ring. Test
// IsCharacterNext first to keep key events.
int DeviceKeyboard::PopCharacter() {
  const uint32_t entry = PopInputEvent();
  return (entry & kCharacterBits) == kCharacterBits ? static_cast<int>(entry & 0xFFFFu) : 0;
}
