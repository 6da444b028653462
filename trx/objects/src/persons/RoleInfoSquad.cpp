// The squad person's role: rescue dogs and firefighters with a hose.
#include "objects/persons/EPerson.h"
#include "objects/persons/RoleInfo.h"

SquadRoleInfo::SquadRoleInfo(EPerson* person, PersonBehaviour behaviour)
    : RoleInfo(person, ROLE_SQUAD), m_behaviour(behaviour) {}

SquadRoleInfo::~SquadRoleInfo() = default;

bool SquadRoleInfo::SerializeTo(ESerializer& serializer) {
  return RoleInfo::SerializeTo(serializer);
}

bool SquadRoleInfo::SerializeFrom(ESerializer& serializer) {
  return RoleInfo::SerializeFrom(serializer);
}

bool SquadRoleInfo::Write(BLFile* file) {
  return RoleInfo::Write(file);
}

bool SquadRoleInfo::Read(BLFile* file, int version) {
  return RoleInfo::Read(file, version);
}

void SquadRoleInfo::Update() {}

bool SquadRoleInfo::OnShotAt(EPerson* shooter) {
  return RoleInfo::OnShotAt(shooter);
}

bool SquadRoleInfo::SetBehaviour(int behaviour) {
  if (behaviour < 0 || behaviour > BEHAVIOUR_SQUAD_THW) return false;
  m_behaviour = static_cast<PersonBehaviour>(behaviour);
  return true;
}
