// VArgList: the arguments of one action call, split into words with quoting
// and read by 1-based position as text, flag, bool, number, vector or matrix.
//
// Words are separated by spaces only (a tab belongs to its word). A double or
// single quote opens a quoted word that the next unescaped quote of either
// kind closes; a quote right after a backslash is escaped: it neither opens
// nor closes and keeps its backslash. Quotes inside a quoted word are written
// as braces: the outermost { } pair of a parsed word becomes a pair of double
// quotes, and ExpandInnerQuotes turns them back when a word is written out.
#pragma once

#include "ostbase71/Oadt/VPList.h"
#include "ostbase71/Oadt/VString.h"
#include "ostbase71/core/Ostbase.h"

class VVertex3f;
class VVertex3d;
class VMatrix4d;

class OSTBASE_API VArgList {
 public:
  VArgList();
  // The copy owns copies of every argument text.
  VArgList(const VArgList& other);
  VArgList& operator=(const VArgList& other);
  ~VArgList();

  // Appends a space and text to the raw text and parses all of it again. 1 on
  // success and for a null or empty text (nothing changes); 0, with nothing
  // changed, when text holds an odd number of unescaped quotes.
  int AddArgumentString(const char* text);
  void ClearArgs();
  // Everything AddArgumentString was given, each piece after one space.
  const char* GetRawText() const { return m_sRawText.AsChar(); }
  int GetArgCount() const { return m_Args.GetLength(); }

  // 0 without arguments; else out becomes the arguments joined by single
  // spaces as they are stored, and 1.
  int GetRawArgumentString(VString& out) const;
  // 0 without arguments; else out becomes the arguments joined by single
  // spaces, each one holding a space or a quote written as AsQuotedString
  // does, and 1.
  int GetArgumentString(VString& out) const;
  // Argument i in double quotes, its own double quotes written as braces, when
  // it holds a space or a quote; else as it is; "" out of range.
  VString AsQuotedString(int i) const;

  // 1 when 1 <= i <= the number of arguments.
  int IsString(int i) const;
  // The argument's text; "" out of range. Valid until the list changes.
  const char* AsString(int i) const;
  VString AsRawString(int i) const { return VString(AsString(i)); }
  // Replaces argument i (null gives an empty text); 0 out of range.
  int SetAsString(int i, const char* text);

  // 1 when argument i exists and begins with '-'.
  int IsFlag(int i) const;
  // Position of the first argument equal, without regard to ASCII case, to
  // '-' followed by name or by altName (either may be null); 0 when none.
  int GetFlagIndex(const char* name, const char* altName = nullptr) const;

  // 1 when argument i exists and its whole text is a value of that type:
  // true/false/1/0/TRUE/FALSE, a 32-bit integer, a float, a double (decimal
  // forms only; blanks around the number are allowed).
  int IsBool(int i) const;
  int IsInt(int i) const;
  int IsFloat(int i) const;
  int IsDouble(int i) const;
  // The value; 0 when i is out of range or the argument is not of the type.
  int AsBool(int i) const;
  int AsInt(int i) const;
  float AsFloat(int i) const;
  double AsDouble(int i) const;

  // 1 when arguments i, i+1 and i+2 exist and each is a double.
  int IsVertex3d(int i) const;
  int IsVertex3f(int i) const { return IsVertex3d(i); }
  // Arguments i to i+2 as the three components; all zero when they do not
  // all exist, a component that is no number reads 0.
  VVertex3f AsVertex3f(int i) const;
  VVertex3d AsVertex3d(int i) const;
  // 1 when the twelve arguments i to i+11 exist and each is a double.
  int IsMatrix4d(int i) const;
  // The identity with its twelve elements, in storage order (row by row, the
  // translation last), taken from arguments i to i+11; the identity when they
  // do not all exist, an element that is no number keeps its identity value.
  VMatrix4d AsMatrix4d(int i) const;

  // The outermost braces become double quotes; inner braces stay. 0 with the
  // text unchanged when the braces do not balance or the string has no
  // buffer; else 1.
  static int ReduceInnerQuotes(VString& text);
  // The double quotes become '{' and '}' alternately, starting with '{'. 0
  // with the text unchanged for an odd number of them or a string without
  // buffer; else 1.
  static int ExpandInnerQuotes(VString& text);
  // Puts a backslash before the first and before the last unescaped quote.
  // The search from the front gives up at a brace or an escaped quote after
  // the first character, the search from the back at one before the last.
  static void ConvertQuotesToInnerQuotes(VString& text);

 private:
  // Argument i (1-based) or null.
  const VString* Arg(int i) const;
  // 1 when the count arguments from i on exist.
  int HasRange(int i, int count) const;
  void FreeArgs();
  void Parse();

  VString m_sRawText;
  VTypedPList<VString> m_Args;  // owned
};
