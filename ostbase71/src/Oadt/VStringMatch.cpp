// VString's wildcard matching: '*' any run of characters, '?' exactly one.
#include "ostbase71/Oadt/VString.h"

#include <cstring>

namespace {

// Wildcard matching with an early stop: once a '*' has tried every later text
// position without success, no earlier '*' can succeed by taking more text
// (it would only leave less for the later one), so the whole match fails at
// once. This keeps patterns with many '*' from taking exponential time.
enum class MatchResult { Yes, No, Abort };

MatchResult ScanStar(const char*& pattern, const char*& text);

MatchResult MatchFrom(const char* pattern, const char* text) {
  while (*pattern) {
    if (*pattern == '*') return ScanStar(pattern, text);
    if (!*text) return MatchResult::Abort;
    if (*pattern != '?' && *pattern != *text) return MatchResult::No;
    ++pattern;
    ++text;
  }
  return *text ? MatchResult::No : MatchResult::Yes;
}

// pattern points at a '*'. Skips further '*' and '?' ('?' takes one text
// character each), then tries the rest of the pattern at every text position
// that holds the pattern's next character.
MatchResult ScanStar(const char*& pattern, const char*& text) {
  while (*pattern == '*' || *pattern == '?') {
    if (*pattern == '?') {
      if (!*text) return MatchResult::Abort;
      ++text;
    }
    ++pattern;
  }
  if (!*pattern) {
    text += std::strlen(text);
    return MatchResult::Yes;
  }
  for (; *text; ++text) {
    if (*text != *pattern) continue;
    const MatchResult rest = MatchFrom(pattern, text);
    if (rest != MatchResult::No) return rest;
  }
  return MatchResult::Abort;
}

}  // namespace

bool VString::Search(const char* pattern) const {
  return Match(pattern ? pattern : "", AsChar());
}

bool VString::Match(const char* pattern, const char* text) {
  if (!pattern || !text) return false;
  return MatchFrom(pattern, text) == MatchResult::Yes;
}

bool VString::Scan(const char*& pattern, const char*& text) {
  if (!pattern || !text) return false;
  return ScanStar(pattern, text) == MatchResult::Yes;
}
