// The crane's parts, their poses, the motion primitives, the ropes, the
// winch sound and the record. The load handling is EVehicleRoleFGRRLoad.cpp.
#include "roles/EVehicleRoleFGRR.h"

#include "baselib/console/BLConsole.h"
#include "objects/core/EGenericObject.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/model/OstModel.h"
#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "roles/RoleCreators.h"
#include "roles/SceneCamera.h"
#include "roles/RoleParts.h"
#include "router/service/ERouteFinder.h"
#include "vehicles/base/EVehicleRoleRegistry.h"
#include "vehicles/vehicle/EVehicle.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/scene/EScene.h"

#include <algorithm>
#include <cstddef>
#include <cmath>

// Named, not anonymous: the library builds its sources in unity files.
namespace crane_role {

constexpr float kRadToDeg = 57.29578f;
// The rope strip: its width, how far above the rope top it starts, its
// colour, and the ropes' tops beside the hook's line.
constexpr float kRopeHalfWidth = 1.5f;
constexpr float kRopeTopRise = 40.0f;
constexpr uint8_t kRopeColour[4] = {10, 10, 10, 255};
// Both shifts run along the arm's x axis: PlaceParts adds them to the hook's offset, which leaves
// the two rope tops 15 units apart.
constexpr float kRopeTopShift[2] = {-8.0f, 7.0f};
constexpr int kRopeRenderOrder = 8;

// Angles are in degrees, as Turn and Pitch pass them on without conversion.
OstMatrix3x3_cl Euler(float heading, float pitch, float roll) {
  OstMatrix3x3_cl m;
  Ostra::Math.EulerToMatrix(heading, pitch, roll, m);
  return m;
}

float Heading(const OstMatrix3x3_cl& m) {
  float heading = 0.0f, pitch = 0.0f, roll = 0.0f;
  Ostra::Math.MatrixToEuler(m, heading, pitch, roll);
  return heading;
}

// The rotation made orthonormal again (Gram-Schmidt on its columns), so
// that products of many steps stay rotations.
OstMatrix3x3_cl Orthonormal(const OstMatrix3x3_cl& m) {
  OstVector_cl x = m.GetColumn(0);
  OstVector_cl y = m.GetColumn(1);
  // Written as a negated comparison so that a NaN length is caught as well as a zero one. A matrix
  // that cannot be repaired comes back unchanged instead of being divided by almost nothing.
  if (!(x.GetLength() > 1e-6f)) return m;
  x.Normalize();
  // Takes out of y its share along x. What is left is square to x, and its length is tested again
  // because y may have been parallel to x.
  y = y - x * x.Dot(y);
  if (!(y.GetLength() > 1e-6f)) return m;
  y.Normalize();
  OstMatrix3x3_cl out;
  out.SetColumn(0, x);
  out.SetColumn(1, y);
  // The input's third column is never read. The cross product of the first two gives a
  // right-handed matrix, so the result cannot mirror a part.
  out.SetColumn(2, x.Cross(y));
  return out;
}

// Limits a step to the range -limit to limit, whatever the limit is; a distance of 7 with a limit
// of 1 gives 1, and -0.3 stays -0.3. The limit must not be negative.
float ClampUnit(float value, float limit) {
  return std::max(-limit, std::min(limit, value));
}

}  // namespace crane_role

// The order must follow the Part values: Start uses one index for the name, for m_parts and for
// m_lengths, so swapped names would put a model on the wrong joint.
const char* const EVehicleRoleFGRR::kPartNames[kPartCount] = {"arm", "arm2", "arm3", "base",
                                                              "hook"};

void RegisterCraneRole() {
  EVehicleRoleRegistry::Register(VT_THW_FGRR_BKF, [](EVehicle& vehicle, int32_t type) {
    return new EVehicleRoleFGRR(vehicle, type);
  });
}

EVehicleRoleFGRR::EVehicleRoleFGRR(EVehicle& vehicle, int32_t type) : EVehicleRole(vehicle, type) {
  // The ropes belong to the role's lifetime and not to Start, which can run again without making
  // them a second time.
  CreateRopes();
}

