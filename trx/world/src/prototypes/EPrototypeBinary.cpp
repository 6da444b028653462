// The binary form of a prototype, kept in the prototype cache.
#include "world/prototypes/EPrototype.h"

#include "world/serializer/ESerializer.h"

// The cache form is not written yet: every prototype reports a failed
// serialization, so the cache is never trusted.
bool EPrototype::SerializeTo(ESerializer&) {
  return false;
}

bool EPrototype::SerializeFrom(ESerializer&) {
  return false;
}
