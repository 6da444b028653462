/*
 * Turns keyboard, mouse and wheel input into movements of the scene camera and keeps its view
 * inside the map boundary. ApplyInput does the work for a frame: a held jump or the keyboard rates
 * first, then mouse orbit or edge scrolling, then the wheel, and the boundary pull last. It leaves
 * the edge scroll flags in the game, where UpdateEdgeScrollCursor reads them to choose the cursor.
 * The helpers share one piece of geometry, the point where the view line meets a horizontal plane,
 * which the jumps, the orbit and the height centring build on.
 */
#include "Game/control/GameCameraInput.h"
#include "Game/control/GameInputActions.h"
#include "Game/control/GameMouseSelection.h"
#include "Game/game/Game.h"
#include "Game/game/GameVars.h"
#include "framework/actions/ActionInput.h"
#include "gfx/engine/RendererVars.h"
#include "objects/core/EGenericObject.h"
#include "world/actors/ActorType.h"
#include "baselib/console/BLBaseVars.h"
#include "world/geometry/EPolygon.h"
#include "world/geometry/GeometryHelpers.h"
#include "world/scene/EScene.h"
#include "world/grid/EGrid.h"
#include "world/scene/ESceneObject.h"
#include "world/scene/ESceneRegistries.h"
#include "world/view/ECamera.h"
#include "world/view/ESceneLens.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Stands in while no pointer is set, so callers of GameCameraPointer::Get need no null test.
GameCameraPointer g_defaultCameraPointer;
GameCameraPointer* g_cameraPointer = nullptr;

// Rates up to this size count as no input; they are compared before being multiplied by the frame
// time.
constexpr float kCameraRateEpsilon = 0.01f;
constexpr float kCameraShiftFactor = 4.0f;
constexpr float kCameraRadPerDeg = 3.14159265358979f / 180.0f;
constexpr const char* kCameraDefaultCursor = "base:UI/Game/cursor/cursor_default01.dds";

void SwitchSceneLensOff(EScene* scene) {
  if (scene == nullptr) return;
  if (auto* lens = dynamic_cast<ESceneLens*>(scene->GetLens())) lens->SetActive(false);
}

// Null without a scene or when its camera is not an ECamera, so each caller tests the result.
ECamera* GameSceneCamera() {
  EScene* scene = EScene::GetInstance();
  return scene != nullptr ? dynamic_cast<ECamera*>(scene->GetSceneCamera()) : nullptr;
}

// The bounds depend on the current pitch, so they have to be computed again after the camera has
// been turned.
CameraZoomBounds ZoomBoundsOf(const ECamera& camera) {
  return ComputeCameraZoomBounds(camera.GetOrientation().y, camera.GetMinHeight(),
                                 camera.GetMaxHeight(), camera.GetMinPitch(), camera.GetMaxPitch());
}

// The scroll speed, four times while Shift is held.
float CameraMoveScale() {
  const ActionInput* input = GetActionInput();
  const bool shift = input != nullptr && input->IsModifierHeld(ActionInput::Modifier::Shift);
  return static_cast<float>(tx_scrollspeed.GetInt()) * (shift ? kCameraShiftFactor : 1.0f);
}

// The view direction in the camera's own frame (along, across the heading,
// up): ECamera::MoveRelative turns by the heading itself, so only the pitch
// goes in here.
void CameraViewAxis(const ECamera& camera, float& along, float& up) {
  // A positive pitch looks down, hence the minus sign below: 30 degrees give along 0.866 and up
  // -0.5.
  const float pitchRad = camera.GetOrientation().y * kCameraRadPerDeg;
  along = std::cos(pitchRad);
  up = -std::sin(pitchRad);
}

// Keyboard movement and zoom: a zoom that would leave the height bounds is
// dropped, not clipped.
void MoveGameCamera(Game& game, ECamera& camera, float forward, float side, float zoom) {
  // Only the zoom is dropped; forward and side movement still go through.
  if (IsCameraZoomDropped(camera.GetStoredPosition().z, zoom, ZoomBoundsOf(camera))) zoom = 0.0f;
  // Added after the test above, so a dropped zoom counts as 0.
  game.AddKeyboardZoom(static_cast<int>(std::lround(zoom)));
  float along = 0.0f, up = 0.0f;
  CameraViewAxis(camera, along, up);
  const float scale = CameraMoveScale();
  // The zoom runs along the view and the forward movement stays level. At 30 degrees pitch, a zoom
  // of 1 with scale 1 moves 1.732 along the heading and 1 down.
  camera.MoveRelative((2.0f * zoom * along + forward) * scale, side * scale,
                      2.0f * zoom * up * scale);
}

