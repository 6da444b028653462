// Opens arbitrary bytes as a serializer file and reads them as the radar's
// stored views (without its layout, as the scene stream reads them). The
// read never fails and never passes the file's end; what it took is written
// again, and reading that back and writing it once more gives the same
// bytes.
#include "Gui/screens/CTrxRadar.h"
#include "LocalFuzzFile.h"
#include "QuietConsole.h"
#include "world/serializer/ESerializer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool Write(const CTrxRadar& radar, const std::string& url) {
  ESerializer out;
  return out.OpenWrite(url.c_str(), nullptr, 0) && radar.SerializeTo(out);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_files::StartQuietly();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz_files::LocalFuzzFile input("tarvex_ui_radar_views_fuzz");
  static const std::string first = input.Path() + ".1", second = input.Path() + ".2";
  input.Write(data, size);
  CTrxRadar radar;
  {
    ESerializer in;
    uint8_t* header = nullptr;
    int headerSize = 0;
    if (!in.OpenRead(input.Url(), &header, &headerSize)) return 0;
    delete[] header;
    if (!radar.SerializeFrom(in)) std::abort();
  }
  if (!Write(radar, "local:" + first)) return 0;
  CTrxRadar again;
  {
    ESerializer in;
    if (!in.OpenRead(("local:" + first).c_str(), nullptr, nullptr) || !again.SerializeFrom(in))
      std::abort();
    for (int view = 0; view < CTrxRadar::kViews; ++view)
      if (again.IsViewStored(view) != radar.IsViewStored(view)) std::abort();
  }
  if (!Write(again, "local:" + second)) return 0;
  if (Bytes(first) != Bytes(second)) std::abort();
  return 0;
}
