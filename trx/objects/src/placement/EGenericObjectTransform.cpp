// The game object's transform setters and its placement onto the floor:
// every change of position, rotation or height offset goes through here,
// carries the transform to the attached things, keeps the grid entry, and
// in the map editor carries an open house's contents along and tracks which
// open house an object stands in.
#include "objects/core/EGenericObject.h"

#include "PlacementGround.h"
#include "baselib/console/BLBaseVars.h"
#include "objects/core/EObjectGameServices.h"
#include "objects/core/EObjectPhysicsServices.h"
#include "objects/placement/ObjectPlacement.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "ostra71/system/OstProfiling.h"
#include "physics/PHPhysicsObject.h"
#include "world/actors/EditorMode.h"
#include "world/geometry/EPolygon.h"
#include "world/mapactors/EVirtualObject.h"
#include "world/mapactors/EWaitingPoint.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/EScene.h"

#include <algorithm>
#include <cmath>

namespace {

bool TransformGameRunning() {
  return EObjectGameServices::Get()->IsGameRunning();
}

bool TransformInEditor() {
  return tx_ineditor.m_boolValue && !TransformGameRunning();
}

EGrid* SceneGrid() {
  EScene* scene = EScene::GetInstance();
  return scene != nullptr ? &scene->GetGrid() : nullptr;
}

// A game object of the scene by id, when it is one of ours.
EGenericObject* FindGameObject(int id) {
  EScene* scene = EScene::GetInstance();
  return scene != nullptr ? dynamic_cast<EGenericObject*>(scene->GetGameObject(id)) : nullptr;
}

float TransformDistance2D(const OstVector_cl& a, const OstVector_cl& b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

}  // namespace

// --- Transform setters ---

void EGenericObject::SetPosition(const OstVector_cl& position) {
  const OstVector_cl movement = position - m_position;
  m_position = position;
  ApplyTransform();
  m_placementDirty = true;
  ReenterGridWhenColliding();
  if (CarriesContentsInEditor()) {
    for (EGenericObject* object : GetCarriedContents()) {
      object->SetPosition(object->m_position + movement);
      object->UpdatePlacement();
    }
  }
}

void EGenericObject::SetPosition(float x, float y, float z) {
  SetPosition(OstVector_cl(x, y, z));
}

void EGenericObject::SetRotation(const OstMatrix3x3_cl& rotation) {
  const OstMatrix3x3_cl old = m_rotation;
  m_rotation = rotation;
  ApplyTransform();
  m_placementDirty = true;
  ReenterGridWhenColliding();
  if (CarriesContentsInEditor()) {
    // The turn that takes the old rotation to the new one, applied about
    // the house.
    const OstMatrix3x3_cl turn = rotation * old.GetTransposed();
    const OstVector_cl centre = m_position;
    for (EGenericObject* object : GetCarriedContents()) {
      const OstVector_cl local = old.GetTransposed() * (object->m_position - centre);
      object->SetPosition(centre + rotation * local);
      object->SetRotation(turn * object->m_rotation);
      object->UpdatePlacement();
    }
  }
}

void EGenericObject::SetPositionAndRotation(const OstVector_cl& position,
                                            const OstMatrix3x3_cl& rotation) {
  m_position = position;
  m_rotation = rotation;
  UpdateWaterState();
  ApplyTransform();
  m_placementDirty = true;
  ReenterGridWhenColliding();
}

void EGenericObject::SetPositionAndRotationOnFloor(const OstVector_cl& position,
                                                   const OstMatrix3x3_cl& rotation) {
  m_position = position;
  m_rotation = rotation;
  m_placementDirty = true;
  UpdatePlacement();
}

void EGenericObject::SetPositionOffset(float offset) {
  const float change = offset - m_positionOffset;
  m_positionOffset = offset;
  SyncPhysicsTransform(false);
  UpdateChildren();
  m_placementDirty = true;
  if (CarriesContentsInEditor()) {
    for (EGenericObject* object : GetCarriedContents()) {
      object->m_positionOffset += change;
      object->m_placementDirty = true;
      object->UpdatePlacement();
    }
  }
}

void EGenericObject::SetPlacement(FloorPlacement placement) {
  m_placement = placement;
  // A new rule places the object anew.
  m_placementDirty = true;
  UpdatePlacement();
  EnablePhysics();
}

void EGenericObject::SetManualPlacement(bool manual) {
  m_editorFlag = manual;
}

// --- Placement onto the floor ---

void EGenericObject::UpdatePlacement() {
  if (!m_placementDirty) return;
  if (m_entity == nullptr) {
    m_placementDirty = false;
    return;
  }
  // The model has not been loaded yet: try again next step.
  if (GetBounds().IsEmpty()) return;
  const OstProfilingScope timing(GetPlacementProfilingId());
  const bool editor = TransformInEditor();

  switch (m_placement) {
    case PLACEMENT_NONE:
      m_position.z = m_positionOffset;
      break;
    case PLACEMENT_AXISALIGNED:
    case PLACEMENT_BOXALIGNED:
      PlaceOnFloor(m_position, m_rotation, false);
      break;
    case PLACEMENT_ALIGNED_CORNERS:
    case PLACEMENT_ALIGNED_SAMPLED:
    case PLACEMENT_CUSTOM_PLACEMENT:
      if (m_editorFlag) break;
      if (m_placement == PLACEMENT_CUSTOM_PLACEMENT && editor) m_position.z = m_positionOffset;
      PlaceOnFloor(m_position, m_rotation,
                   m_placement == PLACEMENT_ALIGNED_CORNERS && s_debug.m_boolValue);
      break;
    case PLACEMENT_PHYSICS:
      if (editor) PlaceByPhysicsInEditor();
      break;
  }

  UpdateWaterState();
  ApplyTransform();
  ReenterGridWhenColliding();
  m_placementDirty = false;
  if (GetBounds().IsEmpty()) {
    m_placementDirty = true;
    return;
  }

  if (editor) TrackEnclosingHouse();

  EGrid* grid = SceneGrid();
  if (grid != nullptr && m_fakeShadowMesh != nullptr) {
    const OstVector_cl& p = m_position;
    const float ground = grid->GetGroundHeight(OstVector_cl(p.x, p.y, p.z + 10.0f));
    UpdateFakeShadow(1.0f - (p.z - ground) * object_placement::kShadowFadePerUnit);
    for (OstMeshBufferObject_cl* shadow : m_fakeShadowObjects) {
      if (shadow != nullptr) shadow->SetPosition(OstVector_cl(p.x, p.y, p.z + 0.2f));
    }
  }
  if (m_ownWaitingPoint != nullptr) m_ownWaitingPoint->SetPosition(m_position);
  if (editor && m_placement != PLACEMENT_PHYSICS) m_placementFlag = false;
}

void EGenericObject::PlaceByPhysicsInEditor() {
  if (m_prototype == nullptr || m_prototype->physicsObject == nullptr) return;
  if (m_physicsObject == nullptr) EnablePhysicsSimulation(false, true);
  if (m_physicsObject == nullptr) return;
  EObjectPhysicsServices* physics = EObjectPhysicsServices::Get();
  if (physics->IsSimulationEnabled(m_physicsObject)) {
    // The body is falling: the object follows it.
    ReadTransformFromPhysics();
    CheckPhysicsRest(true);
    LeaveGridWhileSettling();
    return;
  }
  // The object the editor has just put down starts from the floor by its
  // corners before its body drops.
  if (m_settleTime == 0.0f && IsEditorCurrentObject(this)) {
    const bool lifted = m_placementFlag;
    m_placement = PLACEMENT_ALIGNED_CORNERS;
    UpdatePlacement();
    if (EGrid* grid = SceneGrid()) grid->RemoveActor(this, true);
    m_placement = PLACEMENT_PHYSICS;
    m_placementFlag = lifted;
  }
  // The body drops from the height offset above it.
  const OstVector_cl lift(0.0f, 0.0f, m_positionOffset);
  physics->SetPosition(m_physicsObject, physics->GetPosition(m_physicsObject) + lift);
  if (m_placementFlag) {
    m_position.z += m_positionOffset;
    m_settleTime += m_positionOffset;
  } else {
    m_settleTime = 0.0f;
  }
  CheckPhysicsRest(true);
  LeaveGridWhileSettling();
  m_positionOffset = 0.0f;
  m_placementFlag = true;
}

bool EGenericObject::IsCollidingPrototype() const {
  return m_prototype != nullptr && m_prototype->collision && !m_prototype->particle;
}

void EGenericObject::ReenterGridWhenColliding() {
  if (!IsCollidingPrototype()) return;
  EGrid* grid = SceneGrid();
  if (grid == nullptr) return;
  const bool wasIn = grid->ContainsActor(this);
  grid->RemoveActor(this, true);
  if (wasIn) grid->AddActor(this);
}

// --- Water ---

void EGenericObject::UpdateWaterState() {
  EGrid* grid = SceneGrid();
  if (grid == nullptr) {
    SetInsideWater(false);
    return;
  }
  const OstVector_cl& p = m_position;
  // Only nodes flagged as water can hold any; the editor always asks the
  // areas, whose flags may not be marked yet.
  if (!TransformInEditor() && grid->GetWaterState(p.x, p.y, GetRadius2D()) == 1) {
    SetInsideWater(false);
    return;
  }
  BLList<EActor*> areas;
  grid->GetActorsInBox(this, areas, 0.0f, ACTOR_VIRTUAL);
  for (BLList<EActor*>::Node* n = areas.GetHead(); n != nullptr; n = n->GetNext()) {
    const EGridActor* area = AsGridActor(n->GetValue());
    const EGridTerrain* terrain = area != nullptr ? area->GetGridTerrain() : nullptr;
    const EPolygon* outline = area != nullptr ? area->GetOutline() : nullptr;
    if (terrain == nullptr || outline == nullptr || !IsWaterTerrain(*terrain)) continue;
    if (!outline->IsPointInside(p.x, p.y)) continue;
    const float bottom = outline->GetBoundsMin().z;
    const float top = outline->GetBoundsMax().z + area->GetHeightSetting() + 10.0f;
    if (p.z >= bottom && p.z <= top) {
      SetInsideWater(true);
      return;
    }
  }
  SetInsideWater(false);
}

// --- The enclosing open house ---

bool EGenericObject::GetEnclosureBox(OstBoundingBox_cl& box) const {
  return GetModelBox(box);
}

bool EGenericObject::Encloses(const OstVector_cl& point) const {
  OstBoundingBox_cl box;
  if (!GetEnclosureBox(box)) return false;
  const float m = object_placement::kHouseWallMargin;
  const OstVector_cl local = m_rotation.GetTransposed() * (point - m_position);
  return local.x >= box.minX + m && local.x <= box.maxX - m && local.y >= box.minY + m &&
         local.y <= box.maxY - m && local.z >= box.minZ && local.z <= box.maxZ;
}

EGenericObject* EGenericObject::FindEnclosingHouse() {
  const ActorType type = GetType();
  if (type != ACTOR_OBJECT && type != ACTOR_PERSON) return nullptr;
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return nullptr;
  if (m_parentHouseId != -1) {
    EGenericObject* house = dynamic_cast<EGenericObject*>(scene->GetOpenHouse(m_parentHouseId));
    if (house != nullptr && house->Encloses(m_position)) return house;
  }
  const EScene::ActorMap* houses = scene->GetActorMap(ACTOR_OPEN_HOUSE);
  if (houses == nullptr) return nullptr;
  const OstVector_cl centre = GetPosition();
  for (EScene::ActorMap::Node* n = houses->GetFirst(); n != nullptr; n = houses->GetNext(n)) {
    EGenericObject* house = dynamic_cast<EGenericObject*>(n->GetValue());
    if (house == nullptr || house == this) continue;
    const float reach =
        object_placement::kHouseSearchFactor * (house->GetRadius2D() + GetRadius2D());
    if (TransformDistance2D(house->GetPosition(), centre) > reach) continue;
    if (house->Encloses(m_position)) return house;
  }
  return nullptr;
}

void EGenericObject::TrackEnclosingHouse() {
  const ActorType type = GetType();
  if (type != ACTOR_OBJECT && type != ACTOR_PERSON) return;
  EGenericObject* house = FindEnclosingHouse();
  const int houseId = house != nullptr ? house->GetID() : -1;
  if (houseId == m_parentHouseId) return;
  EScene* scene = EScene::GetInstance();
  EGenericObject* old = scene != nullptr && m_parentHouseId != -1
                            ? dynamic_cast<EGenericObject*>(scene->GetOpenHouse(m_parentHouseId))
                            : nullptr;
  if (old != nullptr) {
    if (type == ACTOR_OBJECT) {
      // Also when it went straight into another house: the old one must not
      // carry it any more.
      std::vector<int>& attached = old->m_attachedObjects;
      attached.erase(std::remove(attached.begin(), attached.end(), GetID()), attached.end());
    } else if (house == nullptr) {
      LeaveEnteredHouse();
    }
  }
  if (house != nullptr && type == ACTOR_OBJECT) {
    // An id already listed is not listed again: each object moves with its
    // house once.
    std::vector<int>& attached = house->m_attachedObjects;
    if (std::find(attached.begin(), attached.end(), GetID()) == attached.end()) {
      attached.push_back(GetID());
    }
  }
  m_parentHouseId = houseId;
}

// --- The editor's carrying of an open house's contents ---

bool EGenericObject::CarriesContentsInEditor() const {
  return GetType() == ACTOR_OPEN_HOUSE && TransformInEditor() && !m_attachedObjects.empty();
}

std::vector<EGenericObject*> EGenericObject::GetCarriedContents() {
  std::vector<EGenericObject*> contents;
  for (int id : m_attachedObjects) {
    EGenericObject* object = FindGameObject(id);
    // Selected objects are moved by the editor itself.
    if (object == nullptr || object == this || object->IsSelected()) continue;
    if (std::find(contents.begin(), contents.end(), object) == contents.end()) {
      contents.push_back(object);
    }
  }
  return contents;
}
