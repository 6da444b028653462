// Person actions about people and dogs in the street: a police officer
// takes a person along on the lead, a dog handler his dog on the leash, or a
// dog reports back to its handler (EActionLinkPerson); a dog handler walks
// to a point with his dog (EActionMoveWithDog); a unit talks to a person,
// or through the megaphone to a building or vehicle (EActionNegotiate); a
// civilian steals from another person, turns gangster and runs off along an
// escape path (EActionPickpocketing); a person blinded by a flash grenade
// stands stunned for a while (EActionSetStunned).
//
// Main thread only.
#pragma once

#include "actions/base/EAction.h"
#include "baselib/text/BLString.h"
#include "ostra71/math/OstVector.h"

class EGenericObject;

class EActionLinkPerson : public EAction {
 public:
  static constexpr float kMaxDistance = 50.0f;

  // Not interruptible.
  EActionLinkPerson();

  const char* GetClassName() const override { return "EActionLinkPerson"; }
  // False when the person is null.
  bool Init(EGenericObject* owner, EGenericObject* person);
  int Update() override;
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then the person id.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetPersonId() const { return m_personId; }

 private:
  int m_personId = 0;
};

class EActionMoveWithDog : public EAction {
 public:
  // How close to its heel point the dog must stand for the handler to walk.
  static constexpr float kHeelDistance = 10.0f;

  EActionMoveWithDog() = default;

  const char* GetClassName() const override { return "EActionMoveWithDog"; }
  // Never false (unless the owner is refused).
  bool Init(EGenericObject* owner, float x, float y, float z);
  int Update() override;
  void Finish(bool aborted) override;
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then x, y, z, state and the dog point.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetState() const { return m_state; }
  const OstVector_cl& GetDogPoint() const { return m_dogPoint; }

 private:
  OstVector_cl m_target{0.0f, 0.0f, 0.0f};
  int m_state = 0;
  OstVector_cl m_dogPoint{0.0f, 0.0f, 0.0f};
};

class EActionNegotiate : public EAction {
 public:
  static constexpr float kRange = 100.0f;
  static constexpr float kOpenHouseRange = 225.0f;
  static constexpr float kTalkSeconds = 3.0f;
  static constexpr float kMegaphoneSeconds = 5.0f;

  EActionNegotiate() = default;

  const char* GetClassName() const override { return "EActionNegotiate"; }
  // False when the target is null.
  bool Init(EGenericObject* owner, EGenericObject* target);
  int Update() override;
  // A person owner plays its idle animation.
  void Finish(bool aborted) override;
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then target id, first-step flag and remaining time.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  float GetRemaining() const { return m_remaining; }

 private:
  int m_targetId = 0;
  bool m_firstStep = true;
  float m_remaining = 0.0f;
};

class EActionPickpocketing : public EAction {
 public:
  // The prefix of the free play's escape paths, which a loaded action takes.
  static constexpr const char* kDefaultEscapePathPrefix = "escapepath";
  static constexpr float kCloseInDistance = 200.0f;
  static constexpr float kTheftDistance = 80.0f;
  static constexpr float kDemonstrateSeconds = 20.0f;

  EActionPickpocketing() = default;

  const char* GetClassName() const override { return "EActionPickpocketing"; }
  // False when the owner or the victim is not a person (or the victim is
  // null); clears the interruptible flag.
  bool Init(EGenericObject* owner, EGenericObject* victim, const char* escapePathPrefix,
            bool armed);
  int Update() override;
  // The base fields, then state, victim id and both start positions. The
  // prefix and the armed flag are not part of the record: a loaded action
  // takes "escapepath" and unarmed.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetState() const { return m_state; }
  int GetVictimId() const { return m_victimId; }
  const BLString& GetEscapePathPrefix() const { return m_prefix; }
  bool IsArmed() const { return m_armed; }

 private:
  int UpdateTheft(EGenericObject* owner, EGenericObject* victim);

  int m_state = 0;
  int m_victimId = -1;
  OstVector_cl m_startPosition{0.0f, 0.0f, 0.0f};
  OstVector_cl m_victimStartPosition{0.0f, 0.0f, 0.0f};
  BLString m_prefix;
  bool m_armed = false;
};

class EActionSetStunned : public EAction {
 public:
  // After the delay, "getblended" plays this long; the stun's end time is
  // the delay plus kStunEndSeconds after its start.
  static constexpr float kStunnedSeconds = 5.0f;
  static constexpr float kStunEndSeconds = 5.5f;

  EActionSetStunned() = default;

  const char* GetClassName() const override { return "EActionSetStunned"; }
  // Takes the animation to resume (the owner's current one, resolved, or
  // "idle") and draws the delay (0 to just under 1 second) from the
  // engine's random table.
  bool SetOwner(EGenericObject* owner) override;
  int Update() override;
  // The base fields, then animation, delay, timer and state.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  float GetDelay() const { return m_delay; }
  const BLString& GetResumeAnimation() const { return m_resumeAnimation; }
  int GetState() const { return m_state; }

 private:
  float m_delay = 0.0f;
  BLString m_resumeAnimation;
  float m_timer = 0.0f;
  int m_state = 0;
};
