/*
 * Lays a pontoon bridge piece by piece with the boat the vehicle carries. LaunchBoat puts the boat
 * on the water and derives the waypoints, PlacePontoon adds a piece at the launch point, and
 * SetState starts a run that Update then drives through StepBoat. The runs go 1 to 2, 3 alone, 4
 * to 5 to 6, and 7 alone; each ends in state 0, where the boat waits for the next order.
 * PlacePontoon and the runs need the points LaunchBoat sets, and pushing needs the offset taken at
 * the end of state 3. Boat, pontoon and install point are kept as scene ids and looked up at each
 * use.
 */
#include "roles/EVehicleRoleFGRB.h"

#include "baselib/console/BLConsole.h"
#include "gfx/particles/ParticleEffect.h"
#include "gfx/particles/ParticleManager.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectGameServices.h"
#include "objects/core/EObjectSoundServices.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/model/OstModel.h"
#include "roles/RoleCreators.h"
#include "roles/RoleParts.h"
#include "vehicles/base/EVehicleRoleRegistry.h"
#include "vehicles/bridge/EBridgeInstallPointActor.h"
#include "vehicles/vehicle/EVehicle.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/EScene.h"
#include "world/serializer/ESerializer.h"

#include <cmath>

namespace bridge_layer {

// The first waypoints of the boat after the launch, in boat lengths along
// the bridge's width axis, and the pick-up point's distance (0.5 L + 50).
constexpr float kWaypointA = 0.7f;
constexpr float kWaypointB = 1.2f;
constexpr float kPickUpShare = 0.5f;
constexpr float kPickUpExtra = 50.0f;
// The launch point lies this far back from the placing position along the
// box's length axis, this high above the box's bottom, and the boat rides
// this much higher.
constexpr float kLaunchBack = 144.0f;
constexpr float kLaunchHeight = 19.5f;
constexpr float kBoatRide = 5.0f;
// The row point starts, and each drop point lies, this far across the axis.
constexpr float kRowStep = 200.0f;
// State 5 drives towards the row point moved this share of the pontoon
// offset's length across the axis.
constexpr float kPushShare = 0.4f;
// State 7 ends this far from the last drop point, in the launch frame.
const OstVector_cl kLeaveOffset(-250.0f, 100.0f, 0.0f);
// The pontoon lies across the boat.
constexpr float kPontoonTurn = -90.0f;

// A turn of the state: the boat's axis (+1 its x axis, -1 its -x axis) is
// brought towards the driving direction while they differ by more than the
// threshold, by step degrees each game step.
struct Turn {
  float axis;
  float threshold;
  // Keep the step below the threshold: a turn then stops without swinging past the direction. With
  // 0.5 and 0.4, a difference of 1.0 goes to 0.6, then to 0.2, and rests there.
  float step;
};

OstMatrix3x3_cl Heading(float degrees) {
  OstMatrix3x3_cl m;
  Ostra::Math.EulerToMatrix(degrees, 0.0f, 0.0f, m);
  return m;
}

// Driving and arrival are judged in the horizontal plane, so a height difference between the boat
// and a waypoint cannot keep it from arriving.
OstVector_cl Flat(OstVector_cl v) {
  v.z = 0.0f;
  v.w = 0.0f;
  return v;
}

// The length along x of the object's model (0 without one).
float ModelLength(const EGenericObject* object) {
  const OstBaseEntity_cl* entity = object != nullptr ? object->GetEntity() : nullptr;
  if (entity == nullptr || entity->GetModel() == nullptr) return 0.0f;
  const OstBoundingBox_cl& box = entity->GetModel()->GetModelBoundingBox();
  return box.maxX - box.minX;
}

// The scene's plain object of the id; null for -1 or another actor.
EGenericObject* FindLayerObject(int id) {
  // Callers get null for an id that no longer leads to a plain object, so they have to test the
  // result each time instead of keeping the pointer.
  EScene* scene = EScene::GetInstance();
  EActor* actor = scene != nullptr && id != -1 ? scene->GetActor(id) : nullptr;
  return actor != nullptr && actor->GetType() == ACTOR_OBJECT ? dynamic_cast<EGenericObject*>(actor)
                                                              : nullptr;
}

// The pontoon mark of a game object, which its state holds for the
// scripts, the commands and the save.
struct PontoonMark : EGenericObject {
  // A derived type may name the base's protected members, and the member pointers it forms have
  // the base's type. They can therefore be applied to any EGenericObject; no PontoonMark is ever
  // created here.
  static void Set(EGenericObject& object, EActor* installPoint) {
    object.*(&PontoonMark::m_pontoonBridge) = true;
    object.*(&PontoonMark::m_bridgeInstallPoint) = installPoint;
  }
};

// Turns the boat about the vertical towards the direction.
void TurnBoat(EGenericObject& boat, const OstVector_cl& direction, const Turn& turn) {
  // Compares the heading of the direction with that of the chosen boat axis. An axis of -1 lets
  // the boat drive with its -x end in front.
  OstMatrix3x3_cl rotation = boat.GetObjectRotation();
  float wanted = 0.0f, pitch = 0.0f, own = 0.0f;
  Ostra::Math.CalcVectorAngles(direction, wanted, pitch);
  Ostra::Math.CalcVectorAngles(rotation.GetColumn(0) * turn.axis, own, pitch);
  float difference = wanted - own;
  // Brings the difference into -180 to 180 so that the boat turns the short way: wanted 170 and
  // own -170 give 340, which becomes -20.
  if (difference > 180.0f) difference -= 360.0f;
  if (difference < -180.0f) difference += 360.0f;
  if (std::fabs(difference) <= turn.threshold) return;
  // The turn is multiplied from the left, so it goes about the world's vertical and not about the
  // boat's own axis.
  boat.SetRotation(Heading(difference > 0.0f ? turn.step : -turn.step) * rotation);
}

}  // namespace bridge_layer

