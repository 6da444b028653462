/*
 * Carries people through the air and supplies the pad they land on. EActionJump moves a person
 * step by step along a curve whose height depends on how far it has come, and ends early in water.
 * EActionJumpOnPad inserts such a jump, waits on the pad, then looks for a free way off it and
 * sends the person on. EActionJumppadBlowup creates a hidden pad, waits for its place to be clear,
 * plays the inflation and then has the building evacuate. Pads and buildings are held by ID and
 * looked up again when needed, so one that is gone is noticed.
 */
#include "actions/classes/EActionJump.h"

#include "actions/base/ActionRegistry.h"
#include "baselib/console/BLConsole.h"
#include "classes/FindPathSupport.h"
#include "classes/PersonActionSupport.h"
#include "classes/VehicleActionSupport.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectGameServices.h"
#include "objects/core/EObjectPhysicsServices.h"
#include "objects/core/EObjectRouteServices.h"
#include "objects/core/EObjectSoundServices.h"
#include "objects/houses/EOpenHouse.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/PersonEnums.h"
#include "ostra71/math/OstBoundingBox.h"
#include "ostra71/math/OstMath.h"
#include "physics/PHPhysicsObject.h"
#include "world/actors/EActorServices.h"
#include "world/geometry/EBezierCurve.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/EScene.h"
#include "world/serializer/ESerializer.h"

#include <cmath>

using vehicle_actions::GameObject;
using vehicle_actions::IsPerson;
using vehicle_actions::StepSeconds;

