// The 3D view's object gestures: picking and the selection band, placing
// from the preview, moving over the ground or up and down, turning about an
// axis with optional 45-degree snapping, each change recorded for undo.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "Scripting/callbacks/EScriptCallback.h"
#include "editor/core/EEditor.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "editor/undo/EObjectUndo.h"
#include "editor/undo/EUndoGroup.h"
#include "objects/core/EGenericObject.h"
#include "ostra71/collision/OstCollisionToolkit.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/entity/OstObject3D.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/math/OstMath.h"
#include "world/geometry/EditorServices.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/EScene.h"
#include "world/view/ScreenGeometry.h"
#include "xgui/desktop/XInputState.h"

namespace {

// The distance that means no hit. PickObject starts both of its distances here, and only a smaller
// one counts.
constexpr float kNothing = kScreenRayLength;
// How near the ray an emitter is picked.
constexpr float kEmitterReach = 35.0f;
// A script tool's twin as a callback object.
class ScriptPlacementCallback : public EEditorPlacementCallback {
 public:
  // Keeps a plain pointer to the twin and doesn't own it, so the twin must outlive this wrapper.
  explicit ScriptPlacementCallback(EEditorScriptCallback* twin) : m_twin(twin) {}
  int OnPlaceObject(float x, float y, float z) override { return m_twin->OnPlaceObject(x, y, z); }
  void OnObjectPlaced() override { m_twin->OnObjectPlaced(); }
  // Any answer other than 0 counts as true, which ends the round of callbacks in OnGesturePress.
  bool OnFloorClicked(float x, float y, float z) override {
    return m_twin->OnFloorClicked(x, y, z) != 0;
  }

