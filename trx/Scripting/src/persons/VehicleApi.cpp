// Vehicle's energy and destruction, passengers and transports, parking,
// role, doors, the enclosed person, landing stages and the questions the
// unit commands ask of particular roles. Forwarders to the vehicle, the
// objects' vehicle services and the vehicle roles' read-outs and entry points,
// after the handle's validity test.
#include "Scripting/handles/GameObject.h"
#include "Scripting/handles/HandleLists.h"
#include "Scripting/handles/MapHandles.h"
#include "baselib/console/BLConsole.h"
#include "environment/fire/EFireObject.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectVehicleServices.h"
#include "objects/persons/EPerson.h"
#include "vehicles/bridge/EBridgeInstallPointActor.h"
#include "vehicles/roles/VehicleRoleActions.h"
#include "vehicles/roles/VehicleRoleReadouts.h"
#include "vehicles/vehicle/EVehicle.h"
#include "world/mapactors/EWaitingPoint.h"
#include "world/scene/EScene.h"

namespace {

// The stopping-point kinds of landing stages: for boat transporters and
// for boats.
constexpr int kTransporterStageKind = 6;
constexpr int kBoatStageKind = 7;

EObjectVehicleServices& Vehicles() {
  return *EObjectVehicleServices::Get();
}

// One handle per id, in order; a seat whose person is gone stays out.
PersonList ListOf(const EVehicle* vehicle, int count, int (EVehicle::*idAt)(int) const) {
  // Result order follows the seat index, but empty seats are squeezed out, so a position in the
  // list is not a seat number. Seats holding ids 12, -1, 15, -1 give a list of two: 12 at 0 and 15
  // at 1. A null vehicle or a missing scene gives an empty list.
  PersonList list;
  EScene* scene = EScene::GetInstance();
  if (vehicle == nullptr || scene == nullptr) return list;
  // Persons are gathered here first because the list is sized once, and its final size is known
  // only after unresolved seats have dropped out.
  std::vector<EPerson*> persons;
  for (int i = 0; i < count; ++i) {
    const int id = (vehicle->*idAt)(i);
    // -1 marks a seat nobody sits in, so it must not reach the scene lookup.
    if (id == -1) continue;
    if (auto* person = dynamic_cast<EPerson*>(scene->GetPerson(id))) persons.push_back(person);
  }
  list.SetNum(static_cast<int>(persons.size()));
  for (size_t i = 0; i < persons.size(); ++i)
    list.SetAt(static_cast<int>(i), new Person(persons[i]));
  return list;
}

// The stage of the kind nearest to the point within its catchment radius
// (near), or the first whose circle holds the point (!near); null when none.
const EWaitingPoint* StageAt(int kind, const OstVector_cl& point, bool near) {
  EScene* scene = EScene::GetInstance();
  const EScene::ActorMap* stages =
      scene != nullptr ? scene->GetActorMap(ACTOR_STOPPINGPOINT) : nullptr;
  // Without a map of stopping points there is nothing to search; the callers turn this null into
  // -1.
  if (stages == nullptr) return nullptr;
  const EWaitingPoint* best = nullptr;
  float bestDistance = 0.0f;
  for (auto* n = stages->GetFirst(); n != nullptr; n = stages->GetNext(n)) {
    const auto* stage = dynamic_cast<const EWaitingPoint*>(n->GetValue());
    // The map holds stopping points of other kinds as well, so both the class and the kind are
    // tested before any distance is measured.
    if (stage == nullptr || stage->GetKind() != kind) continue;
    const float distance = (stage->GetPosition() - point).GetLength();
    if (!near) {
      // In this mode map order decides, not distance: where two circles overlap, the earlier stage
      // wins. The test is strict, so a point exactly on the rim lies outside.
      if (distance < stage->GetCircleRadius()) return stage;
      continue;
    }
    // The catchment limit is inclusive, unlike the circle test above: a point exactly at the
    // radius still counts.
    if (distance > stage->GetCatchmentRadius()) continue;
    // A strict comparison keeps the earlier stage on a tie. With distances 300, 200 and 200, all
    // within the catchment radius, the second stage is returned.
    if (best == nullptr || distance < bestDistance) {
      best = stage;
      bestDistance = distance;
    }
  }
  return best;
}

// Where a vehicle stops in the stage: its centre, out along its direction.
OstVector_cl StopOf(const EWaitingPoint& stage, float distFactor) {
  // The factor scales the circle's radius: 0 gives the centre itself, and a negative value goes
  // out against the direction. Centre (100, 50, 0), direction (1, 0, 0), radius 20 and factor 0.5
  // give (110, 50, 0).
  return stage.GetPosition() + stage.GetDirection() * (stage.GetCircleRadius() * distFactor);
}

}  // namespace