EVehicleRoleFGRR::~EVehicleRoleFGRR() {
  if (m_winchSound != 0) EObjectSoundServices::Get()->StopSample(m_winchSound);
  ReleaseParts();
  DeleteRopes();
}

// Checks the object type and the role type before each cast, so any other object, a null pointer
// or a vehicle without a role gives null.
EVehicleRoleFGRR* EVehicleRoleFGRR::Of(const EGenericObject* vehicle) {
  const auto* v = vehicle != nullptr && vehicle->GetType() == ACTOR_VEHICLE
                      ? dynamic_cast<const EVehicle*>(vehicle)
                      : nullptr;
  EVehicleRole* role = v != nullptr ? v->GetRole() : nullptr;
  return role != nullptr && role->GetType() == VT_THW_FGRR_BKF
             ? dynamic_cast<EVehicleRoleFGRR*>(role)
             : nullptr;
}

void EVehicleRoleFGRR::ReleaseParts() {
  for (Attachment& part : m_parts) ReleaseAttachment(part);
}

void EVehicleRoleFGRR::CreateRopes() {
  OstMBVertexDescriptor_t descriptor;
  descriptor.stride = sizeof(RopeVertex);
  descriptor.posOffset = offsetof(RopeVertex, x);
  descriptor.colorOffset = offsetof(RopeVertex, colour);
  for (int i = 0; i < 2; ++i) {
    // Four corners in a strip make the two triangles of one flat rope. The vertices are filled by
    // DrawRope, so the object stays hidden until then.
    m_ropeMeshes[i] = new OstMeshBuffer_cl(descriptor, 4, OST_MB_PRIMTYPE_TRISTRIP);
    m_ropeMeshes[i]->SetPrimitiveCount(2);
    m_ropeObjects[i] = new OstMeshBufferObject_cl(m_ropeMeshes[i]);
    m_ropeObjects[i]->SetVisible(false);
    m_ropeObjects[i]->SetOrder(crane_role::kRopeRenderOrder);
  }
}

void EVehicleRoleFGRR::DeleteRopes() {
  for (int i = 0; i < 2; ++i) {
    // The object first: it draws the buffer.
    delete m_ropeObjects[i];
    // The pointers are cleared because this runs twice for a wreck: once from OnDestroyed and
    // again from the destructor. DrawRope also takes null as its sign to draw nothing.
    m_ropeObjects[i] = nullptr;
    delete m_ropeMeshes[i];
    m_ropeMeshes[i] = nullptr;
  }
}

// --- Start and the lifecycle ---

bool EVehicleRoleFGRR::Start() {
  // Puts the crane into its rest state and builds its parts from the prototype's children. The
  // pose fields are reset here, so a saved record has to be read after Start; the other order
  // would lose the loaded rope, pitch and load.
  EVehicle& vehicle = GetVehicle();
  if (vehicle.IsDestroyed()) return false;
  m_reserved = m_carriedRigid = m_supportsOut = m_blocked = m_moving = false;
  // The old parts must go before the loop below, which passes over every part that already has an
  // object.
  ReleaseParts();
  m_rope = m_pitch = m_extension = 0.0f;
  m_carriedId = -1;
  m_winchSound = 0;
  m_blockedTimer = 0.0f;
  m_reachMemo = ReachMemo();
  const EPrototype* prototype = vehicle.GetPrototype();
  if (prototype != nullptr) {
    for (const auto& child : prototype->children) {
      if (child == nullptr) continue;
      for (int i = 0; i < kPartCount; ++i) {
        // The first child of a name makes the part.
        if (m_parts[i].object != nullptr || !(child->name == kPartNames[i])) continue;
        if (!MakeAttachment(*child, i != kBase, m_parts[i])) continue;
        if (i == kBase) continue;
        const OstBaseEntity_cl* entity = m_parts[i].object->GetEntity();
        const auto* model = entity != nullptr ? entity->GetModel() : nullptr;
        if (model != nullptr) {
          const OstBoundingBox_cl& box = model->GetModelBoundingBox();
          // The length is the model's extent along its own x axis, the axis on which Extend slides
          // the arm sections. All reach limits are derived from these values.
          m_lengths[i] = box.maxX - box.minX;
        }
        if (i == kArm3) BLGetConsole()->PrintLog("!FGRR: Arm3 found.");
      }
    }
  }
  // Turns the mounting offsets, all measured from the vehicle, into steps from joint to joint.
  // With the base at x 10 and the arm at x 30, m_baseToArm.x is 20. These are the retracted
  // values; Extend later changes the x of m_armToArm2 and m_armToArm3.
  m_baseToArm = m_parts[kArm].offset - m_parts[kBase].offset;
  m_armToArm2 = m_parts[kArm2].offset - m_parts[kArm].offset;
  m_armToArm3 = m_parts[kArm3].offset - m_parts[kArm].offset;
  m_arm2ToHook = m_parts[kHook].offset - m_parts[kArm2].offset;
  return true;
}

