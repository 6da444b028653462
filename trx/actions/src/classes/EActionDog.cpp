/*
 * Holds three actions for dogs. EActionCallDog settles which dog is meant, puts a follow order on
 * that dog's own queue and finishes in the same update, so the following itself is done by other
 * actions. EActionDogDig runs over time: its first update checks for snow and starts effect and
 * animation, and the later ones count down the rest. EActionDogSearch carries a person id and a
 * state, which SetOwner clears and the serializer keeps. Other objects are remembered by id and
 * looked up when needed, not held by pointer.
 */
#include "actions/classes/EActionDog.h"

#include "actions/base/ActionPush.h"
#include "actions/base/ActionRegistry.h"
#include "actions/classes/EActionFindPath.h"
#include "baselib/console/BLConsole.h"
#include "classes/ActionParticleEffects.h"
#include "classes/PersonActionSupport.h"
#include "gfx/particles/ParticleEffect.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectGameServices.h"
#include "objects/core/ObjectEnums.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/RoleInfo.h"
#include "world/actors/ActorType.h"
#include "world/geometry/EPolygon.h"
#include "world/grid/EGrid.h"
#include "world/mapactors/EVirtualObject.h"
#include "world/scene/EScene.h"
#include "world/serializer/ESerializer.h"

namespace {

const ActionClassRegistration<EActionCallDog> kCallDogRegistration("EActionCallDog");
const ActionClassRegistration<EActionDogDig> kDogDigRegistration("EActionDogDig");
const ActionClassRegistration<EActionDogSearch> kDogSearchRegistration("EActionDogSearch");

// The called dog follows its handler: stops within 10, waits beyond 100.
constexpr float kFollowStopDistance = 10.0f;
constexpr float kFollowWaitDistance = 100.0f;
// A rescue dog's role state while it searches.
constexpr int kDogSearching = 3;

}  // namespace

// --- EActionCallDog ---

EActionCallDog::~EActionCallDog() = default;

// Fails without a target. The target may be the owner itself, which Update takes as a request for
// the nearest dog.
bool EActionCallDog::Init(EGenericObject* owner, EActor* target) {
  if (!SetOwner(owner) || target == nullptr) return false;
  m_dogId = target->GetID();
  return true;
}

// Goes through the scene's persons and treats those with a "bark" animation as dogs, leaving out
// arrested ones and those not in the normal state. Of two dogs at the same distance the first one
// met stays chosen. Null means no dog or no scene.
EGenericObject* EActionCallDog::FindNearestDog(const EGenericObject& owner) {
  EScene* scene = EScene::GetInstance();
  const EScene::ActorMap* persons = scene != nullptr ? scene->GetActorMap(ACTOR_PERSON) : nullptr;
  if (persons == nullptr) return nullptr;
  const OstVector_cl from = owner.GetPosition();
  EGenericObject* nearest = nullptr;
  float nearestDistance = 1e30f;
  for (auto* node = persons->GetFirst(); node != nullptr; node = persons->GetNext(node)) {
    auto* dog = dynamic_cast<EPerson*>(node->GetValue());
    if (dog == nullptr || !dog->HasAnimation("bark") || dog->IsArrested() ||
        dog->GetState() != PERSONSTATE_NORMAL) {
      continue;
    }
    const float distance = (dog->GetPosition() - from).GetLength();
    if (distance < nearestDistance) {
      nearestDistance = distance;
      nearest = dog;
    }
  }
  return nearest;
}

int EActionCallDog::Update() {
  EGenericObject* owner = GetOwner();
  // The owner's own id stands for no particular dog. The id found replaces it, so GetCallbackData
  // reports the dog that was really called, or 0 if there was none.
  if (owner != nullptr && m_dogId == owner->GetID()) {
    EGenericObject* nearest = FindNearestDog(*owner);
    m_dogId = nearest != nullptr ? nearest->GetID() : 0;
  }
  EScene* scene = EScene::GetInstance();
  auto* dog =
      scene != nullptr ? dynamic_cast<EGenericObject*>(scene->GetGameObject(m_dogId)) : nullptr;
  if (dog == nullptr || owner == nullptr) return kFinished;

  // The orders go to the dog, not to the owner, whose own action ends below. The dog starts a new
  // list with the follow order.
  PushActionInit<EActionFindPath>(dog, ACTION_NEWLIST, owner, static_cast<int>(TARGET_FOLLOW), 0.0f,
                                  kFollowStopDistance, kFollowWaitDistance);
  // The link is added only if the owner leads nobody yet, which a negative id shows. It is
  // appended, so it stands behind the follow order in the dog's list.
  if (owner->GetLedPersonId() < 0) dog->PushActionLinkPerson(ACTION_APPEND, owner);
  if (auto* person = dynamic_cast<EPerson*>(dog)) {
    RoleInfo* role = person->GetRoleInfo();
    if (role != nullptr && role->IsRescueDog()) SetDogSearchState(*person, kDogSearching);
  }
  return kFinished;
}

