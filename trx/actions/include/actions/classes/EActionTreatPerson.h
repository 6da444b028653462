// EActionTreatPerson: a paramedic treats a person who is injured, comatose
// or dead, or a squad member below its full health. It turns to the
// patient, puts the medical case down, opens it, kneels and treats:
// injured patients gain life, comatose ones are defibrillated until they
// are injured, dead ones are defibrillated for 20 seconds without effect,
// squad members are treated standing until their health is full. With
// just-stabilise the treatment only balances an injured patient's life
// loss and leaves comatose and dead patients alone.
//
// Main thread only.
#pragma once

#include "actions/base/EAction.h"

class EActor;
class EPerson;
class OstBaseEntity_cl;

class EActionTreatPerson : public EAction {
 public:
  static constexpr const char* kCasePrototype = "mod:Prototypes/Objects/Equipment/emcase.txp";
  static constexpr const char* kPaddleModel = "mod:/Models/Objects/Equipment/defib.o3o";
  static constexpr const char* kDefibrillatorSound = "mod:Audio/FX/misc/reanimation01.wav";
  // A patient farther than this (edge to edge) is out of reach.
  static constexpr float kReach = 50.0f;
  // How long a dead patient is defibrillated.
  static constexpr float kReanimationSeconds = 20.0f;
  // Life per second a defibrillated patient gains.
  static constexpr float kDefibrillationRate = 3.0f;
  // The first save versions with the reanimation time and with the
  // just-stabilise flag.
  static constexpr int kReanimationVersion = 258;
  static constexpr int kJustStabilizeVersion = 264;

  EActionTreatPerson() = default;
  ~EActionTreatPerson() override;

  // SetOwner; false when refused, for a null target or an owner that is
  // not a person; the patient's id and the flag.
  bool Init(EGenericObject* owner, EActor* target, bool justStabilize);

  const char* GetClassName() const override { return "EActionTreatPerson"; }
  // 2 for a patient gone, out of reach, hidden or carried (after "standup"
  // and the case closing from the later phases), a dog, one treated
  // already, a healthy civilian or squad member; 1 once a dead patient's
  // defibrillation is over, a comatose or dead one is just stabilised, or a
  // squad member is healed; otherwise 0 through the phases.
  int Update() override;
  // The patient is no longer being treated (after phase 0), the owner holds
  // the case again and the infobar is refilled; patient id -1.
  void Finish(bool aborted) override;
  // Owner; Parameters[0].iValue = patient id, [1].iValue = phase.
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then int patient id, int phase, bool case object
  // present, bool paddles present, float reanimation time (from save
  // version 258), bool just stabilize (from 264). Reading makes the case
  // object and the paddles again when they were present.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetPatientId() const { return m_patientId; }
  int GetPhase() const { return m_phase; }
  float GetReanimationTime() const { return m_reanimationTime; }
  bool IsJustStabilize() const { return m_justStabilize; }
  const EGenericObject* GetCaseObject() const { return m_caseObject; }
  bool HasPaddles() const { return m_rightPaddle != nullptr || m_leftPaddle != nullptr; }
  int GetSoundHandle() const { return m_soundHandle; }

 private:
  int Start(EGenericObject& owner, EPerson& patient);
  int ChooseTreatment(EGenericObject& owner, EPerson& patient);
  int Defibrillate(EGenericObject& owner, EPerson& patient);
  void PutCaseDown();
  void TakeCaseBack();
  void DeleteCaseObject();
  void StartDefibrillator();
  void MovePaddles();
  void RemovePaddles();
  void RefreshInfobar() const;

  int m_patientId = 0;
  int m_phase = 0;
  EGenericObject* m_caseObject = nullptr;
  OstBaseEntity_cl* m_rightPaddle = nullptr;
  OstBaseEntity_cl* m_leftPaddle = nullptr;
  int m_soundHandle = 0;
  float m_reanimationTime = kReanimationSeconds;
  bool m_justStabilize = false;
};
