/*
 * Gives scripts a handle to an actor in the scene that can outlive the actor itself. The handle
 * stores the pointer together with the id and serial taken when it was set, and the methods that
 * use the stored actor first check these three against the scene. Once the actor has gone, queries
 * return neutral values, actions do nothing and output parameters keep what the caller put in
 * them.
 */
#include "Scripting/handles/Actor.h"

#include "platform/TextCase.h"
#include "world/actors/EActor.h"
#include "world/actors/EActorServices.h"
#include "world/mapactors/EVirtualObject.h"
#include "world/scene/EScene.h"

Actor::Actor() : m_id(0), m_serial(0), m_actor(nullptr) {}

Actor::Actor(const Actor& Obj_) : m_id(Obj_.m_id), m_serial(Obj_.m_serial), m_actor(Obj_.m_actor) {}

Actor::Actor(EActor* actor_) : m_id(0), m_serial(0), m_actor(nullptr) {
  SetActor(actor_);
}

Actor::~Actor() = default;

// The id and serial are read here, while actor_ is live, because IsInScene needs them later when
// it may not be. Null clears all three and leaves an invalid handle.
void Actor::SetActor(EActor* actor_) {
  m_actor = actor_;
  m_id = actor_ != nullptr ? actor_->GetID() : 0;
  m_serial = actor_ != nullptr ? actor_->GetSerial() : 0;
}

const Actor& Actor::operator=(const Actor& Obj_) {
  m_id = Obj_.m_id;
  m_serial = Obj_.m_serial;
  m_actor = Obj_.m_actor;
  return *this;
}

// The order of the tests matters: a stored address may be stale, so it is compared with the
// scene's entry for the id before it is dereferenced. The serial then catches a new actor that has
// both the id and the address of the old one: a handle with serial 7 fails against an actor with
// serial 9.
bool Actor::IsInScene(int id, unsigned int serial, const EActor* actor) {
  const EScene* scene = EScene::GetInstance();
  // The serial is read only from the scene's live actor.
  return actor != nullptr && scene != nullptr && scene->GetActor(id) == actor &&
         actor->GetSerial() == serial;
}

bool Actor::IsValid() const {
  return IsInScene(m_id, m_serial, m_actor);
}

const char* Actor::GetName() {
  return IsValid() ? m_actor->GetName().GetText() : "";
}

void Actor::GetPosition(float& x_, float& y_, float& z_) {
  if (!IsValid()) return;
  const OstVector_cl p = m_actor->GetPosition();
  x_ = p.x, y_ = p.y, z_ = p.z;
}

void Actor::SetPosition(float, float, float) {}

void Actor::GetBBMidPoint(float& x_, float& y_, float& z_) const {
  if (!IsValid()) return;
  const OstVector_cl p = m_actor->GetPosition();
  x_ = p.x, y_ = p.y, z_ = p.z;
}

// A missing initiator is passed on as null rather than refused, so the approach point is still
// asked for.
void Actor::GetTargetPoint(Actor* Initiator, TargetPoint Pnt, float& x_, float& y_, float& z_) {
  if (!IsValid()) return;
  EActor* initiator = Initiator != nullptr ? Initiator->GetActor() : nullptr;
  const OstVector_cl p = m_actor->GetApproachPoint(initiator, Pnt, 0, 0);
  x_ = p.x, y_ = p.y, z_ = p.z;
}

void Actor::GetTargetPoint(Actor& Initiator, TargetPoint Pnt, float& x_, float& y_, float& z_) {
  GetTargetPoint(&Initiator, Pnt, x_, y_, z_);
}

float Actor::GetBoundingRadius() {
  return IsValid() ? m_actor->GetRadius() : 0.0f;
}

float Actor::GetBoundingRadiusXY() {
  return IsValid() ? m_actor->GetRadius2D() : 0.0f;
}

// Zero also stands for a missing target or an invalid handle, so zero alone does not show that the
// two touch.
float Actor::GetBoundingRadiusDistXYToObject(Actor* Target_) {
  EActor* target = Target_ != nullptr ? Target_->GetActor() : nullptr;
  return IsValid() && target != nullptr ? m_actor->GetDistanceTo(*target) : 0.0f;
}

void Actor::DrawBoundingBox(unsigned char red_, unsigned char green_, unsigned char blue_) {
  if (IsValid()) m_actor->DrawBoundingBox(red_, green_, blue_);
}

// The route finder is told after the terrain has changed, so that it works from the new value.
// False means that nothing was changed.
bool Actor::SetVirtualObjectTerrain(const char* terrain_) {
  if (!IsValid() || m_actor->GetType() != ACTOR_VIRTUAL) return false;
  auto* area = dynamic_cast<EVirtualObject*>(m_actor);
  if (area == nullptr) return false;
  area->SetTerrain(terrain_ != nullptr ? terrain_ : "");
  ERouteFinderServices::Get()->UpdateVirtualObject(area);
  return true;
}

ActorType Actor::GetType() const {
  return IsValid() ? m_actor->GetType() : ACTOR_UNKNOWN;
}

void Actor::Show() {
  if (IsValid()) m_actor->Show();
}

void Actor::Hide() {
  if (IsValid()) m_actor->Hide();
}

// A handle without a live actor counts as hidden.
bool Actor::IsHidden() {
  return !IsValid() || m_actor->IsHidden();
}

int Actor::GetID() const {
  return IsValid() ? m_actor->GetID() : 0;
}

bool Actor::HasName(const char* Name_) {
  if (!IsValid() || Name_ == nullptr) return false;
  return platform::EqualNoCase(m_actor->GetName().GetText(), Name_);
}

bool Actor::HasNamePrefix(const char* Name_) {
  if (!IsValid() || Name_ == nullptr) return false;
  return platform::StartsWithNoCase(m_actor->GetName().GetText(), Name_);
}

void Actor::SetUserData(int Data) {
  if (IsValid()) m_actor->SetUserData(Data);
}

int Actor::GetUserData() const {
  return IsValid() ? m_actor->GetUserData() : 0;
}
