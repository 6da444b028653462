// The formatting buffers of the string classes: 8192 characters per thread
// and character width, shared by every formatting operation of that width
// (each copies its result out before it returns, so none overwrites another's
// result; threads never share one).
#pragma once

#include <cstdarg>

namespace bl_text {

constexpr int kFormatChars = 8192;

// Formats into the thread's buffer and sets text to the terminated result,
// cut to kFormatChars - 1 characters. Returns the runtime's result length,
// with an overflow counted as kFormatChars.
int FormatToScratch(const char* format, va_list args, const char** text);
int FormatToScratch(const char16_t* format, va_list args, const char16_t** text);

}  // namespace bl_text
