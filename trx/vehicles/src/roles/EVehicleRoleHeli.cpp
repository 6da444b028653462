// The helicopter role: construction and release, Start, the per-step
// update (wobble, rotor sound, dust), the ground test, the searchlight,
// the landing and rope-drop tests, the wreck and the save record. The rope
// and the stretcher are in EVehicleRoleHeliRope.cpp.
#include "roles/EVehicleRoleHeli.h"

#include "actions/base/ActionTypes.h"
#include "actions/base/EAction.h"
#include "baselib/console/BLConsole.h"
#include "gfx/particles/ParticleEffect.h"
#include "gfx/particles/ParticleManager.h"
#include "objects/core/EActionQueue.h"
#include "objects/core/EObjectGameServices.h"
#include "objects/core/EObjectSoundServices.h"
#include "objects/persons/EPerson.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "roles/RoleCreators.h"
#include "roles/RoleParts.h"
#include "router/service/ERouteFinder.h"
#include "vehicles/base/EVehicleRoleRegistry.h"
#include "vehicles/vehicle/EVehicle.h"
#include "world/geometry/GroundHeight.h"
#include "world/grid/EGrid.h"
#include "world/scene/EScene.h"
#include "world/serializer/ESerializer.h"

#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

constexpr float kHeliPi = 3.14159265358979f;
constexpr float kHeliDegreesPerRadian = 57.2957763671875f;
// The landing headings, tried in this order.
constexpr float kLandingHeadings[] = {0.0f, 45.0f, 90.0f, 135.0f};

// This default has static storage, so Set(nullptr) can point back at it and Get has an object to
// return from the start of the program.
EHeliRouterQueries g_defaultHeliQueries;
EHeliRouterQueries* g_heliQueries = &g_defaultHeliQueries;

// Each column scaled to length 1, so that the small turns applied every
// step do not let the rotation drift away from a rotation.
OstMatrix3x3_cl NormalizeMatrixColumns(const OstMatrix3x3_cl& m) {
  // Only the lengths of the columns are corrected here; the angles between them are left as they
  // are.
  OstMatrix3x3_cl out = m;
  for (int c = 0; c < 3; ++c) {
    OstVector_cl column = m.GetColumn(c);
    column.Normalize();
    out.SetColumn(c, column);
  }
  return out;
}

// The unsigned difference of two headings in radians, the short way round.
float AngleDistance(float a, float b) {
  // Both headings come from atan2 and lie in [-pi, pi], so the raw difference is at most a full
  // turn and one fold is enough. Headings of 170 and -170 degrees differ by 340, which becomes 360
  // - 340 = 20.
  const float d = std::fabs(a - b);
  return d > kHeliPi ? 2.0f * kHeliPi - d : d;
}

// A rotor sample name from a save: a path under the mod's audio folder,
// without a parent step.
bool IsRotorSampleName(const BLString& name) {
  // The comparison is case-sensitive, and at least one character must follow the folder:
  // "mod:Audio/" alone is refused, and so is "mod:Audio/../x.wav". SerializeFrom puts the normal
  // rotor loop in place of a refused name.
  const char* text = name.GetText();
  const size_t prefix = std::strlen(EVehicleRoleHeli::kSoundFolder);
  return std::strncmp(text, EVehicleRoleHeli::kSoundFolder, prefix) == 0 && text[prefix] != '\0' &&
         std::strstr(text, "..") == nullptr && std::strchr(text, '\\') == nullptr;
}

// The object an EActionHeliFollow follows, by the id in its callback data.
EGenericObject* FollowedObject(EAction& action) {
  // Parameter 0 is read as an actor id, which holds only for the follow action, so the caller
  // checks the action's type first. The result is null when the scene has no such actor or the
  // actor is not an EGenericObject.
  ActionCallback callback{};
  action.GetCallbackData(callback);
  EScene* scene = EScene::GetInstance();
  return scene != nullptr
             ? dynamic_cast<EGenericObject*>(scene->GetActor(callback.Parameters[0].iValue))
             : nullptr;
}

}  // namespace

// --- The route finder's answers ---

float EHeliRouterQueries::GetSpeedForColumn(int column, const OstVector_cl& point) {
  return TRX::Router()->GetSpeedForColumn(column, point);
}

bool EHeliRouterQueries::HasCollisionForColumn(EActor* helicopter, const EPlacement& placement,
                                               float marginUnits, int column) {
  return TRX::Router()->HasCollisionForColumn(helicopter, placement, 0, marginUnits, true, column);
}

