/*
 * Extends the actor handle to game objects and narrows it further to persons and vehicles. Each
 * level keeps its own typed pointer to the same actor, filled by the constructors, and its IsValid
 * adds a test of that pointer to the check of the level below. A handle of the wrong kind
 * therefore behaves like one whose actor has gone. Positions, rotations and placement are passed
 * to and from the object, while distances are worked out here.
 */
#include "Scripting/handles/GameObject.h"

#include "baselib/console/BLConsole.h"
#include "objects/core/EGenericObject.h"
#include "objects/persons/EPerson.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "vehicles/vehicle/EVehicle.h"
#include "world/prototypes/EPrototype.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Returned as the distance when there is nothing to measure, so that a script's nearer-than test
// fails. Squaring it overflows a float to infinity.
constexpr float kFarAway = 1e30f;

// The object pointer of a valid actor of a game-object kind; null
// otherwise (an invalid handle's actor may be gone and is not read).
EGenericObject* ObjectOf(const Actor& actor) {
  if (!actor.IsValid()) return nullptr;
  EActor* stored = actor.GetStoredActor();
  if (GameObject::ObjectTypeOf(stored->GetType()) == TYPE_UNKNOWN) return nullptr;
  return dynamic_cast<EGenericObject*>(stored);
}

}  // namespace

GameObject::GameObject() : m_object(nullptr) {}

GameObject::GameObject(const GameObject& Obj_) : Actor(Obj_), m_object(Obj_.m_object) {}

// The actor part is copied even when the kind does not fit. In that case m_object stays null and
// IsValid refuses the handle.
GameObject::GameObject(const Actor* Act_) : m_object(nullptr) {
  if (Act_ == nullptr) return;
  Actor::operator=(*Act_);
  m_object = ObjectOf(*Act_);
}

GameObject::GameObject(EGenericObject* object_) : Actor(object_), m_object(object_) {}

GameObject::~GameObject() = default;

GameObject& GameObject::operator=(const GameObject& Obj_) {
  Actor::operator=(Obj_);
  m_object = Obj_.m_object;
  return *this;
}

// m_object points at the same actor as the base's pointer, so the base check covers its lifetime
// too.
bool GameObject::IsValid() const {
  return Actor::IsValid() && m_object != nullptr;
}

// ObjectOf uses this mapping as its filter: a kind not listed here gives TYPE_UNKNOWN and gets no
// object pointer from an Actor handle. A new game-object kind must therefore be added here too.
GameObjectType GameObject::ObjectTypeOf(ActorType type) {
  switch (type) {
    case ACTOR_OBJECT:
      return TYPE_OBJECT;
    case ACTOR_PERSON:
      return TYPE_PERSON;
    case ACTOR_HOUSE:
      return TYPE_HOUSE;
    case ACTOR_VEHICLE:
      return TYPE_VEHICLE;
    case ACTOR_OPEN_HOUSE:
      return TYPE_OPEN_HOUSE;
    default:
      return TYPE_UNKNOWN;
  }
}

float GameObject::FastSqrt(float squared) {
  // Halves the exponent: exact for even powers of two, up to about 6 %
  // high between them. Scripts compare these distances with thresholds.
  int32_t bits = 0;
  std::memcpy(&bits, &squared, sizeof bits);
  // For 4.0 the bits 0x40800000 lie 0x01000000 above those of 1.0; half of that added back gives
  // 0x40000000, which is 2.0. For 2.0 the result is 1.5 instead of about 1.414. Zero comes out as
  // about 8e-20, so results must not be compared for equality with 0.
  bits = ((bits - 0x3F800000) >> 1) + 0x3F800000;
  float root = 0.0f;
  std::memcpy(&root, &bits, sizeof root);
  return root;
}

// Without placement the height is kept in the position offset, the field that SetPosition writes
// as well, so z is taken from there.
void GameObject::GetPosition(float& x_, float& y_, float& z_) {
  if (!IsValid()) return;
  const OstVector_cl& p = m_object->GetObjectPosition();
  x_ = p.x, y_ = p.y;
  z_ = m_object->GetPlacement() == PLACEMENT_NONE ? m_object->GetPositionOffset() : p.z;
}