namespace {

const ActionClassRegistration<EActionJump> kJumpRegistration("EActionJump");
const ActionClassRegistration<EActionJumpOnPad> kJumpOnPadRegistration("EActionJumpOnPad");
const ActionClassRegistration<EActionJumppadBlowup> kBlowupRegistration("EActionJumppadBlowup");

const char* const kSplashSound = "mod:/Audio/FX/vehicles/watersplash01.wav";
const char* const kJumpOnSound = "mod:Audio/FX/equipment/jumpon.wav";
const char* const kCushionSound = "mod:Audio/FX/equipment/Cushion01.wav";
// The terrain class of equipment laid on the ground.
constexpr int kEquipmentTerrainClass = 10;

// The position, with the position offset as its height while the object
// has no floor placement (it flies or hangs where it is put).
OstVector_cl AirPosition(const EGenericObject& object) {
  OstVector_cl position = object.GetObjectPosition();
  if (object.GetPlacement() == PLACEMENT_NONE) position.z = object.GetPositionOffset();
  return position;
}

bool ReadVector(ESerializer& serializer, OstVector_cl& out) {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  serializer.ReadFloat(&x);
  serializer.ReadFloat(&y);
  serializer.ReadFloat(&z);
  if (serializer.Failed()) return false;
  out = OstVector_cl(x, y, z);
  return true;
}

void WriteVector(ESerializer& serializer, const OstVector_cl& v) {
  serializer.WriteFloat(v.x);
  serializer.WriteFloat(v.y);
  serializer.WriteFloat(v.z);
}

bool IsFinite(const OstVector_cl& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

// --- EActionJump ---

EActionJump::~EActionJump() = default;

bool EActionJump::Init(EGenericObject* owner, float x, float y, float z, bool freePosition) {
  if (!SetOwner(owner) || !IsPerson(owner)) return false;
  SetInterruptible(false);
  m_start = AirPosition(*owner);
  m_target = OstVector_cl(x, y, z);
  // Taken before the first Update, which sets PLACEMENT_NONE; both the landing and the end in
  // water give this placement back.
  m_savedPlacement = owner->GetPlacement();
  m_freePosition = freePosition;
  return true;
}

// Gives the height at fraction f of the way, as a quadratic curve from startZ to targetZ with a
// bulge of 200 * f * (1 - f) on top. From 300 down to 100 over a distance of 400, k is 1.5; at f =
// 0.5, y is 0.25 + 0.75 = 1 and the height 300, while at f = 1 it is 100.
float EActionJump::ArcHeight(float startZ, float targetZ, float distance, float f) {
  const float drop = startZ - targetZ;
  const float k = 100.0f / drop + 1.0f;
  // Equal heights make drop 0 and k infinite. This formula is the same curve multiplied out, so it
  // needs no division: level ground gives a rise of 50 at f = 0.5. The negated test also catches a
  // distance that is not a number.
  if (!std::isfinite(k) || !(distance > 0.0f)) {
    return targetZ + drop * (1.0f - f * f) + 200.0f * f * (1.0f - f);
  }
  // Built for this jump from its own heights and distance.
  const EBezierCurve arc(OstVector_cl(0.0f, 1.0f, 0.0f), OstVector_cl(200.0f / distance, k, 0.0f),
                         OstVector_cl(1.0f, 0.0f, 0.0f));
  const float g = 1.0f - f;
  const float y =
      g * g * arc.GetPoint(0).y + 2.0f * f * g * arc.GetPoint(1).y + f * f * arc.GetPoint(2).y;
  return targetZ + drop * y;
}

int EActionJump::Update() {
  EGenericObject* owner = GetOwner();
  EPerson* person = AsPerson(owner);
  if (person == nullptr) return kFinished;
  const float stepSec = StepSeconds();
  // Read before the placement changes: in the first step the height still follows the original
  // placement, from the next one on it is the offset set below.
  const OstVector_cl p = AirPosition(*person);
  const OstVector_cl m = find_path::Normalised(m_target - p) * (stepSec * kSpeed);
  person->SetPlacement(PLACEMENT_NONE);

  if (person->IsInsideWater()) return EndInWater(*person);

  const float dx = m_target.x - m_start.x;
  const float dy = m_target.y - m_start.y;
  const float distance = std::sqrt(dx * dx + dy * dy);
  // A target straight above or below the start has no arc: the person
  // lands at once where it stands.
  if (distance > 0.0f) {
    const float nx = p.x + m.x;
    const float ny = p.y + m.y;
    const OstVector_cl progress(nx - m_start.x, ny - m_start.y, m.z);
    // The fraction is the length covered from the start, this step included, over the ground
    // distance: 100 of 400 on a level line gives 0.25. Past 1, a downward arc lies below the
    // target, which ends the flight.
    const float f = progress.GetLength() / distance;
    const float height = ArcHeight(m_start.z, m_target.z, distance, f);
    if (std::isfinite(height) && height > m_target.z) {
      person->SetPosition(nx, ny, p.z + m.z);
      // The offset carries the arc height, and AirPosition reads it back in the next step. The z
      // given to SetPosition is therefore not summed up over the flight.
      person->SetPositionOffset(height);
      // Phase 0 raises the counters once and starts the first animation, phase 1 waits until the
      // line to the target points down, and phase 2 holds the second animation. The phase also
      // tells EndInWater whether there are counters to lower.
      switch (m_phase) {
        case 0:
          person->RaiseJumpCounters();
          person->SetAnimation("jump", true, false);
          m_phase = 1;
          break;
        case 1:
          if (m.z < 0.0f) m_phase = 2;
          break;
        default:
          person->SetAnimation("jump02", true, false);
          break;
      }
      return kRunning;
    }
  }
  person->LowerJumpCounters();
  person->SetPositionOffset(m_target.z + 1.0f);
  person->SetPlacement(m_savedPlacement);
  return End(*person);
}

// Ends a jump in water. A person without the Dive command gets the drowning role; with or without
// it, the person is then set to the position found and gets the idle animation and the old
// placement back. A search that finds nothing is only logged, and q is used as it stands.
int EActionJump::EndInWater(EGenericObject& owner) {
  EPerson& person = static_cast<EPerson&>(owner);
  if (!person.HasCommand("Dive")) person.SetRole(ROLE_DROWNING, false);
  OstVector_cl q = person.GetObjectPosition();
  if (!EObjectRouteServices::Get()->FindFreePosition(&person, q, 200.0f, 0.5f, 8)) {
    BLGetConsole()->PrintLog("EActionJump: No free position for drowning found.");
  }
  person.SetPosition(q);
  person.SetIdleAnimation();
  person.SetPlacement(m_savedPlacement);
  EObjectSoundServices::Get()->PlaySample3D(kSplashSound, q, false);
  // Counters raised in the air fall again, as on a landing.
  if (m_phase != 0) person.LowerJumpCounters();
  return End(person);
}

int EActionJump::End(EGenericObject& owner) {
  if (!m_freePosition) return kFinished;
  OstVector_cl q = owner.GetObjectPosition();
  if (EObjectRouteServices::Get()->FindFreePosition(&owner, q, 500.0f, 0.5f, 0)) {
    owner.SetPosition(q);
  }
  return kFinished;
}

bool EActionJump::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_phase);
  WriteVector(serializer, m_start);
  WriteVector(serializer, m_target);
  serializer.WriteInt(static_cast<int>(m_savedPlacement));
  serializer.WriteBool(m_freePosition);
  return !serializer.Failed();
}

