// BLWString: the twin of BLString over wide (UTF-16) characters, for
// localised texts and XML content. The same rules hold (terminated text,
// pooled buffers, deep copies, comparisons that fold ASCII letters only, null
// texts as empty texts). In its formats "%s" takes a wide string and "%S" a
// narrow one.
#pragma once

#include "baselib/text/BLCharBuffer.h"
#include "baselib/text/BLFormat.h"
#include "baselib/text/BLString.h"

class BLWString {
 public:
  BLWString();
  BLWString(const char16_t* text);  // NOLINT(google-explicit-constructor): texts convert freely
  // printf-style from a wide format: capacity the formatted length + 1.
  template <class First, class... Rest>
  BLWString(const char16_t* format, const First& first, const Rest&... rest)
      : BLWString(NoBuffer{}) {
    ConstructFormatted(format, BLFormatArg(first), BLFormatArg(rest)...);
  }
  explicit BLWString(int reserve);
  BLWString(const BLWString& other);
  virtual ~BLWString();

  virtual void Reserve(int n);
  virtual int Length() const;
  virtual int GetBufferSize() const;
  virtual char16_t* Assign(const BLWString& other);

  template <class... Args>
  char16_t* Format(const char16_t* format, const Args&... args) {
    return FormatChecked(format, BLFormatArg(args)...);
  }

  virtual char16_t* Append(const BLWString& text);
  virtual char16_t* Append(const char16_t* text);
  virtual char16_t* Insert(const BLWString& text, int pos);
  virtual char16_t* Insert(const char16_t* text, int pos);
  virtual char16_t* Delete(int pos, int count);
  virtual char16_t* Replace(char16_t from, char16_t to);
  virtual int Find(char16_t c) const;
  virtual int ReverseFind(char16_t c) const;
  virtual BLWString Mid(int start, int count) const;
  virtual BLWString Left(int count) const;
  virtual BLWString Right(int count) const;

  virtual BLWString& operator=(const BLWString& other);
  virtual BLWString& operator=(const char16_t* text);

  virtual bool operator==(const BLWString& other) const;
  virtual bool operator==(const char16_t* text) const;
  virtual bool operator!=(const BLWString& other) const;
  virtual bool operator!=(const char16_t* text) const;
  virtual bool operator<(const BLWString& other) const;
  virtual bool operator<(const char16_t* text) const;
  virtual bool operator<=(const BLWString& other) const;
  virtual bool operator<=(const char16_t* text) const;
  virtual bool operator>(const BLWString& other) const;
  virtual bool operator>(const char16_t* text) const;
  virtual bool operator>=(const BLWString& other) const;
  virtual bool operator>=(const char16_t* text) const;

  virtual char16_t* GetBuffer() const;
  virtual const char16_t* GetText() const;
  virtual operator const char16_t*() const;  // NOLINT(google-explicit-constructor)

  virtual BLWString operator+(const char16_t* text) const;
  virtual BLWString operator+(const BLWString& text) const;
  virtual BLWString& operator+=(const char16_t* text);
  virtual BLWString& operator+=(const BLWString& text);

  virtual char16_t operator[](int index) const;
  virtual char16_t* GetAt(int index) const;

  void Swap(BLWString& other);

  // The text in Windows-1252 (the ANSI code page): what the code page cannot
  // hold becomes '?'.
  BLString ToNarrow() const;

  friend const char16_t* BLFormatArg(const BLWString& s) { return s.GetText(); }

 private:
  struct NoBuffer {};
  explicit BLWString(NoBuffer) {}
  char16_t* FormatChecked(const char16_t* format, ...);
  void ConstructFormatted(const char16_t* format, ...);

  BLCharBuffer<char16_t> m_text{true};
};

// Case-insensitive three-way comparison of two wide texts with the rules of
// BLWString.
int BLWcsICmp(const char16_t* a, const char16_t* b);

// Converts text to Windows-1252 into buffer, which holds bufferSize bytes:
// the result is cut to fit and always terminated (nothing is written when
// bufferSize is below 1). A null text gives the empty text.
void BLWideToNarrow(const char16_t* text, char* buffer, int bufferSize);
