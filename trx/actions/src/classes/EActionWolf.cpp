/*
 * Two actions for wolves. The attack runs on a countdown that makes wolf and victim face each
 * other, bites, lets the victim go and starts again, until the victim is injured, out of reach or
 * on ground closed to wolves. The pack wait brings a wolf into an area, holds it there until
 * enough others wait with it, and then queues the way to its path. Both keep ids instead of
 * pointers and look their actors up again in each Update, giving up the queue if one is gone.
 */
#include "actions/classes/EActionWolf.h"

#include "actions/base/ActionRegistry.h"
#include "classes/ActionParticleEffects.h"
#include "actions/classes/EPersonActionServices.h"
#include "classes/PersonActionSupport.h"
#include "gfx/particles/ParticleEffect.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectGameServices.h"
#include "objects/core/EObjectRouteServices.h"
#include "objects/core/EObjectSoundServices.h"
#include "objects/persons/EPerson.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/math/OstMath.h"
#include "world/actors/ActorType.h"
#include "world/geometry/EPolygon.h"
#include "world/mapactors/EPath.h"
#include "world/mapactors/EVirtualObject.h"
#include "world/scene/EScene.h"
#include "world/serializer/ESerializer.h"

namespace {

const ActionClassRegistration<EActionWolfAttack> kWolfAttackRegistration("EActionWolfAttack");
// Update passes this same spelling to IsCurrentAction when it counts the pack.
const ActionClassRegistration<EActionWolfpackWait> kWolfpackWaitRegistration("EActionWolfpackWait");

// The first bite comes sooner than later ones: an attack starts at 1 s, which is already within
// the facing phase, while each bite sets the timer back to 5 s.
constexpr float kFirstBiteSec = 1.0f;
constexpr float kBiteIntervalSec = 5.0f;
// Below this the two face each other; below the let-go mark the victim is
// let go again.
constexpr float kFaceSec = 1.0f;
constexpr float kLetGoSec = 3.0f;
// Facing begins with 1 s left, so a 3 s hold lasts 2 s past the bite. By then the timer has gone
// from 5 to 3, which is the let-go mark.
constexpr float kHoldSec = 3.0f;
constexpr float kReach = 100.0f;
// Share of the victim's maximum health, not of what is left: with a maximum of 200, each bite asks
// for 50.
constexpr float kBiteShare = 0.25f;
constexpr const char* kBiteSample = "mod:Audio/FX/animals/wolf02.wav";

}  // namespace

// --- EActionWolfAttack ---

EActionWolfAttack::EActionWolfAttack() : m_biteEffect(CreateActionEffect(kBiteEffect)) {
  // The effect is made once and kept stopped; each bite moves it to the victim and restarts it.
  if (m_biteEffect != nullptr) m_biteEffect->Terminate();
}

EActionWolfAttack::~EActionWolfAttack() {
  DestroyActionEffect(m_biteEffect);
}

// Both sides must be persons, because Update later looks the victim up as a person by its id.
bool EActionWolfAttack::Init(EGenericObject* owner, EPerson* victim) {
  if (!SetOwner(owner) || victim == nullptr || owner == nullptr) return false;
  if (owner->GetType() != ACTOR_PERSON || victim->GetType() != ACTOR_PERSON) return false;
  m_victimId = victim->GetID();
  m_timer = kFirstBiteSec;
  m_faced = false;
  m_released = false;
  return true;
}

