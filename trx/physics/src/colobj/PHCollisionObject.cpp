// The collision object: its box and corners, its pose, sleep and motion,
// the tilt of a lying shape and the per-step update.
#include "physics/PHCollisionObject.h"

#include "baselib/core/BLError.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/entity/OstObject3D.h"
#include "physics/PHWorld.h"
#include "physics/geometry/PHCollisionMath.h"
#include "physics/mesh/PHTriMesh.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Corners 0 to 3 lie on the low y side and 4 to 7 on the high y side, each four going round in x
// and z; corner 1, for example, is high x, low y, low z. Both boxes are built from these tables,
// so an index names the same corner in each, which UpdateCorners relies on.
constexpr bool kCornerHighX[8] = {false, true, true, false, false, true, true, false};
constexpr bool kCornerHighY[8] = {false, false, false, false, true, true, true, true};
constexpr bool kCornerHighZ[8] = {false, false, true, true, false, false, true, true};
constexpr float kHalfPi = 1.5707964f;

// Tilt is in radians and is added to a quarter turn, so a tilt of 0 lays the shape exactly flat.
OstMatrix3x3_cl LyingCorrection(float tilt) {
  return EulerToMatrix(0.0f, kHalfPi + tilt, 0.0f);
}

OstVector_cl FirstColumn(const OstMatrix3x3_cl& m) {
  return m.GetColumn(0);
}

// Elements are compared exactly, without a tolerance, so even the smallest change counts as a new
// rotation.
bool SameMatrixCo(const OstMatrix3x3_cl& a, const OstMatrix3x3_cl& b) {
  for (int i = 0; i < 9; ++i)
    if (a.m[i] != b.m[i]) return false;
  return true;
}

bool SameVectorCo(const OstVector_cl& a, const OstVector_cl& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

// The box must start inverted, with a huge minimum and a hugely negative maximum, so that the
// first point sets both ends.
void WidenBox(OstVector_cl& minimum, OstVector_cl& maximum, const OstVector_cl& p) {
  minimum =
      OstVector_cl(std::min(minimum.x, p.x), std::min(minimum.y, p.y), std::min(minimum.z, p.z));
  maximum =
      OstVector_cl(std::max(maximum.x, p.x), std::max(maximum.y, p.y), std::max(maximum.z, p.z));
}

}  // namespace

// The second initializer copies the first member, so m_lyingCorrection has to be declared before
// m_safeLyingCorrection in the class.
PHCollisionObject::PHCollisionObject()
    : m_lyingCorrection(LyingCorrection(0.0f)), m_safeLyingCorrection(m_lyingCorrection) {
  SetBoxSize(0.0f, 0.0f, 0.0f);
}

// Each three consecutive corners form one triangle of a mesh that this object owns.
PHCollisionObject::PHCollisionObject(std::vector<OstVector_cl> corners) : PHCollisionObject() {
  m_corners = std::move(corners);
  // Integer division drops an incomplete last triangle: 8 corners become 6, which make two
  // triangles.
  m_corners.resize(m_corners.size() / 3 * 3);
  const int triangles = GetTriangleCount();
  OstVector_cl minimum(1e38f, 1e38f, 1e38f), maximum(-1e38f, -1e38f, -1e38f);
  if (triangles > 0) {
    // The object keeps its own mesh; the world's use count never frees it.
    m_ownMesh.reset(new PHTriMesh());
    m_ownMesh->Init(triangles, "", false, nullptr);
    m_ownMesh->SetExternal(true);
    m_ownMesh->AddUse();
    for (int i = 0; i < triangles; ++i)
      m_ownMesh->AddTriangle(m_corners[3 * i], m_corners[3 * i + 1], m_corners[3 * i + 2], 0);
    m_ownMesh->Finish();
    SetTriMesh(m_ownMesh.get());
    for (const OstVector_cl& c : m_corners) WidenBox(minimum, maximum, c);
  } else {
    // Without a triangle the inverted start values would give a hugely negative size, so the box
    // collapses to a point at the origin.
    minimum = maximum = OstVector_cl();
  }
  // The corners are world points: the box's centre is the position, and
  // the entity offset brings the mesh frame back to the world's origin.
  const OstVector_cl centre = (minimum + maximum) * 0.5f;
  // This has to precede SetBoxSize, which builds the offset into the local corners. With corners
  // from x = 2 to 6 the centre is 4 and the offset -4; the local corners become 2 and 6, and
  // position plus offset is 0, so unrotated world corners are 2 and 6 again.
  m_entityOffset = centre * -1.0f;
  m_meshCollision = m_ownMesh != nullptr;
  SetBoxSize(maximum.x - minimum.x, maximum.y - minimum.y, maximum.z - minimum.z);
  // Only now do the world corners get their final place; passing false also starts the previous
  // and safe positions at the centre.
  SetPosition(centre, false);
}

