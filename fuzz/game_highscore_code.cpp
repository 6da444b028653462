// Arbitrary names and scores through free play's highscore code: the first
// four bytes are the caller's score, the next four the seed of the code's
// start byte, the rest the player name (up to its first zero byte). The
// code must be letter pairs "a".."p" whose text splits into exactly its
// eleven fields (four digest bytes, the marker "*1", the two scores, the
// checksum, the interface step, the language and the name), whatever the
// name holds.
#include "Game/freeplay/EFreeplay.h"
#include "QuietConsole.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

class FuzzServices : public EFreeplayServices {
 public:
  uint32_t GetSystemTicks() const override { return ticks; }
  uint32_t ticks = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz_files::QuietConsole console;
  BLSetConsole(&console);
  static FuzzServices services;
  EFreeplayServices::Set(&services);
  static EFreeplay* freeplay = new EFreeplay();
  if (size < 8) return 0;
  int32_t score = 0;
  std::memcpy(&score, data, sizeof score);
  std::memcpy(&services.ticks, data + 4, sizeof services.ticks);
  const std::string name(reinterpret_cast<const char*>(data + 8), size - 8);

  const BLString code = freeplay->MakeHighscoreCode(name.c_str(), score);
  const size_t length = std::strlen(code.GetText());
  if (length < 2 || length % 2 != 0) __builtin_trap();
  for (size_t i = 0; i < length; ++i)
    if (code.GetText()[i] < 'a' || code.GetText()[i] > 'p') __builtin_trap();
  const BLString text = EFreeplay::UnscrambleHighscoreCode(code.GetText());
  int commas = 0;
  for (const char* c = text.GetText(); *c != 0; ++c) {
    if (*c == ',') ++commas;
    if (static_cast<unsigned char>(*c) < 0x20) __builtin_trap();
  }
  if (commas != 10) __builtin_trap();
  if (std::strstr(text.GetText(), ",*1,") == nullptr) __builtin_trap();
  return 0;
}