// The timer picks the phase. It starts at 1, so the pair turn to each other at once; at 0 the wolf
// bites and the timer goes back to 5. Nothing happens until 3, where the victim is let go, and at
// 1 they face each other again. The exit tests come first, so no phase runs on a victim that is
// already injured or has got away.
int EActionWolfAttack::Update() {
  EPerson* victim = ScenePerson(m_victimId);
  EGenericObject* wolf = GetOwner();
  if (victim == nullptr || wolf == nullptr) return kAbandonQueue;
  if (victim->GetState() >= PERSONSTATE_INJURED) return kFinished;
  // A victim at exactly 100 units is still in reach.
  if (wolf->GetDistanceTo(*victim) > kReach) return kFinished;
  // A speed of 0 in the wolf column at the victim's position ends the attack.
  if (EPersonActionServices::Get()->GetSpeedForColumn(victim->GetPosition(), kWolfColumn) == 0.0f) {
    return kFinished;
  }

  if (m_timer <= 0.0f) {
    wolf->SetAnimation(BLString("attack"), true, false);
    victim->Hurt(INJUREREASON_ENERGY, victim->GetMaxHealth() * kBiteShare);
    if (m_biteEffect != nullptr) {
      m_biteEffect->SetPosition(victim->GetPosition());
      m_biteEffect->SetRotationMatrix(victim->GetRotation());
      m_biteEffect->Restart();
    }
    EObjectSoundServices::Get()->PlaySample3D(kBiteSample, wolf->GetPosition(), false);
    m_timer = kBiteIntervalSec;
    // Clearing both flags lets the next countdown run its let-go and facing steps, each of which
    // happens once per bite.
    m_faced = false;
    m_released = false;
  } else if (m_timer <= kFaceSec) {
    if (!m_faced) {
      const OstVector_cl wolfAt = wolf->GetPosition();
      const OstVector_cl victimAt = victim->GetPosition();
      OstMatrix3x3_cl toVictim;
      OstMatrix3x3_cl toWolf;
      Ostra::Math.MatrixLookAt(wolfAt, victimAt, toVictim);
      Ostra::Math.MatrixLookAt(victimAt, wolfAt, toWolf);
      EObjectRouteServices* route = EObjectRouteServices::Get();
      // Each of the two turns only if its new rotation causes no collision where it stands, so one
      // may turn while the other keeps its old rotation.
      if (!route->HasCollision(wolf, wolfAt, toVictim, 0, 0.0f)) wolf->SetRotation(toVictim);
      if (!route->HasCollision(victim, victimAt, toWolf, 0, 0.0f)) victim->SetRotation(toWolf);
      victim->PushActionWait(ACTION_NEWLIST, kHoldSec);
      victim->SetAnimation(BLString("fistfight01"), true, false);
      victim->StopMoving();
      // Commands are blocked during the hold; the let-go phase or Finish gives them back.
      victim->SetCommandable(false);
      m_faced = true;
    }
  } else if (m_timer <= kLetGoSec) {
    if (!m_released) {
      // Command is returned only to a victim that can be commanded at all.
      if (victim->CanBeCommanded()) victim->SetCommandable(true);
      if (wolf->IsAnimationFinished()) SetIdleAnimationOf(wolf);
      victim->SetIdleAnimation();
      m_released = true;
    }
  }
  // Counted down after the phase has run, so a timer just set to 5 loses its first step in the
  // same Update.
  m_timer -= EObjectGameServices::Get()->GetStepSeconds();
  return kRunning;
}

// Runs the same clean-up for a normal and an aborted end, since the attack may stop in the middle
// of a hold. The victim gets its idle animation only while still near the wolf, but its commands
// are restored at any distance.
void EActionWolfAttack::Finish(bool aborted) {
  (void)aborted;
  EGenericObject* wolf = GetOwner();
  SetIdleAnimationOf(wolf);
  EPerson* victim = ScenePerson(m_victimId);
  if (victim == nullptr) return;
  if (victim->CanBeCommanded()) victim->SetCommandable(true);
  if (wolf != nullptr && wolf->GetDistanceTo(*victim) < kReach) victim->SetIdleAnimation();
}

void EActionWolfAttack::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].iValue = m_victimId;
  callback.Parameters[1].fValue = m_timer;
  EPerson* victim = ScenePerson(m_victimId);
  // True only if the victim still exists and belongs to the squad.
  callback.Parameters[2].bValue = victim != nullptr && victim->GetRole() == ROLE_SQUAD;
}

bool EActionWolfAttack::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_victimId);
  serializer.WriteFloat(m_timer);
  serializer.WriteBool(m_faced);
  serializer.WriteBool(m_released);
  WriteActionEffect(serializer, m_biteEffect);
  return !serializer.Failed();
}

bool EActionWolfAttack::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  serializer.ReadInt(&m_victimId);
  serializer.ReadFloat(&m_timer);
  serializer.ReadBool(&m_faced);
  serializer.ReadBool(&m_released);
  // Stops before the effect is read if one of the plain fields could not be.
  if (serializer.Failed()) return false;
  return ReadActionEffect(serializer, m_biteEffect, kBiteEffect);
}

// --- EActionWolfpackWait ---

