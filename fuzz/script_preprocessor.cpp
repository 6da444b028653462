// Arbitrary bytes through the script tokenizer and preprocessor: both end,
// read nothing past the bytes (the input is not zero-terminated), and the
// tokens account for every byte before the first zero but the directives'
// text.
#include "loader/ScriptPreprocessor.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  const std::vector<ScriptToken> tokens = ScriptTokenize(text, size);
  const size_t length = ::strnlen(text, size);
  size_t covered = 0;
  int line = 1;
  for (const ScriptToken& token : tokens) {
    covered += token.text.size() + token.prefix.size();
    if (token.line < line) std::abort();
    line = token.line;
    if (token.kind < ScriptToken::kEnd || token.kind > ScriptToken::kOther) std::abort();
    if ((token.kind == ScriptToken::kEnd) != token.text.empty()) std::abort();
  }
  if (covered > length) std::abort();

  std::string rewritten(text, length);
  const std::string before = rewritten;
  if (ScriptPreprocess(&rewritten) != ScriptPreprocessResult::kDone && rewritten != before) {
    std::abort();
  }
  return 0;
}
