// Opens arbitrary bytes as a serializer file and reads them as the message
// ticker's save record (without its layout, as before the in-game screens
// are shown). A read must never pass the file's end or trust a stored count
// or length; a record it takes holds at most 256 messages of at most 4096
// units and is written again whole, and a refused one leaves the ticker
// empty.
#include "Gui/screens/MessageTicker.h"
#include "LocalFuzzFile.h"
#include "QuietConsole.h"
#include "baselib/core/BLLogFile.h"
#include "world/serializer/ESerializer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BLLogFile::SetPathSource(nullptr);
  static fuzz_files::QuietConsole console;
  BLSetConsole(&console);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz_files::LocalFuzzFile input("tarvex_ui_ticker_state_fuzz");
  static const std::string output = std::string(input.Url()) + ".out";
  input.Write(data, size);
  ESerializer in;
  uint8_t* header = nullptr;
  int headerSize = 0;
  if (!in.OpenRead(input.Url(), &header, &headerSize)) return 0;
  delete[] header;
  MessageTicker ticker;
  if (ticker.LoadState(in)) {
    if (ticker.GetMessages().size() > MessageTicker::kMaxSavedMessages) std::abort();
    for (const TickerMessage& message : ticker.GetMessages())
      if (message.text.Length() > MessageTicker::kMaxSavedTextLength) std::abort();
    ESerializer out;
    if (out.OpenWrite(output.c_str(), nullptr, 0) && !ticker.SaveState(out)) std::abort();
  } else if (!ticker.GetMessages().empty() || ticker.GetState() != 4) {
    std::abort();
  }
  return 0;
}
