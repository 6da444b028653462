// The civilian's role: its behaviours (gazers, taxi and bus users, drivers,
// panic), its waiting point, its map block and save state.
#include "baselib/files/BLFile.h"
#include "baselib/math/BLRand.h"
#include "objects/core/EObjectRouteServices.h"
#include "objects/core/EObjectVehicleServices.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/RoleInfo.h"
#include "persons/RoleInfoHelpers.h"
#include "world/mapactors/EPath.h"
#include "world/mapactors/EWaitingPoint.h"
#include "world/scene/EScene.h"

#include <cstdlib>
#include <cstring>

namespace {

// The C runtime's rand as the game knows it (0 .. 32767, seeded with
// BLSrand), unless a test installs another source.
CivilianRoleInfo::RandFunction g_rand = &BLRand;

// How near a person must stand to a gazer target's circle, and a stop's
// centre to wait in place.
constexpr float kTargetTolerance = 50.0f;
constexpr float kStopNearDistance = 10.0f;

// Gives -1 for no actor, the number SerializeFrom turns back into null.
int ResolveId(const EActor* actor) {
  return actor != nullptr ? actor->GetID() : -1;
}

}  // namespace

// Null brings BLRand back. In this file the source feeds UpdatePanic; the other random choices go
// through role_info::RandomFraction.
void CivilianRoleInfo::SetRandFunction(RandFunction rand) {
  g_rand = rand != nullptr ? rand : &BLRand;
}

CivilianRoleInfo::CivilianRoleInfo(EPerson* person, PersonBehaviour behaviour)
    : RoleInfo(person, ROLE_CIVILIAN), m_behaviour(behaviour) {}

// Takes the person off the point's waiting list. A gazer is listed as soon as it chooses a point,
// so it is removed whether or not it has arrived; a taxi or bus user is listed on arrival, so it
// is removed only then, and not while it sits in a vehicle.
CivilianRoleInfo::~CivilianRoleInfo() {
  if (LiveWaitingPoint() == nullptr || m_person == nullptr) return;
  const bool stopUser =
      m_behaviour == BEHAVIOUR_CIVILIAN_TAXIUSER || m_behaviour == BEHAVIOUR_CIVILIAN_BUSUSER;
  if (m_behaviour == BEHAVIOUR_CIVILIAN_GAZER ||
      (m_arrived && m_person->GetVehicle() == nullptr && stopUser)) {
    m_waitingPoint->RemoveWaiting(m_person);
  }
}

// --- Map block and save state ---

bool CivilianRoleInfo::Write(BLFile* file) {
  if (!RoleInfo::Write(file)) return false;
  const int32_t behaviour = m_behaviour;
  return file->Write(&behaviour, 4) == 4;
}

