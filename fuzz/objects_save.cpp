// Arbitrary bytes as a save-game stream holding a game object's save state
// and, read again from the start, a person's (the object's, then the
// person's values with its role's): a state is either read or refused, a
// refused person keeps its own values and role, and a state that was read
// is saved and read again into a second object, which must then save the
// same bytes.
#include "LocalFuzzFile.h"
#include "QuietConsole.h"
#include "SavedActionFuzz.h"
#include "baselib/console/BLConsole.h"
#include "baselib/core/BLLogFile.h"
#include "objects/core/EGenericObject.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/RoleInfo.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneStream.h"
#include "world/serializer/ESerializer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using saved_action_fuzz::Contents;
using saved_action_fuzz::Restore;
using saved_action_fuzz::Save;

fuzz_files::QuietConsole* g_console = nullptr;

// Saved and read into the second, saved and read into the third: the
// second and the third save the same bytes. (The first load may settle
// values, as a pending animation taken from the current one.)
void RoundTrip(EGenericObject& object, EGenericObject& again, EGenericObject& third,
               const std::string& first, const std::string& second) {
  if (!Save(("local:" + first).c_str(), object)) std::abort();
  if (!Restore(("local:" + first).c_str(), again)) std::abort();
  if (!Save(("local:" + second).c_str(), again)) std::abort();
  if (!Restore(("local:" + second).c_str(), third)) std::abort();
  if (!Save(("local:" + first).c_str(), third)) std::abort();
  if (Contents(first) != Contents(second)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BLLogFile::SetPathSource(nullptr);
  g_console = new fuzz_files::QuietConsole();
  BLSetConsole(g_console);
  for (const char* path :
       {"mod:Prototypes/Objects/crate.txp", "mod:Prototypes/Objects/Dummy/missing.txp"}) {
    EPrototypeManager::GetInstance()->GetFolder(0, "Misc")[BLString(path)] =
        new EPrototype(0, "Misc", "crate", path);
  }
  for (const char* path :
       {"mod:Prototypes/Persons/Civil/walker.txp", "mod:Prototypes/Persons/Dummy/missing.txp"}) {
    EPrototypeManager::GetInstance()->GetFolder(1, "Civil")[BLString(path)] =
        new EPersonPrototype("Civil", "walker", path);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz_files::LocalFuzzFile input("tarvex_objects_save_fuzz");
  static const std::string first = input.Path() + ".first";
  static const std::string second = input.Path() + ".second";
  static EScene scene;
  EScene::SetInstance(&scene);
  input.Write(data, size);
  {
    EGenericObject object(ACTOR_OBJECT);
    if (Restore(input.Url(), object)) {
      EGenericObject again(ACTOR_OBJECT);
      EGenericObject third(ACTOR_OBJECT);
      RoundTrip(object, again, third, first, second);
    }
  }
  {
    EPerson person;
    const RoleInfo* role = person.GetRoleInfo();
    if (Restore(input.Url(), person)) {
      EPerson again;
      EPerson third;
      RoundTrip(person, again, third, first, second);
    } else if (person.GetRoleInfo() != role || person.GetHealth() != 1000.0f ||
               !person.GetDangerRecords().empty()) {
      std::abort();
    }
  }
  scene.Clear();
  EScene::SetInstance(nullptr);
  return 0;
}