void EVehicleRoleFGRR::OnDestroyed() {
  ReleaseParts();
  DeleteRopes();
  m_reachMemo = ReachMemo();
}

// --- Poses ---

void EVehicleRoleFGRR::VehiclePose(bool fromEntity, OstVector_cl& position,
                                   OstMatrix3x3_cl& rotation) const {
  // Picks the pose the parts hang from. Normally it is the object's position and rotation; a
  // rocking vehicle lends the rotation of its entity so that the crane tilts along, and fromEntity
  // takes both values from the entity. Without an entity the object's pose is used.
  const EVehicle& vehicle = GetVehicle();
  position = vehicle.GetObjectPosition();
  rotation = vehicle.GetObjectRotation();
  const OstBaseEntity_cl* entity = vehicle.GetEntity();
  if (entity != nullptr && (fromEntity || vehicle.IsRocking())) {
    rotation = entity->GetRotationMatrix();
    if (fromEntity) position = entity->GetPosition();
  }
}

EVehicleRoleFGRR::PartTransforms EVehicleRoleFGRR::ComputePartTransforms(bool fromEntity) const {
  OstVector_cl p;
  OstMatrix3x3_cl v;
  // Works down the chain from vehicle to base to arm to hook. Offsets are turned by the arm's
  // rotation a first, then by the base's b, then by the vehicle's v; a different order would make
  // the arm pitch about the wrong axis.
  VehiclePose(fromEntity, p, v);
  const OstMatrix3x3_cl& b = m_parts[kBase].rotation;
  const OstMatrix3x3_cl& a = m_parts[kArm].rotation;
  const OstMatrix3x3_cl& h = m_parts[kHook].rotation;
  const OstVector_cl& baseOffset = m_parts[kBase].offset;
  PartTransforms t;
  t.base = p + v * baseOffset;
  t.arm = p + v * (baseOffset + b * (a * m_baseToArm));
  t.arm2 = t.arm + v * (b * (a * m_armToArm2));
  // The third section is placed from the arm and not from the second section, which is why Extend
  // has to move both offsets when both slide.
  t.arm3 = t.arm + v * (b * (a * m_armToArm3));
  OstVector_cl toHook = m_arm2ToHook;
  // The pitch is zero or negative, so the hook is drawn back along the arm as it rises: at -30
  // degrees by 20 units. PlaceParts repeats this term for the rope tops, and the two must stay
  // equal.
  toHook.x += 2.0f / 3.0f * m_pitch;
  t.hook = t.arm2 + v * (b * (a * toHook));
  // The rope length is zero or negative and is added in world z, so the hook drops plumb however
  // the arm or the vehicle leans.
  t.hook.z += m_rope;
  t.baseRotation = v * b;
  const OstMatrix3x3_cl arm = v * b * a;
  // The rotations are products of many small steps, so rounding errors are removed before they
  // reach the objects.
  t.armRotation = t.arm2Rotation = t.arm3Rotation = crane_role::Orthonormal(arm);
  // Only the heading is kept, which leaves the hook upright while the arm above it is pitched.
  t.hookRotation = crane_role::Euler(crane_role::Heading(arm * h), 0.0f, 0.0f);
  return t;
}

// --- Update ---

