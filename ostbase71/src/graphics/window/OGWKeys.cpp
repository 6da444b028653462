// The key table, and where each scan code and virtual key lands in it.
#include "graphics/window/OGWKeys.h"

#include <cstring>

namespace {

// Key codes by name.
enum : uint8_t {
  // KeyCodeOfMessage returns this code, as a plain 1, for a shift key whose scan code names
  // neither side; 2 and 3 are written out there as well, so these values must stay in step.
  kAny = 1,
  kLeftShift = 2,
  kRightShift = 3,
  kLeftControl = 4,
  kRightControl = 5,
  kLeftAlt = 6,
  kAltGr = 7,
  kBackspace = 8,
  kTab = 9,
  kLeftWin = 10,
  kRightWin = 11,
  kMenu = 12,
  kEnter = 13,
  kLeftMeta = 17,
  kRightMeta = 18,
  kInsert = 21,
  kDelete = 22,
  kHome = 23,
  kEnd = 24,
  kPgUp = 25,
  kPgDn = 26,
  kEsc = 27,
  kUp = 28,
  kDown = 29,
  kLeft = 30,
  kRight = 31,
  kSpace = 32,
  kComma = 33,
  kPeriod = 34,
  kMinus = 35,
  kGrave = 36,
  // Digits and letters use their ASCII values as key codes, 48 to 57 and 65 to 90. The named codes
  // leave those ranges free: this one follows '9', and kPadSlash follows 'Z'.
  kCapsLock = 58,
  kScrollLock = 59,
  kNumLock = 60,
  kPrintScreen = 61,
  kPause = 62,
  kPadSlash = 91,
  kPadStar = 92,
  kPadMinus = 93,
  kPadPlus = 94,
  kPadEnter = 95,
  kPadDel = 96,
  kPadIns = 97,
  kPadEnd = 98,
  kPadDown = 99,
  kPadPgDn = 100,
  kPadLeft = 101,
  kPad5 = 102,
  kPadRight = 103,
  kPadHome = 104,
  kPadUp = 105,
  kPadPgUp = 106,
  // Build counts the function keys up from here, so the codes 110 to 121 must stay in one run.
  kF1 = 110,
  // The codes 130 to 136 are reached only on a layout that is not German, 140 to 148 only on a
  // German one.
  kEquals = 130,
  kLeftBracket = 131,
  kRightBracket = 132,
  kSemicolon = 133,
  kApostrophe = 134,
  kBackslash = 135,
  kSlash = 136,
  kSharpS = 140,
  kAcute = 141,
  kUUmlaut = 142,
  kPlus = 143,
  kOUmlaut = 144,
  kAUmlaut = 145,
  kHash = 146,
  kLess = 147,
  kCaret = 148,
};

// The code is the index into g_table; normal and shifted are 0 for a key that gives no character.
struct Named {
  uint8_t code;
  const char* name;
  char normal;
  char shifted;
};

// Entries are placed by their code, so their order here does not matter. Digits and letters are
// missing because Build fills them in loops. Characters beyond ASCII are single bytes, so that
// each fits into a char.
constexpr Named kNamed[] = {
    {0, "Undefined", 0, 0},
    {kAny, "Any", 0, 0},
    {kLeftShift, "Left Shift", 0, 0},
    {kRightShift, "Right Shift", 0, 0},
    {kLeftControl, "Left Control", 0, 0},
    {kRightControl, "Right Control", 0, 0},
    {kLeftAlt, "Left Alt", 0, 0},
    {kAltGr, "Alt Gr", 0, 0},
    {kBackspace, "Backspace", 0, 0},
    {kTab, "Tab", 0, 0},
    {kLeftWin, "Left WinKey", 0, 0},
    {kRightWin, "Right WinKey", 0, 0},
    {kMenu, "Menu Key", 0, 0},
    {kEnter, "Enter", 0, 0},
    {14, "Left Command", 0, 0},
    {15, "Right Command", 0, 0},
    {16, "Special", 0, 0},
    {kLeftMeta, "Left Meta", 0, 0},
    {kRightMeta, "Right Meta", 0, 0},
    {kInsert, "Insert", 0, 0},
    {kDelete, "Delete", 0, 0},
    {kHome, "Home", 0, 0},
    {kEnd, "End", 0, 0},
    {kPgUp, "PgUp", 0, 0},
    {kPgDn, "PgDn", 0, 0},
    {kEsc, "Esc", 0, 0},
    {kUp, "Up", 0, 0},
    {kDown, "Down", 0, 0},
    {kLeft, "Left", 0, 0},
    {kRight, "Right", 0, 0},
    {kSpace, "Space", ' ', ' '},
    {kComma, ",", ',', '<'},
    {kPeriod, ".", '.', '>'},
    {kMinus, "-", '-', '_'},
    {kGrave, "`", '`', '~'},
    {kCapsLock, "Caps Lock", 0, 0},
    {kScrollLock, "Scroll Lock", 0, 0},
    {kNumLock, "Num Lock", 0, 0},
    {kPrintScreen, "Print Screen", 0, 0},
    {kPause, "Pause", 0, 0},
    {kPadSlash, "Keypad /", '/', '/'},
    {kPadStar, "Keypad *", '*', '*'},
    {kPadMinus, "Keypad -", '-', '-'},
    {kPadPlus, "Keypad +", '+', '+'},
    {kPadEnter, "Keypad Enter", 0, 0},
    {kPadDel, "Keypad Del", 0, 0},
    {kPadIns, "Keypad Ins", 0, 0},
    {kPadEnd, "Keypad End", 0, 0},
    {kPadDown, "Keypad Down", 0, 0},
    {kPadPgDn, "Keypad PgDn", 0, 0},
    {kPadLeft, "Keypad Left", 0, 0},
    {kPad5, "Keypad 5", 0, 0},
    {kPadRight, "Keypad Right", 0, 0},
    {kPadHome, "Keypad Home", 0, 0},
    {kPadUp, "Keypad Up", 0, 0},
    {kPadPgUp, "Keypad PgUp", 0, 0},
    {110, "F1", 0, 0},
    {111, "F2", 0, 0},
    {112, "F3", 0, 0},
    {113, "F4", 0, 0},
    {114, "F5", 0, 0},
    {115, "F6", 0, 0},
    {116, "F7", 0, 0},
    {117, "F8", 0, 0},
    {118, "F9", 0, 0},
    {119, "F10", 0, 0},
    {120, "F11", 0, 0},
    {121, "F12", 0, 0},
    {kEquals, "=", '=', '+'},
    {kLeftBracket, "[", '[', '{'},
    {kRightBracket, "]", ']', '}'},
    {kSemicolon, ";", ';', ':'},
    {kApostrophe, "'", '\'', '"'},
    {kBackslash, "\\", '\\', '|'},
    {kSlash, "/", '/', '?'},
    {kSharpS, "\xDF", '\xDF', '?'},
    {kAcute, "\xB4", '\xB4', '`'},
    {kUUmlaut, "\xDC", '\xFC', '\xDC'},
    {kPlus, "+", '+', '*'},
    {kOUmlaut, "\xD6", '\xF6', '\xD6'},
    {kAUmlaut, "\xC4", '\xE4', '\xC4'},
    {kHash, "#", '#', '\''},
    {kLess, "<", '<', '>'},
    {kCaret, "^", '^', '\xB0'},
};

// The digits' names, and their shifted characters on other layouts and on a
// German one.
constexpr const char* kDigitNames[10] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
// Both arrays are indexed by the digit itself, with 0 first: shift and 2 gives '@' here and '"' in
// the German array.
constexpr char kDigitShifted[10] = {')', '!', '@', '#', '$', '%', '^', '&', '*', '('};
constexpr char kGermanDigitShifted[10] = {'=', '!', '"', '\xA7', '$', '%', '&', '/', '(', ')'};
constexpr const char* kLetterNames[26] = {"A", "B", "C", "D", "E", "F", "G", "H", "I",
                                          "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                                          "S", "T", "U", "V", "W", "X", "Y", "Z"};

struct Pair {
  uint8_t from;
  uint8_t code;
};

// Keys with an extended scan code have 0x80 added: 0x1C is the main Enter and 0x9C the keypad's,
// 0x47 is Home on the keypad and 0xC7 the separate key. Digits and F1 to F10 come from loops in
// Build; F11 and F12 are listed because their scan codes do not follow F10's 0x44.
constexpr Pair kScanCommon[] = {
    {0x01, kEsc},        {0x0E, kBackspace},   {0x0F, kTab},        {0x10, 'Q'},
    {0x11, 'W'},         {0x12, 'E'},          {0x13, 'R'},         {0x14, 'T'},
    {0x16, 'U'},         {0x17, 'I'},          {0x18, 'O'},         {0x19, 'P'},
    {0x1C, kEnter},      {0x1D, kLeftControl}, {0x1E, 'A'},         {0x1F, 'S'},
    {0x20, 'D'},         {0x21, 'F'},          {0x22, 'G'},         {0x23, 'H'},
    {0x24, 'J'},         {0x25, 'K'},          {0x26, 'L'},         {0x2A, kLeftShift},
    {0x2D, 'X'},         {0x2E, 'C'},          {0x2F, 'V'},         {0x30, 'B'},
    {0x31, 'N'},         {0x32, 'M'},          {0x33, kComma},      {0x34, kPeriod},
    {0x36, kRightShift}, {0x37, kPadStar},     {0x38, kLeftAlt},    {0x39, kSpace},
    {0x3A, kCapsLock},   {0x45, kNumLock},     {0x46, kScrollLock}, {0x47, kPadHome},
    {0x48, kPadUp},      {0x49, kPadPgUp},     {0x4A, kPadMinus},   {0x4B, kPadLeft},
    {0x4C, kPad5},       {0x4D, kPadRight},    {0x4E, kPadPlus},    {0x4F, kPadEnd},
    {0x50, kPadDown},    {0x51, kPadPgDn},     {0x52, kPadIns},     {0x53, kPadDel},
    {0x57, 120},         {0x58, 121},          {0x9C, kPadEnter},   {0x9D, kRightControl},
    {0xB5, kPadSlash},   {0xB7, kPrintScreen}, {0xB8, kAltGr},      {0xC5, kPause},
    {0xC7, kHome},       {0xC8, kUp},          {0xC9, kPgUp},       {0xCB, kLeft},
    {0xCD, kRight},      {0xCF, kEnd},         {0xD0, kDown},       {0xD1, kPgDn},
    {0xD2, kInsert},     {0xD3, kDelete},      {0xDB, kLeftWin},    {0xDC, kRightWin},
    {0xDD, kMenu},
};

struct LayoutPair {
  uint8_t from;
  uint8_t other;
  uint8_t german;
};

// Scan codes name a place on the keyboard, so the same place gives another key per layout: 0x15 is
// Y or, on a German layout, Z, and 0x2C the reverse. The 0 for 0x56 means that the key has no code
// outside the German layout.
constexpr LayoutPair kScanByLayout[] = {
    {0x0C, kMinus, kSharpS},
    {0x0D, kEquals, kAcute},
    {0x15, 'Y', 'Z'},
    {0x1A, kLeftBracket, kUUmlaut},
    {0x1B, kRightBracket, kPlus},
    {0x27, kSemicolon, kOUmlaut},
    {0x28, kApostrophe, kAUmlaut},
    {0x29, kGrave, kCaret},
    {0x2B, kBackslash, kHash},
    {0x2C, 'Z', 'Y'},
    {0x35, kSlash, kMinus},
    {0x56, 0, kLess},
};

// Without the extended flag the navigation keys are those of the keypad. Its digits have virtual
// keys of their own while Num Lock is on, and both lead to one code: 0x24 and 0x67 give kPadHome,
// so Num Lock does not change which key is seen.
constexpr Pair kVkCommon[] = {
    {0x08, kBackspace},    {0x09, kTab},         {0x0C, kPad5},       {0x0D, kEnter},
    {0x10, kLeftShift},    {0x11, kLeftControl}, {0x12, kLeftAlt},    {0x13, kPause},
    {0x14, kCapsLock},     {0x1B, kEsc},         {0x20, kSpace},      {0x21, kPadPgUp},
    {0x22, kPadPgDn},      {0x23, kPadEnd},      {0x24, kPadHome},    {0x25, kPadLeft},
    {0x26, kPadUp},        {0x27, kPadRight},    {0x28, kPadDown},    {0x2C, kPrintScreen},
    {0x2D, kPadIns},       {0x2E, kPadDel},      {0x5B, kLeftWin},    {0x5C, kRightWin},
    {0x5D, kMenu},         {0x60, kPadIns},      {0x61, kPadEnd},     {0x62, kPadDown},
    {0x63, kPadPgDn},      {0x64, kPadLeft},     {0x65, kPad5},       {0x66, kPadRight},
    {0x67, kPadHome},      {0x68, kPadUp},       {0x69, kPadPgUp},    {0x6A, kPadStar},
    {0x6B, kPadPlus},      {0x6D, kPadMinus},    {0x6F, kPadSlash},   {0x90, kNumLock},
    {0x91, kScrollLock},   {0xA0, kLeftShift},   {0xA1, kRightShift}, {0xA2, kLeftControl},
    {0xA3, kRightControl}, {0xA4, kLeftMeta},    {0xA5, kRightMeta},  {0xBC, kComma},
    {0xBD, kMinus},        {0xBE, kPeriod},
};

// Y and Z need no entry here, unlike in kScanByLayout, because the system has already applied the
// layout to the virtual key of a letter.
constexpr LayoutPair kVkByLayout[] = {
    {0xBA, kSemicolon, kUUmlaut},  {0xBB, kEquals, kPlus},        {0xBF, kSlash, kHash},
    {0xC0, kGrave, kOUmlaut},      {0xDB, kLeftBracket, kSharpS}, {0xDC, kBackslash, kCaret},
    {0xDD, kRightBracket, kAcute}, {0xDE, kApostrophe, kAUmlaut}, {0xE2, 0, kLess},
};

// An extended key is looked up in this map alone, without falling back to byVirtualKey. A key
// missing here gives 0 and is ignored, which is why some keys, such as 0x5B, stand in both lists.
constexpr Pair kVkExtended[] = {
    {0x0D, kPadEnter}, {0x11, kRightControl}, {0x12, kAltGr},    {0x21, kPgUp},    {0x22, kPgDn},
    {0x23, kEnd},      {0x24, kHome},         {0x25, kLeft},     {0x26, kUp},      {0x27, kRight},
    {0x28, kDown},     {0x2C, kPrintScreen},  {0x2D, kInsert},   {0x2E, kDelete},  {0x5B, kLeftWin},
    {0x5C, kRightWin}, {0x5D, kMenu},         {0x6F, kPadSlash}, {0x90, kNumLock},
};

// One entry for each index from 0 to 255, and a last one with code -1 that marks the end.
OGWKey_t g_table[257];
OGWKeyMaps g_maps;

// Later steps overwrite earlier ones, so the order matters: defaults, named keys, digits and
// letters, then the German changes. Each run sets everything anew, and nothing of the former
// layout remains.
void Build(bool german) {
  for (int i = 0; i < 256; ++i) g_table[i] = OGWKey_t{i, 0, 0, ""};
  // Entries 40 to 43 carry the codes 38 to 41; callers that read the table
  // by index see what they always saw.
  for (int i = 40; i <= 43; ++i) g_table[i].code = i - 2;
  g_table[256] = OGWKey_t{-1, 0, 0, ""};
  for (const Named& n : kNamed) {
    g_table[n.code].name = n.name;
    g_table[n.code].normal = n.normal;
    g_table[n.code].shifted = n.shifted;
  }
  for (int d = 0; d < 10; ++d) {
    OGWKey_t& k = g_table['0' + d];
    k.name = kDigitNames[d];
    k.normal = static_cast<char>('0' + d);
    k.shifted = german ? kGermanDigitShifted[d] : kDigitShifted[d];
  }
  for (int l = 0; l < 26; ++l) {
    OGWKey_t& k = g_table['A' + l];
    k.name = kLetterNames[l];
    k.normal = static_cast<char>('a' + l);
    k.shifted = static_cast<char>('A' + l);
  }
  // Comma and period keep their key codes on both layouts and differ only in the shifted
  // character. This must come after the loop over kNamed, which would put '<' and '>' back.
  if (german) {
    g_table[kComma].shifted = ';';
    g_table[kPeriod].shifted = ':';
  }

  // Zero stands for no key code, so whatever the lists below do not name is ignored by the input
  // code.
  std::memset(&g_maps, 0, sizeof(g_maps));
  // The digit row starts with 1 at scan code 0x02 and reaches 9 at 0x0A; 0 comes after the 9, so
  // it is set apart.
  for (int d = 1; d <= 9; ++d) g_maps.byScanCode[1 + d] = static_cast<uint8_t>('0' + d);
  g_maps.byScanCode[0x0B] = '0';
  for (int f = 0; f < 10; ++f) g_maps.byScanCode[0x3B + f] = static_cast<uint8_t>(kF1 + f);
  for (const Pair& p : kScanCommon) g_maps.byScanCode[p.from] = p.code;
  for (const LayoutPair& p : kScanByLayout) g_maps.byScanCode[p.from] = german ? p.german : p.other;

  for (int d = 0; d < 10; ++d) g_maps.byVirtualKey[0x30 + d] = static_cast<uint8_t>('0' + d);
  for (int l = 0; l < 26; ++l) g_maps.byVirtualKey[0x41 + l] = static_cast<uint8_t>('A' + l);
  // F1 is 0x70; F10, with f at 9, is 0x79 and gets code 119. That is the system key OnKeyMessage
  // lets through.
  for (int f = 0; f < 12; ++f) g_maps.byVirtualKey[0x70 + f] = static_cast<uint8_t>(kF1 + f);
  for (const Pair& p : kVkCommon) g_maps.byVirtualKey[p.from] = p.code;
  for (const LayoutPair& p : kVkByLayout) g_maps.byVirtualKey[p.from] = german ? p.german : p.other;
  for (const Pair& p : kVkExtended) g_maps.byExtendedVirtualKey[p.from] = p.code;
}

// The table exists before the layer starts, for a layout that is not German.
const bool g_bBuilt = (Build(false), true);

}  // namespace

// Rebuilds in place: pointers and references handed out earlier stay valid but show the new
// layout's contents.
void OGWBuildKeyTables(bool german) {
  Build(german);
}

const OGWKeyMaps& OGWGetKeyMaps() {
  return g_maps;
}

// A caller can walk the entries until it meets code -1. The index is the key code that the input
// functions take; the code field differs from it in entries 40 to 43.
const OGWKey_t* OGWGetKeyTable() {
  return g_table;
}
