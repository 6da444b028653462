// An actor as the router's maps key it (the registered obstacles, the
// streets): by its scene id first, so that walks over them go in id order;
// the address only tells apart actors that share an id (actors outside a
// scene).
#pragma once

#include "world/actors/EActor.h"

struct ERouterActorKey {
  int id = 0;
  const EActor* actor = nullptr;

  static ERouterActorKey Of(const EActor* actor) {
    ERouterActorKey key;
    key.id = actor != nullptr ? actor->GetID() : 0;
    key.actor = actor;
    return key;
  }
  bool operator<(const ERouterActorKey& other) const {
    if (id != other.id) return id < other.id;
    return actor < other.actor;
  }
  bool operator==(const ERouterActorKey& other) const {
    return id == other.id && actor == other.actor;
  }
};
