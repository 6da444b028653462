// The markup every drawn or measured text passes through, one UTF-16 unit at
// a time. Characters wait in the pending buffer while a sequence is open and
// are released as glyphs only in the plain state:
//   "§[" name "]"  the bound control's display name (else the name), key flag
//   "§(" n ")"     colour index n when -1 <= n < 100, else unchanged
//   "§{" name "}"  the current link name (more than 63 characters: ignored)
//   "\n", "\N"     one line break (10); "\" or "§" before anything else:
//                  both characters are shown
// Inside "§[", "§(" and "§{" only characters 32..127 are collected; any other
// character ends the sequence and is dropped, and what the sequence held so
// far, "§" and bracket included, is shown as plain text. End marks the end of
// the text, which acts the same way.
#pragma once

#include <cstdint>
#include <string>

#include "baselib/text/BLString.h"
#include "baselib/text/BLWString.h"
#include "gfx/text/TextKeyNames.h"

struct TextMarkupGlyph {
  char16_t ch;
  bool key;   // drawn in the default font, no character spacing after it
  int color;  // -1 the manager's colour, 0..99 the colour table
};

class TextMarkup {
 public:
  static constexpr char16_t kSection = 0x00A7;
  static constexpr int kMaxLinkName = 63;

  // Starts a text: the plain state, colour -1, no link.
  void Begin() {
    m_state = State::Plain;
    m_pending.clear();
    m_color = -1;
    m_link.clear();
    ++m_linkSerial;
  }

  // The current link name; empty outside a link. The serial changes whenever
  // the name may have changed.
  const std::u16string& GetLink() const { return m_link; }
  uint32_t GetLinkSerial() const { return m_linkSerial; }

  // sink(const TextMarkupGlyph&) receives every released glyph.
  template <class Sink>
  void Feed(char16_t c, const TextKeyNames& keys, Sink&& sink) {
    switch (m_state) {
      case State::Plain:
        if (c == kSection || c == u'\\') {
          m_pending.assign(1, c);
          m_state = c == kSection ? State::Section : State::Backslash;
        } else {
          sink(TextMarkupGlyph{c, false, m_color});
        }
        return;
      case State::Section:
        if (c == u'[' || c == u'(' || c == u'{') {
          m_pending.push_back(c);
          m_state = c == u'[' ? State::Key : c == u'(' ? State::Color : State::Link;
          return;
        }
        m_state = State::Plain;
        sink(TextMarkupGlyph{kSection, false, m_color});
        sink(TextMarkupGlyph{c, false, m_color});
        return;
      case State::Backslash:
        m_state = State::Plain;
        if (c == u'n' || c == u'N') {
          sink(TextMarkupGlyph{u'\n', false, m_color});
        } else {
          sink(TextMarkupGlyph{u'\\', false, m_color});
          sink(TextMarkupGlyph{c, false, m_color});
        }
        return;
      case State::Key:
      case State::Color:
      case State::Link:
        break;
    }
    if (c < 32 || c > 127) {
      ReleasePending(sink);  // the interrupting character is dropped
      return;
    }
    const char16_t close = m_state == State::Key ? u']' : m_state == State::Color ? u')' : u'}';
    if (c != close) {
      m_pending.push_back(c);
      return;
    }
    const std::u16string name = m_pending.substr(2);
    const State state = m_state;
    m_pending.clear();
    m_state = State::Plain;
    if (state == State::Color) {
      const int n = ParseInt(name);
      if (n >= -1 && n < 100) m_color = n;
    } else if (state == State::Link) {
      if (static_cast<int>(name.size()) <= kMaxLinkName) {
        m_link = name;
        ++m_linkSerial;
      }
    } else {
      ReleaseKey(name, keys, sink);
    }
  }

  // The end of the text: an open sequence, or a "§" or "\" at the very end,
  // is shown as plain text.
  template <class Sink>
  void End(Sink&& sink) {
    if (m_state != State::Plain) ReleasePending(sink);
  }

 private:
  enum class State { Plain, Section, Backslash, Key, Color, Link };

  template <class Sink>
  void ReleasePending(Sink& sink) {
    m_state = State::Plain;
    for (char16_t p : m_pending) sink(TextMarkupGlyph{p, false, m_color});
    m_pending.clear();
  }

  template <class Sink>
  void ReleaseKey(const std::u16string& name, const TextKeyNames& keys, Sink& sink) {
    std::string narrow(name.begin(), name.end());  // 32..127 only: ASCII
    BLWString control;
    if (keys.GetBoundControlName(BLString(narrow.c_str()), &control)) {
      for (const char16_t* p = control.GetText(); *p; ++p) sink(TextMarkupGlyph{*p, true, m_color});
    } else {
      for (char16_t p : name) sink(TextMarkupGlyph{p, true, m_color});
    }
  }

  // The decimal number at the start of text, as the runtime's _wtoi reads it:
  // leading blanks, an optional sign, digits; 0 without digits. Large values
  // saturate, so they stay out of the colour range.
  static int ParseInt(const std::u16string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    int64_t v = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
      if (v < 1000000) v = v * 10 + (text[i] - u'0');
    }
    return static_cast<int>(negative ? -v : v);
  }

  State m_state = State::Plain;
  std::u16string m_pending;
  int m_color = -1;
  std::u16string m_link;
  uint32_t m_linkSerial = 0;
};