constexpr int kCameraSquadRole = 2;

// People are chosen by their role and are not tested against the boundary; vehicles need a type
// other than 0 and a position inside it. A null actor fails the cast and is refused.
bool IsJumpTarget(const EScene& scene, const EActor* actor, bool idleOnly) {
  const auto* object = dynamic_cast<const EGenericObject*>(actor);
  if (object == nullptr || (object->GetObjectFlags() & OF_HIDDEN) != 0) return false;
  if (idleOnly && !object->IsIdle()) return false;
  if (object->GetType() == ACTOR_PERSON) return object->GetPersonRole() == kCameraSquadRole;
  if (object->GetType() != ACTOR_VEHICLE || object->GetVehicleType() == 0) return false;
  // A map without a boundary (fewer than three points) keeps every vehicle.
  const EPolygon* boundary = scene.GetBoundaryPolygon();
  if (boundary == nullptr || boundary->GetNumPoints() < 3) return true;
  const OstVector_cl& at = object->GetObjectPosition();
  return boundary->IsPointInside(at.x, at.y);
}

// The first target of the type with an id above afterId.
EActor* NextJumpTarget(const EScene& scene, ActorType type, int afterId, bool idleOnly) {
  const EScene::ActorMap* actors = scene.GetActorMap(type);
  if (actors == nullptr) return nullptr;
  for (auto* node = actors->GetFirst(); node != nullptr; node = actors->GetNext(node)) {
    if (node->GetKey() > afterId && IsJumpTarget(scene, node->GetValue(), idleOnly))
      return node->GetValue();
  }
  return nullptr;
}

// The camera moves so that the point its view meets at the target's height
// lands on the target, keeping its stored height.
void MoveCameraOver(ECamera& camera, const OstVector_cl& target) {
  const OstVector_cl eye = camera.GetPosition();
  const OstVector_cl angles = camera.GetOrientation();
  const float pitchRad = angles.y * kCameraRadPerDeg;
  const float yawRad = angles.x * kCameraRadPerDeg;
  float offsetX = 0.0f, offsetY = 0.0f;
  const float down = std::sin(pitchRad);
  // A view that is level or looks up never meets the target's height in front of it, and dividing
  // by a tiny sine would throw the camera far away. The offset then stays 0 and the camera goes
  // straight above the target.
  if (down > 0.01f) {
    const float reach = (eye.z - target.z) / down * std::cos(pitchRad);
    offsetX = -reach * std::cos(yawRad);
    offsetY = -reach * std::sin(yawRad);
  }
  camera.SetPosition(target.x + offsetX, target.y + offsetY, camera.GetStoredPosition().z);
}

// The point the camera's view meets at the height of z.
bool CameraViewPointAt(const ECamera& camera, float z, OstVector_cl& point) {
  const OstVector_cl eye = camera.GetPosition();
  const OstVector_cl angles = camera.GetOrientation();
  const float pitchRad = angles.y * kCameraRadPerDeg;
  const float yawRad = angles.x * kCameraRadPerDeg;
  const float down = std::sin(pitchRad);
  if (down <= 0.01f) return false;
  const float reach = (eye.z - z) / down * std::cos(pitchRad);
  point = OstVector_cl(eye.x + reach * std::cos(yawRad), eye.y + reach * std::sin(yawRad), z);
  return true;
}

constexpr float kEntryNearUnits = 200.0f;
constexpr float kEntryRaiseUnits = 1000.0f;

// The target of the entry point with the id; false when the map has none.
bool EntryTarget(EScene& scene, int id, OstVector_cl& target) {
  const EEntryExitPoint* entry = scene.FindEntryPoint(id);
  if (entry == nullptr) return false;
  target = OstVector_cl(entry->position.x + entry->length * entry->direction.x,
                        entry->position.y + entry->length * entry->direction.y, 0.0f);
  target.z = scene.GetGrid().GetTerrainHeight(target.x, target.y);
  // MoveCameraOver and IsViewNear both work at target.z, so the raised height is used alike for
  // going there and for recognising the place afterwards.
  if (id == 2) target.z += kEntryRaiseUnits;
  return true;
}