using namespace bridge_layer;

// The splash and the motor sound end with the role. The boat is a scene object and is not touched
// here; OnDestroyed hands it over.
EVehicleRoleFGRB::~EVehicleRoleFGRB() {
  DestroySplash();
  StopMotor();
}

// Null for no vehicle, another kind of actor, a vehicle without a role or one with a different
// role, so it can be asked about any object.
EVehicleRoleFGRB* EVehicleRoleFGRB::Of(const EGenericObject* vehicle) {
  const auto* v = vehicle != nullptr && vehicle->GetType() == ACTOR_VEHICLE
                      ? dynamic_cast<const EVehicle*>(vehicle)
                      : nullptr;
  EVehicleRole* role = v != nullptr ? v->GetRole() : nullptr;
  return role != nullptr && role->GetType() == VT_THW_FGRB_BLF
             ? dynamic_cast<EVehicleRoleFGRB*>(role)
             : nullptr;
}

EGenericObject* EVehicleRoleFGRB::GetBoat() const {
  return FindLayerObject(m_boatId);
}

EGenericObject* EVehicleRoleFGRB::GetPontoon() const {
  return FindLayerObject(m_pontoonId);
}

EBridgeInstallPointActor* EVehicleRoleFGRB::GetInstallPoint() const {
  EScene* scene = EScene::GetInstance();
  return scene != nullptr && m_installPointId != -1
             ? EBridgeInstallPointActor::Of(scene->GetBridgeInstallPoint(m_installPointId))
             : nullptr;
}

// Null clears the link. StepBoat then abandons a pushing run, and LaunchBoat and PlacePontoon do
// nothing.
void EVehicleRoleFGRB::SetInstallPoint(EBridgeInstallPointActor* point) {
  m_installPointId = point != nullptr ? point->GetID() : -1;
}

// A value outside 0 to kLastState is ignored and the current run goes on. StepBoat changes m_state
// itself when a leg ends.
void EVehicleRoleFGRB::SetState(int state) {
  if (state >= 0 && state <= kLastState) m_state = state;
}

// --- Start, commands, release ---