bool EHeliRouterQueries::IsBlocked(const OstVector_cl& halfExtents, const EPlacement& placement,
                                   int column) {
  return TRX::Router()->IsBlocked(halfExtents, placement, column, 0);
}

EHeliRouterQueries* EHeliRouterQueries::Get() {
  return g_heliQueries;
}

void EHeliRouterQueries::Set(EHeliRouterQueries* queries) {
  // Only the pointer is kept, so the installed object must outlive its use here and stays the
  // caller's to delete.
  g_heliQueries = queries != nullptr ? queries : &g_defaultHeliQueries;
}

// --- Registration ---

void RegisterHeliRole() {
  // Both helicopters share one class; the type handed to the constructor later decides in Start
  // whether a rope and stretcher are made.
  for (int32_t type : {VT_POLICE_PHC, VT_AMBULANCE_RHC}) {
    EVehicleRoleRegistry::Register(type, [](EVehicle& vehicle, int32_t roleType) {
      return new EVehicleRoleHeli(vehicle, roleType);
    });
  }
}

// --- Construction and release ---

EVehicleRoleHeli::EVehicleRoleHeli(EVehicle& vehicle, int32_t type) : EVehicleRole(vehicle, type) {}

// For a wreck OnDestroyed has already made these four releases, so each of them must accept that
// its part is gone.
EVehicleRoleHeli::~EVehicleRoleHeli() {
  StopRotorSound();
  DestroyRotorDust();
  RemoveStretcherEntity();
  DeleteRope();
}

bool EVehicleRoleHeli::Start() {
  // Stopping needs the old id, so it comes before the id is reset to 0.
  StopRotorSound();
  m_rotorSound = 0;
  DestroyRotorDust();
  m_stretcherPerson = -1;
  m_ropeActive = false;
  m_ropeLength = 0.0f;
  // The police helicopter ends here without mesh, rope object or stretcher, which is why code
  // shared by both types tests those pointers for null.
  if (!IsRescueHelicopter()) return true;
  // The old parts go first because the pointers are overwritten below; a second Start would
  // otherwise lose its hold on them.
  DeleteRope();
  RemoveStretcherEntity();
  OstMBVertexDescriptor_t descriptor;
  // Stride and offsets are taken from RopeVertex, so the layout given to the mesh buffer follows
  // the struct: 12 bytes of position, 8 of texture coordinate and 4 of colour make 24.
  descriptor.stride = sizeof(RopeVertex);
  descriptor.posOffset = offsetof(RopeVertex, x);
  descriptor.texCoordOffset = offsetof(RopeVertex, u);
  descriptor.colorOffset = offsetof(RopeVertex, colour);
  m_ropeMesh = new OstMeshBuffer_cl(descriptor, 4, OST_MB_PRIMTYPE_TRISTRIP);
  m_ropeMesh->SetBaseTexture(kRopeTexture);
  // A strip of four vertices gives 4 - 2 = 2 triangles, the two halves of the rope's rectangle.
  m_ropeMesh->SetPrimitiveCount(2);
  m_ropeObject = new OstMeshBufferObject_cl(m_ropeMesh);
  m_ropeObject->SetVisible(false);
  m_ropeObject->SetOrder(kRopeRenderOrder);
  CreateStretcherEntity(kEmptyStretcherModel);
  ShowStretcher(false);
  return true;
}

// --- The per-step update ---

