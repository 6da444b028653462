// The keyboard: one key control per scan code it has, and, on the system
// keyboard, the ring of typed characters and key events the user interface
// reads for text input.
#pragma once

#include <cstdint>

#include "input/devices/InputDevice.h"

class DeviceKeyboard final : public InputDevice {
 public:
  static constexpr int kBufferItems = 1023;
  static constexpr int kRingSize = 16;
  // A ring entry with these bits set is a character (low 16 bits UTF-16);
  // a key entry is the virtual key with kKeyDownBit on a press.
  static constexpr uint32_t kCharacterBits = 0xFFFF0000u;
  static constexpr uint32_t kKeyDownBit = 0x80000000u;

  bool Init(inputbackend::Backend& backend, const inputbackend::DeviceInfo& info) override;
  InputControl* GetActiveControl() override;
  void ReleaseAll() override;
  bool Update() override;

  bool IsKeyPressed(int scanCode) const { return m_pressed[scanCode & 0xFF]; }
  const bool* GetPressedKeys() const { return m_pressed; }

  // The ring: entries stored, oldest first; the 17th drops the oldest.
  void StoreCharacter(char16_t character);
  void StoreKey(int virtualKey, bool down);
  int HasEvents() const { return m_ringCount; }
  bool IsKeyEventNext() const;
  bool IsCharacterNext() const;
  // Removes the oldest entry: its character, 0 for a key entry or none.
  int PopCharacter();
  // Removes the oldest entry as stored; 0 when empty.
  uint32_t PopInputEvent();

 private:
  void Store(uint32_t entry);

  bool m_pressed[256] = {};
  InputControl* m_byScanCode[256] = {};
  uint32_t m_ring[kRingSize] = {};
  int m_ringRead = 0;
  int m_ringCount = 0;
};
