// The carrying and loading actions: a person or a boat picks something up
// (EActionPickUp), a person lifts an injured or drowning person
// (EActionLiftPerson: a diver, a rescuer carrying on the shoulder or a pair
// of paramedics with a stretcher), a person puts the person it carries or
// leads into a vehicle (EActionPutInCar) or hands it over to the base
// (EActionPutInBase), and a vehicle loads an object or a boat
// (EActionLoadUp).
//
// Paramedics that lift a person change to their stretcher prototype (their
// own file name followed by "injured") and change back when they put the
// person down.
//
// Main thread only.
#pragma once

#include "actions/base/EAction.h"

class EGenericObject;

class EActionPickUp : public EAction {
 public:
  static constexpr float kReach = 50.0f;
  static constexpr float kJumppadReach = 70.0f;
  static constexpr float kBoatReach = 100.0f;

  EActionPickUp() = default;

  const char* GetClassName() const override { return "EActionPickUp"; }
  // False when the target is null, the owner is neither a person nor a
  // vehicle, a person owner already carries an object or a person, or the
  // target is a jump pad with queued actions.
  bool Init(EGenericObject* owner, EGenericObject* target);
  int Update() override;
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then target id and state.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetTargetId() const { return m_targetId; }
  int GetState() const { return m_state; }

 private:
  int UpdateJumppad(EGenericObject* owner, EGenericObject* pad);
  int UpdateBoat(EGenericObject* owner, EGenericObject* target);

  int m_targetId = 0;
  int m_state = 0;
};

class EActionLiftPerson : public EAction {
 public:
  // Beyond the two radii, how far apart the lifter and the person may stand.
  static constexpr float kReachMargin = 75.0f;

  // Not interruptible.
  EActionLiftPerson();

  const char* GetClassName() const override { return "EActionLiftPerson"; }
  // False when the person is null.
  bool Init(EGenericObject* owner, EGenericObject* person);
  int Update() override;
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then person id, state and the carrying-started flag.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetPersonId() const { return m_personId; }
  int GetState() const { return m_state; }
  bool HasCarryingStarted() const { return m_carryingStarted; }

 private:
  int m_personId = 0;
  int m_state = 0;
  bool m_carryingStarted = false;
};

class EActionPutInCar : public EAction {
 public:
  static constexpr float kMaxDistance = 100.0f;
  static constexpr float kDoorSeconds = 0.6f;
  static constexpr float kAmbulanceItwDoorSeconds = 1.1f;
  static constexpr float kCloseSeconds = 0.3f;

  EActionPutInCar() = default;

  const char* GetClassName() const override { return "EActionPutInCar"; }
  // False when the vehicle is null or not a vehicle.
  bool Init(EGenericObject* owner, EGenericObject* vehicle);
  int Update() override;
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then vehicle id, state, timer and door type.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetVehicleId() const { return m_vehicleId; }
  int GetState() const { return m_state; }
  float GetTimer() const { return m_timer; }
  int GetDoorType() const { return m_doorType; }

 private:
  void MoveCarriedPersonIn(EGenericObject* owner, EGenericObject* vehicle, bool decontamination);
  void MoveLedPersonIn(EGenericObject* owner, EGenericObject* vehicle, bool decontamination);

  int m_vehicleId = 0;
  float m_timer = 0.0f;
  int m_state = 0;
  int m_doorType = 2;
};

class EActionPutInBase : public EAction {
 public:
  EActionPutInBase() = default;

  const char* GetClassName() const override { return "EActionPutInBase"; }
  // Only persons.
  bool SetOwner(EGenericObject* owner) override;
  // One step: the carried and the led person leave play.
  int Update() override;
};

class EActionLoadUp : public EAction {
 public:
  static constexpr float kMaxDistance = 250.0f;
  static constexpr float kDoorSeconds = 2.0f;

  // Not interruptible.
  EActionLoadUp();

  const char* GetClassName() const override { return "EActionLoadUp"; }
  // False when the target is null or the owner already carries objects.
  bool Init(EGenericObject* owner, EGenericObject* target);
  int Update() override;
  // Aborted with a vehicle owner: the special door closes at once.
  void Finish(bool aborted) override;
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then target id, state and timer.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetTargetId() const { return m_targetId; }
  int GetState() const { return m_state; }
  float GetTimer() const { return m_timer; }

 private:
  int UpdateBoatTransporter(EGenericObject* owner, EGenericObject* boat);

  int m_targetId = 0;
  int m_state = 0;
  float m_timer = 0.0f;
};