bool CivilianRoleInfo::Read(BLFile* file, int version) {
  if (file == nullptr) return false;
  // Kept because the base Read changes the flag before the behaviour is known to be readable.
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

bool CivilianRoleInfo::SerializeTo(ESerializer& s) {
  if (!RoleInfo::SerializeTo(s)) return false;
  // The order is fixed: behaviour, arrival, point, driver state, vehicle, path and the driver
  // state once more. The point goes through LiveWaitingPoint, so one that has left the scene is
  // stored as -1 instead of being asked for its id.
  return s.WriteInt(m_behaviour) == 4 && s.WriteBool(m_arrived) > 0 &&
         s.WriteInt(ResolveId(LiveWaitingPoint())) == 4 && s.WriteInt(m_driverState) == 4 &&
         s.WriteInt(ResolveId(m_driverVehicle)) == 4 && s.WriteInt(ResolveId(m_driverPath)) == 4 &&
         s.WriteInt(m_driverState) == 4;
}

bool CivilianRoleInfo::SerializeFrom(ESerializer& s) {
  // The base call replaces these two values; they are put back if any read below falls short. The
  // other members are set after the last read.
  const bool fleeing = m_fleeing;
  const int last = m_lastWaitingPoint;
  if (!RoleInfo::SerializeFrom(s)) return false;
  int32_t behaviour = 0, point = -1, state = 0, vehicle = -1, path = -1, stateAgain = 0;
  bool arrived = false;
  if (s.ReadInt(&behaviour) != 4 || s.ReadBool(&arrived) <= 0 || s.ReadInt(&point) != 4 ||
      s.ReadInt(&state) != 4 || s.ReadInt(&vehicle) != 4 || s.ReadInt(&path) != 4 ||
      s.ReadInt(&stateAgain) != 4) {
    m_fleeing = fleeing;
    m_lastWaitingPoint = last;
    return false;
  }
  // The ids are looked up at once, so the point, vehicle and path must already be in the scene to
  // be found.
  EScene* scene = EScene::GetInstance();
  m_behaviour = static_cast<PersonBehaviour>(behaviour);
  m_arrived = arrived;
  // StoreWaitingPoint is used because SetWaitingPoint would clear the arrival flag just loaded and
  // could send the person back to its standard path.
  StoreWaitingPoint(scene != nullptr && point != -1
                        ? static_cast<EWaitingPoint*>(scene->GetWaitingPoint(point))
                        : nullptr);
  // Of the two stored driver states the second one counts.
  m_driverState = stateAgain;
  m_driverVehicle = scene != nullptr && vehicle != -1
                        ? dynamic_cast<EGenericObject*>(scene->GetVehicle(vehicle))
                        : nullptr;
  m_driverPath =
      scene != nullptr && path != -1 ? static_cast<EPath*>(scene->GetPath(path)) : nullptr;
  return true;
}

// --- Behaviour and waiting point ---

bool CivilianRoleInfo::SetBehaviour(int behaviour) {
  if (behaviour < 0 || behaviour > BEHAVIOUR_CIVILIAN_PANIC) return false;
  // This must happen while the behaviour is still the gazer's: SetWaitingPoint returns the person
  // to its standard path only for a gazer.
  if (m_behaviour == BEHAVIOUR_CIVILIAN_GAZER && m_waitingPoint != nullptr) {
    LeaveWaitingPoint();
    SetWaitingPoint(nullptr);
  }
  m_behaviour = static_cast<PersonBehaviour>(behaviour);
  return true;
}

// Changes the point without touching any waiting list, so callers use LeaveWaitingPoint first.
// Clearing a gazer's point also puts the person back on its standard path, provided it is not
// arrested, is outside vehicles, is in the normal state and has such a path.
void CivilianRoleInfo::SetWaitingPoint(EWaitingPoint* waitingPoint) {
  if (m_waitingPoint != nullptr && waitingPoint == nullptr && m_person != nullptr &&
      m_behaviour == BEHAVIOUR_CIVILIAN_GAZER) {
    EPerson& person = *m_person;
    if (!person.IsArrested() && person.GetVehicle() == nullptr &&
        person.GetState() == PERSONSTATE_NORMAL && person.GetStandardPathName().Length() > 0) {
      person.SetObjectPath(person.GetStandardPathName().GetText(), person.IsObjectPathForward(),
                           person.GetObjectPathSpeed(), false);
    }
  }
  StoreWaitingPoint(waitingPoint);
  // The arrival belonged to the previous point.
  m_arrived = false;
}

// A gazer still on its way to the point does not count.
bool CivilianRoleInfo::IsGazing() const {
  return m_behaviour == BEHAVIOUR_CIVILIAN_GAZER && m_waitingPoint != nullptr && m_arrived;
}

// Removes the list entry but keeps the pointer. It has to run before the pointer is cleared or
// replaced, or the old point would still list the person.
void CivilianRoleInfo::LeaveWaitingPoint() {
  if (LiveWaitingPoint() != nullptr && m_person != nullptr) m_waitingPoint->RemoveWaiting(m_person);
}

// Checks that the point still exists without dereferencing the stored pointer: the scene is asked
// for the stored id and the result is compared with the pointer. If the id now belongs to another
// point, the two differ and the result is null.
EWaitingPoint* CivilianRoleInfo::LiveWaitingPoint() const {
  if (m_waitingPoint == nullptr) return nullptr;
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || m_waitingPointId == -1) return nullptr;
  return scene->GetWaitingPoint(m_waitingPointId) == m_waitingPoint ? m_waitingPoint : nullptr;
}

