// What the platform's own text users share beyond platform/Text.h.
#pragma once

#include <cstddef>

namespace platform::detail {

// Decodes the character, or the malformed piece, at the start of s (n > 0
// bytes left) under the rules of platform/Text.h. Returns its length in bytes
// (1 to 4) and stores its code point, U+FFFD for a malformed piece. Cutting a
// text only at these lengths keeps what each part decodes to.
size_t DecodeUtf8(const unsigned char* s, size_t n, char32_t* codePoint);

}  // namespace platform::detail
