// Recording fakes of the physics and audio interfaces: every call is kept,
// in order, so tests assert on what the entities asked for.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gfx/entities/GameAudio.h"
#include "gfx/entities/GamePhysics.h"
#include "ostra71/math/OstVector.h"

namespace entities_test {

// Turns each switch or mode call into a short text such as "mode 0", all in one list, so a test
// can compare both the values and the order across different setters.
class RecordingCollisionObject : public GameCollisionObject {
 public:
  void SetPlacementSwitch(bool on) override { calls.push_back(on ? "placement 1" : "placement 0"); }
  void SetLeadingSwitch(bool on) override { calls.push_back(on ? "leading 1" : "leading 0"); }
  void SetCollisionMode(int mode) override { calls.push_back("mode " + std::to_string(mode)); }
  void SetMeshCollision(bool on) override { calls.push_back(on ? "mesh 1" : "mesh 0"); }

  OstBaseEntity_cl* entity = nullptr;
  std::string name;
  int nameNumber = 0;
  std::vector<std::string> calls;
};

// built owns the objects and added only points at them, so clearing built leaves the pointers in
// added dangling; clear both together.
class RecordingPhysics : public GamePhysics {
 public:
  // Builds an object for every entity with a model, as the physics world
  // does; buildNone makes it answer null.
  GameCollisionObject* CreateCollisionObjectForEntity(OstBaseEntity_cl* entity) override;
  void AddCollisionObject(GameCollisionObject* object) override {
    // The downcast holds because the objects handed in come from this fake's own
    // CreateCollisionObjectForEntity.
    added.push_back(static_cast<RecordingCollisionObject*>(object));
  }
  // Numbers distinct names from 1 in the order they first appear; a repeated name gets its earlier
  // number. Naming A, B, A gives 1, 2, 1. A null or empty name gives 0 and is not stored.
  int SetObjectName(GameCollisionObject* object, const char* name) override {
    auto* o = static_cast<RecordingCollisionObject*>(object);
    o->name = name ? name : "";
    if (o->name.empty()) return o->nameNumber = 0;
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == o->name) return o->nameNumber = static_cast<int>(i + 1);
    names.push_back(o->name);
    return o->nameNumber = static_cast<int>(names.size());
  }

  bool buildNone = false;
  std::vector<std::unique_ptr<RecordingCollisionObject>> built;  // owns them
  std::vector<RecordingCollisionObject*> added;
  std::vector<std::string> names;
};

class RecordingSound : public GameSound {
 public:
  void SetRolloff(float minDistance, float maxDistance) override {
    minRolloff = minDistance;
    maxRolloff = maxDistance;
  }
  void SetPosition(const OstVector_cl& p) override { positions.push_back(p); }
  void Play(bool looped) override {
    playing = true;
    ++plays;
    this->looped = looped;
  }
  bool IsPlaying() const override { return playing; }
  void Stop() override {
    playing = false;
    ++stops;
  }
  ~RecordingSound() override {
    if (deleted) *deleted = true;
  }

  std::string file;
  int flags = 0;
  // Stays at -1 until SetRolloff is called, which tells a missing call from a roll-off of 0.
  float minRolloff = -1.0f, maxRolloff = -1.0f;
  std::vector<OstVector_cl> positions;
  bool playing = false, looped = false;
  int plays = 0, stops = 0;
  // Optional flag of the test, set by the destructor; it must live at least as long as the sound.
  bool* deleted = nullptr;
};

class RecordingAudio : public GameAudio {
 public:
  // A sound for every file unless failLoads; the entity owns it.
  GameSound* LoadSound(const char* file, int sampleFlags) override {
    // Recorded before the failure check, so refused loads are listed too.
    loads.push_back(file ? file : "");
    if (failLoads) return nullptr;
    auto* s = new RecordingSound;
    s->file = file ? file : "";
    s->flags = sampleFlags;
    last = s;
    return s;
  }

  bool failLoads = false;
  std::vector<std::string> loads;
  // Not an owner and never reset: it dangles once the entity deletes the sound, and a failed load
  // leaves the previous value.
  RecordingSound* last = nullptr;
};

// Answers for any entity that is not null, without looking at its model, so collision tests can
// also use entities made without one.
inline GameCollisionObject* RecordingPhysics::CreateCollisionObjectForEntity(
    OstBaseEntity_cl* entity) {
  if (buildNone || !entity) return nullptr;
  built.push_back(std::make_unique<RecordingCollisionObject>());
  built.back()->entity = entity;
  return built.back().get();
}

}  // namespace entities_test
