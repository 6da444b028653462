/*
 * A narrow string over one buffer, m_text, with a second one, m_wide, for its latest wide
 * conversion. Edits such as Append and Replace hand m_text to the bl_text helpers and then fetch
 * the pointer afresh through GetBuffer(), since an edit may have replaced the buffer; a pointer
 * taken earlier should not be kept across a change. GetBuffer() stands in an empty text where
 * there is no buffer, so that reading needs no null check. The comparison operators all end in
 * BLStrICmp.
 */
#include "baselib/text/BLString.h"

#include "platform/Text.h"
#include "platform/TextCase.h"
#include "text/FormatScratch.h"
#include "text/StringOps.h"

#include <climits>
#include <cstring>
#include <string>

namespace {

// What the accessors hand out for a string whose buffer could not be
// allocated: an empty text.
char g_noNarrowText[1] = {0};

}  // namespace

BLString::BLString() {
  m_text.Allocate(1);
}

BLString::BLString(const char* text) {
  const int length = bl_text::TextLength(text);
  // If the allocation fails the string stays without a buffer and reads as empty; the constructor
  // itself signals nothing.
  if (m_text.Allocate(bl_text::CapacityFor(length))) bl_text::SetText(m_text, text, length);
}

BLString::BLString(int reserve) {
  m_text.Allocate(bl_text::CapacityFor(reserve));
}

BLString::BLString(const BLString& other) {
  m_text.Allocate(1);
  Assign(other);
}

BLString::~BLString() = default;

void BLString::ConstructFormatted(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const char* text = nullptr;
  const int length = bl_text::FormatToScratch(format, args, &text);
  va_end(args);
  // One more than the formatted length, for the terminator.
  if (m_text.Allocate(length + 1)) bl_text::SetText(m_text, text, bl_text::TextLength(text));
}

char* BLString::FormatChecked(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The text is complete before m_text is touched, so an argument may point into this very string.
  const char* text = nullptr;
  const int length = bl_text::FormatToScratch(format, args, &text);
  va_end(args);
  // Equal is already too small, because of the terminator: 8 characters in a capacity of 8 need a
  // new buffer of 9. A buffer that is large enough is kept.
  if (length >= m_text.Capacity()) m_text.Allocate(length + 1);
  if (m_text.Capacity() > 0) bl_text::SetText(m_text, text, bl_text::TextLength(text));
  return GetBuffer();
}

void BLString::Reserve(int n) {
  m_text.Allocate(bl_text::CapacityFor(n));
}

int BLString::Length() const {
  return bl_text::BufferLength(m_text);
}

int BLString::GetBufferSize() const {
  return m_text.Capacity();
}

bool BLString::IsEmpty() const {
  // Goes by the capacity, not by the text: true for no buffer or one with room for the terminator
  // alone. A larger buffer counts as not empty even when its text has length 0.
  return m_text.Capacity() <= 1;
}

char* BLString::Assign(const BLString& other) {
  bl_text::Assign(m_text, other.m_text);
  return GetBuffer();
}

char* BLString::Append(const BLString& text) {
  return Append(text.GetText());
}

char* BLString::Append(const char* text) {
  bl_text::Append(m_text, text);
  return GetBuffer();
}

char* BLString::Insert(const BLString& text, int pos) {
  return Insert(text.GetText(), pos);
}

char* BLString::Insert(const char* text, int pos) {
  bl_text::Insert(m_text, text, pos);
  return GetBuffer();
}

char* BLString::Delete(int pos, int count) {
  bl_text::Delete(m_text, pos, count);
  return GetBuffer();
}

char* BLString::MakeLower() {
  for (char* c = GetBuffer(); *c != 0; ++c) {
    // Only ASCII letters change; accented Windows-1252 letters stay as they are. The shared empty
    // text ends the loop at once and is not written to.
    if (*c >= 'A' && *c <= 'Z') *c = static_cast<char>(*c + ('a' - 'A'));
  }
  return GetBuffer();
}

char* BLString::MakeUpper() {
  for (char* c = GetBuffer(); *c != 0; ++c) {
    if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - ('a' - 'A'));
  }
  return GetBuffer();
}

char* BLString::Replace(char from, char to) {
  bl_text::Replace(m_text, from, to);
  return GetBuffer();
}

int BLString::Find(char c) const {
  return bl_text::Find(m_text, c);
}

int BLString::ReverseFind(char c) const {
  return bl_text::ReverseFind(m_text, c);
}

BLString BLString::Mid(int start, int count) const {
  // Reserves for the requested count, with a negative one taken as 0; Left and Right reserve for
  // the computed span instead.
  BLString result(count > 0 ? count : 0);
  const bl_text::Span span = bl_text::MidSpan(Length(), start, count);
  bl_text::SetText(result.m_text, GetText() + span.start, span.count);
  return result;
}

