// The rescue-dog actions. A rescue dog is a person whose prototype has the
// animation "bark".
//   EActionCallDog (a dog handler): calls a dog, which follows the handler
//     and is linked to it; one step.
//   EActionDogDig (a dog): digs in snow for a while with a snow effect.
//   EActionDogSearch (a dog): finishes in its first step.
//
// Main thread only.
#pragma once

#include "actions/base/EAction.h"

class EActor;
class ParticleEffect;

class EActionCallDog : public EAction {
 public:
  EActionCallDog() = default;
  ~EActionCallDog() override;

  // SetOwner, then the dog's id (the owner's own id stands for the nearest
  // free dog); false when the owner is refused or the target is null.
  bool Init(EGenericObject* owner, EActor* target);

  const char* GetClassName() const override { return "EActionCallDog"; }
  // One step: the dog follows the owner on a route, is linked to an owner
  // who leads nobody and, as a rescue dog, starts searching (state 3).
  // Always 1.
  int Update() override;
  // Owner; Parameters[0].iValue = dog id.
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then int dog id, bool reserved flag.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetDogId() const { return m_dogId; }

  // The nearest person to the owner (3D, strictly nearer wins) whose
  // prototype has "bark", that is not arrested and is in state normal;
  // null when there is none.
  static EGenericObject* FindNearestDog(const EGenericObject& owner);

 private:
  int m_dogId = 0;
  bool m_reserved = true;
};

class EActionDogDig : public EAction {
 public:
  static constexpr const char* kSnowEffect = "dogsnow01";

  EActionDogDig() = default;
  ~EActionDogDig() override;

  // Init is a further virtual operation of the class.
  // SetOwner, then the remaining time in seconds; not started.
  virtual bool Init(EGenericObject* owner, float timeSec);

  const char* GetClassName() const override { return "EActionDogDig"; }
  // "DOGDIG: Update" on the script log every step. The first step ends the
  // dig (1) when the dog does not stand in snow; otherwise it makes the
  // snow effect at the dog and plays "findperson". Every step then takes
  // the step time off the remaining time: 1 once it is 0 or less, else 0.
  int Update() override;
  // The snow effect goes, aborted or not.
  void Finish(bool aborted) override;
  // Owner; Parameters[0].fValue = remaining time.
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then float remaining time (neither the started flag
  // nor the effect: a loaded dig runs its first step again).
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  float GetRemainingTime() const { return m_remaining; }
  bool IsDigStarted() const { return m_digStarted; }
  ParticleEffect* GetSnowEffect() const { return m_snowEffect; }

  // Whether the object stands in snow: a virtual object whose grid cells
  // overlap its bounds, whose outline holds its x and y, and whose snow
  // effects are on.
  static bool IsInSnow(EGenericObject& object);

 private:
  float m_remaining = 0.0f;
  bool m_digStarted = false;
  ParticleEffect* m_snowEffect = nullptr;
};

class EActionDogSearch : public EAction {
 public:
  EActionDogSearch() = default;
  ~EActionDogSearch() override;

  const char* GetClassName() const override { return "EActionDogSearch"; }
  // The base's, then both ints 0; true.
  bool SetOwner(EGenericObject* owner) override;
  // Finishes at once (1).
  int Update() override;
  // Owner; Parameters[0].iValue = found person id.
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then int found person id, int state.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetFoundPersonId() const { return m_foundPersonId; }
  int GetSearchState() const { return m_state; }

 private:
  int m_foundPersonId = 0;
  int m_state = 0;
};
