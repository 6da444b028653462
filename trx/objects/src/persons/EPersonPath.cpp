// The person's object path: one node of the lane pushed per call, with a
// wait and a move back to the path when the person stands far from it.
#include "objects/core/EObjectVars.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/RoleInfo.h"
#include "world/mapactors/EPath.h"

#include <cmath>

namespace {

// The actions' insert modes the path uses.
constexpr int kPathActionAppend = 0;
constexpr int kActionReplaceFirst = 5;
// Beyond this distance (xy, minus the radius) the person first walks back.
constexpr float kFarFromPath = 100.0f;

ActionInsertMode Mode(int mode) {
  return static_cast<ActionInsertMode>(mode);
}

// The lane's node holding the point; null when none does.
const EPolygon::Node* NodeOf(const EPolygon& lane, const EPolygonPoint* point) {
  for (const EPolygon::Node* node = lane.GetPoints().GetHead(); node != nullptr;
       node = node->GetNext()) {
    if (node->GetValue() == point) return node;
  }
  return nullptr;
}

OstVector_cl PointOf(const EPolygonPoint* point) {
  return OstVector_cl(point->x, point->y, point->z);
}

}  // namespace

bool EPerson::UpdateObjectPath(bool force) {
  if (GetRole() == ROLE_CIVILIAN && m_roleInfo != nullptr &&
      m_roleInfo->GetBehaviour() == BEHAVIOUR_CIVILIAN_DRIVER) {
    return EGenericObject::UpdateObjectPath(force);
  }

  if (m_pathSpeedStep != 0.0f) {
    m_pathSpeed += m_pathSpeedStep;
    if ((m_pathSpeedStep > 0.0f && m_pathSpeed > m_targetPathSpeed) ||
        (m_pathSpeedStep < 0.0f && m_pathSpeed < m_targetPathSpeed)) {
      m_pathSpeed = m_targetPathSpeed;
      m_pathSpeedStep = 0.0f;
    }
  }
  if (m_objectPath == nullptr) return true;

  // Moves straight, without route finding, unless the civilians use it.
  const bool forceDirect = !tx_rf_useforcivil.m_boolValue;
  // The retry marker of a walk back to the path; the queue cannot tell
  // action tags apart, so a walk back is never taken for one.
  const bool retry = false;
  if (force || !HasAnyAction()) {
    if (!retry && !force && m_currentPathNode != nullptr) {
      const float dx = m_currentPathNode->x - m_position.x;
      const float dy = m_currentPathNode->y - m_position.y;
      if (std::sqrt(dx * dx + dy * dy) - GetRadius() > kFarFromPath) {
        PushActionWait(Mode(kPathActionAppend), 3.0f);
        PushActionMoveToPosition(Mode(kPathActionAppend), PointOf(m_currentPathNode), forceDirect);
        return true;
      }
    }
  } else if (!retry) {
    return true;
  }

  const int32_t type = m_objectPath->GetPathType();
  if (type == PATH_PINGPONG && m_currentPathNode == nullptr) m_pathForward = !m_pathForward;
  const bool forwardLane =
      (m_pathForward && type != PATH_BACKWARD) || (!m_pathForward && type == PATH_BACKWARD);
  const EPolygon& lane =
      forwardLane ? m_objectPath->GetForwardLane() : m_objectPath->GetBackwardLane();
  const EPolygon::Node* last = lane.GetPoints().GetTail();
  if ((type == PATH_FORWARD || type == PATH_BACKWARD) && m_currentPathNode != nullptr &&
      last != nullptr && last->GetValue() == m_currentPathNode) {
    return false;
  }

  const EPolygon::Node* next = nullptr;
  if (m_currentPathNode == nullptr) {
    next = lane.GetPoints().GetHead();
  } else if (const EPolygon::Node* current = NodeOf(lane, m_currentPathNode)) {
    next = current->GetNext();
  }
  if (next == nullptr) {
    m_currentPathNode = nullptr;
    return true;
  }
  m_currentPathNode = next->GetValue();
  PushActionMoveToPosition(Mode(retry ? kActionReplaceFirst : kPathActionAppend),
                           PointOf(m_currentPathNode), forceDirect);
  return true;
}
