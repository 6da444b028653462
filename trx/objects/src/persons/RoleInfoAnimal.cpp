// The animal's role: its kind, map block and save state (the behaviours and
// speeds live with the animals).
#include "baselib/files/BLFile.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/RoleInfo.h"
#include "ostra71/game/OstGame.h"

namespace {

// The route finder's terrain class of flying movers.
constexpr int kTerrainAirplane = 8;

}  // namespace

AnimalRoleInfo::AnimalRoleInfo(EPerson* person) : RoleInfo(person, ROLE_ANIMAL) {
  // Starts between 5 and 29: a random number of 60 leaves 10 after the modulo and gives 15.
  m_soundTimer = static_cast<float>(Ostra::Game.GetRand() % 25 + 5);
}

AnimalRoleInfo::~AnimalRoleInfo() = default;

bool AnimalRoleInfo::Write(BLFile* file) {
  if (!RoleInfo::Write(file)) return false;
  const int32_t kind = m_kind;
  return file->Write(&kind, 4) == 4;
}

bool AnimalRoleInfo::Read(BLFile* file, int version) {
  if (file == nullptr) return false;
  // The base Read overwrites the fleeing flag before the kind is read, so the old value is kept
  // for a block that ends early.
  const bool fleeing = m_fleeing;
  if (!RoleInfo::Read(file, version)) return false;
  int32_t kind = 0;
  if (file->Read(&kind, 4) != 4) {
    m_fleeing = fleeing;
    return false;
  }
  m_kind = static_cast<PersonBehaviour>(kind);
  // The kind is stored first, so IsBird is asked with the loaded one in place. A bird is then set
  // up as a flying mover that does not evade.
  if (IsBird() && m_person != nullptr) {
    m_person->SetPlacement(PLACEMENT_CUSTOM_PLACEMENT);
    m_person->SetTerrainClass(kTerrainAirplane);
    m_person->SetNeverEvade(true);
  }
  return true;
}

bool AnimalRoleInfo::SerializeTo(ESerializer& s) {
  if (!RoleInfo::SerializeTo(s)) return false;
  // The moving flag takes a whole int here, and SerializeFrom expects that size.
  return s.WriteInt(m_moving ? 1 : 0) == 4 && s.WriteInt(m_kind) == 4 &&
         s.WriteFloat(m_soundTimer) == 4;
}

bool AnimalRoleInfo::SerializeFrom(ESerializer& s) {
  // Both values are replaced by the base call and put back when a later read falls short, so a
  // failed load leaves the role unchanged.
  const bool fleeing = m_fleeing;
  const int last = m_lastWaitingPoint;
  if (!RoleInfo::SerializeFrom(s)) return false;
  int32_t moving = 0, kind = 0;
  float timer = 0.0f;
  if (s.ReadInt(&moving) != 4 || s.ReadInt(&kind) != 4 || s.ReadFloat(&timer) != 4) {
    m_fleeing = fleeing;
    m_lastWaitingPoint = last;
    return false;
  }
  m_moving = moving != 0;
  m_kind = static_cast<PersonBehaviour>(kind);
  m_soundTimer = timer;
  return true;
}

bool AnimalRoleInfo::SetBehaviour(int behaviour) {
  if (behaviour < 0 || behaviour > BEHAVIOUR_ANIMAL_ATTACKINGWOLF) return false;
  m_kind = static_cast<PersonBehaviour>(behaviour);
  return true;
}
