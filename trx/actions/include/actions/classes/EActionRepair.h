// EActionRepair: a technical relief worker sets his tool bag down beside a
// damaged vehicle, works until the vehicle's energy exceeds its maximum
// (the vehicle's own update adds energy while its being-repaired flag is
// set) and picks the bag up again.
//
// States: 0 start at the vehicle, 1 putting the bag down, 2 starting to
// work, 3 working, 4 picking the bag up, 5 standing up.
//
// Main thread only.
#pragma once

#include "actions/base/EAction.h"

class EActionRepair : public EAction {
 public:
  // The tool bag's prototype.
  static constexpr const char* kToolBagPrototype = "mod:Prototypes/Objects/Equipment/thwbag.txp";
  // The farthest the worker may stand from the vehicle, edge to edge.
  static constexpr float kReach = 100.0f;

  EActionRepair() = default;
  // Removes and deletes the bag.
  ~EActionRepair() override;

  // SetOwner, then the owner's and the vehicle's ids, state 0. False when
  // the owner is refused or the vehicle is null.
  bool Init(EGenericObject* owner, EGenericObject* vehicle);

  const char* GetClassName() const override { return "EActionRepair"; }
  // One step of the states above: 2 when the vehicle is gone or no
  // vehicle, the owner no person or too far from it; 1 once the worker
  // stands up again; else 0.
  int Update() override;
  // (aborted or not) The vehicle is no longer being repaired and becomes
  // commandable again when it is a squad vehicle that is not wrecked; the
  // worker takes his case.
  void Finish(bool aborted) override;
  // The base fields, then two unused floats, state, an unused bool, owner
  // id, vehicle id and whether the bag exists; reading true places a new
  // bag.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetState() const { return m_state; }
  int GetVehicleId() const { return m_vehicleId; }
  EGenericObject* GetToolBag() const { return m_toolBag; }

 private:
  // The bag at the owner's side (an earlier one removed first; the owner
  // puts its equipment away). Without the bag's prototype no bag is made
  // and the repair goes on.
  void PlaceToolBag();
  void RemoveToolBag();
  void RefreshInfobar() const;

  int m_state = 0;
  EGenericObject* m_toolBag = nullptr;
  float m_unused1 = 0.0f;
  float m_unused2 = 0.0f;
  bool m_unusedFlag = false;
  int m_ownerId = -1;
  int m_vehicleId = -1;
};
