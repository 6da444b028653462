// Opens arbitrary bytes as a serializer file and reads them as the message
// ticker's save record (without its layout, as before the in-game screens
// are shown). A read must never pass the file's end or trust a stored count
// or length; a record it takes holds at most 256 messages of at most 4096
// units and is written again whole, and a refused one leaves the ticker
// empty.
#include "Gui/screens/MessageTicker.h"
#include "QuietConsole.h"
#include "SerializerFuzzFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_files::StartQuietly();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz_files::SerializerFuzzFile file("tarvex_ui_ticker_state_fuzz");
  ESerializer in;
  if (!file.OpenRead(in, data, size)) return 0;
  MessageTicker ticker;
  if (ticker.LoadState(in)) {
    if (ticker.GetMessages().size() > MessageTicker::kMaxSavedMessages) std::abort();
    for (const TickerMessage& message : ticker.GetMessages())
      if (message.text.Length() > MessageTicker::kMaxSavedTextLength) std::abort();
    ESerializer out;
    if (file.OpenWrite(out) && !ticker.SaveState(out)) std::abort();
  } else if (!ticker.GetMessages().empty() || ticker.GetState() != 4) {
    std::abort();
  }
  return 0;
}
