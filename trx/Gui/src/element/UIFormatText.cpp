/*
 * Formats UTF-16 text with a small printf-like set of conversions, checked against what the caller
 * expects before an argument is read. Scan splits the format into conversions, KindsOf reduces
 * them to a string such as "ds", and UIFormatText goes on if that string, the argument count and
 * the argument types agree. Otherwise the format itself is returned, so a bad text shows up
 * unformatted and does not misread arguments.
 */
#include "Gui/element/UIFormatText.h"

#include <vector>

#include "baselib/console/BLConsole.h"

namespace {

struct Conversion {
  size_t start = 0, end = 0;  // the conversion's characters [start, end)
  char kind = 0;              // 'd', 's' or '%'
  bool left = false, zero = false, plus = false, space = false;
  int width = 0;
};

// Checked after each digit, which also keeps the width from overflowing on a long run of digits.
constexpr int kMaxWidth = 64;

// The conversions of format; false at one that is not known.
bool Scan(const char16_t* format, std::vector<Conversion>& out) {
  for (size_t i = 0; format[i] != 0; ++i) {
    if (format[i] != u'%') continue;
    Conversion c;
    c.start = i++;
    // Flags may come in any order and repeat. A leading 0 is taken here, so "%05d" gives the zero
    // flag and width 5.
    for (;; ++i) {
      if (format[i] == u'-')
        c.left = true;
      else if (format[i] == u'0')
        c.zero = true;
      else if (format[i] == u'+')
        c.plus = true;
      else if (format[i] == u' ')
        c.space = true;
      else
        break;
    }
    while (format[i] >= u'0' && format[i] <= u'9') {
      c.width = c.width * 10 + (format[i] - u'0');
      if (c.width > kMaxWidth) return false;
      ++i;
    }
    // A '%' at the end of the text finds the terminator here and is refused, so the outer loop
    // does not step past it. "%%" must have nothing in between: "%5%" is refused too.
    const char16_t k = format[i];
    if (k == u'd' || k == u'i')
      c.kind = 'd';
    else if (k == u's' || k == u'S')
      c.kind = 's';
    else if (k == u'%' && i == c.start + 1)
      c.kind = '%';
    else
      return false;
    c.end = i + 1;
    out.push_back(c);
  }
  return true;
}

void Pad(std::u16string& out, const std::u16string& body, const Conversion& c) {
  const size_t width = static_cast<size_t>(c.width);
  if (body.size() >= width) {
    out += body;
  } else if (c.left) {
    out += body;
    out.append(width - body.size(), u' ');
  } else if (c.zero && c.kind == 'd') {
    // Zeros go after the sign.
    size_t sign = !body.empty() && (body[0] == u'-' || body[0] == u'+' || body[0] == u' ') ? 1 : 0;
    out += body.substr(0, sign);
    out.append(width - body.size(), u'0');
    out += body.substr(sign);
  } else {
    out.append(width - body.size(), u' ');
    out += body;
  }
}

std::u16string Integer(int value, const Conversion& c) {
  std::u16string digits;
  // Widened first, because the lowest int has no positive counterpart in int.
  long long v = value;
  const bool negative = v < 0;
  if (negative) v = -v;
  // Runs at least once, so 0 gives "0" and not an empty text.
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + v % 10));
    v /= 10;
  } while (v != 0);
  if (negative)
    digits.insert(digits.begin(), u'-');
  else if (c.plus)
    digits.insert(digits.begin(), u'+');
  else if (c.space)
    digits.insert(digits.begin(), u' ');
  return digits;
}

std::string KindsOf(const std::vector<Conversion>& conversions) {
  std::string kinds;
  for (const Conversion& c : conversions)
    if (c.kind != '%') kinds += c.kind;
  return kinds;
}

}  // namespace

bool UIFormatConversions(const char16_t* format, std::string& kinds) {
  std::vector<Conversion> conversions;
  const bool known = Scan(format, conversions);
  // Appends to what kinds already holds. After an unknown conversion it still adds the kinds found
  // before it.
  kinds += KindsOf(conversions);
  return known;
}

std::u16string UIFormatText(const char16_t* format, const char* expected,
                            std::initializer_list<UIFormatArg> args) {
  if (format == nullptr) return std::u16string();
  std::vector<Conversion> conversions;
  bool fits = Scan(format, conversions);
  const std::string kinds = KindsOf(conversions);
  fits = fits && kinds == expected && kinds.size() == args.size();
  const UIFormatArg* arg = args.begin();
  // The counts were compared first, and fits ends the loop, so arg is not read past its end.
  for (size_t i = 0; fits && i < kinds.size(); ++i) fits = arg[i].IsText() == (kinds[i] == 's');
  if (!fits) {
    BLGetConsole()->PrintLog("?UIFormatText(): '%S' is not a text of %s\n", format, expected);
    return std::u16string(format);
  }
  std::u16string out;
  size_t at = 0;
  for (const Conversion& c : conversions) {
    // Copies the literal text between the previous conversion and this one.
    out.append(format + at, format + c.start);
    at = c.end;
    if (c.kind == '%') {
      out += u'%';
    } else if (c.kind == 'd') {
      Pad(out, Integer(arg->GetInt(), c), c);
      ++arg;
    } else {
      const char16_t* text = arg->GetText() != nullptr ? arg->GetText() : u"";
      Pad(out, std::u16string(text), c);
      ++arg;
    }
  }
  // The rest after the last conversion, or the whole text if there was none.
  out += format + at;
  return out;
}
