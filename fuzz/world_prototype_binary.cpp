// Reads arbitrary bytes as the binary form of a prototype: the first byte
// chooses the prototype type (and so its class), the rest is the serializer
// file. What was read is written again. The physics world is the in-memory
// fake. Nothing may read past a buffer, allocate from a damaged count, or
// keep anything of a form that was refused.
#include "FuzzFiles.h"
#include "LocalFuzzFile.h"
#include "QuietConsole.h"
#include "baselib/console/BLConsole.h"
#include "baselib/core/BLLogFile.h"
#include "physics_test/FakePhysicsWorld.h"
#include "world/prototypes/EPrototype.h"
#include "world/serializer/ESerializer.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BLLogFile::SetPathSource(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz_files::LocalFuzzFile input("tarvex_prototype_binary_fuzz", "p.bin");
  static fuzz_files::QuietConsole console;
  static physics_test::FakePhysics physics;
  if (size < 1) return 0;
  BLSetConsole(&console);
  input.Write(data + 1, size - 1);
  const int type = data[0] % 7;
  const std::string out = input.Path() + ".out";

  EPrototypeChild::ResetIdCounter();
  EFireChildInfo::ResetIdCounter();
  std::unique_ptr<EPrototype> prototype(CreatePrototype(type, "Fuzz", "before", "local:p.txp"));
  fuzz_files::Check(prototype != nullptr);
  bool read = false;
  {
    ESerializer in;
    uint8_t* header = nullptr;
    int headerSize = 0;
    if (in.OpenRead(input.Url(), &header, &headerSize)) {
      delete[] header;
      read = prototype->SerializeFrom(in);
    }
  }
  // A refused base form leaves the prototype as it was made. (The person,
  // vehicle and house parts follow the base form and are read in place.)
  const bool baseClass = type != 1 && type != 3 && type != 5;
  if (!read && baseClass &&
      (prototype->name != "before" || !prototype->children.empty() || !prototype->lights.empty() ||
       prototype->physicsObject)) {
    __builtin_trap();
  }
  if (read) {
    ESerializer again;
    if (again.OpenWrite(("local:" + out).c_str(), nullptr, 0)) prototype->SerializeTo(again);
  }
  prototype.reset();
  physics.world.Reset();
  BLSetConsole(nullptr);
  return 0;
}