bool EVehicleRoleFGRB::Start() {
  // Makes the boat hidden from the prototype's child of that name; LaunchBoat shows it later. A
  // boat that already exists is kept, so a repeated start does not create a second one. Fails when
  // there is no boat or the pontoon's prototype is not found.
  EVehicle& vehicle = GetVehicle();
  EScene* scene = EScene::GetInstance();
  const EPrototype* prototype = vehicle.GetPrototype();
  if (scene != nullptr && prototype != nullptr && GetBoat() == nullptr) {
    for (const auto& child : prototype->children) {
      if (child == nullptr || child->prototype == nullptr || !(child->name == kBoatChild)) continue;
      auto* boat = dynamic_cast<EGenericObject*>(scene->CreateObject(child->prototype));
      if (boat == nullptr) continue;
      boat->Hide();
      boat->SetPlacement(PLACEMENT_NONE);
      m_boatId = boat->GetID();
      // One boat per layer.
      break;
    }
  }
  m_pontoonPrototype = EPrototypeManager::GetInstance()->FindPrototype(kPontoonPrototype);
  return GetBoat() != nullptr && m_pontoonPrototype != nullptr;
}

void EVehicleRoleFGRB::EnableCommands(bool enable) {
  EVehicle& vehicle = GetVehicle();
  vehicle.EnableCommand("GoHome", enable);
  vehicle.EnableCommand("MoveTo", enable);
  // Without its boat the layer cannot lay another bridge: its command
  // stays off.
  vehicle.EnableCommand("Install", enable && CanLay());
}

// Gives the boat up to the scene and to physics without removing it. The id is cleared before the
// null test, so an id whose object is gone is dropped too, and Update finds no boat from then on.
void EVehicleRoleFGRB::ReleaseBoat() {
  EGenericObject* boat = GetBoat();
  m_boatId = -1;
  if (boat == nullptr) return;
  // No operation gives the layer another boat: it cannot be ordered to lay
  // again.
  GetVehicle().EnableCommand("Install", false);
  boat->EnablePhysicsSimulation(false, false);
  boat->EnablePhysics();
}

void EVehicleRoleFGRB::OnDestroyed() {
  ReleaseBoat();
  DestroySplash();
  StopMotor();
}

// Zero stands for no running sound, so a second call does nothing.
void EVehicleRoleFGRB::StopMotor() {
  if (m_motorSound > 0) EObjectSoundServices::Get()->StopSample(m_motorSound);
  m_motorSound = 0;
}

// The role owns the effect; the pointer is cleared so that it is not destroyed twice.
void EVehicleRoleFGRB::DestroySplash() {
  if (m_splash != nullptr) ParticleManager::GetInstance()->DestroyEffect(m_splash);
  m_splash = nullptr;
}

// Plays at m_launch, which has to be set before the call. An earlier splash goes first, since the
// role holds only one; the sound plays even when the effect could not be made.
void EVehicleRoleFGRB::Splash() {
  DestroySplash();
  m_splash = ParticleManager::GetInstance()->CreateEffect(kLaunchSplash);
  if (m_splash != nullptr) m_splash->SetPosition(m_launch);
  EObjectSoundServices::Get()->PlaySample3D(kSplashSound, m_launch, false);
}

// --- The laying ---

void EVehicleRoleFGRB::LaunchBoat() {
  // Without an install point or a boat nothing changes, and the waypoints keep their earlier
  // values.
  const EBridgeInstallPointActor* point = GetInstallPoint();
  EGenericObject* boat = GetBoat();
  if (point == nullptr || boat == nullptr) return;
  const EOrientedBox& box = *point->GetOrientedBox();
  const OstMatrix3x3_cl& r = box.GetRotation();
  const OstVector_cl x = r.GetColumn(0);
  const OstVector_cl y = r.GetColumn(1);
  boat->Show();
  // The boat starts a quarter turn from the box, so that its length lies along the box's y axis,
  // the line on which the waypoints are set out.
  const OstMatrix3x3_cl rotation = Heading(kPontoonTurn) * r;
  m_launch = point->GetPosition() - x * kLaunchBack;
  m_launch.w = 0.0f;
  boat->SetPositionAndRotation(m_launch, rotation);
  // The height is replaced only after the boat has been positioned. A box centred at 100 with a z
  // extent of 30 has its bottom at 70, so the launch height is 89.5 and the boat's offset 94.5.
  m_launch.z = box.GetPosition().z - box.GetExtents().z + kLaunchHeight;
  boat->SetPositionOffset(m_launch.z + kBoatRide);
  boat->UpdatePlacement();
  const float length = ModelLength(boat);
  // For a boat 400 long, A lies 280 and B 480 from the launch point along y, and C lies 250 from
  // it. D starts the row 200 to the other side.
  m_a = m_launch + y * (kWaypointA * length);
  m_b = m_launch + y * (kWaypointB * length);
  m_c = m_launch + y * (kPickUpShare * length + kPickUpExtra);
  m_d = m_launch - y * kRowStep;
  // Kept because state 2 returns the boat to this rotation and state 7 measures its leaving point
  // in this frame.
  m_launchRotation = rotation;
  Splash();
  // The old sound has to stop first: its id is overwritten next and could not be stopped
  // afterwards.
  StopMotor();
  m_motorSound =
      EObjectSoundServices::Get()->PlaySample3DAndReplace(kMotorStart, kMotorLoop, m_launch);
}

