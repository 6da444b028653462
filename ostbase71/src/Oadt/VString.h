// VString: the engine's 8-bit string. One exactly sized heap buffer
// (malloc/free), no sharing, no spare capacity. An empty string exists without
// buffer (default, Reset, null source) and with a buffer holding "" (assigned
// empty text); both read as "" through AsChar, but the comparison operators
// tell them apart.
//
// The formatter shares one 8192-byte scratch buffer among all strings and is
// therefore for the main thread only.
#pragma once

#include "Ostbase.h"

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

  bool operator==(const char* text) const;
  bool operator==(char* text) const { return *this == static_cast<const char*>(text); }
  bool operator==(const VString& other) const;
  bool operator!=(const char* text) const;
  bool operator!=(char* text) const { return *this != static_cast<const char*>(text); }
  bool operator!=(const VString& other) const;

  // The text, or the shared empty text without buffer; never null.
  operator const char*() const { return AsChar(); }
  const char* AsChar() const { return m_pString ? m_pString : s_EmptyString; }
  // The raw buffer; null without buffer.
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

  // printf-style formatting; returns the new length. An empty result empties
  // the string and returns 0.
  int Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  int FormatArgList(const char* format, va_list args);
  // Format with the extra "%h" conversion: "%f" with trailing zeros (and a
  // trailing point) removed.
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
  // Parses the whole text by type letter (b c C s S i I l L f d).
  bool NumericParse(void* out, char typeLetter);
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
