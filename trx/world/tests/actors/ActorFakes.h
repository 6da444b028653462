// Recording stand-ins for the route finder, the editor's ambient list and
// the scene, installed for the lifetime of the fake.
#pragma once

#include "world/actors/EActorServices.h"
#include "world/actors/EActor.h"
#include "world/actors/EAmbientPolygon.h"
#include "world/geometry/EPolygon.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace world_test {

// Logs each call as a word, with a plus sign when a rebuild was asked for: AddStreet with true
// gives "add+". The street itself is not recorded, so tests can compare the order and the rebuild
// flags but not the streets.
class RouteFinderFake : public ERouteFinderServices {
 public:
  RouteFinderFake() { ERouteFinderServices::Set(this); }
  // Passes null instead of the service set before, as the other fakes here do, so a second fake of
  // the same kind must not be nested inside the first.
  ~RouteFinderFake() override { ERouteFinderServices::Set(nullptr); }
  void AddStreet(EStreet*, bool rebuild) override { calls.push_back(rebuild ? "add+" : "add"); }
  void UpdateStreet(EStreet*, bool rebuild) override {
    calls.push_back(rebuild ? "update+" : "update");
  }
  void RemoveStreet(EStreet*, bool rebuild) override {
    calls.push_back(rebuild ? "remove+" : "remove");
  }
  std::vector<std::string> calls;
};

class AmbientListFake : public EEditorAmbientList {
 public:
  AmbientListFake() { EEditorAmbientList::Set(this); }
  ~AmbientListFake() override { EEditorAmbientList::Set(nullptr); }
  void AddAmbientPolygon(EAmbientPolygon* polygon) override {
    // Copies the name, so the list stays valid after the polygon is gone.
    names.emplace_back(polygon->GetName().GetText());
  }
  std::vector<std::string> names;
};

// A scene that owns its actors and bridge install points.
class SceneFake : public ESceneServices {
 public:
  SceneFake() { ESceneServices::Set(this); }
  ~SceneFake() override { ESceneServices::Set(nullptr); }
  const EPolygon* GetBoundaryPolygon() const override { return &boundary; }
  void GetBridgeInstallPoints(std::vector<EBridgeInstallPoint*>& out) override { out = bridges; }
  void GetActors(ActorType type, std::vector<EActor*>& out) override {
    out.clear();
    for (const auto& actor : actors) {
      if (actor->GetType() == type) out.push_back(actor.get());
    }
  }
  // Erasing the owning pointer destroys the actor, so pointers from an earlier GetActors call to
  // it must not be used afterwards. An actor not in the list changes nothing.
  void RemoveActor(EActor* actor) override {
    actors.erase(std::remove_if(actors.begin(), actors.end(),
                                [actor](const auto& a) { return a.get() == actor; }),
                 actors.end());
  }
  void RebuildAmbientMasks() override { ++rebuilds; }

  EPolygon boundary;
  // Plain pointers that the fake does not delete; the test keeps the points alive.
  std::vector<EBridgeInstallPoint*> bridges;
  std::vector<std::unique_ptr<EActor>> actors;
  int rebuilds = 0;
};

}  // namespace world_test
