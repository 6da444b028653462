// EActionUnload: a carrier puts down what it carries: the boat transporter
// releases its boat at a landing stage; a vehicle opens its rear door, puts
// its first carried object down behind it and closes the door again.
// EActionUnloadPerson: a unit puts down the person it carries (a diver on
// land, a firefighter inside a building, a paramedic team setting its
// stretcher down). Not interruptible.
#pragma once

#include "actions/base/EAction.h"
#include "baselib/text/BLString.h"

class EActionUnload : public EAction {
 public:
  static constexpr float kDoorSeconds = 2.0f;

  const char* GetClassName() const override { return "EActionUnload"; }
  // False when the owner carries nothing and is no boat transporter.
  bool SetOwner(EGenericObject* owner) override;
  int Update() override;

  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetPhase() const { return m_phase; }

 private:
  int m_phase = 0;
  float m_time = 0.0f;
};

class EActionUnloadPerson : public EAction {
 public:
  EActionUnloadPerson();

  const char* GetClassName() const override { return "EActionUnloadPerson"; }
  // False when the owner carries no person.
  bool SetOwner(EGenericObject* owner) override;
  int Update() override;
  void GetCallbackData(ActionCallback& callback) override;

  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  // The team prototype without its patient: the file name with a final
  // "injured" (any case) dropped from its name part, as "%s%s%s.txp" of
  // device and directory, name. A name not ending in it is kept.
  static BLString StripInjuredSuffix(const char* prototypeFile);

 private:
  int UpdateDiver(EGenericObject* owner, EGenericObject* person);
  int UpdateFirefighter(EGenericObject* owner, EGenericObject* person);
  int UpdateParamedic(EGenericObject* owner, EGenericObject* person);

  int m_personId = -1;
  int m_phase = 0;
};