// --- Energy, state and passengers ---

void Vehicle::SetEnergy(float energy_) {
  if (EVehicle* vehicle = GetVehicle()) vehicle->SetEnergy(energy_);
}

float Vehicle::GetEnergy() const {
  const EVehicle* vehicle = GetVehicle();
  // 0 also stands for a handle without a vehicle, so a script cannot tell that case from an energy
  // of zero by this value alone.
  return vehicle != nullptr ? vehicle->GetEnergy() : 0.0f;
}

float Vehicle::GetMaxEnergy() const {
  const EVehicle* vehicle = GetVehicle();
  return vehicle != nullptr ? vehicle->GetMaxEnergy() : 0.0f;
}

bool Vehicle::IsDestroyed() const {
  const EVehicle* vehicle = GetVehicle();
  // False covers a handle whose vehicle is gone too; it does not prove that an intact vehicle
  // exists.
  return vehicle != nullptr && vehicle->IsDestroyed();
}

bool Vehicle::IsSmoking() const {
  const EVehicle* vehicle = GetVehicle();
  return vehicle != nullptr && vehicle->IsSmoking();
}

void Vehicle::Destroy() {
  if (EVehicle* vehicle = GetVehicle()) vehicle->Destroy();
}

namespace {

// What the passenger and transport methods share: a count of the vehicle,
// and a change with a valid person.
int CountOf(const EVehicle* vehicle, int (EVehicle::*count)() const) {
  // Taking the count as a member pointer keeps the null test in one place; a missing vehicle
  // counts as 0 of everything.
  return vehicle != nullptr ? (vehicle->*count)() : 0;
}

// The person's handle is resolved before the call, and the change runs only if both vehicle and
// person exist. False therefore means either a missing partner or a change that the vehicle itself
// answered with false.
bool ChangeWith(EVehicle* vehicle, Person& person, bool (EVehicle::*change)(EGenericObject*)) {
  EPerson* target = person.GetPerson();
  return vehicle != nullptr && target != nullptr && (vehicle->*change)(target);
}

}  // namespace

int Vehicle::GetNumPassengers() const {
  return CountOf(GetVehicle(), &EVehicle::GetNumPassengers);
}
int Vehicle::GetFreePassengers() const {
  return CountOf(GetVehicle(), &EVehicle::GetFreePassengers);
}
int Vehicle::GetNumTransported() const {
  return CountOf(GetVehicle(), &EVehicle::GetNumTransported);
}
int Vehicle::GetFreeTransports() const {
  return CountOf(GetVehicle(), &EVehicle::GetFreeTransports);
}

PersonList Vehicle::GetPassengers() const {
  const EVehicle* vehicle = GetVehicle();
  // The loop bound is the maximum, not the number of passengers aboard, since occupied seats may
  // lie behind empty ones. With seats 0 and 3 taken, a bound of 2 would miss the person in seat 3.
  return ListOf(vehicle, CountOf(vehicle, &EVehicle::GetMaxPassengers), &EVehicle::GetPassengerId);
}

PersonList Vehicle::GetTransports() const {
  const EVehicle* vehicle = GetVehicle();
  // As with passengers, the transport places are walked up to the maximum, and ListOf leaves out
  // the empty ones.
  return ListOf(vehicle, CountOf(vehicle, &EVehicle::GetMaxTransports), &EVehicle::GetTransportId);
}

