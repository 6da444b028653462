// VString: the engine's 8-bit string. One exactly sized heap buffer
// (malloc/free), no sharing, no spare capacity. An empty string exists without
// buffer (default, Reset, null source) and with a buffer holding "" (assigned
// empty text); both read as "" through AsChar, but the comparison operators
// tell them apart.
//
// The formatter works in an 8192-byte scratch buffer of the calling thread, so
// different strings may be formatted on different threads at once.
#pragma once

#include "ostbase71/core/Ostbase.h"

#include <cstdarg>

class VArchive;

class OSTBASE_API VString {
 public:
  VString();
  VString(const char* text);  // null gives an empty string without buffer
  VString(char c);
  VString(int value);     // "%d"
  VString(double value);  // the form of VarToString
  VString(const VString& other);
  ~VString();

  VString& operator=(const char* text);  // null gives a buffer holding ""
  VString& operator=(const VString& other);
  VString& operator=(double value);

  VString& operator+=(const VString& other);
  VString& operator+=(const char* text);
  VString& operator+=(char c);
  VString& operator+=(double value);

  // Byte-wise and case-sensitive. Equality: false for a null text, else true
  // when both texts are equal (a string without buffer equals ""). Inequality:
  // true for a null text or when this string has no buffer, else true when the
  // texts differ. Comparing with another string compares with its raw pointer
  // (null without buffer).
  bool operator==(const char* text) const;
  bool operator==(char* text) const { return *this == static_cast<const char*>(text); }
  bool operator==(const VString& other) const;
  bool operator!=(const char* text) const;
  bool operator!=(char* text) const { return *this != static_cast<const char*>(text); }
  bool operator!=(const VString& other) const;

  // The text, or the shared empty text without buffer; never null.
  operator const char*() const { return AsChar(); }
  const char* AsChar() const { return m_pString ? m_pString : s_EmptyString; }
  // The raw buffer; null without buffer. Note that a non-const string converts
  // through this one, so read through AsChar where the string may be empty.
  operator char*() { return m_pString; }
  char* GetChar() { return m_pString; }

  int GetLength() const;
  bool IsEmpty() const { return m_pString == nullptr || m_pString[0] == '\0'; }
  static const char* GetEmptyString() { return s_EmptyString; }
  bool EndsWith(char c) const;

  void ToUpper();
  void ToLower();
  // The first count characters of source; empty without buffer when source is
  // null or count <= 0.
  void Left(const char* source, int count);
  void Reset();

  void ConvertToLocale();
  void ConvertFromLocale();

  // printf-style formatting with '.' as decimal point whatever the process
  // locale; returns the new length. An empty result (or a format the C library
  // refuses) leaves the string holding "" and returns 0. Only when no work
  // buffer can be allocated for a long result does the string keep its text.
  int Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  int FormatArgList(const char* format, va_list args);
  // Format with the extra "%h" conversion: "%f" with the same flags, width and
  // precision, then the trailing zeros of the fraction and a trailing point
  // removed ("%h" of 2.0 is "2"). A directive runs from '%' to the first of
  // "cCdiouxXeEfgGnpsSh", so "%hd" is "%h" followed by 'd'; "%%" is a literal
  // percent sign. An empty result behaves as in Format.
  int FormatEx(const char* format, ...);

  // True when the whole text matches the pattern ('*' any run, '?' one character).
  bool Search(const char* pattern) const;
  void AssertValid() {}

  // Writes or reads the string by the archive's direction.
  friend OSTBASE_API VArchive& operator<<(VArchive& ar, VString& s);
  friend OSTBASE_API VArchive& operator<<(VArchive& ar, VString* s);
  friend OSTBASE_API VArchive& operator>>(VArchive& ar, VString& s);
  friend OSTBASE_API VArchive& operator>>(VArchive& ar, VString* s);

  static const char* s_EmptyString;
  static char m_szDecimal[4];
  static char m_szThousand[4];

 protected:
  bool GetVar(bool& out);
  bool GetVar(char& out);
  bool GetVar(short& out);
  bool GetVar(int& out);
  bool GetVar(long& out);
  bool GetVar(float& out);
  bool GetVar(double& out);
  bool GetVar(unsigned char& out);
  bool GetVar(unsigned short& out);
  bool GetVar(unsigned int& out);
  bool GetVar(unsigned long& out);
  // Parses the whole text by type letter (b c C s S i I l L f d); leading and
  // trailing blanks are allowed, 'l'/'L' may end an l or L, 'f'/'F' an f or
  // d. Ranges are those of the Windows types (long is 32 bits). Out of range:
  // false and out untouched; trailing garbage: false after out was written.
  // For f and d the locale's decimal separator in the text becomes '.'.
  bool NumericParse(void* out, char typeLetter);
  // The text becomes the number with 16 significant digits ("2", "0.5",
  // "1.e+020" for 1e20, "5.e-002" for 0.05).
  void VarToString(double value);
  static bool Match(const char* pattern, const char* text);
  static bool Scan(const char*& pattern, const char*& text);
  void SerializeX(VArchive& ar);

 private:
  int _Format(const char* format, va_list args);
  static void ReadLocaleSeparators();

  char* m_pString;
  int m_iLen;
};
