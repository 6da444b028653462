// The game object's floor placement rules (one computation on a candidate
// position and rotation, shared by the object's own placement and the route
// finder's search for a free position), its cached bounds and radii, the
// corners of its oriented box, and the step that carries a new transform to
// everything attached to the object.
#include "objects/core/EGenericObject.h"

#include "PlacementGround.h"
#include "baselib/console/BLBaseVars.h"
#include "objects/core/EObjectFireServices.h"
#include "objects/core/EObjectGameServices.h"
#include "objects/children/ELight.h"
#include "objects/placement/ObjectPlacement.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/game/OstPhysics.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/system/OstMessage.h"
#include "physics/PHPhysicsObject.h"
#include "world/actors/EditorMode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The eight corners of a box for the tilting rules: 0-3 the top face
// (x-y-, x+y-, x+y+, x-y+), 4 x-y-, 5 x-y+, 6 x+y+, 7 x+y- at the bottom.
void AlignedCorners(const OstBoundingBox_cl& b, OstVector_cl out[8]) {
  out[0] = OstVector_cl(b.minX, b.minY, b.maxZ);
  out[1] = OstVector_cl(b.maxX, b.minY, b.maxZ);
  out[2] = OstVector_cl(b.maxX, b.maxY, b.maxZ);
  out[3] = OstVector_cl(b.minX, b.maxY, b.maxZ);
  out[4] = OstVector_cl(b.minX, b.minY, b.minZ);
  out[5] = OstVector_cl(b.minX, b.maxY, b.minZ);
  out[6] = OstVector_cl(b.maxX, b.maxY, b.minZ);
  out[7] = OstVector_cl(b.maxX, b.minY, b.minZ);
}

// The corners of each face in the order that makes the first three give its
// outward normal: top, bottom, x-, x+, y+, y-.
constexpr int kFaceCorners[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {4, 0, 3, 5},
                                    {7, 6, 2, 1}, {5, 3, 2, 6}, {4, 7, 1, 0}};

OstVector_cl Normalized(const OstVector_cl& v) {
  OstVector_cl n = v;
  n.Normalize();
  return n;
}

void ToWorld(const OstVector_cl local[8], const OstMatrix3x3_cl& r, const OstVector_cl& p,
             OstVector_cl out[8]) {
  for (int i = 0; i < 8; ++i) out[i] = r * local[i] + p;
}

// The face the object rests on: the face whose normal points down the most;
// the bottom face when none points down at all.
int RestingFace(const OstVector_cl world[8], OstVector_cl& normal) {
  int face = 1;
  float lowest = 0.0f;
  bool found = false;
  OstVector_cl bottom;
  for (int f = 0; f < 6; ++f) {
    const OstVector_cl& c0 = world[kFaceCorners[f][0]];
    const OstVector_cl n =
        Normalized((world[kFaceCorners[f][1]] - c0).Cross(world[kFaceCorners[f][2]] - c0));
    if (f == 1) bottom = n;
    if (n.z < 0.0f && (!found || n.z < lowest)) {
      found = true;
      lowest = n.z;
      face = f;
      normal = n;
    }
  }
  if (!found) normal = bottom;
  return face;
}

// The height correction of the resting face: the distance of that face's
// plane from the model origin, along the lift direction.
float FaceCorrection(int face, const OstVector_cl& lift, const OstBoundingBox_cl& b) {
  switch (face) {
    case 0:
      return lift.z * b.maxZ;
    case 2:
      return -lift.z * b.minX;
    case 3:
      return lift.z * b.maxX;
    case 4:
      return lift.z * b.maxY;
    case 5:
      return -lift.z * b.minY;
    default:
      return 0.0f;
  }
}

