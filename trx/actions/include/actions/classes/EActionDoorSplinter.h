// EActionDoorSplinter: a door of its owner, an enterable building, is
// broken open: in the first step the splinters show at the door, the door
// breaks and its sound plays; the action ends 4 seconds of game time later,
// when the splinter effect goes with it.
//
// Main thread only.
#pragma once

#include "actions/base/EAction.h"

class ParticleEffect;

class EActionDoorSplinter : public EAction {
 public:
  static constexpr const char* kEffectName = "doorsplints01";
  static constexpr const char* kSample = "mod:Audio/FX/destruction/doordown01.wav";
  // How long the action lasts after the door broke.
  static constexpr float kDurationSec = 4.0f;

  EActionDoorSplinter() = default;
  // Destroys the splinter effect.
  ~EActionDoorSplinter() override;

  // SetOwner, then the door's child id; the elapsed time 0.
  bool Init(EGenericObject* owner, int doorId);

  const char* GetClassName() const override { return "EActionDoorSplinter"; }
  // The first step (elapsed exactly 0) breaks the door; an owner that is no
  // enterable building ends the action at once (1, with "?door splinter
  // action on object that is no open house!"). 1 once more than 4 seconds
  // have passed; else 0.
  int Update() override;
  // Owner; word 0 the door id.
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then door id, elapsed time and the effect (presence,
  // then its state); a loaded effect is made anew and takes the state.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetDoorId() const { return m_doorId; }
  float GetElapsed() const { return m_elapsed; }
  ParticleEffect* GetEffect() const { return m_effect; }

 private:
  int m_doorId = 0;
  float m_elapsed = 0.0f;
  ParticleEffect* m_effect = nullptr;
};
