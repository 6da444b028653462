// Arbitrary bytes as a mod folder's "txmod.info": the mod list's reading of
// the name, author and comment. Whatever the bytes, the record gets its
// fields (the defaults when they are no document) and nothing reads past
// them.
#include "Game/mods/EModManager.h"
#include "QuietConsole.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz_files::QuietConsole console;
  BLSetConsole(&console);
  EModInfo info;
  EModManager::ReadModInfo(data, size, BLString("fuzzmod"), &info);
  // The fields are whole texts.
  volatile int total = info.name.Length() + info.author.Length() + info.comment.Length();
  (void)total;
  return 0;
}
