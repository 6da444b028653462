#include "core/DummyPrototype.h"

#include "baselib/console/BLConsole.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeManager.h"

#include <cstdio>

namespace {

constexpr const char* kDummyPattern = "mod:Prototypes/%s/Dummy/missing%s.txp";

// The dummy's folder and file-name suffix for a prototype kind.
void DummyFolderFor(int kind, const char*& folder, const char*& suffix) {
  // Kinds 3 and 5 replace the empty suffix: kind 3 ends in Vehicles/Dummy/missing_body.txp, kind 1
  // in Persons/Dummy/missing.txp.
  suffix = "";
  switch (kind) {
    case 1:
      folder = "Persons";
      break;
    case 2:
      folder = "Houses";
      break;
    case 3:
      folder = "Vehicles";
      suffix = "_body";
      break;
    case 5:
      folder = "OpenHouses";
      suffix = "_floor";
      break;
    // Takes kind 0 from DummyPrototypeKind as well as the -1 that EGenericObject::Read passes for
    // a block older than version 258.
    default:
      folder = "Objects";
      break;
  }
}

}  // namespace

int DummyPrototypeKind(ActorType type) {
  switch (type) {
    case ACTOR_PERSON:
      return 1;
    case ACTOR_HOUSE:
      return 2;
    case ACTOR_VEHICLE:
      return 3;
    case ACTOR_OPEN_HOUSE:
      return 5;
    default:
      return 0;
  }
}

EPrototype* FindDummyPrototype(int kind) {
  const char* folder = nullptr;
  const char* suffix = nullptr;
  DummyFolderFor(kind, folder, suffix);
  // The longest path, that of kind 5, has 49 characters, so none is cut short.
  char path[160];
  std::snprintf(path, sizeof(path), kDummyPattern, folder, suffix);
  EPrototype* dummy = EPrototypeManager::GetInstance()->FindPrototype(path);
  if (dummy == nullptr) {
    BLGetConsole()->PrintLog(
        "Couldn't load dummy prototype mod:Prototypes/%s/Dummy/missing%s.txp. Missing "
        "directories?",
        folder, suffix);
  }
  return dummy;
}
