// The actions of a vehicle's crew: getting out (EActionLeaveCar), a dog
// handler fetching the rescue dog (EActionGetDog), taking equipment from a
// vehicle (EActionGetEquipment) and the one-step check that a person
// stands at an intact vehicle (EActionExamineVehicle), which the mission
// hears of through its action hooks.
//
// Main thread only.
#pragma once

#include "actions/base/EAction.h"

class EActionLeaveCar : public EAction {
 public:
  static constexpr float kDoorSeconds = 0.6f;
  static constexpr float kAmbulanceItwDoorSeconds = 1.1f;
  static constexpr float kCloseSeconds = 0.3f;

  // Not interruptible.
  EActionLeaveCar();

  const char* GetClassName() const override { return "EActionLeaveCar"; }
  // Door open, out at the door, door closed; a dog handler of a rescue-dog
  // vehicle then fetches the dog at the rear door. 2 when the vehicle is
  // gone, moving or wrecked, or no free place to get out is found.
  int Update() override;
  // Aborted before the door closed: it closes at once.
  void Finish(bool aborted) override;
  void GetCallbackData(ActionCallback& callback) override;
  // False when SetOwner refuses, the vehicle is null or the owner is not a
  // person.
  virtual bool Init(EGenericObject* owner, EGenericObject* vehicle);

  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetVehicleId() const { return m_vehicleId; }
  int GetPhase() const { return m_phase; }
  float GetTimer() const { return m_timer; }
  int GetDoorType() const { return m_doorType; }

 private:
  // The person leaves by the rear door (door type 3).
  bool UsesRearDoor(EGenericObject* owner, EGenericObject* vehicle) const;

  int m_vehicleId = -1;
  float m_timer = 0.0f;
  int m_phase = 0;
  int m_doorType = 2;
};

class EActionGetDog : public EAction {
 public:
  EActionGetDog() = default;

  const char* GetClassName() const override { return "EActionGetDog"; }
  // Rear door open, the dog out beside the handler and led by it, door
  // closed; the handler and the vehicle are commandable again at the end.
  int Update() override;
  void GetCallbackData(ActionCallback& callback) override;
  // False when SetOwner refuses or the vehicle is null.
  bool Init(EGenericObject* owner, EGenericObject* vehicle);

  // The first-step flag is not saved: a loaded action does not repeat the
  // rescue-dog check.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetPhase() const { return m_phase; }
  bool IsFirstStep() const { return m_firstStep; }

 private:
  int m_vehicleId = -1;
  float m_timer = 0.0f;
  int m_phase = 0;
  bool m_firstStep = false;
};

class EActionGetEquipment : public EAction {
 public:
  static constexpr float kMaxDistance = 80.0f;

  // Not interruptible.
  EActionGetEquipment();

  const char* GetClassName() const override { return "EActionGetEquipment"; }
  // Door open, the equipment in hand, door closed. 2 when the vehicle is
  // gone, wrecked or more than kMaxDistance away.
  int Update() override;
  void GetCallbackData(ActionCallback& callback) override;
  // False when SetOwner refuses, the vehicle is null or the equipment is
  // EQUIP_NONE.
  bool Init(EGenericObject* owner, EGenericObject* vehicle, int equipment);

  // The first-step flag is not saved: a loaded action keeps the equipment
  // the person holds.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetPhase() const { return m_phase; }
  int GetEquipment() const { return m_equipment; }
  bool IsFirstStep() const { return m_firstStep; }

 private:
  int m_vehicleId = -1;
  int m_equipment = 0;
  float m_timer = 0.0f;
  int m_phase = 0;
  bool m_firstStep = false;
};

class EActionExamineVehicle : public EAction {
 public:
  static constexpr float kMaxDistance = 50.0f;

  EActionExamineVehicle() = default;

  const char* GetClassName() const override { return "EActionExamineVehicle"; }
  // 1 at once when the person stands within kMaxDistance of the intact
  // vehicle, else 2.
  int Update() override;
  void GetCallbackData(ActionCallback& callback) override;
  // False when SetOwner refuses or the object is null.
  bool Init(EGenericObject* owner, EGenericObject* vehicle);

  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

 private:
  int m_vehicleId = -1;
};
