// The base role's behaviour, which reads its vehicle (so it stands beside
// the vehicle, above the role's interface).
#include "vehicles/vehicle/EVehicleRole.h"

#include "objects/core/EObject.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "vehicles/vehicle/EVehicle.h"
#include "world/mapactors/EWaitingPoint.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/scene/EScene.h"

// Gives a vehicle role its defaults and the tools that derived roles share. The record, file,
// start and update hooks do nothing and report success, so a role without state of its own need
// not override them. The rest reads the vehicle through m_vehicle. An attachment goes through
// MakeAttachment once, through PlaceAttachment whenever it has to follow the vehicle, and through
// ReleaseAttachment, which deletes the object the first step made.
bool EVehicleRole::SerializeTo(ESerializer& serializer) {
  (void)serializer;
  return true;
}

bool EVehicleRole::SerializeFrom(ESerializer& serializer) {
  (void)serializer;
  return true;
}

bool EVehicleRole::Write(BLFile* file) {
  (void)file;
  return true;
}

bool EVehicleRole::Read(BLFile* file) {
  (void)file;
  return true;
}

bool EVehicleRole::Start() {
  return true;
}

bool EVehicleRole::Update() {
  return true;
}

bool EVehicleRole::UpdateAttachments(const OstVector_cl& movement) {
  (void)movement;
  return true;
}

void EVehicleRole::OnDestroyed() {}

float EVehicleRole::GetSpeed() {
  // The vehicle's own value: its GetSpeed asks the role.
  return m_vehicle->EGenericObject::GetSpeed();
}

// Returns the first match in the map's order, not the nearest stage. The distance is measured in
// three dimensions and the radius counts as inside: 300 from the centre of a stage of radius 300
// still matches.
EWaitingPoint* EVehicleRole::FindLandingStage() const {
  EScene* scene = EScene::GetInstance();
  const EScene::ActorMap* points =
      scene != nullptr ? scene->GetActorMap(ACTOR_WAITINGPOINT) : nullptr;
  if (points == nullptr) return nullptr;
  const OstVector_cl position = m_vehicle->GetPosition();
  for (auto* node = points->GetFirst(); node != nullptr; node = points->GetNext(node)) {
    auto* point = dynamic_cast<EWaitingPoint*>(node->GetValue());
    if (point == nullptr) continue;
    if (point->GetKind() != WPK_TFMB_LANDING_STAGE && point->GetKind() != WPK_FMB_LANDING_STAGE)
      continue;
    if ((point->GetPosition() - position).GetLength() <= point->GetCircleRadius()) return point;
  }
  return nullptr;
}

// --- Attachments ---

bool EVehicleRole::MakeAttachment(const EPrototypeChild& child, bool detach,
                                  Attachment& out) const {
  // On this failure out keeps its old contents.
  if (child.prototype == nullptr) return false;
  auto* object = new EObject(child.prototype);
  object->OnAddedToScene();
  if (OstBaseEntity_cl* entity = object->GetEntity()) {
    // The part's entity names the vehicle as its owner, so whoever reads the user data reaches the
    // vehicle and not the part.
    entity->SetUserData(static_cast<ESceneObject*>(m_vehicle));
    entity->SetGameMarker(0);
  }
  if (detach) {
    object->SetInGrid(false);
    object->DisablePhysics();
  }
  out.object = object;
  out.offset = child.position;
  out.rotation = child.rotation;
  return true;
}

void EVehicleRole::PlaceAttachment(Attachment& attachment, bool fromEntity) const {
  if (attachment.object == nullptr) return;
  const OstBaseEntity_cl* entity = m_vehicle->GetEntity();
  OstVector_cl position = m_vehicle->GetObjectPosition();
  OstMatrix3x3_cl rotation = m_vehicle->GetObjectRotation();
  // A rocking vehicle lends only its entity's rotation; the position comes from the entity only
  // when fromEntity is set.
  if (entity != nullptr && (fromEntity || m_vehicle->IsRocking())) {
    rotation = entity->GetRotationMatrix();
    if (fromEntity) position = entity->GetPosition();
  }
  // The offset is in the vehicle's axes: with the vehicle at (1000, 0, 0) turned by 90°, an offset
  // of (-50, 0, 150) lands at (1000, -50, 150).
  attachment.object->SetPositionAndRotation(rotation * attachment.offset + position,
                                            rotation * attachment.rotation);
}

void EVehicleRole::ReleaseAttachment(Attachment& attachment) {
  if (attachment.object == nullptr) return;
  attachment.object->SetInGrid(false);
  delete attachment.object;
  // Clearing the pointer makes a second release, or a later placement, do nothing.
  attachment.object = nullptr;
}