bool EVehicleRoleFGRR::Update() {
  // Shows the pose that the motion primitives left behind, then moves the load to the hook. An
  // idle crane without a load also takes one parking step, which becomes visible at the next
  // Update because the parts are already placed.
  EVehicle& vehicle = GetVehicle();
  if (vehicle.IsDestroyed()) return true;
  UpdateWinchSound();
  PlaceParts(false);
  UpdateCarriedObject(ComputePartTransforms(false));
  const bool carrying = GetCarriedObject() != nullptr;
  // No primitive runs while the vehicle is idle with a load, so nothing else would clear the flag
  // and the winch would go on sounding. The sound stops at the next Update.
  if (carrying && vehicle.IsIdle()) m_moving = false;
  if (!carrying && vehicle.IsIdle()) Park();
  return true;
}

bool EVehicleRoleFGRR::UpdateAttachments(const OstVector_cl& movement) {
  (void)movement;
  // Uses the entity's pose, so the parts follow the drawn vehicle. The load is not moved here;
  // that happens in Update.
  PlaceParts(true);
  return true;
}

void EVehicleRoleFGRR::UpdateWinchSound() {
  EObjectSoundServices* sound = EObjectSoundServices::Get();
  // A handle alone does not prove that the sample still runs. If it has ended while the crane
  // moves, the branch below starts a new one.
  const bool playing = m_winchSound != 0 && sound->IsPlaying(m_winchSound);
  if (m_moving && !playing) {
    m_winchSound = sound->PlaySample3D(kWinchSample, GetVehicle().GetObjectPosition(), true);
    BLGetConsole()->PrintLog("!FGRR: Sound started.");
  } else if (!m_moving && playing) {
    sound->StopSample(m_winchSound);
    m_winchSound = 0;
    BLGetConsole()->PrintLog("!FGRR: Sound stopped.");
  }
}

void EVehicleRoleFGRR::PlaceParts(bool fromEntity) {
  const PartTransforms t = ComputePartTransforms(fromEntity);
  const struct {
    Part part;
    const OstVector_cl& position;
    const OstMatrix3x3_cl& rotation;
  } placed[] = {{kBase, t.base, t.baseRotation},
                {kArm, t.arm, t.armRotation},
                {kArm2, t.arm2, t.arm2Rotation},
                {kArm3, t.arm3, t.arm3Rotation},
                {kHook, t.hook, t.hookRotation}};
  for (const auto& entry : placed) {
    // A part the prototype did not supply has no object and is skipped; the others are still
    // placed.
    if (EGenericObject* part = m_parts[entry.part].object)
      part->SetPositionAndRotation(entry.position, entry.rotation);
  }
  // The ropes' tops, beside the hook's line and without the rope.
  OstVector_cl p;
  OstMatrix3x3_cl v;
  // Must use the same fromEntity as the transforms above, or the rope tops would come loose from
  // the arm.
  VehiclePose(fromEntity, p, v);
  const OstMatrix3x3_cl ba = m_parts[kBase].rotation * m_parts[kArm].rotation;
  for (int i = 0; i < 2; ++i) {
    OstVector_cl toTop = m_arm2ToHook;
    // The hook's own offset plus the rope's shift. At a pitch of -30 the tops lie 28 and 13 units
    // behind m_arm2ToHook.x.
    toTop.x += 2.0f / 3.0f * m_pitch + crane_role::kRopeTopShift[i];
    DrawRope(i, t.arm2 + v * (ba * toTop), t.hook.z);
  }
}

