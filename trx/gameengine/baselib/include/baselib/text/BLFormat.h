// printf-style formatting with the rules of the Windows runtime library, on
// which the game's texts rely (glibc's differ):
//
// - In a narrow format "%s" takes a narrow (Windows-1252) string and "%S" a
//   wide (UTF-16) one; in a wide format the other way round. "%hs" is always
//   narrow, "%ls" and "%ws" always wide; "%c" and "%C" follow the same rule.
//   A wide argument in narrow output is converted to Windows-1252 ('?' for
//   what that code page cannot hold), a narrow one in wide output from it.
// - A null string prints "(null)". "%p" prints all 16 hexadecimal digits of
//   the address in capitals. "%#x" of 0 prints "0x0". The "0" flag pads
//   strings with zeros too. The size prefixes "I", "I32" and "I64" are read
//   besides "hh", "h", "l", "ll", "L", "j", "z" and "t"; "l" is this
//   platform's long.
// - Numbers always use the C locale's decimal point. A floating-point
//   precision above 512 counts as 512.
// - "%n" writes nothing (its pointer is taken and ignored). A conversion that
//   is not understood is copied into the output as it stands.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <type_traits>

// The count convention of the runtime's _vsnprintf: at most count characters
// are written. When the output is shorter than count it is terminated and its
// length returned; when it is exactly count long it is written without
// terminator and count is returned; when it is longer, its first count
// characters are written without terminator and the result is -1. A null
// format formats nothing. The buffer may be null when count is 0.
int BLVsnprintf(char* buffer, size_t count, const char* format, va_list args);
int BLVsnwprintf(char16_t* buffer, size_t count, const char16_t* format, va_list args);

// How an argument of the string classes' formatting operations passes the
// runtime's variable argument list: scalars and pointers as they are, the
// string classes as their text (their own overloads, found by argument
// lookup). Anything else, which would reach the format as garbage, does not
// compile.
template <class T>
std::decay_t<const T> BLFormatArg(const T& value) {
  using Passed = std::decay_t<const T>;
  static_assert(std::is_arithmetic_v<Passed> || std::is_pointer_v<Passed> ||
                    std::is_enum_v<Passed> || std::is_null_pointer_v<Passed>,
                "only numbers, pointers and the base library's strings can be formatted");
  return value;
}
