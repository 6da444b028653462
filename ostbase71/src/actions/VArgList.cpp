/*
 * Splits command text into words and reads them back as strings, flags, numbers, vertices or
 * matrices. AddArgumentString appends to the raw text and has Parse rebuild the whole word list
 * from it, so an edit made through SetAsString lasts until more text is added. Callers count words
 * from 1, while the stored list counts from 0. Braces stand for quotes inside a quoted word: Parse
 * turns the outermost ones into quotes, and AsQuotedString turns quotes into braces again when the
 * text is written out.
 */
#include "ostbase71/actions/VArgList.h"

#include "ostbase71/Oadt/VStringUtil.h"
#include "actions/VArgNumbers.h"

#include <cstring>
#include <string>

namespace {

bool IsQuote(char c) {
  return c == '"' || c == '\'';
}

// A quote right after a backslash is escaped; the first character never is.
bool IsUnescapedQuote(const char* text, size_t i) {
  return IsQuote(text[i]) && (i == 0 || text[i - 1] != '\\');
}

size_t CountUnescapedQuotes(const char* text) {
  size_t n = 0;
  for (size_t i = 0; text[i]; ++i) n += IsUnescapedQuote(text, i) ? 1 : 0;
  return n;
}

bool NeedsQuotes(const char* text) {
  for (const char* p = text; *p; ++p) {
    if (*p == ' ' || IsQuote(*p)) return true;
  }
  return false;
}

}  // namespace

VArgList::VArgList() {}

VArgList::VArgList(const VArgList& other) {
  *this = other;
}

// Words are cloned because both lists delete their own, and copying them instead of reparsing the
// raw text keeps edits made by SetAsString. The self test comes first, since FreeArgs would delete
// the words about to be copied.
VArgList& VArgList::operator=(const VArgList& other) {
  if (this == &other) return *this;
  FreeArgs();
  m_sRawText = other.m_sRawText;
  for (int i = 0; i < other.m_Args.GetLength(); ++i)
    m_Args.Append(new VString(*other.m_Args.Get(i)));
  return *this;
}

VArgList::~VArgList() {
  FreeArgs();
}

void VArgList::FreeArgs() {
  for (int i = 0; i < m_Args.GetLength(); ++i) delete m_Args.Get(i);
  m_Args.Reset();
}

void VArgList::ClearArgs() {
  FreeArgs();
  m_sRawText.Reset();
}

int VArgList::AddArgumentString(const char* text) {
  if (!text || !*text) return 1;
  // An odd count means a quote is left open. The text is refused before anything is stored, so the
  // former words stay as they were.
  if (CountUnescapedQuotes(text) % 2 != 0) return 0;
  // Besides separating the words, the space keeps a backslash at the end of the old text from
  // escaping a quote that starts the new one.
  m_sRawText += " ";
  m_sRawText += text;
  Parse();
  return 1;
}

void VArgList::Parse() {
  FreeArgs();
  const char* raw = m_sRawText.AsChar();
  const size_t n = std::strlen(raw);
  size_t i = 0;
  while (i < n) {
    while (i < n && raw[i] == ' ') ++i;
    if (i >= n) break;
    std::string word;
    // Either quote character closes a word opened by the other. The text say "a b" c gives the
    // words say, a b and c.
    if (IsUnescapedQuote(raw, i)) {
      const size_t start = i + 1;
      size_t end = start;
      while (end < n && !IsUnescapedQuote(raw, end)) ++end;
      word.assign(raw + start, end - start);
      // A plain word may carry a quote of its own, so the last quoted word
      // can run to the end of the text without a closing quote.
      i = end < n ? end + 1 : n;
    } else {
      const size_t start = i;
      while (i < n && raw[i] != ' ') ++i;
      word.assign(raw + start, i - start);
    }
    VString* arg = new VString(word.c_str());
    ReduceInnerQuotes(*arg);
    m_Args.Append(arg);
  }
}

const VString* VArgList::Arg(int i) const {
  if (i < 1 || i > m_Args.GetLength()) return nullptr;
  return m_Args.Get(i - 1);
}

// Tells whether count words exist from position i on. With 5 words and a count of 3 the last valid
// start is 5 - 3 + 1 = 3.
int VArgList::HasRange(int i, int count) const {
  return (i >= 1 && i <= m_Args.GetLength() - count + 1) ? 1 : 0;
}

// Word boundaries are lost here: "a b" c comes out as a b c, whereas GetArgumentString puts the
// quotes back. Without words, out is left untouched.
int VArgList::GetRawArgumentString(VString& out) const {
  if (m_Args.IsEmpty()) return 0;
  VString joined("");
  for (int i = 0; i < m_Args.GetLength(); ++i) {
    if (i > 0) joined += " ";
    joined += *m_Args.Get(i);
  }
  out = joined;
  return 1;
}

int VArgList::GetArgumentString(VString& out) const {
  if (m_Args.IsEmpty()) return 0;
  VString joined("");
  for (int i = 1; i <= m_Args.GetLength(); ++i) {
    if (i > 1) joined += " ";
    joined += AsQuotedString(i);
  }
  out = joined;
  return 1;
}

// A word such as say "hi" becomes "say {hi}", which Parse reads back as the same single word.
VString VArgList::AsQuotedString(int i) const {
  const VString* arg = Arg(i);
  if (!arg) return VString("");
  if (!NeedsQuotes(arg->AsChar())) return *arg;
  VString inner(arg->AsChar());
  ExpandInnerQuotes(inner);
  VString quoted("\"");
  quoted += inner;
  quoted += "\"";
  return quoted;
}

int VArgList::IsString(int i) const {
  return Arg(i) ? 1 : 0;
}

const char* VArgList::AsString(int i) const {
  const VString* arg = Arg(i);
  return arg ? arg->AsChar() : VString::GetEmptyString();
}

