// Fuzzes the string functions that take text from data files, mods and the
// console: the strict number parser, wildcard matching, the tokenizer and the
// parameter-path forms. The first byte picks the operation; the rest is text
// (with a second text after the first NUL where one is needed).
#include "ostbase71/Oadt/VString.h"
#include "ostbase71/Oadt/VStringTokenizer.h"
#include "ostbase71/Oadt/VStringUtil.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

class FuzzString : public VString {
 public:
  using VString::NumericParse;
  using VString::VString;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string all(reinterpret_cast<const char*>(data) + 1, size - 1);
  const size_t nul = all.find('\0');
  const std::string first = all.substr(0, nul);
  const std::string second = nul == std::string::npos ? std::string() : all.substr(nul + 1);
  static const char kLetters[] = "bcCsSiIlLfd";
  switch (data[0] % 6) {
    case 0: {
      FuzzString text(first.c_str());
      alignas(8) unsigned char out[16] = {};
      text.NumericParse(out, kLetters[data[0] / 6 % (sizeof(kLetters) - 1)]);
      break;
    }
    case 1: {
      VString text(first.c_str());
      text.Search(second.c_str());
      break;
    }
    case 2: {
      VStringTokenizer tokens(first.c_str(), second.c_str());
      VStringTokenizer copy(tokens);
      for (int i = 0; i < copy.GetLength(); ++i) {
        if (copy.Get(i)) (void)std::string(copy.Get(i));
      }
      break;
    }
    case 3: {
      VString result;
      ParseParameterString(first.c_str(), result);
      VString head, rest;
      SplitParameterString(result.AsChar(), head, rest);
      SplitArrayString(rest.AsChar(), head);
      break;
    }
    case 4: {
      VString name(first.c_str());
      IncrementNumbering(name, data[0] / 6 % 8);
      break;
    }
    default: {
      VString text(first.c_str());
      text.ConvertFromLocale();
      text += second.c_str();
      text.ToUpper();
      break;
    }
  }
  return 0;
}