bool EVehicleRoleHeli::Update() {
  EVehicle& vehicle = GetVehicle();
  // Without this return a wreck still in the air would get its rotor loop back after OnDestroyed
  // had stopped it.
  if (vehicle.IsDestroyed()) return true;
  EObjectSoundServices* sound = EObjectSoundServices::Get();
  // Being on the ground only keeps the loop from being started again; a sample that is already
  // playing goes on and is still moved below.
  if (!IsOnGround()) {
    Wobble();
    // A sample that could not be played left the id 0: try again.
    if (!sound->IsPlaying(m_rotorSound)) PlayRotorSound(kRotorLoopSound, true);
    UpdateSearchlight();
  }
  // The id is kept after a sample ends or is stopped, so a valid-looking id does not mean that
  // there is a sound to move.
  if (m_rotorSound >= 0 && sound->IsPlaying(m_rotorSound))
    sound->UpdatePosition(m_rotorSound, vehicle.GetObjectPosition());
  if (m_rotorDust != nullptr && m_rotorDust->IsFinished()) DestroyRotorDust();
  if (!m_ropeActive) return true;
  const bool lifting = vehicle.IsCurrentAction("EActionLiftWithRope");
  // Letting down rests once the rope end is within the band: with the end at 115 and the target at
  // 100 the length stays. Lifting has no such band and changes the length each step while its
  // action is current.
  const bool lettingDown = vehicle.IsCurrentAction("EActionLetDownOnRope") &&
                           std::fabs(m_ropeBottom.z - m_ropeTarget.z) > kLetDownBand;
  if (lifting || lettingDown) {
    // The step is scaled by the game step's length, so the speed does not depend on the step rate.
    // A rope end at 300 over a target at 100 with a step of 0.1 s lengthens the rope by 20; an end
    // below its target shortens it by 20.
    const float step = kRopeSpeed * EObjectGameServices::Get()->GetStepSeconds();
    m_ropeLength += m_ropeBottom.z > m_ropeTarget.z ? step : -step;
    // A rope cannot reach above its own top.
    if (!(m_ropeLength > 0.0f)) m_ropeLength = 0.0f;
  }
  // This runs without a rope action too, because the helicopter may have moved or rocked, and it
  // follows the length change so that the rope is drawn with this step's length.
  UpdateRope();
  if (m_stretcherEntity != nullptr)
    m_stretcherEntity->SetRotationMatrix(vehicle.GetObjectRotation());
  return true;
}

void EVehicleRoleHeli::Wobble() {
  // Angle A grows by 0.07 a step from 0, passes its bound of 2 at step 29 (2.03), and the sign
  // flips, so the next step brings it back to 1.96. This relies on the angle being at most one
  // step outside the bound; further out, the sign would flip on each call and the angle would not
  // return.
  m_wobbleAngleA += m_wobbleStepA;
  if (m_wobbleAngleA > kWobbleBoundA || m_wobbleAngleA < -kWobbleBoundA)
    m_wobbleStepA = -m_wobbleStepA;
  m_wobbleAngleB += m_wobbleStepB;
  if (m_wobbleAngleB > kWobbleBoundB || m_wobbleAngleB < -kWobbleBoundB)
    m_wobbleStepB = -m_wobbleStepB;
  // The steps, not the angles, turn the helicopter every step, so that it
  // rocks back and forth between the bounds.
  OstMatrix3x3_cl turn;
  // The heading, the first angle, stays 0, so rocking does not steer the helicopter.
  Ostra::Math.EulerToMatrix(0.0f, m_wobbleStepA, m_wobbleStepB, turn);
  EVehicle& vehicle = GetVehicle();
  vehicle.SetRotation(NormalizeMatrixColumns(turn * vehicle.GetObjectRotation()));
}

bool EVehicleRoleHeli::IsOnGround() const {
  const EVehicle& vehicle = GetVehicle();
  EScene* scene = EScene::GetInstance();
  // Without a scene there is no ground to measure, and the answer "on the ground" keeps Update
  // from doing its flying work.
  if (scene == nullptr) return true;
  const OstVector_cl& position = vehicle.GetObjectPosition();
  // With empty bounds the position's height stands in for the box bottom. For a bottom at 100,
  // ground at 90 counts as standing (90 >= 85) and ground at 80 as flying.
  const float bottom = vehicle.AreBoundsEmpty() ? position.z : vehicle.GetBounds().minZ;
  return scene->GetGrid().GetGroundHeight(position) >= bottom - kGroundTolerance;
}

// --- Sound and dust ---

void EVehicleRoleHeli::PlayRotorSound(const char* file, bool loop) {
  // A null file becomes an empty name, since the "%s" below needs a real string.
  const char* name = file != nullptr ? file : "";
  // The id is about to be overwritten; a sample still playing under the old one could no longer be
  // stopped from here.
  StopRotorSound();
  m_rotorSound =
      EObjectSoundServices::Get()->PlaySample3D(name, GetVehicle().GetObjectPosition(), loop);
  // Name and loop flag are kept for the save record, from which SerializeFrom starts the same
  // sample again.
  m_soundName = BLString("%s", name);
  m_soundLoops = loop;
}