bool Vehicle::AddPassenger(Person& Passenger_) {
  return ChangeWith(GetVehicle(), Passenger_, &EVehicle::AddPassenger);
}
bool Vehicle::RemovePassenger(Person& Passenger_) {
  return ChangeWith(GetVehicle(), Passenger_, &EVehicle::RemovePassenger);
}
bool Vehicle::AddTransport(Person& Transported_) {
  return ChangeWith(GetVehicle(), Transported_, &EVehicle::AddTransport);
}
bool Vehicle::RemoveTransport(Person& Transported_) {
  return ChangeWith(GetVehicle(), Transported_, &EVehicle::RemoveTransport);
}

void Vehicle::SetMaxPassengers(int max_, bool discard_) {
  if (EVehicle* vehicle = GetVehicle()) vehicle->SetMaxPassengers(max_, discard_);
}

void Vehicle::SetMaxTransports(int max_, bool discard_) {
  if (EVehicle* vehicle = GetVehicle()) vehicle->SetMaxTransports(max_, discard_);
}

bool Vehicle::IsParking() const {
  const EVehicle* vehicle = GetVehicle();
  return vehicle != nullptr && vehicle->IsParking();
}

void Vehicle::SetParking(bool parking_) {
  if (EVehicle* vehicle = GetVehicle()) vehicle->SetParking(parking_);
}

VehicleType Vehicle::GetVehicleType() const {
  const EVehicle* vehicle = GetVehicle();
  // VT_NOSQUAD is the answer for a handle without a vehicle.
  return vehicle != nullptr ? static_cast<VehicleType>(vehicle->GetVehicleType()) : VT_NOSQUAD;
}

void Vehicle::SetVehicleRole(VehicleType type_) {
  if (EVehicle* vehicle = GetVehicle()) vehicle->SetVehicleRole(type_);
}

void Vehicle::EnableAutoTarget(bool enable_) {
  if (EVehicle* vehicle = GetVehicle()) vehicle->EnableAutoTarget(enable_);
}

const char* Vehicle::GetStandardPath() {
  const EVehicle* vehicle = GetVehicle();
  // A missing vehicle yields a null pointer here, not an empty string, so callers must test it
  // before using it as text.
  return vehicle != nullptr ? vehicle->GetStandardPath().GetText() : nullptr;
}

FireObject Vehicle::GetFireObject() {
  const EVehicle* vehicle = GetVehicle();
  EFireObject* fire = vehicle != nullptr ? vehicle->GetFireObject() : nullptr;
  // Both a missing vehicle and a vehicle without a fire object end in a default-constructed
  // handle.
  return fire != nullptr ? FireObject(fire) : FireObject();
}

void Vehicle::PlayAnimOpenDoor(DoorActionType doorType_, float time_, GameObject* Caller_) {
  EVehicle* vehicle = GetVehicle();
  // The caller is optional: without one the animation is still started, with a null object in its
  // place.
  if (vehicle != nullptr)
    vehicle->PlayAnimOpenDoor(doorType_, time_,
                              Caller_ != nullptr ? Caller_->GetObject() : nullptr);
}

void Vehicle::PlayAnimCloseDoor(DoorActionType doorType_, float time_, GameObject* Caller_) {
  EVehicle* vehicle = GetVehicle();
  if (vehicle != nullptr)
    vehicle->PlayAnimCloseDoor(doorType_, time_,
                               Caller_ != nullptr ? Caller_->GetObject() : nullptr);
}

bool Vehicle::HasEnclosedPerson() const {
  const EVehicle* vehicle = GetVehicle();
  return vehicle != nullptr && vehicle->HasEnclosedPerson();
}