// Whether the view meets the target's height within 200 of it.
bool IsViewNear(const ECamera& camera, bool exists, const OstVector_cl& target) {
  OstVector_cl seen;
  // The existence test comes first because EntryTarget does not fill the target of a missing
  // entry.
  if (!exists || !CameraViewPointAt(camera, target.z, seen)) return false;
  const float dx = seen.x - target.x, dy = seen.y - target.y;
  return std::sqrt(dx * dx + dy * dy) < kEntryNearUnits;
}

// The floor point under the screen centre: the pick there, else the point
// the view meets at the terrain height (found twice, the second time under
// the first point).
bool ScreenCentreFloor(EScene& scene, const ECamera& camera, OstVector_cl& floor) {
  if (GameSelectionControl::Get()->PickFloorPointAt(static_cast<float>(r_xres.GetInt()) / 2.0f,
                                                    static_cast<float>(r_yres.GetInt()) / 2.0f,
                                                    floor))
    return true;
  // The terrain under the camera gives a first guess for the plane. On sloping ground the point
  // found with it can lie at another height, which the second pass takes into account.
  const OstVector_cl stored = camera.GetStoredPosition();
  EGrid& grid = scene.GetGrid();
  if (!CameraViewPointAt(camera, grid.GetTerrainHeight(stored.x, stored.y), floor)) return false;
  // The terrain height is evaluated from the old floor before the call overwrites it, so floor can
  // serve as both input and output.
  return CameraViewPointAt(camera, grid.GetTerrainHeight(floor.x, floor.y), floor);
}

// v turned by angle radians about the unit axis (Rodrigues).
OstVector_cl RotateCameraVector(const OstVector_cl& v, const OstVector_cl& axis, float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  const float dot = v.x * axis.x + v.y * axis.y + v.z * axis.z;
  const OstVector_cl cross(axis.y * v.z - axis.z * v.y, axis.z * v.x - axis.x * v.z,
                           axis.x * v.y - axis.y * v.x);
  return OstVector_cl(v.x * c + cross.x * s + axis.x * dot * (1.0f - c),
                      v.y * c + cross.y * s + axis.y * dot * (1.0f - c),
                      v.z * c + cross.z * s + axis.z * dot * (1.0f - c));
}

float CameraVectorLength(const OstVector_cl& v) {
  return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

constexpr float kCameraOrbitMinAngle = 0.001f;
// Height of the plane that stands in for the floor when the pick under a screen corner finds none.
constexpr float kCameraNoFloorZ = -780.0f;
constexpr float kCameraCornerInset = 50.0f;

// Where the ray under the screen point meets the plane at height z.
bool ScreenPointOnPlane(float x, float y, float z, OstVector_cl& point) {
  OstVector_cl start, direction;
  GameSelectionControl::Get()->GetScreenRay(x, y, start, direction);
  if (std::fabs(direction.z) < 1e-6f) return false;
  const float along = (z - start.z) / direction.z;
  if (along < 0.0f) return false;
  point = start + direction * along;
  return true;
}

}  // namespace

// The place the camera looks at decides the next stop, so no position in the cycle is stored. The
// order is id 0, then 2, then 1; a view that is near neither of the first two goes to id 0.
void CycleCameraEntryPoints(Game& game) {
  (void)game;
  EScene* scene = EScene::GetInstance();
  ECamera* camera = GameSceneCamera();
  if (scene == nullptr || camera == nullptr) return;
  OstVector_cl first, second, third;
  const bool hasFirst = EntryTarget(*scene, 0, first);
  const bool hasSecond = EntryTarget(*scene, 2, second);
  const bool hasThird = EntryTarget(*scene, 1, third);
  const bool nearFirst = IsViewNear(*camera, hasFirst, first);
  const bool nearSecond = IsViewNear(*camera, hasSecond, second);
  bool go = hasFirst;
  OstVector_cl target = first;
  // Tested before nearFirst, so that a view near both places moves on in the cycle instead of
  // going to the second one again.
  if (nearSecond) {
    go = hasThird || hasFirst;
    target = hasThird ? third : first;
  } else if (nearFirst) {
    go = hasSecond;
    target = second;
  }
  if (go) MoveCameraOver(*camera, target);
}

