// The prototype's hidden engine entity and the binding of its model's
// sequences to the animation map.
#include "world/prototypes/EPrototype.h"

#include "baselib/console/BLBaseVars.h"
#include "baselib/console/BLConsole.h"
#include "ostra71/entity/OstAnimation.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/model/OstModel.h"
#include "ostra71/model/OstSkeletalAnimationSet.h"
#include "world/prototypes/EPrototypeServices.h"

#include <strings.h>

namespace {

constexpr const char* kEntityClass = "OstBaseEntity_cl";
constexpr const char* kEmptyModel = "mod:Models/Objects/Misc/empty.o3o";
// Far outside the map, where the hidden entity disturbs nothing.
const OstVector_cl kHiddenPosition(-65500.0f, 65500.0f, -65500.0f);

// A null name and "none" in any case both mean that no animation is chosen; the setters then do
// nothing and the getters return their defaults.
bool IsNone(const char* name) {
  return name == nullptr || strcasecmp(name, "none") == 0;
}

// The adult set added to the model of a person; false when it is not.
bool AddAdultSet(OstModelInterface_cl* model, const BLString& prototypeName) {
  const EPrototypeSceneServices* scene = EPrototypeSceneServices::Get();
  // A missing scene and a scene without an adult set end the same way: false, with no message. The
  // failures further down are reported.
  OstSkeletalAnimationSet_cl* set = scene ? scene->GetAdultAnimationSet() : nullptr;
  if (set == nullptr) return false;
  // The set is loaded before it is compared with the model's skeleton in the next step.
  if (!set->IsLoaded()) set->Reload();
  if (!set->IsCompatibleWith(model)) {
    BLGetConsole()->PrintLog(
        "?Cannot add default animation set to %s: incompatible bone structure?",
        prototypeName.GetText());
    return false;
  }
  // Every entity of a model shares it, so the set may be on it already
  // from an earlier binding; that counts as added.
  if (model->HasSkeletalAnimationSet(set)) return true;
  if (!model->AddSkeletalAnimationSet(set)) {
    BLGetConsole()->PrintLog("?AddSkeletalAnimationSet() failed (unknown error)");
    return false;
  }
  return true;
}

}  // namespace

// The pointer is cleared whether or not the engine runs, so a second call does nothing and
// CreateEntity can make a new entity later.
void EPrototype::RemoveEntity() {
  // Once the engine has stopped, its entities are gone already.
  if (entity != nullptr && Ostra::IsRunning()) Ostra::Game.RemoveEntityAndFreeModel(entity);
  entity = nullptr;
}

// Makes at most one entity; while one exists, further calls return at once. For type 1 the model
// is set up again with each new entity, even if modelSetUp is already true.
void EPrototype::CreateEntity() {
  // Without the engine there is nothing to make the entity in, and nothing
  // to report about the model.
  if (entity != nullptr || particle || !Ostra::IsRunning()) return;
  OstBaseEntity_cl* container = Ostra::Game.GetContainerEntity();
  entity = Ostra::Game.CreateEntity(kEntityClass, kHiddenPosition, container, modelName.GetText());
  if (entity == nullptr) {
    BLGetConsole()->PrintLog("!Model not found: %s", modelName.GetText());
    // The empty model stands in so that the prototype still has an entity; modelName keeps the
    // name that failed. If this fails too, entity stays null and a later call tries again.
    entity = Ostra::Game.CreateEntity(kEntityClass, kHiddenPosition, container, kEmptyModel);
    if (entity == nullptr) return;
  }
  entity->SetInvisibleInWorld(true);
  entity->SetInvisibleInMirror(true);
  entity->SetPreThinkFunctionStatus(false);
  entity->SetThinkFunctionStatus(false);
  entity->SetUserData(this);
  if (type == 1) SetupModel(entity, true);
}