void GameObject::SetPosition(float x_, float y_, float z_) {
  if (!IsValid()) return;
  m_object->SetPosition(x_, y_, z_);
  // Without this, GetPosition would go on reporting the old height for an unplaced object. After
  // SetPosition(1, 2, 3) it reads back 3 as z.
  if (m_object->GetPlacement() == PLACEMENT_NONE) m_object->SetPositionOffset(z_);
}

void GameObject::UpdatePlacement() {
  if (!IsValid()) return;
  m_object->SetPlacementDirty(true);
  m_object->UpdatePlacement();
}

// From here on GetPosition takes z from the position offset, which this method does not set
// itself.
void GameObject::SetPlacementNone() {
  if (!IsValid()) return;
  m_object->SetPlacement(PLACEMENT_NONE);
  m_object->DisablePhysics();
  m_object->DisablePhysicsSimulation(false);
}

void GameObject::SetPlacement(FloorPlacement placement_) {
  if (IsValid()) m_object->SetPlacement(placement_);
}

// Only the height is handed back. x_ and y_ serve as input, and the rotation is a local copy whose
// changes are dropped.
void GameObject::ComputePlacement(float& x_, float& y_, float& z_) {
  if (!IsValid()) return;
  OstVector_cl position(x_, y_, z_);
  OstMatrix3x3_cl rotation = m_object->GetObjectRotation();
  m_object->ComputePlacement(position, rotation);
  z_ = position.z;
}

void GameObject::SetRotation(float r00, float r01, float r02, float r10, float r11, float r12,
                             float r20, float r21, float r22) {
  if (IsValid()) {
    m_object->SetRotation(OstMatrix3x3_cl(r00, r01, r02, r10, r11, r12, r20, r21, r22));
  }
}

// Accepts a full matrix like SetRotation but uses only r00 and r10, the heading in the plane, and
// builds an upright rotation about z from them. With r00 = 3 and r10 = 4 the length is 5, so c =
// 0.6 and s = 0.8; the division keeps scale out of the matrix.
void GameObject::SetRotationPutInXY(float r00, float, float, float r10, float, float, float, float,
                                    float) {
  if (!IsValid()) return;
  float c = r00;
  float s = r10;
  const float length = std::sqrt(c * c + s * s);
  // A zero heading stays zero.
  if (length > 0.0f) c /= length, s /= length;
  m_object->SetRotation(OstMatrix3x3_cl(c, -s, 0.0f, s, c, 0.0f, 0.0f, 0.0f, 1.0f));
}

void GameObject::GetRotation(float& r00, float& r01, float& r02, float& r10, float& r11, float& r12,
                             float& r20, float& r21, float& r22) {
  if (!IsValid()) return;
  const float* m = m_object->GetObjectRotation().m;
  r00 = m[0], r01 = m[1], r02 = m[2];
  r10 = m[3], r11 = m[4], r12 = m[5];
  r20 = m[6], r21 = m[7], r22 = m[8];
  BLGetConsole()->PrintLog("Rotation of GameObject: %f %f %f %f %f %f %f %f %f", m[0], m[1], m[2],
                           m[3], m[4], m[5], m[6], m[7], m[8]);
}

// Reads the entity's position, not the object's own. An object without an entity leaves the
// outputs unchanged.
void GameObject::GetModelPosition(float& x_, float& y_, float& z_) {
  OstBaseEntity_cl* entity = IsValid() ? m_object->GetEntity() : nullptr;
  if (entity == nullptr) return;
  const OstVector_cl& p = entity->GetPosition();
  x_ = p.x, y_ = p.y, z_ = p.z;
}

void GameObject::GetInitialPosition(float&, float&, float&) {}

float GameObject::GetPositionOffset() {
  return IsValid() ? m_object->GetPositionOffset() : 0.0f;
}