// The rotation by angle (radians) about a unit axis, right-hand rule.
OstMatrix3x3_cl AxisAngle(const OstVector_cl& k, float angle) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  const float t = 1.0f - c;
  return OstMatrix3x3_cl(c + k.x * k.x * t, k.x * k.y * t - k.z * s, k.x * k.z * t + k.y * s,
                         k.y * k.x * t + k.z * s, c + k.y * k.y * t, k.y * k.z * t - k.x * s,
                         k.z * k.x * t - k.y * s, k.z * k.y * t + k.x * s, c + k.z * k.z * t);
}

// Tilts r towards the ground normal g: the lift direction l (away from the
// resting face) turns by 0.9 of its angle to g. The side faces take the
// whole new rotation; the others keep their heading.
void TiltTowards(OstMatrix3x3_cl& r, int face, const OstVector_cl& lift, const OstVector_cl& g) {
  OstVector_cl axis = lift.Cross(g);
  if (axis.GetLength() <= 0.0f) return;
  axis = r.GetTransposed() * Normalized(axis);
  const float cosine = std::max(-1.0f, std::min(1.0f, g.Dot(lift)));
  const float angle = object_placement::kTiltFactor * std::acos(cosine);
  if (std::fabs(angle) <= object_placement::kMinTilt) return;
  const OstMatrix3x3_cl turned = r * AxisAngle(axis, angle);
  float yaw, pitch, roll, newYaw, newPitch, newRoll;
  Ostra::Math.MatrixToEuler(r, yaw, pitch, roll);
  Ostra::Math.MatrixToEuler(turned, newYaw, newPitch, newRoll);
  if (face == 2 || face == 3) yaw = newYaw;
  Ostra::Math.EulerToMatrix(yaw, newPitch, newRoll, r);
}

bool FloorInEditor() {
  return tx_ineditor.m_boolValue && !EObjectGameServices::Get()->IsGameRunning();
}

}  // namespace

bool EGenericObject::GetModelBox(OstBoundingBox_cl& box) const {
  if (m_entity == nullptr || m_entity->GetModel() == nullptr) return false;
  Ostra::Physics.GetEntityBoundingBox(m_entity, box);
  return true;
}

OstBoundingBox_cl EGenericObject::GetPlacementBox() const {
  OstBoundingBox_cl box;
  if (GetModelBox(box)) return box;
  // Without a model: the bounds, which stand at the position.
  const OstBoundingBox_cl& b = GetBounds();
  return OstBoundingBox_cl(b.minX - m_position.x, b.minY - m_position.y, b.minZ - m_position.z,
                           b.maxX - m_position.x, b.maxY - m_position.y, b.maxZ - m_position.z);
}

void EGenericObject::ComputeFloorPlacement(OstVector_cl& position, OstMatrix3x3_cl& rotation) {
  PlaceOnFloor(position, rotation, false);
}

