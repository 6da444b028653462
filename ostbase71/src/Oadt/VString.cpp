// VString: construction, assignment, appending, comparison and the simple
// edits. Formatting, parsing and wildcard matching live in VStringFormat.cpp,
// VStringParse.cpp and VStringMatch.cpp.
#include "ostbase71/Oadt/VString.h"

#include "Oadt/VStringText.h"

#include <climits>
#include <cstdlib>
#include <cstring>

using vstring_detail::CopyText;

const char* VString::s_EmptyString = "";

namespace vstring_detail {

locale_t CLocale() {
  static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return c;
}

char* CopyText(const char* text, size_t length) {
  char* copy = static_cast<char*>(std::malloc(length + 1));
  if (!copy) return nullptr;
  if (length) std::memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

}  // namespace vstring_detail

VString::VString() : m_pString(nullptr), m_iLen(0) {}

VString::VString(const char* text) : m_pString(nullptr), m_iLen(0) {
  if (!text) return;
  const size_t length = std::strlen(text);
  m_pString = CopyText(text, length);
  if (m_pString) m_iLen = static_cast<int>(length);
}

VString::VString(char c) : m_pString(nullptr), m_iLen(0) {
  m_pString = CopyText(&c, 1);
  if (m_pString) m_iLen = 1;
}

VString::VString(int value) : m_pString(nullptr), m_iLen(0) {
  Format("%d", value);
}

VString::VString(double value) : m_pString(nullptr), m_iLen(0) {
  VarToString(value);
}

VString::VString(const VString& other) : m_pString(nullptr), m_iLen(0) {
  if (!other.m_pString) return;
  m_pString = CopyText(other.m_pString, static_cast<size_t>(other.m_iLen));
  if (m_pString) m_iLen = other.m_iLen;
}

VString::~VString() {
  std::free(m_pString);
}

VString& VString::operator=(const char* text) {
  if (!text) text = "";
  const size_t length = std::strlen(text);
  char* copy = CopyText(text, length);  // before freeing: text may be our own
  std::free(m_pString);
  m_pString = copy;
  m_iLen = copy ? static_cast<int>(length) : 0;
  return *this;
}

VString& VString::operator=(const VString& other) {
  if (this == &other) return *this;
  if (!other.m_pString) return *this = "";
  char* copy = CopyText(other.m_pString, static_cast<size_t>(other.m_iLen));
  std::free(m_pString);
  m_pString = copy;
  m_iLen = copy ? other.m_iLen : 0;
  return *this;
}

VString& VString::operator=(double value) {
  VarToString(value);
  return *this;
}

VString& VString::operator+=(const VString& other) {
  if (other.m_iLen <= 0) return *this;
  const size_t own = static_cast<size_t>(m_iLen);
  const size_t added = static_cast<size_t>(other.m_iLen);
  if (own + added > static_cast<size_t>(INT_MAX)) return *this;
  char* joined = static_cast<char*>(std::malloc(own + added + 1));
  if (!joined) return *this;
  // The buffer is sized from the stored lengths, but the texts are joined as
  // they read: a caller may have cut the text short through GetChar (say, at
  // the last backslash of a path), and the appended text follows that cut.
  const size_t ownText = m_pString ? strnlen(m_pString, own) : 0;
  const size_t addedText = other.m_pString ? strnlen(other.m_pString, added) : 0;
  if (ownText) std::memcpy(joined, m_pString, ownText);
  if (addedText) std::memcpy(joined + ownText, other.m_pString, addedText);
  // Zeroing the rest too leaves no undefined bytes for copies, which copy
  // the whole stored length.
  std::memset(joined + ownText + addedText, 0, own + added + 1 - ownText - addedText);
  std::free(m_pString);
  m_pString = joined;
  m_iLen = static_cast<int>(own + added);
  return *this;
}

VString& VString::operator+=(const char* text) {
  return *this += VString(text);
}
VString& VString::operator+=(char c) {
  return *this += VString(c);
}
VString& VString::operator+=(double value) {
  return *this += VString(value);
}

bool VString::operator==(const char* text) const {
  if (!text) return false;
  const size_t length = m_pString ? std::strlen(m_pString) : 0;
  if (std::strlen(text) != length) return false;
  if (length == 0) return true;
  return std::memcmp(m_pString, text, length) == 0;
}

bool VString::operator==(const VString& other) const {
  return *this == other.m_pString;
}

bool VString::operator!=(const char* text) const {
  if (!text || !m_pString) return true;
  return std::strcmp(m_pString, text) != 0;
}

bool VString::operator!=(const VString& other) const {
  return *this != other.m_pString;
}

int VString::GetLength() const {
  return m_pString ? static_cast<int>(std::strlen(m_pString)) : 0;
}

bool VString::EndsWith(char c) const {
  const int length = GetLength();
  return length > 0 && m_pString[length - 1] == c;
}

// Only ASCII letters change: the engine ran with the C run-time's "C" locale,
// in which the bytes above 127 are no letters.
void VString::ToUpper() {
  if (!m_pString) return;
  for (char* p = m_pString; *p; ++p) {
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 32);
  }
}

void VString::ToLower() {
  if (!m_pString) return;
  for (char* p = m_pString; *p; ++p) {
    if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p + 32);
  }
}

void VString::Left(const char* source, int count) {
  if (!source || count <= 0) {
    Reset();
    return;
  }
  // A source shorter than count is taken whole; the stored length then stays
  // the real length, so that later appends are not hidden behind padding.
  const size_t length = strnlen(source, static_cast<size_t>(count));
  char* copy = CopyText(source, length);
  std::free(m_pString);
  m_pString = copy;
  m_iLen = copy ? static_cast<int>(length) : 0;
}

void VString::Reset() {
  std::free(m_pString);
  m_pString = nullptr;
  m_iLen = 0;
}