// Slides the camera along the line through the floor point at the screen centre and the stored
// position. The orientation is not changed, so the view keeps its centre while the distance
// changes.
void CenterGameCameraHeight(Game& game) {
  (void)game;
  EScene* scene = EScene::GetInstance();
  ECamera* camera = GameSceneCamera();
  if (scene == nullptr || camera == nullptr) return;
  const OstVector_cl stored = camera->GetStoredPosition();
  OstVector_cl floor;
  if (!ScreenCentreFloor(*scene, *camera, floor)) return;
  const CameraZoomBounds bounds = ZoomBoundsOf(*camera);
  const float height = (bounds.upper + bounds.lower) / 2.0f - floor.z;
  const float rise = stored.z - floor.z;
  // Without a height difference the line is level and reaches no other height, and the division
  // below would fail.
  if (std::fabs(rise) < 1e-3f) return;
  // Share of the way from the floor point to the stored position, which may exceed 1. With the
  // floor at 0, a stored height of 300 and a new height of 600 it is 2, so the horizontal distance
  // doubles as well.
  const float along = (height - floor.z) / rise;
  camera->SetPosition(floor.x + along * (stored.x - floor.x),
                      floor.y + along * (stored.y - floor.y), height);
}

// Turns the camera about the floor point at the screen centre and keeps its distance, since v is
// only ever rotated. A movement across the whole screen width makes 2 radians, so 512 of 1024
// pixels make 1 radian.
void OrbitGameCamera(Game& game, float horizontal, float vertical) {
  (void)game;
  EScene* scene = EScene::GetInstance();
  ECamera* camera = GameSceneCamera();
  const float width = static_cast<float>(r_xres.GetInt());
  const float height = static_cast<float>(r_yres.GetInt());
  OstVector_cl focus;
  if (scene == nullptr || camera == nullptr || width <= 0.0f || height <= 0.0f ||
      !ScreenCentreFloor(*scene, *camera, focus))
    return;
  OstVector_cl v = camera->GetPosition() - focus;
  if (CameraVectorLength(v) < 1e-3f) return;
  const float yaw = 2.0f * horizontal / width;
  if (std::fabs(yaw) >= kCameraOrbitMinAngle) v = RotateCameraVector(v, OstVector_cl(0, 0, 1), yaw);
  const float pitch = 2.0f * vertical / height;
  // Turning about up x v moves v away from the vertical by the angle.
  OstVector_cl axis(-v.y, v.x, 0.0f);
  const float axisLength = CameraVectorLength(axis);
  // Straight above the focus there is no sideways direction to tilt about, so the pitch step is
  // left out instead of dividing by 0.
  if (axisLength > 1e-6f) {
    axis = axis * (1.0f / axisLength);
    // Rounding can push the quotient just past 1, for which acos gives no number; the clamp
    // prevents that.
    const float angle = std::acos(std::max(-1.0f, std::min(1.0f, v.z / CameraVectorLength(v))));
    // The angle is measured from the vertical, so the limits swap: pitches from 30 to 80 degrees
    // allow angles from 10 to 60.
    const float lowest = (90.0f - camera->GetMaxPitch()) * kCameraRadPerDeg;
    const float highest = (90.0f - camera->GetMinPitch()) * kCameraRadPerDeg;
    // A step that would leave the range is dropped whole. When the angle is already outside and
    // the step does not bring it back, the branch below sets it to the middle: with a range of 10
    // to 60 degrees, 65 becomes 35.
    if (lowest < angle + pitch && angle + pitch < highest &&
        std::fabs(pitch) > kCameraOrbitMinAngle) {
      v = RotateCameraVector(v, axis, pitch);
    } else if (angle < lowest || angle > highest) {
      v = RotateCameraVector(v, axis, (lowest + highest) / 2.0f - angle);
    }
  }
  // The camera looks along -v without roll.
  const float length = CameraVectorLength(v);
  // Heading and pitch are derived from the turned vector instead of being added up, so the camera
  // keeps facing the focus without drifting.
  const float headingDeg = std::atan2(-v.y, -v.x) / kCameraRadPerDeg;
  const float pitchDeg =
      std::asin(std::max(-1.0f, std::min(1.0f, v.z / length))) / kCameraRadPerDeg;
  camera->SetOrientation(headingDeg, pitchDeg, 0.0f);
  camera->SetAbsolutePosition(focus + v);
}

void GameKeyServices::OrbitCamera(Game& game, float horizontal, float vertical) {
  OrbitGameCamera(game, horizontal, vertical);
}

