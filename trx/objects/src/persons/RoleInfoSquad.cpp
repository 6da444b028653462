// The squad person's role: the rescue dog's search (searching, going to the
// find, indicating it with barks), firefighters with a connected hose
// extinguishing the nearest fire, and returning fire; its map block and save
// state.
#include "baselib/containers/BLList.h"
#include "baselib/files/BLFile.h"
#include "objects/core/EObjectHouseServices.h"
#include "objects/core/EObjectSoundServices.h"
#include "objects/core/EObjectVars.h"
#include "objects/core/EObjectVehicleServices.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/RoleInfo.h"
#include "persons/RoleInfoHelpers.h"
#include "world/geometry/EPolygon.h"
#include "world/grid/EGrid.h"
#include "world/scene/EScene.h"

#include <cmath>

namespace {

// Dog states.
constexpr int kDogHeld = 2;
// A search normally runs 3, 4, 5, 6 and falls back to 3 when the find is lost. The state goes into
// the save as a plain number, so renumbering would change the meaning of existing saves.
constexpr int kDogSearching = 3;
constexpr int kDogGoing = 4;
constexpr int kDogArrived = 5;
constexpr int kDogIndicating = 6;
// The dog's reach: the search box's margin and the candidates' distance,
// and how near the find must be to indicate it.
constexpr float kDogSearchRange = 1000.0f;
// The walk to the find asks for 150, which leaves 50 to spare below this limit.
constexpr float kDogFindReach = 200.0f;
constexpr float kBarkInterval = 5.0f;
// A connected hose reaches fires this near.
constexpr float kHoseReach = 750.0f;

// Length of one tick in seconds. A setting of zero or less falls back to 20 ticks, giving 0.05, so
// the division can't fail.
float SquadTickSeconds() {
  const int ticks = tx_tickspersecond.GetInt();
  return 1.0f / static_cast<float>(ticks > 0 ? ticks : 20);
}

// The found object: a person or a vehicle of the scene, null when gone.
EGenericObject* FindObject(int id) {
  // The dog keeps an id instead of a pointer, so the find is looked up anew on each use and a
  // removed object yields null. Persons are tried before vehicles; -1 means nothing was found.
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || id == -1) return nullptr;
  if (ESceneObject* person = scene->GetPerson(id)) return dynamic_cast<EGenericObject*>(person);
  return dynamic_cast<EGenericObject*>(scene->GetVehicle(id));
}

// Keeps an injured wolf in attack mode from counting as a casualty in SearchDog.
bool IsAttackingWolf(const EPerson& person) {
  return person.GetRole() == ROLE_ANIMAL && person.GetBehaviour() == BEHAVIOUR_ANIMAL_ATTACKINGWOLF;
}

}  // namespace

SquadRoleInfo::SquadRoleInfo(EPerson* person, PersonBehaviour behaviour)
    : RoleInfo(person, ROLE_SQUAD), m_behaviour(behaviour) {}

SquadRoleInfo::~SquadRoleInfo() = default;

// --- Map block and save state ---

bool SquadRoleInfo::Write(BLFile* file) {
  if (!RoleInfo::Write(file)) return false;
  // Copied into a 32-bit integer so that the block holds exactly 4 bytes whatever the size of the
  // enum.
  const int32_t behaviour = m_behaviour;
  return file->Write(&behaviour, 4) == 4;
}

bool SquadRoleInfo::Read(BLFile* file, int version) {
  if (file == nullptr) return false;
  // The base read may change m_fleeing, so the old value is kept for a failure in the squad's own
  // part.
  const bool fleeing = m_fleeing;
  if (!RoleInfo::Read(file, version)) return false;
  int32_t behaviour = 0;
  if (file->Read(&behaviour, 4) != 4) {
    m_fleeing = fleeing;
    return false;
  }
  m_behaviour = static_cast<PersonBehaviour>(behaviour);
  return true;
}

bool SquadRoleInfo::SerializeTo(ESerializer& s) {
  if (!RoleInfo::SerializeTo(s)) return false;
  // The order here is the format that SerializeFrom expects, including the matrix between the bark
  // timer and the sound.
  return s.WriteInt(m_behaviour) == 4 && s.WriteInt(m_dogState) == 4 &&
         s.WriteBool(m_walkAhead) > 0 && s.WriteInt(m_foundObject) == 4 &&
         s.WriteFloat(m_barkTimer) == 4 && s.WriteMatrix3(m_reservedMatrix) > 0 &&
         s.WriteInt(m_barkSound) == 4;
}