bool EActionJump::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  int phase = 0;
  OstVector_cl start, target;
  int placement = 0;
  bool freePosition = false;
  serializer.ReadInt(&phase);
  if (!ReadVector(serializer, start) || !ReadVector(serializer, target)) return false;
  serializer.ReadInt(&placement);
  serializer.ReadBool(&freePosition);
  if (serializer.Failed()) return false;
  // A phase or placement outside its range, or a coordinate that is infinite or not a number,
  // refuses the load before a member of this class changes. The cast to FloorPlacement below
  // relies on this check.
  if (phase < 0 || phase > 2 || placement < PLACEMENT_NONE ||
      placement > PLACEMENT_CUSTOM_PLACEMENT || !IsFinite(start) || !IsFinite(target)) {
    return false;
  }
  m_phase = phase;
  m_start = start;
  m_target = target;
  m_savedPlacement = static_cast<FloorPlacement>(placement);
  m_freePosition = freePosition;
  return true;
}

// --- EActionJumpOnPad ---

EActionJumpOnPad::~EActionJumpOnPad() = default;

// Aims at the middle of the pad's top: x and y come from the physics box, such as 100 to 300
// giving 200, or from the pad's position when it has no physics object. m_start stays at the place
// of departure, because the steps off the pad later take their direction from it.
bool EActionJumpOnPad::Init(EGenericObject* owner, EGenericObject* jumpPad) {
  if (!SetOwner(owner) || !IsPerson(owner) || jumpPad == nullptr) return false;
  SetInterruptible(false);
  m_tries = 0;
  m_jumpPadId = jumpPad->GetID();
  m_reserved = 0.0f;
  m_start = owner->GetObjectPosition();
  if (PHPhysicsObject* physics = jumpPad->GetPhysicsObject()) {
    const OstBoundingBox_cl box = EObjectPhysicsServices::Get()->GetBoundingBox(physics);
    m_target.x = 0.5f * (box.minX + box.maxX);
    m_target.y = 0.5f * (box.minY + box.maxY);
  } else {
    const OstVector_cl position = jumpPad->GetPosition();
    m_target.x = position.x;
    m_target.y = position.y;
  }
  m_target.z = jumpPad->GetBounds().maxZ;
  m_timer = 0.0f;
  m_waitTime = kWaitSeconds;
  return true;
}

// Runs as a state machine around inserted actions: 0 sends the person onto the pad, 1 plays the
// landing, 2 waits, 3 tries a way off and 5 checks where that walk ended. A pad that can no longer
// be found ends the action.
int EActionJumpOnPad::Update() {
  EPerson* person = AsPerson(GetOwner());
  EGenericObject* pad = GameObject(m_jumpPadId);
  if (pad == nullptr || person == nullptr) return kFinished;
  switch (m_state) {
    case 0:
      // This raise is besides the one EActionJump does for itself, so the person still counts as
      // jumping after that jump has landed. WalkOn lowers it again, or StepOff when it gives up.
      person->RaiseJumpCounters();
      person->PushActionJump(ACTION_INSERT, m_target.x, m_target.y, m_target.z);
      m_state = 1;
      return kRunning;
    case 1: {
      const OstVector_cl at = pad->GetObjectPosition();
      EObjectSoundServices::Get()->PlaySample3D(
          kJumpOnSound, OstVector_cl(at.x, at.y, pad->GetPositionOffset()), false);
      pad->SetAnimation("none", true, false);
      pad->SetAnimation("fall", true, false);
      person->SetAnimation("none", true, false);
      person->SetAnimation("standup3", true, false);
      m_state = 2;
      return kRunning;
    }
    case 2:
      m_timer += StepSeconds();
      if (m_timer > m_waitTime) {
        m_tries = 0;
        m_state = 3;
      }
      return kRunning;
    case 3:
      return StepOff(*person, *pad);
    case 5:
      // Less than 10 units from the pad's middle counts as not having got off. An end 6 units away
      // in x and 8 in y is exactly 10, so the person walks on.
      if (std::hypot(person->GetObjectPosition().x - m_target.x,
                     person->GetObjectPosition().y - m_target.y) < 10.0f) {
        // The walk ended on the pad: the next direction is tried.
        m_state = 3;
        return kRunning;
      }
      return WalkOn(*person);
    default:
      return kRunning;
  }
}

