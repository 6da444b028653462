// BLString: the game's growable string of narrow (Windows-1252) characters.
//
// The text is always terminated inside the buffer; Length is the count of
// characters before the terminator, GetBufferSize the buffer's capacity in
// characters, terminator included. Buffers of up to 256 bytes come from the
// small-block pool. Copies are deep. Every comparison ignores letter case
// the way the Windows runtime's _stricmp does in its default locale: ASCII
// letters fold to lower case, every other byte compares as it is. A null
// text given to a constructor, Append, Insert or an assignment is an empty
// text.
//
// Formatting follows the Windows runtime's printf rules (BLFormat.h) and goes
// through a buffer of 8192 characters per thread: longer output is cut to
// 8191 characters. Arguments are checked when compiled: numbers, pointers and
// the string classes (which pass their text) only.
#pragma once

#include "baselib/text/BLCharBuffer.h"
#include "baselib/text/BLFormat.h"

class BLString {
 public:
  // Empty, capacity 1.
  BLString();
  // A copy of text, capacity strlen + 1.
  BLString(const char* text);  // NOLINT(google-explicit-constructor): texts convert freely
  // printf-style: the formatted text, capacity its length + 1.
  template <class First, class... Rest>
  BLString(const char* format, const First& first, const Rest&... rest) : BLString(NoBuffer{}) {
    ConstructFormatted(format, BLFormatArg(first), BLFormatArg(rest)...);
  }
  // Empty, capacity reserve + 1.
  explicit BLString(int reserve);
  // Deep copy through Assign: the copy gets the source's capacity.
  BLString(const BLString& other);
  virtual ~BLString();

  // Discards the text and makes room for n characters and the terminator.
  virtual void Reserve(int n);
  virtual int Length() const;
  virtual int GetBufferSize() const;
  // True while the capacity is at most 1 (constructed empty and never grown);
  // it does not look at the length, so a string emptied after holding text is
  // not empty here.
  virtual bool IsEmpty() const;
  // Copies the other's text, growing to the other's capacity when the own one
  // is smaller. Returns the character buffer.
  virtual char* Assign(const BLString& other);

  // printf-style; the formatted text replaces the text (the buffer grows to
  // its length + 1 when it does not fit). Returns the character buffer.
  template <class... Args>
  char* Format(const char* format, const Args&... args) {
    return FormatChecked(format, BLFormatArg(args)...);
  }

  // Append, Insert and Delete return the character buffer.
  virtual char* Append(const BLString& text);
  virtual char* Append(const char* text);
  // Inserts text before pos; pos at or beyond the length appends, pos at or
  // below 0 prepends.
  virtual char* Insert(const BLString& text, int pos);
  virtual char* Insert(const char* text, int pos);
  // Removes count characters at pos (cut at the end of the text); nothing
  // happens for count below 1 or pos outside the text.
  virtual char* Delete(int pos, int count);
  // ASCII letters only, as the runtime's default locale does.
  virtual char* MakeLower();
  virtual char* MakeUpper();
  virtual char* Replace(char from, char to);
  // Index of the first or last occurrence, -1 when there is none.
  virtual int Find(char c) const;
  virtual int ReverseFind(char c) const;
  // The characters from start up to start + count, cut at the end of the
  // text; empty when start lies at or beyond the end. Capacity count + 1.
  virtual BLString Mid(int start, int count) const;
  // The first min(count, length) characters.
  virtual BLString Left(int count) const;
  // The last min(count, length) characters; empty for count below 1.
  virtual BLString Right(int count) const;

  virtual BLString& operator=(const BLString& other);
  // Copies the text verbatim (a '%' is a '%'), growing the buffer to the
  // text's length + 1 when it does not fit.
  virtual BLString& operator=(const char* text);

  virtual bool operator==(const BLString& other) const;
  virtual bool operator==(const char* text) const;
  virtual bool operator!=(const BLString& other) const;
  virtual bool operator!=(const char* text) const;
  virtual bool operator<(const BLString& other) const;
  virtual bool operator<(const char* text) const;
  virtual bool operator<=(const BLString& other) const;
  virtual bool operator<=(const char* text) const;
  virtual bool operator>(const BLString& other) const;
  virtual bool operator>(const char* text) const;
  virtual bool operator>=(const BLString& other) const;
  virtual bool operator>=(const char* text) const;

  // The character buffer; never null.
  virtual char* GetBuffer() const;
  virtual const char* GetText() const;
  virtual operator const char*() const;  // NOLINT(google-explicit-constructor)

  virtual BLString operator+(const char* text) const;
  virtual BLString operator+(const BLString& text) const;
  virtual BLString& operator+=(const char* text);
  virtual BLString& operator+=(const BLString& text);

  // The character at index; 0 outside the buffer.
  virtual char operator[](int index) const;
  // Pointer to the character at index; null outside the buffer.
  virtual char* GetAt(int index) const;
  // Exchanges both buffers without copying.
  virtual void Swap(BLString& other);

  // The text as wide (UTF-16) text, through Windows-1252. The pointer stays
  // valid until the next ToWide or the string's destruction; never null.
  const char16_t* ToWide();

  friend const char* BLFormatArg(const BLString& s) { return s.GetText(); }

 private:
  struct NoBuffer {};
  explicit BLString(NoBuffer) {}
  char* FormatChecked(const char* format, ...);
  void ConstructFormatted(const char* format, ...);
  // Replaces the text with length characters of text, growing the buffer to
  // length + 1 when it does not fit. text may point into the own buffer.
  void SetText(const char* text, int length);

  BLCharBuffer<char> m_text{true};
  BLCharBuffer<char16_t> m_wide{false};
};

// Case-insensitive three-way comparison of two texts with the rules of
// BLString (null is the empty text): negative, 0 or positive.
int BLStrICmp(const char* a, const char* b);

// Case-insensitive order of names (BLStrICmp), as the registries keep them;
// a lookup by plain text makes no BLString.
struct BLNameLess {
  using is_transparent = void;
  bool operator()(const BLString& a, const BLString& b) const { return BLStrICmp(a, b) < 0; }
  bool operator()(const BLString& a, const char* b) const { return BLStrICmp(a, b) < 0; }
  bool operator()(const char* a, const BLString& b) const { return BLStrICmp(a, b) < 0; }
};
