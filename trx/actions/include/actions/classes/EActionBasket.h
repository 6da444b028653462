// The turntable ladder's basket: EActionEnterBasket, a person stepping into
// the basket of a ladder close by; EActionBasketUp, the ladder raising the
// basket to the entry window of the building it is set up at, or to a
// default pose; EActionBasketDown, the ladder coming back to rest and its
// basket person back onto the ground; EActionDeinstall, a set-up ladder or
// the crane packing up. The last three cannot be interrupted.
//
// Main thread only.
#pragma once

#include "actions/base/EAction.h"
#include "ostra71/math/OstVector.h"

class EActor;

class EActionEnterBasket : public EAction {
 public:
  // How far (horizontally) the person may stand from the basket.
  static constexpr float kReach = 200.0f;

  // SetOwner and the ladder vehicle's id. False when the owner is refused
  // or the vehicle is null.
  bool Init(EGenericObject* owner, EActor* ladder);
  const char* GetClassName() const override { return "EActionEnterBasket"; }
  // 0 while the ladder is busy or moving; 1 with the person in the basket
  // and the basket going up; 2 when the ladder is gone or wrecked, the
  // basket too far or taken.
  int Update() override;
  void GetCallbackData(ActionCallback& callback) override;
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

 private:
  int m_vehicleId = -1;
};

class EActionBasketUp : public EAction {
 public:
  EActionBasketUp() { SetInterruptible(false); }
  ~EActionBasketUp() override;
  // The base's, then state 0, the default pose (pitch -30, turn 0,
  // extension 50) and start extension 30.
  bool SetOwner(EGenericObject* owner) override;
  const char* GetClassName() const override { return "EActionBasketUp"; }
  // One ladder move per step; 1 with the basket up.
  int Update() override;
  void GetCallbackData(ActionCallback& callback) override;
  // State, prepare, target pitch, turn and extension, start extension,
  // sound handle; a sound handle other than 0 starts the winch again.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetState() const { return m_state; }
  float GetTargetPitch() const { return m_targetPitch; }
  float GetTargetTurn() const { return m_targetTurn; }
  float GetTargetExtension() const { return m_targetExtension; }

 private:
  void Prepare(EGenericObject& vehicle);

  int m_state = 0;
  bool m_prepare = true;
  float m_targetPitch = -30.0f;
  float m_targetTurn = 0.0f;
  float m_targetExtension = 50.0f;
  float m_startExtension = 30.0f;
  int m_sound = 0;
};

class EActionBasketDown : public EAction {
 public:
  EActionBasketDown() { SetInterruptible(false); }
  ~EActionBasketDown() override;
  // SetOwner (the ladder or its basket person) and where the person walks
  // afterwards.
  bool Init(EGenericObject* owner, float x, float y, float z);
  const char* GetClassName() const override { return "EActionBasketDown"; }
  // One ladder move per step; 1 once at rest with the person on the
  // ground; 2 with "?no position found to remove person from DLK" when the
  // person finds no free place (it stays in the basket).
  int Update() override;
  // State, sound handle, prepare, walk target; a sound handle other than 0
  // starts the winch again.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetState() const { return m_state; }

 private:
  int Unload(EGenericObject& vehicle);

  int m_state = 0;
  int m_sound = 0;
  bool m_prepare = true;
  OstVector_cl m_walkTarget;
};

class EActionDeinstall : public EAction {
 public:
  EActionDeinstall() { SetInterruptible(false); }
  // The base's, then state 0 and no time elapsed.
  bool SetOwner(EGenericObject* owner) override;
  const char* GetClassName() const override { return "EActionDeinstall"; }
  // The crane's supports in, or the ladder's basket folded and supports
  // in, the basket's trace box back to its model's; 1 when packed (or
  // nothing to pack), 2 for another vehicle.
  int Update() override;
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetState() const { return m_state; }

 private:
  int m_state = 0;
  float m_elapsedSec = 0.0f;
};
