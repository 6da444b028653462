// The gangster's role: its combat values, map block and save state.
#include "objects/persons/EPerson.h"
#include "objects/persons/RoleInfo.h"

GangsterRoleInfo::GangsterRoleInfo(EPerson* person) : RoleInfo(person, ROLE_GANGSTER) {}

GangsterRoleInfo::~GangsterRoleInfo() = default;

bool GangsterRoleInfo::SerializeTo(ESerializer& serializer) {
  return RoleInfo::SerializeTo(serializer);
}

bool GangsterRoleInfo::SerializeFrom(ESerializer& serializer) {
  return RoleInfo::SerializeFrom(serializer);
}

bool GangsterRoleInfo::Write(BLFile* file) {
  return RoleInfo::Write(file);
}

bool GangsterRoleInfo::Read(BLFile* file, int version) {
  return RoleInfo::Read(file, version);
}

bool GangsterRoleInfo::SetBehaviour(int behaviour) {
  if (behaviour < 0 || behaviour > BEHAVIOUR_GANGSTER_ATTACKSQUAD_SMART) return false;
  m_behaviour = static_cast<PersonBehaviour>(behaviour);
  return true;
}

bool GangsterRoleInfo::IsValidTarget(const EPerson* person) const {
  return m_shootAtPsychologist || person == nullptr || !person->HasCommand("Negotiate");
}
