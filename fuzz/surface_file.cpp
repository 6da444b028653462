// Fuzzes the surface file reader with arbitrary file bytes, as a world's
// surfaces and mods hand them to the surface manager.
//
// Every input must be read without a fault, and a file that is refused (no
// "surface" root, no usable version) changes none of the values.
#include "QuietConsole.h"
#include "baselib/core/BLLogFile.h"
#include "baselib/xml/XmlDocument.h"
#include "gfx/world/VSurfaceManager.h"
#include "platform/Settings.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

using fuzz_files::QuietConsole;

bool HasDefaults(const VSurfaceData& s) {
  return s.collisionMode == 0 && s.friction == 300.0f && s.bounce == 0.2f &&
         s.bounceVelocity == 0.1f && std::strcmp(s.physicsName.GetText(), "") == 0 &&
         std::strcmp(s.footstepSound.GetText(), "default") == 0 &&
         std::strcmp(s.impactSound.GetText(), "default") == 0;
}

}  // namespace

// The log file has no path: lines about an input would otherwise pile up in
// the folder the fuzzer runs in. A lower depth limit than the game's keeps
// each run short; deep inputs still reach the refusal.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BLLogFile::SetPathSource(nullptr);
  platform::SetSetting(XmlDocument::kMaxDepthSetting, "512");
  static QuietConsole console;
  BLSetConsole(&console);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  XmlDocument document;
  if (!document.LoadBytes(data, size)) return 0;
  VSurfaceData surface(1, "fuzz");
  if (!surface.Read(document, "base:Surfaces\\fuzz.xml")) Check(HasDefaults(surface));
  Check(surface.id == 1 && std::strcmp(surface.name.GetText(), "fuzz") == 0);
  return 0;
}
