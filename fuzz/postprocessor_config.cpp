// Reads arbitrary bytes as a post processor's configuration file, as a mod
// may bring one: the processor declares its variables, Initialize reads the
// file through the file system, and afterwards the processor must hold
// exactly the variables it declared (a file adds none), each readable as a
// number, and a float stored back must read as the same float.
#include "LocalFuzzFile.h"
#include "baselib/core/BLLogFile.h"
#include "baselib/xml/XmlFileAccess.h"
#include "gfx/post/PostProcessor.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// The night view's variables, the richest set of the effects.
constexpr const char* kNames[] = {"brightmask", "interlacemask", "lightsteps",
                                  "colorred",   "colorgreen",    "colorblue"};

class FuzzProcessor final : public PostProcessor {
 public:
  explicit FuzzProcessor(const char* url) : PostProcessor("Fuzz", url) {}
  void DefineVariables() override {
    SetVariable("brightmask", "bright.dds");
    SetVariable("interlacemask", "interlace.dds");
    SetVariable("lightsteps", "2");
    SetVariable("colorred", "0");
    SetVariable("colorgreen", "128");
    SetVariable("colorblue", "0");
  }
  void OnVariableChanged(const char*) override { ++changes; }
  int changes = 0;
};

// The configuration file, read through the file system as the game reads it.
struct Input : fuzz_files::LocalFuzzFile {
  Input() : LocalFuzzFile("tarvex_post_fuzz", "config.xml") {
    XmlSetFileAccess(&XmlFileSystemAccess());
  }
};

}  // namespace

// The log file has no path: the lines about each input would otherwise pile
// up in the folder the fuzzer runs in.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BLLogFile::SetPathSource(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Input input;
  input.Write(data, size);

  FuzzProcessor processor(input.Url());
  processor.Initialize();
  Check(processor.changes == 0);
  Check(!processor.HasVariable("null"));
  for (const char* name : kNames) {
    Check(processor.HasVariable(name));
    (void)processor.GetInt(name);
    const float value = processor.GetFloat(name);
    processor.SetVariable(name, value);
    Check(std::isnan(value) || processor.GetFloat(name) == value);
  }
  processor.PrintConfiguration();
  return 0;
}
