// Fuzzes the DEM height-map reader and writer. The reader opens the disk file
// that the stream names, so each input is written to a scratch file first;
// what loads is written again as a DEM file. Nothing may read or write
// outside its buffers.
#include "ImageFuzz.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string g_folder;

void RemoveScratch() {
  std::remove((g_folder + "/in.dem").c_str());
  std::remove((g_folder + "/out.dem").c_str());
  rmdir(g_folder.c_str());
}

const std::string& Folder() {
  if (g_folder.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tarvex_dem_fuzz_XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    g_folder = pattern;
    std::atexit(RemoveScratch);
  }
  return g_folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string in = Folder() + "/in.dem";
  const std::string out = Folder() + "/out.dem";
  std::FILE* file = std::fopen(in.c_str(), "wb");
  if (!file) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
  return FuzzImageFile(in.c_str(), data, size,
                       [&out](Image_cl& image, IVFileOutStream*) { image.SaveDEM(out.c_str()); });
}
