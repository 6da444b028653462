// Fuzzes the game base library's text functions with text from data files,
// mods and the console.
//
// Formatting: the input's format text is rewritten so that each conversion
// matches the argument at its place (an int, a narrow string, a wide string
// or a double, in turn; the letters, flags, widths, precisions and size
// prefixes come from the input), and formatted narrow and, with the string
// letters swapped, wide. Both results must agree character for character
// through Windows-1252, and the string classes must hold the first 8191.
//
// String operations: a sequence of edits from the input runs on a BLString
// and on a std::string model of the documented rules; they must agree.
// Argument lists, path splitting and colour texts read the input as well.
//
// Layout: byte 0 picks the part; the rest is split at NUL bytes into the
// pieces each part reads.
#include "baselib/core/BLLogFile.h"
#include "baselib/math/BLColor.h"
#include "baselib/text/BLArgList.h"
#include "baselib/text/BLFormat.h"
#include "baselib/text/BLSplitPath.h"
#include "baselib/text/BLString.h"
#include "baselib/text/BLWString.h"

#include "platform/Text.h"

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

std::vector<std::string> Pieces(const uint8_t* data, size_t size) {
  std::vector<std::string> pieces(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      pieces.emplace_back();
    } else {
      pieces.back() += static_cast<char>(data[i]);
    }
  }
  pieces.resize(std::max<size_t>(pieces.size(), 4));
  return pieces;
}

constexpr int kNumSlots = 12;  // int, narrow, wide, double, int, ...

// The narrow format and its wide mirror, built from the input's text.
struct Formats {
  std::string narrow;
  std::string wide;  // ASCII letters, widened later
};

Formats Rewrite(const std::string& in) {
  Formats out;
  int slot = 0;
  size_t i = 0;
  auto both = [&out](const std::string& s) {
    out.narrow += s;
    out.wide += s;
  };
  while (i < in.size()) {
    if (in[i] != '%') {
      both(std::string(1, in[i++]));
      continue;
    }
    ++i;
    std::string spec = "%";
    while (i < in.size() && in[i] != 0 && std::strchr("-+ #0", in[i]) != nullptr) spec += in[i++];
    for (int n = 0; n < 3 && i < in.size() && in[i] >= '0' && in[i] <= '9'; ++n) spec += in[i++];
    while (i < in.size() && in[i] >= '0' && in[i] <= '9') ++i;
    if (i < in.size() && in[i] == '.') {
      spec += in[i++];
      for (int n = 0; n < 3 && i < in.size() && in[i] >= '0' && in[i] <= '9'; ++n) spec += in[i++];
      while (i < in.size() && in[i] >= '0' && in[i] <= '9') ++i;
    }
    if (i >= in.size()) {
      both(spec);  // cut off by the end of the format
      break;
    }
    const unsigned char pick = static_cast<unsigned char>(in[i++]);
    if (pick == '%') {
      both(spec + "%");
      continue;
    }
    if (pick % 5 == 0 || slot >= kNumSlots) {
      both(spec + "yk"[pick % 2]);  // not a conversion: copied as it stands
      continue;
    }
    switch (slot++ % 4) {
      case 0: {
        static const char* const kInts[] = {"d", "i", "u", "x", "X", "o", "hd", "hhu", "I32x"};
        const std::string letters = kInts[pick % 9];
        if (pick % 7 == 0) {
          out.narrow += spec + "c";
          out.wide += spec + "C";
        } else {
          both(spec + letters);
        }
        break;
      }
      case 1: {
        static const char* const kNarrow[] = {"s", "hs", "hS"};
        static const char* const kMirror[] = {"S", "hs", "hS"};
        out.narrow += spec + kNarrow[pick % 3];
        out.wide += spec + kMirror[pick % 3];
        break;
      }
      case 2: {
        static const char* const kWide[] = {"S", "ls", "lS", "ws"};
        static const char* const kMirror[] = {"s", "ls", "lS", "ws"};
        out.narrow += spec + kWide[pick % 4];
        out.wide += spec + kMirror[pick % 4];
        break;
      }
      default:
        both(spec + "eEfFgGaA"[pick % 8]);
        break;
    }
  }
  return out;
}