void EVehicleRoleHeli::StopRotorSound() {
  EObjectSoundServices* sound = EObjectSoundServices::Get();
  // The id is left as it is; callers that need it cleared reset it themselves.
  if (m_rotorSound >= 0 && sound->IsPlaying(m_rotorSound)) sound->StopSample(m_rotorSound);
}

void EVehicleRoleHeli::StartRotorDust() {
  DestroyRotorDust();
  m_rotorDust = ParticleManager::GetInstance()->CreateEffect(kRotorDustEffect);
  // The effect is placed once, where the helicopter is now; Update moves the sound but not the
  // dust.
  if (m_rotorDust != nullptr) m_rotorDust->SetPosition(GetVehicle().GetObjectPosition());
}

void EVehicleRoleHeli::DestroyRotorDust() {
  if (m_rotorDust != nullptr) ParticleManager::GetInstance()->DestroyEffect(m_rotorDust);
  // Clearing the pointer makes a second call harmless, which Start, OnDestroyed and the destructor
  // rely on.
  m_rotorDust = nullptr;
}

// --- The searchlight ---

bool EVehicleRoleHeli::IsSearchlightOn() const {
  return GetVehicle().AreSpecialLightsOn();
}

void EVehicleRoleHeli::UpdateSearchlight() {
  EVehicle& vehicle = GetVehicle();
  const OstVector_cl position = vehicle.GetObjectPosition();
  const OstMatrix3x3_cl& rotation = vehicle.GetObjectRotation();
  if (!IsSearchlightOn()) {
    // While the light is off its point stays at the helicopter, so a light switched on sweeps out
    // from there: at 75 a step, the default aim 500 ahead takes 7 steps when hovering.
    m_lightPoint = position;
    return;
  }
  if (vehicle.GetLights().GetSize() == 0) return;
  const OstVector_cl ahead = rotation.GetColumn(0);
  OstVector_cl goal = position + ahead * kLightAhead;
  float distance = kLightAhead;
  bool following = false;
  float followDistance = 0.0f;
  EAction* action = vehicle.IsCurrentAction("EActionHeliFollow")
                        ? vehicle.GetActionQueue().GetFirstAction()
                        : nullptr;
  if (EGenericObject* followed = action != nullptr ? FollowedObject(*action) : nullptr) {
    OstVector_cl towards = followed->GetObjectPosition() - position;
    // Range and bearing are measured on the level, so flying higher does not put the object out of
    // range.
    towards.z = 0.0f;
    const float length = towards.GetLength();
    if (length < kLightRange) {
      BLGetConsole()->PrintLog("!Heli: Light in Range %f.", length);
      const float heading = std::atan2(ahead.y, ahead.x);
      const float bearing = std::atan2(towards.y, towards.x);
      // The cone reaches kLightCone to either side of the heading. An object 30 degrees off is not
      // lit, and the goal stays the point straight ahead.
      if (AngleDistance(heading, bearing) * kHeliDegreesPerRadian < kLightCone) {
        goal = followed->GetObjectPosition();
        distance = length;
        following = true;
        followDistance = length;
      }
    }
  }
  // The light point moves at most kLightStep per step.
  const OstVector_cl move = goal - m_lightPoint;
  const float moveLength = move.GetLength();
  if (moveLength > kLightStep) {
    // A move of 300 is scaled by 75 / 300 = 0.25. The test above also keeps a zero length out of
    // this division.
    goal = m_lightPoint + move * (kLightStep / moveLength);
    // The limited point is no longer the goal, so its distance is measured again, this time with
    // height. While following it is capped at the level distance to the object.
    distance = (position - goal).GetLength();
    if (following && distance > followDistance) distance = followDistance;
  }
  // The aim in the helicopter's frame; the lighting subsystem's light takes
  // it once it offers a target offset.
  const float ground = GetGroundHeight(goal.x, goal.y);
  // The sideways part is 0. With a distance of 500, ground at 0 and the helicopter at 600, the aim
  // is (500, 0, -500).
  m_lightAim = OstVector_cl(distance, 0.0f, ground - position.z + 100.0f);
  // The limited point is stored, not the wanted one, because the next step's move starts from it.
  m_lightPoint = goal;
}

// --- Landing and setting down ---