PHCollisionObject::~PHCollisionObject() = default;

// --- box and corners ---

void PHCollisionObject::SetBoxSize(float x, float y, float z) {
  m_boxSize[0] = x;
  m_boxSize[1] = y;
  m_boxSize[2] = z;
  // The local corners come first, because UpdateCorners only places what they hold.
  BuildLocalCorners();
  UpdateCorners();
}

// Subtracting the entity offset here and adding it back in PlaceCorners makes the box turn about
// position plus offset, not about its own centre. With a half height of 1, an offset of -3 and a
// position of 10, the local z values are 2 and 4 and the unrotated world values 9 and 11. A change
// of m_entityOffset takes effect only when this runs again.
void PHCollisionObject::BuildLocalCorners() {
  const OstVector_cl half(m_boxSize[0] * 0.5f, m_boxSize[1] * 0.5f, m_boxSize[2] * 0.5f);
  for (int i = 0; i < 8; ++i) {
    m_localCorners[i] =
        OstVector_cl(kCornerHighX[i] ? half.x : -half.x, kCornerHighY[i] ? half.y : -half.y,
                     kCornerHighZ[i] ? half.z : -half.z) -
        m_entityOffset;
    m_secondLocalCorners[i] = OstVector_cl(kCornerHighX[i] ? m_secondMax.x : m_secondMin.x,
                                           kCornerHighY[i] ? m_secondMax.y : m_secondMin.y,
                                           kCornerHighZ[i] ? m_secondMax.z : m_secondMin.z) -
                              m_entityOffset;
  }
}

float PHCollisionObject::GetSmallestBoxSize() const {
  return std::min(m_boxSize[0], std::min(m_boxSize[1], m_boxSize[2]));
}

void PHCollisionObject::PlaceCorners(const OstVector_cl local[8], OstVector_cl out[8]) const {
  for (int i = 0; i < 8; ++i) out[i] = m_rotation * local[i] + m_position + m_entityOffset;
}

// Derives all world-space data from the pose: corners, bounds, second box and mesh transform. Code
// that changes the position, rotation or local corners has to call it afterwards, or these go
// stale.
void PHCollisionObject::UpdateCorners() {
  PlaceCorners(m_localCorners, m_worldCorners);
  m_boundsMin = OstVector_cl(1e38f, 1e38f, 1e38f);
  m_boundsMax = OstVector_cl(-1e38f, -1e38f, -1e38f);
  // The index of the extreme corner is kept for each axis; the strict comparisons let the lowest
  // index win a tie.
  int lowCorner[3] = {0, 0, 0}, highCorner[3] = {0, 0, 0};
  for (int i = 0; i < 8; ++i) {
    const OstVector_cl& c = m_worldCorners[i];
    const float v[3] = {c.x, c.y, c.z};
    float* lo[3] = {&m_boundsMin.x, &m_boundsMin.y, &m_boundsMin.z};
    float* hi[3] = {&m_boundsMax.x, &m_boundsMax.y, &m_boundsMax.z};
    for (int a = 0; a < 3; ++a) {
      if (v[a] < *lo[a]) *lo[a] = v[a], lowCorner[a] = i;
      if (v[a] > *hi[a]) *hi[a] = v[a], highCorner[a] = i;
    }
  }
  // A second box exists only while its minimum x is below its maximum x; otherwise its world data
  // is left as it was.
  if (m_secondMin.x < m_secondMax.x) {
    PlaceCorners(m_secondLocalCorners, m_secondWorldCorners);
    // The second box's world box takes the corners with the indices of the
    // box's extreme corners on each axis.
    const OstVector_cl* s = m_secondWorldCorners;
    // For an unrotated box with positive sizes the low corner is 0 on each axis and the high ones
    // are 1 for x, 4 for y and 2 for z, so the maximum is put together from three different
    // corners.
    m_secondBoundsMin = OstVector_cl(s[lowCorner[0]].x, s[lowCorner[1]].y, s[lowCorner[2]].z);
    m_secondBoundsMax = OstVector_cl(s[highCorner[0]].x, s[highCorner[1]].y, s[highCorner[2]].z);
  }
  if (GetTriMesh() != nullptr && m_meshCollision)
    SetMeshTransform(m_rotation, m_position + m_entityOffset);
}

