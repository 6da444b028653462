// GameObject's object state: animation, flags, particle effects, fire and
// burning, lights, equipment, carrying, hydrant and hose, bridges, waiting
// points and the prototype. Thin forwarders to the game object, after the
// handle's validity test.
#include "Scripting/handles/GameObject.h"
#include "Scripting/handles/HandleLists.h"
#include "Scripting/handles/MapHandles.h"
#include "baselib/console/BLConsole.h"
#include "environment/fire/EFireObject.h"
#include "gameobject/GameObjectTargets.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectVehicleServices.h"
#include "objects/persons/EPerson.h"
#include "vehicles/roles/VehicleRoleReadouts.h"
#include "vehicles/vehicle/EVehicle.h"
#include "world/grid/EGrid.h"
#include "world/mapactors/EWaitingPoint.h"
#include "world/prototypes/EAnimationInfo.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/EScene.h"

#include <strings.h>

#include <cmath>

// --- Animation ---

bool GameObject::HasAnimation(const char* Anim_) {
  const EGenericObject* object = GetObject();
  // The tests run from left to right, so a missing object or a null name gives false before the
  // name reaches the object.
  return object != nullptr && Anim_ != nullptr && object->HasAnimation(Anim_);
}

void GameObject::SetAnimation(const char* Anim_) {
  // This runs before the handle is tested, so the log shows the request even when there is no
  // object to animate. A null name is logged as empty text, because passing null for %s is
  // undefined.
  BLGetConsole()->PrintLog("set animation %s", Anim_ != nullptr ? Anim_ : "");
  EGenericObject* object = GetObject();
  if (object != nullptr && Anim_ != nullptr) object->SetAnimation(BLString(Anim_), false, false);
}

// True only when the object has a current animation, that animation resolves to an entry, and the
// entry's name equals the given one. A missing link anywhere in that chain gives false.
bool GameObject::IsCurrentAnimation(const char* Anim_) {
  const EGenericObject* object = GetObject();
  if (object == nullptr || Anim_ == nullptr) return false;
  EAnimationInfo* current = object->GetCurrentAnimation();
  if (current == nullptr) return false;
  // The name compared is that of the resolved entry, not of the animation info the object holds,
  // so both steps can yield null and both are tested.
  const EAnimationInfo* resolved = current->Resolve();
  return resolved != nullptr && resolved->name == Anim_;
}

bool GameObject::IsAnimationFinished() const {
  const EGenericObject* object = GetObject();
  // No object counts as finished, unlike the other queries here that answer false. A script loop
  // that waits for the animation to end therefore stops once the object is gone.
  return object == nullptr || object->IsAnimationFinished();
}

void GameObject::StopAnimation() {
  if (EGenericObject* object = GetObject()) object->StopAnimation();
}

void GameObject::SetAnimationTime(float time_) {
  if (EGenericObject* object = GetObject()) object->SetAnimationTime(time_, true);
}

// --- Flags ---

int GameObject::GetFlags() const {
  const EGenericObject* object = GetObject();
  // The object's flags are handled as unsigned bits and cast to int for scripts, so a set top bit
  // shows as a negative number. A result of 0 means either no flags or no object.
  return object != nullptr ? static_cast<int>(object->GetObjectFlags()) : 0;
}

void GameObject::SetFlags(int flags_) {
  if (EGenericObject* object = GetObject()) object->SetFlags(static_cast<uint32_t>(flags_));
}

void GameObject::ClearFlags() {
  if (EGenericObject* object = GetObject()) object->ClearFlags();
}

bool GameObject::IsFlagSet(int flag_) const {
  // Any shared bit is enough: with flags 2 and a mask of 6, 2 & 6 is 2 and the answer is true. A
  // mask of 0 always gives false, and so does a missing object, since GetFlags then returns 0.
  return (static_cast<uint32_t>(GetFlags()) & static_cast<uint32_t>(flag_)) != 0;
}

void GameObject::SetFlag(int flag_) {
  if (EGenericObject* object = GetObject()) object->SetFlag(static_cast<uint32_t>(flag_));
}

void GameObject::ClearFlag(int flag_) {
  if (EGenericObject* object = GetObject()) object->ClearFlag(static_cast<uint32_t>(flag_));
}

void GameObject::ToggleFlag(int flag_) {
  if (EGenericObject* object = GetObject()) object->ToggleFlag(static_cast<uint32_t>(flag_));
}

// --- Particle effects ---

