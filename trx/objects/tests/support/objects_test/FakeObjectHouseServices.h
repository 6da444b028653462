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
};

}  // namespace objects_test
