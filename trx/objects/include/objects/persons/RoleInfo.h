// RoleInfo: the role object a person owns, chosen by its PersonRole. It
// decides each tick what the person does on its own (Update), gives the
// person's speed, and answers when the person is asked or shot at. The role
// classes derive from it; it serves the drowning role unchanged.
//
// The person owns its role object; the role object refers to the person.
// Main thread only.
#pragma once

#include "objects/persons/PersonEnums.h"
#include "world/serializer/ESerializer.h"

class BLFile;
class EPerson;

class RoleInfo : public ESerializable {
 public:
  // Role and person stored, fleeing false, no waiting point considered,
  // rescue dog when the person's prototype has the animation "bark".
  RoleInfo(EPerson* person, PersonRole role);
  ~RoleInfo() override;
  RoleInfo(const RoleInfo&) = delete;
  RoleInfo& operator=(const RoleInfo&) = delete;

  // Save state: fleeing (bool), last waiting point (int).
  bool SerializeTo(ESerializer& serializer) override;
  bool SerializeFrom(ESerializer& serializer) override;
  // Map-file block: fleeing (1 byte).
  virtual bool Write(BLFile* file);
  virtual bool Read(BLFile* file, int version);
  // The role's part of the person's tick (only for persons in state
  // normal that are not hidden).
  virtual void Update();
  // The person was asked by asker / shot at by shooter; true by default.
  virtual bool OnAsked(EPerson* asker);
  virtual bool OnShotAt(EPerson* shooter);
  // The person's speed: 4 running, else 2, halved while towing.
  virtual float GetSpeed() const;

  PersonRole GetRole() const { return m_role; }
  EPerson* GetPerson() const { return m_person; }
  bool IsFleeing() const { return m_fleeing; }
  void SetFleeing(bool fleeing) { m_fleeing = fleeing; }
  int GetLastWaitingPoint() const { return m_lastWaitingPoint; }
  bool IsRescueDog() const { return m_rescueDog; }

 protected:
  PersonRole m_role;
  bool m_fleeing = false;
  EPerson* m_person;
  int m_lastWaitingPoint = -1;
  bool m_rescueDog = false;
};