BLString BLString::Left(int count) const {
  const bl_text::Span span = bl_text::LeftSpan(Length(), count);
  BLString result(span.count);
  bl_text::SetText(result.m_text, GetText(), span.count);
  return result;
}

BLString BLString::Right(int count) const {
  const bl_text::Span span = bl_text::RightSpan(Length(), count);
  BLString result(span.count);
  bl_text::SetText(result.m_text, GetText() + span.start, span.count);
  return result;
}

BLString& BLString::operator=(const BLString& other) {
  Assign(other);
  return *this;
}

BLString& BLString::operator=(const char* text) {
  bl_text::SetText(m_text, text, bl_text::TextLength(text));
  return *this;
}

// Each overload taking a BLString passes its text to the one taking a pointer, and those test the
// sign of the same BLStrICmp result, so the six operators agree on one order.
bool BLString::operator==(const BLString& other) const {
  return *this == other.GetText();
}
bool BLString::operator==(const char* text) const {
  return BLStrICmp(GetText(), text) == 0;
}
bool BLString::operator!=(const BLString& other) const {
  return *this != other.GetText();
}
bool BLString::operator!=(const char* text) const {
  return BLStrICmp(GetText(), text) != 0;
}
bool BLString::operator<(const BLString& other) const {
  return *this < other.GetText();
}
bool BLString::operator<(const char* text) const {
  return BLStrICmp(GetText(), text) < 0;
}
bool BLString::operator<=(const BLString& other) const {
  return *this <= other.GetText();
}
bool BLString::operator<=(const char* text) const {
  return BLStrICmp(GetText(), text) <= 0;
}
bool BLString::operator>(const BLString& other) const {
  return *this > other.GetText();
}
bool BLString::operator>(const char* text) const {
  return BLStrICmp(GetText(), text) > 0;
}
bool BLString::operator>=(const BLString& other) const {
  return *this >= other.GetText();
}
bool BLString::operator>=(const char* text) const {
  return BLStrICmp(GetText(), text) >= 0;
}

char* BLString::GetBuffer() const {
  // The fallback is a single character shared by all strings without a buffer: writing anything
  // but a terminator there would show up in every one of them.
  return m_text.Data() != nullptr ? m_text.Data() : g_noNarrowText;
}

const char* BLString::GetText() const {
  return GetBuffer();
}

BLString::operator const char*() const {
  return GetBuffer();
}

BLString BLString::operator+(const char* text) const {
  const int length = Length();
  const int added = bl_text::TextLength(text);
  // Compared by subtraction, since length + added could overflow an int. Lengths 5 and 3 reserve
  // 8; past the limit only the left text gets its room here, and the rest is up to Append.
  BLString result(added > INT_MAX - 2 - length ? length : length + added);
  bl_text::SetText(result.m_text, GetText(), length);
  bl_text::Append(result.m_text, text);
  return result;
}

BLString BLString::operator+(const BLString& text) const {
  return *this + text.GetText();
}

BLString& BLString::operator+=(const char* text) {
  Append(text);
  return *this;
}

BLString& BLString::operator+=(const BLString& text) {
  Append(text);
  return *this;
}

char BLString::operator[](int index) const {
  // The bound is the capacity, not the length, so an index behind the terminator still reads the
  // buffer. Anything outside gives 0, also when there is no buffer.
  return index >= 0 && index < m_text.Capacity() ? m_text.Data()[index] : 0;
}

char* BLString::GetAt(int index) const {
  // Same bound as operator[], but null outside it, so the caller has to check.
  return index >= 0 && index < m_text.Capacity() ? m_text.Data() + index : nullptr;
}

void BLString::Swap(BLString& other) {
  m_text.Swap(other.m_text);
  m_wide.Swap(other.m_wide);
}

const char16_t* BLString::ToWide() {
  // Converted anew on each call: later edits do not show in the returned text, and the next call
  // reuses or replaces its buffer.
  const std::u16string wide = platform::Windows1252ToUtf16(GetText());
  const int length = static_cast<int>(wide.size());
  if (!m_wide.Allocate(length + 1)) return u"";
  bl_text::CopyChars(m_wide.Data(), wide.data(), length);
  // Only the characters were copied; the extra one allocated above takes the terminator.
  m_wide.Data()[length] = 0;
  return m_wide.Data();
}

int BLStrICmp(const char* a, const char* b) {
  // Null counts as empty text, so null and "" compare equal.
  return platform::CompareNoCase(a ? a : "", b ? b : "");
}
