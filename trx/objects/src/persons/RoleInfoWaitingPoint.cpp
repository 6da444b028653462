// The roles' use of the scene's waiting points, and the helpers the role
// classes share.
#include "objects/persons/EPerson.h"
#include "objects/persons/RoleInfo.h"
#include "persons/RoleInfoHelpers.h"
#include "world/mapactors/EWaitingPoint.h"
#include "world/scene/EScene.h"

namespace role_info {

EPerson* AsPerson(ESceneObject* object) {
  return object != nullptr && object->GetType() == ACTOR_PERSON ? static_cast<EPerson*>(object)
                                                                : nullptr;
}

bool IsUnavailable(const EPerson& person) {
  return person.IsInjured() || person.IsArrested() || person.GetCarrierId() != -1 ||
         person.GetVehicle() != nullptr;
}

}  // namespace role_info

// The result tells whether the person is able to use waiting points, not whether one was used:
// true also comes back when no point matched or the draw failed.
bool RoleInfo::UseWaitingPoint(int kind) {
  if (m_person == nullptr) return false;
  EPerson& person = *m_person;
  if (role_info::IsUnavailable(person) || person.GetEvasionLevel() > 0) return false;
  if (kind == WPK_NO_FUNCTION && m_fleeing) return false;
  EScene* scene = EScene::GetInstance();
  const EScene::ActorMap* points = scene ? scene->GetActorMap(ACTOR_WAITINGPOINT) : nullptr;
  if (points == nullptr) return true;
  const OstVector_cl position = person.GetPosition();
  EWaitingPoint* chosen = nullptr;
  for (EScene::ActorMap::Node* n = points->GetFirst(); n != nullptr; n = points->GetNext(n)) {
    EWaitingPoint* point = static_cast<EWaitingPoint*>(n->GetValue());
    if (point == nullptr || !point->IsActive() || point->GetKind() != kind) continue;
    const bool within =
        role_info::Distance3D(point->GetPosition(), position) < point->GetCircleRadius();
    if (!within) {
      // Leaving the circle forgets the point, so walking in again counts as a new visit.
      if (m_lastWaitingPoint == point->GetID()) m_lastWaitingPoint = -1;
      continue;
    }
    if (point->GetID() == m_lastWaitingPoint) continue;
    // The visit is noted before the draw. A failed draw is therefore not repeated on each later
    // call while the person stays inside the circle.
    m_lastWaitingPoint = point->GetID();
    const float probability = point->GetProbability();
    // The test against zero keeps a point of probability 0 from being chosen when the draw is 0 as
    // well.
    if (probability > 0.0f && probability >= role_info::RandomFraction()) {
      chosen = point;
      break;
    }
  }
  if (chosen == nullptr) return true;
  const OstVector_cl look =
      role_info::Along(chosen->GetPosition(), chosen->GetDirection(), 1000.0f);
  // The turn starts a new list and the wait is appended behind it, so the person faces the point's
  // direction first. With duration 3, variance 4 and a draw of 0.5 the wait is 5.
  person.PushActionTurnTo(role_info::NewList(), look.x, look.y, look.z);
  person.PushActionWait(
      role_info::Append(),
      role_info::RandomFraction() * chosen->GetDurationVariance() + chosen->GetDuration());
  return true;
}
