// Reads arbitrary bytes as a save file's header, as the save-game list does
// (ReadSaveGameHeader into an entry with its date), and copies the entry's
// thumbnail into a row's buffer texture over a fake 64 x 64 colour map of
// 24 bits (no engine: the copy stops before UpdateColorMap). A header's
// claimed thumbnail size must never read past its 9216-byte pixel block, nor
// write past the buffer.
#include "LocalFuzzFile.h"
#include "QuietConsole.h"
#include "Gui/widgets/UITrxSaveGameList.h"
#include "baselib/console/BLConsole.h"
#include "baselib/core/BLLogFile.h"
#include "world/scene/ESaveGame.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BLLogFile::SetPathSource(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz_files::LocalFuzzFile input("tarvex_ui_savegame_header_fuzz", "in.txs");
  static fuzz_files::QuietConsole quiet;
  static const bool ready = [] {
    BLSetConsole(&quiet);
    return true;
  }();
  (void)ready;
  input.Write(data, size);
  auto entry = std::make_unique<UITrxSaveEntry>();
  if (!UITrxSaveGameList::ReadEntry(input.Url(), entry.get())) return 0;
  OstTextureManipulationData_t record;
  record.width = 64;
  record.height = 64;
  record.bpp = 24;
  UITrxSaveGameTexture texture(0);
  if (!texture.Take(record)) __builtin_trap();
  const SaveGameHeader& h = entry->header;
  texture.Copy(h.pixels, h.screenshotWidth, h.screenshotHeight, h.screenshotBytesPerPixel);
  if (texture.GetBuffer().size() != 64u * 64u * 3u) __builtin_trap();
  return 0;
}
