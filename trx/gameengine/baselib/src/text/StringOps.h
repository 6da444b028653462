// The operations BLString and BLWString share, written once over the
// character type. Every operation that may reallocate builds its result
// before it lets the old buffer go, so a text taken from the string itself
// (s.Append(s.GetText())) is read while it is still there.
#pragma once

#include "baselib/text/BLCharBuffer.h"

#include <algorithm>
#include <climits>
#include <string>

namespace bl_text {

// The capacity that holds n characters and the terminator (at least 1; n
// beyond the largest int cannot be held and gives 0, a failed allocation).
inline int CapacityFor(int n) {
  return n < 0 ? 1 : (n == INT_MAX ? 0 : n + 1);
}

template <class Char>
int TextLength(const Char* text) {
  return text == nullptr ? 0 : static_cast<int>(std::char_traits<Char>::length(text));
}

template <class Char>
int BufferLength(const BLCharBuffer<Char>& buffer) {
  return TextLength(buffer.Data());
}

template <class Char>
void CopyChars(Char* to, const Char* from, int count) {
  if (count > 0) std::char_traits<Char>::move(to, from, static_cast<size_t>(count));
}

// The text becomes length characters of text. When they do not fit, the
// buffer is reallocated to length + 1 characters.
template <class Char>
void SetText(BLCharBuffer<Char>& buffer, const Char* text, int length) {
  if (length >= buffer.Capacity()) {
    BLCharBuffer<Char> grown(true);
    if (!grown.Allocate(length + 1)) {
      buffer.Release();
      return;
    }
    CopyChars(grown.Data(), text, length);
    grown.Data()[length] = 0;
    buffer.Swap(grown);
    return;
  }
  CopyChars(buffer.Data(), text, length);
  buffer.Data()[length] = 0;
}

// Copies the other's text, growing to the other's capacity when the own one
// is smaller.
template <class Char>
void Assign(BLCharBuffer<Char>& buffer, const BLCharBuffer<Char>& other) {
  if (&buffer == &other) return;
  const int length = BufferLength(other);
  if (buffer.Capacity() < other.Capacity()) {
    if (!buffer.Allocate(other.Capacity())) return;
  }
  if (buffer.Capacity() == 0) return;
  CopyChars(buffer.Data(), other.Data(), length);
  buffer.Data()[length] = 0;
}

// The old text followed by text; when the sum and the terminator are not
// below the capacity, the buffer is reallocated to exactly that.
template <class Char>
void Append(BLCharBuffer<Char>& buffer, const Char* text) {
  const int added = TextLength(text);
  if (added == 0) return;
  const int length = BufferLength(buffer);
  if (added > INT_MAX - 2 - length) return;
  const int needed = length + added + 1;
  if (needed >= buffer.Capacity()) {
    BLCharBuffer<Char> grown(true);
    if (!grown.Allocate(needed)) return;
    CopyChars(grown.Data(), buffer.Data(), length);
    CopyChars(grown.Data() + length, text, added);
    grown.Data()[length + added] = 0;
    buffer.Swap(grown);
    return;
  }
  CopyChars(buffer.Data() + length, text, added);
  buffer.Data()[length + added] = 0;
}

// text before pos: at or beyond the end it appends, at or below 0 it
// prepends. The result is built at capacity length + inserted + 2; the own
// buffer grows to that when it is smaller.
template <class Char>
void Insert(BLCharBuffer<Char>& buffer, const Char* text, int pos) {
  const int length = BufferLength(buffer);
  if (pos >= length) {
    Append(buffer, text);
    return;
  }
  const int inserted = TextLength(text);
  if (inserted > INT_MAX - 2 - length) return;
  const int capacity = length + inserted + 2;
  BLCharBuffer<Char> result(true);
  if (!result.Allocate(capacity)) return;
  const int head = pos > 0 ? pos : 0;
  CopyChars(result.Data(), buffer.Data(), head);
  CopyChars(result.Data() + head, text, inserted);
  CopyChars(result.Data() + head + inserted, buffer.Data() + head, length - head);
  result.Data()[length + inserted] = 0;
  if (buffer.Capacity() < capacity) {
    buffer.Swap(result);
    return;
  }
  CopyChars(buffer.Data(), result.Data(), length + inserted + 1);
}

// Removes count characters at pos, cut at the end of the text; the buffer is
// reallocated to the size of the result.
template <class Char>
void Delete(BLCharBuffer<Char>& buffer, int pos, int count) {
  const int length = BufferLength(buffer);
  if (count <= 0 || pos < 0 || pos >= length) return;
  count = std::min(count, length - pos);
  const int remaining = length - count;
  BLCharBuffer<Char> result(true);
  if (!result.Allocate(remaining + 1)) return;
  CopyChars(result.Data(), buffer.Data(), pos);
  CopyChars(result.Data() + pos, buffer.Data() + pos + count, remaining - pos);
  result.Data()[remaining] = 0;
  buffer.Swap(result);
}

template <class Char>
void Replace(BLCharBuffer<Char>& buffer, Char from, Char to) {
  const int length = BufferLength(buffer);
  std::replace(buffer.Data(), buffer.Data() + length, from, to);
}

template <class Char>
int Find(const BLCharBuffer<Char>& buffer, Char c) {
  const int length = BufferLength(buffer);
  for (int i = 0; i < length; ++i) {
    if (buffer.Data()[i] == c) return i;
  }
  return -1;
}

template <class Char>
int ReverseFind(const BLCharBuffer<Char>& buffer, Char c) {
  for (int i = BufferLength(buffer) - 1; i >= 0; --i) {
    if (buffer.Data()[i] == c) return i;
  }
  return -1;
}

// The span of a substring inside a text of the given length: Mid clamps its
// start and count to the text (negative values count as 0).
struct Span {
  int start;
  int count;
};

inline Span MidSpan(int length, int start, int count) {
  if (start < 0) start = 0;
  if (count < 0 || start >= length) return {0, 0};
  return {start, std::min(count, length - start)};
}

inline Span LeftSpan(int length, int count) {
  return {0, std::clamp(count, 0, length)};
}

inline Span RightSpan(int length, int count) {
  if (count < 1) return {0, 0};
  const int n = std::min(count, length);
  return {length - n, n};
}

}  // namespace bl_text