template <class Char>
int Call(Char* buffer, size_t count, const Char* format, ...) {
  va_list args;
  va_start(args, format);
  int length;
  if constexpr (sizeof(Char) == 1) {
    length = BLVsnprintf(buffer, count, format, args);
  } else {
    length = BLVsnwprintf(buffer, count, format, args);
  }
  va_end(args);
  return length;
}

void FuzzFormat(const std::vector<std::string>& pieces, uint8_t control) {
  const Formats formats = Rewrite(pieces[0]);
  const std::string& narrowArg = pieces[1];
  const std::u16string wideArg = platform::Windows1252ToUtf16(pieces[2]);
  const std::u16string wideFormat = platform::Windows1252ToUtf16(formats.wide);
  uint32_t mixed[3] = {0, 0, 0};
  for (size_t i = 0; i < pieces[3].size(); ++i) {
    mixed[i % 3] = mixed[i % 3] * 131u + static_cast<unsigned char>(pieces[3][i]);
  }
  const int ints[3] = {static_cast<int>(mixed[0]), static_cast<int>(mixed[1]),
                       static_cast<int>(mixed[2])};
  const double doubles[3] = {ints[0] / 7.0, -ints[1] * 1e-3, static_cast<double>(ints[2]) * 1e300};
  const char* n = narrowArg.c_str();
  const char16_t* w = wideArg.c_str();

  // Small buffers test the count convention; the formatting buffer's size
  // tests the cut.
  const size_t count = control % 2 == 0 ? static_cast<size_t>(control % 40) : 8191;
  std::vector<char> narrowOut(count + 1, '#');
  std::vector<char16_t> wideOut(count + 1, u'#');
#define BL_FUZZ_ARGS ints[0], n, w, doubles[0], ints[1], n, w, doubles[1], ints[2], n, w, doubles[2]
  const int narrowLength = Call(narrowOut.data(), count, formats.narrow.c_str(), BL_FUZZ_ARGS);
  const int wideLength = Call(wideOut.data(), count, wideFormat.c_str(), BL_FUZZ_ARGS);
  Check(narrowLength == wideLength);
  Check(narrowLength == -1 || (narrowLength >= 0 && static_cast<size_t>(narrowLength) <= count));
  Check(narrowOut[count] == '#' && wideOut[count] == u'#');
  const size_t written = narrowLength < 0 ? count : static_cast<size_t>(narrowLength);
  Check(platform::Windows1252ToUtf16(std::string_view(narrowOut.data(), written)) ==
        std::u16string_view(wideOut.data(), written));

  BLString narrow;
  narrow.Format(formats.narrow.c_str(), BL_FUZZ_ARGS);
  Check(narrow.Length() <= 8191 && narrow.Length() < narrow.GetBufferSize());
  const BLWString wide(wideFormat.c_str(), BL_FUZZ_ARGS);
  Check(wide.Length() <= 8191 && wide.Length() < wide.GetBufferSize());
#undef BL_FUZZ_ARGS
}

// Mid by the documented rule, with negative values counted as 0.
std::string ModelMid(const std::string& s, int start, int count) {
  if (count < 0) count = 0;
  if (start < 0) start = 0;
  if (static_cast<size_t>(start) >= s.size()) return "";
  return s.substr(static_cast<size_t>(start), static_cast<size_t>(count));
}