// Adds one piece at m_launch, so LaunchBoat has to have run. The new id replaces the previous one;
// an earlier piece stays in the scene but is no longer steered from here.
void EVehicleRoleFGRB::PlacePontoon() {
  EBridgeInstallPointActor* point = GetInstallPoint();
  EScene* scene = EScene::GetInstance();
  if (point == nullptr || scene == nullptr || m_pontoonPrototype == nullptr) return;
  auto* pontoon = dynamic_cast<EGenericObject*>(scene->CreateObject(m_pontoonPrototype));
  if (pontoon == nullptr) return;
  m_pontoonId = pontoon->GetID();
  pontoon->SetPlacement(PLACEMENT_NONE);
  float heading = 0.0f, pitch = 0.0f, roll = 0.0f;
  // Only the box's heading is taken over, so the piece floats flat even if the box is tilted.
  Ostra::Math.MatrixToEuler(point->GetOrientedBox()->GetRotation(), heading, pitch, roll);
  pontoon->SetPositionAndRotation(m_launch, Heading(heading));
  pontoon->SetPositionOffset(m_launch.z);
  pontoon->UpdatePlacement();
  PontoonMark::Set(*pontoon, point);
  Splash();
}

// StepBoat comes before Sway, because the sway is laid over the rotation the step has just set. A
// hidden boat neither sways nor moves its sound, but its state still advances.
bool EVehicleRoleFGRB::Update() {
  if (GetVehicle().IsDestroyed()) return true;
  EGenericObject* boat = GetBoat();
  if (boat == nullptr) return true;
  const float seconds = EObjectGameServices::Get()->GetStepSeconds();
  StepBoat(*boat, seconds);
  if (!boat->IsHidden()) {
    Sway(*boat, seconds);
    if (m_motorSound > 0)
      EObjectSoundServices::Get()->UpdatePosition(m_motorSound, boat->GetObjectPosition());
  }
  return true;
}

// Nothing has to follow the drawn vehicle: the boat and the pontoon are placed in the world on
// their own.
bool EVehicleRoleFGRB::UpdateAttachments(const OstVector_cl&) {
  return true;
}

