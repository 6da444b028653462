/*
 * A growable, zero-terminated UTF-16 string over one buffer, m_text. The length is not stored: it
 * is found by scanning for the terminator, while the capacity is a separate number that may be
 * larger. Edits are done by the bl_text templates, and the methods that return GetBuffer
 * afterwards do so because an edit may have replaced the buffer, so a pointer taken before it must
 * not be used again. Formatted text is first built in the thread's scratch buffer and then copied
 * in.
 */
#include "baselib/text/BLWString.h"

#include "platform/Text.h"
#include "platform/TextCase.h"
#include "text/FormatScratch.h"
#include "text/StringOps.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

namespace {

// What the accessors hand out for a string whose buffer could not be
// allocated: an empty text.
char16_t g_noWideText[1] = {0};

}  // namespace

BLWString::BLWString() {
  m_text.Allocate(1);
}

// A null text has length 0, so it gives an empty string with room for just the terminator.
BLWString::BLWString(const char16_t* text) {
  const int length = bl_text::TextLength(text);
  if (m_text.Allocate(bl_text::CapacityFor(length))) bl_text::SetText(m_text, text, length);
}

BLWString::BLWString(int reserve) {
  m_text.Allocate(bl_text::CapacityFor(reserve));
}

// Assign asks for the other's capacity, not its length: copying 3 characters held in a buffer of
// 100 asks for 100 again.
BLWString::BLWString(const BLWString& other) {
  m_text.Allocate(1);
  Assign(other);
}

BLWString::~BLWString() = default;

void BLWString::ConstructFormatted(const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  const char16_t* text = nullptr;
  const int length = bl_text::FormatToScratch(format, args, &text);
  va_end(args);
  // The text is measured again because length may exceed what the scratch buffer holds: an
  // overflow reports 8192, while at most 8191 characters are there to copy.
  if (m_text.Allocate(length + 1)) bl_text::SetText(m_text, text, bl_text::TextLength(text));
}

char16_t* BLWString::FormatChecked(const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  const char16_t* text = nullptr;
  const int length = bl_text::FormatToScratch(format, args, &text);
  va_end(args);
  // The arguments have been read by now, so they may point into this string's own text even though
  // its buffer is replaced here.
  if (length >= m_text.Capacity()) m_text.Allocate(length + 1);
  if (m_text.Capacity() > 0) bl_text::SetText(m_text, text, bl_text::TextLength(text));
  return GetBuffer();
}

void BLWString::Reserve(int n) {
  m_text.Allocate(bl_text::CapacityFor(n));
}

int BLWString::Length() const {
  return bl_text::BufferLength(m_text);
}

int BLWString::GetBufferSize() const {
  return m_text.Capacity();
}

char16_t* BLWString::Assign(const BLWString& other) {
  bl_text::Assign(m_text, other.m_text);
  return GetBuffer();
}

char16_t* BLWString::Append(const BLWString& text) {
  return Append(text.GetText());
}

char16_t* BLWString::Append(const char16_t* text) {
  bl_text::Append(m_text, text);
  return GetBuffer();
}

char16_t* BLWString::Insert(const BLWString& text, int pos) {
  return Insert(text.GetText(), pos);
}

char16_t* BLWString::Insert(const char16_t* text, int pos) {
  bl_text::Insert(m_text, text, pos);
  return GetBuffer();
}

// A position outside the text or a count below 1 changes nothing, and a count past the end is cut:
// Delete(3, 10) on "hello" leaves "hel".
char16_t* BLWString::Delete(int pos, int count) {
  bl_text::Delete(m_text, pos, count);
  return GetBuffer();
}

char16_t* BLWString::Replace(char16_t from, char16_t to) {
  bl_text::Replace(m_text, from, to);
  return GetBuffer();
}

int BLWString::Find(char16_t c) const {
  return bl_text::Find(m_text, c);
}

int BLWString::ReverseFind(char16_t c) const {
  return bl_text::ReverseFind(m_text, c);
}

BLWString BLWString::Mid(int start, int count) const {
  // Room is reserved for the count asked for, but only the clamped span is copied: Mid(3, 10) on
  // "hello" reserves for 10 and copies the 2 characters "lo".
  BLWString result(count > 0 ? count : 0);
  const bl_text::Span span = bl_text::MidSpan(Length(), start, count);
  bl_text::SetText(result.m_text, GetText() + span.start, span.count);
  return result;
}

BLWString BLWString::Left(int count) const {
  const bl_text::Span span = bl_text::LeftSpan(Length(), count);
  BLWString result(span.count);
  bl_text::SetText(result.m_text, GetText(), span.count);
  return result;
}

