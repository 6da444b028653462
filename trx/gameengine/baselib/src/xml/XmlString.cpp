/*
 * Holds a zero-terminated UTF-16 text either in a heap buffer the string owns or in memory it only
 * borrows, such as a document's arena. The borrowed flag decides whether the memory may be freed.
 * Constructors and assignments from text go through Assign, and buffers are obtained in Grow,
 * which also turns a borrowed text into an owned copy. An operation that runs out of room or
 * memory returns false and sets m_failed.
 */
#include "baselib/xml/XmlString.h"

#include "baselib/text/BLWString.h"
#include "platform/Text.h"
#include "xml/XmlArena.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

XmlString::XmlString(const char* narrow) {
  if (narrow == nullptr) return;
  const std::u16string wide = platform::Windows1252ToUtf16(narrow);
  Assign(wide.data(), static_cast<int>(wide.size()));
}

XmlString::XmlString(const char16_t* wide) {
  if (wide != nullptr) Assign(wide, static_cast<int>(std::char_traits<char16_t>::length(wide)));
}

XmlString::XmlString(const char16_t* wide, int length) {
  Assign(wide, length);
}

XmlString::XmlString(const XmlString& other) {
  Assign(other.m_data, other.m_length);
}

// Takes over the buffer with its borrowed flag and leaves the source without one, so the memory is
// not freed twice.
XmlString::XmlString(XmlString&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)),
      m_capacity(std::exchange(other.m_capacity, 0)),
      m_length(std::exchange(other.m_length, 0)),
      m_borrowed(std::exchange(other.m_borrowed, false)) {}

XmlString& XmlString::operator=(const XmlString& other) {
  if (this != &other) Assign(other.m_data, other.m_length);
  return *this;
}

XmlString& XmlString::operator=(XmlString&& other) noexcept {
  if (this != &other) {
    // A text of the heap moved into one that lives in an arena (XmlArena.h).
    if (m_borrowed && !other.m_borrowed && other.m_data != nullptr) bl_xml::NoteArenaChange();
    Drop();
    m_data = std::exchange(other.m_data, nullptr);
    m_capacity = std::exchange(other.m_capacity, 0);
    m_length = std::exchange(other.m_length, 0);
    m_borrowed = std::exchange(other.m_borrowed, false);
  }
  return *this;
}

XmlString& XmlString::operator=(const char16_t* wide) {
  if (wide == nullptr) {
    Clear();
  } else {
    Assign(wide, static_cast<int>(std::char_traits<char16_t>::length(wide)));
  }
  return *this;
}

XmlString::~XmlString() {
  if (!m_borrowed) std::free(m_data);
}

void XmlString::Drop() {
  if (!m_borrowed) std::free(m_data);
  m_data = nullptr;
  m_capacity = 0;
  m_length = 0;
  m_borrowed = false;
}

namespace bl_xml {
std::atomic<uint64_t> g_arenaChanges{0};
// Shared by the borrowed texts that Clear empties, so it must stay zero and must not be freed.
char16_t g_emptyText[1] = {0};
}  // namespace bl_xml

// A borrowed text is copied to the heap even when capacity already fits, with room for at least
// its units and terminator. On failure the old text and its buffer stay in place. New units are
// left unset, so callers write the terminator.
bool XmlString::Grow(int capacity) {
  if (m_borrowed) {
    // Whatever happens next, the document this text was read into no longer
    // holds only what it read.
    bl_xml::NoteArenaChange();
    const int wanted = std::max(capacity, m_length + 1);
    void* own = wanted <= INT_MAX / static_cast<int>(sizeof(char16_t))
                    ? std::malloc(static_cast<size_t>(wanted) * sizeof(char16_t))
                    : nullptr;
    if (own == nullptr) {
      m_failed = true;
      return false;
    }
    std::memcpy(own, m_data, static_cast<size_t>(m_length + 1) * sizeof(char16_t));
    m_data = static_cast<char16_t*>(own);
    m_capacity = wanted;
    m_borrowed = false;
    return true;
  }
  if (capacity <= m_capacity) return true;
  void* grown = nullptr;
  if (capacity <= INT_MAX / static_cast<int>(sizeof(char16_t))) {
    // realloc keeps the old block when it fails, so m_data is replaced only after the null check.
    grown = std::realloc(m_data, static_cast<size_t>(capacity) * sizeof(char16_t));
  }
  if (grown == nullptr) {
    m_failed = true;
    return false;
  }
  m_data = static_cast<char16_t*>(grown);
  m_capacity = capacity;
  return true;
}