// Tries one direction per call. Try 0 goes straight on along the line from m_start, and later ones
// turn it by a further kTryDegrees each, at the distance of the pad's radius. A blocked direction
// leaves the state at 3, so the next Update takes the next one.
int EActionJumpOnPad::StepOff(EGenericObject& owner, EGenericObject& pad) {
  EPerson& person = static_cast<EPerson&>(owner);
  if (m_tries >= kMaxTries) {
    // Every direction of a full turn was blocked: the person stays on the
    // pad, no longer jumping.
    person.LowerJumpCounters();
    return kAbandonQueue;
  }
  pad.SetAnimation("none", true, false);
  const float radius = pad.GetRadius2D();
  OstMatrix3x3_cl turn;
  Ostra::Math.EulerToMatrix(static_cast<float>(m_tries) * kTryDegrees, 0.0f, 0.0f, turn);
  const OstVector_cl position = person.GetObjectPosition();
  const OstVector_cl away = turn * (find_path::Normalised(position - m_start) * radius);
  OstVector_cl p = position + away;
  if (EObjectRouteServices::Get()->FindFreePosition(&person, p, 100.0f, 0.5f, 0)) {
    person.SetPlacement(PLACEMENT_CUSTOM_PLACEMENT);
    person.SetPosition(position);
    person.PushActionMove(ACTION_INSERT, p.x, p.y, p.z);
    m_reserved = 0.0f;
    m_state = 5;
  }
  // Counted after a found way as well, so a walk that ends back on the pad is followed by a new
  // direction.
  ++m_tries;
  return kRunning;
}

int EActionJumpOnPad::WalkOn(EGenericObject& owner) {
  EPerson& person = static_cast<EPerson&>(owner);
  person.SetPlacement(PLACEMENT_CUSTOM_PLACEMENT);
  person.LowerJumpCounters();
  const OstVector_cl position = person.GetObjectPosition();
  const OstVector_cl to = position + find_path::Normalised(position - m_start) * kWalkOnUnits;
  person.PushActionFindPath(ACTION_INSERT, to.x, to.y, to.z);
  return kFinished;
}

bool EActionJumpOnPad::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_state);
  serializer.WriteInt(m_jumpPadId);
  serializer.WriteFloat(m_reserved);
  WriteVector(serializer, m_start);
  serializer.WriteInt(m_tries);
  WriteVector(serializer, m_target);
  serializer.WriteFloat(m_timer);
  serializer.WriteFloat(m_waitTime);
  return !serializer.Failed();
}

bool EActionJumpOnPad::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  int state = 0, padId = 0, tries = 0;
  float reserved = 0.0f, timer = 0.0f, waitTime = 0.0f;
  OstVector_cl start, target;
  serializer.ReadInt(&state);
  serializer.ReadInt(&padId);
  serializer.ReadFloat(&reserved);
  if (!ReadVector(serializer, start)) return false;
  serializer.ReadInt(&tries);
  if (!ReadVector(serializer, target)) return false;
  serializer.ReadFloat(&timer);
  serializer.ReadFloat(&waitTime);
  if (serializer.Failed()) return false;
  if (state < 0 || state > 5 || tries < 0 || !std::isfinite(timer) || !std::isfinite(waitTime) ||
      !IsFinite(start) || !IsFinite(target)) {
    return false;
  }
  m_state = state;
  m_jumpPadId = padId;
  m_reserved = reserved;
  m_start = start;
  m_tries = tries;
  m_target = target;
  m_timer = timer;
  m_waitTime = waitTime;
  return true;
}

// --- EActionJumppadBlowup ---

EActionJumppadBlowup::~EActionJumppadBlowup() = default;

