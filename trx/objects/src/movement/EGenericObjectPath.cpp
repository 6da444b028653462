// Object paths: an object given a path walks or drives along one lane of it,
// node by node, by pushing moves onto its own action queue; at the end of
// the path the mission decides whether it is removed, restarted, stopped or
// left alone.
//
// The current path node points into a lane of the path. It is only compared
// with the lane's points, never read through, so a node that the lane no
// longer holds counts as not found.
#include "objects/core/EGenericObject.h"

#include "baselib/console/BLConsole.h"
#include "baselib/system/ProfilingIds.h"
#include "objects/core/EActionQueue.h"
#include "objects/core/EObjectGameServices.h"
#include "objects/core/EObjectRouteServices.h"
#include "objects/core/EObjectVars.h"
#include "objects/movement/EObjectPathPushes.h"
#include "objects/movement/ObjectRoute.h"
#include "ostra71/system/OstProfiling.h"
#include "world/geometry/EPolygon.h"
#include "world/geometry/GeometryHelpers.h"
#include "world/mapactors/EPath.h"
#include "world/scene/EScene.h"

#include <cmath>
#include <cstring>

namespace {

int g_objectPathProfilingId = 0;

// Two nearest points within this distance of each other count as the same
// place (units).
constexpr float kStuckDistance = 5.0f;
// After this many such calls the object skips ahead a node.
constexpr int kStuckCalls = 3;
// Below this a speed given to SetObjectPath means "the path's own".
constexpr float kNoSpeed = 0.01f;
// An object this near the end point (in x and y) has finished its path.
constexpr float kEndDistance = 500.0f;
// The free position of a restart is searched within this radius of the
// path's first point.
constexpr float kRestartRadius = 50.0f;
// The wait that replaces a retry marker before the end point is tried
// again (seconds).
constexpr float kRetryWaitSec = 10.0f;

// The insert modes of the action queue (the actions' ActionInsertMode, of
// which the objects see only the declaration).
constexpr ActionInsertMode kAppend = static_cast<ActionInsertMode>(0);
constexpr ActionInsertMode kInsertAfterFirst = static_cast<ActionInsertMode>(2);
constexpr ActionInsertMode kReplaceFirst = static_cast<ActionInsertMode>(5);

using LaneNode = BLListNode<EPolygonPoint*>;

EObjectPathPushes& Pushes() {
  return *EObjectPathPushes::Get();
}

OstVector_cl At(const EPolygonPoint* point) {
  return OstVector_cl(point->x, point->y, point->z);
}

LaneNode* FindLaneNode(const EPolygon& lane, const EPolygonPoint* point) {
  if (point == nullptr) return nullptr;
  for (LaneNode* node = lane.GetPoints().GetHead(); node != nullptr; node = node->GetNext()) {
    if (node->GetValue() == point) return node;
  }
  return nullptr;
}

const EPolygonPoint* LastPoint(const EPolygon& lane) {
  const LaneNode* tail = lane.GetPoints().GetTail();
  return tail != nullptr ? tail->GetValue() : nullptr;
}

bool IsEndingPath(int32_t type) {
  return type != PATH_LOOP && type != PATH_PINGPONG;
}

float Heading(const EPolygonPoint* from, const EPolygonPoint* to) {
  return VectorToHeading(At(to) - At(from));
}

float Distance2D(const OstVector_cl& a, const OstVector_cl& b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

// --- Lane choice and force direct ---

const EPolygon& EGenericObject::GetObjectPathLane(const EPath& path) const {
  const bool backwardPath = path.GetPathType() == PATH_BACKWARD;
  return m_pathForward != backwardPath ? path.GetForwardLane() : path.GetBackwardLane();
}

bool EGenericObject::IsObjectPathForceDirect() const {
  if (GetType() == ACTOR_VEHICLE) return true;
  if (GetType() == ACTOR_PERSON) return !tx_rf_useforcivil.m_boolValue;
  return false;
}

// --- Giving an object its path ---

void EGenericObject::SetObjectPath(const char* pathName, bool forward, float speed,
                                   bool followRoute) {
  EPath* path = nullptr;
  EScene* scene = EScene::GetInstance();
  if (pathName != nullptr && scene != nullptr) {
    EActor* actor = scene->FindPath(pathName);
    if (actor != nullptr && actor->GetType() == ACTOR_PATH) path = static_cast<EPath*>(actor);
  }
  SetObjectPath(path, forward, speed, followRoute);
}

void EGenericObject::SetObjectPath(EPath* path, bool forward, float speed, bool followRoute) {
  m_objectPath = path;
  if (path == nullptr || path->GetForwardLane().GetNumPoints() == 0 ||
      path->GetBackwardLane().GetNumPoints() == 0)
    return;

  m_pathForward = forward;
  m_pathSpeed = speed < kNoSpeed ? path->GetSpeed() : speed;

  const EPolygon& lane = GetObjectPathLane(*path);
  const EPolygonPoint* nearest = lane.FindNearestPoint(m_position, nullptr);
  if (nearest == nullptr) {
    BLGetConsole()->PrintLog("Assigned path \"%s\" has no nodes.", path->GetName().GetText());
    return;
  }

  // An object that is given its path again and again while it stays at the
  // same node (it cannot reach it) goes on to the next one.
  const OstVector_cl p = At(nearest);
  if (m_currentPathNode != nullptr) {
    m_pathStuckCount = Distance3D(&m_lastPathPoint, &p) < kStuckDistance ? m_pathStuckCount + 1 : 0;
  }
  m_lastPathPoint = p;

  const LaneNode* const first = lane.GetPoints().GetHead();
  const int32_t type = path->GetPathType();
  const LaneNode* n = FindLaneNode(lane, nearest);
  if (m_pathStuckCount >= kStuckCalls) {
    const LaneNode* skipped = n->GetNext();
    if (skipped == nullptr && type == PATH_LOOP) skipped = first;
    if (skipped != nullptr) n = skipped;
  }
  const LaneNode* m = n->GetNext();
  if (m == nullptr && type == PATH_LOOP) m = first;

  const bool direct = IsObjectPathForceDirect();
  if (m == nullptr) {
    m_currentPathNode = n->GetValue();
    Pushes().PushMoveToPosition(*this, kAppend, At(n->GetValue()), direct);
  } else {
    const EPolygonPoint* a = n->GetValue();
    const EPolygonPoint* b = m->GetValue();
    const OstVector_cl ab = At(b) - At(a);
    const OstVector_cl ap = m_position - At(a);
    const bool pastA = ab.x * ap.x + ab.y * ap.y > 0.0f;
    const LaneNode* c = m->GetNext();
    if (!pastA) {
      m_currentPathNode = a;
      if (!followRoute) {
        Pushes().PushMoveToPosition(*this, kAppend, At(a), direct);
      } else {
        const float headingA = Heading(a, b);
        ObjectRoute route;
        route.points.push_back({At(a), headingA, true});
        route.points.push_back({At(b), c != nullptr ? Heading(b, c->GetValue()) : headingA, true});
        Pushes().PushFollowRoute(*this, kAppend, route);
      }
    } else {
      m_currentPathNode = b;
      if (!followRoute) {
        Pushes().PushMoveToPosition(*this, kAppend, At(b), direct);
      } else if (c == nullptr) {
        Pushes().PushFindPath(*this, kAppend, At(b), Heading(a, b));
      } else {
        const EPolygonPoint* cp = c->GetValue();
        const LaneNode* d = c->GetNext();
        const float headingB = Heading(b, cp);
        ObjectRoute route;
        route.points.push_back({At(b), headingB, true});
        route.points.push_back(
            {At(cp), d != nullptr ? Heading(cp, d->GetValue()) : headingB, true});
        Pushes().PushFollowRoute(*this, kAppend, route);
      }
    }
  }
  UpdateObjectPath(true);
}

// --- Pushing the rest of the lane ---

bool EGenericObject::UpdateObjectPath(bool force) {
  if (g_objectPathProfilingId == 0) {
    g_objectPathProfilingId = BLNextProfilingId();
    Ostra::Profiling.AddElement(g_objectPathProfilingId, "ObjectPath", 1);
  }
  OstProfilingScope profile(g_objectPathProfilingId);

  if (m_pathSpeedStep != 0.0f) {
    m_pathSpeed += m_pathSpeedStep;
    if ((m_pathSpeed < m_targetPathSpeed && m_pathSpeedStep < 0.0f) ||
        (m_pathSpeed > m_targetPathSpeed && m_pathSpeedStep > 0.0f)) {
      m_pathSpeed = m_targetPathSpeed;
      m_pathSpeedStep = 0.0f;
    }
  }

  if (m_objectPath == nullptr) return true;
  if (!force && !m_actions->IsEmpty()) return true;

  const int32_t type = m_objectPath->GetPathType();
  // A ping-pong lap has ended when the last one left no current node: the
  // object turns round.
  if (type == PATH_PINGPONG && m_currentPathNode == nullptr) m_pathForward = !m_pathForward;
  const EPolygon& lane = GetObjectPathLane(*m_objectPath);
  const bool ending = IsEndingPath(type);
  if (ending && m_currentPathNode == LastPoint(lane)) return false;

  const LaneNode* start = m_currentPathNode != nullptr ? [&]() -> const LaneNode* {
    const LaneNode* current = FindLaneNode(lane, m_currentPathNode);
    return current != nullptr ? current->GetNext() : nullptr;
  }()
      : lane.GetPoints().GetHead();
  // Forward and backward paths end at the lane's last point; loops and
  // ping-pong paths start a new lap at the next call.
  m_currentPathNode = ending ? LastPoint(lane) : nullptr;

  const bool direct = IsObjectPathForceDirect();
  for (const LaneNode* node = start; node != nullptr; node = node->GetNext())
    Pushes().PushMoveToPosition(*this, kAppend, At(node->GetValue()), direct);
  return true;
}

// --- The path step of Update ---

bool EGenericObject::UpdatePathStep() {
  if (m_objectPath == nullptr || SkipsObjectPathStep()) return false;

  if (m_pendingPathNodeId != -1) {
    // A node id from a save game: resolved once the lane holds it.
    const EPolygon& lane = GetObjectPathLane(*m_objectPath);
    for (const LaneNode* node = lane.GetPoints().GetHead(); node != nullptr;
         node = node->GetNext()) {
      if (node->GetValue()->index == m_pendingPathNodeId) {
        m_currentPathNode = node->GetValue();
        m_pendingPathNodeId = -1;
        break;
      }
    }
  }

  // An action that could not reach the end point leaves a marker: a
  // "do nothing" action tagged "try_path".
  const bool retryMarker = !m_actions->IsEmpty() &&
                           std::strcmp(m_actions->GetFirstClassName(), "EActionNOP") == 0 &&
                           std::strcmp(m_actions->GetFirstTag(), "try_path") == 0;
  if ((m_actions->IsEmpty() || retryMarker) && HandleObjectPathEnd(*m_objectPath, retryMarker))
    return true;

  if (m_objectPath != nullptr) UpdateObjectPath(false);
  return false;
}

bool EGenericObject::HandleObjectPathEnd(EPath& path, bool retryMarker) {
  const EPolygon& lane = GetObjectPathLane(path);
  const EPolygonPoint* end = nullptr;
  switch (path.GetPathType()) {
    case PATH_LOOP:
      if (m_currentPathNode != nullptr) return false;
      end = LastPoint(lane);
      break;
    case PATH_PINGPONG: {
      if (m_currentPathNode != nullptr) return false;
      const LaneNode* node =
          m_pathForward ? lane.GetPoints().GetTail() : lane.GetPoints().GetHead();
      end = node != nullptr ? node->GetValue() : nullptr;
      break;
    }
    default:
      end = LastPoint(lane);
      if (end == nullptr || m_currentPathNode != end) return false;
      break;
  }
  if (end == nullptr) return false;

  const EScene* scene = EScene::GetInstance();
  const EPolygon* boundary = scene != nullptr ? scene->GetBoundaryPolygon() : nullptr;
  const bool outside = boundary != nullptr && boundary->GetNumPoints() > 0 &&
                       !boundary->IsPointInside(m_position.x, m_position.y);
  const bool finished = outside || Distance2D(m_position, At(end)) < kEndDistance;
  if (!finished) {
    if (retryMarker) {
      Pushes().PushWait(*this, kReplaceFirst, kRetryWaitSec);
      Pushes().PushMoveToPosition(*this, kInsertAfterFirst, At(end), IsObjectPathForceDirect());
    }
    return false;
  }

  switch (EObjectGameServices::Get()->OnPathFinished(&path, this)) {
    case PATH_DELETE:
      return true;
    case PATH_RESTART: {
      const LaneNode* first = path.GetPolygon().GetPoints().GetHead();
      if (first == nullptr) return false;
      OstVector_cl at = At(first->GetValue());
      EObjectRouteServices::Get()->FindAvailablePosition(this, at, kRestartRadius);
      SetPosition(at);
      SetObjectPath(&path, m_pathForward, m_pathSpeed, false);
      return false;
    }
    case PATH_STOP:
      m_objectPath = nullptr;
      return false;
    default:
      return m_objectPath == &path && path.GetOnFinishDeleteObject() &&
             (path.GetPathType() == PATH_FORWARD || path.GetPathType() == PATH_BACKWARD);
  }
}

bool EGenericObject::GetPathDestination(OstVector_cl& out) const {
  if (m_currentPathNode == nullptr) return false;
  out = OstVector_cl(m_currentPathNode->x, m_currentPathNode->y, m_currentPathNode->z);
  return true;
}