EActionWolfpackWait::~EActionWolfpackWait() = default;

bool EActionWolfpackWait::Init(EGenericObject* owner, EActor* area, int packSize) {
  if (!SetOwner(owner) || area == nullptr || owner == nullptr) return false;
  if (owner->GetType() != ACTOR_PERSON || area->GetType() != ACTOR_VIRTUAL) return false;
  m_areaId = area->GetID();
  m_packSize = packSize;
  m_done = false;
  m_firstStep = true;
  return true;
}

// Works in three stages: get into the area, wait for the pack, queue the follow-up actions. The
// first stage repeats until the wolf is found inside, and the last runs once.
int EActionWolfpackWait::Update() {
  EScene* scene = EScene::GetInstance();
  auto* area =
      scene != nullptr ? dynamic_cast<EVirtualObject*>(scene->GetVirtualObject(m_areaId)) : nullptr;
  EGenericObject* wolf = GetOwner();
  if (area == nullptr || wolf == nullptr) return kAbandonQueue;
  if (m_done) return kFinished;

  if (m_firstStep) {
    area->CollectObjects();
    if (area->GetFoundObjects().Find(wolf) == nullptr) {
      // The first-step flag stays set, so the next Update after the walk checks again whether the
      // wolf has arrived.
      wolf->PushActionMoveToPosition(ACTION_INSERT, area->GetPosition(), false);
      return kRunning;
    }
    SetIdleAnimationOf(wolf);
    m_firstStep = false;
  }

  // Collected afresh in each Update, as other wolves come and go while this one waits.
  area->CollectObjects();
  int waiting = 0;
  const BLList<EActor*>& found = area->GetFoundObjects();
  for (BLList<EActor*>::Node* n = found.GetHead(); n != nullptr && waiting < m_packSize;
       n = n->GetNext()) {
    auto* member = dynamic_cast<EPerson*>(n->GetValue());
    // Only persons whose current action is this wait count, so a wolf still walking in does not.
    // The wolf itself is counted too: a pack size of 3 needs two others. Counting stops once the
    // size is reached.
    if (member != nullptr && member->IsCurrentAction("EActionWolfpackWait")) ++waiting;
  }
  if (waiting < m_packSize) return kRunning;

  if (EPath* path = wolf->GetObjectPath()) {
    const bool forward = wolf->IsObjectPathForward();
    const BLList<EPolygonPoint*>& points = path->GetPolygon().GetPoints();
    // A path followed backwards starts at its last point, so that is where the wolf has to go
    // first.
    BLList<EPolygonPoint*>::Node* first = forward ? points.GetHead() : points.GetTail();
    // Pushed in reverse: each insert goes directly behind the first entry, so the wolf moves to
    // the starting point, waits, and then takes the path. Changing the order of these calls
    // changes the order in which they run.
    wolf->PushActionUsePath(ACTION_INSERTAFTERFIRST, path, forward, wolf->GetObjectPathSpeed());
    // A random pause spreads out the wolves' departure: a random value of 16384 gives half a
    // second.
    wolf->PushActionWait(ACTION_INSERTAFTERFIRST,
                         static_cast<float>(Ostra::Game.GetRand()) / 32768.0f);
    if (first != nullptr) {
      const EPolygonPoint* n = first->GetValue();
      wolf->PushActionMoveToPosition(ACTION_INSERTAFTERFIRST, OstVector_cl(n->x, n->y, n->z),
                                     false);
    }
  }
  // The action ends only in the next Update. It therefore stays current for the rest of this step,
  // and pack members updated later still count this wolf.
  m_done = true;
  return kRunning;
}

void EActionWolfpackWait::Finish(bool aborted) {
  (void)aborted;
}

void EActionWolfpackWait::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].iValue = m_areaId;
  callback.Parameters[1].iValue = m_packSize;
}

bool EActionWolfpackWait::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_areaId);
  serializer.WriteInt(m_packSize);
  serializer.WriteBool(m_done);
  serializer.WriteBool(m_firstStep);
  return !serializer.Failed();
}

bool EActionWolfpackWait::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  serializer.ReadInt(&m_areaId);
  serializer.ReadInt(&m_packSize);
  serializer.ReadBool(&m_done);
  serializer.ReadBool(&m_firstStep);
  return !serializer.Failed();
}