bool SquadRoleInfo::SerializeFrom(ESerializer& s) {
  const bool fleeing = m_fleeing;
  const int last = m_lastWaitingPoint;
  if (!RoleInfo::SerializeFrom(s)) return false;
  int32_t behaviour = 0, dogState = 0, found = -1, bark = -1;
  bool walkAhead = false;
  float barkTimer = 0.0f;
  OstMatrix3x3_cl matrix;
  if (s.ReadInt(&behaviour) != 4 || s.ReadInt(&dogState) != 4 || s.ReadBool(&walkAhead) <= 0 ||
      s.ReadInt(&found) != 4 || s.ReadFloat(&barkTimer) != 4 || s.ReadMatrix3(&matrix) <= 0 ||
      s.ReadInt(&bark) != 4) {
    m_fleeing = fleeing;
    m_lastWaitingPoint = last;
    return false;
  }
  m_behaviour = static_cast<PersonBehaviour>(behaviour);
  m_dogState = dogState;
  m_walkAhead = walkAhead;
  m_foundObject = found;
  m_barkTimer = barkTimer;
  m_reservedMatrix = matrix;
  // The saved number belonged to a sound of the earlier session and can't be reused. It only tells
  // whether to start a new bark at the person's position.
  m_barkSound = -1;
  if (bark > 0 && m_person != nullptr) {
    m_barkSound =
        EObjectSoundServices::Get()->PlaySample3D(kBarkSound, m_person->GetPosition(), false);
  }
  return true;
}

bool SquadRoleInfo::SetBehaviour(int behaviour) {
  // Values outside the range are rejected and leave the behaviour untouched.
  if (behaviour < 0 || behaviour > BEHAVIOUR_SQUAD_THW) return false;
  m_behaviour = static_cast<PersonBehaviour>(behaviour);
  return true;
}

// --- Update ---

void SquadRoleInfo::Update() {
  // The dog and firefighter methods use m_person unchecked and rely on this test.
  if (m_person == nullptr) return;
  // Having a bark animation is what marks a person as a dog; everyone else takes the firefighter
  // path.
  if (m_person->HasAnimation("bark")) {
    UpdateRescueDog();
    return;
  }
  UpdateFirefighter();
}

// Ends a bark that is still playing and forgets its handle. Without a handle it does nothing, so
// it can be called on every tick.
void SquadRoleInfo::StopBark() {
  if (m_barkSound == -1) return;
  EObjectSoundServices* sound = EObjectSoundServices::Get();
  if (sound->IsPlaying(m_barkSound)) {
    sound->StopSample(m_barkSound);
    m_barkSound = -1;
  }
}

// Runs one step of the dog's state machine per tick. Movement is left to queued actions, and the
// dog being idle again is the sign that they have finished.
void SquadRoleInfo::UpdateRescueDog() {
  EPerson& dog = *m_person;
  dog.SetCommandable(false);
  dog.SetTemporary(true);
  // Checked on every tick, so an arrest interrupts any state. No case below handles the held
  // state, so the dog stays in it.
  if (dog.IsArrested()) m_dogState = kDogHeld;
  // This runs before the switch, so a bark cut short by losing the find is stopped on the next
  // tick.
  if (m_dogState != kDogIndicating) StopBark();
  switch (m_dogState) {
    case kDogSearching:
      if (dog.IsIdle()) {
        m_dogState = SearchDog();
        // A successful search has queued actions, so the dog is no longer idle and doesn't wander.
        // Otherwise it picks a new spot to search from.
        if (dog.IsIdle()) WanderDog();
      }
      break;
    case kDogGoing:
      if (dog.IsIdle()) m_dogState = kDogArrived;
      break;
    case kDogArrived: {
      EGenericObject* found = FindObject(m_foundObject);
      // The find may have moved or gone while the dog was walking, so its distance is measured
      // again; at exactly 200 it is lost.
      if (found == nullptr || dog.GetDistanceTo(*found) >= kDogFindReach) {
        m_dogState = kDogSearching;
        break;
      }
      if (found->GetType() == ACTOR_PERSON) {
        EPerson* person = static_cast<EPerson*>(found);
        person->SetFoundByDog(true);
        // The casualty becomes visible, and the flag set above makes later searches pass over
        // them.
        person->ClearFlag(OF_HIDDEN);
      } else if (EPerson* enclosed = role_info::AsPerson(
                     EObjectVehicleServices::Get()->FindEnclosedPerson(found))) {
        // Only the person inside is marked; the vehicle itself stays a candidate while it encloses
        // someone.
        enclosed->SetFoundByDog(true);
      }
      // With the timer at zero, the first indicating tick goes below it and barks at once.
      m_barkTimer = 0.0f;
      m_dogState = kDogIndicating;
      break;
    }
    case kDogIndicating: {
      EGenericObject* found = FindObject(m_foundObject);
      // Indicating ends when the find is gone or too far away, or when the vehicle no longer has
      // anyone enclosed.
      if (found == nullptr || dog.GetDistanceTo(*found) > kDogFindReach ||
          (found->GetType() == ACTOR_VEHICLE &&
           !EObjectVehicleServices::Get()->HasEnclosedPerson(found))) {
        dog.SetIdleAnimation();
        m_dogState = kDogSearching;
        break;
      }
      m_barkTimer -= SquadTickSeconds();
      if (m_barkTimer <= 0.0f) {
        m_barkSound =
            EObjectSoundServices::Get()->PlaySample3D(kBarkSound, dog.GetPosition(), false);
        // At 20 ticks per second the next bark follows after about 100 ticks.
        m_barkTimer = kBarkInterval;
      }
      break;
    }
    default:
      break;
  }
}