void PHCollisionObject::GetWorldCorners(OstVector_cl out[8]) const {
  std::copy(m_worldCorners, m_worldCorners + 8, out);
}

bool PHCollisionObject::GetSecondBox(OstVector_cl& minimum, OstVector_cl& maximum) const {
  // When there is no second box the output arguments stay untouched, so the caller has to check
  // the result.
  if (!(m_secondMin.x < m_secondMax.x)) return false;
  minimum = m_secondMin;
  maximum = m_secondMax;
  return true;
}

bool PHCollisionObject::GetSecondWorldCorners(OstVector_cl out[8]) const {
  if (!(m_secondMin.x < m_secondMax.x)) return false;
  std::copy(m_secondWorldCorners, m_secondWorldCorners + 8, out);
  return true;
}

bool PHCollisionObject::GetSecondBounds(OstVector_cl& minimum, OstVector_cl& maximum) const {
  if (!(m_secondMin.x < m_secondMax.x)) return false;
  minimum = m_secondBoundsMin;
  maximum = m_secondBoundsMax;
  return true;
}

// A minimum x that is not below the maximum x switches the second box off.
void PHCollisionObject::SetSecondBox(const OstVector_cl& minimum, const OstVector_cl& maximum) {
  m_secondMin = minimum;
  m_secondMax = maximum;
  BuildLocalCorners();
  UpdateCorners();
}

void PHCollisionObject::SetMeshCollision(bool on) {
  const PHTriMesh* mesh = GetTriMesh();
  // Thrown before the flag changes, so a refused call leaves the setting as it was. An object
  // without a mesh passes this check.
  if (on && mesh != nullptr && mesh->GetTriangleCount() == 0)
    throw BLError("You must populate the collision mesh with model data first.", 2, nullptr, -1);
  m_meshCollision = on;
  // The mesh transform is not kept up while mesh collision is off, so it has to catch up here.
  if (on) UpdateCorners();
}

// --- pose ---

void PHCollisionObject::SetPosition(const OstVector_cl& position, bool keepMotion) {
  // Has to be worked out before m_position is overwritten; setting the same position again neither
  // wakes the object nor starts the countdown.
  const bool moves = !SameVectorCo(position, m_position);
  const bool wake = m_sleeping && moves;
  if (m_static && moves) m_movedCountdown = 2;
  if (keepMotion) {
    // Shifting the previous position by the same amount keeps the step's movement: previous 9 and
    // current 10, moved to 15, gives previous 14 and still a difference of 1.
    m_previousPosition = m_previousPosition + (position - m_position);
  } else {
    // Without keepMotion this is a jump: all pending motion is dropped and the previous position
    // is set to the new one, so that interpolation does not sweep across the gap.
    m_displacement = m_push = m_pendingDisplacement = OstVector_cl();
    m_freeMoves = 0;
    m_landed = false;
    m_previousPosition = m_safePosition = position;
    m_safeRotation = m_rotation;
    m_safeLyingCorrection = m_lyingCorrection;
  }
  m_position = position;
  m_stuck = false;
  UpdateCorners();
  // Waking comes last because it passes the object to the world, which should find the corners
  // already moved.
  if (wake) SetSleeping(false);
}

