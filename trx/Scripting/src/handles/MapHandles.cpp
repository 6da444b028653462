/*
 * Provides the script handles for fires, paths and spawn points. Each pairs the checked actor part
 * with a typed pointer, which is either given directly or set by Attach after a type test, and
 * goes through IsValid before using it. A handle built from an actor of another kind keeps the
 * actor part but stays invalid. SpawnPoint can also create an object in the scene and returns it
 * wrapped in a GameObject.
 */
#include "Scripting/handles/MapHandles.h"

#include "environment/fire/EFireObject.h"
#include "objects/core/EGenericObject.h"
#include "world/mapactors/EPath.h"
#include "world/mapactors/ESpawnPoint.h"
#include "world/prototypes/EMaterial.h"
#include "world/scene/EScene.h"

namespace {

// The stored actor of a valid handle when it has the kind; null otherwise
// (an invalid handle's actor may be gone and is not read).
EActor* ActorOfKind(const Actor& actor, ActorType type) {
  // The qualified call runs just the base check, whatever IsValid the handle's own class has. The
  // constructors pass *this while their typed pointer is still null, and their own check would
  // refuse that.
  return actor.Actor::IsValid() && actor.GetStoredActor()->GetType() == type
             ? actor.GetStoredActor()
             : nullptr;
}

}  // namespace

// --- FireObject ---

FireObject::FireObject() : m_fire(nullptr) {}

FireObject::FireObject(const FireObject& Obj_) : Actor(Obj_), m_fire(Obj_.m_fire) {}

FireObject::FireObject(const Actor* Act_) : m_fire(nullptr) {
  if (Act_ == nullptr) return;
  Actor::operator=(*Act_);
  Attach(ActorOfKind(*this, ACTOR_FIREOBJECT));
}

FireObject::FireObject(EFireObject* fire_) : Actor(fire_), m_fire(fire_) {}

FireObject::~FireObject() = default;

FireObject& FireObject::operator=(const FireObject& Obj_) {
  Actor::operator=(Obj_);
  m_fire = Obj_.m_fire;
  return *this;
}

// FireObject::IsValid does not compare the type again, so a wrong kind has to be turned away here.
void FireObject::Attach(EActor* actor_) {
  m_fire = actor_ != nullptr && actor_->GetType() == ACTOR_FIREOBJECT
               ? dynamic_cast<EFireObject*>(actor_)
               : nullptr;
}

bool FireObject::IsValid() const {
  return Actor::IsValid() && m_fire != nullptr;
}

void FireObject::Burn() {
  if (IsValid()) m_fire->Burn();
}

void FireObject::SetTemperature(float degree_) {
  if (IsValid()) m_fire->SetTemperature(degree_);
}

// Zero stands for an invalid handle as well as for a fire without a material.
float FireObject::GetMaxMaterialTemperature() const {
  const EMaterial* material = IsValid() ? m_fire->GetMaterial() : nullptr;
  return material != nullptr ? material->maxTemp : 0.0f;
}

void FireObject::SetMaterial(const char* material_) {
  if (IsValid()) m_fire->SetMaterial(material_ != nullptr ? material_ : "");
}

void FireObject::Large() {
  if (IsValid()) m_fire->StartLarge();
}

void FireObject::Small() {
  if (IsValid()) m_fire->StartSmall();
}

void FireObject::StopLarge() {
  if (IsValid()) m_fire->StopLarge();
}

void FireObject::StopSmall() {
  if (IsValid()) m_fire->StopSmall();
}

// Makes both stop calls without asking which of the two was started, and then applies negative
// energy to the fire.
void FireObject::Stop() {
  if (!IsValid()) return;
  m_fire->StopSmall();
  m_fire->StopLarge();
  m_fire->ApplyEnergy(-1000000.0f, 1000.0f, nullptr);
}

bool FireObject::IsBurning() {
  return IsValid() && m_fire->IsBurning();
}

// Judged by the remaining fuel alone, independently of IsBurning. An invalid handle does not count
// as burned.
bool FireObject::IsBurned() {
  return IsValid() && m_fire->GetFuel() <= 0.0f;
}

// --- Path ---

Path::Path() : m_path(nullptr) {}

Path::Path(const Path& Obj_) : Actor(Obj_), m_path(Obj_.m_path) {}

Path::Path(const Actor* Act_) : m_path(nullptr) {
  if (Act_ == nullptr) return;
  Actor::operator=(*Act_);
  // The stored actor is read only after the source handle has passed its check; otherwise m_path
  // stays null.
  if (Act_->IsValid()) Attach(Act_->GetStoredActor());
}

