// The person's role operations: the role object it owns and the behaviour
// number of that role.
#include "objects/persons/EPerson.h"
#include "objects/persons/RoleInfo.h"
#include "world/scene/EScene.h"

namespace {

// The route finder's terrain classes of the roles.
constexpr int kTerrainCivilian = 9;
constexpr int kTerrainSquad = 10;
constexpr int kTerrainAnimal = 13;

}  // namespace

// Builds the new role object before the old one is given up, so a creation that yields null keeps
// the current role. Asking for the role the person already has returns early and leaves its role
// object, with its behaviour and waiting point, as it is.
void EPerson::SetRole(PersonRole role, bool fromSave) {
  if (role == ROLE_UNKNOWN || role == GetRole()) return;
  if (role < ROLE_CIVILIAN || role > ROLE_ANIMAL) return;
  m_neverEvade = false;
  std::unique_ptr<RoleInfo> info = RoleInfo::Create(this, role);
  if (info == nullptr) return;
  EScene* scene = EScene::GetInstance();
  const bool loading = scene != nullptr && scene->IsLoading();
  // While the scene loads, the terrain class, the classified mark and the condition are not
  // derived from the role.
  if (!loading) {
    switch (role) {
      case ROLE_CIVILIAN:
      case ROLE_GANGSTER:
        m_terrainClass = kTerrainCivilian;
        m_neverEvade = role == ROLE_GANGSTER;
        break;
      case ROLE_SQUAD:
        m_terrainClass = kTerrainSquad;
        m_neverEvade = true;
        m_classified = true;
        break;
      case ROLE_DROWNING:
        // From a save the drowned condition is written straight into the fields; otherwise Injure
        // runs the injury itself.
        if (fromSave) {
          m_health = 0.0f;
          m_state = PERSONSTATE_INJURED;
          m_injuryReason = INJUREREASON_DROWN;
        } else {
          Injure(INJUREREASON_DROWN, true);
        }
        m_terrainClass = kTerrainCivilian;
        break;
      case ROLE_ANIMAL:
        m_terrainClass = kTerrainAnimal;
        break;
      default:
        break;
    }
  }
  // The new role must be in place before CanBeCommanded is asked. The old role object is destroyed
  // here.
  m_roleInfo = std::move(info);
  SetCommandable(CanBeCommanded());
}

bool EPerson::SetBehaviour(int behaviour) {
  if (behaviour < 0 || m_roleInfo == nullptr) return false;
  return m_roleInfo->SetBehaviour(behaviour);
}

int EPerson::GetBehaviour() const {
  return m_roleInfo != nullptr ? m_roleInfo->GetBehaviour() : 0;
}

bool EPerson::IsHostage() const {
  if (GetRole() != ROLE_CIVILIAN) return false;
  // The role check above is what permits this cast.
  return static_cast<const CivilianRoleInfo*>(m_roleInfo.get())->IsHostage();
}

bool EPerson::IsGazing() const {
  if (GetRole() != ROLE_CIVILIAN) return false;
  return static_cast<const CivilianRoleInfo*>(m_roleInfo.get())->IsGazing();
}