float EVehicleRoleHeli::IsValidLandingPosition(EGenericObject* target,
                                               const OstVector_cl& point) const {
  // A target object answers with its own surface value; the route finder is asked about the point
  // only when there is no target.
  const float factor = target != nullptr
                           ? target->GetSurfaceTerrainValue(kLandingColumn)
                           : EHeliRouterQueries::Get()->GetSpeedForColumn(kLandingColumn, point);
  // Written as a negated comparison so that a value that is no number is refused together with
  // zero and negative ones.
  if (!(factor > 0.0f)) return -1.0f;
  for (float heading : kLandingHeadings) {
    EPlacement placement;
    placement.position = point;
    Ostra::Math.EulerToMatrix(heading, 0.0f, 0.0f, placement.rotation);
    if (!EHeliRouterQueries::Get()->HasCollisionForColumn(&GetVehicle(), placement, kLandingMargin,
                                                          kLandingColumn))
      return heading;
  }
  // Callers must test for a negative result, since 0 is a valid heading and the first one tried.
  return -1.0f;
}

bool EVehicleRoleHeli::IsValidRopeDropPosition(EGenericObject* target,
                                               const OstVector_cl& point) const {
  const EPerson* person = FindStretcherPerson();
  // The box to test is built from the person, so with nobody to set down there is no valid point.
  if (person == nullptr) return false;
  const float factor = target != nullptr
                           ? target->GetSurfaceTerrainValue(kSquadColumn)
                           : EHeliRouterQueries::Get()->GetSpeedForColumn(kSquadColumn, point);
  if (!(factor > 0.0f)) return false;
  // A person of radius 40 needs 65 free to each side of the point.
  const float r = person->GetRadius2D() + kDropMargin;
  const OstBoundingBox_cl& bounds = person->GetBounds();
  EPlacement placement;
  placement.position = point;
  placement.rotation = person->GetObjectRotation();
  return !EHeliRouterQueries::Get()->IsBlocked(OstVector_cl(r, r, bounds.maxZ - bounds.minZ),
                                               placement, kSquadColumn);
}

EPerson* EVehicleRoleHeli::FindStretcherPerson() const {
  EScene* scene = EScene::GetInstance();
  // The role keeps an id instead of a pointer, so a person the scene no longer has gives null
  // here. HasTransportOnStretcher looks at the id alone and can still be true then.
  if (scene == nullptr || m_stretcherPerson <= 0) return nullptr;
  return dynamic_cast<EPerson*>(scene->GetPerson(m_stretcherPerson));
}

// --- The wreck ---

void EVehicleRoleHeli::OnDestroyed() {
  EVehicle& vehicle = GetVehicle();
  // This must run before the id is cleared below, as the id is the role's only way to the person.
  if (EPerson* person = FindStretcherPerson()) {
    vehicle.RemoveTransport(person);
    const OstVector_cl& at = vehicle.GetObjectPosition();
    // Position and rotation are copies, so nothing ComputePlacement does to them reaches the
    // helicopter's own placement.
    OstVector_cl position(at.x, at.y, at.z);
    OstMatrix3x3_cl rotation = vehicle.GetObjectRotation();
    person->SetPositionOffset(vehicle.GetPositionOffset());
    person->ComputePlacement(position, rotation);
    person->SetPositionAndRotation(position, rotation);
    person->Kill(INJUREREASON_ENERGY, nullptr);
    person->Show();
    person->SetVehicle(nullptr);
  }
  // Nobody on the stretcher is -1, as everywhere else: a save written now
  // must not show a full stretcher when it is loaded.
  m_stretcherPerson = -1;
  vehicle.SetPlacement(PLACEMENT_PHYSICS);
  vehicle.EnablePhysicsSimulation(true, false);
  // Update returns at once for a destroyed vehicle, so sound and dust have to be ended here.
  StopRotorSound();
  DestroyRotorDust();
  RemoveStretcherEntity();
  DeleteRope();
}

// --- The save record ---

bool EVehicleRoleHeli::SerializeTo(ESerializer& s) {
  // The base record comes first, and the order of the writes must match the reads in
  // SerializeFrom, for the fields are written without names. The light aim is left out because
  // UpdateSearchlight computes it again.
  if (!EVehicleRole::SerializeTo(s)) return false;
  s.WriteBLString(m_soundName);
  s.WriteBool(m_soundLoops);
  s.WriteInt(m_rotorSound);
  s.WriteInt(m_stretcherPerson);
  EVehicle::WriteEffectState(s, m_rotorDust);
  s.WriteFloat(m_wobbleAngleA);
  s.WriteFloat(m_wobbleStepA);
  s.WriteFloat(m_wobbleAngleB);
  s.WriteFloat(m_wobbleStepB);
  s.WriteVector(m_lightPoint);
  s.WriteFloat(m_ropeLength);
  s.WriteVector(m_ropeTop);
  s.WriteVector(m_ropeBottom);
  s.WriteVector(m_ropeSide);
  s.WriteVector(m_ropeView);
  s.WriteBool(m_ropeActive);
  s.WriteVector(m_ropeTarget);
  return !s.Failed();
}