void FuzzEdits(const std::vector<std::string>& pieces) {
  BLString s(pieces[0].c_str());
  std::string model = pieces[0];
  const std::string& insert = pieces[1];
  const std::string& ops = pieces[2];
  for (size_t i = 0; i + 2 < ops.size() && i < 300; i += 3) {
    const int a = static_cast<signed char>(ops[i + 1]);
    const int b = static_cast<signed char>(ops[i + 2]);
    const int length = static_cast<int>(model.size());
    switch (static_cast<unsigned char>(ops[i]) % 9) {
      case 0:
        s.Append(insert.c_str());
        model += insert;
        break;
      case 1:
        s.Insert(insert.c_str(), a);
        if (a >= length) {
          model += insert;
        } else {
          model.insert(static_cast<size_t>(std::max(a, 0)), insert);
        }
        break;
      case 2:
        s.Delete(a, b);
        if (b > 0 && a >= 0 && a < length)
          model.erase(static_cast<size_t>(a), static_cast<size_t>(b));
        break;
      case 3:
        Check(std::string(s.Mid(a, b).GetText()) == ModelMid(model, a, b));
        break;
      case 4:
        Check(std::string(s.Left(a).GetText()) ==
              model.substr(0, static_cast<size_t>(std::clamp(a, 0, length))));
        Check(std::string(s.Right(a).GetText()) ==
              (a < 1 ? "" : model.substr(static_cast<size_t>(length - std::min(a, length)))));
        break;
      case 5:
        s.Replace(static_cast<char>(a), static_cast<char>(b));
        if (a != 0) {
          std::replace(model.begin(), model.end(), static_cast<char>(a), static_cast<char>(b));
          model = model.substr(0, model.find('\0'));
        }
        break;
      case 6: {
        const size_t first = model.find(static_cast<char>(a));
        const size_t last = model.rfind(static_cast<char>(a));
        if (a != 0) {
          Check(s.Find(static_cast<char>(a)) ==
                (first == std::string::npos ? -1 : static_cast<int>(first)));
          Check(s.ReverseFind(static_cast<char>(a)) ==
                (last == std::string::npos ? -1 : static_cast<int>(last)));
        }
        break;
      }
      case 7: {
        const BLString copy(s);
        const int skip = static_cast<unsigned char>(a) % (length + 1);
        s = copy.GetText() + skip;
        model = model.substr(static_cast<size_t>(skip));
        Check(copy == copy.GetText() && !(copy < copy));
        Check((copy <= insert.c_str()) == (BLStrICmp(copy, insert.c_str()) <= 0));
        break;
      }
      default:
        s.Insert(s.GetText(), a);
        {
          const std::string own = model;
          if (a >= length) {
            model += own;
          } else {
            model.insert(static_cast<size_t>(std::max(a, 0)), own);
          }
        }
        break;
    }
    Check(std::string(s.GetText()) == model);
    Check(s.Length() < s.GetBufferSize());
    if (model.size() > 20000) break;
  }
  const BLWString wide(s.ToWide());
  Check(std::string(wide.ToNarrow().GetText()) == model);
}

void FuzzReaders(const std::vector<std::string>& pieces) {
  const BLArgList args{BLString(pieces[0].c_str())};
  for (int i = -1; i <= args.GetCount(); ++i) (void)args.GetArg(i).Length();

  const BLSplitPath split{BLString(pieces[1].c_str())};
  Check(std::string(split.device) + split.directory.GetText() + split.name.GetText() +
            split.extension.GetText() ==
        pieces[1]);

  BLColor color;
  color.SetFromString(pieces[2].c_str());
  BLColor again;
  again.SetFromString(color.ToString().GetText());
  Check(again == color);
  const std::u16string wide = platform::Windows1252ToUtf16(pieces[2]);
  BLColor fromWide;
  fromWide = wide.c_str();
  Check(fromWide == color);
}

}  // namespace

// The log file has no path: lines the library logs about an input would
// otherwise pile up in the folder the fuzzer runs in.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BLLogFile::SetPathSource(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::vector<std::string> pieces = Pieces(data + 1, size - 1);
  switch (data[0] % 3) {
    case 0:
      FuzzFormat(pieces, static_cast<uint8_t>(data[0] / 3));
      break;
    case 1:
      FuzzEdits(pieces);
      break;
    default:
      FuzzReaders(pieces);
      break;
  }
  return 0;
}