void EActionCallDog::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].iValue = m_dogId;
}

// The reader takes the id and then m_reserved in this same order, so both functions must change
// together.
bool EActionCallDog::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_dogId);
  serializer.WriteBool(m_reserved);
  return !serializer.Failed();
}

bool EActionCallDog::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  serializer.ReadInt(&m_dogId);
  serializer.ReadBool(&m_reserved);
  return !serializer.Failed();
}

// --- EActionDogDig ---

EActionDogDig::~EActionDogDig() {
  DestroyActionEffect(m_snowEffect);
}

bool EActionDogDig::Init(EGenericObject* owner, float timeSec) {
  if (!SetOwner(owner)) return false;
  m_remaining = timeSec;
  m_digStarted = false;
  return true;
}

// The box search only gathers candidates; an area counts when its polygon contains the object's
// position and it has snow effects. Areas without a polygon are skipped.
bool EActionDogDig::IsInSnow(EGenericObject& object) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return false;
  BLList<EActor*> areas;
  scene->GetGrid().GetActorsInBox(&object, areas, 0.0f, ACTOR_VIRTUAL);
  const OstVector_cl p = object.GetPosition();
  for (BLList<EActor*>::Node* n = areas.GetHead(); n != nullptr; n = n->GetNext()) {
    const auto* area = dynamic_cast<const EVirtualObject*>(n->GetValue());
    if (area == nullptr || area->GetPolygon() == nullptr) continue;
    if (area->GetPolygon()->IsPointInside(p.x, p.y) && area->GetSnowEffects()) return true;
  }
  return false;
}

int EActionDogDig::Update() {
  ScriptLogLine("DOGDIG: Update");
  EGenericObject* dog = GetOwner();
  if (dog == nullptr) return kFinished;
  // This part runs once. A dog that is not in snow finishes here, before an effect is made or the
  // animation is set.
  if (!m_digStarted) {
    m_digStarted = true;
    if (!IsInSnow(*dog)) return kFinished;
    DestroyActionEffect(m_snowEffect);
    m_snowEffect = CreateActionEffect(kSnowEffect);
    if (m_snowEffect != nullptr) {
      m_snowEffect->SetPosition(dog->GetPosition());
      // The dog's own x axis points ahead, so turning (1, 0, 0) by its rotation gives the
      // direction for the effect.
      const OstVector_cl ahead = dog->GetRotation() * OstVector_cl(1.0f, 0.0f, 0.0f);
      m_snowEffect->SetOrientation(ahead);
    }
    dog->SetAnimation(BLString("findperson"), true, false);
  }
  // The first update counts as well: 2.0 seconds with steps of 0.5 end in the fourth update.
  m_remaining -= EObjectGameServices::Get()->GetStepSeconds();
  return m_remaining <= 0.0f ? kFinished : kRunning;
}

// The effect goes in either case, aborted or not; otherwise it would last until the action is
// destroyed.
void EActionDogDig::Finish(bool aborted) {
  (void)aborted;
  DestroyActionEffect(m_snowEffect);
}

void EActionDogDig::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].fValue = m_remaining;
}

bool EActionDogDig::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteFloat(m_remaining);
  return !serializer.Failed();
}

bool EActionDogDig::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  serializer.ReadFloat(&m_remaining);
  // The effect and the animation are not stored. Clearing the flag makes the next update test for
  // snow and set both up again, while the remaining time goes on from the loaded value.
  m_digStarted = false;
  return !serializer.Failed();
}

// --- EActionDogSearch ---

EActionDogSearch::~EActionDogSearch() = default;

// Clears the results of an earlier owner and reports success whatever the base class answered.
bool EActionDogSearch::SetOwner(EGenericObject* owner) {
  EAction::SetOwner(owner);
  m_foundPersonId = 0;
  m_state = 0;
  return true;
}

int EActionDogSearch::Update() {
  return kFinished;
}

void EActionDogSearch::GetCallbackData(ActionCallback& callback) {
  EAction::GetCallbackData(callback);
  callback.Parameters[0].iValue = m_foundPersonId;
}

bool EActionDogSearch::SerializeTo(ESerializer& serializer) {
  if (!EAction::SerializeTo(serializer)) return false;
  serializer.WriteInt(m_foundPersonId);
  serializer.WriteInt(m_state);
  return !serializer.Failed();
}

bool EActionDogSearch::SerializeFrom(ESerializer& serializer) {
  if (!EAction::SerializeFrom(serializer)) return false;
  serializer.ReadInt(&m_foundPersonId);
  serializer.ReadInt(&m_state);
  return !serializer.Failed();
}
