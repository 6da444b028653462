/*
 * Lets a paramedic put down the case, kneel and heal or defibrillate a patient. Update finds the
 * patient by id, gives up when it is gone, out of reach, hidden or carried, and otherwise runs a
 * phase machine that mostly waits for one animation before starting the next. Start chooses
 * between the way for injured patients and a standing one for hurt squad members. The case on the
 * ground and the paddles belong to the action and go with it at the latest, while Finish releases
 * the patient and puts the case back into the owner's hand.
 */
#include "actions/classes/EActionTreatPerson.h"

#include "actions/base/ActionRegistry.h"
#include "actions/classes/EPersonActionServices.h"
#include "baselib/console/BLConsole.h"
#include "classes/PersonActionSupport.h"
#include "classes/VehicleActionSupport.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectSoundServices.h"
#include "objects/core/EObjectVars.h"
#include "objects/core/ObjectEnums.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/PersonEnums.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/entity/OstBone.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/render/OstShaders.h"
#include "world/grid/EGrid.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/EScene.h"
#include "world/scene/EShaderCache.h"
#include "world/serializer/ESerializer.h"

#include <algorithm>
#include <cmath>

using vehicle_actions::IsPerson;
using vehicle_actions::StepSeconds;

namespace {

const ActionClassRegistration<EActionTreatPerson> kTreatPersonRegistration("EActionTreatPerson");

constexpr float kDegreesPerRadian = 57.295776f;
// Closer than this to the kneeling point, the owner keeps its heading, because so short a vector
// gives no useful direction.
constexpr float kMinFacingOffset = 0.01f;
// The paramedic kneels this far in front of the patient, in its axes.
const OstVector_cl kKneelOffset(30.0f, 0.0f, 0.0f);
// Where the case stands, in the owner's axes.
const OstVector_cl kCaseOffset(8.0f, -30.0f, 35.0f);
// The paddles' turn in each hand about the bone's forward axis.
constexpr float kRightPaddleRoll = 90.0f;
constexpr float kLeftPaddleRoll = 100.0f;

// The numbers are written to saved games and given to callbacks, so existing ones must keep their
// meaning. Injured patients go through 0, 1, 2, 5 and then 10 or 11; squad members through 0, 3,
// 4, 6, 8, 9 and 7, where 6 may be passed within one update.
enum Phase : int {
  kStart = 0,
  kPutCase = 1,
  kKneel = 2,
  kPutCaseSquad = 3,
  kKneelSquad = 4,
  kChoose = 5,
  kStandSquad = 6,
  kTakeCase = 7,
  kTreatStanding = 8,
  kHealSquad = 9,
  kHeal = 10,
  kDefibrillate = 11,
  kDone = 12,
};

// The lower bound of 1 keeps the divisions by this value valid. A healing rate of 30 per second at
// 60 ticks gives 0.5 per update.
float TicksPerSecond() {
  return static_cast<float>(std::max(tx_tickspersecond.m_intValue, 1));
}

bool IsComatoseOrDead(const EPerson& patient) {
  return patient.GetPersonState() == PERSONSTATE_COMATOSE ||
         patient.GetPersonState() == PERSONSTATE_DEAD;
}

// Accepts null, since the treatment also runs without a case on the ground.
void PlayOn(EGenericObject* object, const char* animation) {
  if (object != nullptr) object->SetAnimation(animation, true, false);
}

// The paddle at the hand: the bone's turned frame, turned by the roll.
void PlacePaddle(OstBaseEntity_cl* paddle, OstBaseEntity_cl* body, const char* bone,
                 const OstVector_cl& hand, float roll) {
  if (paddle == nullptr) return;
  OstMatrix3x3_cl turn;
  Ostra::Math.EulerToMatrix(0.0f, 0.0f, roll, turn);
  const OstBone_cl handBone(body, bone);
  paddle->SetPosition(hand);
  // The roll stands on the right of the product, so it turns the paddle in the bone's own axes and
  // not in those of the world.
  paddle->SetRotationMatrix(handBone.GetNormalizedGlobalBoneMatrix().GetRotation() * turn);
}

}  // namespace

// Also covers an action dropped in mid-treatment, before a phase could remove the case or the
// paddles.
EActionTreatPerson::~EActionTreatPerson() {
  DeleteCaseObject();
  RemovePaddles();
}

bool EActionTreatPerson::Init(EGenericObject* owner, EActor* target, bool justStabilize) {
  if (!SetOwner(owner) || target == nullptr || !IsPerson(owner)) return false;
  // Only the id is kept, so a patient deleted meanwhile shows up as null in Update instead of as a
  // stale pointer.
  m_patientId = target->GetID();
  m_justStabilize = justStabilize;
  return true;
}

