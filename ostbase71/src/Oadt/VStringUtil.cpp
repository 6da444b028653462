#include "ostbase71/Oadt/VStringUtil.h"

#include "ostbase71/Oadt/VString.h"
#include "platform/TextCase.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

char* CopyRange(const char* begin, size_t length) {
  char* copy = static_cast<char*>(malloc(length + 1));
  memcpy(copy, begin, length);
  copy[length] = '\0';
  return copy;
}

}  // namespace

char* OstbaseStrDup(const char* text) {
  if (!text) return nullptr;
  return CopyRange(text, strlen(text));
}

bool EndsWith(const char* text, char c) {
  if (!text || !*text) return false;
  return text[strlen(text) - 1] == c;
}

bool EndsWith(const char* text, const char* suffix) {
  const size_t textLen = strlen(text);
  const size_t suffixLen = strlen(suffix);
  if (suffixLen > textLen) return false;
  return strcmp(text + textLen - suffixLen, suffix) == 0;
}

bool EndsWithI(const char* text, const char* suffix) {
  return platform::EndsWithNoCase(text, suffix);
}

// Not platform::CompareNoCase: vstricmp folds to upper case, so '_' and the
// other characters between 'Z' and 'a' sort after the letters, where the
// runtime's lower-case fold sorts them before; the engine's sorted lists
// (action names, commands, parameters) keep this order. Equality is the same
// either way.
int vstricmp(const char* a, const char* b) {
  for (;; ++a, ++b) {
    if (*a == '\0') return *b == '\0' ? 0 : -1;
    if (*b == '\0') return 1;
    const unsigned char ca = static_cast<unsigned char>(platform::AsciiUpper(*a));
    const unsigned char cb = static_cast<unsigned char>(platform::AsciiUpper(*b));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
}

char* vstristr(const char* text, const char* pattern) {
  if (!text || !pattern || !*text || !*pattern) return nullptr;
  for (const char* start = text; *start; ++start) {
    const char* t = start;
    const char* p = pattern;
    while (*t && *p && platform::AsciiUpper(*t) == platform::AsciiUpper(*p)) {
      ++t;
      ++p;
    }
    if (*p == '\0') return const_cast<char*>(start);
    if (*t == '\0') return nullptr;  // the rest of the text is shorter than the pattern
  }
  return nullptr;
}

char* vstrncpy(char* dest, const char* source, unsigned size) {
  // A size of 0 leaves no room even for the terminator, so nothing is written.
  if (size == 0) return dest;
  unsigned i = 0;
  if (source) {
    for (; i + 1 < size && source[i] != '\0'; ++i) dest[i] = source[i];
  }
  dest[i] = '\0';
  return dest;
}

void AppendRelativePath(VString& path, const char* relative) {
  if (!relative) return;
  if (!path.IsEmpty() && !path.EndsWith('/') && !path.EndsWith('\\')) path += '\\';
  if (*relative == '/' || *relative == '\\') ++relative;
  path += relative;
}

char* GetBracketString(const char* text, char open, char close) {
  if (!text) return nullptr;
  const char* start = nullptr;
  int depth = 0;
  for (const char* p = text; *p; ++p) {
    if (*p == open) {
      if (!start) start = p + 1;
      ++depth;
    } else if (*p == close) {
      if (!start) return nullptr;
      if (depth == 1) return CopyRange(start, static_cast<size_t>(p - start));
      --depth;
    }
  }
  return nullptr;
}

char* GetStringBefore(const char* text, char c) {
  if (!text) return nullptr;
  const char* hit = strchr(text, c);
  // strchr finds the terminator for c == '\0', which gives the whole text.
  return CopyRange(text, hit ? static_cast<size_t>(hit - text) : strlen(text));
}

const char* GetStringAfter(const char* text, char c) {
  if (!text) return nullptr;
  const char* hit = strchr(text, c);
  if (!hit || c == '\0') return nullptr;
  return hit + 1;
}

const char* IgnoreLeadingChar(const char* text, char c) {
  if (!text || c == '\0') return text;
  while (*text == c) ++text;
  return text;
}

void IncrementNumbering(VString& name, int digits) {
  long long number = 0;
  const bool wasEmpty = name.IsEmpty();
  VString base = name;
  if (!wasEmpty) {
    const char* text = name.AsChar();
    const char* underscore = strrchr(text, '_');
    if (underscore) {
      const char* after = underscore + 1;
      // Reads like sscanf("%d"): leading blanks and a sign are accepted and
      // trailing characters ignored; out-of-range values are clamped instead
      // of being undefined.
      char* end = nullptr;
      const long value = strtol(after, &end, 10);
      if (*after == '\0' || end != after) {
        number = value < INT_MIN ? INT_MIN : (value > INT_MAX ? INT_MAX : value);
        base.Left(text, static_cast<int>(underscore - text));
      }
    }
  }
  if (digits < 0) digits = 0;
  VString result;
  result.Format("%s_%0*lld", base.AsChar(), digits, number + 1);
  name = result;
}

int ParseParameterString(const char* path, VString& result) {
  result.Reset();
  if (!path || !*path) return 0;

  // The converted form is at most as long as the path; a converted form that
  // does not fit the limit is refused rather than cut.
  char scratch[V_MAX_PARAMETER_PATH + 1];
  int written = 0;
  int openings = 0;
  int closings = 0;
  for (const char* p = path; *p; ++p) {
    char out;
    switch (*p) {
      case '[':
        out = '@';
        ++openings;
        break;
      case '.':
      case ',':
        out = '@';
        break;
      case ']':
        ++closings;
        continue;
      default:
        out = *p;
        break;
    }
    if (written >= V_MAX_PARAMETER_PATH) return 0;
    scratch[written++] = out;
  }
  if (openings != closings) return 0;
  if (written == 0 || scratch[0] == '@' || scratch[written - 1] == '@') return 0;
  scratch[written] = '\0';
  result = scratch;
  return 1;
}

void SplitParameterString(const char* path, VString& first, VString& rest) {
  first = path;
  rest.Reset();
  if (!path || !*path) return;
  const char* at = strchr(path, '@');
  if (!at) return;
  first.Left(path, static_cast<int>(at - path));
  rest = at + 1;
}

int SplitArrayString(const char* path, VString& rest) {
  rest.Reset();
  if (!path || !*path) return -1;
  const char* at = strchr(path, '@');
  if (!at) return -1;
  rest = at + 1;
  long long number = 0;
  for (const char* p = path; p < at; ++p) {
    if (!IsDigit(*p)) return -1;
    // Saturates where atoi would overflow.
    if (number < INT_MAX) number = number * 10 + (*p - '0');
  }
  return number > INT_MAX ? INT_MAX : static_cast<int>(number);
}

int IsValidVariableName(const char* text) {
  if (!text || !*text) return 0;
  for (const char* p = text; *p; ++p) {
    const bool ok = IsAsciiLetter(*p) || *p == '_' || (p != text && IsDigit(*p));
    if (!ok) return 0;
  }
  return 1;
}