// Pointer and id must change together, because LiveWaitingPoint compares them.
void CivilianRoleInfo::StoreWaitingPoint(EWaitingPoint* waitingPoint) {
  m_waitingPoint = waitingPoint;
  m_waitingPointId = waitingPoint != nullptr ? waitingPoint->GetID() : -1;
}

// --- The behaviours ---

void CivilianRoleInfo::Update() {
  // A running wait holds back every behaviour, so the waits pushed below also set the pace of the
  // updates.
  if (m_person == nullptr || m_person->IsCurrentAction("EActionWait")) return;
  // The behaviours below dereference m_waitingPoint directly, so a point that has left the scene
  // is dropped before they run.
  if (m_waitingPoint != nullptr && LiveWaitingPoint() == nullptr) {
    StoreWaitingPoint(nullptr);
    m_arrived = false;
  }
  switch (m_behaviour) {
    case BEHAVIOUR_CIVILIAN_NORMAL:
      UseWaitingPoint(WPK_NO_FUNCTION);
      break;
    case BEHAVIOUR_CIVILIAN_GAZER:
      UpdateGazer();
      break;
    case BEHAVIOUR_CIVILIAN_TAXIUSER:
      UpdateStopUser(WPK_TAXI_STATION);
      break;
    case BEHAVIOUR_CIVILIAN_BUSUSER:
      UpdateStopUser(WPK_BUS_STOP);
      break;
    case BEHAVIOUR_CIVILIAN_DRIVER:
      UpdateDriver();
      break;
    case BEHAVIOUR_CIVILIAN_PANIC:
      UpdatePanic();
      break;
    default:
      break;
  }
}

// Without a point the gazer looks for one. With a point it notes the arrival, then stays, gives
// the point up or goes on with its actions, depending on its path and action state.
void CivilianRoleInfo::UpdateGazer() {
  EPerson& person = *m_person;
  if (m_waitingPoint == nullptr) {
    if (!ChooseGazerWaitingPoint()) UseWaitingPoint(WPK_NO_FUNCTION);
    return;
  }
  // A gazer that is unavailable or evading falls through to the plain reset at the end, which does
  // not put it back on its standard path as SetWaitingPoint would.
  if (role_info::IsUnavailable(person) || person.GetEvasionLevel() > 0) {
    LeaveWaitingPoint();
  } else {
    const float distance = person.GetDistanceToPoint(m_waitingPoint->GetPosition());
    const float radius = m_waitingPoint->GetCircleRadius();
    const int kind = m_waitingPoint->GetKind();
    // At a location the person must be inside the circle; at a target it must stand near the
    // circle's edge. With a radius of 200, a target counts as reached from 150 to 250.
    if ((kind == WPK_GAZER_LOCATION && distance < radius) ||
        (kind == WPK_GAZER_TARGET && std::abs(distance - radius) <= kTargetTolerance)) {
      m_arrived = true;
    }
    if (person.GetObjectPath() == nullptr) {
      if (person.IsIdle()) {
        // An arrived gazer stays by waiting again and again; a random fraction of 0.5 gives 7.5
        // seconds.
        if (m_arrived)
          person.PushActionWait(role_info::NewList(), (role_info::RandomFraction() + 1.0f) * 5.0f);
        return;
      }
      // Still busy with something else, such as the walk to the point, so the point is kept.
      if (!person.IsWaiting()) return;
      LeaveWaitingPoint();
      SetWaitingPoint(nullptr);
      return;
    }
    person.SetObjectPath(static_cast<EPath*>(nullptr), true, 0.0f, false);
    LeaveWaitingPoint();
  }
  StoreWaitingPoint(nullptr);
  m_arrived = false;
}