Path::Path(EPath* path_) : Actor(path_), m_path(path_) {}

Path::~Path() = default;

const Path& Path::operator=(const Path& Obj_) {
  if (&Obj_ == this) return *this;
  Actor::operator=(Obj_);
  m_path = Obj_.m_path;
  return *this;
}

void Path::Attach(EActor* actor_) {
  m_path =
      actor_ != nullptr && actor_->GetType() == ACTOR_PATH ? dynamic_cast<EPath*>(actor_) : nullptr;
}

// The type comes last because m_actor may be read only once the base check has passed.
bool Path::IsValid() const {
  return Actor::IsValid() && m_path != nullptr && m_actor->GetType() == ACTOR_PATH;
}

void Path::SetOnFinishDeleteObject(bool delete_) {
  if (IsValid()) m_path->SetOnFinishDeleteObject(delete_);
}

// True is also the answer for an invalid handle, so it does not prove that the option was set on a
// path.
bool Path::GetOnFinishDeleteObject() const {
  return !IsValid() || m_path->GetOnFinishDeleteObject();
}

void Path::SetPathType(PathType type_) {
  if (IsValid()) m_path->SetPathType(type_);
}

PathType Path::GetPathType() const {
  return IsValid() ? static_cast<PathType>(m_path->GetPathType()) : PATH_FORWARD;
}

// On false the outputs still hold whatever the caller had in them, so the result must be looked at
// first.
bool Path::GetStartPositionOfPath(float& x_, float& y_, float& z_) {
  if (!IsValid()) return false;
  const OstVector_cl p = m_path->GetStartPosition();
  x_ = p.x, y_ = p.y, z_ = p.z;
  return true;
}

// An invalid handle also gives 0, which looks the same as a point at no distance from the path.
float Path::GetDistance(float x_, float y_, float z_) const {
  return IsValid() ? m_path->GetDistance(OstVector_cl(x_, y_, z_)) : 0.0f;
}

// --- SpawnPoint ---

SpawnPoint::SpawnPoint() : m_spawnPoint(nullptr) {}

SpawnPoint::SpawnPoint(const SpawnPoint& Obj_) : Actor(Obj_), m_spawnPoint(Obj_.m_spawnPoint) {}

SpawnPoint::SpawnPoint(const Actor* Act_) : m_spawnPoint(nullptr) {
  if (Act_ == nullptr) return;
  Actor::operator=(*Act_);
  Attach(ActorOfKind(*this, ACTOR_SPAWNPOINT));
}

SpawnPoint::SpawnPoint(ESpawnPoint* spawnPoint_) : Actor(spawnPoint_), m_spawnPoint(spawnPoint_) {}

SpawnPoint::~SpawnPoint() = default;

SpawnPoint& SpawnPoint::operator=(const SpawnPoint& Obj_) {
  Actor::operator=(Obj_);
  m_spawnPoint = Obj_.m_spawnPoint;
  return *this;
}

void SpawnPoint::Attach(EActor* actor_) {
  m_spawnPoint = actor_ != nullptr && actor_->GetType() == ACTOR_SPAWNPOINT
                     ? dynamic_cast<ESpawnPoint*>(actor_)
                     : nullptr;
}

bool SpawnPoint::IsValid() const {
  return Actor::IsValid() && m_spawnPoint != nullptr;
}

void SpawnPoint::GetPosition(float& x_, float& y_, float& z_) {
  if (!IsValid()) return;
  const OstVector_cl p = m_spawnPoint->GetPosition();
  x_ = p.x, y_ = p.y, z_ = p.z;
}

// Returns an empty handle when a step fails, so the caller must test IsValid on the result. The
// entries are tested before ChoosePrototype is called, since an empty list offers nothing to
// choose from. The cast refuses a created actor that is not a game object, and only after it can
// the name and physics calls be made.
GameObject SpawnPoint::SpawnSingleObject(const char* Name_) {
  EScene* scene = EScene::GetInstance();
  if (!IsValid() || scene == nullptr) return GameObject();
  if (m_spawnPoint->GetEntries().empty()) return GameObject();
  auto* object =
      dynamic_cast<EGenericObject*>(scene->CreateObject(m_spawnPoint->ChoosePrototype()));
  if (object == nullptr) return GameObject();
  object->SetName(Name_ != nullptr ? Name_ : "");
  object->DisablePhysicsSimulation(false);
  return GameObject(object);
}

void SpawnPoint::SetEnabled(bool Enabled_) {
  if (IsValid()) m_spawnPoint->SetEnabled(Enabled_);
}