GameObjectType GameObject::GetObjectType() const {
  return IsValid() ? ObjectTypeOf(m_object->GetType()) : TYPE_UNKNOWN;
}

// Gives null, unlike GetName, when the handle is invalid or the object has no prototype, so the
// caller must test for it. GetPrototypeFileName does the same.
const char* GameObject::GetPrototypeName() {
  const EPrototype* prototype = IsValid() ? m_object->GetPrototype() : nullptr;
  return prototype != nullptr ? prototype->name.GetText() : nullptr;
}

const char* GameObject::GetPrototypeFileName() {
  const EPrototype* prototype = IsValid() ? m_object->GetPrototype() : nullptr;
  return prototype != nullptr ? prototype->file.GetText() : nullptr;
}

// The offset is turned by the entity's rotation first and then moved by its position. With no turn
// and the entity at (10, 20, 0), the offset (1, 2, 0) gives (11, 22, 0).
void GameObject::ConvertRelativeToWorldPosition(float relX, float relY, float relZ, float& worldX,
                                                float& worldY, float& worldZ) {
  OstBaseEntity_cl* entity = IsValid() ? m_object->GetEntity() : nullptr;
  if (entity == nullptr) return;
  const OstVector_cl world =
      entity->GetRotationMatrix() * OstVector_cl(relX, relY, relZ) + entity->GetPosition();
  worldX = world.x, worldY = world.y, worldZ = world.z;
}

