// Arbitrary bytes as the name of a person's right-hand object, turned into
// the prototype path a drop looks up and then dropped by a person in a small
// scene. The path must stay inside "mod:Prototypes/Objects/", end in ".txp"
// when the name has an extension, and never hold a ".." part; nothing may
// read past the name.
#include "QuietConsole.h"
#include "actions/base/EActionList.h"
#include "actions/classes/EActionDrop.h"
#include "baselib/text/BLString.h"
#include "objects/persons/EPerson.h"
#include "world/scene/EScene.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// A person whose right-hand object the input names.
class HoldingPerson : public EPerson {
 public:
  void Hold(const char* name) { PlaceObjectInRightHand(name); }
};

bool HasParentPart(const std::string& path) {
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find_first_of("/\\", start);
    if (end == std::string::npos) end = path.size();
    if (end - start == 2 && path.compare(start, 2, "..") == 0) return true;
    start = end + 1;
  }
  return false;
}

void CheckPath(const std::string& name) {
  BLString out("untouched");
  const bool built = EActionDrop::BuildPrototypePath(name.c_str(), out);
  if (!built) {
    Require(out == BLString("untouched"));
    return;
  }
  const std::string path = out.GetText();
  const std::string folder = EActionDrop::kPrototypeFolder;
  Require(path.compare(0, folder.size(), folder) == 0);
  const std::string rest = path.substr(folder.size());
  Require(!rest.empty());
  Require(rest[0] != '/' && rest[0] != '\\');
  Require(rest.find(':') == std::string::npos);
  Require(!HasParentPart(rest));
  const size_t separator = name.find_last_of("/\\");
  const size_t dot = name.rfind('.');
  const bool hasExtension =
      dot != std::string::npos && (separator == std::string::npos || dot > separator);
  if (hasExtension) {
    Require(rest.size() >= 4 && rest.compare(rest.size() - 4, 4, ".txp") == 0);
  } else {
    Require(rest == name);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_files::StartQuietly();
  static EScene scene;
  EScene::SetInstance(&scene);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An object name is a C string: it ends at the first zero byte.
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string name = bytes.c_str();
  CheckPath(name);

  EScene* scene = EScene::GetInstance();
  auto* person = new HoldingPerson();
  scene->AddActor(person, false);
  person->Hold(name.c_str());
  if (EAction* drop = person->PushActionDrop(ACTION_APPEND)) {
    (void)drop;
    EActionList::ResetListCleared();
    person->GetActionQueue().Update();
  }
  Require(person->GetRightHandObjectName().Length() == 0);
  scene->RemoveActor(person);
  scene->ProcessDeferredDeletes();
  return 0;
}
