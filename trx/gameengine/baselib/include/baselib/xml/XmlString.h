// XmlString: the growable wide (UTF-16) string of the XML document model.
//
// It holds a buffer, its capacity and the length in 16-bit units, and is
// always terminated when it has a buffer. The length is what counts: a text
// may hold a zero unit (a decoded "&#x00;"), which C_Str users then see as
// its end. Narrow text converts through Windows-1252, as everywhere in the
// game. Comparisons ignore letter case the way the string classes do (ASCII
// letters fold, other characters compare by value).
//
// Appending never throws: when memory runs out the string keeps what it had,
// the call answers false and Failed stays true from then on.
//
// The texts of a loaded document live in the document's arena (see
// XmlDocument.h): such a string only points at its units, and the first
// change copies them into a buffer of its own.
#pragma once

#include "baselib/text/BLString.h"

namespace bl_xml {
class TextBuilder;
}

class XmlString {
 public:
  XmlString() = default;
  XmlString(const char* narrow);    // NOLINT(google-explicit-constructor): texts convert freely
  XmlString(const char16_t* wide);  // NOLINT(google-explicit-constructor)
  XmlString(const char16_t* wide, int length);
  XmlString(const XmlString& other);
  XmlString(XmlString&& other) noexcept;
  XmlString& operator=(const XmlString& other);
  XmlString& operator=(XmlString&& other) noexcept;
  XmlString& operator=(const char16_t* wide);
  ~XmlString();

  // The text; "" when there is no buffer, never null.
  const char16_t* C_Str() const { return m_data != nullptr ? m_data : u""; }
  int Length() const { return m_length; }
  int Capacity() const { return m_capacity; }
  bool Empty() const { return m_length == 0; }
  // The unit at index; 0 outside the text.
  char16_t operator[](int index) const {
    return index >= 0 && index < m_length ? m_data[index] : u'\0';
  }

  // Appending a unit doubles the capacity when it is full. (A borrowed text
  // never has room, so the inline paths never write into it.)
  bool Append(char16_t c) {
    if (m_length + 1 >= m_capacity) return AppendGrowing(c);
    m_data[m_length++] = c;
    m_data[m_length] = 0;
    return true;
  }
  bool Append(const char16_t* text, int length) {
    if (text == nullptr || length <= 0) return true;
    if (length >= m_capacity - m_length) return AppendGrowing(text, length);
    // The printer appends many short pieces: a loop beats a call.
    char16_t* to = m_data + m_length;
    for (int i = 0; i < length; ++i) to[i] = text[i];
    m_length += length;
    m_data[m_length] = 0;
    return true;
  }
  bool Append(const char16_t* text);
  bool Append(const XmlString& text) { return Append(text.m_data, text.m_length); }
  // Appends ASCII text (markup of the printer).
  bool AppendAscii(const char* text);
  // Replaces the text; false (and the old text kept) when memory runs out.
  bool Assign(const char16_t* text, int length);
  // Makes room for capacity units, the terminator included.
  bool Reserve(int capacity);
  // Length 0; the buffer stays.
  void Clear();
  // True once an append or assignment ran out of memory.
  bool Failed() const { return m_failed; }

  // The text in Windows-1252 ('?' for what the code page cannot hold), up
  // to its first zero unit.
  BLString ToNarrow() const;

  // Three-way comparison ignoring case.
  int Compare(const char16_t* text) const;
  bool operator==(const XmlString& other) const { return Compare(other.C_Str()) == 0; }
  bool operator==(const char16_t* text) const { return Compare(text) == 0; }
  bool operator!=(const XmlString& other) const { return !(*this == other); }
  bool operator!=(const char16_t* text) const { return !(*this == text); }
  bool operator<(const XmlString& other) const { return Compare(other.C_Str()) < 0; }

 private:
  friend class bl_xml::TextBuilder;
  // Makes room for capacity units; a borrowed text is copied into a buffer
  // of its own first, whatever its capacity.
  bool Grow(int capacity);
  bool AppendGrowing(char16_t c);
  bool AppendGrowing(const char16_t* text, int length);
  // Frees an own buffer and forgets a borrowed one.
  void Drop();

  char16_t* m_data = nullptr;
  int m_capacity = 0;
  int m_length = 0;
  bool m_failed = false;
  // m_data belongs to a document's arena: never written, freed or grown.
  bool m_borrowed = false;
};
