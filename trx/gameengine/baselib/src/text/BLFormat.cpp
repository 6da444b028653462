// One formatting core serves narrow and wide output: it walks a format of
// its own character type and writes characters of that type, converting
// string and character arguments of the other type through Windows-1252.
#include "baselib/text/BLFormat.h"

#include "platform/Text.h"

#include <algorithm>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <string_view>

namespace {

// Room for the longest number the floating-point conversions can make with
// the precision cap: a long double near its maximum has 4933 integer digits.
constexpr int kMaxFloatPrecision = 512;
constexpr size_t kFloatText = 4933 + kMaxFloatPrecision + 64;

// Writes what fits into count characters and counts everything, so that the
// caller learns the full length. Long paddings past the end cost nothing.
template <class Char>
class Sink {
 public:
  Sink(Char* out, size_t count) : m_out(out), m_count(count) {}

  void Put(Char c) {
    if (m_length < m_count) m_out[m_length] = c;
    ++m_length;
  }

  void Repeat(Char c, size_t n) {
    if (m_length < m_count) {
      const size_t fit = std::min(n, m_count - m_length);
      std::fill(m_out + m_length, m_out + m_length + fit, c);
    }
    m_length += n;
  }

  size_t Length() const { return m_length; }

 private:
  Char* m_out;
  size_t m_count;
  size_t m_length = 0;
};

// va_list is an array type on x86-64; wrapping it lets the walk pass one
// argument list by reference through its helpers.
struct Args {
  va_list list;
};

enum class Size { None, Char, Short, Long, LongLong, Pointer, Int32, LongDouble };

struct Spec {
  bool left = false;
  bool plus = false;
  bool space = false;
  bool alternate = false;
  bool zero = false;
  size_t width = 0;
  int precision = -1;  // -1: none given
  Size size = Size::None;
  bool wideFlag = false;  // "l" or "w" in front of s, S, c, C
};

// One character of the other width as a character of this one.
char ToChar(char16_t unit) {
  if (unit < 0x80) return static_cast<char>(unit);
  return platform::Utf16ToWindows1252(std::u16string_view(&unit, 1))[0];
}

char16_t ToUnit(char byte) {
  if (static_cast<unsigned char>(byte) < 0x80) return static_cast<char16_t>(byte);
  return platform::Windows1252ToUtf16(std::string_view(&byte, 1))[0];
}

bool IsHighSurrogate(char16_t u) {
  return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLowSurrogate(char16_t u) {
  return u >= 0xDC00 && u <= 0xDFFF;
}

template <class Char>
void Pad(Sink<Char>& sink, const Spec& spec, size_t length, bool before) {
  if (spec.width <= length) return;
  const size_t n = spec.width - length;
  if (before && !spec.left) {
    sink.Repeat(static_cast<Char>(spec.zero ? '0' : ' '), n);
  } else if (!before && spec.left) {
    sink.Repeat(static_cast<Char>(' '), n);
  }
}

size_t Limit(const Spec& spec) {
  return spec.precision < 0 ? SIZE_MAX : static_cast<size_t>(spec.precision);
}

// A string of the output's own width.
template <class Char>
void EmitSame(Sink<Char>& sink, const Spec& spec, const Char* text) {
  const size_t limit = Limit(spec);
  size_t length = 0;
  while (length < limit && text[length] != 0) ++length;
  Pad(sink, spec, length, true);
  for (size_t i = 0; i < length; ++i) sink.Put(text[i]);
  Pad(sink, spec, length, false);
}

// A narrow string in wide output: one unit per byte.
void EmitOther(Sink<char16_t>& sink, const Spec& spec, const char* text) {
  const size_t limit = Limit(spec);
  size_t length = 0;
  while (length < limit && text[length] != 0) ++length;
  Pad(sink, spec, length, true);
  for (size_t i = 0; i < length; ++i) sink.Put(ToUnit(text[i]));
  Pad(sink, spec, length, false);
}

// A wide string in narrow output: one byte per character, a surrogate pair
// being one character (which Windows-1252 cannot hold).
void EmitOther(Sink<char>& sink, const Spec& spec, const char16_t* text) {
  const size_t limit = Limit(spec);
  auto unitsOf = [text](size_t i) {
    return IsHighSurrogate(text[i]) && IsLowSurrogate(text[i + 1]) ? 2 : 1;
  };
  size_t length = 0;
  for (size_t i = 0; length < limit && text[i] != 0; i += unitsOf(i)) ++length;
  Pad(sink, spec, length, true);
  size_t i = 0;
  for (size_t n = 0; n < length; ++n) {
    const size_t units = unitsOf(i);
    if (units == 2) {
      sink.Put(platform::Utf16ToWindows1252(std::u16string_view(text + i, 2))[0]);
    } else {
      sink.Put(ToChar(text[i]));
    }
    i += units;
  }
  Pad(sink, spec, length, false);
}

template <class Char>
void EmitOne(Sink<Char>& sink, const Spec& spec, Char c) {
  Pad(sink, spec, 1, true);
  sink.Put(c);
  Pad(sink, spec, 1, false);
}

// Emits ASCII text (numbers) in either width.
template <class Char>
void PutAscii(Sink<Char>& sink, const char* text, size_t length) {
  for (size_t i = 0; i < length; ++i) sink.Put(static_cast<Char>(text[i]));
}

long long ReadSigned(Args& args, Size size) {
  switch (size) {
    case Size::Char:
      return static_cast<signed char>(va_arg(args.list, int));
    case Size::Short:
      return static_cast<short>(va_arg(args.list, int));
    case Size::Long:
      return va_arg(args.list, long);
    case Size::LongLong:
    case Size::LongDouble:
      return va_arg(args.list, long long);
    case Size::Pointer:
      return va_arg(args.list, ptrdiff_t);
    case Size::None:
    case Size::Int32:
      break;
  }
  return va_arg(args.list, int);
}

unsigned long long ReadUnsigned(Args& args, Size size) {
  switch (size) {
    case Size::Char:
      return static_cast<unsigned char>(va_arg(args.list, unsigned int));
    case Size::Short:
      return static_cast<unsigned short>(va_arg(args.list, unsigned int));
    case Size::Long:
      return va_arg(args.list, unsigned long);
    case Size::LongLong:
    case Size::LongDouble:
      return va_arg(args.list, unsigned long long);
    case Size::Pointer:
      return va_arg(args.list, size_t);
    case Size::None:
    case Size::Int32:
      break;
  }
  return va_arg(args.list, unsigned int);
}

// Integers as the runtime writes them: spaces, then sign or "0x" prefix,
// then the zero padding of the "0" flag, the zeros of the precision, and the
// digits. A precision turns the "0" flag off; precision 0 prints 0 as
// nothing.
template <class Char>
void EmitInteger(Sink<Char>& sink, Spec spec, char type, Args& args) {
  const bool isSigned = type == 'd' || type == 'i';
  unsigned long long magnitude;
  char sign = 0;
  if (type == 'p') {
    magnitude = reinterpret_cast<uintptr_t>(va_arg(args.list, void*));
    spec.precision = 2 * static_cast<int>(sizeof(void*));
  } else if (isSigned) {
    const long long value = ReadSigned(args, spec.size);
    magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                          : static_cast<unsigned long long>(value);
    if (value < 0) {
      sign = '-';
    } else if (spec.plus) {
      sign = '+';
    } else if (spec.space) {
      sign = ' ';
    }
  } else {
    magnitude = ReadUnsigned(args, spec.size);
  }

  const unsigned radix = type == 'o' ? 8 : (type == 'x' || type == 'X' || type == 'p') ? 16 : 10;
  const char* digitSet = (type == 'x') ? "0123456789abcdef" : "0123456789ABCDEF";
  char digits[24];
  size_t numDigits = 0;
  for (unsigned long long v = magnitude; v != 0; v /= radix)
    digits[numDigits++] = digitSet[v % radix];

  size_t precisionZeros = 0;
  if (spec.precision < 0) {
    if (numDigits == 0) digits[numDigits++] = '0';
  } else {
    spec.zero = false;
    const size_t wanted = static_cast<size_t>(spec.precision);
    if (wanted > numDigits) precisionZeros = wanted - numDigits;
  }
  if (type == 'o' && spec.alternate && precisionZeros == 0 &&
      (numDigits == 0 || digits[numDigits - 1] != '0')) {
    precisionZeros = 1;
  }

  char prefix[2];
  size_t prefixLength = 0;
  if (sign != 0) {
    prefix[prefixLength++] = sign;
  } else if (spec.alternate && (type == 'x' || type == 'X' || type == 'p')) {
    prefix[prefixLength++] = '0';
    prefix[prefixLength++] = type == 'x' ? 'x' : 'X';
  }

  const size_t length = prefixLength + precisionZeros + numDigits;
  const size_t padding = spec.width > length ? spec.width - length : 0;
  if (!spec.left && !spec.zero) sink.Repeat(static_cast<Char>(' '), padding);
  PutAscii(sink, prefix, prefixLength);
  if (!spec.left && spec.zero) sink.Repeat(static_cast<Char>('0'), padding);
  sink.Repeat(static_cast<Char>('0'), precisionZeros);
  for (size_t i = numDigits; i > 0; --i) sink.Put(static_cast<Char>(digits[i - 1]));
  if (spec.left) sink.Repeat(static_cast<Char>(' '), padding);
}

// The number itself comes from the C library in the C locale (glibc and the
// runtime agree on the digits); width and zero padding are ours, so that a
// huge width costs nothing.
template <class Char>
void EmitFloat(Sink<Char>& sink, const Spec& spec, char type, Args& args) {
  char format[16];
  size_t f = 0;
  format[f++] = '%';
  if (spec.plus) format[f++] = '+';
  if (spec.space) format[f++] = ' ';
  if (spec.alternate) format[f++] = '#';
  format[f++] = '.';
  format[f++] = '*';
  if (spec.size == Size::LongDouble) format[f++] = 'L';
  format[f++] = type;
  format[f] = 0;
  const int precision = spec.precision < 0 ? -1 : std::min(spec.precision, kMaxFloatPrecision);

  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  const locale_t previous =
      cLocale != nullptr ? uselocale(cLocale) : static_cast<locale_t>(nullptr);
  char text[kFloatText];
  bool finite;
  int written;
  if (spec.size == Size::LongDouble) {
    const long double value = va_arg(args.list, long double);
    finite = std::isfinite(value);
    written = std::snprintf(text, sizeof text, format, precision, value);
  } else {
    const double value = va_arg(args.list, double);
    finite = std::isfinite(value);
    written = std::snprintf(text, sizeof text, format, precision, value);
  }
  if (previous != nullptr) uselocale(previous);
  const size_t length = written < 0 ? 0 : std::min(static_cast<size_t>(written), sizeof text - 1);

  const size_t padding = spec.width > length ? spec.width - length : 0;
  if (spec.left || !spec.zero || !finite) {
    if (!spec.left) sink.Repeat(static_cast<Char>(' '), padding);
    PutAscii(sink, text, length);
    if (spec.left) sink.Repeat(static_cast<Char>(' '), padding);
    return;
  }
  // Zeros go after the sign and after the "0x" of the hexadecimal forms.
  size_t head = 0;
  if (head < length && (text[head] == '-' || text[head] == '+' || text[head] == ' ')) ++head;
  if (head + 1 < length && text[head] == '0' && (text[head + 1] == 'x' || text[head + 1] == 'X'))
    head += 2;
  PutAscii(sink, text, head);
  sink.Repeat(static_cast<Char>('0'), padding);
  PutAscii(sink, text + head, length - head);
}

// Widths and precisions beyond INT_MAX stop growing there.
size_t ReadNumber(size_t value, int digit) {
  const size_t next = value * 10 + static_cast<size_t>(digit);
  return next > static_cast<size_t>(INT_MAX) ? static_cast<size_t>(INT_MAX) : next;
}

template <class Char>
bool IsDigit(Char c) {
  return c >= static_cast<Char>('0') && c <= static_cast<Char>('9');
}

template <class Char>
size_t Walk(Sink<Char>& sink, const Char* format, Args& args) {
  const Char* p = format;
  while (*p != 0) {
    if (*p != static_cast<Char>('%')) {
      sink.Put(*p++);
      continue;
    }
    const Char* start = p++;
    Spec spec;
    for (;; ++p) {
      if (*p == static_cast<Char>('-')) {
        spec.left = true;
      } else if (*p == static_cast<Char>('+')) {
        spec.plus = true;
      } else if (*p == static_cast<Char>(' ')) {
        spec.space = true;
      } else if (*p == static_cast<Char>('#')) {
        spec.alternate = true;
      } else if (*p == static_cast<Char>('0')) {
        spec.zero = true;
      } else {
        break;
      }
    }
    if (*p == static_cast<Char>('*')) {
      const int width = va_arg(args.list, int);
      if (width < 0) spec.left = true;
      spec.width = width < 0 ? static_cast<size_t>(0U - static_cast<unsigned>(width))
                             : static_cast<size_t>(width);
      ++p;
    } else {
      while (IsDigit(*p)) spec.width = ReadNumber(spec.width, *p++ - '0');
    }
    if (*p == static_cast<Char>('.')) {
      ++p;
      if (*p == static_cast<Char>('*')) {
        const int precision = va_arg(args.list, int);
        spec.precision = precision < 0 ? -1 : precision;
        ++p;
      } else {
        size_t precision = 0;
        while (IsDigit(*p)) precision = ReadNumber(precision, *p++ - '0');
        spec.precision = static_cast<int>(precision);
      }
    }
    for (bool more = true; more;) {
      switch (static_cast<char32_t>(*p)) {
        case 'h':
          spec.size = spec.size == Size::Short ? Size::Char : Size::Short;
          ++p;
          break;
        case 'l':
          spec.size = spec.size == Size::Long ? Size::LongLong : Size::Long;
          spec.wideFlag = true;
          ++p;
          break;
        case 'w':
          spec.wideFlag = true;
          ++p;
          break;
        case 'L':
          spec.size = Size::LongDouble;
          ++p;
          break;
        case 'j':
          spec.size = Size::LongLong;
          ++p;
          break;
        case 'z':
        case 't':
          spec.size = Size::Pointer;
          ++p;
          break;
        case 'I':
          ++p;
          if (p[0] == static_cast<Char>('6') && p[1] == static_cast<Char>('4')) {
            spec.size = Size::LongLong;
            p += 2;
          } else if (p[0] == static_cast<Char>('3') && p[1] == static_cast<Char>('2')) {
            spec.size = Size::Int32;
            p += 2;
          } else {
            spec.size = Size::Pointer;
          }
          break;
        default:
          more = false;
          break;
      }
    }
    // "h" asks for narrow text and characters whatever the case of the letter.
    const bool narrowFlag = spec.size == Size::Short || spec.size == Size::Char;
    const Char type = *p;
    if (type == 0) {
      // A conversion cut off by the end of the format stands as written.
      for (const Char* q = start; q < p; ++q) sink.Put(*q);
      break;
    }
    ++p;
    constexpr bool kWideOutput = sizeof(Char) == 2;
    switch (static_cast<char32_t>(type)) {
      case '%':
        sink.Put(static_cast<Char>('%'));
        break;
      case 's':
      case 'S': {
        // The letter that takes the output's own width; the other one takes
        // the other width, and "h", "l" or "w" say so outright.
        bool wideArgument = type == static_cast<Char>(kWideOutput ? 's' : 'S');
        if (narrowFlag) wideArgument = false;
        if (spec.wideFlag) wideArgument = true;
        if (wideArgument) {
          const char16_t* text = va_arg(args.list, const char16_t*);
          if (text == nullptr) text = u"(null)";
          if constexpr (kWideOutput) {
            EmitSame(sink, spec, text);
          } else {
            EmitOther(sink, spec, text);
          }
        } else {
          const char* text = va_arg(args.list, const char*);
          if (text == nullptr) text = "(null)";
          if constexpr (kWideOutput) {
            EmitOther(sink, spec, text);
          } else {
            EmitSame(sink, spec, text);
          }
        }
        break;
      }
      case 'c':
      case 'C': {
        bool wideArgument = type == static_cast<Char>(kWideOutput ? 'c' : 'C');
        if (narrowFlag) wideArgument = false;
        if (spec.wideFlag) wideArgument = true;
        const int value = va_arg(args.list, int);
        if constexpr (kWideOutput) {
          EmitOne(sink, spec,
                  wideArgument ? static_cast<char16_t>(value) : ToUnit(static_cast<char>(value)));
        } else {
          EmitOne(sink, spec,
                  wideArgument ? ToChar(static_cast<char16_t>(value)) : static_cast<char>(value));
        }
        break;
      }
      case 'd':
      case 'i':
      case 'u':
      case 'o':
      case 'x':
      case 'X':
      case 'p':
        EmitInteger(sink, spec, static_cast<char>(type), args);
        break;
      case 'e':
      case 'E':
      case 'f':
      case 'F':
      case 'g':
      case 'G':
      case 'a':
      case 'A':
        EmitFloat(sink, spec, static_cast<char>(type), args);
        break;
      case 'n':
        // Writing through a pointer from the argument list is what format
        // attacks use; the pointer is taken so that later arguments stay in
        // place, and nothing is written.
        (void)va_arg(args.list, void*);
        break;
      default:
        for (const Char* q = start; q < p; ++q) sink.Put(*q);
        break;
    }
  }
  return sink.Length();
}

template <class Char>
int Format(Char* buffer, size_t count, const Char* format, va_list list) {
  if (format == nullptr) {
    if (count > 0) buffer[0] = 0;
    return 0;
  }
  Sink<Char> sink(buffer, count);
  Args args;
  va_copy(args.list, list);
  const size_t length = Walk(sink, format, args);
  va_end(args.list);
  if (length < count) {
    buffer[length] = 0;
    return static_cast<int>(std::min(length, static_cast<size_t>(INT_MAX)));
  }
  if (length == count && count <= static_cast<size_t>(INT_MAX)) return static_cast<int>(count);
  return -1;
}

}  // namespace

int BLVsnprintf(char* buffer, size_t count, const char* format, va_list args) {
  return Format(buffer, count, format, args);
}

int BLVsnwprintf(char16_t* buffer, size_t count, const char16_t* format, va_list args) {
  return Format(buffer, count, format, args);
}