// Picks the nearest active gazer point whose catchment radius reaches the person, then turns the
// person on the spot or queues a walk to it. False means nothing was chosen, and UpdateGazer then
// tries an ordinary waiting point.
bool CivilianRoleInfo::ChooseGazerWaitingPoint() {
  EPerson& person = *m_person;
  if (role_info::IsUnavailable(person) || person.GetEvasionLevel() > 0 ||
      person.IsCurrentAction("EActionWait"))
    return false;
  EScene* scene = EScene::GetInstance();
  const EScene::ActorMap* points = scene ? scene->GetActorMap(ACTOR_WAITINGPOINT) : nullptr;
  if (points == nullptr) return false;
  EWaitingPoint* best = nullptr;
  float bestDistance = 0.0f;
  for (EScene::ActorMap::Node* n = points->GetFirst(); n != nullptr; n = points->GetNext(n)) {
    EWaitingPoint* point = static_cast<EWaitingPoint*>(n->GetValue());
    if (point == nullptr || !point->IsActive()) continue;
    if (point->GetKind() != WPK_GAZER_LOCATION && point->GetKind() != WPK_GAZER_TARGET) continue;
    const float distance = person.GetDistanceToPoint(point->GetPosition());
    if (distance > point->GetCatchmentRadius()) continue;
    // At equal distances the point met first stays chosen.
    if (best == nullptr || distance < bestDistance) {
      best = point;
      bestDistance = distance;
    }
  }
  if (best == nullptr) return false;
  m_lastWaitingPoint = -1;
  const OstVector_cl centre = best->GetPosition();
  const float radius = best->GetCircleRadius();
  const bool target = best->GetKind() == WPK_GAZER_TARGET;
  // Decides whether the person can gaze from where it stands. With a radius of 200, a distance of
  // 240 will do for both kinds, while 100 will do for a location but is too close to a target, so
  // the person walks out to the circle.
  if (bestDistance <= radius + kTargetTolerance &&
      (!target || bestDistance > radius - kTargetTolerance)) {
    // Reports success without storing the point, so the running action can finish and a later
    // update makes the choice again.
    if (person.HasAnyAction()) return true;
    // At a target the person faces the centre; at a location it faces a spot in the point's own
    // direction, well outside the circle.
    const OstVector_cl look =
        target ? centre : role_info::Along(centre, best->GetDirection(), radius * 2.0f);
    person.PushActionTurnTo(role_info::Append(), look.x, look.y, look.z);
    person.PushActionWait(role_info::Append(), 3.0f);
  } else {
    person.ClearActions();
    // Without this, UpdateObjectPath would send the person on along its lane as soon as the
    // actions run out.
    person.SetObjectPath(static_cast<EPath*>(nullptr), true, 0.0f, false);
    OstVector_cl stand = centre;
    OstVector_cl look = centre;
    if (!target) {
      // A random direction and a random share of the radius give the place to stand. Fractions of
      // 0.9, 0.5 and 0.5 give (0.4, 0, 0), which becomes (1, 0, 0); a further fraction of 0.25
      // with a radius of 200 puts the person 50 from the centre.
      OstVector_cl dir(role_info::RandomFraction() - 0.5f, role_info::RandomFraction() - 0.5f,
                       role_info::RandomFraction() - 0.5f);
      const float length = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
      if (length > 0.0f) dir = OstVector_cl(dir.x / length, dir.y / length, dir.z / length);
      stand = role_info::Along(centre, dir, role_info::RandomFraction() * radius);
      look = role_info::Along(centre, best->GetDirection(), radius * 2.0f);
    } else {
      // The person stops where the line from the centre to it crosses the circle: coming from 500
      // to the east with a radius of 200, it stands 200 to the east. The length check avoids a
      // division by zero when it stands exactly on the centre.
      const OstVector_cl position = person.GetPosition();
      OstVector_cl dir(position.x - centre.x, position.y - centre.y, position.z - centre.z);
      const float length = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
      if (length > 0.0f) dir = OstVector_cl(dir.x / length, dir.y / length, dir.z / length);
      stand = role_info::Along(centre, dir, radius);
    }
    // The first action starts a new list and the rest must be appended in this order. The random
    // wait of up to 4 seconds staggers the departure of several gazers.
    person.PushActionWait(role_info::NewList(), role_info::RandomFraction() * 4.0f);
    person.PushActionMoveToPosition(role_info::Append(), stand, false);
    person.PushActionTurnTo(role_info::Append(), look.x, look.y, look.z);
    person.PushActionWait(role_info::Append(), role_info::RandomFraction() * 10.0f + 15.0f);
  }
  // The old point is left before its pointer is replaced. The person joins the new list now,
  // before it arrives, which is why the destructor does not ask a gazer for its arrival.
  LeaveWaitingPoint();
  StoreWaitingPoint(best);
  best->AddWaiting(&person);
  return true;
}

