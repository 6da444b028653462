// VString's wildcard matching: '*' any run of characters, '?' exactly one.
#include "ostbase71/Oadt/VString.h"

#include <cstring>

namespace {

// The matcher keeps no frame per '*': patterns come from mods, and a
// recursive matcher overflowed the stack on a few hundred KB of "*a*a...".
// Only the latest '*' run is ever retried at a later text position. Once it
// has tried every position without success, no earlier '*' can succeed by
// taking more text (that would only leave less for the later one), so the
// match fails at once; the time stays within pattern length times text
// length however many '*' there are.
enum class SegmentResult { Yes, No, Abort, Star };

// Matches the literal characters and '?' up to the next '*' or the pattern's
// end. Abort when the text ends first: a later start leaves even less text.
SegmentResult MatchSegment(const char*& pattern, const char*& text) {
  for (; *pattern && *pattern != '*'; ++pattern, ++text) {
    if (!*text) return SegmentResult::Abort;
    if (*pattern != '?' && *pattern != *text) return SegmentResult::No;
  }
  if (*pattern) return SegmentResult::Star;
  return *text ? SegmentResult::No : SegmentResult::Yes;
}

// Skips a run of '*' and '?', where each '?' takes one text character. False
// when a '?' meets the text's end; pattern is then left at that '?'.
bool SkipStarRun(const char*& pattern, const char*& text) {
  for (; *pattern == '*' || *pattern == '?'; ++pattern) {
    if (*pattern == '?') {
      if (!*text) return false;
      ++text;
    }
  }
  return true;
}

// The first position from text on that holds c, or the text's end.
const char* FindFrom(const char* text, char c) {
  while (*text && *text != c) ++text;
  return text;
}

// pattern points at a '*' run (or at what follows an implied one). True when
// the rest of the text matches. pattern is left after the first run and text
// at the last position the rest was tried from, or at the text's end when
// none was left; Scan hands both back.
bool MatchStarRun(const char*& pattern, const char*& text) {
  const char* p = pattern;
  const char* t = text;
  for (bool first = true;; first = false) {
    if (!SkipStarRun(p, t) || !*p) {
      const bool matched = !*p;
      if (matched) t += std::strlen(t);
      if (first) {
        pattern = p;
        text = t;
      }
      return matched;
    }
    // The rest is tried only where the text holds its first character, which
    // is a literal: the run took every '*' and '?' before it.
    const char* const retryPattern = p;
    const char* retryText = FindFrom(t, *p);
    SegmentResult result = SegmentResult::No;
    while (result == SegmentResult::No) {
      if (first) {
        pattern = retryPattern;
        text = retryText;
      }
      if (!*retryText) return false;
      p = retryPattern;
      t = retryText;
      result = MatchSegment(p, t);
      if (result == SegmentResult::No) retryText = FindFrom(retryText + 1, *retryPattern);
    }
    if (result != SegmentResult::Star) return result == SegmentResult::Yes;
  }
}

}  // namespace

bool VString::Search(const char* pattern) const {
  return Match(pattern ? pattern : "", AsChar());
}

bool VString::Match(const char* pattern, const char* text) {
  if (!pattern || !text) return false;
  switch (MatchSegment(pattern, text)) {
    case SegmentResult::Yes:
      return true;
    case SegmentResult::Star:
      return MatchStarRun(pattern, text);
    default:
      return false;
  }
}

bool VString::Scan(const char*& pattern, const char*& text) {
  if (!pattern || !text) return false;
  return MatchStarRun(pattern, text);
}