void EGenericObject::PlaceOnFloor(OstVector_cl& p, OstMatrix3x3_cl& r, bool debugLines) {
  if (GetBounds().IsEmpty()) return;
  if (m_placement == PLACEMENT_NONE || m_placement == PLACEMENT_PHYSICS) return;
  if (m_placement == PLACEMENT_CUSTOM_PLACEMENT) {
    ComputePlacement(p, r);
    return;
  }
  const ActorType type = GetType();
  const PlacementGround ground(this,
                               FloorInEditor() && (type == ACTOR_PERSON || type == ACTOR_VEHICLE));
  if (!ground.HasGrid()) return;
  const float offset = m_positionOffset;

  if (m_placement == PLACEMENT_AXISALIGNED) {
    p.z = ground.GetHeight(p.x, p.y) + offset;
    OstVector_cl forward = r.GetColumn(0);
    forward.z = 0.0f;
    if (forward.GetLength() <= 0.0f) forward = OstVector_cl(1.0f, 0.0f, 0.0f);
    forward.Normalize();
    r.SetColumn(0, forward);
    r.SetColumn(1, OstVector_cl(-forward.y, forward.x, 0.0f));
    r.SetColumn(2, OstVector_cl(0.0f, 0.0f, 1.0f));
    return;
  }

  const OstBoundingBox_cl box = GetPlacementBox();
  if (m_placement == PLACEMENT_BOXALIGNED) {
    float clearance = 20000.0f;
    for (int i = 0; i < 8; ++i) {
      const OstVector_cl corner((i & 1) ? box.maxX : box.minX, (i & 2) ? box.maxY : box.minY,
                                (i & 4) ? box.maxZ : box.minZ);
      const OstVector_cl w = r * corner + p;
      clearance = std::min(clearance, w.z - ground.GetHeight(w.x, w.y));
    }
    p.z = p.z - clearance + offset;
    return;
  }
  if (m_placement != PLACEMENT_ALIGNED_CORNERS && m_placement != PLACEMENT_ALIGNED_SAMPLED) return;

  OstVector_cl local[8], world[8];
  AlignedCorners(box, local);
  ToWorld(local, r, p, world);
  OstVector_cl n;
  const int face = RestingFace(world, n);
  const OstVector_cl lift = n * -1.0f;
  const int* fc = kFaceCorners[face];

  if (m_placement == PLACEMENT_ALIGNED_CORNERS) {
    OstVector_cl k[4];
    for (int i = 0; i < 4; ++i) {
      k[i] = world[fc[i]];
      k[i].z = ground.GetHeight(k[i].x, k[i].y);
    }
    const OstVector_cl g =
        Normalized((k[2] - k[0]).Cross(k[1] - k[0]) + (k[3] - k[0]).Cross(k[2] - k[0]));
    const bool tiltable = g.z > object_placement::kSteepNormalZ;
    if (tiltable) TiltTowards(r, face, lift, g);
    ToWorld(local, r, p, world);
    float sum = 0.0f;
    float highest = -1e30f;
    for (int i = 0; i < 4; ++i) {
      k[i] = world[fc[i]];
      k[i].z = ground.GetHeight(k[i].x, k[i].y);
      sum += k[i].z;
      highest = std::max(highest, k[i].z);
    }
    p.z = tiltable ? sum / 4.0f + offset : (sum + 4.0f * highest) / 8.0f + offset;
    p.z += FaceCorrection(face, lift, box);
    if (debugLines) {
      for (int i = 0; i < 4; ++i) {
        Ostra::Game.DrawSingleLine(k[i], k[(i + 1) % 4], 255, 255, 255, 1.0f);
      }
    }
    return;
  }

  // Sampled: the highest ground under a 64-unit grid over the resting face.
  const OstVector_cl k0 = world[fc[0]];
  OstVector_cl a = world[fc[1]] - k0;
  OstVector_cl b = world[fc[3]] - k0;
  const int stepsA = static_cast<int>(std::floor(a.GetLength() / object_placement::kSampleSpacing));
  const int stepsB = static_cast<int>(std::floor(b.GetLength() / object_placement::kSampleSpacing));
  a = Normalized(a) * object_placement::kSampleSpacing;
  b = Normalized(b) * object_placement::kSampleSpacing;
  float highest = -32000.0f;
  OstVector_cl normals(0.0f, 0.0f, 0.0f);
  for (int i = 0; i <= stepsA; ++i) {
    for (int j = 0; j <= stepsB; ++j) {
      const OstVector_cl q = k0 + a * static_cast<float>(i) + b * static_cast<float>(j);
      highest = std::max(highest, ground.GetHeight(q.x, q.y));
      normals += ground.GetNormal(q.x, q.y);
    }
  }
  const OstVector_cl g = Normalized(normals);
  if (g.z > object_placement::kSteepNormalZ) TiltTowards(r, face, lift, g);
  p.z = highest + FaceCorrection(face, lift, box);
}