// Tests the floor under four points near the screen corners and shifts the camera for each one
// outside the boundary. Returns whether it moved the camera, which ApplyInput uses for the border
// flag.
bool KeepGameCameraInsideBoundary(Game& game) {
  EScene* scene = EScene::GetInstance();
  ECamera* camera = GameSceneCamera();
  if (!game.BoundaryCheck() || s_debug.m_boolValue || scene == nullptr || camera == nullptr)
    return false;
  const EPolygon* boundary = scene->GetBoundaryPolygon();
  if (boundary == nullptr || boundary->GetNumPoints() == 0) return false;
  const float width = static_cast<float>(r_xres.GetInt());
  const float height = static_cast<float>(r_yres.GetInt());
  const float corners[4][2] = {{kCameraCornerInset, kCameraCornerInset},
                               {width - kCameraCornerInset, kCameraCornerInset},
                               {kCameraCornerInset, height - kCameraCornerInset},
                               {width - kCameraCornerInset, height - kCameraCornerInset}};
  // Copied in list order, so that the edge number from IntersectSegment can pick the edge's two
  // end points.
  std::vector<OstVector_cl> points;
  for (auto* node = boundary->GetPoints().GetHead(); node != nullptr; node = node->GetNext()) {
    const EPolygonPoint* point = node->GetValue();
    points.emplace_back(point->x, point->y, point->z);
  }
  const OstVector_cl centre = boundary->GetCenter();
  bool pulled = false;
  for (const auto& corner : corners) {
    OstVector_cl outside;
    // A corner with neither a floor nor a point on the substitute plane, such as one showing the
    // sky, is skipped.
    if (!GameSelectionControl::Get()->PickFloorPointAt(corner[0], corner[1], outside) &&
        !ScreenPointOnPlane(corner[0], corner[1], kCameraNoFloorZ, outside))
      continue;
    if (boundary->IsPointInside(outside.x, outside.y)) continue;
    float t = 0.0f;
    int edge = -1;
    // The line from the centre to the outside point tells which edge was crossed; only that edge
    // is then searched for the nearest point.
    if (!boundary->IntersectSegment(centre.x, centre.y, outside.x, outside.y, t, edge) ||
        edge < 0 || edge >= static_cast<int>(points.size()))
      continue;
    const OstVector_cl& a = points[static_cast<size_t>(edge)];
    // The remainder closes the polygon: with 4 points, edge 3 runs from point 3 back to point 0.
    const OstVector_cl& b = points[(static_cast<size_t>(edge) + 1) % points.size()];
    OstVector_cl nearest;
    ClosestPointOnSegment(nearest, a, b, outside);
    // Read anew for each corner because an earlier one may have moved the camera, and the shifts
    // add up. An outside point at x 1010 with its nearest point at 1000 moves the camera by -10 in
    // x; the height stays.
    const OstVector_cl stored = camera->GetStoredPosition();
    camera->SetPosition(stored.x + nearest.x - outside.x, stored.y + nearest.y - outside.y,
                        stored.z);
    pulled = true;
  }
  return pulled;
}

void GameKeyServices::CenterCameraHeight(Game& game) {
  CenterGameCameraHeight(game);
}

void GameKeyServices::CycleEntryPoints(Game& game) {
  CycleCameraEntryPoints(game);
}

// A unitId other than -1 is taken as it is, without the role, boundary or idle tests of
// IsJumpTarget. With -1 the search goes on from the focused unit.
bool JumpCameraToSquadUnit(Game& game, int unitId, bool idleOnly) {
  EScene* scene = EScene::GetInstance();
  ECamera* camera = GameSceneCamera();
  if (scene == nullptr || camera == nullptr) return false;
  EActor* target = nullptr;
  if (unitId != -1) {
    target = scene->GetActor(unitId);
  } else {
    const int focusedId = game.GetFocusedUnitId();
    const EActor* focused = focusedId != -1 ? scene->GetActor(focusedId) : nullptr;
    // Vehicles come first, then people. Once a person is focused only people with higher ids
    // follow, and after the last one nothing is found.
    if (focused == nullptr || focused->GetType() != ACTOR_PERSON) {
      target = NextJumpTarget(*scene, ACTOR_VEHICLE, focused != nullptr ? focusedId : -1, idleOnly);
      if (target == nullptr) target = NextJumpTarget(*scene, ACTOR_PERSON, -1, idleOnly);
    } else {
      target = NextJumpTarget(*scene, ACTOR_PERSON, focusedId, idleOnly);
    }
  }
  const auto* object = dynamic_cast<const EGenericObject*>(target);
  if (object == nullptr) {
    // Clearing the focus makes the next call with -1 start again at the vehicles.
    game.SetFocusedUnitId(-1);
    return false;
  }
  MoveCameraOver(*camera, object->GetObjectPosition());
  game.SetFocusedUnitId(object->GetID());
  return true;
}

