// The game object's save state: EGenericObject::SerializeTo and
// SerializeFrom.
#include "objects/core/EGenericObject.h"

bool EGenericObject::SerializeTo(ESerializer& serializer) {
  return EActor::SerializeTo(serializer);
}

bool EGenericObject::SerializeFrom(ESerializer& serializer) {
  return EActor::SerializeFrom(serializer);
}
