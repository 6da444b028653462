// Every game object gets an action list as its queue once the actions are
// linked: the creator is installed from static initialisation (the program
// links the actions whole, so this file is always in).
#include "actions/base/EActionList.h"

namespace {

EActionQueue* MakeActionList() {
  return new EActionList();
}

struct CreatorRegistration {
  CreatorRegistration() { EActionQueue::SetCreator(&MakeActionList); }
};
const CreatorRegistration g_creatorRegistration;

}  // namespace
