// The scene's selection: the game rules, the hooks and the screen
// rectangle.
#include "ostra71/camera/OstCamera.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/OstGame.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneNeighbours.h"

#include <algorithm>

namespace {

// Null for a null actor or one that is no game object. The type test must come first, as the
// static_cast checks nothing itself.
ESceneObject* AsObject(EActor* actor) {
  if (actor == nullptr || !IsGameObjectType(actor->GetType())) return nullptr;
  return static_cast<ESceneObject*>(actor);
}

struct Point2D {
  float x, y;
};

// Twice the signed area of the triangle o, a, b. The sign tells on which side of the line oa the
// point b lies, and zero means all three are in line.
float Cross(const Point2D& o, const Point2D& a, const Point2D& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Only a bounding box test, so it answers correctly only when q is already known to lie on the
// line through p and r.
bool OnSegment(const Point2D& p, const Point2D& q, const Point2D& r) {
  return std::min(p.x, r.x) <= q.x && q.x <= std::max(p.x, r.x) && std::min(p.y, r.y) <= q.y &&
         q.y <= std::max(p.y, r.y);
}

// Whether the 2D segments ab and cd cross or touch.
bool SelectionSegmentsCross(const Point2D& a, const Point2D& b, const Point2D& c,
                            const Point2D& d) {
  // d1 and d2 give the sides of a and b against cd, d3 and d4 those of c and d against ab. For
  // (0,0)-(2,2) and (0,2)-(2,0) they are -4, 4, 4 and -4: opposite signs in both pairs, so the
  // segments cross.
  const float d1 = Cross(c, d, a);
  const float d2 = Cross(c, d, b);
  const float d3 = Cross(a, b, c);
  const float d4 = Cross(a, b, d);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) {
    return true;
  }
  // A zero means an end point lies on the other segment's line, and it touches only if it is also
  // within that segment's extent. Overlapping segments on one line are found here too.
  if (d1 == 0 && OnSegment(c, a, d)) return true;
  if (d2 == 0 && OnSegment(c, b, d)) return true;
  if (d3 == 0 && OnSegment(a, c, b)) return true;
  if (d4 == 0 && OnSegment(a, d, b)) return true;
  return false;
}

// The twelve edges of a box by corner index (bit 0 x, bit 1 y, bit 2 z).
constexpr int kBoxEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                  {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

}  // namespace

// While the game runs, only visible, unblocked persons and vehicles that are not wrecks can be
// selected; otherwise any game object can. The actor enters the list only if the object itself
// accepts, and the IsSelected test keeps it from entering twice.
void EScene::Select(EActor* actor) {
  ESceneObject* object = AsObject(actor);
  if (object == nullptr || object->IsSelected()) return;
  if (ESceneNeighbours::Get()->IsGameRunning()) {
    if ((object->GetObjectFlags() & (OF_HIDDEN | OF_BLOCKED)) != 0) return;
    const ActorType type = object->GetType();
    if (type != ACTOR_PERSON && type != ACTOR_VEHICLE) return;
    if (type == ACTOR_VEHICLE && object->IsWrecked()) return;
  }
  if (object->Select()) m_selection.push_back(actor);
}

// The object may refuse, and then it stays in the list, so that list and object keep agreeing.
bool EScene::Deselect(EActor* actor) {
  auto it = std::find(m_selection.begin(), m_selection.end(), actor);
  if (it == m_selection.end()) return false;
  ESceneObject* object = AsObject(actor);
  if (object == nullptr || !object->Deselect()) return false;
  m_selection.erase(it);
  return true;
}

void EScene::ClearSelection() {
  std::vector<EActor*> selection;
  // The member list is emptied before the objects are told, so a hook that looks at the selection
  // or changes it does not disturb this loop.
  selection.swap(m_selection);
  for (EActor* actor : selection) {
    if (ESceneObject* object = AsObject(actor)) object->Deselect();
  }
}

// Adds to the current selection without clearing it first. The corners may come in any order. An
// object is taken if its position projects into the rectangle or, failing that, if an edge of its
// projected box meets an edge of the rectangle.
void EScene::SelectInRectangle(float x1, float y1, float x2, float y2) {
  const float left = std::min(x1, x2);
  const float right = std::max(x1, x2);
  const float top = std::min(y1, y2);
  const float bottom = std::max(y1, y2);
  const Point2D rect[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};

  const OstVector_cl cameraPosition = Ostra::Camera.GetPosition();
  const OstMatrix3x3_cl cameraRotation = Ostra::Camera.GetRotationMatrix();
  // Column 0 is the view direction through the screen centre.
  const OstVector_cl view(cameraRotation.m[0], cameraRotation.m[3], cameraRotation.m[6]);

  // Select may call hooks that change nothing in the maps, but walk a copy
  // of the candidates all the same.
  std::vector<ESceneObject*> candidates;
  for (ActorMap::Node* node = m_gameObjects.GetFirst(); node != nullptr;
       node = m_gameObjects.GetNext(node)) {
    if (ESceneObject* object = AsObject(node->GetValue())) candidates.push_back(object);
  }

  for (ESceneObject* object : candidates) {
    if (object->IsHidden() || (object->GetObjectFlags() & OF_HIDDEN) != 0) continue;
    OstBaseEntity_cl* entity = object->GetEntity();
    if (entity == nullptr) continue;
    const OstVector_cl position = object->GetPosition();
    const OstVector_cl toObject(position.x - cameraPosition.x, position.y - cameraPosition.y,
                                position.z - cameraPosition.z);
    // Leaves out objects whose position is behind the camera or level with it. Only the sign of
    // the dot product counts, so nothing has to be normalised.
    if (toObject.x * view.x + toObject.y * view.y + toObject.z * view.z <= 0.0f) continue;

    float sx = 0.0f;
    float sy = 0.0f;
    if (Ostra::Game.Project2D(position, sx, sy) != 0 && sx >= left && sx <= right && sy >= top &&
        sy <= bottom) {
      Select(object);
      continue;
    }

    const OstBoundingBox_cl box = entity->GetCurrentVisBoundingBox();
    const OstMatrix3x3_cl rotation = object->GetRotation();
    Point2D corners[8];
    bool projected = true;
    for (int c = 0; c < 8 && projected; ++c) {
      // The bits of c pick the corner: 5 is binary 101 and takes maxX, minY and maxZ. kBoxEdges
      // relies on the same numbering.
      const OstVector_cl local((c & 1) != 0 ? box.maxX : box.minX,
                               (c & 2) != 0 ? box.maxY : box.minY,
                               (c & 4) != 0 ? box.maxZ : box.minZ);
      // The box is in the object's own space, so each corner is rotated first and then moved to
      // the object's position.
      OstVector_cl world = rotation * local;
      world.x += position.x;
      world.y += position.y;
      world.z += position.z;
      projected = Ostra::Game.Project2D(world, corners[c].x, corners[c].y) != 0;
    }
    // A corner that cannot be projected has no usable screen point, so the edge test is dropped
    // for the whole object.
    if (!projected) continue;
    bool crosses = false;
    for (int e = 0; e < 12 && !crosses; ++e) {
      const Point2D& a = corners[kBoxEdges[e][0]];
      const Point2D& b = corners[kBoxEdges[e][1]];
      for (int s = 0; s < 4 && !crosses; ++s) {
        crosses = SelectionSegmentsCross(a, b, rect[s], rect[(s + 1) % 4]);
      }
    }
    // Goes through Select, so the game rules and the check for double entries hold here as well.
    if (crosses) Select(object);
  }
}