 private:
  EEditorScriptCallback* m_twin;
};

// The type test is what makes the static_cast valid. Null passes through, so results of lookups
// can be handed in directly.
EGenericObject* AsGameObject(EActor* actor) {
  if (actor == nullptr || !IsGameObjectType(actor->GetType())) return nullptr;
  return static_cast<EGenericObject*>(actor);
}

// Builds a new list, so callers don't walk the scene's own selection while they change objects.
// Selected actors that are not game objects are left out.
std::vector<EGenericObject*> SelectedObjects(const EScene& scene) {
  std::vector<EGenericObject*> objects;
  for (EActor* actor : scene.GetSelection()) {
    if (EGenericObject* object = AsGameObject(actor)) objects.push_back(object);
  }
  return objects;
}

float Dot(const OstVector_cl& a, const OstVector_cl& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
OstVector_cl Cross(const OstVector_cl& a, const OstVector_cl& b) {
  return OstVector_cl(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
float Length(const OstVector_cl& v) {
  return std::sqrt(Dot(v, v));
}
OstVector_cl Normalised(const OstVector_cl& v) {
  const float length = Length(v);
  // A zero vector is returned as it is, which avoids dividing by zero.
  if (length <= 0.0f) return v;
  return OstVector_cl(v.x / length, v.y / length, v.z / length);
}
// Compares exactly, because a vector set to 0, 0, 0 is the mark for "no previous hit" in
// m_previousHit.
bool IsZero(const OstVector_cl& v) {
  return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// A turn smaller than this (radians), or with the hit this near the
// centre, changes nothing.
constexpr float kSmallestTurn = 0.01f;
// In world units, measured from the turn's centre. Close to the centre a tiny mouse movement would
// give a large angle.
constexpr float kSmallestTurnRadius = 20.0f;
constexpr float kDegreesPerRadian = 57.295776f;

// angle/45 rounded half away from zero, times 45.
float SnapTo45(float degrees) {
  // 20 degrees gives 0.44 and so 0; 67.5 gives 1.5 and so 90; -67.5 gives -90.
  return std::round(degrees / 45.0f) * 45.0f;
}

bool Shift() {
  return IsModifierHeld(kModifierShift);
}
bool Ctrl() {
  return IsModifierHeld(kModifierCtrl);
}
bool Alt() {
  return IsModifierHeld(kModifierAlt);
}

}  // namespace

void EEditor::RayUnder(float x, float y, OstVector_cl& start, OstVector_cl& end) const {
  // The hook replaces the projection completely and has to fill both ends.
  if (m_pickHooks.screenRay) {
    m_pickHooks.screenRay(x, y, start, end);
    return;
  }
  ScreenToWorldRay(x, y, start, end);
}

// Gives the hook's list if there is one, otherwise one wrapper for each editor callback in the
// script registry.
std::vector<EEditorPlacementCallback*> EEditor::PlacementCallbacks() {
  if (m_pickHooks.placementCallbacks) return m_pickHooks.placementCallbacks();
  // Destroys the wrappers of the previous call, so pointers from an earlier list must not be used
  // after this.
  m_scriptCallbacks.clear();
  std::vector<EEditorPlacementCallback*> callbacks;
  EScriptCallbackRegistry* registry = EScriptCallbackRegistry::Existing();
  if (registry == nullptr) return callbacks;
  for (EScriptCallback* twin : registry->GetTwins(EScriptCallback::kEditor)) {
    // The kind has to be right before the static_cast below.
    if (twin == nullptr || twin->GetKind() != EScriptCallback::kEditor) continue;
    m_scriptCallbacks.push_back(
        std::make_unique<ScriptPlacementCallback>(static_cast<EEditorScriptCallback*>(twin)));
    // The list holds raw pointers into m_scriptCallbacks. They stay valid as that vector grows,
    // because only the unique_ptrs move, not the wrappers.
    callbacks.push_back(m_scriptCallbacks.back().get());
  }
  return callbacks;
}

void EEditor::NotifyPlaced() {
  if (!m_placedPending) return;
  // Cleared before the calls, so OnObjectPlaced runs once per placement even if a callback leads
  // back here.
  m_placedPending = false;
  for (EEditorPlacementCallback* callback : PlacementCallbacks()) callback->OnObjectPlaced();
}

// Directs the view's events. A left press with a preview sets m_placing, and until the release
// left drags then turn the new object; otherwise they move the selection or stretch the band.
bool EEditor::OnObjectGesture(const XEvent& event) {
  const float x = event.a.Float();
  const float y = event.b.Float();
  switch (event.type) {
    case editor_event::kLeftPress:
      return OnGesturePress(true, x, y);
    case editor_event::kRightPress:
      return OnGesturePress(false, x, y);
    case editor_event::kLeftDrag:
      if (m_placing) {
        OnTurnDrag(x, y);
      } else if (m_placementPreview == nullptr) {
        OnMoveDrag(x, y);
      }
      return true;
    case editor_event::kRightDrag:
      OnTurnDrag(x, y);
      return true;
    case editor_event::kLeftRelease:
      if (m_placing) {
        EndTurn();
      } else {
        OnLeftRelease();
      }
      return true;
    case editor_event::kRightRelease:
      EndTurn();
      return true;
    case editor_event::kPreDraw:
      OnGestureFrame();
      // The frame work is done, but the event is reported as not handled.
      return false;
    default:
      return false;
  }
}

// Sets hit when the ray met anything at all, so hit can be true while the result is null. A wall
// at distance 300 that belongs to no scene object does this, and OnGesturePress then clears the
// selection on a left click.
EActor* EEditor::PickObject(const OstVector_cl& start, const OstVector_cl& end, bool& hit) {
  EScene* scene = EScene::GetInstance();
  EActor* traced = nullptr;
  float g = kNothing;
  if (m_pickHooks.traceObjects) {
    g = m_pickHooks.traceObjects(start, end, traced);
  } else {
    OstTraceLineInfo_t info{};
    // TraceLine returns 0 when something blocks the line; only then is the distance in info used.
    if (Ostra::CollisionToolkit.TraceLine(start, end, ~0u, ~0u, nullptr, nullptr, &info) == 0) {
      g = info.distance;
      if (info.hitEntity != nullptr) {
        traced = scene->FindObjectByEntity(info.hitEntity);
        // The entity that was hit may be attached to an object's main entity, so its parent is
        // tried as well.
        if (traced == nullptr && info.hitEntity->GetParent() != nullptr)
          traced = scene->FindObjectByEntity(info.hitEntity->GetParent());
      }
    }
  }
  // Emitters have no body to hit: the one nearest the camera close to the
  // ray wins over whatever the trace met.
  EActor* emitter = nullptr;
  float h = kNothing;
  const EScene::ActorMap& objects = scene->GetGameObjects();
  for (auto* node = objects.GetFirst(); node != nullptr; node = objects.GetNext(node)) {
    EGenericObject* object = AsGameObject(node->GetValue());
    if (object == nullptr || object == m_placementPreview) continue;
    const EPrototype* prototype = object->GetPrototype();
    if (prototype == nullptr || !prototype->particle) continue;
    const OstVector_cl& position = object->GetObjectPosition();
    if (DistancePointToLine(position, start, end) >= kEmitterReach) continue;
    // Measured from the ray's start, not from the ray itself: among the emitters within reach,
    // depth decides.
    const float distance = Length(position - start);
    if (distance < h) {
      h = distance;
      emitter = object;
    }
  }
  hit = g < kNothing || h < kNothing;
  return emitter != nullptr ? emitter : traced;
}

// A press either ends or performs a placement, picks an object and prepares a drag, or starts a
// selection band. It returns false only without a scene.
bool EEditor::OnGesturePress(bool left, float x, float y) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return false;
  if (!left) {
    // Forgets the last turn's point, so the first drag event only records where the turn starts.
    m_previousHit = OstVector_cl(0.0f, 0.0f, 0.0f);
    // Has to come before the selection is read on the next line.
    SyncSelectionFromPhysics();
    const std::vector<EGenericObject*> selected = SelectedObjects(*scene);
    // Snapping is measured against one starting rotation, so it needs exactly one selected object.
    // With two or more the turn stays free.
    m_hasSnapMatrix = selected.size() == 1 && m_snapAngles;
    if (m_hasSnapMatrix) {
      m_snapMatrix = selected.front()->GetObjectRotation();
      // m_snapMatrix keeps the starting rotation, while m_snapAccumulated follows the mouse from
      // there.
      m_snapAccumulated = m_snapMatrix;
    }
  }
  OstVector_cl start, end;
  RayUnder(x, y, start, end);
  if (m_placementPreview != nullptr) {
    if (!left) {
      // A right press with a preview drops the prototype and so ends the placing; nothing is
      // created.
      SetPlacementPrototype(nullptr);
      return true;
    }
    PlaceFromPreview();
    return true;
  }
  bool hit = false;
  EActor* picked = PickObject(start, end, hit);
  if (hit) {
    if (left) {
      auto* object = dynamic_cast<ESceneObject*>(picked);
      if (object == nullptr) {
        scene->ClearSelection();
      } else if (Ctrl()) {
        // Ctrl toggles: if Deselect finds nothing to take out, the object is added.
        if (!scene->Deselect(object)) scene->Select(object);
      } else if (!object->IsSelected()) {
        scene->ClearSelection();
        scene->Select(object);
        if (m_mode == EDITOR_MODE_SCENE && IsModifierHeld(kModifierLeftAlt) && Shift() &&
            m_pickHooks.showPrototype) {
          m_pickHooks.showPrototype(object->GetPrototype());
        }
      }
      if (m_pickHooks.refreshResetTraits) m_pickHooks.refreshResetTraits();
    }
    OstVector_cl ground;
    const bool grounded = m_pickHooks.traceGround
                              ? m_pickHooks.traceGround(start, end, ground)
                              : Ostra::CollisionToolkit.TraceLine(start, end, ~0u, 0u, nullptr,
                                                                  nullptr, nullptr) == 0;
    if (grounded) {
      // A traceGround hook has already filled in the point; only the toolkit's trace needs the
      // table.
      if (!m_pickHooks.traceGround) {
        // The toolkit fills one pointer per hit, nearest first.
        OstTraceLineInfo_t* table[OST_MAX_TRACE_HITS] = {};
        if (Ostra::CollisionToolkit.GetTraceInfoTable(table) > 0 && table[0] != nullptr)
          ground = table[0]->touchPoint;
      }
      m_dragReference = ground;
      // Physics stays off during the drag. OnLeftRelease or EndTurn switches it on again for the
      // selected objects.
      for (EGenericObject* object : SelectedObjects(*scene)) object->DisablePhysics();
    }
    OstVector_cl floor;
    // A floor point under the cursor takes precedence over the traced one. OnMoveDrag measures
    // from floor points too, so the first move doesn't jump.
    if (PickFloor(x, y, floor)) m_dragReference = floor;
    return true;
  }
  if (left) {
    OstVector_cl point = start;
    OstVector_cl floor;
    // Without a floor under the cursor the point stays at the ray's start.
    if (PickFloor(x, y, floor)) point = floor;
    for (EEditorPlacementCallback* callback : PlacementCallbacks()) {
      // The first callback that returns true ends the round. The band starts regardless.
      if (callback->OnFloorClicked(point.x, point.y, point.z)) break;
    }
    m_bandStart = point;
    // Start and end are the same, so the band has no size until a drag moves the end.
    m_bandEnd = point;
    m_bandActive = true;
    if (!Ctrl()) scene->ClearSelection();
  }
  return true;
}

// Creates the real object where the preview stands and leaves the preview in place for the next
// one. Returns false if nothing was created.
bool EEditor::PlaceFromPreview() {
  auto* preview = AsGameObject(m_placementPreview);
  EScene* scene = EScene::GetInstance();
  if (preview == nullptr || scene == nullptr || m_placementPrototype == nullptr) return false;
  m_placedPending = true;
  const OstVector_cl at = preview->GetObjectPosition();
  int answer = 0;
  for (EEditorPlacementCallback* callback : PlacementCallbacks()) {
    answer = callback->OnPlaceObject(at.x, at.y, at.z);
    // The first answer other than 0 decides and later callbacks are not asked. An answer of 2
    // forbids the object; 0 or 1 lets it be created.
    if (answer != 0) break;
  }
  if (answer == 2) return false;
  EGenericObject* object = AsGameObject(scene->CreateObject(m_placementPrototype));
  if (object == nullptr) return false;
  object->SetPosition(at);
  object->SetPositionOffset(preview->GetPositionOffset());
  object->SetRotation(preview->GetObjectRotation());
  // Position, offset and rotation are all set before the placement is updated and physics starts.
  object->UpdatePlacement();
  object->EnablePhysics();
  AddCommand(new EObjectUndo(object, OBJECT_UNDO_PLACE), 1);
  scene->ClearSelection();
  scene->Select(object);
  // From here on GetPlacedObject finds the object, and left drags turn it until EndTurn.
  m_placing = true;
  // Keeps the ID rather than a pointer, so the object is looked up again each time it is needed.
  m_placedId = object->GetID();
  m_previousHit = OstVector_cl(0.0f, 0.0f, 0.0f);
  // The new object is the only one selected, so snapping needs just the setting here.
  m_hasSnapMatrix = m_snapAngles;
  if (m_hasSnapMatrix) {
    m_snapMatrix = object->GetObjectRotation();
    m_snapAccumulated = m_snapMatrix;
  }
  return true;
}

void EEditor::OnMoveDrag(float x, float y) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return;
  if (m_bandActive) {
    OstVector_cl floor(0.0f, 0.0f, 0.0f);
    if (!PickFloor(x, y, floor)) floor = OstVector_cl(0.0f, 0.0f, 0.0f);
    m_bandEnd = floor;
    return;
  }
  const std::vector<EGenericObject*> selected = SelectedObjects(*scene);
  // Created at the first drag event, before anything moves, so the undo entries are made from the
  // starting state. Later events reuse the group, which makes the whole drag one undo step; a
  // click without a drag records nothing.
  if (m_dragUndoGroup == nullptr) {
    m_dragUndoGroup = new EUndoGroup("Move Object");
    for (EGenericObject* object : selected)
      m_dragUndoGroup->Add(new EObjectUndo(object, OBJECT_UNDO_MOVE));
  }
  if (Alt()) {
    OstVector_cl start, end;
    RayUnder(x, y, start, end);
    const OstVector_cl d = Normalised(end - start);
    // The distance from the camera to the reference point is kept, and the new ray is followed
    // just as far.
    const float reach = Length(m_dragReference - start);
    // The height at that distance minus the old one. With start.z 500, d.z -0.5 and reach 600 the
    // new height is 200; from a reference height of 170 the objects rise by 30.
    const float dz = start.z + d.z * reach - m_dragReference.z;
    for (EGenericObject* object : selected) {
      object->SetPositionOffset(object->GetPositionOffset() + dz);
      object->UpdatePlacement();
    }
    // The reference moves along, so the next event adds only its own difference.
    m_dragReference.z += dz;
    return;
  }
  OstVector_cl floor;
  // With no floor under the cursor the objects and the reference stay, and the drag goes on once a
  // floor is found.
  if (!PickFloor(x, y, floor)) return;
  // The z part is 0, so this drag shifts objects only sideways. From a reference of (100, 50) to a
  // floor point at (130, 40) they move by (30, -10).
  const OstVector_cl delta(floor.x - m_dragReference.x, floor.y - m_dragReference.y, 0.0f);
  for (EGenericObject* object : selected) {
    object->MoveBy(delta);
    object->UpdatePlacement();
  }
  m_dragReference = floor;
}

// Turns the selection about its common centre, by the angle between the last mouse point and the
// current one on a plane through that centre.
void EEditor::OnTurnDrag(float x, float y) {
  // While a preview still follows the mouse there is nothing to turn; once its object has been
  // placed there is.
  if (m_placementPreview != nullptr && !m_placing) return;
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return;
  const std::vector<EGenericObject*> selected = SelectedObjects(*scene);
  if (m_dragUndoGroup == nullptr) {
    m_dragUndoGroup = new EUndoGroup("Rotate Object");
    for (EGenericObject* object : selected)
      m_dragUndoGroup->Add(new EObjectUndo(object, OBJECT_UNDO_ROTATE));
    // The lock is raised once per gesture and remembered, so EndTurn can lower it exactly once.
    if (!m_turnLocked) {
      LockInput();
      m_turnLocked = true;
    }
  }
  if (selected.empty()) return;
  OstVector_cl c(0.0f, 0.0f, 0.0f);
  for (EGenericObject* object : selected) c = c + object->GetObjectPosition();
  const float count = static_cast<float>(selected.size());
  // The centre is the average of the objects' positions. For a single object it is the object's
  // own position.
  c = OstVector_cl(c.x / count, c.y / count, c.z / count);
  OstVector_cl axis(0.0f, 0.0f, 1.0f);
  // The axis is z by default, x with Shift and y with Ctrl; Shift wins if both are held.
  if (Shift()) {
    axis = OstVector_cl(1.0f, 0.0f, 0.0f);
  } else if (Ctrl()) {
    axis = OstVector_cl(0.0f, 1.0f, 0.0f);
  }
  OstVector_cl start, end;
  RayUnder(x, y, start, end);
  const OstVector_cl d = end - start;
  const float across = Dot(axis, d);
  // A ray along the plane never meets it.
  if (std::fabs(across) < 1e-6f) return;
  // Finds where the ray meets the plane through c at right angles to the axis. With the z axis,
  // c.z 0, start.z 400 and d.z -800, t is -400 / -800 = 0.5, halfway along the ray.
  const float t = (Dot(axis, c) - Dot(axis, start)) / across;
  const OstVector_cl hit = start + d * t;
  // The first event of a turn has no earlier point to compare with, so it only stores its hit.
  if (!IsZero(m_previousHit)) {
    const OstVector_cl a = Normalised(m_previousHit - c);
    const OstVector_cl b = Normalised(hit - c);
    // Rounding can push the product of two unit vectors just past 1, where acos gives no number;
    // the clamp prevents that.
    const float theta = std::acos(std::clamp(Dot(a, b), -1.0f, 1.0f));
    if (theta <= kSmallestTurn || Length(hit - c) <= kSmallestTurnRadius) {
      ::DrawLine3D(c, hit, 255, 255, 255, 2.0f);
      ::DrawCircle3D(c, m_previousHit - c, axis, 0xFFFFFFFFu);
      // m_previousHit is left alone, so slow movements add up until they pass the smallest turn.
      return;
    }
    float phi = theta * kDegreesPerRadian;
    // acos gives no direction, so the cross product supplies the sign. From (1, 0, 0) to (0, 1, 0)
    // about z it points along the axis, and phi stays +90.
    if (Dot(Cross(a, b), axis) < 0.0f) phi = -phi;
    OstMatrix3x3_cl turn;
    // One component of the axis is 1 and the others are 0, so just one of the three angles is
    // used.
    Ostra::Math.EulerToMatrix(phi * axis.z, phi * axis.y, phi * axis.x, turn);
    OstMatrix3x3_cl snapped;
    const bool snap = m_snapAngles && m_hasSnapMatrix;
    if (snap) {
      // The unrounded turn is accumulated. If each small step were rounded by itself it would
      // become 0, and the object would never reach 45 degrees.
      m_snapAccumulated = turn * m_snapAccumulated;
      float yaw = 0.0f, pitch = 0.0f, roll = 0.0f;
      // Multiplying by the transposed starting rotation, which is its inverse, leaves only the
      // turn made since the press. That turn is rounded, so the steps count from the object's
      // starting pose and not from the world axes.
      Ostra::Math.MatrixToEuler(m_snapAccumulated * m_snapMatrix.GetTransposed(), yaw, pitch, roll);
      OstMatrix3x3_cl rounded;
      Ostra::Math.EulerToMatrix(SnapTo45(yaw), SnapTo45(pitch), SnapTo45(roll), rounded);
      snapped = rounded * m_snapMatrix;
    }
    for (EGenericObject* object : selected) {
      // Snapping sets the whole rotation anew from the starting one; a free turn adds this event's
      // part to the current rotation.
      object->SetRotation(snap ? snapped : turn * object->GetObjectRotation());
      // Objects in a group circle the common centre. A single object is its own centre and stays
      // where it is.
      object->SetPosition(c + turn * (object->GetObjectPosition() - c));
      object->UpdatePlacement();
    }
    if (m_placing) {
      if (auto* preview = AsGameObject(m_placementPreview)) {
        // The preview takes over the rotation of the object just placed, so the next one placed
        // starts with it.
        preview->SetRotation(selected.front()->GetObjectRotation());
        float pitch = 0.0f, roll = 0.0f;
        Ostra::Math.MatrixToEuler(preview->GetObjectRotation(), m_placementYaw, pitch, roll);
      }
    }
  }
  // Reached only after a full step or at the first event, so the next angle starts from this
  // point.
  m_previousHit = hit;
  ::DrawLine3D(c, hit, 255, 255, 255, 2.0f);
  ::DrawCircle3D(c, hit - c, axis, 0xFFFFFFFFu);
}

void EEditor::OnLeftRelease() {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return;
  if (m_placedPending) {
    NotifyPlaced();
    return;
  }
  if (m_bandActive) {
    // The band is closed first, and a band never leaves an undo step.
    m_bandActive = false;
    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
    // The corners are kept as world points and projected only now, so the rectangle fits the
    // camera as it stands at the release.
    Ostra::Game.Project2D(m_bandStart, x1, y1);
    Ostra::Game.Project2D(m_bandEnd, x2, y2);
    scene->SelectInRectangle(x1, y1, x2, y2);
    return;
  }
  if (m_dragUndoGroup != nullptr) {
    EUndoGroup* group = m_dragUndoGroup;
    // The member is cleared before the group is handed over, so the next drag starts a group of
    // its own.
    m_dragUndoGroup = nullptr;
    AddCommand(group, 1);
  }
  // Undoes the DisablePhysics of OnGesturePress, also when the click led to no drag.
  for (EGenericObject* object : SelectedObjects(*scene)) object->EnablePhysics();
}

// Null unless an object has been placed and its gesture is still running.
EActor* EEditor::GetPlacedObject() const {
  EScene* scene = EScene::GetInstance();
  if (!m_placing || scene == nullptr) return nullptr;
  return scene->GetActor(m_placedId);
}

// Ends a right-button turn as well as a left-button placement. Each step tests its own state, so
// it also works when no drag took place.
void EEditor::EndTurn() {
  // Runs first, while m_placing and m_placedId are still set, so callbacks can still reach the
  // object through GetPlacedObject.
  NotifyPlaced();
  m_placing = false;
  m_placedId = -1;
  m_hasSnapMatrix = false;
  if (m_dragUndoGroup != nullptr) {
    EUndoGroup* group = m_dragUndoGroup;
    m_dragUndoGroup = nullptr;
    AddCommand(group, 1);
  }
  if (EScene* scene = EScene::GetInstance()) {
    for (EGenericObject* object : SelectedObjects(*scene)) {
      object->UpdatePlacement();
      object->EnablePhysics();
    }
  }
  // Only the lock this gesture raised is lowered: another holder's (an
  // orbit) stays.
  if (m_turnLocked) {
    m_turnLocked = false;
    UnlockInput();
  }
}

// Runs before each drawn frame: moves the preview to the mouse and draws the selection band.
void EEditor::OnGestureFrame() {
  if (auto* preview = AsGameObject(m_placementPreview)) {
    // Repeated every frame, so the preview is held by the mouse and not by physics.
    preview->DisablePhysics();
    const float x = static_cast<float>(XGetInputState().GetMouseX());
    const float y = static_cast<float>(XGetInputState().GetMouseY());
    if (Alt()) {
      OstVector_cl start, end;
      RayUnder(x, y, start, end);
      const OstVector_cl d = Normalised(end - start);
      // The same height calculation as in OnMoveDrag; its reference is the last floor point the
      // preview stood on.
      const float dz = start.z + d.z * Length(m_dragReference - start) - m_dragReference.z;
      preview->SetPositionOffset(preview->GetPositionOffset() + dz);
      preview->UpdatePlacement();
      m_dragReference.z += dz;
    } else {
      OstVector_cl floor;
      // With no floor under the mouse the preview keeps its last place.
      if (PickFloor(x, y, floor)) {
        preview->SetPosition(floor);
        preview->UpdatePlacement();
        m_dragReference = floor;
      }
    }
  }
  if (m_bandActive) {
    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
    // Projected anew each frame, so the band stays fixed to its world points if the camera moves.
    Ostra::Game.Project2D(m_bandStart, x1, y1);
    Ostra::Game.Project2D(m_bandEnd, x2, y2);
    EScreenLines* lines = EScreenLines::Get();
    // Four green lines, each starting where the last one ended, close the rectangle.
    lines->DrawLine2D(x1, y1, x2, y1, 0, 255, 0, 1.0f);
    lines->DrawLine2D(x2, y1, x2, y2, 0, 255, 0, 1.0f);
    lines->DrawLine2D(x2, y2, x1, y2, 0, 255, 0, 1.0f);
    lines->DrawLine2D(x1, y2, x1, y1, 0, 255, 0, 1.0f);
  }
}
