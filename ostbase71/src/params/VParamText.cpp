// Reading parameter values from text.
#include "ostbase71/Oadt/VString.h"
#include "ostbase71/Oadt/VStringUtil.h"
#include "ostbase71/params/VParam.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Every part of a vector text but the last is limited to this many
// characters; a longer one is refused rather than cut, since a cut number
// would be read as another value.
constexpr size_t kMaxVectorPart = 31;

// VString's number reader, for the one kind a parameter float uses.
class FloatText : public VString {
 public:
  explicit FloatText(const std::string& text) : VString(text.c_str()) {}
  bool Read(float& out) { return NumericParse(&out, 'f'); }
};

bool ReadFloat(const std::string& text, float& out) {
  FloatText t(text);
  return t.Read(out);
}

// Splits text at its first count - 1 spaces into count parts, the last being
// the whole rest. False when a space is missing or a part before the last is
// too long.
bool SplitAtSpaces(const char* text, int count, std::string* parts) {
  const char* at = text;
  for (int k = 0; k < count - 1; ++k) {
    const char* space = std::strchr(at, ' ');
    if (!space) return false;
    if (static_cast<size_t>(space - at) > kMaxVectorPart) return false;
    parts[k].assign(at, space);
    at = space + 1;
  }
  parts[count - 1] = at;
  return true;
}

bool ReadFloats(const std::string* parts, int count, ParamValUnion& value) {
  float v[4] = {};
  for (int k = 0; k < count; ++k) {
    if (!ReadFloat(parts[k], v[k])) return false;
  }
  for (int k = 0; k < count; ++k) value.fVector[k] = v[k];
  return true;
}

// One integer as the C conversion "%i" reads it (blanks, sign, then decimal,
// octal after a leading 0, or hexadecimal after 0x), moving text past it.
// Values beyond the int range are kept as a long so that they fail range
// checks instead of wrapping.
bool ReadCInteger(const char*& text, long& out) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text, &end, 0);
  if (end == text) return false;
  out = errno == ERANGE ? (v < 0 ? LONG_MIN : LONG_MAX) : v;
  text = end;
  return true;
}

int ParseInt(const char* text, ParamValUnion& value) {
  if (!text[0]) return 0;
  for (const char* c = text; *c; ++c) {
    const bool digit = *c >= '0' && *c <= '9';
    if (!digit && !(c == text && *c == '-')) return 0;
  }
  const char* at = text;
  long v = 0;
  if (!ReadCInteger(at, v)) return 0;
  if (v < INT_MIN) v = INT_MIN;
  if (v > INT_MAX) v = INT_MAX;
  value.iValue = static_cast<int32_t>(v);
  return 1;
}

int ParseColor(const char* text, ParamValUnion& value, const VParam* p) {
  if (!p) return 0;
  const bool alpha = (p->m_iFlags & V_PARAMFLAG_ALPHA) != 0;
  const int wanted = alpha ? 4 : 3;
  long channel[4] = {0, 0, 0, 255};
  int read = 0;
  const char* at = text;
  while (read < wanted && ReadCInteger(at, channel[read])) ++read;
  if (read < 3) return 0;
  if (!alpha) channel[3] = 0;
  for (long c : channel) {
    if (c < 0 || c > 255) return 0;
  }
  const uint32_t rgba = static_cast<uint32_t>(channel[0]) | static_cast<uint32_t>(channel[1]) << 8 |
                        static_cast<uint32_t>(channel[2]) << 16 |
                        static_cast<uint32_t>(channel[3]) << 24;
  value.iValue = static_cast<int32_t>(rgba);
  return 1;
}

int ParseFlags(const char* text, ParamValUnion& value, const VParam* p, const char* component) {
  if (!p) return 0;
  if (component && component[0]) {
    int bits = 0;
    int state = 0;
    if (!p->FindString(component, bits)) return 0;
    if (!VParam::EvalBool(text, &state)) return 0;
    value.iValue = bits;
    std::memcpy(value.bytes + 4, &state, 4);
    return 1;
  }
  int word = 0;
  if (text[0]) {
    const char* at = text;
    for (;;) {
      const char* bar = std::strchr(at, '|');
      const std::string piece = bar ? std::string(at, bar) : std::string(at);
      int bits = 0;
      if (!p->FindString(piece.c_str(), bits)) return 0;
      word |= bits;
      if (!bar) break;
      at = bar + 1;
    }
  }
  value.iValue = word;
  return 1;
}