void GameObject::StartParticleEffect() {
  if (EGenericObject* object = GetObject()) object->StartParticleEffect();
}

void GameObject::StopParticleEffect() {
  if (EGenericObject* object = GetObject()) object->StopParticleEffect();
}

void GameObject::SetParticleEffectStrength(const float strength_) {
  if (EGenericObject* object = GetObject()) object->SetParticleEffectStrength(strength_);
}

void GameObject::SetParticleEffectDirection(const float x, const float y, const float z) {
  // The three components are packed into a vector as given; nothing here normalises them.
  if (EGenericObject* object = GetObject())
    object->SetParticleEffectDirection(OstVector_cl(x, y, z));
}

void GameObject::SetParticleEffectSpeed(const float constant) {
  if (EGenericObject* object = GetObject()) object->SetParticleEffectSpeed(constant);
}

void GameObject::SetParticleEffectSize(const float size) {
  if (EGenericObject* object = GetObject()) object->SetParticleEffectSize(size);
}

// --- Fire and burning ---

ObjectBurnStatus GameObject::GetBurningStatus() const {
  const EGenericObject* object = GetObject();
  // A missing object reads as OBS_NORMAL, so callers cannot tell it from an unburned one by this
  // value alone.
  return object != nullptr ? object->GetBurnStatus() : OBS_NORMAL;
}

void GameObject::Burn() {
  EGenericObject* object = GetObject();
  if (object == nullptr) return;
  // Fire is started on the object's separate fire objects, not on the object itself, so an object
  // with an empty array is left unchanged. Entries may be null and are skipped.
  const BLArray<EFireObject*>& fires = object->GetFireObjects();
  for (int i = 0; i < fires.GetSize(); ++i)
    if (fires[i] != nullptr) fires[i]->Burn();
}

void GameObject::StopBurning() {
  EGenericObject* object = GetObject();
  if (object == nullptr) return;
  const BLArray<EFireObject*>& fires = object->GetFireObjects();
  for (int i = 0; i < fires.GetSize(); ++i)
    if (fires[i] != nullptr) fires[i]->StopBurning();
}

bool GameObject::IsBurning() {
  const EGenericObject* object = GetObject();
  return object != nullptr && object->IsBurning();
}

bool GameObject::IsBurningInside() {
  const EGenericObject* object = GetObject();
  return object != nullptr && object->IsBurningInside();
}

bool GameObject::IsBurningOutside() {
  const EGenericObject* object = GetObject();
  return object != nullptr && object->IsBurningOutside();
}

void GameObject::SetFireObjectBurning(const char* name_) {
  EGenericObject* object = GetObject();
  if (object != nullptr && name_ != nullptr) object->SetFireObjectBurning(name_);
}

bool GameObject::IsFireObjectBurning(const char* name_) {
  const EGenericObject* object = GetObject();
  return object != nullptr && name_ != nullptr && object->IsFireObjectBurning(name_);
}

// Searches the fire objects in array order and wraps the first whose name matches; later ones of
// the same name are not reached. No object, a null name or no match all give a default-constructed
// handle, so the caller has to test the result.
FireObject GameObject::GetFireChild(const char* name_) {
  EGenericObject* object = GetObject();
  if (object == nullptr || name_ == nullptr) return FireObject();
  const BLArray<EFireObject*>& fires = object->GetFireObjects();
  for (int i = 0; i < fires.GetSize(); ++i)
    if (fires[i] != nullptr && fires[i]->GetName() == name_) return FireObject(fires[i]);
  return FireObject();
}

bool GameObject::HasFireChilds() const {
  const EGenericObject* object = GetObject();
  return object != nullptr && object->HasFireChilds();
}

int GameObject::GetNumActiveFireChilds() const {
  const EGenericObject* object = GetObject();
  if (object == nullptr) return 0;
  // A vehicle is counted by its wreck state, not by its fire objects: 1 until it is wrecked, 0
  // afterwards. The loop below is for all other kinds.
  if (object->GetType() == ACTOR_VEHICLE)
    return EObjectVehicleServices::Get()->IsWrecked(object) ? 0 : 1;
  // Counts only entries that exist and burn: of four entries, one null, one out and two burning,
  // the result is 2.
  int burning = 0;
  const BLArray<EFireObject*>& fires = object->GetFireObjects();
  for (int i = 0; i < fires.GetSize(); ++i)
    if (fires[i] != nullptr && fires[i]->IsBurning()) ++burning;
  return burning;
}

