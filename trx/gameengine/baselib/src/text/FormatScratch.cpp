#include "text/FormatScratch.h"

#include "baselib/text/BLFormat.h"

#include <memory>

namespace bl_text {

namespace {

// Taken from the heap on a thread's first formatting and kept until the
// thread ends: thread-local arrays of this size would come out of every
// thread's stack, also of threads that never format.
template <class Char>
Char* Scratch() {
  thread_local std::unique_ptr<Char[]> t_buffer;
  if (!t_buffer) t_buffer.reset(new Char[kFormatChars]);
  return t_buffer.get();
}

}  // namespace

int FormatToScratch(const char* format, va_list args, const char** text) {
  char* buffer = Scratch<char>();
  const int length = BLVsnprintf(buffer, kFormatChars - 1, format, args);
  buffer[kFormatChars - 1] = 0;
  *text = buffer;
  return length < 0 ? kFormatChars : length;
}

int FormatToScratch(const char16_t* format, va_list args, const char16_t** text) {
  char16_t* buffer = Scratch<char16_t>();
  const int length = BLVsnwprintf(buffer, kFormatChars - 1, format, args);
  buffer[kFormatChars - 1] = 0;
  *text = buffer;
  return length < 0 ? kFormatChars : length;
}

}  // namespace bl_text
