// A recording EObjectGameServices for tests: answers what the test sets and
// lists every notice in order. Install with Install (or Set); the
// destructor puts the default back.
#pragma once

#include "objects/core/EObjectGameServices.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace objects_test {

class FakeObjectGameServices : public EObjectGameServices {
 public:
  // One notice: its name ("goes", "destroyed", "missionLeft",
  // "pathFinished", "explode", "physicsEvent", "burnedDown",
  // "movedByPhysics") and the object.
  struct Notice {
    std::string name;
    EGenericObject* object;
  };

  FakeObjectGameServices() = default;
  ~FakeObjectGameServices() override {
    if (EObjectGameServices::Get() == this) EObjectGameServices::Set(nullptr);
  }
  FakeObjectGameServices(const FakeObjectGameServices&) = delete;
  FakeObjectGameServices& operator=(const FakeObjectGameServices&) = delete;

  void Install() { EObjectGameServices::Set(this); }

  bool IsGameRunning() const override { return gameRunning; }
  float GetStepSeconds() const override { return stepSeconds; }
  bool HasMission() const override { return hasMission; }
  bool IsFreeplay() const override { return freeplay; }

  void OnObjectGoes(EGenericObject* object) override { Record("goes", object); }
  void OnObjectDestroyed(EGenericObject* object) override { Record("destroyed", object); }
  void OnMissionLeft(EGenericObject* object) override { Record("missionLeft", object); }
  int OnPathFinished(EActor*, EGenericObject* object) override {
    Record("pathFinished", object);
    return pathFinishedAnswer;
  }
  bool OnExplode(EGenericObject* object) override {
    Record("explode", object);
    return explodeAnswer;
  }
  void OnPhysicsEvent(EGenericObject* object) override { Record("physicsEvent", object); }
  void OnObjectBurnedDown(EGenericObject* object) override { Record("burnedDown", object); }
  void OnObjectMovedByPhysics(EGenericObject* object) override { Record("movedByPhysics", object); }
  // (persons) "infobar".
  void UpdateInfobarSelection(EGenericObject* object) override { Record("infobar", object); }

  // How many notices of that name were recorded (for that object, when
  // given).
  int Count(const std::string& name, const EGenericObject* object = nullptr) const {
    int n = 0;
    for (const Notice& notice : notices) {
      if (notice.name == name && (object == nullptr || notice.object == object)) ++n;
    }
    return n;
  }

  bool gameRunning = true;
  float stepSeconds = 0.05f;
  bool hasMission = false;
  bool freeplay = false;
  int pathFinishedAnswer = 0;
  bool explodeAnswer = true;
  std::vector<Notice> notices;

 private:
  void Record(const char* name, EGenericObject* object) { notices.push_back({name, object}); }

  // --- Persons ---
 public:
  // The strings the test gives (by index); other indices as the default.
  const char* GetIndexedString(int index) const override {
    for (const auto& entry : indexedStrings) {
      if (entry.first == index) return entry.second.c_str();
    }
    return EObjectGameServices::GetIndexedString(index);
  }
  float GetGameTime() const override { return gameTime; }
  bool IsFirstUpdateSlice() const override { return firstUpdateSlice; }
  bool IsLoadingSaveGame() const override { return loadingSaveGame; }
  // Counted by name ("Civil deaths" ...).
  int IncMissionCounter(const char* name, int delta) override { return counters[name] += delta; }
  void AddCleanupForPerson(EGenericObject* person) override { Record("cleanupPerson", person); }

  std::vector<std::pair<int, std::string>> indexedStrings;
  float gameTime = 0.0f;
  bool firstUpdateSlice = true;
  bool loadingSaveGame = false;
  std::map<std::string, int> counters;

  // --- Persons: injuries and death ---
 public:
  // "personKilled" and "personHit" (the person, with killer or source, and
  // the reason or type below), "cleanupObject".
  void OnPersonKilled(EGenericObject* person, EActor* killer, int reason) override {
    Record("personKilled", person);
    lastActor = killer;
    lastKind = reason;
  }
  void OnPersonHit(EGenericObject* person, EActor* source, int type) override {
    Record("personHit", person);
    lastActor = source;
    lastKind = type;
  }
  void AddCleanupForObject(EGenericObject* object) override { Record("cleanupObject", object); }

  EActor* lastActor = nullptr;
  int lastKind = -1;

  // --- Gangster behaviours ---
 public:
  // "gangsterWarning" recorded.
  bool OnGangsterWarning(EGenericObject* gangster) override {
    Record("gangsterWarning", gangster);
    return true;
  }

  // --- Falling trees ---
 public:
  // "cleanupTree", with the position and rotation to restore.
  void AddCleanupForChoppedTree(EGenericObject* tree, const OstVector_cl& position,
                                const OstMatrix3x3_cl& rotation) override {
    Record("cleanupTree", tree);
    treePosition = position;
    treeRotation = rotation;
  }
  OstVector_cl treePosition{0.0f, 0.0f, 0.0f};
  OstMatrix3x3_cl treeRotation;
};

}  // namespace objects_test