// Picks the nearest casualty or occupied vehicle, queues the approach and returns the next dog
// state. With no match it returns the searching state and leaves m_foundObject alone.
int SquadRoleInfo::SearchDog() {
  EPerson& dog = *m_person;
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return kDogSearching;
  BLList<EActor*> around;
  scene->GetGrid().GetActorsInBox(&dog, around, kDogSearchRange, ACTOR_PERSON | ACTOR_VEHICLE);
  EObjectVehicleServices* vehicles = EObjectVehicleServices::Get();
  EObjectHouseServices* houses = EObjectHouseServices::Get();
  const OstVector_cl position = dog.GetPosition();
  EGenericObject* best = nullptr;
  float bestDistance = kDogSearchRange;
  for (BLList<EActor*>::Node* n = around.GetHead(); n != nullptr; n = n->GetNext()) {
    EActor* actor = n->GetValue();
    if (actor == nullptr || actor == &dog) continue;
    EGenericObject* candidate = dynamic_cast<EGenericObject*>(actor);
    if (candidate == nullptr) continue;
    if (actor->GetType() == ACTOR_PERSON) {
      const EPerson& person = *static_cast<EPerson*>(candidate);
      // Leaves out the unhurt, those already found, and anyone in a vehicle or container. Vehicles
      // are judged as a whole in the branch below.
      if (!person.IsInjured() || person.IsFoundByDog() || person.GetVehicle() != nullptr ||
          person.GetContainer() != nullptr || IsAttackingWolf(person))
        continue;
      const EGenericObject* house = person.GetEnteredHouse();
      // A person inside a house counts only if the dog could get in at ground level.
      if (house != nullptr && !houses->HasGroundEntrance(*house)) continue;
    } else if (actor->GetType() == ACTOR_VEHICLE) {
      if (vehicles->IsWrecked(candidate) || !vehicles->HasEnclosedPerson(candidate)) continue;
    } else {
      continue;
    }
    const OstVector_cl p = candidate->GetPosition();
    // Height counts double, so finds on the dog's own level are preferred. One 300 away and 400
    // higher measures about 854 and qualifies; at 500 higher it measures about 1044 and drops out.
    const float dx = p.x - position.x, dy = p.y - position.y, dz = (p.z - position.z) * 2.0f;
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (distance < bestDistance) {
      best = candidate;
      bestDistance = distance;
    }
  }
  if (best == nullptr) return kDogSearching;
  m_foundObject = best->GetID();
  // Queued last step first: as each insert goes ahead of the one before, the dog waits, walks,
  // turns, digs and then barks. Reordering these calls reorders the behaviour.
  dog.PushActionSwitchAnim(role_info::Insert(), "bark");
  dog.PushActionDogDig(role_info::Insert(), 3.0f);
  dog.PushActionTurnTo(role_info::Insert(), best);
  dog.PushActionMoveToTarget(role_info::Insert(), best, TARGET_ANY, 150.0f);
  dog.PushActionWait(role_info::Insert(), 1.0f);
  return kDogGoing;
}

