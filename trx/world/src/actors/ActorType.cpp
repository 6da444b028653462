/*
 * Ties actor type bits to their constant names and display texts in one table, read by bit value
 * for display and by index for a "NAME=value" line.
 */
#include "world/actors/ActorType.h"

#include <cstdio>

const ActorTypeInfo kActorTypes[21] = {
    {"ACTOR_UNKNOWN", ACTOR_UNKNOWN, "Unknown actor type"},
    {"ACTOR_FLOOR", ACTOR_FLOOR, "Unknown actor type"},
    {"ACTOR_OBJECT", ACTOR_OBJECT, "Object"},
    {"ACTOR_HOUSE", ACTOR_HOUSE, "House"},
    {"ACTOR_VEHICLE", ACTOR_VEHICLE, "Vehicle"},
    {"ACTOR_PERSON", ACTOR_PERSON, "Person"},
    {"ACTOR_LIQUID", ACTOR_LIQUID, "Liquid"},
    {"ACTOR_VIRTUAL", ACTOR_VIRTUAL, "Virtual object"},
    {"ACTOR_FIREOBJECT", ACTOR_FIREOBJECT, "Fire object"},
    {"ACTOR_PATH", ACTOR_PATH, "Path"},
    {"ACTOR_FORCEFIELD", ACTOR_FORCEFIELD, "Force field"},
    {"ACTOR_FORCEVOLUME", ACTOR_FORCEVOLUME, "Force volume"},
    {"ACTOR_TRIGGER", ACTOR_TRIGGER, "Trigger"},
    {"ACTOR_STREET", ACTOR_STREET, "Street"},
    {"ACTOR_OPEN_HOUSE", ACTOR_OPEN_HOUSE, "Open house"},
    {"ACTOR_SPAWNPOINT", ACTOR_SPAWNPOINT, "Spawn"},
    {"ACTOR_DETAILPOLYGON", ACTOR_DETAILPOLYGON, "Detailpoly"},
    {"ACTOR_WAITINGPOINT", ACTOR_WAITINGPOINT, "Waitpoint"},
    {"ACTOR_AMBIENTPOLYGON", ACTOR_AMBIENTPOLYGON, "Ambientpoly"},
    {"ACTOR_BRIDGEINSTALLPOINT", ACTOR_BRIDGEINSTALLPOINT, "Brigdeinstall"},
    {"ACTOR_STOPPINGPOINT", ACTOR_STOPPINGPOINT, "Stoppingpoint"},
};

// Scans the table for an exact match, so a mask with several type bits set falls through to the
// unknown text.
const char* GetActorTypeName(ActorType type) {
  for (const ActorTypeInfo& info : kActorTypes) {
    if (info.bit == type) return info.idinfoName;
  }
  return "Unknown actor type";
}

// Writes an empty string for an index outside 0 to 20, so a caller with a usable buffer can print
// the result either way. A null or zero-sized buffer is left untouched.
void FormatActorTypeEntry(int i, char* out, int size) {
  if (out == nullptr || size <= 0) return;
  if (i < 0 || i >= 21) {
    out[0] = 0;
    return;
  }
  // snprintf cuts the text to the buffer size and still ends it with a zero.
  std::snprintf(out, static_cast<size_t>(size), "%s=%u", kActorTypes[i].constant,
                static_cast<unsigned>(kActorTypes[i].bit));
}
