/*
 * Turns a lower-case key name into its numeric key code, or 0 when the name is null, empty or
 * unknown.
 */
#include "xgui/core/XKeyNames.h"

#include <cstring>

namespace {

struct XKeyName {
  const char* name;
  int code;
};

// The few named keys; letters, digits and function keys follow their runs.
constexpr XKeyName kXNamedKeys[] = {
    {"esc", 27}, {",", 188}, {".", 190}, {"-", 189}, {"+", 187}, {"enter", 13},
};

}  // namespace

int XLookupKeyName(const char* name) {
  if (name == nullptr || name[0] == '\0') return 0;
  const size_t length = std::strlen(name);
  if (length == 1) {
    const char c = name[0];
    // Letters run upward from 65, so "s" gives 65 + 18 = 83.
    if (c >= 'a' && c <= 'z') return 65 + (c - 'a');
    if (c >= '0' && c <= '9') return 48 + (c - '0');
  }
  if (name[0] == 'f' && (length == 2 || length == 3) && name[1] >= '1' && name[1] <= '9') {
    int n = name[1] - '0';
    if (length == 3) {
      // Of the three-character names only f10 to f12 pass; "f12" gives n = 12 and returns 123.
      if (name[1] != '1' || name[2] < '0' || name[2] > '2') return 0;
      n = 10 + (name[2] - '0');
    }
    return 111 + n;
  }
  for (const XKeyName& k : kXNamedKeys) {
    if (std::strcmp(k.name, name) == 0) return k.code;
  }
  return 0;
}