void PHCollisionObject::SetRotation(const OstMatrix3x3_cl& rotation) {
  const bool wake = m_sleeping && !SameMatrixCo(rotation, m_rotation);
  const OstVector_cl oldForward = m_forward;
  m_rotation = rotation;
  OstVector_cl forward;
  // The forward direction comes from the rotation as given, before the lying correction; if the
  // column can't be normalized, the old direction stays.
  if (NormalizeInto(FirstColumn(rotation), forward)) m_forward = forward;
  if (IsLying()) {
    // The uncorrected rotation is kept so that AdjustTilt can apply a new correction to it instead
    // of piling one on another.
    m_baseRotation = rotation;
    m_rotation = rotation * m_lyingCorrection;
  }
  if (m_static && !SameVectorCo(oldForward, m_forward)) m_movedCountdown = 2;
  // The corners follow at once (not only a static object's), so that a
  // trace before the next step meets the box where it is.
  UpdateCorners();
  m_stuck = false;
  if (wake) SetSleeping(false);
}

void PHCollisionObject::SetAngles(float yaw, float pitch, float roll) {
  SetRotation(EulerToMatrix(yaw, pitch, roll));
}

OstVector_cl PHCollisionObject::GetInterpolatedPosition() const {
  // Alpha 0 gives the previous position and 1 the current one; from 10 to 14 with alpha 0.25 the
  // result is 11.
  return m_previousPosition + (m_position - m_previousPosition) * m_alpha;
}

void PHCollisionObject::SetStatic(bool isStatic) {
  m_static = isStatic;
  UpdateCorners();
}

// --- sleep and motion ---

void PHCollisionObject::SetSleeping(bool sleep) {
  PHWorld* world = GetWorld();
  // The world is told only of a real change. The flag is set before the calls, so code they reach
  // sees the new state; without a world only the flag changes.
  if (world != nullptr && sleep != m_sleeping) {
    m_sleeping = sleep;
    world->SetCollisionObjectAwake(this, !sleep);
    if (!sleep) world->UpdateObject(this);
  }
  m_sleeping = sleep;
}

void PHCollisionObject::MarkMoved() {
  m_moved = true;
  if (PHWorld* world = GetWorld()) world->UpdateObject(this);
}

void PHCollisionObject::ClearMovement() {
  // m_displacement is not cleared, so the object's own velocity survives; only the pushes go.
  m_push = m_pendingDisplacement = OstVector_cl();
  m_moved = false;
}

void PHCollisionObject::SetActive(bool on) {
  m_moved = on;
  SetSleeping(!on);
}

void PHCollisionObject::SetVelocity(const OstVector_cl& velocity) {
  // The object's own world decides the step length, then the current world, then the default.
  const PHWorld* world = GetWorld() ? GetWorld() : PHWorld::GetCurrent();
  const float seconds = world ? world->GetStepSeconds() : PHWorld::kDefaultStepSeconds;
  // Motion is stored as distance per step: a velocity of 100 with a step of 0.02 seconds becomes a
  // displacement of 2.
  SetDisplacement(velocity * seconds);
}

void PHCollisionObject::SetDisplacement(const OstVector_cl& displacement) {
  // An upward displacement lifts the object off, so old contacts must not make the next Update
  // treat it as supported.
  if (displacement.z > 0.0f) m_supportContact = m_surfaceContact = false;
  m_displacement = displacement;
  m_landed = false;
}

void PHCollisionObject::SetMoveMode(int mode) {
  // Motion from the old mode is not carried over; setting the same mode again keeps it.
  if (mode != m_moveMode) m_displacement = OstVector_cl();
  m_moveMode = mode;
}

// --- shapes ---

void PHCollisionObject::SetSphereShape(int index, float radius, float height, int orientation) {
  PHCollisionShape* shape = GetShape(index);
  // An index out of range is ignored without an error, as in SetShape and SetCurrentShapeIndex.
  if (shape == nullptr) return;
  shape->kind = PHCollisionShape::kSphere;
  shape->orientation = orientation;
  shape->sphereCount = 1;
  shape->radius = radius;
  shape->size[0] = shape->size[1] = 2.0f * radius;
  shape->size[2] = height;
}