void EActionTreatPerson::RefreshInfobar() const {
  EPersonActionServices* services = EPersonActionServices::Get();
  if (GetOwner() != nullptr && services->IsInfobarSelected(GetOwner())) {
    services->UpdateInfobarSelection();
  }
}

void EActionTreatPerson::DeleteCaseObject() {
  if (m_caseObject == nullptr) return;
  // The case is not registered with the scene, so it has to be taken out of the grid here before
  // it is deleted; otherwise the grid could keep a pointer to freed memory.
  if (EScene* scene = EScene::GetInstance()) scene->GetGrid().RemoveActor(m_caseObject, true);
  delete m_caseObject;
  m_caseObject = nullptr;
}

void EActionTreatPerson::PutCaseDown() {
  // Removes an earlier case first, as its pointer would be overwritten below.
  DeleteCaseObject();
  EGenericObject* owner = GetOwner();
  if (owner == nullptr) return;
  owner->RemoveEquipment();
  EPrototype* prototype = EPrototypeManager::GetInstance()->FindPrototype(kCasePrototype);
  if (prototype == nullptr) {
    // The treatment goes on without a case on the ground.
    BLGetConsole()->PrintLog("?EActionTreatPerson: no medical case (%s)", kCasePrototype);
    return;
  }
  m_caseObject = new EGenericObject(ACTOR_OBJECT, prototype);
  // The case is not registered with the scene.
  m_caseObject->OnAddedToScene();
  m_caseObject->SetFlag(OF_BLOCKED);
  const OstMatrix3x3_cl& rotation = owner->GetObjectRotation();
  // The offset is turned into the owner's axes. For an unrotated owner at (100, 100, 0) the case
  // stands at (108, 70, 35).
  m_caseObject->SetPositionAndRotation(owner->GetObjectPosition() + rotation * kCaseOffset,
                                       rotation);
}

void EActionTreatPerson::TakeCaseBack() {
  DeleteCaseObject();
  if (EGenericObject* owner = GetOwner()) owner->SetEquipment(EQUIP_EMERGENCY_CASE);
}

void EActionTreatPerson::RemovePaddles() {
  // Goes through the addresses of the members so that both are cleared; a repeated call then finds
  // nothing to remove.
  for (OstBaseEntity_cl** paddle : {&m_rightPaddle, &m_leftPaddle}) {
    if (*paddle != nullptr) Ostra::Game.RemoveEntityAndFreeModel(*paddle, 0);
    *paddle = nullptr;
  }
  if (m_soundHandle != 0) EObjectSoundServices::Get()->StopSample(m_soundHandle);
  m_soundHandle = 0;
}

void EActionTreatPerson::StartDefibrillator() {
  // Starting twice must not leave the earlier entities and their sound behind without a pointer or
  // handle.
  RemovePaddles();
  EGenericObject* owner = GetOwner();
  if (owner == nullptr) return;
  OstBaseEntity_cl* container = Ostra::Game.GetContainerEntity();
  const int effect = EShaderCache::GetInstance()->GetEffect(
      owner->GetShaderFamily(), static_cast<uint32_t>(owner->GetShaderVariantFlags()));
  for (OstBaseEntity_cl** paddle : {&m_rightPaddle, &m_leftPaddle}) {
    *paddle = Ostra::Game.CreateEntity("OstBaseEntity_cl", OstVector_cl(0.0f, 0.0f, 0.0f),
                                       container, kPaddleModel);
    // A paddle that could not be created stays null and is skipped when placing; the other one is
    // still set up.
    if (*paddle == nullptr) continue;
    (*paddle)->SetUserData(this);
    Ostra::Shaders.AssignFXToEntity(*paddle, effect);
  }
  m_soundHandle =
      EObjectSoundServices::Get()->PlaySample3D(kDefibrillatorSound, owner->GetPosition(), true);
  // The paddles are created at the origin, so they are moved to the hands at once instead of at
  // the next update.
  MovePaddles();
}

void EActionTreatPerson::MovePaddles() {
  EPerson* owner = AsPerson(GetOwner());
  if (owner == nullptr || owner->GetEntity() == nullptr) return;
  PlacePaddle(m_rightPaddle, owner->GetEntity(), "hand_r", owner->GetRightHandPosition(),
              kRightPaddleRoll);
  PlacePaddle(m_leftPaddle, owner->GetEntity(), "hand_l", owner->GetLeftHandPosition(),
              kLeftPaddleRoll);
}

