// A recording EObjectHouseServices for tests: open houses and their
// entrances as the test sets them, every question kept in order. It
// installs itself for its lifetime.
#pragma once

#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectHouseServices.h"

#include <map>
#include <string>
#include <vector>

namespace objects_test {

class FakeObjectHouseServices : public EObjectHouseServices {
 public:
  // One open house as the test describes it.
  struct House {
    bool groundEntrance = true;
    bool locked = false;
    OstVector_cl inFront{0.0f, 0.0f, 0.0f};
    OstVector_cl behind{0.0f, 0.0f, 0.0f};
  };

  FakeObjectHouseServices() { Set(this); }
  ~FakeObjectHouseServices() override { Set(nullptr); }
  FakeObjectHouseServices(const FakeObjectHouseServices&) = delete;
  FakeObjectHouseServices& operator=(const FakeObjectHouseServices&) = delete;

  // Makes the object an open house (under its parent-house id, when id is
  // not -1) and gives back its description.
  House& AddHouse(EGenericObject* house, int id = -1) {
    if (id != -1) ids[id] = house;
    return houses[house];
  }

  bool IsOpenHouse(const EActor* actor) const override {
    Record("IsOpenHouse");
    return houses.count(actor) != 0;
  }
  bool HasGroundEntrance(const EGenericObject& house) const override {
    Record("HasGroundEntrance");
    return Of(house).groundEntrance;
  }
  bool IsLocked(const EGenericObject& house) const override {
    Record("IsLocked");
    return Of(house).locked;
  }
  OstVector_cl GetEntrancePosition(const EGenericObject& house, EntranceSide side) const override {
    Record(side == kInFront ? "GetEntrancePosition front" : "GetEntrancePosition behind");
    return side == kInFront ? Of(house).inFront : Of(house).behind;
  }
  EGenericObject* GetOpenHouse(int houseId) const override {
    Record("GetOpenHouse " + std::to_string(houseId));
    auto it = ids.find(houseId);
    return it != ids.end() ? it->second : nullptr;
  }

  std::map<const EActor*, House> houses;
  std::map<int, EGenericObject*> ids;
  mutable std::vector<std::string> calls;

 private:
  void Record(const std::string& call) const { calls.push_back(call); }
  const House& Of(const EGenericObject& house) const {
    static const House kNone;
    auto it = houses.find(&house);
    return it != houses.end() ? it->second : kNone;
  }

  // --- the entered-building bookkeeping ---
 public:
  // Open and squad-inside states by house (neither for a house not
  // listed); Open and Close set the state and are kept in calls as "Open"
  // and "Close".
  bool IsOpen(const EGenericObject& house) const override {
    auto it = open.find(&house);
    return it != open.end() && it->second;
  }
  bool HasSquadInside(const EGenericObject& house) const override {
    auto it = squadInside.find(&house);
    return it != squadInside.end() && it->second;
  }
  void Open(EGenericObject& house) override {
    Record("Open");
    open[&house] = true;
  }
  void Close(EGenericObject& house) override {
    Record("Close");
    open[&house] = false;
  }
  std::map<const EGenericObject*, bool> open;
  std::map<const EGenericObject*, bool> squadInside;
};

}  // namespace objects_test
