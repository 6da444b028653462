// Arbitrary bytes as a game object's map-file block (after the actor's),
// with the object's prototype and the dummy of plain objects known: a block
// is either read or refused, and a refused block leaves the object without
// prototype. A block that was read is written and read again into a second
// object, which must then write the same bytes.
//
// The same bytes as a person's block (the object's, then the person's with
// its role block), with a person prototype and the persons' dummy known: a
// refused block leaves the person's own fields and role as they were, and a
// block that was read goes round as the object's does.
#include "LocalFuzzFile.h"
#include "QuietConsole.h"
#include "baselib/console/BLConsole.h"
#include "baselib/core/BLLogFile.h"
#include "baselib/files/BLFile.h"
#include "baselib/files/BLFileSystem.h"
#include "objects/core/EGenericObject.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/RoleInfo.h"
#include "world/prototypes/EPersonPrototype.h"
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

// A person the read may have handed to the scene (which then deletes it
// with its clear); any other is deleted here.
void Release(EScene& scene, EPerson* person) {
  if (scene.GetActor(person->GetID()) != person) delete person;
}

bool ReadPerson(const char* url, EPerson& person) {
  BLFile* in = BLFileSystem::GetInstance()->Open(url, BLFM_READ);
  if (in == nullptr) return false;
  const RoleInfo* role = person.GetRoleInfo();
  const bool read = person.Read(in);
  BLFileSystem::GetInstance()->Close(in);
  if (!read &&
      (person.GetRoleInfo() != role || person.GetHealth() != 1000.0f ||
       person.GetState() != PERSONSTATE_NORMAL || !person.GetStandardPathName().IsEmpty())) {
    std::abort();
  }
  return read;
}

void PersonRoundTrip(const fuzz_files::LocalFuzzFile& input, EScene& scene,
                     const std::string& first, const std::string& second) {
  EPerson* person = new EPerson();
  if (ReadPerson(input.Url(), *person)) {
    if (!WriteBlock(("local:" + first).c_str(), *person)) std::abort();
    EPerson* again = new EPerson();
    if (!ReadPerson(("local:" + first).c_str(), *again)) std::abort();
    if (!WriteBlock(("local:" + second).c_str(), *again)) std::abort();
    EPerson* third = new EPerson();
    if (!ReadPerson(("local:" + second).c_str(), *third)) std::abort();
    if (!WriteBlock(("local:" + first).c_str(), *third)) std::abort();
    if (Contents(first) != Contents(second)) std::abort();
    Release(scene, third);
    Release(scene, again);
  }
  Release(scene, person);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BLLogFile::SetPathSource(nullptr);
  g_console = new fuzz_files::QuietConsole();
  BLSetConsole(g_console);
  Register(0, "Misc", "crate", "mod:Prototypes/Objects/crate.txp");
  Register(0, "Dummy", "missing", "mod:Prototypes/Objects/Dummy/missing.txp");
  for (const char* path :
       {"mod:Prototypes/Persons/Civil/walker.txp", "mod:Prototypes/Persons/Dummy/missing.txp"}) {
    EPrototypeManager::GetInstance()->GetFolder(1, "Civil")[BLString(path)] =
        new EPersonPrototype("Civil", "walker", path);
  }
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
  PersonRoundTrip(input, scene, first, second);
  scene.Clear();
  EScene::SetInstance(nullptr);
  return 0;
}
