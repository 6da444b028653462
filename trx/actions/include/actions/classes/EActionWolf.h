// The wolves' actions.
//   EActionWolfAttack: a wolf bites a person close to it every 5 seconds
//     (the first bite 1 second after the start); in between the two face
//     each other and the victim is held for a moment. It ends when the
//     victim is injured, gets more than 100 away or stands where wolves
//     cannot go.
//   EActionWolfpackWait: a wolf walks into an area (a virtual object) and
//     waits there until the pack is complete, then sets off along its
//     object path.
//
// Main thread only.
#pragma once

#include "actions/base/EAction.h"

class EActor;
class EPerson;
class ParticleEffect;

class EActionWolfAttack : public EAction {
 public:
  static constexpr const char* kBiteEffect = "wolfbites01";
  // The route finder's mover column of the ground a wolf can enter.
  static constexpr int kWolfColumn = 13;

  // The bite effect made and stopped at once.
  EActionWolfAttack();
  ~EActionWolfAttack() override;

  // SetOwner; false when refused, for a null victim, or when owner or
  // victim is not a person; the first bite 1 second away.
  bool Init(EGenericObject* owner, EPerson* victim);

  const char* GetClassName() const override { return "EActionWolfAttack"; }
  // 2 when the victim is gone; 1 when it is injured, more than 100 away or
  // on ground closed to wolves; else a step of the cycle bite, idle, let
  // go, face and hold, and 0.
  int Update() override;
  // The wolf idles; a victim that can be commanded by its state becomes
  // commandable again and, closer than 100, idles too.
  void Finish(bool aborted) override;
  // Owner; Parameters[0].iValue = victim id, [1].fValue = timer,
  // [2].bValue = the victim exists and is a squad person.
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then int victim id, float timer, bool faced, bool
  // released, bool bite effect present and its state.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetVictimId() const { return m_victimId; }
  float GetTimer() const { return m_timer; }
  bool IsFaced() const { return m_faced; }
  bool IsReleased() const { return m_released; }

 private:
  int m_victimId = -1;
  float m_timer = 0.0f;
  bool m_faced = false;
  bool m_released = false;
  ParticleEffect* m_biteEffect = nullptr;
};

class EActionWolfpackWait : public EAction {
 public:
  EActionWolfpackWait() = default;
  ~EActionWolfpackWait() override;

  // SetOwner; false when refused, for a null area, an owner that is not a
  // person or an area that is not a virtual object.
  bool Init(EGenericObject* owner, EActor* area, int packSize);

  const char* GetClassName() const override { return "EActionWolfpackWait"; }
  // 2 when the area is gone; walks into the area first, then waits (0)
  // until packSize persons in it run this action; the complete pack sets
  // off along the wolf's object path (the queued walk, wait and path
  // following), and the next step ends (1).
  int Update() override;
  // Nothing.
  void Finish(bool aborted) override;
  // Owner; Parameters[0].iValue = area id, [1].iValue = pack size.
  void GetCallbackData(ActionCallback& callback) override;
  // The base fields, then int area id, int pack size, bool done, bool
  // first step.
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;

  int GetAreaId() const { return m_areaId; }
  int GetPackSize() const { return m_packSize; }
  bool IsDone() const { return m_done; }
  bool IsFirstStep() const { return m_firstStep; }

 private:
  int m_areaId = -1;
  int m_packSize = 0;
  bool m_done = false;
  bool m_firstStep = true;
};