// Handles taxi and bus users alike, with kind naming the stop they look for. A passenger does
// nothing until the vehicle smokes, then gets out and becomes a normal civilian. On foot, the
// person finds a stop, walks there and joins its list on arrival.
void CivilianRoleInfo::UpdateStopUser(int kind) {
  EPerson& person = *m_person;
  if (EGenericObject* vehicle = person.GetVehicle()) {
    if (EObjectVehicleServices::Get()->IsSmoking(vehicle)) {
      person.PushActionLeaveCar(role_info::NewList(), vehicle);
      m_behaviour = BEHAVIOUR_CIVILIAN_NORMAL;
      StoreWaitingPoint(nullptr);
      m_arrived = false;
    }
    return;
  }
  if (person.GetObjectPath() == nullptr) {
    // With a stop chosen, or while busy, only the arrival is checked. The arrival flag makes sure
    // the person is added to the list once and not on every update.
    if (m_waitingPoint != nullptr || !person.IsIdle()) {
      if (!m_arrived && m_waitingPoint != nullptr &&
          role_info::Distance3D(person.GetPosition(), m_waitingPoint->GetPosition()) <
              m_waitingPoint->GetCircleRadius()) {
        m_arrived = true;
        m_waitingPoint->AddWaiting(&person);
      }
      return;
    }
  }
  if (!GoToNearestStop(kind)) return;
  // A person on a path keeps following it until it brings the person into the stop's circle. Once
  // the path is gone, the next update takes the branch above, which marks the arrival and adds the
  // person to the list.
  if (person.GetObjectPath() != nullptr && m_waitingPoint != nullptr &&
      role_info::Distance3D(person.GetPosition(), m_waitingPoint->GetPosition()) <
          m_waitingPoint->GetCircleRadius()) {
    person.SetObjectPath(static_cast<EPath*>(nullptr), true, 0.0f, false);
    person.SetStandardPathName("");
    person.ClearActions();
  }
}

// Stores the nearest active stop of the kind and returns true when there is one. A person without
// a path is also sent there and must be idle for that; a person on a path just has the stop noted,
// and UpdateStopUser watches for it to come near.
bool CivilianRoleInfo::GoToNearestStop(int kind) {
  EPerson& person = *m_person;
  if (role_info::IsUnavailable(person)) return false;
  const bool pathless = person.GetObjectPath() == nullptr;
  if (!person.IsIdle() && pathless) return false;
  EScene* scene = EScene::GetInstance();
  const EScene::ActorMap* points = scene ? scene->GetActorMap(ACTOR_WAITINGPOINT) : nullptr;
  if (points == nullptr) return false;
  const OstVector_cl position = person.GetPosition();
  EWaitingPoint* best = nullptr;
  float bestDistance = 0.0f;
  for (EScene::ActorMap::Node* n = points->GetFirst(); n != nullptr; n = points->GetNext(n)) {
    EWaitingPoint* point = static_cast<EWaitingPoint*>(n->GetValue());
    if (point == nullptr || !point->IsActive() || point->GetKind() != kind) continue;
    const float distance = role_info::Distance3D(point->GetPosition(), position);
    if (best == nullptr || distance < bestDistance) {
      best = point;
      bestDistance = distance;
    }
  }
  if (best == nullptr) return false;
  // Close enough to stay: no walk is queued, and an idle person merely waits a little.
  if (bestDistance <= kStopNearDistance) {
    if (person.IsIdle()) person.PushActionWait(role_info::Append(), 2.0f);
  } else if (pathless) {
    person.ClearActions();
    person.SetObjectPath(static_cast<EPath*>(nullptr), true, 0.0f, false);
    const OstVector_cl centre = best->GetPosition();
    // A heading within a full turn and a share of the radius give a spot inside the circle.
    // Fractions of 0.25 and 0.5 with a radius of 300 put it 150 from the centre along the y axis,
    // at the centre's height.
    const float heading = role_info::RandomFraction() * 6.2831855f;
    const float reach = role_info::RandomFraction() * best->GetCircleRadius();
    const OstVector_cl stand(centre.x + std::cos(heading) * reach,
                             centre.y + std::sin(heading) * reach, centre.z);
    // A far point in the stop's direction, so persons at different spots in the circle face nearly
    // the same way.
    const OstVector_cl look = role_info::Along(centre, best->GetDirection(), 1000.0f);
    person.PushActionWait(role_info::NewList(), role_info::RandomFraction() * 4.0f + 3.0f);
    person.PushActionMoveToPosition(role_info::Append(), stand, false);
    person.PushActionTurnTo(role_info::Append(), look.x, look.y, look.z);
  }
  StoreWaitingPoint(best);
  return true;
}