void EVehicleRoleFGRR::DrawRope(int index, const OstVector_cl& top, float hookZ) {
  OstMeshBufferObject_cl* object = m_ropeObjects[index];
  OstMeshBuffer_cl* mesh = m_ropeMeshes[index];
  if (object == nullptr || mesh == nullptr) return;
  // The exact comparison works because MoveRope and HaulInRope trim their last step to land on
  // zero.
  if (m_rope == 0.0f) {
    object->SetVisible(false);
    return;
  }
  // Across the rope, level and square to the line of sight; the vehicle's
  // left axis when the camera stands on the rope's line.
  OstVector_cl side = GetVehicle().GetObjectRotation().GetColumn(1);
  OstVector_cl camera;
  if (vehicle_roles::GetSceneCameraPosition(camera)) {
    const OstVector_cl view(top.x - camera.x, top.y - camera.y, 0.0f);
    // A quarter turn of the level view direction: a view of (3, 4) gives (-4, 3), square to it, so
    // the flat strip shows its full width to the camera.
    if (view.GetLength() > 1e-4f) side = OstVector_cl(-view.y, view.x, 0.0f);
  }
  side.z = 0.0f;
  // The vehicle's left axis can lose its whole length when z is dropped, for a vehicle lying on
  // its side; a fixed axis then keeps Normalize from a zero vector.
  if (!(side.GetLength() > 1e-4f)) side = OstVector_cl(0.0f, 1.0f, 0.0f);
  side.Normalize();
  side *= crane_role::kRopeHalfWidth;
  const OstVector_cl upper(top.x, top.y, top.z + crane_role::kRopeTopRise);
  const OstVector_cl lower(top.x, top.y, hookZ);
  // Zigzag order, as a triangle strip needs it; going round the outline would leave a gap and an
  // overlap.
  const OstVector_cl corners[4] = {upper - side, upper + side, lower - side, lower + side};
  if (auto* vertices = static_cast<RopeVertex*>(mesh->LockVertices())) {
    for (int i = 0; i < 4; ++i) {
      vertices[i].x = corners[i].x;
      vertices[i].y = corners[i].y;
      vertices[i].z = corners[i].z;
      std::copy(std::begin(crane_role::kRopeColour), std::end(crane_role::kRopeColour),
                vertices[i].colour);
    }
    mesh->UnLockVertices();
  }
  object->SetVisible(true);
}

void EVehicleRoleFGRR::UpdateCarriedObject(const PartTransforms& t) {
  EGenericObject* load = GetCarriedObject();
  if (load == nullptr) return;
  // The offset is added in world axes and does not turn with the crane. The load's rotation
  // follows the base and not the arm, so a pitching arm does not tip it.
  const OstVector_cl at = t.hook + m_carriedOffset;
  load->SetPositionAndRotation(at, crane_role::Orthonormal(t.baseRotation * m_carriedRotation));
  load->SetPositionOffset(at.z);
  // The obstacle world follows the load: its box tops and bottoms are what
  // the load handling measures.
  TRX::Router()->UpdateObject(load);
}

EGenericObject* EVehicleRoleFGRR::GetCarriedObject() const {
  EScene* scene = EScene::GetInstance();
  // Looked up by id at each call, so a load that has left the scene reads as null and no pointer
  // to it is kept.
  if (scene == nullptr || m_carriedId == -1) return nullptr;
  return dynamic_cast<EGenericObject*>(scene->GetGameObject(m_carriedId));
}

// --- Reach ---

float EVehicleRoleFGRR::GetLength(Part part) const {
  return part >= 0 && part < kPartCount ? m_lengths[part] : 0.0f;
}

float EVehicleRoleFGRR::GetMaxExtension() const {
  // The upper limit that Extend observes, with each sliding section adding only a share of its
  // length.
  return kArm3Share * m_lengths[kArm3] + kArm2Share * m_lengths[kArm2];
}

float EVehicleRoleFGRR::GetMaxReach() const {
  return GetMaxExtension() + m_lengths[kArm];
}

float EVehicleRoleFGRR::GetMinReach() const {
  // The arm's level length at its steepest pitch, with nothing extended. If kMinPitch were -60, an
  // arm of 100 would give 50.
  OstVector_cl arm = crane_role::Euler(0.0f, kMinPitch, 0.0f) * OstVector_cl(m_lengths[kArm], 0, 0);
  arm.z = 0.0f;
  return arm.GetLength();
}

// --- Motion primitives ---

void EVehicleRoleFGRR::Turn(float degrees) {
  // Multiplied on the right, so the turn is about the base's own upright axis, also on a slope.
  m_parts[kBase].rotation = m_parts[kBase].rotation * crane_role::Euler(degrees, 0.0f, 0.0f);
}

