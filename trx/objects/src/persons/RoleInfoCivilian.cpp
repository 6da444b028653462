// The civilian's role: its behaviours and its waiting point.
#include "objects/persons/EPerson.h"
#include "objects/persons/RoleInfo.h"

#include <cstdlib>

namespace {

CivilianRoleInfo::RandFunction g_rand = &std::rand;

}  // namespace

void CivilianRoleInfo::SetRandFunction(RandFunction rand) {
  g_rand = rand != nullptr ? rand : &std::rand;
}

CivilianRoleInfo::CivilianRoleInfo(EPerson* person, PersonBehaviour behaviour)
    : RoleInfo(person, ROLE_CIVILIAN), m_behaviour(behaviour) {}

CivilianRoleInfo::~CivilianRoleInfo() = default;

bool CivilianRoleInfo::SerializeTo(ESerializer& serializer) {
  return RoleInfo::SerializeTo(serializer);
}

bool CivilianRoleInfo::SerializeFrom(ESerializer& serializer) {
  return RoleInfo::SerializeFrom(serializer);
}

bool CivilianRoleInfo::Write(BLFile* file) {
  return RoleInfo::Write(file);
}

bool CivilianRoleInfo::Read(BLFile* file, int version) {
  return RoleInfo::Read(file, version);
}

void CivilianRoleInfo::Update() {}

bool CivilianRoleInfo::SetBehaviour(int behaviour) {
  if (behaviour < 0 || behaviour > BEHAVIOUR_CIVILIAN_PANIC) return false;
  m_behaviour = static_cast<PersonBehaviour>(behaviour);
  return true;
}

void CivilianRoleInfo::SetWaitingPoint(EWaitingPoint* waitingPoint) {
  m_waitingPoint = waitingPoint;
  m_arrived = false;
}

bool CivilianRoleInfo::IsGazing() const {
  return m_behaviour == BEHAVIOUR_CIVILIAN_GAZER && m_waitingPoint != nullptr && m_arrived;
}