// Rebuilds the animation map from the sequences the model really has: old records are unmarked, a
// marked record is made for each sequence, unmarked ones are dropped, and the rest are registered
// with the model. Unless forced, it runs once per prototype. Without a target it makes a temporary
// entity just to reach the model.
void EPrototype::SetupModel(OstBaseEntity_cl* target, bool force) {
  if (!force && modelSetUp) return;
  OstBaseEntity_cl* temporary = nullptr;
  if (target == nullptr) {
    temporary = Ostra::Game.CreateEntity(kEntityClass, OstVector_cl(0.0f, 0.0f, 0.0f), nullptr,
                                         modelName.GetText());
    target = temporary;
  }
  OstModelInterface_cl* model = target ? target->GetModel() : nullptr;
  // Without a model nothing says which sequences exist, so the records read
  // from the file stay as they are.
  if (model != nullptr) {
    const bool setAdded = type == 1 && AddAdultSet(model, name);
    const EPrototypeSceneServices* scene = EPrototypeSceneServices::Get();

    // secondType serves as the mark here: cleared on all the old records, set on each one made
    // below. Whatever is still unmarked after the loops has no sequence in the model.
    for (auto& entry : animations) entry.second->secondType = false;

    for (const int kind : {OST_ANIM_SKELETAL, OST_ANIM_MUSCLE}) {
      const int count = model->GetNumOfSequences(kind);
      for (int index = 0; index < count; ++index) {
        const char* sequenceName = model->GetSequenceName(kind, index);
        auto info = std::make_unique<EAnimationInfo>();
        info->number = index;
        info->sequenceType = kind;
        info->name = sequenceName ? sequenceName : "";
        info->secondType = true;
        info->mode = 1;
        info->speed = 1.0f;
        BLGetConsole()->DebugPrintLog(kind == OST_ANIM_SKELETAL ? "Adding skeletal animation %s"
                                                                : "Adding muscle animation %s",
                                      info->name.GetText());
        // When the scene's table knows the name, the record keeps only a link to that entry, takes
        // over its mode and speed and gives up its own name. From then on the name has to be
        // fetched through Resolve.
        if (setAdded && scene != nullptr && info->name.Length() > 0) {
          if (const EAnimationInfo* sceneEntry = scene->FindAnimationInfo(info->name.GetText())) {
            info->links[1] = sceneEntry->number;
            info->mode = sceneEntry->mode;
            info->speed = sceneEntry->speed;
            info->name = "";
          }
        }
        // A linked record has an empty name, so the key comes from the scene entry it resolves to;
        // an unlinked one resolves to itself.
        const BLString key = info->Resolve()->name;
        // The old record has to go before the new one is stored under the same key. If the file
        // gave "walk" a speed of 1.5, the new record starts at 1.0, takes over 1.5 and replaces
        // the old one. A muscle sequence with the same key as a skeletal one replaces it in the
        // same way.
        auto existing = animations.find(key);
        if (existing != animations.end()) {
          // What the prototype file says of the animation wins.
          info->mode = existing->second->mode;
          info->speed = existing->second->speed;
          animations.erase(existing);
        }
        animations.emplace(key, std::move(info));
      }
    }

    // The iterator advances by hand because erase invalidates the current one and returns the
    // next.
    for (auto it = animations.begin(); it != animations.end();) {
      if (it->second->secondType) {
        ++it;
        continue;
      }
      BLGetConsole()->PrintLog("!Animation %s is no longer valid", it->first.GetText());
      it = animations.erase(it);
    }

    for (auto& entry : animations) {
      EAnimationInfo& info = *entry.second;
      // The id is requested anew for each record, after the previous one has been registered. An
      // id of 0 counts as a failure, and GetSequence is then not called at all.
      info.links[0] = model->GetAvailableSequenceID();
      BLGetConsole()->DebugPrintLog("Animation %s has sequence id %i", entry.first.GetText(),
                                    info.links[0]);
      const bool registered =
          info.links[0] != 0 && model->GetSequence(info.sequenceType, entry.first.GetText(),
                                                   info.links[0], 1.0f, 0, 1.0f, 0.0f);
      if (!registered)
        BLGetConsole()->PrintLog("?Sequence error in animation %s", entry.first.GetText());
    }
  }
  // Removed only now, since model was obtained from this entity and is used up to here.
  if (temporary != nullptr) Ostra::Game.RemoveEntityAndFreeModel(temporary);
  // Set even when there was no model, so later unforced calls return at once.
  modelSetUp = true;
}

// A name that is not in the map is ignored; no record is created for it.
void EPrototype::SetAnimationMode(const char* animationName, int mode) {
  if (IsNone(animationName)) return;
  auto it = animations.find(animationName);
  if (it != animations.end()) it->second->mode = mode;
}

void EPrototype::SetAnimationSpeed(const char* animationName, float speed) {
  if (IsNone(animationName)) return;
  auto it = animations.find(animationName);
  if (it != animations.end()) it->second->speed = speed;
}

int EPrototype::GetAnimationMode(const char* animationName) const {
  if (IsNone(animationName)) return 0;
  auto it = animations.find(animationName);
  return it != animations.end() ? it->second->mode : 0;
}

// An unknown animation gets 1.0, the same speed SetupModel gives a record before anything else
// sets it.
float EPrototype::GetAnimationSpeed(const char* animationName) const {
  if (IsNone(animationName)) return 1.0f;
  auto it = animations.find(animationName);
  return it != animations.end() ? it->second->speed : 1.0f;
}