bool GameKeyServices::JumpToSquadUnit(Game& game, int unitId, bool idleOnly) {
  return JumpCameraToSquadUnit(game, unitId, idleOnly);
}

// The order of the steps matters: the wheel bounds are taken after the orbit has changed the
// pitch, and the boundary pull has to see the final position.
void GameCameraInputControl::ApplyInput(float frameSec) {
  Game* game = GetKeyGame();
  ECamera* camera = GameSceneCamera();
  if (game == nullptr || camera == nullptr) return;
  CameraInputState& state = GetCameraInputState();
  GameCameraPointer* pointer = GameCameraPointer::Get();
  const bool freeWhilePaused = game->IsCameraFreeWhilePaused();
  // A camera that is free while paused overrides both the interaction lock and the lock count, but
  // only for the keyboard. Mouse orbit, edge scrolling and the wheel still need the lock count at
  // 0.
  const bool control = !game->IsInteractionLocked() || freeWhilePaused;
  const bool unlocked = state.lockCount <= 0;
  const float yaw = control && state.rotationEnabled ? state.yawRate : 0.0f;
  const float pitch = control && state.rotationEnabled ? state.pitchRate : 0.0f;
  const float zoom = control && state.moveZEnabled ? state.zoomRate : 0.0f;
  const float forward = control && state.moveXYEnabled ? state.forwardRate : 0.0f;
  const float side = control && state.moveXYEnabled ? state.sideRate : 0.0f;

  const bool jumpHeld = state.jumpToSquadHeld || state.jumpToIdleSquadHeld;
  // While a jump key is held, the keyboard orbit and movement are skipped. With no focused unit
  // the id is -1, and the jump looks for a target itself.
  if (!game->IsPaused() && jumpHeld) {
    // The same unit again: the camera follows it.
    GameKeyServices::Get()->JumpToSquadUnit(*game, game->GetFocusedUnitId(),
                                            state.jumpToIdleSquadHeld);
  } else if (freeWhilePaused || unlocked) {
    if (std::fabs(yaw) > kCameraRateEpsilon || std::fabs(pitch) > kCameraRateEpsilon)
      GameKeyServices::Get()->OrbitCamera(*game, yaw * frameSec, pitch * frameSec);
    if (std::sqrt(forward * forward + side * side + zoom * zoom) > kCameraRateEpsilon)
      MoveGameCamera(*game, *camera, forward * frameSec, side * frameSec, zoom * frameSec);
  }

  uint8_t& flags = game->EdgeScrollFlags();
  // Cleared for each frame, so the flags do not outlast the scrolling that set them.
  // UpdateEdgeScrollCursor should therefore run after this method.
  flags = 0;
  CameraEdgeScroll edge;
  const bool mouseCamera = !game->IsPaused() || tx_difficulty.GetInt() == 0;
  if (mouseCamera) {
    if (pointer->IsOrbitHeld() && unlocked && state.rotationEnabled) {
      // The first frame only freezes the cursor and notes its place; turning starts with the next
      // frame.
      if (!state.orbitActive) {
        state.orbitActive = true;
        pointer->FreezeCursor(true);
        int x = 0, y = 0;
        pointer->GetCursor(x, y);
        state.orbitStartX = static_cast<float>(x);
        state.orbitStartY = static_cast<float>(y);
      } else {
        float dx = 0.0f, dy = 0.0f;
        pointer->GetScaledDelta(dx, dy);
        GameKeyServices::Get()->OrbitCamera(*game, dx, dy);
      }
    } else {
      if (pointer->IsLeftButtonHeld() && game->DragActive() && game->SelectionAllowed()) {
        // Starts from the old end point, which stays in force when the pick finds no floor. The
        // rectangle is updated either way, as the camera may have moved under the cursor.
        OstVector_cl floor = game->DragEnd();
        if (GameSelectionControl::Get()->PickFloorPoint(floor)) game->DragEnd() = floor;
        GameUpdateDragRectangle(*game);
      }
      if (state.orbitActive) pointer->FreezeCursor(false);
      state.orbitActive = false;
      int x = 0, y = 0;
      // When one of these tests fails, edge keeps its initial values and flags stays 0.
      if (unlocked && pointer->GetEdgeScrollLock() <= 0 && state.moveXYEnabled &&
          pointer->GetCursor(x, y)) {
        edge = ComputeEdgeScroll(x, y, r_xres.GetInt(), r_yres.GetInt(), frameSec);
        flags = edge.flags;
      }
    }
  }

  const bool wheelAllowed = unlocked && state.moveZEnabled;
  // Taken even when the wheel is not allowed; its value is then replaced by 0, while the velocity
  // from earlier frames is still stepped.
  const float wheel = pointer->TakeWheel();
  const CameraZoomBounds bounds = ZoomBoundsOf(*camera);
  float& velocity = game->ZoomVelocity();
  velocity =
      AddWheelZoom(velocity, wheelAllowed ? wheel : 0.0f, camera->GetStoredPosition().z, bounds);
  const float step = StepWheelZoom(velocity, frameSec);
  float along = 0.0f, up = 0.0f;
  CameraViewAxis(*camera, along, up);
  const float scale = CameraMoveScale();
  // During a cutscene the velocity is still stepped, but neither wheel nor edge scrolling moves
  // the camera.
  if (!GameKeyServices::Get()->IsCutsceneRunning()) {
    camera->MoveRelative((2.0f * step * along + edge.forward) * scale, edge.side * scale,
                         2.0f * step * up * scale);
  }
  // The pull must stay the first operand: behind the flags test it would run only during edge
  // scrolling, and keyboard or wheel could carry the view out of the map.
  if (KeepGameCameraInsideBoundary(*game) && flags != 0) flags |= kEdgeBorder;
}