bool EVehicleRoleHeli::SerializeFrom(ESerializer& s) {
  if (!EVehicleRole::SerializeFrom(s)) return false;
  BLString soundName;
  bool soundLoops = false;
  int32_t rotorSound = 0;
  int32_t stretcherPerson = -1;
  s.ReadBLString(&soundName);
  s.ReadBool(&soundLoops);
  s.ReadInt(&rotorSound);
  s.ReadInt(&stretcherPerson);
  // Reading the state may create an effect. It stays in this local until the record is accepted,
  // and the failure branch has to destroy it.
  ParticleEffect* dust = nullptr;
  const bool dustRead =
      !s.Failed() && EVehicle::ReadEffectState(s, BLString(kRotorDustEffect), dust);
  // The order is angle A, step A, angle B, step B, as written.
  float wobble[4] = {};
  for (float& value : wobble) s.ReadFloat(&value);
  OstVector_cl lightPoint, ropeTop, ropeBottom, ropeSide, ropeView, ropeTarget;
  float ropeLength = 0.0f;
  bool ropeActive = false;
  s.ReadVector(&lightPoint);
  s.ReadFloat(&ropeLength);
  s.ReadVector(&ropeTop);
  s.ReadVector(&ropeBottom);
  s.ReadVector(&ropeSide);
  s.ReadVector(&ropeView);
  s.ReadBool(&ropeActive);
  s.ReadVector(&ropeTarget);
  // One value that is no number would spread: a wobble step into the helicopter's rotation, a
  // light point or rope end into later positions.
  bool finite = std::isfinite(ropeLength);
  for (float value : wobble) finite = finite && std::isfinite(value);
  for (const OstVector_cl* v :
       {&lightPoint, &ropeTop, &ropeBottom, &ropeSide, &ropeView, &ropeTarget})
    finite = finite && role_parts::IsFinite(*v);
  if (!dustRead || s.Failed() || !finite) {
    if (dust != nullptr) ParticleManager::GetInstance()->DestroyEffect(dust);
    BLGetConsole()->PrintLog("?EVehicleRoleHeli::SerializeFrom: damaged helicopter record");
    return false;
  }

  // A sample name from the file is played only from the audio folder.
  if (!IsRotorSampleName(soundName)) soundName = kRotorLoopSound;
  StopRotorSound();
  // The id stays 0 when the saved sample was not playing; a flying helicopter then gets its loop
  // from the next Update.
  m_rotorSound = 0;
  m_soundName = soundName;
  m_soundLoops = soundLoops;
  // A saved id is a handle of the run that wrote it: it only says that the
  // sample was playing.
  if (rotorSound > 0) PlayRotorSound(soundName.GetText(), soundLoops);
  // Anything but a person's id (0 included, which older records wrote for
  // an emptied stretcher) is nobody.
  m_stretcherPerson = stretcherPerson > 0 ? stretcherPerson : -1;
  // The old effect is given up only now that the record is accepted, and the role takes over the
  // one just read.
  DestroyRotorDust();
  m_rotorDust = dust;
  m_wobbleAngleA = wobble[0];
  m_wobbleStepA = wobble[1];
  m_wobbleAngleB = wobble[2];
  m_wobbleStepB = wobble[3];
  m_lightPoint = lightPoint;
  // A negative saved length becomes 0, the same lower limit that Update keeps.
  m_ropeLength = ropeLength > 0.0f ? ropeLength : 0.0f;
  m_ropeTop = ropeTop;
  m_ropeBottom = ropeBottom;
  m_ropeSide = ropeSide;
  m_ropeView = ropeView;
  m_ropeActive = ropeActive;
  m_ropeTarget = ropeTarget;
  if (m_ropeActive) {
    // The model is chosen by the stretcher person, so that id has to be restored before this call.
    ReplaceStretcherModel();
  } else {
    ShowStretcher(false);
    if (m_ropeObject != nullptr) m_ropeObject->SetVisible(false);
  }
  return true;
}
