// What a game object carries, tows and leads: the bookkeeping of the links
// and, once per game step, the placement of the carried person, the towed
// object and the led person at the object. Every link is kept as a scene
// id and looked up when it is used; an id the scene does not hold is
// skipped (and kept: a save may be read before the object comes back).
#include "objects/core/EGenericObject.h"

#include "objects/core/EObjectRouteServices.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "world/grid/EGrid.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/EScene.h"

#include <cmath>

namespace {

// A person carries another person ahead of it; a child higher and nearer,
// a diver in water behind it.
const OstVector_cl kCarriedPersonOffset(58.0f, 0.0f, 0.0f);
const OstVector_cl kCarriedChildOffset(43.0f, 0.0f, 35.0f);
const OstVector_cl kDiverCarryOffset(-30.0f, 0.0f, 0.0f);
constexpr int kLinkedPersonPrototypeKind = 1;
constexpr int kLinkedChildGender = 2;
// The ground under a towed object is looked for from this far above it; a
// ground that far from the tower's height is not the towed object's.
constexpr float kTowGroundProbe = 50.0f;
constexpr float kTowMaxHeightStep = 50.0f;
// The leader looks for a free place this near when it starts leading.
constexpr float kLeaderSearchRadius = 100.0f;
constexpr float kLeaderMargin = 0.5f;

EGenericObject* AsLinkedObject(ESceneObject* object) {
  return static_cast<EGenericObject*>(object);
}

bool IsChild(const EPrototype* prototype) {
  return prototype != nullptr && prototype->type == kLinkedPersonPrototypeKind &&
         static_cast<const EPersonPrototype*>(prototype)->gender == kLinkedChildGender;
}

}  // namespace

// --- The links ---

void EGenericObject::RemoveCarriedObject(int id) {
  m_carriedObjects.Remove(id);
}

void EGenericObject::RemoveCarriedObject(EGenericObject* object) {
  if (object == nullptr) return;
  if (GetType() == ACTOR_PERSON && object->GetType() == ACTOR_PERSON) {
    if (m_carriedPersonId != object->GetID()) return;
    object->SetPositionOffset(0.0f);
    object->SetPlacement(PLACEMENT_CUSTOM_PLACEMENT);
    m_carriedPersonId = -1;
    return;
  }
  // An object that is not carried keeps whatever container it has.
  if (!m_carriedObjects.Remove(object->GetID())) return;
  object->SetContainer(nullptr);
}

bool EGenericObject::IsCarryingObject(int id) const {
  return m_carriedObjects.Find(id) != nullptr;
}

EGenericObject* EGenericObject::GetCarriedPerson() const {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || m_carriedPersonId == -1) return nullptr;
  return AsLinkedObject(scene->GetPerson(m_carriedPersonId));
}

EGenericObject* EGenericObject::GetTowedObject() const {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || m_towedObjectId == -1) return nullptr;
  return AsLinkedObject(scene->GetGameObject(m_towedObjectId));
}

EGenericObject* EGenericObject::GetLedPerson() const {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || m_ledPersonId == -1) return nullptr;
  return AsLinkedObject(scene->GetPerson(m_ledPersonId));
}

void EGenericObject::SetTowedObject(int id) {
  m_towedObjectId = id;
  EGenericObject* towed = GetTowedObject();
  if (towed == nullptr) return;
  m_towOffset = towed->m_position - m_position;
  float own[3];
  float its[3];
  Ostra::Math.MatrixToEuler(m_rotation, own[0], own[1], own[2]);
  Ostra::Math.MatrixToEuler(towed->m_rotation, its[0], its[1], its[2]);
  Ostra::Math.EulerToMatrix(its[0] - own[0], its[1] - own[1], its[2] - own[2], m_towRotation);
  // While towed it is a plain collision object.
  if (towed->m_physicsOnLoad) towed->DisablePhysicsSimulation(false);
}

bool EGenericObject::SetLinkedPerson(int id) {
  m_ledPersonId = id;
  // Leading changes the leader's collision shape.
  EObjectRouteServices::Get()->RefreshObject(this);
  if (id == -1) return true;
  OstVector_cl place = m_position;
  if (!EObjectRouteServices::Get()->FindFreePosition(this, place, kLeaderSearchRadius,
                                                     kLeaderMargin, 0))
    return false;
  SetPosition(place);
  return true;
}

// --- The per-step placement ---

void EGenericObject::UpdateCarriedPerson(EGenericObject& person) {
  OstVector_cl offset = kCarriedPersonOffset;
  if (IsChild(person.m_prototype)) offset = kCarriedChildOffset;
  if (HasCommand("Dive") && m_insideWater) offset = kDiverCarryOffset;
  person.SetRotation(m_rotation);
  person.SetPosition(m_position + m_rotation * offset);
  person.SetPositionOffset(m_position.z);
  if (person.IsSelected() && person.m_upperRing != nullptr)
    person.m_upperRing->SetPosition(m_position);
}

void EGenericObject::UpdateTowedObject(EGenericObject& towed) {
  towed.SetRotation(m_rotation * m_towRotation);
  // Straight behind the tower at the distance the towed object started at,
  // whichever side that was.
  OstVector_cl target = m_position - m_rotation.GetColumn(0) * m_towOffset.GetLength();

  float ground = target.z;
  if (EScene* scene = EScene::GetInstance())
    ground = scene->GetGrid().GetGroundHeight(
        OstVector_cl(target.x, target.y, target.z + kTowGroundProbe));
  // The height of the towed object's reference point above its underside.
  float height = towed.m_placement == PLACEMENT_NONE ? towed.m_positionOffset : towed.m_position.z;
  float bottom = 0.0f;
  if (!EObjectRouteServices::Get()->GetCollisionBoxBottom(&towed, bottom))
    bottom = towed.GetBounds().minZ;
  height -= bottom;

  target.z = ground + height;
  if (std::fabs(target.z - m_position.z) > kTowMaxHeightStep) target.z = m_position.z + height;
  towed.SetPosition(target);
  towed.SetPositionOffset(towed.m_placement == PLACEMENT_NONE ? target.z : 0.0f);
}

void EGenericObject::UpdateLedPerson(EGenericObject& person) {
  person.SetRotation(m_rotation);
  OstVector_cl offset;
  person.GetLinkOffset(offset);
  person.SetPosition(m_position + m_rotation * offset);
  if (person.m_placement != m_placement) person.SetPlacement(m_placement);
  if (m_placement == PLACEMENT_NONE) person.SetPositionOffset(m_positionOffset);
  if (person.IsSelected() && person.m_upperRing != nullptr)
    person.m_upperRing->SetPosition(m_position);
}
