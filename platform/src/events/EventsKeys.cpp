/*
 * Maps keys between SDL scancodes, DirectInput-style numbers and virtual-key numbers. One constant
 * table answers both lookups: the translation starts from the scancode of an SDL event, injection
 * from a key number. The translation then passes the entry it found to LayoutVirtualKey, which may
 * replace the US virtual key by the one for the character the layout puts on that key. Nothing
 * here changes at run time, so the returned pointers stay valid for the whole program.
 */
#include "events/EventsInternal.h"

namespace platform::detail {
namespace {

// Scancodes are unique, but number 0x2B stands in two rows, for the backslash key and the non-US
// hash key; a search by number stops at the first, so their order makes 0x2B mean backslash. Left
// and right Ctrl, Shift and Alt share a virtual key and differ in scancode and number. Only the
// keypad digits and period have a second virtual key: keypad 1 is 0x61 with Num Lock and 0x23, the
// number of End, without.
constexpr KeyInfo kKeys[] = {
    {SDL_SCANCODE_A, 0x1E, 'A', kNoVirtualKey},
    {SDL_SCANCODE_B, 0x30, 'B', kNoVirtualKey},
    {SDL_SCANCODE_C, 0x2E, 'C', kNoVirtualKey},
    {SDL_SCANCODE_D, 0x20, 'D', kNoVirtualKey},
    {SDL_SCANCODE_E, 0x12, 'E', kNoVirtualKey},
    {SDL_SCANCODE_F, 0x21, 'F', kNoVirtualKey},
    {SDL_SCANCODE_G, 0x22, 'G', kNoVirtualKey},
    {SDL_SCANCODE_H, 0x23, 'H', kNoVirtualKey},
    {SDL_SCANCODE_I, 0x17, 'I', kNoVirtualKey},
    {SDL_SCANCODE_J, 0x24, 'J', kNoVirtualKey},
    {SDL_SCANCODE_K, 0x25, 'K', kNoVirtualKey},
    {SDL_SCANCODE_L, 0x26, 'L', kNoVirtualKey},
    {SDL_SCANCODE_M, 0x32, 'M', kNoVirtualKey},
    {SDL_SCANCODE_N, 0x31, 'N', kNoVirtualKey},
    {SDL_SCANCODE_O, 0x18, 'O', kNoVirtualKey},
    {SDL_SCANCODE_P, 0x19, 'P', kNoVirtualKey},
    {SDL_SCANCODE_Q, 0x10, 'Q', kNoVirtualKey},
    {SDL_SCANCODE_R, 0x13, 'R', kNoVirtualKey},
    {SDL_SCANCODE_S, 0x1F, 'S', kNoVirtualKey},
    {SDL_SCANCODE_T, 0x14, 'T', kNoVirtualKey},
    {SDL_SCANCODE_U, 0x16, 'U', kNoVirtualKey},
    {SDL_SCANCODE_V, 0x2F, 'V', kNoVirtualKey},
    {SDL_SCANCODE_W, 0x11, 'W', kNoVirtualKey},
    {SDL_SCANCODE_X, 0x2D, 'X', kNoVirtualKey},
    {SDL_SCANCODE_Y, 0x15, 'Y', kNoVirtualKey},
    {SDL_SCANCODE_Z, 0x2C, 'Z', kNoVirtualKey},
    {SDL_SCANCODE_1, 0x02, '1', kNoVirtualKey},
    {SDL_SCANCODE_2, 0x03, '2', kNoVirtualKey},
    {SDL_SCANCODE_3, 0x04, '3', kNoVirtualKey},
    {SDL_SCANCODE_4, 0x05, '4', kNoVirtualKey},
    {SDL_SCANCODE_5, 0x06, '5', kNoVirtualKey},
    {SDL_SCANCODE_6, 0x07, '6', kNoVirtualKey},
    {SDL_SCANCODE_7, 0x08, '7', kNoVirtualKey},
    {SDL_SCANCODE_8, 0x09, '8', kNoVirtualKey},
    {SDL_SCANCODE_9, 0x0A, '9', kNoVirtualKey},
    {SDL_SCANCODE_0, 0x0B, '0', kNoVirtualKey},
    {SDL_SCANCODE_RETURN, 0x1C, 0x0D, kNoVirtualKey},
    {SDL_SCANCODE_ESCAPE, 0x01, 0x1B, kNoVirtualKey},
    {SDL_SCANCODE_BACKSPACE, 0x0E, 0x08, kNoVirtualKey},
    {SDL_SCANCODE_TAB, 0x0F, 0x09, kNoVirtualKey},
    {SDL_SCANCODE_SPACE, 0x39, 0x20, kNoVirtualKey},
    {SDL_SCANCODE_MINUS, 0x0C, 0xBD, kNoVirtualKey},
    {SDL_SCANCODE_EQUALS, 0x0D, 0xBB, kNoVirtualKey},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A, 0xDB, kNoVirtualKey},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B, 0xDD, kNoVirtualKey},
    {SDL_SCANCODE_BACKSLASH, 0x2B, 0xDC, kNoVirtualKey},
    {SDL_SCANCODE_NONUSHASH, 0x2B, 0xDC, kNoVirtualKey},
    {SDL_SCANCODE_SEMICOLON, 0x27, 0xBA, kNoVirtualKey},
    {SDL_SCANCODE_APOSTROPHE, 0x28, 0xDE, kNoVirtualKey},
    {SDL_SCANCODE_GRAVE, 0x29, 0xC0, kNoVirtualKey},
    {SDL_SCANCODE_COMMA, 0x33, 0xBC, kNoVirtualKey},
    {SDL_SCANCODE_PERIOD, 0x34, 0xBE, kNoVirtualKey},
    {SDL_SCANCODE_SLASH, 0x35, 0xBF, kNoVirtualKey},
    {SDL_SCANCODE_CAPSLOCK, 0x3A, 0x14, kNoVirtualKey},
    {SDL_SCANCODE_F1, 0x3B, 0x70, kNoVirtualKey},
    {SDL_SCANCODE_F2, 0x3C, 0x71, kNoVirtualKey},
    {SDL_SCANCODE_F3, 0x3D, 0x72, kNoVirtualKey},
    {SDL_SCANCODE_F4, 0x3E, 0x73, kNoVirtualKey},
    {SDL_SCANCODE_F5, 0x3F, 0x74, kNoVirtualKey},
    {SDL_SCANCODE_F6, 0x40, 0x75, kNoVirtualKey},
    {SDL_SCANCODE_F7, 0x41, 0x76, kNoVirtualKey},
    {SDL_SCANCODE_F8, 0x42, 0x77, kNoVirtualKey},
    {SDL_SCANCODE_F9, 0x43, 0x78, kNoVirtualKey},
    {SDL_SCANCODE_F10, 0x44, 0x79, kNoVirtualKey},
    {SDL_SCANCODE_F11, 0x57, 0x7A, kNoVirtualKey},
    {SDL_SCANCODE_F12, 0x58, 0x7B, kNoVirtualKey},
    {SDL_SCANCODE_PRINTSCREEN, 0xB7, 0x2C, kNoVirtualKey},
    {SDL_SCANCODE_SCROLLLOCK, 0x46, 0x91, kNoVirtualKey},
    {SDL_SCANCODE_PAUSE, 0xC5, 0x13, kNoVirtualKey},
    {SDL_SCANCODE_INSERT, 0xD2, 0x2D, kNoVirtualKey},
    {SDL_SCANCODE_HOME, 0xC7, 0x24, kNoVirtualKey},
    {SDL_SCANCODE_PAGEUP, 0xC9, 0x21, kNoVirtualKey},
    {SDL_SCANCODE_DELETE, 0xD3, 0x2E, kNoVirtualKey},
    {SDL_SCANCODE_END, 0xCF, 0x23, kNoVirtualKey},
    {SDL_SCANCODE_PAGEDOWN, 0xD1, 0x22, kNoVirtualKey},
    {SDL_SCANCODE_RIGHT, 0xCD, 0x27, kNoVirtualKey},
    {SDL_SCANCODE_LEFT, 0xCB, 0x25, kNoVirtualKey},
    {SDL_SCANCODE_DOWN, 0xD0, 0x28, kNoVirtualKey},
    {SDL_SCANCODE_UP, 0xC8, 0x26, kNoVirtualKey},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45, 0x90, kNoVirtualKey},
    {SDL_SCANCODE_KP_DIVIDE, 0xB5, 0x6F, kNoVirtualKey},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37, 0x6A, kNoVirtualKey},
    {SDL_SCANCODE_KP_MINUS, 0x4A, 0x6D, kNoVirtualKey},
    {SDL_SCANCODE_KP_PLUS, 0x4E, 0x6B, kNoVirtualKey},
    {SDL_SCANCODE_KP_ENTER, 0x9C, 0x0D, kNoVirtualKey},
    {SDL_SCANCODE_KP_1, 0x4F, 0x61, 0x23},
    {SDL_SCANCODE_KP_2, 0x50, 0x62, 0x28},
    {SDL_SCANCODE_KP_3, 0x51, 0x63, 0x22},
    {SDL_SCANCODE_KP_4, 0x4B, 0x64, 0x25},
    {SDL_SCANCODE_KP_5, 0x4C, 0x65, 0x0C},
    {SDL_SCANCODE_KP_6, 0x4D, 0x66, 0x27},
    {SDL_SCANCODE_KP_7, 0x47, 0x67, 0x24},
    {SDL_SCANCODE_KP_8, 0x48, 0x68, 0x26},
    {SDL_SCANCODE_KP_9, 0x49, 0x69, 0x21},
    {SDL_SCANCODE_KP_0, 0x52, 0x60, 0x2D},
    {SDL_SCANCODE_KP_PERIOD, 0x53, 0x6E, 0x2E},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56, 0xE2, kNoVirtualKey},
    {SDL_SCANCODE_APPLICATION, 0xDD, 0x5D, kNoVirtualKey},
    {SDL_SCANCODE_LCTRL, 0x1D, 0x11, kNoVirtualKey},
    {SDL_SCANCODE_LSHIFT, 0x2A, 0x10, kNoVirtualKey},
    {SDL_SCANCODE_LALT, 0x38, 0x12, kNoVirtualKey},
    {SDL_SCANCODE_LGUI, 0xDB, 0x5B, kNoVirtualKey},
    {SDL_SCANCODE_RCTRL, 0x9D, 0x11, kNoVirtualKey},
    {SDL_SCANCODE_RSHIFT, 0x36, 0x10, kNoVirtualKey},
    {SDL_SCANCODE_RALT, 0xB8, 0x12, kNoVirtualKey},
    {SDL_SCANCODE_RGUI, 0xDC, 0x5C, kNoVirtualKey},
};

}  // namespace

