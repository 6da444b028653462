// Approach points: where a unit sent to this object stands, by the kind of
// job (TargetPoint) and by the asking unit, and the world position of a
// prototype child.
#include "objects/core/EGenericObject.h"

#include "objects/core/EObjectFireServices.h"
#include "objects/core/EObjectRouteServices.h"
#include "world/actors/EActorServices.h"
#include "world/geometry/EOrientedBox.h"
#include "world/grid/EGrid.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/scene/EScene.h"

#include <algorithm>

namespace {

constexpr uint32_t kEquipFireExtinguisher = 1;
constexpr uint32_t kEquipFireHose = EQUIP_FIREHOSE;
constexpr int kVehicleTlf = 8;
constexpr int kVehicleFlb = 10;
constexpr int kVehicleLpf = 11;

// The game objects of the scene are ours; other actors answer nothing here.
const EGenericObject* AsGameObject(const EActor* actor) {
  if (actor == nullptr || !IsGameObjectType(actor->GetType())) return nullptr;
  return static_cast<const EGenericObject*>(actor);
}

// How far back from the fire the asker stands to extinguish: persons by
// the equipment they hold, vehicles by their type, others not at all.
float ExtinguishReach(const EActor* asker) {
  const EGenericObject* object = AsGameObject(asker);
  if (object == nullptr) return 0.0f;
  if (object->GetType() == ACTOR_PERSON) {
    const uint32_t equipment = object->GetHeldEquipment();
    if (equipment == kEquipFireExtinguisher) return 140.0f;
    if (equipment == kEquipFireHose) return 400.0f;
    return 0.0f;
  }
  if (object->GetType() == ACTOR_VEHICLE) {
    switch (object->GetVehicleType()) {
      case kVehicleTlf:
        return 650.0f;
      case kVehicleFlb:
        return 2000.0f;
      case kVehicleLpf:
        return 400.0f;
      default:
        return 0.0f;
    }
  }
  return 0.0f;
}

// The bridge install point's answers of an actor; null for none or while
// no cast is registered (the vehicles register it).
EBridgeInstallPoint* AsBridgeInstallPoint(EActor* actor) {
  if (actor == nullptr) return nullptr;
  // The registration hands back the cast it replaces: it goes straight back.
  const EBridgeInstallPointCast cast = EScene::RegisterBridgeInstallPointCast(nullptr);
  EScene::RegisterBridgeInstallPointCast(cast);
  return cast != nullptr ? cast(actor) : nullptr;
}

float Distance2DSquared(const OstVector_cl& a, const OstVector_cl& b) {
  const float dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

float DistanceSquared(const OstVector_cl& a, const OstVector_cl& b) {
  const OstVector_cl d = a - b;
  return d.Dot(d);
}

}  // namespace

OstVector_cl EGenericObject::GetApproachPoint(EActor* initiator, int targetPointKind, int, int) {
  return ComputeApproachPoint(initiator, targetPointKind, nullptr);
}

OstVector_cl EGenericObject::ComputeApproachPoint(EActor* asker, int targetPointKind,
                                                  OstVector_cl* direction) {
  const OstVector_cl p = GetPosition();
  if (m_entity == nullptr || asker == nullptr) return p;

  const OstVector_cl askerCentre = asker->GetPosition();
  OstVector_cl d(p.x - askerCentre.x, p.y - askerCentre.y, 0.0f);
  d.Normalize();
  if (direction != nullptr) *direction = d;

  // The touching point: the edge of the route finder's collision boxes on
  // the asker's side, else the two radii short of the centre.
  const float r = GetRadius2D();
  const float askerRadius = asker->GetRadius2D();
  const OstVector_cl n(p.x - 1.1f * r * d.x, p.y - 1.1f * r * d.y, p.z);
  OstVector_cl excess;
  float distance = 0.0f;
  OstVector_cl q;
  const bool onBoxEdge =
      EObjectRouteServices::Get()->GetDistanceToObject(this, n, excess, distance, 0);
  if (onBoxEdge) {
    q = n - excess;
  } else {
    q = OstVector_cl(p.x - (r + askerRadius) * d.x, p.y - (r + askerRadius) * d.y, p.z);
  }

  bool onGround = true;
  switch (targetPointKind) {
    case TARGET_ANY:
      q = q - d * askerRadius;
      break;
    case TARGET_EXTINGUISH: {
      // On a box's edge a unit without reach (bare hands) would stand with
      // its centre in the wall, where a trace below it finds the building
      // itself and the walk leads inside; it keeps its own radius off.
      const float reach = ExtinguishReach(asker);
      q = q - d * (onBoxEdge ? std::max(reach, askerRadius) : reach);
      break;
    }
    case TARGET_AXE:
    case TARGET_CHAINSAW:
    case TARGET_LOADUP:
    case TARGET_USE:
    case TARGET_OBJECTSURFACE:
      q = p;
      break;
    case TARGET_MEGAPHONE_DISTANCE:
      q = q - d * 200.0f;
      break;
    case TARGET_TREATMENT:
      if (GetType() == ACTOR_PERSON && GetPersonState() > 0) {
        // Beside the lying body; the side nearer to the asker (the second
        // on a tie).
        const OstVector_cl left = q + m_rotation * OstVector_cl(10.0f, 37.0f, 0.0f);
        const OstVector_cl right = q + m_rotation * OstVector_cl(10.0f, -37.0f, 0.0f);
        q = Distance2DSquared(left, askerCentre) < Distance2DSquared(right, askerCentre) ? left
                                                                                         : right;
      } else {
        q = q - d * 25.0f;
      }
      break;
    case TARGET_INSTALL_FGRB:
      if (EBridgeInstallPoint* bridge = AsBridgeInstallPoint(m_bridgeInstallPoint))
        q = bridge->GetApproachPoint(TARGET_INSTALL_FGRB);
      break;
    case TARGET_CROSS_BRIDGE:
      if (EBridgeInstallPoint* bridge = AsBridgeInstallPoint(m_bridgeInstallPoint)) {
        // The side this object stands on decides which end the asker goes
        // to; only the pontoon end's answer carries a direction, the
        // bridge's axis.
        EScene* scene = EScene::GetInstance();
        const uint8_t area = scene != nullptr ? scene->GetGrid().GetAreaAt(p) : EGrid::kAreaOutside;
        const EOrientedBox* box = bridge->GetOrientedBox();
        const OstVector_cl axis = box != nullptr ? box->GetAxis(0) : d;
        if (area == bridge->FirstArea()) {
          q = bridge->GetApproachPoint(TARGET_PONTON_BRIDGE);
          if (direction != nullptr) *direction = axis;
        } else if (area == bridge->SecondArea()) {
          q = bridge->GetApproachPoint(TARGET_OPPOSITE_BRIDGE);
        } else {
          const OstVector_cl pontoon = bridge->GetApproachPoint(TARGET_PONTON_BRIDGE);
          const OstVector_cl opposite = bridge->GetApproachPoint(TARGET_OPPOSITE_BRIDGE);
          if (direction != nullptr) *direction = axis;
          q = Distance2DSquared(pontoon, askerCentre) < Distance2DSquared(opposite, askerCentre)
                  ? pontoon
                  : opposite;
        }
      }
      break;
    case TARGET_DOG:
      q = m_rotation * OstVector_cl(0.0f, -25.0f, 0.0f) + p;
      break;
    case TARGET_FLAME_EFFECT:
    case TARGET_EXTINGUISH_PERSON: {
      const EGenericObject* askerObject = AsGameObject(asker);
      const bool inside = askerObject != nullptr && askerObject->GetType() == ACTOR_PERSON &&
                          askerObject->GetEnteredHouse() == this;
      EObjectFireServices* fires = EObjectFireServices::Get();
      bool found = false;
      float best = 1e30f;
      OstVector_cl fire;
      for (int i = 0; i < m_fireObjects.GetSize(); ++i) {
        const EFireObject* candidate = m_fireObjects[i];
        if (!fires->IsBurning(candidate) || fires->IsInsideFire(candidate) != inside) continue;
        OstVector_cl point;
        if (!fires->GetExtinguishPoint(candidate, asker, TARGET_FLAME_EFFECT, point)) continue;
        const float squared = DistanceSquared(point, n);
        if (squared < best) {
          best = squared;
          fire = point;
          found = true;
        }
      }
      if (!found) break;
      onGround = false;
      q = fire;
      if (targetPointKind == TARGET_EXTINGUISH_PERSON) {
        OstVector_cl away = d;
        if (askerObject != nullptr && askerObject->GetType() == ACTOR_PERSON &&
            (GetType() == ACTOR_HOUSE || GetType() == ACTOR_OPEN_HOUSE)) {
          away = OstVector_cl(p.x - q.x, p.y - q.y, 0.0f);
          away.Normalize();
          if (inside) away = away * -1.0f;
        }
        const float height = q.z;
        q = q - away * ExtinguishReach(asker);
        q.z = height;
      }
      break;
    }
    default:
      break;
  }

  if (onGround) {
    if (EScene* scene = EScene::GetInstance()) q.z = scene->GetGrid().GetGroundHeight(q);
  }
  return q;
}

void EGenericObject::GetChildPosition(OstVector_cl& out, int childId) {
  out = OstVector_cl(0.0f, 0.0f, 0.0f);
  if (m_prototype == nullptr) return;
  for (const auto& child : m_prototype->children) {
    if (child != nullptr && child->id == childId) {
      out = m_rotation * child->position + m_position;
      return;
    }
  }
}
