// The animal's role: its kind, map block and save state.
#include "objects/persons/EPerson.h"
#include "objects/persons/RoleInfo.h"

AnimalRoleInfo::AnimalRoleInfo(EPerson* person) : RoleInfo(person, ROLE_ANIMAL) {}

AnimalRoleInfo::~AnimalRoleInfo() = default;

bool AnimalRoleInfo::SerializeTo(ESerializer& serializer) {
  return RoleInfo::SerializeTo(serializer);
}

bool AnimalRoleInfo::SerializeFrom(ESerializer& serializer) {
  return RoleInfo::SerializeFrom(serializer);
}

bool AnimalRoleInfo::Write(BLFile* file) {
  return RoleInfo::Write(file);
}

bool AnimalRoleInfo::Read(BLFile* file, int version) {
  return RoleInfo::Read(file, version);
}

bool AnimalRoleInfo::SetBehaviour(int behaviour) {
  if (behaviour < 0 || behaviour > BEHAVIOUR_ANIMAL_ATTACKINGWOLF) return false;
  m_kind = static_cast<PersonBehaviour>(behaviour);
  return true;
}