// Does nothing for a hardware cursor. The flags are those the last ApplyInput left in the game.
void GameCameraInputControl::UpdateEdgeScrollCursor() {
  GameCameraPointer* pointer = GameCameraPointer::Get();
  Game* game = GetKeyGame();
  int x = 0, y = 0;
  if (game == nullptr || pointer->IsHardwareCursor() || !pointer->GetCursor(x, y)) return;
  CameraInputState& state = GetCameraInputState();
  EScene* scene = EScene::GetInstance();
  // An open menu ends the border cursor at once, and its frame count starts again from 0
  // afterwards.
  if (pointer->IsIngameMenuOpen()) {
    SwitchSceneLensOff(scene);
    state.borderCursorFrames = 0;
    return;
  }
  const uint8_t flags = game->EdgeScrollFlags();
  if (flags != 0) SwitchSceneLensOff(scene);
  const CameraScrollCursor cursor = ChooseScrollCursor(flags, state.borderCursorFrames);
  // Without a scroll image the cursor is left as it is, except when paused with tx_difficulty at
  // 0. Edge scrolling works in that state too, so the default image has to replace a scroll cursor
  // here.
  if (cursor.image != nullptr)
    pointer->SetCursorImage(cursor.image, cursor.hotX, cursor.hotY);
  else if (game->IsPaused() && tx_difficulty.GetInt() == 0)
    pointer->SetCursorImage(kCameraDefaultCursor, 0, 0);
}

// Locks nest: after two calls it takes two calls of Unlock before the camera reacts again.
void GameCameraInputControl::Lock() {
  ++GetCameraInputState().lockCount;
}

void GameCameraInputControl::Unlock() {
  int& count = GetCameraInputState().lockCount;
  // A surplus Unlock is ignored; a negative count would swallow a later Lock.
  if (count > 0) --count;
}

// Gives the switches in the order SetEnables takes them, so a caller can save them and put them
// back.
void GameCameraInputControl::GetEnables(bool& xy, bool& z, bool& rotation) const {
  const CameraInputState& state = GetCameraInputState();
  xy = state.moveXYEnabled;
  z = state.moveZEnabled;
  rotation = state.rotationEnabled;
}

void GameCameraInputControl::SetEnables(bool xy, bool z, bool rotation) {
  GetCameraInputState().SetEnables(xy, z, rotation);
}

GameCameraPointer* GameCameraPointer::Get() {
  return g_cameraPointer != nullptr ? g_cameraPointer : &g_defaultCameraPointer;
}

// Null brings back the default pointer. The object is neither copied nor deleted here, so it must
// live until another one is set.
void GameCameraPointer::Set(GameCameraPointer* pointer) {
  g_cameraPointer = pointer;
}
