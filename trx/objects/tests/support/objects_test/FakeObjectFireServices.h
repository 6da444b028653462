// A recording EObjectFireServices for tests. Fire objects are records of
// the fake, handed out as opaque EFireObject pointers (never dereferenced as
// such); Add makes one with the values a test wants, and the fake answers
// for it and records what is done to it. Install with Install (or Set); the
// destructor puts the default back.
#pragma once

#include "objects/core/EObjectFireServices.h"

#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace objects_test {

class FakeObjectFireServices : public EObjectFireServices {
 public:
  struct Fire {
    float combustible = 1.0f;
    bool burning = false;
    bool inside = false;
    int key = 0;
    bool explodes = false;
    bool ringsVisible = true;
    bool released = false;
    int burnCalls = 0;
    int sootResets = 0;
    float energy = 0.0f;
    OstVector_cl position{0.0f, 0.0f, 0.0f};
  };

  FakeObjectFireServices() = default;
  ~FakeObjectFireServices() override {
    if (EObjectFireServices::Get() == this) EObjectFireServices::Set(nullptr);
  }
  FakeObjectFireServices(const FakeObjectFireServices&) = delete;
  FakeObjectFireServices& operator=(const FakeObjectFireServices&) = delete;

  void Install() { EObjectFireServices::Set(this); }

  // A new fire object of the fake.
  EFireObject* Add(float combustible, bool burning = false, bool inside = false) {
    Fire& fire = fires.emplace_back();
    fire.combustible = combustible;
    fire.burning = burning;
    fire.inside = inside;
    fire.key = static_cast<int>(fires.size());
    return Handle(fire);
  }
  Fire& Of(const EFireObject* fire) {
    return *reinterpret_cast<Fire*>(const_cast<EFireObject*>(fire));
  }
  const Fire& Of(const EFireObject* fire) const { return *reinterpret_cast<const Fire*>(fire); }

  EFireObject* CreateFireObject(EGenericObject&, const EFireChildInfo&) override {
    ++created;
    return Add(1.0f);
  }
  void ReleaseFireObject(EFireObject* fire) override {
    if (fire != nullptr) Of(fire).released = true;
  }
  float GetCombustible(const EFireObject* fire) const override { return Of(fire).combustible; }
  void SetCombustible(EFireObject* fire, float value) override { Of(fire).combustible = value; }
  bool IsBurning(const EFireObject* fire) const override { return Of(fire).burning; }
  bool IsInsideFire(const EFireObject* fire) const override { return Of(fire).inside; }
  int GetKey(const EFireObject* fire) const override { return Of(fire).key; }
  bool ExplodesWhenBurnt(const EFireObject* fire) const override { return Of(fire).explodes; }
  void ResetSoot(EFireObject* fire) override { ++Of(fire).sootResets; }
  void ApplyEnergy(EFireObject* fire, float amount, float factor, EActor*) override {
    Of(fire).energy += amount * factor;
  }
  void Burn(EFireObject* fire) override {
    ++Of(fire).burnCalls;
    Of(fire).burning = true;
  }
  void SetPosition(EFireObject* fire, const OstVector_cl& position,
                   const OstMatrix3x3_cl&) override {
    Of(fire).position = position;
  }
  void SetRingsVisible(EFireObject* fire, bool visible) override {
    Of(fire).ringsVisible = visible;
  }

  // What the models area asks: the can-burn flags given, the dirt spots
  // placed (their texture names) and the sun value answered.
  void SetCanBurn(EFireObject*, bool canBurn) override { canBurnGiven.push_back(canBurn); }
  void PlaceDirtSpot(EGenericObject&, const OstVector_cl&, float, int,
                     const char* texture) override {
    dirtSpots.emplace_back(texture != nullptr ? texture : "");
  }
  int GetSunValue() const override { return sunValue; }
  std::vector<bool> canBurnGiven;
  std::vector<std::string> dirtSpots;
  int sunValue = 0;

  // --- Persons: the personal fire object in the save state ---
  // Fire objects the scene holds, by id; the owners given, in order.
  int GetSceneId(const EFireObject* fire) const override {
    for (const auto& entry : sceneIds) {
      if (entry.second == fire) return entry.first;
    }
    return -1;
  }
  EFireObject* FindBySceneId(int id) const override {
    for (const auto& entry : sceneIds) {
      if (entry.first == id) return entry.second;
    }
    return nullptr;
  }
  void SetOwner(EFireObject* fire, EGenericObject& owner, bool takesHeat) override {
    ownersSet.emplace_back(fire, &owner);
    heatReceiversSet.push_back(takesHeat);
  }
  std::vector<std::pair<int, EFireObject*>> sceneIds;
  std::vector<std::pair<EFireObject*, EGenericObject*>> ownersSet;
  std::vector<bool> heatReceiversSet;

  // --- Houses: the fire object's position ---
  OstVector_cl GetPosition(const EFireObject* fire) const override { return Of(fire).position; }

  // Stable addresses: a deque never moves its elements when it grows.
  std::deque<Fire> fires;
  int created = 0;

 private:
  static EFireObject* Handle(Fire& fire) { return reinterpret_cast<EFireObject*>(&fire); }
};

}  // namespace objects_test