void PHCollisionObject::SetShape(int index, const PHCollisionShape& shape) {
  if (PHCollisionShape* record = GetShape(index)) *record = shape;
}

PHCollisionShape* PHCollisionObject::GetShape(int index) {
  return index >= 0 && index < kShapeCount ? &m_shapes[index] : nullptr;
}

const PHCollisionShape* PHCollisionObject::GetShape(int index) const {
  return index >= 0 && index < kShapeCount ? &m_shapes[index] : nullptr;
}

void PHCollisionObject::SetCurrentShapeIndex(int index) {
  if (index >= 0 && index < kShapeCount) m_currentShape = index;
}

// The step grows with each call in one direction, so the tilt speeds up. With k for kTiltStep,
// three upward calls from 0 give k, 3k and 6k; a downward call then starts again with a step of k
// and gives 5k.
void PHCollisionObject::AdjustTilt(int direction) {
  if (direction == 0) m_tilt = m_tiltStep = 0.0f;
  // m_lastTiltStep carries the direction of the last call in its sign, which is how a reversal is
  // noticed.
  if ((direction > 0 && m_lastTiltStep < 0.0f) || (direction < 0 && m_lastTiltStep > 0.0f))
    m_tiltStep = 0.0f;
  m_tiltStep += kTiltStep;
  if (direction > 0) {
    m_lastTiltStep = m_tiltStep;
    m_tilt += m_tiltStep;
  } else {
    // Also for direction 0, which so leaves the tilt one step below 0.
    m_lastTiltStep = -m_tiltStep;
    m_tilt -= m_tiltStep;
  }
  m_tilt = std::max(-kMaxTilt, std::min(kMaxTilt, m_tilt));
  m_lyingCorrection = LyingCorrection(m_tilt);
  // Built from the base rotation, so corrections don't add up. The world corners are not refreshed
  // here and follow at the next UpdateCorners.
  if (IsLying() && direction != 0) m_rotation = m_baseRotation * m_lyingCorrection;
}

// Together with RestorePose this lets a caller try a pose and undo it. Displacement, contacts and
// the safe pose are not part of the copy.
PHCollisionObject::Pose PHCollisionObject::SavePose() const {
  Pose pose;
  pose.position = m_position;
  pose.previousPosition = m_previousPosition;
  pose.forward = m_forward;
  pose.rotation = m_rotation;
  pose.baseRotation = m_baseRotation;
  pose.lyingCorrection = m_lyingCorrection;
  pose.tiltStep = m_tiltStep;
  pose.lastTiltStep = m_lastTiltStep;
  pose.tilt = m_tilt;
  return pose;
}

void PHCollisionObject::RestorePose(const Pose& pose) {
  m_position = pose.position;
  m_previousPosition = pose.previousPosition;
  m_forward = pose.forward;
  m_rotation = pose.rotation;
  m_baseRotation = pose.baseRotation;
  m_lyingCorrection = pose.lyingCorrection;
  m_tiltStep = pose.tiltStep;
  m_lastTiltStep = pose.lastTiltStep;
  m_tilt = pose.tilt;
  // The corners are not saved in the pose, so they are derived again from it.
  UpdateCorners();
}

void PHCollisionObject::StoreSafePose() {
  m_safePosition = m_position;
  m_safeRotation = m_rotation;
  // Update falls back on this correction when the object is stuck.
  m_safeLyingCorrection = m_lyingCorrection;
}

// --- the per-step update ---