int VArgList::SetAsString(int i, const char* text) {
  if (!Arg(i)) return 0;
  *m_Args.Get(i - 1) = VString(text);
  return 1;
}

// Just the first character is tested, so a negative number such as -5 counts as a flag too.
int VArgList::IsFlag(int i) const {
  const VString* arg = Arg(i);
  return (arg && arg->AsChar()[0] == '-') ? 1 : 0;
}

// Names are passed without their dash. The first word matching either name wins, and 0 can mean
// not found because positions start at 1.
int VArgList::GetFlagIndex(const char* name, const char* altName) const {
  for (int i = 1; i <= m_Args.GetLength(); ++i) {
    const char* text = m_Args.Get(i - 1)->AsChar();
    if (text[0] != '-') continue;
    if (name && vstricmp(text + 1, name) == 0) return i;
    if (altName && vstricmp(text + 1, altName) == 0) return i;
  }
  return 0;
}

int VArgList::IsBool(int i) const {
  bool value;
  return Arg(i) && vargs_detail::ParseArg(*Arg(i), &value, 'b') ? 1 : 0;
}

int VArgList::IsInt(int i) const {
  int value;
  return Arg(i) && vargs_detail::ParseArg(*Arg(i), &value, 'i') ? 1 : 0;
}

int VArgList::IsFloat(int i) const {
  float value;
  return Arg(i) && vargs_detail::ParseArg(*Arg(i), &value, 'f') ? 1 : 0;
}

int VArgList::IsDouble(int i) const {
  double value;
  return Arg(i) && vargs_detail::ParseArg(*Arg(i), &value, 'd') ? 1 : 0;
}

int VArgList::AsBool(int i) const {
  bool value = false;
  if (!Arg(i) || !vargs_detail::ParseArg(*Arg(i), &value, 'b')) return 0;
  return value ? 1 : 0;
}

// A missing or unreadable word gives 0 just like a written 0; IsInt tells them apart.
int VArgList::AsInt(int i) const {
  int value = 0;
  if (!Arg(i) || !vargs_detail::ParseArg(*Arg(i), &value, 'i')) return 0;
  return value;
}

float VArgList::AsFloat(int i) const {
  float value = 0.0f;
  if (!Arg(i) || !vargs_detail::ParseArg(*Arg(i), &value, 'f')) return 0.0f;
  return value;
}

double VArgList::AsDouble(int i) const {
  return Arg(i) ? vargs_detail::DoubleOr(*Arg(i), 0.0) : 0.0;
}

int VArgList::IsVertex3d(int i) const {
  if (!HasRange(i, 3)) return 0;
  for (int k = 0; k < 3; ++k) {
    if (!IsDouble(i + k)) return 0;
  }
  return 1;
}

int VArgList::IsMatrix4d(int i) const {
  if (!HasRange(i, 12)) return 0;
  for (int k = 0; k < 12; ++k) {
    if (!IsDouble(i + k)) return 0;
  }
  return 1;
}

// Changes the outermost brace pairs in place, so {a {b} c} becomes "a {b} c" and deeper levels
// wait for a later parse.
int VArgList::ReduceInnerQuotes(VString& text) {
  char* p = text.GetChar();
  if (!p) return 0;
  const std::string saved(p);
  int depth = 0;
  for (; *p; ++p) {
    if (*p == '{') {
      if (depth == 0) *p = '"';
      ++depth;
    } else if (*p == '}') {
      --depth;
      if (depth < 0) break;
      if (depth == 0) *p = '"';
    }
  }
  // Braces that don't balance leave the word as it came. Characters were swapped one for one, so
  // the saved copy fits the same buffer.
  if (depth != 0) {
    std::memcpy(text.GetChar(), saved.c_str(), saved.size());
    return 0;
  }
  return 1;
}

// Quotes alternate between opening and closing, so a "b" becomes a {b}. An odd number can't be
// paired and leaves the text unchanged.
int VArgList::ExpandInnerQuotes(VString& text) {
  char* p = text.GetChar();
  if (!p) return 0;
  size_t quotes = 0;
  for (const char* q = p; *q; ++q) quotes += *q == '"' ? 1 : 0;
  if (quotes % 2 != 0) return 0;
  bool open = true;
  for (; *p; ++p) {
    if (*p != '"') continue;
    *p = open ? '{' : '}';
    open = !open;
  }
  return 1;
}

// Puts a backslash before the outermost unescaped quotes, one sought from each end: say "hi" has
// them at 4 and 7 and becomes say \"hi\". An index equal to n means none was found.
void VArgList::ConvertQuotesToInnerQuotes(VString& text) {
  const char* p = text.GetChar();
  if (!p) return;
  const size_t n = std::strlen(p);
  if (n == 0) return;
  auto stops = [p](size_t i) {
    return p[i] == '{' || p[i] == '}' || (IsQuote(p[i]) && !IsUnescapedQuote(p, i));
  };
  size_t first = n;
  for (size_t i = 0; i < n; ++i) {
    if (IsUnescapedQuote(p, i)) {
      first = i;
      break;
    }
    // A brace or an already escaped quote met first ends the search from this side; the very first
    // character is exempt.
    if (i > 0 && stops(i)) break;
  }
  size_t last = n;
  for (size_t i = n; i-- > 0;) {
    if (IsUnescapedQuote(p, i)) {
      last = i;
      break;
    }
    if (i < n - 1 && stops(i)) break;
  }
  std::string s(p);
  // The later position first, so the earlier one keeps its index.
  if (last < n) s.insert(last, 1, '\\');
  // When both searches found the same quote, it already has its backslash.
  if (first < n && first != last) s.insert(first, 1, '\\');
  text = s.c_str();
}