void SquadRoleInfo::WanderDog() {
  EPerson& dog = *m_person;
  EScene* scene = EScene::GetInstance();
  const EPolygon* boundary = scene != nullptr ? scene->GetBoundaryPolygon() : nullptr;
  const bool bounded = boundary != nullptr && boundary->GetNumPoints() > 0;
  const OstVector_cl position = dog.GetPosition();
  // Outside the boundary the dog gets no new target and stays where it is.
  if (bounded && !boundary->IsPointInside(position.x, position.y)) return;
  OstVector_cl target;
  // Used once: the first wander goes 500 straight ahead, later ones in random directions.
  if (m_walkAhead) {
    const OstVector_cl heading = dog.GetObjectRotation() * OstVector_cl(1.0f, 0.0f, 0.0f);
    target = role_info::Along(position, heading, 500.0f);
    m_walkAhead = false;
  } else {
    // Bounded number of draws: a boundary that leaves no room around the
    // dog must not hold the tick.
    for (int attempt = 0; attempt < 100; ++attempt) {
      const float angle = role_info::RandomFraction() * 6.2831855f;
      // Gives 200 to just under 600. A fraction of 0.5 for both draws means half a turn and 400,
      // so the target lies 400 towards negative x.
      const float distance = role_info::RandomFraction() * 400.0f + 200.0f;
      target = OstVector_cl(position.x + std::cos(angle) * distance,
                            position.y + std::sin(angle) * distance, position.z);
      if (!bounded || boundary->IsPointInside(target.x, target.y)) break;
      // After the hundredth miss nothing is queued; the dog is still idle, so the next searching
      // tick tries again.
      if (attempt == 99) return;
    }
  }
  // The new list starts with the pause, and the walk must be appended to come after it.
  dog.PushActionWait(role_info::NewList(), 1.0f);
  dog.PushActionMoveToPosition(role_info::Append(), target, false);
}

void SquadRoleInfo::UpdateFirefighter() {
  EPerson& person = *m_person;
  // Waiting for idle lets a running extinguish action or a player's order finish before another
  // fire is chosen.
  if (!person.HasConnectedHose() || !person.IsIdle()) return;
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return;
  const OstVector_cl position = person.GetPosition();
  BLList<EActor*> around;
  scene->GetGrid().GetActorsAround(position.x, position.y, position.z, around, kHoseReach,
                                   ACTOR_OBJECT | ACTOR_HOUSE | ACTOR_VEHICLE | ACTOR_OPEN_HOUSE);
  EGenericObject* best = nullptr;
  float bestDistance = kHoseReach;
  for (BLList<EActor*>::Node* n = around.GetHead(); n != nullptr; n = n->GetNext()) {
    EGenericObject* object = dynamic_cast<EGenericObject*>(n->GetValue());
    if (object == nullptr || object == &person || !object->IsBurning()) continue;
    // Distance is measured to the point where the person would stand, not to the object's
    // position, which matters for large houses.
    const OstVector_cl approach = object->GetApproachPoint(&person, TARGET_ANY, 0, 0);
    const float distance = role_info::Distance3D(approach, position);
    if (distance < bestDistance) {
      best = object;
      bestDistance = distance;
    }
  }
  if (best != nullptr) person.PushActionExtinguish(role_info::NewList(), best, 20.0f);
}

// Returns false only for a shooter from the squad. True does not mean that fire is returned, as
// the checks below also leave with true.
bool SquadRoleInfo::OnShotAt(EPerson* shooter) {
  if (shooter != nullptr && shooter->GetRole() == ROLE_SQUAD) return false;
  if (m_person == nullptr) return true;
  EPerson& person = *m_person;
  if (!person.HasCommand("Shoot")) return true;
  // A busy person keeps their task, because the new action list below would replace it.
  if (!person.IsIdle() && !person.IsWaiting()) return true;
  if (person.GetState() != PERSONSTATE_NORMAL || role_info::IsUnavailable(person) ||
      person.IsStunned())
    return true;
  const EquipmentType held = person.GetEquipment();
  // With a pistol or rifle in hand the shot comes first; otherwise equipping starts the list and
  // the shot is appended behind it.
  if (held == EQUIP_PISTOL || held == EQUIP_RIFLE) {
    person.PushActionShoot(role_info::NewList(), shooter);
  } else {
    person.PushActionEquipWeapon(role_info::NewList(), 1);
    person.PushActionShoot(role_info::Append(), shooter);
  }
  return true;
}