void PHCollisionObject::Update() {
  if (m_static) return;
  PHWorld* world = GetWorld();
  const float gravityZ = world ? world->GetGravityZ() : PHWorld::kDefaultGravityZ;
  const int steps = world ? world->GetStepsPerSecond() : PHWorld::kDefaultStepsPerSecond;
  // Gravity's share for one step; a step rate of 0 or less gives no gravity instead of a division
  // by zero.
  const float g = steps > 0 ? gravityZ / static_cast<float>(steps) : 0.0f;
  if (m_collided) {
    m_freeMoves = 0;
    // A fall ends only in move mode 0 and with both kinds of contact; m_landed then keeps gravity
    // from being added again below while the support lasts.
    if (m_supportContact && m_surfaceContact && m_moveMode == 0 && m_displacement.z < 0.0f) {
      m_displacement.z = 0.0f;
      m_landed = true;
    }
  } else {
    ++m_freeMoves;
  }
  if (m_falls) {
    // The object counts as airborne without support, or when it rises and the contact is not a
    // step.
    if (!m_supportContact || (m_displacement.z > 0.0f && !m_stepContact)) {
      const float dz = m_position.z - m_previousPosition.z;
      m_landed = false;
      // In a fast fall just after surface contact, the displacement is rebuilt from the distance
      // really covered: with g = -0.1 and dz = -4 it becomes 0.4 * -4 = -1.6. If the object did
      // not get lower, it becomes 0.
      if (m_displacement.z < -1.0f && m_stepsWithoutSurface < 2)
        m_displacement.z = dz < 0.0f ? (g + 0.5f) * dz : 0.0f;
      else
        m_displacement.z += g;
    } else if (m_position.z > m_previousPosition.z && m_displacement.z < 0.0f) {
      // The object ended up higher although it was moving down, so the fall is dropped.
      m_displacement.z = 0.0f;
    } else if (!m_surfaceContact && !m_landed) {
      m_displacement.z += g;
    }
  }
  // Measured before the previous position is overwritten, so it includes changes made to the
  // position since the last update.
  m_lastMovement = m_position - m_previousPosition;
  m_previousPosition = m_position;
  m_previousRotation = m_rotation;
  m_position = m_position + m_displacement + m_push;
  // A push acts for a single step; its value stays readable in m_pendingDisplacement after m_push
  // is cleared.
  m_pendingDisplacement = m_push;
  m_push = OstVector_cl();
  UpdateCorners();
  if (m_stuck) {
    // A stuck object goes back to the last stored lying correction. The corners must follow before
    // the world is asked to test the placement.
    m_rotation = m_baseRotation * m_safeLyingCorrection;
    UpdateCorners();
    if (world != nullptr) {
      world->UpdateObject(this);
      world->TestCollisionObjectPlacement(this, 4.0f, true, false, 0.0f);
    }
    m_stuck = false;
  }
  // Takes in any change the placement test made to the pose.
  UpdateCorners();
  m_forward = FirstColumn(m_rotation);
  m_interpolatedRotation = m_rotation;
  // Both counters must read the contact flags before they are cleared below; contacts have to be
  // reported anew for each step.
  m_stepsWithoutSurface = m_surfaceContact ? 0 : m_stepsWithoutSurface + 1;
  m_collided = false;
  m_stepsWithoutSupport = m_supportContact ? 0 : m_stepsWithoutSupport + 1;
  m_supportContact = m_surfaceContact = m_stepContact = false;
}

// --- the entity ---

namespace {

void PlaceEntityAt(OstObject3D_cl* entity, const PHCollisionObject& object,
                   const OstVector_cl& position) {
  if (entity == nullptr) return;
  // The collision position is the box's, so the entity offset is added to reach the entity's own
  // origin.
  entity->SetPosition(position + object.GetEntityOffset());
  entity->SetRotationMatrix(object.GetRotation());
  // Only entities derived from OstBaseEntity_cl have this status, and it is updated after both
  // position and rotation are set.
  if (auto* base = dynamic_cast<OstBaseEntity_cl*>(entity)) base->UpdateEntityChangedStatus();
}

}  // namespace

// Only the position is interpolated between steps; the rotation is the current one.
void AnimateEntityFromCollisionObject(OstObject3D_cl* entity, const PHCollisionObject& object) {
  PlaceEntityAt(entity, object, object.GetInterpolatedPosition());
}

void PlaceEntityAtCollisionObject(OstObject3D_cl* entity, const PHCollisionObject& object) {
  PlaceEntityAt(entity, object, object.GetPosition());
}
