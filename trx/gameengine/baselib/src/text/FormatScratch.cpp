#include "text/FormatScratch.h"

#include "baselib/text/BLFormat.h"

namespace bl_text {

namespace {

thread_local char t_narrow[kFormatChars];
thread_local char16_t t_wide[kFormatChars];

}  // namespace

int FormatToScratch(const char* format, va_list args, const char** text) {
  const int length = BLVsnprintf(t_narrow, kFormatChars - 1, format, args);
  t_narrow[kFormatChars - 1] = 0;
  *text = t_narrow;
  return length < 0 ? kFormatChars : length;
}

int FormatToScratch(const char16_t* format, va_list args, const char16_t** text) {
  const int length = BLVsnwprintf(t_wide, kFormatChars - 1, format, args);
  t_wide[kFormatChars - 1] = 0;
  *text = t_wide;
  return length < 0 ? kFormatChars : length;
}

}  // namespace bl_text