bool XmlString::Reserve(int capacity) {
  if (!Grow(capacity)) return false;
  // A first allocation is uninitialised; this makes it a valid empty text.
  if (m_data != nullptr) m_data[m_length] = 0;
  return true;
}

bool XmlString::AppendGrowing(char16_t c) {
  // Room is needed for the new unit and the terminator: a capacity of 16 holds 15 units, and the
  // next append grows it to 32.
  if (m_length + 1 >= m_capacity) {
    const int doubled =
        m_capacity < 8 ? 16 : (m_capacity > INT_MAX / 4 ? INT_MAX / 2 : m_capacity * 2);
    if (m_length + 2 > doubled) {
      m_failed = true;
      return false;
    }
    if (!Grow(doubled)) return false;
  }
  m_data[m_length++] = c;
  m_data[m_length] = 0;
  return true;
}

bool XmlString::AppendGrowing(const char16_t* text, int length) {
  // Subtracting on the limit's side avoids an overflow in the sum and keeps needed within INT_MAX
  // / 2.
  if (length > INT_MAX / 2 - 1 - m_length) {
    m_failed = true;
    return false;
  }
  const int needed = m_length + length + 1;
  if (needed > m_capacity) {
    // Grow at least by half, so that a run of appends stays linear.
    const int wanted =
        m_capacity > INT_MAX / 4 ? needed : std::max(needed, m_capacity + m_capacity / 2);
    // If the generous size cannot be had, the exact one is tried. With capacity 100 and 101
    // needed, that is 150, then 101. The flag is restored so that a successful second try does not
    // count as a failure.
    const bool failedBefore = m_failed;
    if (!Grow(wanted)) {
      m_failed = failedBefore;
      if (!Grow(needed)) return false;
    }
  }
  // text may lie inside the own buffer, which Grow may have moved: callers
  // never append a piece of themselves.
  std::memmove(m_data + m_length, text, static_cast<size_t>(length) * sizeof(char16_t));
  m_length += length;
  m_data[m_length] = 0;
  return true;
}

bool XmlString::Append(const char16_t* text) {
  if (text == nullptr) return true;
  return Append(text, static_cast<int>(std::char_traits<char16_t>::length(text)));
}

bool XmlString::AppendAscii(const char* text) {
  // In pieces of a small buffer, so that each piece is one append.
  char16_t units[32];
  while (*text != 0) {
    int n = 0;
    for (; n < 32 && text[n] != 0; ++n) {
      // Going through unsigned char keeps bytes above 127 from being sign-extended: 0xE9 becomes
      // 0x00E9, not 0xFFE9.
      units[n] = static_cast<char16_t>(static_cast<unsigned char>(text[n]));
    }
    // Pieces appended before a failure stay in the text.
    if (!Append(units, n)) return false;
    text += n;
  }
  return true;
}

bool XmlString::Assign(const char16_t* text, int length) {
  if (text == nullptr || length <= 0) {
    Clear();
    return true;
  }
  // Grow may move the buffer, which would leave text dangling.
  if (text >= m_data && text < m_data + m_capacity) {
    // A piece of the own text: copy it out first.
    XmlString copy(text, length);
    // A constructor returns no result, so a failed copy shows only in its length.
    if (copy.m_length != length) {
      m_failed = true;
      return false;
    }
    *this = std::move(copy);
    return true;
  }
  if (length > INT_MAX / 2 - 1) {
    m_failed = true;
    return false;
  }
  // A borrowed text goes through Grow even if the new one would fit, so the arena's memory is not
  // overwritten and the change is noted.
  if ((m_borrowed || length + 1 > m_capacity) && !Grow(length + 1)) return false;
  std::memcpy(m_data, text, static_cast<size_t>(length) * sizeof(char16_t));
  m_length = length;
  m_data[m_length] = 0;
  return true;
}

void XmlString::Clear() {
  if (m_borrowed) {
    // A text in a document's arena stays borrowed, so that whatever is put
    // into it later counts as a change (XmlArena.h).
    m_data = bl_xml::g_emptyText;
    // Room for the terminator alone, so appending even one unit has to go through Grow.
    m_capacity = 1;
    m_length = 0;
    return;
  }
  m_length = 0;
  // An owned buffer is kept with its capacity for the next text.
  if (m_data != nullptr) m_data[0] = 0;
}

BLString XmlString::ToNarrow() const {
  const std::string narrow = platform::Utf16ToWindows1252(C_Str());
  return BLString(narrow.c_str());
}

int XmlString::Compare(const char16_t* text) const {
  return BLWcsICmp(C_Str(), text);
}
