// The stand-in prototype of an object whose own prototype is missing: one
// dummy per prototype kind, "mod:Prototypes/<folder>/Dummy/missing<suffix>.txp".
// The map block, the save state and the person block resolve it the same
// way; the caller keeps the file name that was asked for, so that the object
// is written with it again and nothing of the map is lost.
#pragma once

#include "world/actors/ActorType.h"

class EPrototype;

// The prototype kind (EPrototype::type: 1 person, 2 house, 3 vehicle,
// 5 open house, any other an object) whose dummy stands in for an actor of
// this type.
int DummyPrototypeKind(ActorType type);

// The kind's dummy prototype, found through the prototype manager; null
// when it is missing, after the log line "Couldn't load dummy prototype
// ... Missing directories?".
EPrototype* FindDummyPrototype(int kind);
