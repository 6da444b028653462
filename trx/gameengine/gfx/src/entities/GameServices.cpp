/*
 * Keeps one physics and one audio service behind getters that fall back to do-nothing objects, so
 * a caller gets a usable object both before anything is installed and after null is set.
 */
#include "gfx/entities/GameAudio.h"
#include "gfx/entities/GamePhysics.h"

namespace {

// Until the subsystems install theirs: nothing is built, loaded or kept.
class NoPhysics : public GamePhysics {
 public:
  GameCollisionObject* CreateCollisionObjectForEntity(OstBaseEntity_cl*) override {
    return nullptr;
  }
  void AddCollisionObject(GameCollisionObject*) override {}
  int SetObjectName(GameCollisionObject*, const char*) override { return 0; }
};

class NoAudio : public GameAudio {
 public:
  GameSound* LoadSound(const char*, int) override { return nullptr; }
};

NoPhysics g_noPhysics;
NoAudio g_noAudio;
GamePhysics* g_physics = nullptr;
GameAudio* g_audio = nullptr;

}  // namespace

GamePhysics* GetGamePhysics() {
  return g_physics ? g_physics : &g_noPhysics;
}

// Nothing here deletes the installed object; passing null brings the fallback back.
void SetGamePhysics(GamePhysics* physics) {
  g_physics = physics;
}

GameAudio* GetGameAudio() {
  return g_audio ? g_audio : &g_noAudio;
}

void SetGameAudio(GameAudio* audio) {
  g_audio = audio;
}
