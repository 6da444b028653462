// What the VString sources share: the exact-size text copy and the "C" locale
// that numbers are written and read in. Only VString*.cpp include this header.
#pragma once

#include <locale.h>

#include <cstddef>

namespace vstring_detail {

// A new exactly sized copy of length bytes of text; null when the heap is exhausted.
char* CopyText(const char* text, size_t length);

// Numbers are always written and read with '.', whatever the process locale
// says; the user's separator is applied only by ConvertToLocale and
// ConvertFromLocale. Null when the locale cannot be made.
locale_t CLocale();

// Makes the "C" locale current for this thread while it lives.
class ScopedCLocale {
 public:
  ScopedCLocale() : m_previous(CLocale() ? uselocale(CLocale()) : static_cast<locale_t>(0)) {}
  ~ScopedCLocale() {
    if (m_previous) uselocale(m_previous);
  }
  ScopedCLocale(const ScopedCLocale&) = delete;
  ScopedCLocale& operator=(const ScopedCLocale&) = delete;

 private:
  locale_t m_previous;
};

}  // namespace vstring_detail