bool EVehicleRoleFGRR::TurnTowards(const OstVector_cl& point) {
  const PartTransforms t = ComputePartTransforms();
  const OstVector_cl d = point - t.base;
  const float desired = std::atan2(d.y, d.x) * crane_role::kRadToDeg;
  const float current = crane_role::Heading(t.baseRotation);
  // At most one degree per call, measured between world headings so that the vehicle's own heading
  // counts. A difference of 2.4 takes steps of 1, 1 and 0.4, and the third call returns true
  // because its step covered all that was left.
  const float turn = crane_role::ClampUnit(Ostra::Math.CalcAngleDifference(current, desired), 1.0f);
  Turn(turn);
  return std::fabs(turn) < 1.0f;
}

void EVehicleRoleFGRR::Pitch(float degrees) {
  // The step itself is trimmed, so the arm's matrix and m_pitch change by the same amount and
  // cannot drift apart. At -0.4 a step of 1 becomes 0.4 and lands exactly on zero, which Park and
  // IsReady test for.
  if (m_pitch + degrees < kMinPitch) degrees = kMinPitch - m_pitch;
  if (m_pitch + degrees >= 0.0f) degrees = -m_pitch;
  m_parts[kArm].rotation = m_parts[kArm].rotation * crane_role::Euler(0.0f, degrees, 0.0f);
  m_pitch += degrees;
}

float EVehicleRoleFGRR::GetElevationTo(const OstVector_cl& point) const {
  OstVector_cl d = point - ComputePartTransforms().base;
  if (!(d.GetLength() > 0.0f)) return 0.0f;
  d.Normalize();
  // The angle in the arm's own sense, where negative is up: a point level with the base gives 0,
  // one straight above gives -90. The clamp keeps a rounding error from pushing acos out of its
  // domain.
  return std::acos(std::max(-1.0f, std::min(1.0f, d.z))) * crane_role::kRadToDeg - 90.0f;
}

bool EVehicleRoleFGRR::AimPitch(const OstVector_cl& point) {
  const float c = GetElevationTo(point) - m_pitch;
  Pitch(crane_role::ClampUnit(c, 1.0f));
  // Tests the wanted change before the clamp, so true means the aim was less than a degree away
  // when this call began.
  return std::fabs(c) < 1.0f;
}

void EVehicleRoleFGRR::Extend(float delta) {
  // First stage: only the second section slides, until its share of length is used up. A step
  // inwards is trimmed to end exactly at zero.
  if (m_extension < kArm2Share * m_lengths[kArm2]) {
    if (m_extension + delta < 0.0f) delta = -m_extension;
    m_extension += delta;
    m_armToArm2.x += delta;
    return;
  }
  const float most = GetMaxExtension();
  // Second stage: a step outwards stops at the full extension. The inner max keeps a crane already
  // past that length from being pulled back by an outward step.
  if (delta > 0.0f && m_extension + delta > most) delta = std::max(0.0f, most - m_extension);
  m_extension += delta;
  // Both sections move together here, as each is placed from the arm: a step of 5 adds 5 to both
  // offsets.
  m_armToArm2.x += delta;
  m_armToArm3.x += delta;
}

bool EVehicleRoleFGRR::ExtendTowards(const OstVector_cl& point) {
  // The distance the sections must supply beyond the arm itself: a point 300 from the base with an
  // arm of 180 needs 120.
  const float needed = (point - ComputePartTransforms().base).GetLength() - m_lengths[kArm];
  Extend(crane_role::ClampUnit(needed - m_extension, kExtendStep));
  const float most = GetMaxExtension();
  // A point too far or too near counts as done once the matching end stop is reached, so true does
  // not promise that the hook is at the point.
  return m_extension == needed || (needed >= most && m_extension >= most) ||
         (needed <= 0.0f && m_extension <= 0.0f);
}

void EVehicleRoleFGRR::MoveRope(float delta) {
  // Zero is fully hauled in and negative values are rope paid out, down to kMinRope.
  m_rope = std::max(kMinRope, std::min(0.0f, m_rope + delta));
}

