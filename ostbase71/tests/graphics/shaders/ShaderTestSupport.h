// What the shader tests share: a fixture that brackets each test with the
// library start-up, text loading helpers and a capture of the library's
// warnings.
#pragma once

#include "ostbase71/core/Ostbase.h"
#include "ostbase71/core/VType.h"
#include "ostbase71/graphics/shaders/VShaderFXLib.h"
#include "ostbase71/messaging/VSenderReceiver.h"
#include "ostbase71_test/ImageTestStreams.h"
#include "ostbase71_test/MemoryStreams.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shadertest {

using test_support::Bytes;
using test_support::MemoryInStream;
using test_support::MemoryOutStream;

inline Bytes ToBytes(const std::string& text) {
  return Bytes(text.begin(), text.end());
}
inline std::string ToText(const Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// Every test runs between one OstbaseInit and its OstbaseDeInit, so the
// tables are fresh and nothing is left behind for the next test.
class Started : public testing::Test {
 protected:
  void SetUp() override { OstbaseInit(); }
  void TearDown() override {
    VShaderFXLib::ClearGlobalConstantTable();
    OstbaseDeInit();
  }
};

// Loads text into lib; the result of the load.
inline int Load(VShaderFXLib& lib, const std::string& text, const char* name = "test.osf") {
  MemoryInStream in(ToBytes(text), {.name = name});
  return lib.LoadOSFFile(&in, name, OSF_LOADSAVE_DEFAULT);
}

inline std::string LastError() {
  int line = -1;
  const char* error = VShaderFXLib::GetLastError(line);
  return error ? error : "";
}

// The text the writer makes of lib.
inline std::string Save(VShaderFXLib& lib, OsfLoadSaveFlags_e flags = OSF_LOADSAVE_DEFAULT) {
  MemoryOutStream out;
  EXPECT_EQ(lib.WriteOSFFile(&out, flags), 1);
  return ToText(out.bytes);
}

// Collects the texts sent through the library module's log channel.
class WarningLog : public VSenderReceiver {
 public:
  WarningLog() { g_OstbaseModule.GetLogBroadcaster()->Add(this); }
  ~WarningLog() override { g_OstbaseModule.GetLogBroadcaster()->Remove(this); }
  void OnReceive(VSenderReceiver*, int, void* data) override {
    texts.emplace_back(static_cast<const char*>(data));
  }
  std::vector<std::string> texts;
};

}  // namespace shadertest