bool Vehicle::SetEnclosedPerson(const char* name) {
  EVehicle* vehicle = GetVehicle();
  EScene* scene = EScene::GetInstance();
  // An occupied vehicle is refused before the search, so no person is hurt or hidden by a call
  // that cannot succeed.
  if (vehicle == nullptr || scene == nullptr || vehicle->HasEnclosedPerson()) return false;
  bool found = false;
  const EScene::ActorMap* persons = scene->GetActorMap(ACTOR_PERSON);
  // A null name skips the loop altogether, which leaves found false and leads to the log line
  // below.
  for (auto* n = persons != nullptr ? persons->GetFirst() : nullptr;
       n != nullptr && name != nullptr; n = persons->GetNext(n)) {
    auto* person = dynamic_cast<EPerson*>(n->GetValue());
    // The loop does not stop at the first match: if several persons bear the name, each of them is
    // injured and hidden.
    if (person == nullptr || !(person->GetName() == name)) continue;
    person->Injure(INJUREREASON_ENERGY, false);
    person->Hide();
    found = true;
  }
  if (!found) {
    BLGetConsole()->PrintLog("!SetEnclosedPerson failed: Person %s not found.",
                             name != nullptr ? name : "");
    return false;
  }
  // The vehicle keeps the name, not a pointer to the person. Name and flag are set only after a
  // match, so a failed search leaves the vehicle unchanged.
  vehicle->SetEnclosedPersonName(name);
  vehicle->SetFlag(OF_PERSON_ENCLOSED);
  // The result is read back from the vehicle instead of being assumed true after the two calls
  // above.
  return vehicle->HasEnclosedPerson();
}

bool Vehicle::CheckUnloadPossible(GameObject* obj_, float _x, float _y, float _z) {
  const EVehicle* vehicle = GetVehicle();
  EGenericObject* object = obj_ != nullptr ? obj_->GetObject() : nullptr;
  if (vehicle == nullptr || object == nullptr) return false;
  // Turned half round against the vehicle.
  const OstMatrix3x3_cl halfTurn(-1.0f, 0.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f, 0.0f, 1.0f);
  // A collision at the given place means unloading is not possible, hence the negation. The matrix
  // negates x and y and keeps z, so an offset of (3, 1, 0) becomes (-3, -1, 0) before the
  // vehicle's own rotation applies.
  return !object->CheckCollisionAt(OstVector_cl(_x, _y, _z),
                                   vehicle->GetObjectRotation() * halfTurn);
}

bool Vehicle::CheckExtinguishDistance(const GameObject& Object_) {
  const EVehicle* vehicle = GetVehicle();
  const EGenericObject* object = Object_.GetObject();
  if (vehicle == nullptr || object == nullptr) return false;
  const int type = vehicle->GetVehicleType();
  // Only these three types are measured at all; any other vehicle answers false, however near the
  // fire is.
  if (type != VT_FIREFIGHTERS_TLF && type != VT_FIREFIGHTERS_FLB && type != VT_FIREFIGHTERS_LPF)
    return false;
  const float range = Vehicles().GetCannonRange(vehicle);
  const BLArray<EFireObject*>& fires = object->GetFireObjects();
  for (int i = 0; i < fires.GetSize(); ++i) {
    if (fires[i] == nullptr) continue;
    // The distance runs to the point from which this vehicle would extinguish the fire, not to the
    // fire object's own position.
    const OstVector_cl at = fires[i]->GetExtinguishPoint(vehicle, TARGET_FLAME_EFFECT, nullptr);
    // One fire in range is enough. The limit is strict, and an object without fires falls through
    // to false.
    if ((at - vehicle->GetObjectPosition()).GetLength() < range) return true;
  }
  return false;
}

float Vehicle::IsValidLandingPosition(GameObject* target_, float x_, float y_, float z_) const {
  EGenericObject* target = target_ != nullptr ? target_->GetObject() : nullptr;
  // The answer is the float that GetLandingHeading returns, not a yes or no as the name suggests.
  // Vehicle and target go through unchecked by this method, so either may be null there.
  return VehicleRoleActions::GetLandingHeading(GetVehicle(), target, OstVector_cl(x_, y_, z_));
}

// The coordinates are both input and output: they give the point to search from and receive the
// stop in the stage found. On -1 they stay as they were.
int Vehicle::FindLandingStage(bool tfmb_, float& x_, float& y_, float& z_, float distFactor) {
  if (GetVehicle() == nullptr) return -1;
  const EWaitingPoint* stage =
      StageAt(tfmb_ ? kTransporterStageKind : kBoatStageKind, OstVector_cl(x_, y_, z_), true);
  if (stage == nullptr) return -1;
  const OstVector_cl at = StopOf(*stage, distFactor);
  x_ = at.x;
  y_ = at.y;
  z_ = at.z;
  return stage->GetID();
}

