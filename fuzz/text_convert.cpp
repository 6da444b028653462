// Fuzzes the text conversions with arbitrary bytes: read as UTF-8, as
// Windows-1252, as code page 437 and (in pairs) as UTF-16 units. Whatever the
// input, a conversion's result must survive the next trip unchanged.
#include "platform/Text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // UTF-8 through UTF-16 and back is stable after one pass, and the narrow
  // text does not depend on the way taken.
  const std::u16string wide = platform::Utf8ToUtf16(bytes);
  const std::string utf8 = platform::Utf16ToUtf8(wide);
  Check(platform::Utf8ToUtf16(utf8) == wide);
  Check(platform::Utf16ToUtf8(platform::Utf8ToUtf16(utf8)) == utf8);
  Check(platform::Utf8ToWindows1252(bytes) == platform::Utf16ToWindows1252(wide));

  // Windows-1252 through either Unicode form is the identity.
  Check(platform::Utf8ToWindows1252(platform::Windows1252ToUtf8(bytes)) == bytes);
  Check(platform::Utf16ToWindows1252(platform::Windows1252ToUtf16(bytes)) == bytes);

  // UTF-16 units, lone surrogates included, are repaired in one pass.
  std::u16string units(size / 2, u'\0');
  for (size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  }
  const std::u16string repaired = platform::Utf8ToUtf16(platform::Utf16ToUtf8(units));
  Check(platform::Utf8ToUtf16(platform::Utf16ToUtf8(repaired)) == repaired);

  // A code page 437 byte that has a Windows-1252 letter comes back from it.
  for (char c : bytes) {
    const char windows = platform::Cp437ToWindows1252(c);
    if (windows != '?') Check(platform::Windows1252ToCp437(windows) == c);
  }
  return 0;
}
