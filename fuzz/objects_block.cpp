// Arbitrary bytes as a game object's map-file block (after the actor's),
// with the object's prototype and the dummy of plain objects known: a block
// is either read or refused, and a refused block leaves the object without
// prototype. A block that was read is written and read again into a second
// object, which must then write the same bytes.
#include "LocalFuzzFile.h"
#include "QuietConsole.h"
#include "baselib/console/BLConsole.h"
#include "baselib/core/BLLogFile.h"
#include "baselib/files/BLFile.h"
#include "baselib/files/BLFileSystem.h"
#include "objects/core/EGenericObject.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/EScene.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

fuzz_files::QuietConsole* g_console = nullptr;

void Register(int category, const char* folder, const char* name, const char* path) {
  EPrototype* prototype = new EPrototype(category, folder, name, path);
  for (int i = 0; i < 2; ++i) prototype->AddLight(nullptr)->burnStatus = 7;
  EPrototypeManager::GetInstance()->GetFolder(category, folder)[BLString(path)] = prototype;
}

bool ReadBlock(const char* url, EGenericObject& object) {
  BLFile* in = BLFileSystem::GetInstance()->Open(url, BLFM_READ);
  if (in == nullptr) return false;
  const bool read = object.Read(in);
  BLFileSystem::GetInstance()->Close(in);
  if (!read && object.GetPrototype() != nullptr) std::abort();
  return read;
}

bool WriteBlock(const char* url, EGenericObject& object) {
  BLFile* out = BLFileSystem::GetInstance()->Open(url, BLFM_WRITE);
  if (out == nullptr) return false;
  const bool written = object.Write(out);
  BLFileSystem::GetInstance()->Close(out);
  return written;
}

std::vector<char> Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BLLogFile::SetPathSource(nullptr);
  g_console = new fuzz_files::QuietConsole();
  BLSetConsole(g_console);
  Register(0, "Misc", "crate", "mod:Prototypes/Objects/crate.txp");
  Register(0, "Dummy", "missing", "mod:Prototypes/Objects/Dummy/missing.txp");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz_files::LocalFuzzFile input("tarvex_objects_block_fuzz");
  static const std::string first = input.Path() + ".first";
  static const std::string second = input.Path() + ".second";
  static EScene scene;
  EScene::SetInstance(&scene);
  input.Write(data, size);
  {
    EGenericObject object(ACTOR_OBJECT);
    if (ReadBlock(input.Url(), object)) {
      if (!WriteBlock(("local:" + first).c_str(), object)) std::abort();
      EGenericObject again(ACTOR_OBJECT);
      if (!ReadBlock(("local:" + first).c_str(), again)) std::abort();
      if (!WriteBlock(("local:" + second).c_str(), again)) std::abort();
      if (Contents(first) != Contents(second)) std::abort();
    }
  }
  scene.Clear();
  EScene::SetInstance(nullptr);
  return 0;
}
