// Opens arbitrary bytes as a save game: the header alone, as the save-game
// list reads it, and the whole file, as loading reads it. The scene stream
// is stood in for by a reader of a few values. Nothing may read past the
// header block or trust a damaged size.
#include "LocalFuzzFile.h"
#include "QuietConsole.h"
#include "baselib/console/BLConsole.h"
#include "baselib/core/BLLogFile.h"
#include "world/scene/ESaveGame.h"
#include "world/serializer/ESerializer.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

class StreamReader : public ESaveGameServices {
 public:
  bool DeserializeScene(ESerializer& serializer) override {
    int32_t version = 0;
    BLString mod;
    serializer.ReadInt(&version);
    serializer.ReadBLString(&mod);
    return !serializer.Failed();
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BLLogFile::SetPathSource(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz_files::LocalFuzzFile input("tarvex_world_save_game_fuzz");
  static fuzz_files::QuietConsole quiet;
  static const bool ready = [] {
    BLSetConsole(&quiet);
    return true;
  }();
  (void)ready;
  static StreamReader reader;
  ESaveGameServices::Set(&reader);
  input.Write(data, size);
  auto header = std::make_unique<SaveGameHeader>();
  ReadSaveGameHeader(input.Url(), header.get());
  LoadGame(input.Url());
  ESaveGameServices::Set(nullptr);
  return 0;
}