int EActionTreatPerson::Start(EGenericObject& owner, EPerson& patient) {
  // The mark of being treated keeps a second helper away. It is set below together with the phase
  // that leaves kStart, so an action refused here must not clear it, which is why Finish looks at
  // the phase.
  if (patient.IsBeingTreated() || patient.HasAnimation("bark")) return kAbandonQueue;
  // The comparison relies on the order of the person states, with every state from injured upwards
  // taking the kneeling way.
  if (patient.GetPersonState() >= PERSONSTATE_INJURED) {
    // The vector from the owner to the kneeling point gives only a heading, and the owner is
    // turned, not moved. For d = (0, 10) atan2 yields 90 degrees.
    const OstVector_cl d = patient.GetObjectRotation() * kKneelOffset +
                           patient.GetObjectPosition() - owner.GetObjectPosition();
    if (d.GetLength() > kMinFacingOffset) {
      OstMatrix3x3_cl heading;
      Ostra::Math.EulerToMatrix(std::atan2(d.y, d.x) * kDegreesPerRadian, 0.0f, 0.0f, heading);
      owner.SetRotation(heading);
    }
    owner.SetAnimation("putobj", true, false);
    m_phase = kPutCase;
    patient.SetBeingTreated(true);
    patient.SetClassified(true);
    RefreshInfobar();
    return kRunning;
  }
  if (patient.GetRole() != ROLE_SQUAD || !(patient.GetHealth() < patient.GetMaxHealth())) {
    return kAbandonQueue;
  }
  owner.SetAnimation("putobj", true, false);
  m_phase = kPutCaseSquad;
  patient.SetBeingTreated(true);
  // The squad member stays on its feet during this treatment and is made to face the owner.
  patient.PushActionTurnTo(ACTION_INSERT, &owner);
  return kRunning;
}

// A patient who is neither comatose nor dead is healed straight away. For the others, stabilising
// alone means packing up again, while full treatment starts the defibrillator.
int EActionTreatPerson::ChooseTreatment(EGenericObject& owner, EPerson& patient) {
  if (!IsComatoseOrDead(patient)) {
    owner.SetAnimation("treatinjured1", true, false);
    m_phase = kHeal;
    return kRunning;
  }
  if (m_justStabilize) {
    TakeCaseBack();
    owner.SetAnimation("standup", true, false);
    m_phase = kDone;
    return kFinished;
  }
  StartDefibrillator();
  owner.SetAnimation("defib", true, false);
  m_phase = kDefibrillate;
  return kRunning;
}

int EActionTreatPerson::Defibrillate(EGenericObject& owner, EPerson& patient) {
  MovePaddles();
  patient.Heal(kDefibrillationRate / TicksPerSecond());
  // The state is read after the healing step, so a patient revived by it counts as alive in the
  // same update.
  const bool dead = patient.GetPersonState() == PERSONSTATE_DEAD;
  // The time runs only while the patient is dead; a comatose one is worked on without this limit.
  // With 1 s left and steps of 0.25 s, the fifth such update falls below zero and gives up.
  if (dead) m_reanimationTime -= StepSeconds();
  if (dead && m_reanimationTime < 0.0f) {
    RemovePaddles();
    owner.SetAnimation("standup", true, false);
    PlayOn(m_caseObject, "closing");
    m_phase = kDone;
    return kFinished;
  }
  if (IsComatoseOrDead(patient)) return kRunning;
  RemovePaddles();
  owner.SetAnimation("treatinjured1", true, false);
  m_phase = kHeal;
  return kRunning;
}