// Steps through m_driverState, at most one change per update. State 0 waits for an idle driver on
// foot and a path from the vehicle, 1 waits until the driver is idle, 2 queues the walk to the car
// and the entry, and 3 waits until the driver sits in a vehicle.
void CivilianRoleInfo::UpdateDriver() {
  EPerson& person = *m_person;
  // The state is left as it is here, so the sequence resumes from the same step if the driver can
  // act again. The null test must come before IsWrecked.
  if (person.IsInjured() || m_driverVehicle == nullptr ||
      EObjectVehicleServices::Get()->IsWrecked(m_driverVehicle))
    return;
  switch (m_driverState) {
    case 0:
      if (person.GetVehicle() == nullptr && person.IsIdle()) {
        // Without a path the state stays 0 and the vehicle is asked again on the next update.
        if (EPath* path = EObjectVehicleServices::Get()->GetRolePath(m_driverVehicle)) {
          m_driverPath = path;
          m_driverState = 1;
        }
      }
      break;
    case 1:
      if (person.IsIdle()) m_driverState = 2;
      break;
    case 2:
      person.SetObjectPath(m_driverPath, false, 0.0f, false);
      person.SetObjectPath(static_cast<EPath*>(nullptr), true, 0.0f, false);
      // The walk to the door must be queued before the entry. State 0 can follow at once, because
      // its idle and vehicle checks hold it back while these actions run or the driver sits
      // inside.
      person.PushActionMoveToTarget(role_info::Append(), m_driverVehicle, TARGET_PASSENGERDOOR,
                                    0.0f);
      person.PushActionEnterCar(role_info::Append(), m_driverVehicle);
      m_driverState = 0;
      break;
    case 3:
      if (person.GetVehicle() != nullptr) m_driverState = 0;
      break;
    default:
      break;
  }
}

void CivilianRoleInfo::UpdatePanic() {
  EPerson& person = *m_person;
  // Lets a wait, an animation change or a move round an obstacle finish; an ordinary move may be
  // replaced by a new one on each update, which makes the person run about erratically.
  if (person.IsCurrentAction("EActionWait") || person.IsCurrentAction("EActionSwitchAnim") ||
      (person.IsCurrentAction("EActionMove") && person.IsMovingObstacle()))
    return;
  const OstVector_cl position = person.GetPosition();
  // Offsets run from -250 to 249 on each axis: a random number of 600 leaves 100 after the modulo
  // and gives -150.
  const int dx = g_rand() % 500 - 250;
  const int dy = g_rand() % 500 - 250;
  OstVector_cl point(position.x + static_cast<float>(dx), position.y + static_cast<float>(dy),
                     position.z);
  // When no available position is found near the point, the current actions stay as they are.
  if (EObjectRouteServices::Get()->FindAvailablePosition(&person, point, 50.0f))
    person.PushActionMoveToPosition(role_info::NewList(), point, true);
  // Two of twenty remainders pass, so about one update in ten adds a wave for help. It is
  // appended, so it follows the move queued above.
  if (g_rand() % 20 < 2) {
    person.PushActionSwitchAnim(role_info::Append(), "wavehelp");
    person.PushActionWait(role_info::Append(), 2.0f);
  }
}