float GameObject::Distance(GameObject* obj2) {
  EGenericObject* other = obj2 != nullptr ? obj2->GetObject() : nullptr;
  if (!IsValid() || other == nullptr) return kFarAway;
  const OstVector_cl d = m_object->GetObjectPosition() - other->GetObjectPosition();
  return FastSqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

float GameObject::Distance(GameObject& obj2) {
  return Distance(&obj2);
}

float GameObject::DistanceXY(GameObject* obj2) {
  EGenericObject* other = obj2 != nullptr ? obj2->GetObject() : nullptr;
  if (!IsValid() || other == nullptr) return kFarAway;
  const OstVector_cl d = m_object->GetObjectPosition() - other->GetObjectPosition();
  return FastSqrt(d.x * d.x + d.y * d.y);
}

float GameObject::DistanceXY(GameObject& obj2) {
  return DistanceXY(&obj2);
}

float GameObject::Distance(float x_, float y_, float z_) {
  if (!IsValid()) return kFarAway;
  const OstVector_cl& p = m_object->GetObjectPosition();
  const float dx = p.x - x_, dy = p.y - y_, dz = p.z - z_;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The parameter is unsigned, so a negative number such as -1 arrives as a huge value and fails the
// range test as well.
void GameObject::GetOrientedBBoxPoint(unsigned int corner_, float& x_, float& y_, float& z_) {
  // Corners 0 .. 7; any other number names none.
  if (!IsValid() || corner_ > 7) return;
  const OstVector_cl p = m_object->GetOrientedBBoxPoint(static_cast<int>(corner_));
  x_ = p.x, y_ = p.y, z_ = p.z;
}

void GameObject::DrawOrientedBBox(unsigned char red_, unsigned char green_, unsigned char blue_) {
  if (IsValid()) m_object->DrawOrientedBBox(red_, green_, blue_);
}

bool GameObject::IsInsideMap() {
  return IsValid() && m_object->IsInsideMap();
}

void GameObject::Show() {
  if (IsValid()) m_object->Show();
}

void GameObject::Hide() {
  if (IsValid()) m_object->Hide();
}

bool GameObject::IsHidden() const {
  return !IsValid() || m_object->IsHidden();
}

// Logs the state in the form of two script calls on varName, with the rotation in the same element
// order that GetRotation uses.
void GameObject::DumpObjectPositionAndRotation(const char* varName) {
  if (!IsValid()) return;
  const char* name = varName != nullptr ? varName : "";
  const OstVector_cl& p = m_object->GetObjectPosition();
  const float* m = m_object->GetObjectRotation().m;
  BLConsole* console = BLGetConsole();
  console->PrintLog("%s.SetPosition(%f, %f, %f)", name, p.x, p.y, p.z);
  console->PrintLog("%s.SetRotation(%f, %f, %f, %f, %f, %f, %f, %f, %f)", name, m[0], m[1], m[2],
                    m[3], m[4], m[5], m[6], m[7], m[8]);
}

// --- Person ---

Person::Person() : m_person(nullptr) {}

Person::Person(const Person& Obj_) : GameObject(Obj_), m_person(Obj_.m_person) {}

// For an actor of another kind, say a vehicle, the base part becomes a valid GameObject while
// m_person stays null, so the handle is invalid as a Person.
Person::Person(const Actor* Act_) : GameObject(Act_), m_person(nullptr) {
  // Not through IsValid: this is no person yet while it is being made.
  SetPerson(GameObject::IsValid() ? m_object : nullptr);
}

Person::Person(const GameObject* Obj_) : m_person(nullptr) {
  if (Obj_ == nullptr) return;
  GameObject::operator=(*Obj_);
  SetPerson(Obj_->GetObject());
}

// Only the cast decides here; IsValid still compares the actor type on each call.
Person::Person(EGenericObject* object_)
    : GameObject(object_), m_person(dynamic_cast<EPerson*>(object_)) {}

Person::Person(EPerson* person_) : GameObject(person_), m_person(person_) {}

Person::~Person() = default;

Person& Person::operator=(const Person& Obj_) {
  GameObject::operator=(Obj_);
  m_person = Obj_.m_person;
  return *this;
}

void Person::SetPerson(EGenericObject* object_) {
  m_person = nullptr;
  if (object_ != nullptr && object_->GetType() == ACTOR_PERSON) {
    m_person = dynamic_cast<EPerson*>(object_);
  }
}

bool Person::IsValid() const {
  // The type is read last, because m_actor may be dereferenced only after the base check has found
  // it in the scene.
  return GameObject::IsValid() && m_person != nullptr && m_actor->GetType() == ACTOR_PERSON;
}

// --- Vehicle ---

Vehicle::Vehicle() : m_vehicle(nullptr) {}

Vehicle::Vehicle(const Vehicle& Obj_) : GameObject(Obj_), m_vehicle(Obj_.m_vehicle) {}

// As for Person, the base resolves m_object first, and SetVehicle then accepts it only if its type
// is ACTOR_VEHICLE.
Vehicle::Vehicle(const Actor* Act_) : GameObject(Act_), m_vehicle(nullptr) {
  SetVehicle(GameObject::IsValid() ? m_object : nullptr);
}

Vehicle::Vehicle(const GameObject* Obj_) : m_vehicle(nullptr) {
  if (Obj_ == nullptr) return;
  GameObject::operator=(*Obj_);
  SetVehicle(Obj_->GetObject());
}

Vehicle::Vehicle(EGenericObject* object_)
    : GameObject(object_), m_vehicle(dynamic_cast<EVehicle*>(object_)) {}

Vehicle::Vehicle(EVehicle* vehicle_) : GameObject(vehicle_), m_vehicle(vehicle_) {}

Vehicle::~Vehicle() = default;

Vehicle& Vehicle::operator=(const Vehicle& Obj_) {
  GameObject::operator=(Obj_);
  m_vehicle = Obj_.m_vehicle;
  return *this;
}

// The pointer is cleared first, so a refused object does not leave the handle on an earlier
// vehicle.
void Vehicle::SetVehicle(EGenericObject* object_) {
  m_vehicle = nullptr;
  if (object_ != nullptr && object_->GetType() == ACTOR_VEHICLE) {
    m_vehicle = dynamic_cast<EVehicle*>(object_);
  }
}

bool Vehicle::IsValid() const {
  return GameObject::IsValid() && m_vehicle != nullptr && m_actor->GetType() == ACTOR_VEHICLE;
}
