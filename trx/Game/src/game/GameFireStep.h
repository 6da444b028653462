// The fire share's two calls on one fire object (an ACTOR_FIREOBJECT actor
// of the scene): whether it takes a step (it is active, or not yet
// finished), and its step. Tests put their own pair in; the program's
// pair is the fire objects' own.
// Main thread only.
#pragma once

#include "world/scene/EScene.h"

class EActor;

bool GameFireObjectTakesStep(EActor* fire);
void GameRunFireObjectStep(EActor* fire);

struct GameFireStepHooks {
  bool (*takesStep)(EActor* fire);
  void (*runStep)(EActor* fire);
};
// Not owned; null puts the fire objects' own calls back.
void SetGameFireStepHooks(const GameFireStepHooks* hooks);

// The first live entry of an actor map whose id is not below id; null when
// there is none. O(log n). Walks whose steps may take actors out of the
// scene go on from the last id with it instead of holding a node.
const EScene::ActorMap::Node* GameFirstActorNotBelow(const EScene::ActorMap& actors, int id);
