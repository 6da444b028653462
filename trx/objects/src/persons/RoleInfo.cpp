/*
 * Creates the role object that fits a person's role and supplies what the roles share: the fleeing
 * flag, the last waiting point, their storage, the speed and the ability checks. The civilian and
 * animal roles call the base storage methods before handling their own values, so the shared
 * values come first in their data. The ability checks ask the person for its commands and
 * animations and store nothing.
 */
#include "objects/persons/RoleInfo.h"

#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFile.h"
#include "objects/persons/EPerson.h"

namespace {

RoleInfo::Creator g_roleCreator = nullptr;

// Role blocks of this version and above are refused.
constexpr int kMaxReadVersion = 257;

}  // namespace

std::unique_ptr<RoleInfo> RoleInfo::Create(EPerson* person, PersonRole role) {
  // An installed creator goes first; when it returns null, the built-in classes below take over.
  if (g_roleCreator != nullptr) {
    if (std::unique_ptr<RoleInfo> info = g_roleCreator(person, role)) return info;
  }
  switch (role) {
    case ROLE_CIVILIAN:
      return std::make_unique<CivilianRoleInfo>(person, BEHAVIOUR_CIVILIAN_NORMAL);
    case ROLE_SQUAD:
      return std::make_unique<SquadRoleInfo>(person, BEHAVIOUR_SQUAD_UNKNOWN);
    case ROLE_GANGSTER:
      return std::make_unique<GangsterRoleInfo>(person);
    case ROLE_ANIMAL:
      return std::make_unique<AnimalRoleInfo>(person);
    default:
      return std::make_unique<RoleInfo>(person, role);
  }
}

void RoleInfo::SetCreator(Creator creator) {
  g_roleCreator = creator;
}

RoleInfo::RoleInfo(EPerson* person, PersonRole role) : m_role(role), m_person(person) {
  m_rescueDog = person != nullptr && person->HasAnimation("bark");
}

RoleInfo::~RoleInfo() = default;

bool RoleInfo::SerializeTo(ESerializer& serializer) {
  return serializer.WriteBool(m_fleeing) > 0 && serializer.WriteInt(m_lastWaitingPoint) == 4;
}

// Both values go into locals first, so a short read changes no member.
bool RoleInfo::SerializeFrom(ESerializer& serializer) {
  bool fleeing = false;
  int32_t last = -1;
  if (serializer.ReadBool(&fleeing) <= 0 || serializer.ReadInt(&last) != 4) return false;
  m_fleeing = fleeing;
  m_lastWaitingPoint = last;
  return true;
}

bool RoleInfo::Write(BLFile* file) {
  if (file == nullptr) return false;
  const uint8_t fleeing = m_fleeing ? 1 : 0;
  return file->Write(&fleeing, 1) == 1;
}

bool RoleInfo::Read(BLFile* file, int version) {
  if (version < 0 || version >= kMaxReadVersion) {
    BLGetConsole()->PrintLog("?Invalid person RoleInfo version.");
    return false;
  }
  if (file == nullptr) return false;
  uint8_t fleeing = 0;
  if (file->Read(&fleeing, 1) != 1) return false;
  m_fleeing = fleeing != 0;
  return true;
}

void RoleInfo::Update() {
  UseWaitingPoint(0);
}

bool RoleInfo::OnAsked(EPerson*) {
  return true;
}

bool RoleInfo::OnShotAt(EPerson*) {
  return true;
}

// The factors multiply, so several can apply at once: a walking diver gets 4 * 0.5 * 0.375 = 0.75,
// and a walking person who tows gets 4 * 0.5 * 0.5 = 1. Without a person the result equals the
// plain walking speed of 2.
float RoleInfo::GetSpeed() const {
  if (m_person == nullptr) return 2.0f;
  // The person's base speed.
  float speed = 4.0f;
  if (!m_person->ShouldRun()) speed *= 0.5f;
  if (CanDive()) speed *= 0.375f;
  if (m_role == ROLE_DROWNING && !m_person->IsInsideWater()) speed *= 0.25f;
  if (m_person->GetTowedObjectId() != -1) speed *= 0.5f;
  return speed;
}

// --- Queries ---

bool RoleInfo::CanHeal() const {
  return m_person != nullptr && m_person->HasCommand("Heal");
}

bool RoleInfo::CanAimedShot() const {
  return m_person != nullptr && m_person->HasCommand("AimedShot");
}

bool RoleInfo::IsParamedic() const {
  return m_person != nullptr && m_person->HasAnimation("paramedicput");
}

bool RoleInfo::CanDive() const {
  return m_person != nullptr && m_person->HasCommand("Dive");
}

bool RoleInfo::IsPsychologist() const {
  return m_person != nullptr && m_person->HasCommand("Negotiate");
}

bool RoleInfo::IsShooter() const {
  return m_person != nullptr && m_person->HasCommand("GetFlashgrenade");
}