// Each call picks the state's target, then either handles the arrival or turns and moves the boat
// one step. An arrival uses up the call, so the next leg begins with the following game step.
void EVehicleRoleFGRB::StepBoat(EGenericObject& boat, float seconds) {
  if (m_state == 0) return;
  const EBridgeInstallPointActor* point = GetInstallPoint();
  EGenericObject* pontoon = GetPontoon();
  // Pushing needs the pontoon, and the row lies along the install box.
  const bool pushing = m_state >= 4 && m_state <= 6;
  // Past this test the pontoon and the install point exist in states 4 to 6, which the code below
  // relies on when it uses them without further checks.
  if (pushing && (pontoon == nullptr || point == nullptr)) {
    m_state = 0;
    return;
  }
  // The fallback merely gives the axes a value: x, y and box are read in the pushing states, and
  // those need an install point.
  const OstMatrix3x3_cl box =
      point != nullptr ? point->GetOrientedBox()->GetRotation() : m_launchRotation;
  const OstVector_cl x = box.GetColumn(0);
  const OstVector_cl y = box.GetColumn(1);
  OstVector_cl target;
  // The object that has to reach the target. In states 4 and 6 it is the pontoon, although it is
  // the boat that is moved and the pontoon follows.
  const EGenericObject* reference = &boat;
  bool turns = false;
  Turn turn{1.0f, 0.0f, 0.0f};
  switch (m_state) {
    case 1:
      target = m_a;
      turns = true;
      turn = {-1.0f, 0.5f, 0.4f};
      break;
    case 2:
      target = m_b;
      turns = true;
      turn = {-1.0f, 2.4f, 2.3f};
      break;
    case 3:
      target = m_c;
      break;
    case 4:
      target = m_d;
      reference = pontoon;
      turns = true;
      turn = {1.0f, 1.1f, 0.6f};
      break;
    case 5:
      // The boat's own position counts here. An offset 250 long gives a target 100 from D along y,
      // on the side away from F.
      target = m_d + y * (kPushShare * m_offset.GetLength());
      break;
    case 6:
      target = m_f;
      reference = pontoon;
      turns = true;
      turn = {1.0f, 0.5f, 0.4f};
      break;
    case 7:
      // Leaves from the last place F, in the frame of the launch and not of the boat's present
      // heading.
      target = m_f + m_launchRotation * kLeaveOffset;
      break;
    default:
      return;
  }
  OstVector_cl position = boat.GetObjectPosition();
  const OstVector_cl drive = Flat(target - reference->GetObjectPosition());
  if (drive.GetLength() <= kArrival) {
    switch (m_state) {
      case 1:
        m_state = 2;
        break;
      case 2:
        // Removes the angle the turning threshold may have left, so that the next run starts from
        // the exact launch rotation.
        boat.SetRotation(m_launchRotation);
        m_state = 0;
        break;
      case 3:
        EObjectSoundServices::Get()->PlaySample3D(kCouplingSound, m_c, false);
        // The transposed rotation is the inverse, so the offset is stored in the boat's own frame
        // and later turns with it. With the boat turned by 180 degrees and the pontoon 100 ahead
        // along world x, the stored x is -100. Without a pontoon the old offset stays.
        if (pontoon != nullptr)
          m_offset =
              boat.GetObjectRotation().GetTransposed() * (pontoon->GetObjectPosition() - position);
        m_state = 0;
        break;
      case 4:
      case 5:
        // F lies 200 beyond D across the row. It is set on both arrivals with the same result, as
        // D changes only at the end of state 6.
        m_f = m_d - y * kRowStep;
        m_state = m_state + 1;
        break;
      case 6: {
        EObjectSoundServices::Get()->PlaySample3D(kCouplingSound, m_f, false);
        // Out of the grid while it moves to its place, then in again there.
        pontoon->SetInGrid(false);
        // Puts the piece exactly on F with the box's rotation, removing the distance kArrival
        // allows and any remaining angle.
        pontoon->SetPositionAndRotation(m_f, box);
        pontoon->SetInGrid(true);
        const float length = ModelLength(pontoon);
        // Moves the row on for the next piece. A piece 500 long with an overlap of 20 would shift
        // D by 480 along -x. F stays at the piece just laid until the next push, so state 7 still
        // leaves from there.
        m_d = m_d - x * (length - kPontoonOverlap);
        m_state = 0;
        break;
      }
      case 7:
        StopMotor();
        m_state = 0;
        break;
      default:
        break;
    }
    return;
  }
  // The boat faces D, not the point it drives to. D is taken at the boat's own height so that the
  // bow does not dip.
  if (m_state == 5) {
    OstMatrix3x3_cl look;
    Ostra::Math.MatrixLookAt(position, OstVector_cl(m_d.x, m_d.y, position.z), look);
    boat.SetRotation(look);
  } else if (m_state == 7) {
    // The boat keeps looking at the piece just laid while it drives away to its leaving point.
    OstMatrix3x3_cl look;
    Ostra::Math.MatrixLookAt(position, m_f, look);
    boat.SetRotation(look);
  } else if (turns) {
    // State 6 keeps the boat's bow along the row, from D to F.
    const OstVector_cl along = m_state == 6 ? Flat(m_f - m_d) : drive;
    TurnBoat(boat, along, turn);
  }
  // A zero vector cannot get here, as the arrival test has already returned for it. The step is
  // not cut short at the target, so kArrival has to be at least half a step's length or the boat
  // can jump across the arrival circle.
  OstVector_cl step = drive;
  step.Normalize();
  position = position + step * (kBoatSpeed * seconds);
  boat.SetPosition(position);
  // Done after the boat has moved and turned, so the pontoon swings around with the bow as if
  // fixed to it, lying crosswise.
  if (pushing) {
    const OstMatrix3x3_cl& rotation = boat.GetObjectRotation();
    pontoon->SetPositionAndRotation(position + rotation * m_offset,
                                    rotation * Heading(kPontoonTurn));
  }
}

