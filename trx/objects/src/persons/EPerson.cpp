#include "objects/persons/EPerson.h"

#include "objects/persons/RoleInfo.h"
#include "world/scene/EScene.h"

bool EPersonDanger::SerializeTo(ESerializer& serializer) {
  return serializer.WriteFloat(strength) == 4 && serializer.WriteVector(direction) > 0 &&
         serializer.WriteInt(kind) == 4;
}

bool EPersonDanger::SerializeFrom(ESerializer& serializer) {
  int32_t value = 0;
  if (serializer.ReadFloat(&strength) != 4 || serializer.ReadVector(&direction) <= 0 ||
      serializer.ReadInt(&value) != 4) {
    return false;
  }
  kind = static_cast<EnergyType>(value);
  return true;
}

EPerson::EPerson() : EGenericObject(ACTOR_PERSON) {
  Init();
  m_genderName = kGenderNames[kNoGenderIndex];
}

EPerson::EPerson(EPrototype* prototype) : EGenericObject(ACTOR_PERSON, prototype) {
  Init();
}

EPerson::~EPerson() {
  EPerson::Cleanup();
}

void EPerson::RegisterPersonCreators() {
  EScene::RegisterActorCreator(ACTOR_PERSON, []() -> EActor* { return new EPerson(); });
  EScene::RegisterObjectCreator(
      1, [](EPrototype* prototype) -> ESceneObject* { return new EPerson(prototype); });
}

void EPerson::Init() {
  m_roleInfo = std::make_unique<RoleInfo>(this, ROLE_CIVILIAN);
}

bool EPerson::SerializeTo(ESerializer& serializer) {
  return EGenericObject::SerializeTo(serializer);
}

bool EPerson::SerializeFrom(ESerializer& serializer) {
  return EGenericObject::SerializeFrom(serializer);
}

void EPerson::Cleanup() {
  EGenericObject::Cleanup();
}

bool EPerson::Write(BLFile* file) {
  return EGenericObject::Write(file);
}

bool EPerson::Read(BLFile* file) {
  return EGenericObject::Read(file);
}

void EPerson::Hide() {
  EGenericObject::Hide();
}

bool EPerson::SetModel(const char* model) {
  return EGenericObject::SetModel(model);
}

void EPerson::UpdateChildren() {
  EGenericObject::UpdateChildren();
}

void EPerson::RebuildChildren() {
  EGenericObject::RebuildChildren();
}

void EPerson::PlayDefaultAnimation() {
  EGenericObject::PlayDefaultAnimation();
}

void EPerson::SetInsideWater(bool inside) {
  EGenericObject::SetInsideWater(inside);
}

void EPerson::GetLinkOffset(OstVector_cl& out) {
  EGenericObject::GetLinkOffset(out);
}

void EPerson::ReleaseEntity() {
  EGenericObject::ReleaseEntity();
}

void EPerson::ComputePlacement(OstVector_cl& position, OstMatrix3x3_cl& rotation) {
  EGenericObject::ComputePlacement(position, rotation);
}

bool EPerson::Update() {
  return EGenericObject::Update();
}

void EPerson::SetAnimation(const BLString& name, bool oneShot, bool forceUpdate) {
  m_animationLock = false;
  m_idleVariation = false;
  EGenericObject::SetAnimation(name, oneShot, forceUpdate);
}

void EPerson::UpdateChildTransforms(const OstVector_cl& movement) {
  EGenericObject::UpdateChildTransforms(movement);
}

bool EPerson::UpdateObjectPath(bool force) {
  return EGenericObject::UpdateObjectPath(force);
}

void EPerson::DrawStatus() {}

float EPerson::GetSpeed() const {
  return m_roleInfo ? m_roleInfo->GetSpeed() : 2.0f;
}

bool EPerson::SkipsObjectPathStep() const {
  return (GetObjectFlags() & OF_HIDDEN) != 0 || m_arrested || m_vehicle != nullptr;
}

int EPerson::GetPersonRole() const {
  return static_cast<int>(GetRole());
}

void EPerson::SetRoleInfo(std::unique_ptr<RoleInfo> roleInfo) {
  m_roleInfo = std::move(roleInfo);
}

PersonRole EPerson::GetRole() const {
  return m_roleInfo ? m_roleInfo->GetRole() : ROLE_UNKNOWN;
}

void EPerson::SetRole(PersonRole, bool) {}

void EPerson::SetFleeing(bool) {}

bool EPerson::IsFleeing() const {
  return m_roleInfo && m_roleInfo->IsFleeing();
}

bool EPerson::StartFleeing() {
  return false;
}

void EPerson::SetArrested(bool, EGenericObject*) {}

void EPerson::ReleaseLinkedPerson() {}

void EPerson::SetEnteredHouse(EGenericObject* house) {
  m_enteredHouse = house;
}

void EPerson::UpdateEnteredHouse() {}

void EPerson::SetBeingTreated(bool treated) {
  m_beingTreated = treated;
}

bool EPerson::CanBeCommanded() const {
  return false;
}

bool EPerson::CanGiveWay() const {
  return false;
}

bool EPerson::ShouldRun() const {
  return false;
}

void EPerson::SetAimTarget(EActor* target) {
  m_aimTarget = target ? target->GetID() : -1;
}

void EPerson::ResumePath() {}