void GameObject::Explode() {
  if (EGenericObject* object = GetObject()) object->Explode();
}

void GameObject::Explode(float force) {
  if (EGenericObject* object = GetObject()) object->Explode(force);
}

void GameObject::AddExplosionForceField(const char* material_) {
  EGenericObject* object = GetObject();
  EScene* scene = EScene::GetInstance();
  if (object == nullptr || scene == nullptr || material_ == nullptr) return;
  // The force field takes the material by reference, so it is added only when the scene knows the
  // name; an unknown name does nothing.
  if (const EMaterial* material = scene->FindMaterial(material_))
    object->AddExplosionForceField(*material);
}

bool GameObject::IsWaterCannonActive() {
  return VehicleRoleReadouts::IsWaterCannonActive(GetObject());
}

// Exposes the persons around the object in two steps: the grid supplies candidates, then the exact
// distance decides. A negative radius is refused, while a radius of 0 still reaches a person at
// exactly the object's position.
void GameObject::CheckContamination(int contamType_, float radius_) {
  EGenericObject* object = GetObject();
  EScene* scene = EScene::GetInstance();
  if (object == nullptr || scene == nullptr || radius_ < 0.0f) return;
  const OstVector_cl at = object->GetObjectPosition();
  // The candidates are gathered into this local list first, so exposing a person happens while
  // walking the list and not during the grid search.
  BLList<EActor*> around;
  scene->GetGrid().GetActorsAround(at.x, at.y, at.z, around, radius_, ACTOR_PERSON);
  for (auto* n = around.GetHead(); n != nullptr; n = n->GetNext()) {
    auto* person = dynamic_cast<EPerson*>(n->GetValue());
    if (person == nullptr) continue;
    const OstVector_cl d = person->GetObjectPosition() - at;
    // Height counts as well, and the limit is inclusive: an offset of (3, 4, 0) gives a distance
    // of 5, which is exposed at radius 5 but not at 4.9.
    if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) <= radius_)
      person->ExposeContamination(static_cast<ContaminationType>(contamType_));
  }
}

// --- Lights ---

void GameObject::EnableBlueLights(bool enable_) {
  if (EGenericObject* object = GetObject()) object->EnableBlueLights(enable_);
}

void GameObject::EnableHeadLights(bool enable_) {
  if (EGenericObject* object = GetObject()) object->EnableHeadLights(enable_);
}

void GameObject::EnableBreakLights(bool enable_) {
  if (EGenericObject* object = GetObject()) object->EnableBreakLights(enable_);
}

void GameObject::EnableSpecialLights(bool enable_) {
  if (EGenericObject* object = GetObject()) object->EnableSpecialLights(enable_);
}

void GameObject::EnableTrafficLight(TrafficLightType type_) {
  if (EGenericObject* object = GetObject()) object->EnableTrafficLight(type_);
}

void GameObject::SetLightEnabled(int id_, bool enable_) {
  if (EGenericObject* object = GetObject()) object->SetLightEnabled(id_, enable_);
}

// --- Equipment, carrying and other state ---

namespace {

// Narrows an object to a person. Null and every other kind give null, so the equipment methods
// need just one test on the result.
EPerson* PersonObject(EGenericObject* object) {
  return object != nullptr && object->GetType() == ACTOR_PERSON ? dynamic_cast<EPerson*>(object)
                                                                : nullptr;
}

}  // namespace

EquipmentType GameObject::GetEquipment() const {
  const EPerson* person = PersonObject(GetObject());
  return person != nullptr ? person->GetEquipment() : EQUIP_NONE;
}

bool GameObject::IsEquipped() const {
  // Built on GetEquipment, so a missing object or one that is not a person counts as unequipped.
  return GetEquipment() != EQUIP_NONE;
}

void GameObject::SetEquipment(EquipmentType Equip_) {
  if (EPerson* person = PersonObject(GetObject())) person->SetEquipment(Equip_);
}

bool GameObject::IsCarryingAnything() const {
  const EGenericObject* object = GetObject();
  // The carried person and the carried objects are kept apart, so either one suffices. A person id
  // of -1 means nobody is carried.
  return object != nullptr &&
         (object->GetCarriedPersonId() != -1 || !object->GetCarriedObjects().IsEmpty());
}

bool GameObject::IsCarryingObjects() const {
  const EGenericObject* object = GetObject();
  return object != nullptr && !object->GetCarriedObjects().IsEmpty();
}