bool EVehicleRoleFGRR::HaulInRope() {
  if (m_rope < 0.0f) m_rope += std::min(-m_rope, kRopeStep);
  // True as soon as less than one step is left, so some rope may still be out. With a step of 2
  // and a rope of -5 the calls leave -3, -1 and 0, and the second already returns true.
  return std::fabs(m_rope) < kRopeStep;
}

bool EVehicleRoleFGRR::LowerHookTo(float z) {
  // Cleared at each call, so after a true result the flag tells the caller whether the hook
  // arrived or could not rise.
  m_blocked = false;
  const float hookZ = ComputePartTransforms().hook.z;
  bool done = false;
  // With the rope fully in, the hook cannot go higher; the call ends as blocked instead of winding
  // for ever.
  if (m_rope == 0.0f && z >= hookZ) {
    m_blocked = true;
    done = true;
  } else {
    const float d = z - hookZ;
    MoveRope(crane_role::ClampUnit(d, kRopeStep));
    done = std::fabs(d) < kRopeStep;
  }
  // The flag drives the winch sound through UpdateWinchSound. Turning, aiming and extending on
  // their own do not set it.
  m_moving = !done;
  return done;
}

bool EVehicleRoleFGRR::Stow() {
  // Raises the arm, hauls in the rope and retracts the sections in the same call. Unlike Park, it
  // leaves the base's heading alone and accepts a small remainder of rope and extension.
  if (m_pitch > kStowPitch) Pitch(-1.0f);
  const bool hauled = HaulInRope();
  Extend(-kExtendStep);
  const bool done =
      hauled && m_extension < kStowExtensionShare * GetMaxExtension() && m_pitch <= kStowPitch;
  m_moving = !done;
  return done;
}

bool EVehicleRoleFGRR::Park() {
  const EVehicle& vehicle = GetVehicle();
  // A point straight ahead of the vehicle, taken anew each time so that the base follows when the
  // vehicle has turned.
  const OstVector_cl ahead =
      vehicle.GetObjectPosition() + vehicle.GetObjectRotation().GetColumn(0) * kParkDistance;
  const bool facing = TurnTowards(ahead);
  Extend(-kExtendStep);
  Pitch(1.0f);
  HaulInRope();
  // Exact zeros are asked for, not HaulInRope's looser result, because IsReady accepts nothing
  // else. Once parked, further calls change nothing but small heading corrections.
  const bool done = m_extension == 0.0f && m_pitch == 0.0f && m_rope == 0.0f && facing;
  m_moving = !done;
  return done;
}

bool EVehicleRoleFGRR::IsReady() const {
  if (m_extension != 0.0f || m_pitch != 0.0f || m_rope != 0.0f) return false;
  const EVehicle& vehicle = GetVehicle();
  if (vehicle.IsCurrentAction("EActionFindPath")) return true;
  const PartTransforms t = ComputePartTransforms();
  // The same point ahead that Park turns to; if the two differed, a parked crane might never count
  // as ready.
  const OstVector_cl d = vehicle.GetObjectPosition() +
                         vehicle.GetObjectRotation().GetColumn(0) * kParkDistance - t.base;
  const float desired = std::atan2(d.y, d.x) * crane_role::kRadToDeg;
  const float off = Ostra::Math.CalcAngleDifference(crane_role::Heading(t.baseRotation), desired);
  return std::fabs(off) <= 1.0f;
}

// --- The record ---

bool EVehicleRoleFGRR::SerializeTo(ESerializer& serializer) {
  // The order of the writes is the record's format: SerializeFrom reads the same values one for
  // one, so a change here needs its twin there.
  if (!EVehicleRole::SerializeTo(serializer)) return false;
  for (const Attachment& part : m_parts) serializer.WriteMatrix3(part.rotation);
  // Only the x of the two section offsets is saved, since Extend changes nothing else in them; y
  // and z come from Start.
  for (float f : {m_rope, m_pitch, m_extension, m_armToArm2.x, m_armToArm3.x})
    serializer.WriteFloat(f);
  serializer.WriteBool(m_supportsOut);
  // A load no longer in the scene is written as -1, so its id is not carried into the record.
  serializer.WriteInt(GetCarriedObject() != nullptr ? m_carriedId : -1);
  serializer.WriteBool(m_reserved);
  serializer.WriteBool(m_carriedRigid);
  serializer.WriteBool(m_moving);
  serializer.WriteInt(m_winchSound);
  serializer.WriteInt(m_carriedPlacement);
  serializer.WriteMatrix3(m_carriedRotation);
  serializer.WriteVector(m_carriedOffset);
  serializer.WriteFloat(m_blockedTimer);
  serializer.WriteBool(m_blocked);
  return !serializer.Failed();
}

