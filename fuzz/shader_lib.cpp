// Parses arbitrary bytes as shader-effect library text, writes what was read
// and parses the written text again; the same bytes are read as a surface-
// effect configuration and as a world script. A damaged file may only be
// refused with an error text; it must never read outside the buffer, crash or
// leak.
#include "ostbase71/core/Ostbase.h"
#include "ostbase71/graphics/shaders/VShaderFXLib.h"
#include "ostbase71/graphics/shaders/VSurfaceFXConfig.h"

#include "ostbase71_test/MemoryStreams.h"

#include <cstdint>
#include <cstdlib>

namespace {

void Load(VShaderFXLib& lib, const void* data, size_t size) {
  test_support::MemoryInStream in(data, size, {.name = "fuzz.osf"});
  lib.LoadOSFFile(&in, "fuzz.osf", OSF_LOADSAVE_DEFAULT);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = [] {
    OstbaseInit();
    std::atexit([] { OstbaseDeInit(); });
    return true;
  }();
  (void)started;
  VShaderFXLib lib;
  Load(lib, data, size);
  if (lib.IsLoaded()) {
    test_support::MemoryOutStream out;
    lib.WriteOSFFile(&out, OSF_SAVE_SKIP_DEFAULTS);
    VShaderFXLib again;
    Load(again, out.bytes.data(), out.bytes.size());
  }
  VSurfaceFXConfig config;
  test_support::MemoryInStream o3s(data, size, {.name = "fuzz.o3s"});
  config.LoadO3SFile(&o3s);
  test_support::MemoryOutStream written;
  config.WriteO3SFile(&written);
  test_support::MemoryInStream osa(data, size, {.name = "fuzz.osa"});
  config.LoadOSAFile(&osa);
  int line = 0;
  VShaderFXLib::GetLastError(line);
  VShaderFXLib::ClearGlobalConstantTable();
  return 0;
}