bool EActionJumppadBlowup::Init(EGenericObject* owner, EGenericObject* house) {
  // The cast gives null for a null house too, so house->GetType() is reached only with a real
  // object.
  auto* building = dynamic_cast<EOpenHouse*>(house);
  if (!SetOwner(owner) || owner == nullptr || building == nullptr ||
      house->GetType() != ACTOR_OPEN_HOUSE) {
    return false;
  }
  m_houseId = house->GetID();
  EScene* scene = EScene::GetInstance();
  EPrototype* prototype = EPrototypeManager::GetInstance()->FindPrototype(kInflatedPadPrototype);
  // Without the inflated pad there is nothing to blow up: refused, and the
  // building keeps its state.
  if (scene == nullptr || prototype == nullptr) return false;
  auto* pad = new EGenericObject(ACTOR_OBJECT, prototype);
  scene->AddActor(pad, false);
  pad->SetTerrainClass(kEquipmentTerrainClass);
  // Though hidden, the pad already gets its final place and serves as the shape for the collision
  // test in Update, which shows it only after the inflation.
  pad->Hide();
  pad->SetPlacement(PLACEMENT_NONE);
  pad->SetRotation(owner->GetObjectRotation());
  pad->SetPosition(owner->GetObjectPosition());
  pad->SetPositionOffset(owner->GetObjectPosition().z);
  EObjectRouteServices::Get()->UpdateObject(pad);
  m_jumpPadId = pad->GetID();
  // The building's state is 1 while the pad inflates, 2 once it can be used and 0 after an abort.
  building->SetJumppadState(1);
  building->SetJumppadId(m_jumpPadId);
  return true;
}

int EActionJumppadBlowup::Update() {
  EGenericObject* owner = GetOwner();
  EScene* scene = EScene::GetInstance();
  if (owner == nullptr || scene == nullptr) return kFinishedHide;
  auto* pad = dynamic_cast<EGenericObject*>(scene->GetActor(m_jumpPadId));
  if (m_state == 0) {
    if (pad == nullptr) return kFinishedHide;
    std::vector<EActor*> hits;
    // State 0 waits without a time limit while the search reports a collision at the pad's place;
    // the owner enters the grid and the route finder only once that is clear.
    if (EObjectRouteServices::Get()->FindCollisions(
            pad, pad->GetObjectPosition(), pad->GetObjectRotation(), 0.0f, hits, 0, 0.0f)) {
      return kRunning;
    }
    owner->SetInGrid(true);
    EObjectSoundServices::Get()->PlaySample3D(kCushionSound, owner->GetObjectPosition(), false);
    ERouteFinderServices::Get()->AddObject(owner);
    EObjectRouteServices::Get()->UpdateObject(owner);
    owner->SetAnimation("blowup", true, false);
    m_state = 1;
    return kRunning;
  }
  if (!owner->IsAnimationFinished()) return kRunning;
  if (pad == nullptr) return kFinishedHide;
  pad->Show();
  if (auto* building = dynamic_cast<EOpenHouse*>(GameObject(m_houseId))) {
    building->SetJumppadState(2);
    building->SetJumppadId(pad->GetID());
    building->EvacuateByJumppad(pad->GetID());
  }
  return kFinishedHide;
}

// Only an abort resets the building, so that it does not go on pointing at a pad whose inflation
// was broken off. A normal end leaves the state as Update set it.
void EActionJumppadBlowup::Finish(bool aborted) {
  if (!aborted) return;
  if (auto* building = dynamic_cast<EOpenHouse*>(GameObject(m_houseId))) {
    building->SetJumppadState(0);
    building->SetJumppadId(0);
  }
}

void EActionJumppadBlowup::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].iValue = m_houseId;
}

bool EActionJumppadBlowup::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_jumpPadId);
  serializer.WriteInt(m_state);
  serializer.WriteInt(m_houseId);
  return !serializer.Failed();
}

bool EActionJumppadBlowup::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  int padId = -1, state = 0, houseId = -1;
  serializer.ReadInt(&padId);
  serializer.ReadInt(&state);
  serializer.ReadInt(&houseId);
  if (serializer.Failed() || state < 0 || state > 1) return false;
  m_jumpPadId = padId;
  m_state = state;
  m_houseId = houseId;
  return true;
}