int EActionTreatPerson::Update() {
  EGenericObject* owner = GetOwner();
  EPerson* patient = AsPerson(vehicle_actions::Person(m_patientId));
  if (patient == nullptr || owner == nullptr) return kAbandonQueue;
  // Checked before every phase, so the code below can count on a visible patient within reach that
  // nobody carries.
  if (owner->GetDistanceTo(*patient) > kReach || patient->IsHidden() ||
      patient->GetCarrierId() != -1) {
    // In these two phases the owner is already upright, so it needs no animation to get up.
    if (m_phase != kStart && m_phase != kHealSquad) {
      owner->SetAnimation("standup", true, false);
      PlayOn(m_caseObject, "closing");
    }
    return kAbandonQueue;
  }
  // Taken once, before any phase starts a new animation. kKneelSquad therefore has to ask again
  // after starting the kneel.
  const bool finished = owner->IsAnimationFinished();
  switch (m_phase) {
    case kStart:
      return Start(*owner, *patient);
    case kPutCase:
    case kPutCaseSquad:
      if (!finished) return kRunning;
      owner->SetAnimation("putobj_b", true, false);
      PutCaseDown();
      m_phase = m_phase == kPutCase ? kKneel : kKneelSquad;
      return kRunning;
    case kKneel:
      if (!finished) return kRunning;
      owner->SetAnimation("kneeldown", true, false);
      PlayOn(m_caseObject, "opening");
      m_phase = kChoose;
      return kRunning;
    case kKneelSquad:
      if (!finished) return kRunning;
      owner->SetAnimation("kneeldown", true, false);
      PlayOn(m_caseObject, "opening");
      m_phase = kStandSquad;
      // The standing-up step follows in this step when the kneel is over.
      if (!owner->IsAnimationFinished()) return kRunning;
      owner->SetAnimation("standup", true, false);
      m_phase = kTreatStanding;
      return kRunning;
    case kChoose:
      return finished ? ChooseTreatment(*owner, *patient) : kRunning;
    case kStandSquad:
      if (!finished) return kRunning;
      owner->SetAnimation("standup", true, false);
      m_phase = kTreatStanding;
      return kRunning;
    case kTakeCase:
      if (!finished) return kRunning;
      TakeCaseBack();
      owner->SetAnimation("standup", true, false);
      m_phase = kDone;
      return kFinished;
    case kTreatStanding:
      if (!finished) return kRunning;
      owner->SetAnimation("treatinjured2", true, false);
      m_phase = kHealSquad;
      return kRunning;
    case kHealSquad:
      // A false result from Heal ends the healing, and the owner kneels once more to fetch the
      // case. The patient is released here already, while the owner is still packing up.
      if (!patient->Heal(patient->GetMedicalLifeGain() / TicksPerSecond())) {
        owner->SetAnimation("kneeldown", true, false);
        m_phase = kTakeCase;
        patient->SetBeingTreated(false);
      }
      return kRunning;
    case kHeal: {
      // Stabilising heals at the patient's own drain rate, full treatment at its medical gain.
      // This phase keeps returning kRunning, so within Update only the checks at the top end it.
      const float rate =
          m_justStabilize ? patient->GetInjuredLifeDrain() : patient->GetMedicalLifeGain();
      patient->Heal(rate / TicksPerSecond());
      return kRunning;
    }
    case kDefibrillate:
      return Defibrillate(*owner, *patient);
    default:
      return kRunning;
  }
}

void EActionTreatPerson::Finish(bool aborted) {
  (void)aborted;
  // The patient is looked up again because it may have vanished, and this must happen before the
  // id is cleared below.
  EPerson* patient = AsPerson(vehicle_actions::Person(m_patientId));
  if (patient != nullptr && m_phase != kStart) patient->SetBeingTreated(false);
  m_patientId = -1;
  if (EGenericObject* owner = GetOwner()) owner->SetEquipment(EQUIP_EMERGENCY_CASE);
  RefreshInfobar();
}

void EActionTreatPerson::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].iValue = m_patientId;
  callback.Parameters[1].iValue = m_phase;
}

bool EActionTreatPerson::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_patientId);
  serializer.WriteInt(m_phase);
  // Case and paddles are saved only as flags and built anew on loading; the right paddle speaks
  // for both.
  serializer.WriteBool(m_caseObject != nullptr);
  serializer.WriteBool(m_rightPaddle != nullptr);
  serializer.WriteFloat(m_reanimationTime);
  serializer.WriteBool(m_justStabilize);
  return !serializer.Failed();
}

bool EActionTreatPerson::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  int patientId = 0;
  int phase = 0;
  bool hasCase = false;
  bool hasPaddles = false;
  float reanimationTime = kReanimationSeconds;
  bool justStabilize = false;
  serializer.ReadInt(&patientId);
  serializer.ReadInt(&phase);
  serializer.ReadBool(&hasCase);
  serializer.ReadBool(&hasPaddles);
  // Older saves do not contain these two values. Reading them regardless would take data that
  // belongs to something else, so the defaults set above stay.
  if (serializer.GetVersion() >= kReanimationVersion) serializer.ReadFloat(&reanimationTime);
  if (serializer.GetVersion() >= kJustStabilizeVersion) serializer.ReadBool(&justStabilize);
  if (serializer.Failed()) return false;
  m_patientId = patientId;
  m_phase = phase;
  m_reanimationTime = reanimationTime;
  m_justStabilize = justStabilize;
  // The objects are rebuilt last, after the read is known to be complete, so a failed load creates
  // none. The case is placed by the owner's current position, not by a saved one.
  if (hasCase) PutCaseDown();
  if (hasPaddles) StartDefibrillator();
  return true;
}