// Turns the carried ids into handles, in the order of the id list: ids 12 and 40 end up in slots 0
// and 1. Without an object the list comes back as constructed.
GameObjectList GameObject::GetCarriedObjects() {
  GameObjectList list;
  const EGenericObject* object = GetObject();
  if (object == nullptr) return list;
  const BLList<int>& ids = object->GetCarriedObjects();
  // The size is set before filling, because SetAt below writes to slots by index.
  list.SetNum(ids.GetCount());
  int next = 0;
  for (auto* n = ids.GetHead(); n != nullptr; n = n->GetNext())
    list.SetAt(next++, new GameObject(gameobject::GameObjectById(n->GetValue())));
  return list;
}

bool GameObject::IsPulling() const {
  const EGenericObject* object = GetObject();
  // An id of -1 means nothing is towed.
  return object != nullptr && object->GetTowedObjectId() != -1;
}

bool GameObject::IsCarried() const {
  const EGenericObject* object = GetObject();
  // The reverse view of carrying: this reads the carrier's id stored on the carried object, where
  // -1 means no carrier.
  return object != nullptr && object->GetCarrierId() != -1;
}

bool GameObject::IsMoving() const {
  const EGenericObject* object = GetObject();
  return object != nullptr && object->IsMoving();
}

bool GameObject::IsSelected() const {
  const EGenericObject* object = GetObject();
  return object != nullptr && object->IsSelected();
}

void GameObject::Select() {
  EGenericObject* object = GetObject();
  EScene* scene = EScene::GetInstance();
  // An object already selected is left alone, so the scene is not told of the same selection
  // twice.
  if (object == nullptr || object->IsSelected()) return;
  // The scene is told before the object marks itself, so during this call the object still reports
  // itself as unselected. Without a scene the object is marked all the same.
  if (scene != nullptr) scene->Select(object);
  object->Select();
}

void GameObject::Deselect() {
  EGenericObject* object = GetObject();
  EScene* scene = EScene::GetInstance();
  // Mirror of Select: only a selected object goes on, and the scene hears of it while the object
  // still reports itself as selected.
  if (object == nullptr || !object->IsSelected()) return;
  if (scene != nullptr) scene->Deselect(object);
  object->Deselect();
}

bool GameObject::IsInsideWater() const {
  const EGenericObject* object = GetObject();
  return object != nullptr && object->IsInsideWater();
}

bool GameObject::IsShooted() const {
  const EGenericObject* object = GetObject();
  return object != nullptr && object->IsShot();
}

bool GameObject::IsJumppad() const {
  const EGenericObject* object = GetObject();
  return object != nullptr && object->IsJumppad();
}

bool GameObject::IsRoadblock() const {
  const EGenericObject* object = GetObject();
  return object != nullptr && object->IsRoadblock();
}

// Decides by the prototype's terrain name for the current burn state, so the same object can start
// or stop being a barricade as it burns. A half-burned object, for example, is judged by
// terrainNames[1].
bool GameObject::IsBarricade() {
  const EGenericObject* object = GetObject();
  const EPrototype* prototype = object != nullptr ? object->GetPrototype() : nullptr;
  if (prototype == nullptr) return false;
  int state = -1;
  switch (object->GetBurnStatus()) {
    case OBS_NORMAL:
      state = 0;
      break;
    case OBS_HALFBURNED:
      state = 1;
      break;
    case OBS_FULLBURNED:
      state = 2;
      break;
    // Any other burn state has no terrain name here; returning at once keeps the initial -1 from
    // being used as an index.
    default:
      return false;
  }
  return prototype->terrainNames[state] == "Barricade";
}

bool GameObject::IsHydrant() const {
  const EGenericObject* object = GetObject();
  const EPrototype* prototype = object != nullptr ? object->GetPrototype() : nullptr;
  // Compares the first seven letters of the prototype's name without regard to case: "hydrant_02"
  // matches, "OldHydrant" does not.
  return prototype != nullptr && strncasecmp(prototype->name.GetText(), "Hydrant", 7) == 0;
}

bool GameObject::IsHydrantInUse() const {
  const EGenericObject* object = GetObject();
  return object != nullptr && object->IsHydrantInUse();
}

void GameObject::SetHydrantInUse(bool Flag_) {
  if (EGenericObject* object = GetObject()) object->SetHydrantInUse(Flag_);
}

int GameObject::GetFirehoseID() const {
  const EGenericObject* object = GetObject();
  // 0 stands for no hose as well as for no object.
  return object != nullptr && object->GetFireHose() != nullptr ? object->GetFireHose()->GetID() : 0;
}

