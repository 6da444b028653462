// Comparing names without regard to case, as the Windows C runtime's
// _stricmp and _wcsicmp do in the "C" locale the engine runs in: only the
// ASCII letters 'A'..'Z' and 'a'..'z' fold; every other byte or unit,
// those above 0x7F included, compares as itself, by its unsigned value.
// glibc's strcasecmp follows the process's locale instead, so names that must
// match the same way everywhere (files, settings keys, packages, registries)
// compare here.
//
// Ordering folds to lower case, as _stricmp does: '_' and the other
// characters between 'Z' and 'a' sort before the letters.
//
// Sized texts (string views) compare every byte, an embedded NUL included;
// pointer texts end at their first NUL and must not be null. All functions
// are safe to call from any thread.
#pragma once

#include "platform/Export.h"

#include <cstddef>
#include <string_view>

namespace platform {

constexpr char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr char16_t AsciiLower(char16_t c) {
  return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// -1, 0 or 1 as a sorts before, with or after b. A text that is a prefix of
// the other sorts first.
PLATFORM_API int CompareNoCase(std::string_view a, std::string_view b);
PLATFORM_API int CompareNoCase(const char* a, const char* b);
PLATFORM_API int CompareNoCase(const char16_t* a, const char16_t* b);

PLATFORM_API bool EqualNoCase(std::string_view a, std::string_view b);
PLATFORM_API bool EqualNoCase(std::u16string_view a, std::u16string_view b);

// Whether text begins with prefix. text is read no further than its NUL, so
// it may be shorter than the prefix; an empty prefix begins every text.
PLATFORM_API bool StartsWithNoCase(const char* text, std::string_view prefix);
PLATFORM_API bool StartsWithNoCase(const char16_t* text, std::u16string_view prefix);

PLATFORM_API bool EndsWithNoCase(std::string_view text, std::string_view suffix);

// For ordered containers (std::map<std::string, T, LessNoCase>) and sorting;
// transparent, so a lookup by string view makes no key.
struct LessNoCase {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return CompareNoCase(a, b) < 0; }
};

// For unordered containers: names equal without regard to case hash alike.
struct PLATFORM_API HashNoCase {
  using is_transparent = void;
  size_t operator()(std::string_view text) const;
  size_t operator()(std::u16string_view text) const;
};

struct EqualToNoCase {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return EqualNoCase(a, b); }
  bool operator()(std::u16string_view a, std::u16string_view b) const { return EqualNoCase(a, b); }
};

}  // namespace platform