// Null is an ordinary result here: the translation then queues no message for the key.
const KeyInfo* KeyBySdl(SDL_Scancode sc) {
  for (const KeyInfo& k : kKeys) {
    if (k.sdl == sc) return &k;
  }
  return nullptr;
}

// Compares as int, so a number outside a byte, such as -1 or 0x11E, matches nothing instead of
// wrapping round to the 0x1E of A. InjectKeyEvent turns the null into false.
const KeyInfo* KeyByNumber(int number) {
  for (const KeyInfo& k : kKeys) {
    if (k.number == number) return &k;
  }
  return nullptr;
}

// Works in three steps: keys outside the letter and punctuation groups keep their US number, a sym
// from a to z gives its capital, and other characters are looked up in kPunct.
uint8_t LayoutVirtualKey(const KeyInfo& key, SDL_Keycode sym) {
  const bool letter = key.sdl >= SDL_SCANCODE_A && key.sdl <= SDL_SCANCODE_Z;
  // Relies on SDL numbering the punctuation keys in one run from MINUS to SLASH. The digit row
  // lies outside both groups, so it reports '0' to '9' even on a layout that types other
  // characters there.
  const bool punctuation = (key.sdl >= SDL_SCANCODE_MINUS && key.sdl <= SDL_SCANCODE_SLASH) ||
                           key.sdl == SDL_SCANCODE_NONUSBACKSLASH;
  if (!letter && !punctuation) return key.vk;
  // Applies to punctuation keys too: on a French layout the US semicolon key types m and reports
  // 'M'. SDL's sym ignores Shift, hence the test for lower case alone.
  if (sym >= 'a' && sym <= 'z') return static_cast<uint8_t>(sym - 'a' + 'A');
  struct Punct {
    SDL_Keycode sym;
    uint8_t vk;
  };
  // Each sym appears once, so the order of rows does not matter, but a virtual key may appear
  // twice: 0xDB serves '[' as well as 0xDF, the German sharp s. Syms above 0x7F are Unicode code
  // points, as SDL uses for character keys.
  static constexpr Punct kPunct[] = {
      {';', 0xBA},
      {'=', 0xBB},
      {',', 0xBC},
      {'-', 0xBD},
      {'.', 0xBE},
      {'/', 0xBF},
      {'`', 0xC0},
      {'[', 0xDB},
      {'\\', 0xDC},
      {']', 0xDD},
      {'\'', 0xDE},
      // German layout
      {0xFC, 0xBA},
      {'+', 0xBB},
      {'#', 0xBF},
      {0xF6, 0xC0},
      {0xDF, 0xDB},
      {'^', 0xDC},
      {0xB4, 0xDD},
      {0xE4, 0xDE},
      {'<', 0xE2},
  };
  for (const Punct& p : kPunct) {
    if (p.sym == sym) return p.vk;
  }
  // A character not listed falls back to the key's US number: 0xF9 on the apostrophe key still
  // reports 0xDE.
  return key.vk;
}

}  // namespace platform::detail