bool EVehicleRoleFGRR::SerializeFrom(ESerializer& serializer) {
  // Everything is read into locals first. The crane's own fields change only after the read has
  // succeeded and the numbers were checked, so a damaged record leaves them as they were.
  if (!EVehicleRole::SerializeFrom(serializer)) return false;
  OstMatrix3x3_cl rotations[kPartCount];
  float floats[5] = {};
  bool supportsOut = false, reserved = false, rigid = false, moving = false, blocked = false;
  int32_t carried = -1, sound = 0, placement = 0;
  OstMatrix3x3_cl carriedRotation;
  OstVector_cl carriedOffset;
  float timer = 0.0f;
  for (OstMatrix3x3_cl& m : rotations) serializer.ReadMatrix3(&m);
  for (float& f : floats) serializer.ReadFloat(&f);
  serializer.ReadBool(&supportsOut);
  serializer.ReadInt(&carried);
  serializer.ReadBool(&reserved);
  serializer.ReadBool(&rigid);
  serializer.ReadBool(&moving);
  serializer.ReadInt(&sound);
  serializer.ReadInt(&placement);
  serializer.ReadMatrix3(&carriedRotation);
  serializer.ReadVector(&carriedOffset);
  serializer.ReadFloat(&timer);
  serializer.ReadBool(&blocked);
  if (serializer.Failed()) return false;
  // Every value ends up in a transform: one that is not finite marks the
  // record as damaged.
  bool finite = role_parts::IsFinite(carriedRotation) && role_parts::IsFinite(carriedOffset) &&
                std::isfinite(timer);
  for (const OstMatrix3x3_cl& m : rotations) finite = finite && role_parts::IsFinite(m);
  for (float f : floats) finite = finite && std::isfinite(f);
  if (!finite) return false;

  for (int i = 0; i < kPartCount; ++i) m_parts[i].rotation = rotations[i];
  // Out-of-range values are brought back into the crane's limits.
  m_rope = std::max(kMinRope, std::min(0.0f, floats[0]));
  m_pitch = std::max(kMinPitch, std::min(0.0f, floats[1]));
  m_extension = std::max(0.0f, floats[2]);
  m_armToArm2.x = floats[3];
  m_armToArm3.x = floats[4];
  m_supportsOut = supportsOut;
  m_reserved = reserved;
  m_carriedRigid = rigid;
  m_moving = moving;
  // The saved sample only says the winch was playing: Update starts it
  // again while the crane moves.
  (void)sound;
  // Stopped before the handle is dropped; afterwards nothing could reach the sample.
  if (m_winchSound != 0) EObjectSoundServices::Get()->StopSample(m_winchSound);
  m_winchSound = 0;
  m_carriedPlacement =
      placement == PLACEMENT_PHYSICS ? PLACEMENT_PHYSICS : static_cast<int>(PLACEMENT_NONE);
  m_carriedRotation = carriedRotation;
  m_carriedOffset = carriedOffset;
  m_blockedTimer = timer;
  m_blocked = blocked;
  // An id the scene does not hold as an object carries nothing.
  m_carriedId = -1;
  EScene* scene = EScene::GetInstance();
  // The vehicle's own id is refused as well: a crane carrying itself would be moved to its own
  // hook at every Update.
  if (scene != nullptr && carried != -1 && carried != GetVehicle().GetID() &&
      dynamic_cast<EGenericObject*>(scene->GetGameObject(carried)) != nullptr)
    m_carriedId = carried;
  m_reachMemo = ReachMemo();
  return true;
}
