// ActorType: one bit per kind of actor the scene holds. Sets of kinds are
// masks (26 = object, vehicle, person; 30 adds the house; 8222 the open
// house too).
#pragma once

#include <cstdint>

using ActorType = uint32_t;

constexpr ActorType ACTOR_UNKNOWN = 1;
constexpr ActorType ACTOR_FLOOR = 1;
constexpr ActorType ACTOR_OBJECT = 2;
constexpr ActorType ACTOR_HOUSE = 4;
constexpr ActorType ACTOR_VEHICLE = 8;
constexpr ActorType ACTOR_PERSON = 16;
constexpr ActorType ACTOR_LIQUID = 32;
constexpr ActorType ACTOR_VIRTUAL = 64;
constexpr ActorType ACTOR_FIREOBJECT = 128;
constexpr ActorType ACTOR_PATH = 256;
constexpr ActorType ACTOR_FORCEFIELD = 512;
constexpr ActorType ACTOR_FORCEVOLUME = 1024;
constexpr ActorType ACTOR_TRIGGER = 2048;
constexpr ActorType ACTOR_STREET = 4096;
constexpr ActorType ACTOR_OPEN_HOUSE = 8192;
constexpr ActorType ACTOR_SPAWNPOINT = 16384;
constexpr ActorType ACTOR_DETAILPOLYGON = 32768;
constexpr ActorType ACTOR_WAITINGPOINT = 65536;
constexpr ActorType ACTOR_AMBIENTPOLYGON = 131072;
constexpr ActorType ACTOR_BRIDGEINSTALLPOINT = 262144;
constexpr ActorType ACTOR_STOPPINGPOINT = 524288;

// One kind: its constant's name (the script enumeration's), its bit and the
// word `idinfo` prints for it.
struct ActorTypeInfo {
  const char* constant;
  ActorType bit;
  const char* idinfoName;
};

// Every kind in bit order, ACTOR_UNKNOWN and ACTOR_FLOOR both with bit 1.
extern const ActorTypeInfo kActorTypes[21];

// The word `idinfo` prints for a kind; "Unknown actor type" for any other
// value.
const char* GetActorTypeName(ActorType type);
// The script header's enumeration entry, e.g. "ACTOR_STOPPINGPOINT=524288",
// for entry i of kActorTypes.
void FormatActorTypeEntry(int i, char* out, int size);
