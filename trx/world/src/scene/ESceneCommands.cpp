// The scene's console commands: wipescene, idinfo and transto. (lens is the
// lens overlay's own; serto and serfrom come with the save-game files.)
#include "baselib/console/BLCommand.h"
#include "baselib/console/BLConsole.h"
#include "world/actors/ActorType.h"
#include "world/actors/EActor.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/EScene.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

// The word of the type-bit table for an exact kind; null for a value
// outside it.
const char* KindName(ActorType type) {
  for (const ActorTypeInfo& info : kActorTypes) {
    if (info.bit == type) return info.idinfoName;
  }
  return nullptr;
}

// The argument as an actor id: a whole decimal number, blanks around it.
bool ParseId(const BLString& args, int* id) {
  const char* text = args.GetText();
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (end == text || errno != 0 || value < INT_MIN || value > INT_MAX) return false;
  while (*end == ' ' || *end == '\t') ++end;
  if (*end != '\0') return false;
  *id = static_cast<int>(value);
  return true;
}

bool WipeScene(const BLString&) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return false;
  scene->Clear();
  return true;
}

bool IdInfo(const BLString& args) {
  EScene* scene = EScene::GetInstance();
  int id = 0;
  EActor* actor = scene != nullptr && ParseId(args, &id) ? scene->GetActor(id) : nullptr;
  BLConsole* console = BLGetConsole();
  if (actor == nullptr) {
    console->Print("?no such actor");
    return false;
  }
  if (const char* kind = KindName(actor->GetType())) console->Print("%s", kind);
  if (IsGameObjectType(actor->GetType())) {
    const EPrototype* prototype = static_cast<ESceneObject*>(actor)->GetPrototype();
    console->Print("%i: %s (%s)", actor->GetID(), actor->GetName().GetText(),
                   prototype != nullptr ? prototype->file.GetText() : "");
  }
  return true;
}

// The duration of the transition transto queues.
constexpr float kTransitionSec = 3.0f;

bool TransTo(const BLString& args) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return false;
  // An unknown name is reported by the queue ("<name> not found!").
  const bool known = scene->FindCameraLocation(args.GetText()) != nullptr;
  scene->QueueTransitionToLocation(args.GetText(), kTransitionSec);
  return known;
}

BLCommand g_wipescene("wipescene", &WipeScene);
BLCommand g_idinfo("idinfo", &IdInfo);
BLCommand g_transto("transto", &TransTo);

}  // namespace

// Called by the scene's set-up, so that a program linking the world model
// statically keeps the commands.
void LinkSceneCommands() {}