bool Vehicle::FindLandingStageFMB(float& x_, float& y_, float& z_, float distFactor) {
  const OstVector_cl start(x_, y_, z_);
  // Each search gets its own copy of the start point, because FindLandingStage overwrites its
  // arguments; sharing them would let the first result shift the second search.
  float ax = x_, ay = y_, az = z_, bx = x_, by = y_, bz = z_;
  const bool a = FindLandingStage(false, ax, ay, az, distFactor) != -1;
  const bool b = FindLandingStage(true, bx, by, bz, distFactor) != -1;
  if (!a && !b) return false;
  // Equally near: the second wins.
  const bool second = b && (!a || (OstVector_cl(bx, by, bz) - start).GetLength() <=
                                      (OstVector_cl(ax, ay, az) - start).GetLength());
  // The compared distances run to the stops already moved out by distFactor, not to the stage
  // centres. Stops at 30 for the boat stage and 40 for the transporter stage select the boat
  // stage; 40 and 40 select the transporter stage.
  x_ = second ? bx : ax;
  y_ = second ? by : ay;
  z_ = second ? bz : az;
  return true;
}

int Vehicle::IsInLandingStage(bool tfmb_, float& x_, float& y_, float& z_, float distFactor) {
  const EVehicle* vehicle = GetVehicle();
  if (vehicle == nullptr) return -1;
  // The search starts from the vehicle's position, so the incoming coordinates are never read;
  // they only receive the stop. The last argument asks for a circle that holds the vehicle, not
  // for the nearest stage.
  const EWaitingPoint* stage =
      StageAt(tfmb_ ? kTransporterStageKind : kBoatStageKind, vehicle->GetObjectPosition(), false);
  if (stage == nullptr) return -1;
  const OstVector_cl at = StopOf(*stage, distFactor);
  x_ = at.x;
  y_ = at.y;
  z_ = at.z;
  return stage->GetID();
}

