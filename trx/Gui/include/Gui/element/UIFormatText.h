// UIFormatText: fills a localised text's conversions with values, for texts
// that come from string tables (mods bring their own), so a text is never
// handed to printf. The text's conversions must be exactly the expected
// kinds in order ("dd": two integers); any other text is returned as it
// stands, with one "?" line naming it. Known conversions: %d and %i
// (flags '-', '0', '+', ' ' and a width), %s and %S (a wide text), %%.
#pragma once

#include <initializer_list>
#include <string>

class UIFormatArg {
 public:
  UIFormatArg(int value) : m_int(value), m_isText(false) {}              // NOLINT: values convert
  UIFormatArg(const char16_t* value) : m_text(value), m_isText(true) {}  // NOLINT

  int GetInt() const { return m_int; }
  const char16_t* GetText() const { return m_text; }
  bool IsText() const { return m_isText; }

 private:
  int m_int = 0;
  const char16_t* m_text = nullptr;
  bool m_isText;
};

// The conversions of format in order: 'd' per integer, 's' per text; false
// (and kinds unfinished) at a conversion this formatter does not know.
bool UIFormatConversions(const char16_t* format, std::string& kinds);

// format with its conversions filled from args, which must match expected
// ('d' integer, 's' text); otherwise format itself and one line
// "?UIFormatText(): '<format>' is not a text of <expected>".
std::u16string UIFormatText(const char16_t* format, const char* expected,
                            std::initializer_list<UIFormatArg> args);