int ParseVector(VParamType type, const char* text, ParamValUnion& value) {
  std::string parts[4];
  switch (type) {
    case VPT_FLOATVEC:
    case VPT_CTRL_FLOATVEC:
      return SplitAtSpaces(text, 3, parts) && ReadFloats(parts, 3, value) ? 1 : 0;
    case VPT_FLOATVEC4:
      return SplitAtSpaces(text, 4, parts) && ReadFloats(parts, 4, value) ? 1 : 0;
    case VPT_FLOATVEC2: {
      // The second number ends at the next space, unless there is none or
      // it follows at once; what comes after it is ignored.
      const char* space = std::strchr(text, ' ');
      if (!space || static_cast<size_t>(space - text) > kMaxVectorPart) return 0;
      parts[0].assign(text, space);
      const char* rest = space + 1;
      const char* next = std::strchr(rest, ' ');
      if (next && next != rest) {
        if (static_cast<size_t>(next - rest) > kMaxVectorPart) return 0;
        parts[1].assign(rest, next);
      } else {
        parts[1] = rest;
      }
      return ReadFloats(parts, 2, value) ? 1 : 0;
    }
    default:
      return 0;
  }
}

}  // namespace

int VParam::EvalBool(const char* text, int* result) {
  std::string word;
  if (text) {
    while (*text == ' ') ++text;
    word = text;
    while (!word.empty() && word.back() == ' ') word.pop_back();
  }
  struct Word {
    const char* text;
    int value;
  };
  static const Word kWords[] = {{"true", 1}, {"on", 1}, {"1", 1},       {"false", 0},
                                {"off", 0},  {"0", 0},  {"toggle", -1}, {"-1", -1}};
  if (text) {
    for (const Word& w : kWords) {
      if (vstricmp(word.c_str(), w.text) == 0) {
        if (result) *result = w.value;
        return 1;
      }
    }
  }
  g_OstbaseModule.PrintWarning("Can't convert to 'Bool': invalid argument\n");
  return 0;
}

int VParam::ParseString(VParamType type, const char* text, ParamValUnion& value, VParam* p,
                        const char* component) {
  const char* const given = text;
  if (!text) text = "";
  const bool hasComponent = component && component[0];
  switch (type) {
    case VPT_BOOL:
    case VPT_CTRL_BOOL: {
      int state = 0;
      if (!EvalBool(text, &state)) return 0;
      value.iValue = state;
      return 1;
    }
    case VPT_INT:
    case VPT_CTRL_INT:
      return ParseInt(text, value);
    case VPT_FLOAT:
    case VPT_CTRL_FLOAT: {
      float f = 0.0f;
      if (!ReadFloat(text, f)) return 0;
      value.fValue = f;
      return 1;
    }
    case VPT_FLOATVEC:
    case VPT_CTRL_FLOATVEC:
    case VPT_FLOATVEC2:
    case VPT_FLOATVEC4: {
      if (hasComponent) {
        float f = 0.0f;
        if (!ReadFloat(text, f)) return 0;
        value.fVector[0] = f;
        return 1;
      }
      return ParseVector(type, text, value);
    }
    case VPT_COLOR:
    case VPT_CTRL_COLOR:
      return ParseColor(text, value, p);
    case VPT_ENUM: {
      int v = 0;
      if (!p || !p->FindString(text, v)) return 0;
      value.iValue = v;
      return 1;
    }
    case VPT_FLAGS:
      return ParseFlags(text, value, p, component);
    case VPT_STRING:
      value.szValue = given;
      return 1;
    case VPT_COMPOSITE:
    case VPT_PCOBJECT:
    case VPT_ARRAY:
      return 1;
    default:
      return 0;
  }
}