// The role-specific state, read from the role of the vehicle's type; a
// vehicle with another role answers false (-1 for the install target).
bool Vehicle::IsInstalled() {
  return VehicleRoleReadouts::IsInstalled(GetVehicle());
}
bool Vehicle::IsUplifted() {
  return VehicleRoleReadouts::IsUplifted(GetVehicle());
}
bool Vehicle::IsUplifting() {
  return VehicleRoleReadouts::IsUplifting(GetVehicle());
}
bool Vehicle::IsBasketEmpty() {
  return VehicleRoleReadouts::IsBasketEmpty(GetVehicle());
}
bool Vehicle::IsCannonInUse() {
  // Asks about the ladder's cannon only, which the method's general name does not tell.
  return VehicleRoleReadouts::IsLadderCannonInUse(GetVehicle());
}
bool Vehicle::IsFGRBEmpty() {
  return VehicleRoleReadouts::IsBridgeLayerEmpty(GetVehicle());
}
int Vehicle::GetInstallTargetID() const {
  return VehicleRoleReadouts::GetInstallTargetId(GetVehicle());
}
bool Vehicle::HasBoatUploaded() {
  return VehicleRoleReadouts::HasBoatLoaded(GetVehicle());
}
bool Vehicle::IsDecontaminating() const {
  return VehicleRoleReadouts::IsDecontaminating(GetVehicle());
}
bool Vehicle::IsReady() const {
  // Readiness here is that of the crane role.
  return VehicleRoleReadouts::IsCraneReady(GetVehicle());
}
bool Vehicle::IsOnGround() const {
  // Reads the helicopter's state, so it is no general test of whether a vehicle touches the
  // ground.
  return VehicleRoleReadouts::IsHelicopterOnGround(GetVehicle());
}
bool Vehicle::IsSearchlightOn() const {
  return VehicleRoleReadouts::IsSearchlightOn(GetVehicle());
}
bool Vehicle::IsLightOn() const {
  return VehicleRoleReadouts::IsLightOn(GetVehicle());
}
bool Vehicle::HasTransportOnStretcher() const {
  return VehicleRoleReadouts::HasTransportOnStretcher(GetVehicle());
}
bool Vehicle::WasStoppedByRoadblock() const {
  return VehicleRoleReadouts::WasStoppedByRoadblock(GetVehicle());
}
bool Vehicle::IsDriveByShooting() const {
  return VehicleRoleReadouts::IsDriveByShooting(GetVehicle());
}
bool Vehicle::AddRifleToGetawayCar() {
  return VehicleRoleActions::AddRifle(GetVehicle());
}
void Vehicle::ShootOutOfGetawayCar(GameObject* target_, float damage_) {
  // A missing target is passed on as null, not rejected here; the same holds for the other role
  // calls that take an object.
  EGenericObject* target = target_ != nullptr ? target_->GetObject() : nullptr;
  VehicleRoleActions::ShootAt(GetVehicle(), target, damage_);
}
bool Vehicle::IsValidRopeDropPosition(GameObject* target_, float x_, float y_, float z_) const {
  EGenericObject* target = target_ != nullptr ? target_->GetObject() : nullptr;
  return VehicleRoleActions::IsValidRopeDropPosition(GetVehicle(), target,
                                                     OstVector_cl(x_, y_, z_));
}
bool Vehicle::FindReachablePosition(GameObject* obj_, float& tx_, float& ty_, float& tz_) {
  EGenericObject* object = obj_ != nullptr ? obj_->GetObject() : nullptr;
  // The role code works on this copy, so the caller's coordinates change only when a position was
  // found.
  OstVector_cl at(tx_, ty_, tz_);
  if (!VehicleRoleActions::FindReachablePosition(GetVehicle(), object, at)) return false;
  tx_ = at.x;
  ty_ = at.y;
  tz_ = at.z;
  return true;
}
bool Vehicle::CanBeDropped(float x_, float y_, float z_) {
  return VehicleRoleActions::CanBeDropped(GetVehicle(), OstVector_cl(x_, y_, z_));
}
bool Vehicle::CanBeTaken(GameObject* obj_) {
  EGenericObject* object = obj_ != nullptr ? obj_->GetObject() : nullptr;
  return VehicleRoleActions::CanBeTaken(GetVehicle(), object);
}

// The first bridge install point, in the scene's order, that is free (no
// bridge, not taken by a layer) and whose box centre lies within its
// radius of the point: the layer's install place there.
int Vehicle::GetBridgeInstallPoint(float& x_, float& y_, float& z_) {
  EVehicle* vehicle = GetVehicle();
  EScene* scene = EScene::GetInstance();
  const EScene::ActorMap* points = vehicle != nullptr && scene != nullptr
                                       ? scene->GetActorMap(ACTOR_BRIDGEINSTALLPOINT)
                                       : nullptr;
  // Covers a missing vehicle, scene or map alike; the caller's coordinates are untouched on each
  // path that returns -1.
  if (points == nullptr) return -1;
  const OstVector_cl point(x_, y_, z_);
  for (auto* n = points->GetFirst(); n != nullptr; n = points->GetNext(n)) {
    const EBridgeInstallPointActor* bridge = EBridgeInstallPointActor::Of(n->GetValue());
    if (bridge == nullptr || bridge->IsInstalled() || bridge->IsOccupied()) continue;
    const EOrientedBox& box = *bridge->GetOrientedBox();
    // The box centre must lie strictly within the box's own radius of the point, so larger install
    // points are found from farther away.
    if (!((box.GetPosition() - point).GetLength() < box.GetRadius())) continue;
    // What the caller gets back is the approach point worked out for this vehicle, not the box
    // centre that was measured above.
    const OstVector_cl at = bridge->GetApproachPoint(vehicle, TARGET_INSTALL_FGRB, nullptr);
    x_ = at.x;
    y_ = at.y;
    z_ = at.z;
    return bridge->GetID();
  }
  return -1;
}