// Two values wander independently, each towards a random target, and serve as pitch and roll. Once
// a value is close enough, that step only draws a new target and the value itself moves on in the
// next one.
void EVehicleRoleFGRB::Sway(EGenericObject& boat, float seconds) {
  for (int i = 0; i < 2; ++i) {
    const float gap = m_wobbleTarget[i] - m_wobble[i];
    if (std::fabs(gap) <= kWobbleReach) {
      const float draw = static_cast<float>(Ostra::Game.GetRand()) / 32768.0f;
      // The draw is centred on zero: with a range of 4, a draw of 0.75 gives a target of 1.
      m_wobbleTarget[i] = (draw - 0.5f) * kWobbleRange;
    } else {
      const float move = kWobbleSpeed * seconds;
      // The move is limited to the gap, so a long step ends on the target and does not pass it.
      m_wobble[i] += gap > 0.0f ? std::fmin(move, gap) : std::fmax(-move, gap);
    }
  }
  boat.SetPlacementDirty(true);
  boat.UpdatePlacement();
  if (OstBaseEntity_cl* entity = boat.GetEntity()) {
    OstMatrix3x3_cl tilt;
    Ostra::Math.EulerToMatrix(0.0f, m_wobble[0], m_wobble[1], tilt);
    // Only the entity is tilted, after UpdatePlacement so that this is the last rotation it gets
    // here. The object's own rotation stays free of sway, and with it the steering and the
    // pontoon's place.
    entity->SetRotationMatrix(tilt * boat.GetObjectRotation());
  }
}

// --- The record ---

bool EVehicleRoleFGRB::SerializeTo(ESerializer& s) {
  // SerializeFrom reads the same fields in the same order, so any change has to be made in both.
  // Ids are written from the objects found now: one that has gone is stored as -1.
  if (!EVehicleRole::SerializeTo(s)) return false;
  const EGenericObject* boat = GetBoat();
  const EGenericObject* pontoon = GetPontoon();
  s.WriteInt(boat != nullptr ? boat->GetID() : -1);
  s.WriteInt(pontoon != nullptr ? pontoon->GetID() : -1);
  s.WriteVector(m_launch);
  s.WriteMatrix3(m_launchRotation);
  s.WriteBLString(m_pontoonPrototype != nullptr ? m_pontoonPrototype->file : BLString());
  s.WriteFloat(m_wobble[0]);
  s.WriteFloat(m_wobble[1]);
  s.WriteFloat(m_wobbleTarget[0]);
  s.WriteFloat(m_wobbleTarget[1]);
  s.WriteBool(m_bridgeLaid);
  EVehicle::WriteEffectState(s, m_splash);
  const EBridgeInstallPointActor* point = GetInstallPoint();
  s.WriteInt(point != nullptr ? point->GetID() : -1);
  // The offset is fourth, between C and D; the reader assigns the points by this position.
  for (const OstVector_cl* v : {&m_a, &m_b, &m_c, &m_offset, &m_d, &m_f}) s.WriteVector(*v);
  s.WriteInt(m_state);
  s.WriteInt(m_motorSound);
  return !s.Failed();
}

