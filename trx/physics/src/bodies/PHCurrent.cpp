// The physics world and serializer the program has set, reached by the
// readers and writers of physics descriptions.
#include "physics/PHSerializer.h"
#include "physics/PHWorld.h"

namespace {
PHWorld* g_world = nullptr;
PHSerializer* g_serializer = nullptr;
}  // namespace

PHWorld* PHWorld::GetCurrent() {
  return g_world;
}

void PHWorld::SetCurrent(PHWorld* world) {
  g_world = world;
}

PHSerializer* PHSerializer::GetCurrent() {
  return g_serializer;
}

void PHSerializer::SetCurrent(PHSerializer* serializer) {
  g_serializer = serializer;
}