void GameObject::GetFirehoseWaypoints(int which_, float& x1_, float& y1_, float& z1_, float& x2_,
                                      float& y2_, float& z2_) {
  // The hose's crossing pairs come with the fire hose; until then a hose
  // has none and the outputs stay as they are.
  (void)which_, (void)x1_, (void)y1_, (void)z1_, (void)x2_, (void)y2_, (void)z2_;
}

int GameObject::GetNumFirehoseWaypoints(float x_, float y_) {
  (void)x_, (void)y_;
  // Zero agrees with GetFirehoseWaypoints, which fills in nothing: a loop over this count never
  // asks for a pair.
  return 0;
}

float GameObject::GetSpeed() {
  const EGenericObject* object = GetObject();
  return object != nullptr ? object->GetSpeed() : 0.0f;
}

void GameObject::SetSpeed(float Spd_) {
  if (EGenericObject* object = GetObject()) object->SetSpeed(Spd_);
}

void GameObject::ChangePrototype(const char* Proto) {
  EGenericObject* object = GetObject();
  if (object != nullptr && Proto != nullptr) object->ChangePrototype(Proto);
}

int GameObject::GetParentHouseID() const {
  const EGenericObject* object = GetObject();
  // No object gives -1 here, whereas GetContainerObjectID below uses 0 for none; callers must not
  // mix up the two.
  return object != nullptr ? object->GetParentHouseId() : -1;
}

int GameObject::GetContainerObjectID() const {
  const EGenericObject* object = GetObject();
  const EGenericObject* container = object != nullptr ? object->GetContainer() : nullptr;
  return container != nullptr ? container->GetID() : 0;
}

// --- Bridges ---

bool GameObject::IsBridge() const {
  // The prototypes carry no bridge mark: no object is a bridge.
  return false;
}

bool GameObject::IsPontonBridge() {
  const EGenericObject* object = GetObject();
  return object != nullptr && object->IsPontoonBridge();
}

bool GameObject::IsBridgeInstalled() {
  const EGenericObject* object = GetObject();
  const EActor* point = object != nullptr ? object->GetBridgeInstallPoint() : nullptr;
  // Whether a bridge is there is asked of the install point, not of the object, so an object
  // without such a point answers false.
  return point != nullptr && EObjectVehicleServices::Get()->HasBridge(point);
}

bool GameObject::IsBridgeInUse() {
  const EGenericObject* object = GetObject();
  // No object counts as in use, so a script waiting for a free bridge does not take a missing one
  // as free. An existing object without an install point gives false.
  if (object == nullptr) return true;
  const EActor* point = object->GetBridgeInstallPoint();
  return point != nullptr && EObjectVehicleServices::Get()->IsBridgeInUse(point);
}

int GameObject::GetBridgeInstallPoint() {
  const EGenericObject* object = GetObject();
  const EActor* point = object != nullptr ? object->GetBridgeInstallPoint() : nullptr;
  // -1 covers both a missing object and an object without an install point.
  return point != nullptr ? point->GetID() : -1;
}

// --- Waiting points ---

bool GameObject::IsWaitingPointCreationEnabled() const {
  const EGenericObject* object = GetObject();
  return object != nullptr && object->IsWaitingPointCreationEnabled();
}

void GameObject::EnableWaitingPointCreation(bool enable_) {
  if (EGenericObject* object = GetObject()) object->EnableWaitingPointCreation(enable_);
}

bool GameObject::HasWaitingPoint() const {
  const EGenericObject* object = GetObject();
  return object != nullptr && object->GetOwnWaitingPoint() != nullptr;
}

bool GameObject::AddWaitingPoint() {
  EGenericObject* object = GetObject();
  return object != nullptr && object->AddWaitingPoint() != nullptr;
}

bool GameObject::AddWaitingPoint(float gazerRadius_, float catchmentRadius_) {
  EGenericObject* object = GetObject();
  EWaitingPoint* point = object != nullptr ? object->AddWaitingPoint() : nullptr;
  // The radii are set only on a point that was really obtained; otherwise the caller gets false
  // and nothing is changed here.
  if (point == nullptr) return false;
  point->SetRadius(gazerRadius_);
  point->SetCatchmentRadius(catchmentRadius_);
  return true;
}

bool GameObject::RemoveWaitingPoint() {
  EGenericObject* object = GetObject();
  return object != nullptr && object->RemoveWaitingPoint();
}