void EGenericObject::UpdateBounds() {
  OstBoundingBox_cl box;
  if (!GetModelBox(box)) {
    // No model yet: the bounds stay empty until it comes; the centre
    // follows the position meanwhile.
    m_boundsCentre = m_position;
    return;
  }
  if (box.IsEmpty()) {
    const float h = object_placement::kPointBoxHalfSize;
    box = OstBoundingBox_cl(box.minX - h, box.minY - h, box.minZ - h, box.maxX + h, box.maxY + h,
                            box.maxZ + h);
  }
  const OstVector_cl a = m_rotation * OstVector_cl(box.minX, box.minY, box.minZ) + m_position;
  const OstVector_cl b = m_rotation * OstVector_cl(box.maxX, box.maxY, box.maxZ) + m_position;
  m_boundsCentre = (a + b) * 0.5f;
  const float dx = box.maxX - box.minX;
  const float dy = box.maxY - box.minY;
  const float dz = box.maxZ - box.minZ;
  // The square root of the diagonal's length, halved: the distance rules of
  // the game are tuned against this measure.
  m_boundingRadius = 0.5f * std::sqrt(std::sqrt(dx * dx + dy * dy + dz * dz));
  // From the upright model, so a tilted object keeps its ground-plane size.
  m_boundingRadius2D = 0.5f * std::sqrt(dx * dx + dy * dy);
  // The bounds are the model box standing at the position, unturned (the
  // grid files the object by them; GetOrientedBBoxPoint turns them).
  ResetBounds();
  AddBoxToBounds(OstBoundingBox_cl(box.minX + m_position.x, box.minY + m_position.y,
                                   box.minZ + m_position.z, box.maxX + m_position.x,
                                   box.maxY + m_position.y, box.maxZ + m_position.z));
}

OstVector_cl EGenericObject::GetOrientedBBoxPoint(int corner) const {
  const OstBoundingBox_cl& b = GetBounds();
  OstVector_cl c(0.0f, 0.0f, 0.0f);
  if (corner >= 0 && corner < 8) {
    const bool right = corner == 1 || corner == 2 || corner == 5 || corner == 6;
    const bool back = corner == 2 || corner == 3 || corner == 6 || corner == 7;
    c = OstVector_cl(right ? b.maxX : b.minX, back ? b.maxY : b.minY,
                     corner >= 4 ? b.maxZ : b.minZ);
  }
  return m_position + m_rotation * (c - m_position);
}

void EGenericObject::DrawOrientedBBox(uint8_t r, uint8_t g, uint8_t b) {
  static constexpr int kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 5},
                                        {2, 6}, {3, 7}, {4, 5}, {5, 6}, {6, 7}, {7, 4}};
  OstVector_cl corners[8];
  for (int i = 0; i < 8; ++i) {
    corners[i] = GetOrientedBBoxPoint(i);
    char text[2] = {static_cast<char>('0' + i), '\0'};
    Ostra::Message.DrawMessage3D(corners[i], text);
  }
  for (const auto& edge : kEdges) {
    Ostra::Game.DrawSingleLine(corners[edge[0]], corners[edge[1]], r, g, b, 1.0f);
  }
}

void EGenericObject::ApplyTransform() {
  // A simulated body moves the entity itself.
  const bool entityFollows = m_physicsObject == nullptr || m_physicsObject->GetType() == 0 ||
                             !m_physicsObject->IsEnabled();
  if (entityFollows && m_entity != nullptr) {
    m_entity->SetPosition(m_position);
    m_entity->SetRotationMatrix(m_rotation);
    m_entity->UpdateEntityChangedStatus();
  }
  SyncPhysicsTransform(false);
  UpdateBounds();
  for (int i = 0; i < m_lights.GetSize() && m_lights[i] != nullptr; ++i) {
    m_lights[i]->SetTransform(m_position, m_rotation);
  }
  EObjectFireServices* fire = EObjectFireServices::Get();
  for (int i = 0; i < m_fireObjects.GetSize(); ++i) {
    fire->SetPosition(m_fireObjects[i], m_position, m_rotation);
  }
  UpdateChildren();
  UpdateMarkerPosition();
}
