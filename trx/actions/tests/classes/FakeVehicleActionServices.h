// What the vehicle action tests answer for persons, the infobar and the
// free play: answers the test sets, and every animation and notice
// recorded in order. Installs itself on construction and restores
// the default on destruction.
#pragma once

#include "actions/classes/EVehicleActionServices.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace vehicle_actions_test {

// Answers questions about persons from sets the test fills, and turns commands into records the
// test can count. The running, contaminated and nearby members feed the queries; the others
// collect what the actions did. Only one instance should live at a time, since a newer one takes
// over and the end of either unregisters both.
class FakeVehicleActionServices : public EVehicleActionServices {
 public:
  FakeVehicleActionServices() { EVehicleActionServices::Set(this); }
  ~FakeVehicleActionServices() override { EVehicleActionServices::Set(nullptr); }
  // A copy would not register itself, yet its destructor would still unregister the original, so
  // copying is ruled out.
  FakeVehicleActionServices(const FakeVehicleActionServices&) = delete;
  FakeVehicleActionServices& operator=(const FakeVehicleActionServices&) = delete;

  bool ShouldRun(const EGenericObject* person) const override { return running.count(person) > 0; }
  bool IsContaminated(const EGenericObject* person) const override {
    return contaminated.count(person) > 0;
  }
  void ExposeContamination(EGenericObject* person, int) override { exposed.push_back(person); }
  void SetIdleAnimation(EGenericObject* person) override { Note("idle", person); }
  void SetWalkAnimation(EGenericObject* person, bool) override { Note("walk", person); }
  void SetInjuredAnimation(EGenericObject* person) override { Note("injured", person); }
  void SetArrested(EGenericObject* person, bool arrested) override {
    Note(arrested ? "arrested" : "released", person);
  }
  // Replaces the contents of out and ignores place and size; the test alone decides who is near.
  void GetPersonsInBox(const OstVector_cl&, float, std::vector<EGenericObject*>& out) override {
    out = nearby;
  }
  void SetAlwaysMove(EGenericObject* object, bool on) override { alwaysMove[object] = on; }

  void UpdateInfobarSelection() override { ++infobarUpdates; }
  void AddFreeplayCleanupForVehicle(EGenericObject*) override { ++cleanups; }
  void AddFreeplayRestoreForVehicle(EGenericObject*) override { ++restores; }
  void OnGangsterEscaped(void* eventRecord, const OstVector_cl&) override {
    escapes.push_back(eventRecord);
  }

  // Counts exact pairs of name and person: after idle, walk, idle for one person, asking for
  // "idle" gives 2.
  int Notes(const std::string& name, const EGenericObject* person) const {
    int n = 0;
    for (const auto& note : notes) n += note.first == name && note.second == person ? 1 : 0;
    return n;
  }

  std::set<const EGenericObject*> running;
  std::set<const EGenericObject*> contaminated;
  std::vector<EGenericObject*> nearby;
  std::vector<EGenericObject*> exposed;
  std::vector<std::pair<std::string, const EGenericObject*>> notes;
  // Keeps the last value per object; a missing key means it was never set.
  std::map<const EGenericObject*, bool> alwaysMove;
  int infobarUpdates = 0;
  int cleanups = 0;
  int restores = 0;
  std::vector<void*> escapes;

 private:
  void Note(const char* name, const EGenericObject* person) { notes.emplace_back(name, person); }
};

}  // namespace vehicle_actions_test