// The role's values are read into locals and checked together before any of them is taken over, so
// a refused record leaves this class's own fields as they were. The base part has already been
// read by then.
bool EVehicleRoleFGRB::SerializeFrom(ESerializer& s) {
  if (!EVehicleRole::SerializeFrom(s)) return false;
  int32_t boatId = -1, pontoonId = -1, pointId = -1, state = 0, motor = 0;
  OstVector_cl launch;
  OstMatrix3x3_cl launchRotation;
  BLString prototypeName;
  float wobble[4] = {};
  bool laid = false;
  s.ReadInt(&boatId);
  s.ReadInt(&pontoonId);
  s.ReadVector(&launch);
  s.ReadMatrix3(&launchRotation);
  s.ReadBLString(&prototypeName);
  for (float& value : wobble) s.ReadFloat(&value);
  s.ReadBool(&laid);
  ParticleEffect* splash = nullptr;
  const bool splashRead =
      !s.Failed() && EVehicle::ReadEffectState(s, BLString(kLoadedSplash), splash);
  s.ReadInt(&pointId);
  OstVector_cl points[6];
  for (OstVector_cl& v : points) s.ReadVector(&v);
  s.ReadInt(&state);
  s.ReadInt(&motor);
  // Besides failed reads, this refuses a state StepBoat does not know and values that are not
  // finite, which would otherwise spread into the boat's position.
  bool sound = !s.Failed() && splashRead && state >= 0 && state <= kLastState &&
               role_parts::IsFinite(launch) && role_parts::IsFinite(launchRotation);
  for (float value : wobble) sound = sound && std::isfinite(value);
  for (const OstVector_cl& v : points) sound = sound && role_parts::IsFinite(v);
  // An empty name is valid and means that no prototype was set. A name that is given has to pass
  // the name check and be found, or the whole record is refused.
  const bool named = prototypeName.Length() > 0;
  if (sound && named && !role_parts::IsSavedPrototypeName(prototypeName.GetText())) sound = false;
  EPrototype* prototype =
      sound && named ? EPrototypeManager::GetInstance()->FindPrototype(prototypeName.GetText())
                     : nullptr;
  if (!sound || (named && prototype == nullptr)) {
    // The effect was created while reading and nobody owns it yet, so it has to be destroyed here
    // on refusal.
    if (splash != nullptr) ParticleManager::GetInstance()->DestroyEffect(splash);
    BLGetConsole()->PrintLog("?EVehicleRoleFGRB::SerializeFrom: damaged bridge layer record");
    return false;
  }

  // The boat the record names replaces the one Start made; none removes it.
  EGenericObject* current = GetBoat();
  EGenericObject* saved = FindLayerObject(boatId);
  // When the saved id leads to the very boat Start made, that boat is kept.
  if (current != nullptr && current != saved) {
    if (EScene* scene = EScene::GetInstance()) scene->RemoveActor(current);
  }
  m_boatId = saved != nullptr ? saved->GetID() : -1;
  EGenericObject* pontoon = FindLayerObject(pontoonId);
  m_pontoonId = pontoon != nullptr ? pontoon->GetID() : -1;
  m_launch = launch;
  m_launchRotation = launchRotation;
  m_pontoonPrototype = prototype;
  m_wobble[0] = wobble[0];
  m_wobble[1] = wobble[1];
  m_wobbleTarget[0] = wobble[2];
  m_wobbleTarget[1] = wobble[3];
  m_bridgeLaid = laid;
  // The old effect goes before the pointer is overwritten; from here on the role owns the loaded
  // one. It is placed at m_launch, which has been restored above.
  DestroySplash();
  m_splash = splash;
  if (m_splash != nullptr) m_splash->SetPosition(m_launch);
  EScene* scene = EScene::GetInstance();
  SetInstallPoint(scene != nullptr && pointId != -1
                      ? EBridgeInstallPointActor::Of(scene->GetBridgeInstallPoint(pointId))
                      : nullptr);
  m_a = points[0];
  m_b = points[1];
  m_c = points[2];
  m_offset = points[3];
  m_d = points[4];
  m_f = points[5];
  m_state = state;
  // A saved sample id belongs to the run that wrote it: it only says the
  // motor was running.
  StopMotor();
  // The new sound starts at the restored launch point; Update moves it to the boat once the boat
  // is visible.
  if (motor > 0)
    m_motorSound =
        EObjectSoundServices::Get()->PlaySample3DAndReplace(kMotorStart, kMotorLoop, m_launch);
  return true;
}

void RegisterBridgeLayerRole() {
  // Ties the role to the vehicle type that Of tests for before it casts, so the two have to name
  // the same type.
  EVehicleRoleRegistry::Register(VT_THW_FGRB_BLF, [](EVehicle& vehicle, int32_t type) {
    return new EVehicleRoleFGRB(vehicle, type);
  });
}