BLWString BLWString::Right(int count) const {
  // A count beyond the length gives the whole text; Right(2) on "hello" gives the span start 3,
  // count 2, which is "lo".
  const bl_text::Span span = bl_text::RightSpan(Length(), count);
  BLWString result(span.count);
  bl_text::SetText(result.m_text, GetText() + span.start, span.count);
  return result;
}

BLWString& BLWString::operator=(const BLWString& other) {
  Assign(other);
  return *this;
}

BLWString& BLWString::operator=(const char16_t* text) {
  // The text may be part of this string: s = s.GetText() + 2 turns "hello" into "llo", since
  // SetText copies with a move that allows overlap.
  bl_text::SetText(m_text, text, bl_text::TextLength(text));
  return *this;
}

// Equality and order both ignore case through BLWcsICmp, so they agree with each other: "ABC"
// equals "abc" and neither is less. A container ordered by these operators treats the two as one
// key.
bool BLWString::operator==(const BLWString& other) const {
  return *this == other.GetText();
}
bool BLWString::operator==(const char16_t* text) const {
  return BLWcsICmp(GetText(), text) == 0;
}
bool BLWString::operator!=(const BLWString& other) const {
  return *this != other.GetText();
}
bool BLWString::operator!=(const char16_t* text) const {
  return BLWcsICmp(GetText(), text) != 0;
}
bool BLWString::operator<(const BLWString& other) const {
  return *this < other.GetText();
}
bool BLWString::operator<(const char16_t* text) const {
  return BLWcsICmp(GetText(), text) < 0;
}
bool BLWString::operator<=(const BLWString& other) const {
  return *this <= other.GetText();
}
bool BLWString::operator<=(const char16_t* text) const {
  return BLWcsICmp(GetText(), text) <= 0;
}
bool BLWString::operator>(const BLWString& other) const {
  return *this > other.GetText();
}
bool BLWString::operator>(const char16_t* text) const {
  return BLWcsICmp(GetText(), text) > 0;
}
bool BLWString::operator>=(const BLWString& other) const {
  return *this >= other.GetText();
}
bool BLWString::operator>=(const char16_t* text) const {
  return BLWcsICmp(GetText(), text) >= 0;
}

char16_t* BLWString::GetBuffer() const {
  // The fallback is a single unit shared by every string without a buffer, so callers must not
  // write to it.
  return m_text.Data() != nullptr ? m_text.Data() : g_noWideText;
}

const char16_t* BLWString::GetText() const {
  return GetBuffer();
}

BLWString::operator const char16_t*() const {
  return GetBuffer();
}

BLWString BLWString::operator+(const char16_t* text) const {
  const int length = Length();
  const int added = bl_text::TextLength(text);
  // Append drops a text that would push the sum past this same bound, so then only the left text
  // needs room and is the result.
  BLWString result(added > INT_MAX - 2 - length ? length : length + added);
  bl_text::SetText(result.m_text, GetText(), length);
  bl_text::Append(result.m_text, text);
  return result;
}

BLWString BLWString::operator+(const BLWString& text) const {
  return *this + text.GetText();
}

BLWString& BLWString::operator+=(const char16_t* text) {
  Append(text);
  return *this;
}

BLWString& BLWString::operator+=(const BLWString& text) {
  Append(text);
  return *this;
}

char16_t BLWString::operator[](int index) const {
  // The bound is the capacity, not the length, so the terminator and the units behind it count as
  // inside; GetAt uses the same bound.
  return index >= 0 && index < m_text.Capacity() ? m_text.Data()[index] : 0;
}

char16_t* BLWString::GetAt(int index) const {
  return index >= 0 && index < m_text.Capacity() ? m_text.Data() + index : nullptr;
}

void BLWString::Swap(BLWString& other) {
  m_text.Swap(other.m_text);
}

BLString BLWString::ToNarrow() const {
  const std::string narrow = platform::Utf16ToWindows1252(GetText());
  return BLString(narrow.c_str());
}

// Null compares as an empty text, so null and "" are equal.
int BLWcsICmp(const char16_t* a, const char16_t* b) {
  return platform::CompareNoCase(a ? a : u"", b ? b : u"");
}

void BLWideToNarrow(const char16_t* text, char* buffer, int bufferSize) {
  if (buffer == nullptr || bufferSize < 1) return;
  const std::string narrow = platform::Utf16ToWindows1252(text != nullptr ? text : u"");
  // One byte is kept for the terminator: "hello" into a buffer of 4 becomes "hel". Windows-1252
  // uses one byte per character, so the cut cannot split one.
  const size_t length = std::min(narrow.size(), static_cast<size_t>(bufferSize - 1));
  std::memcpy(buffer, narrow.data(), length);
  buffer[length] = 0;
}
