/*
 * Gives scripts control of the scene camera. Direct calls such as Set, Restrict and the limit
 * setters act on the scene's ECamera at once, while moves, turns, zooms and target tracking are
 * handed to the current mission's cut scene. Transitions are a third path and go to the scene. Set
 * also records a centre that a later Restrict uses, so the order of those two matters. Without a
 * scene, camera or mission, the setters that need it do nothing and the getters give zero or
 * false.
 */
#include "Scripting/services/ScriptCamera.h"

#include "Game/control/GameControl.h"
#include "Game/mission/ECutScene.h"
#include "Game/mission/EMission.h"
#include "Scripting/handles/GameObject.h"
#include "objects/core/EGenericObject.h"
#include "world/scene/EScene.h"
#include "world/view/ECamera.h"

#include <algorithm>

namespace {

// Set's stored camera position, which Restrict keeps the camera around; for
// the program's run.
OstVector_cl g_restrictCentre(0.0f, 0.0f, 0.0f);

// Null when there is no scene, no scene camera, or a scene camera that is not an ECamera; the cast
// covers the last two. Callers test the result before use.
ECamera* SceneCamera() {
  EScene* scene = EScene::GetInstance();
  return scene != nullptr ? dynamic_cast<ECamera*>(scene->GetSceneCamera()) : nullptr;
}

// Null only without a mission. IsMoving and IsRotating go through PeekCutScene instead, whose
// result can itself be null.
ECutScene* CutScene() {
  EMission* mission = GetCurrentMission();
  return mission != nullptr ? &mission->GetCutScene() : nullptr;
}

// Gives -1 both for a null handle and for a handle that no longer leads to an object. The tracking
// calls pass that -1 on to the cut scene rather than dropping the call.
int ObjectId(const GameObject* object) {
  const EGenericObject* target = object != nullptr ? object->GetObject() : nullptr;
  return target != nullptr ? target->GetID() : -1;
}

// The player's camera input switches, one changed.
enum Switch { kXY, kZ, kRotation };
// The control takes the three switches together, so the current ones are read first and only one
// is changed. With all three on, SetSwitch(kZ, false) writes back true, false, true. The enum
// values index the array, so a new switch needs a larger array too.
void SetSwitch(Switch which, bool on) {
  GameCameraControl* control = GameCameraControl::Get();
  bool enables[3] = {true, true, true};
  control->GetEnables(enables[kXY], enables[kZ], enables[kRotation]);
  enables[which] = on;
  control->SetEnables(enables[kXY], enables[kZ], enables[kRotation]);
}

}  // namespace

void Camera::Move(const float fromX, const float fromY, const float fromZ, const float ToX,
                  const float ToY, const float ToZ, const float duration) {
  if (ECutScene* cut = CutScene())
    cut->MoveBetween(OstVector_cl(fromX, fromY, fromZ), OstVector_cl(ToX, ToY, ToZ), duration);
}

void Camera::Move(const char* pathname, const float duration) {
  ECutScene* cut = CutScene();
  if (cut != nullptr && pathname != nullptr) cut->MovePath(pathname, duration);
}

void Camera::Rotate(const float stepx, const float stepy, const float stepz, const float speed) {
  ECutScene* cut = CutScene();
  if (cut == nullptr) return;
  // A speed of 0 keeps the angles without turning.
  if (speed == 0.0f) {
    cut->Rotate(OstVector_cl(0.0f, 0.0f, 0.0f), 0.0f);
    return;
  }
  // The steps and the speed are passed on as given; only the zero speed above replaces the steps
  // with zeros.
  cut->Rotate(OstVector_cl(stepx, stepy, stepz), speed);
}

void Camera::Set(float x, float y, float z) {
  ECamera* camera = SceneCamera();
  if (camera == nullptr) return;
  camera->SetPosition(x, y, z);
  // Read back from the camera after the move, so the centre is the position the camera stored,
  // even if that differs from the arguments.
  g_restrictCentre = camera->GetStoredPosition();
}

void Camera::Get(float& x, float& y, float& z) {
  const ECamera* camera = SceneCamera();
  // Without a camera the outputs are still written, as zeros, so the caller never reads unset
  // values.
  const OstVector_cl at = camera != nullptr ? camera->GetPosition() : OstVector_cl(0, 0, 0);
  x = at.x;
  y = at.y;
  z = at.z;
}

void Camera::SetRotation(float x, float y, float z) {
  if (ECamera* camera = SceneCamera()) camera->SetOrientation(x, y, z);
}

void Camera::GetRotation(float& yaw_, float& pitch_, float& roll_) {
  const ECamera* camera = SceneCamera();
  // Angles travel as x = yaw, y = pitch, z = roll, here and in the second StartTransition.
  const OstVector_cl angles = camera != nullptr ? camera->GetOrientation() : OstVector_cl(0, 0, 0);
  yaw_ = angles.x;
  pitch_ = angles.y;
  roll_ = angles.z;
}

void Camera::SetCameraRotationTo(const float x, const float y, const float z) {
  if (ECutScene* cut = CutScene()) cut->SetCameraRotationTo(OstVector_cl(x, y, z));
}

void Camera::ZoomIn(const float ZoomIn) {
  // The amount is negated and the flag is false: ZoomIn(5) passes -5 where ZoomOut(5) passes 5.
  if (ECutScene* cut = CutScene()) cut->Zoom(-ZoomIn, false);
}

void Camera::ZoomOut(const float ZoomOut) {
  if (ECutScene* cut = CutScene()) cut->Zoom(ZoomOut, false);
}

void Camera::ZoomInTo(const float ZoomIn) {
  // With the flag true the value goes through with its sign unchanged, so ZoomInTo and ZoomOutTo
  // make the same call.
  if (ECutScene* cut = CutScene()) cut->Zoom(ZoomIn, true);
}

void Camera::ZoomOutTo(const float ZoomOut) {
  if (ECutScene* cut = CutScene()) cut->Zoom(ZoomOut, true);
}

// Moves the camera once, into a square around the centre that Set recorded; it has to be called
// again to hold the camera there. With centre (100, 200, 50) and radius 30, a camera at (150, 190,
// 80) goes to (130, 190, 50): x is cut to the edge, y is already inside, and z takes the centre's
// height. Before the first Set the centre is the origin.
void Camera::Restrict(const float radius) {
  ECamera* camera = SceneCamera();
  if (camera == nullptr) return;
  const OstVector_cl& centre = g_restrictCentre;
  // A radius of 0 puts the camera right on the centre.
  if (radius == 0.0f) {
    camera->SetPosition(centre);
    return;
  }
  const OstVector_cl at = camera->GetStoredPosition();
  // The sign is dropped because std::clamp needs its lower bound not above its upper one; -30
  // works like 30.
  const float half = radius < 0.0f ? -radius : radius;
  camera->SetPosition(std::clamp(at.x, centre.x - half, centre.x + half),
                      std::clamp(at.y, centre.y - half, centre.y + half), centre.z);
}

void Camera::FollowTarget(const GameObject* object_, float x, float y, float z,
                          bool useCurrentCamPos_) {
  if (ECutScene* cut = CutScene())
    cut->FollowTarget(ObjectId(object_), OstVector_cl(x, y, z), useCurrentCamPos_);
}

void Camera::LookAtTarget(const GameObject* object_, bool smoothTransition_, float zoomSpeed_,
                          float zoomDuration_) {
  if (ECutScene* cut = CutScene())
    cut->LookAtTarget(ObjectId(object_), smoothTransition_, zoomSpeed_, zoomDuration_);
}

void Camera::LookAtPoint(float x, float y, float z, bool smoothTransition_, float zoomSpeed_,
                         float zoomDuration_) {
  if (ECutScene* cut = CutScene())
    cut->LookAtPoint(OstVector_cl(x, y, z), smoothTransition_, zoomSpeed_, zoomDuration_);
}

void Camera::LookAt(float fromX, float fromY, float fromZ, float toX, float toY, float toZ) {
  if (ECutScene* cut = CutScene())
    cut->LookAt(OstVector_cl(fromX, fromY, fromZ), OstVector_cl(toX, toY, toZ));
}

void Camera::GetDirection(float& x, float& y, float& z) {
  const ECutScene* cut = CutScene();
  // A zero vector stands for "no mission", so a caller that wants to normalise the direction must
  // test for it.
  const OstVector_cl d = cut != nullptr ? cut->GetDirection() : OstVector_cl(0, 0, 0);
  x = d.x;
  y = d.y;
  z = d.z;
}

void Camera::SynchronizeWithPhysics() {
  if (ECutScene* cut = CutScene()) cut->SynchronizeWithPhysics();
}

void Camera::SynchronizeWithGame() {
  if (ECutScene* cut = CutScene()) cut->SynchronizeWithGame();
}

bool Camera::IsMoving() {
  const EMission* mission = GetCurrentMission();
  const ECutScene* cut = mission != nullptr ? mission->PeekCutScene() : nullptr;
  // Covers only the cut scene's path moves and following. The scene's transitions are reported by
  // IsCameraTransitioning.
  return cut != nullptr && (cut->IsPathMoveActive() || cut->IsFollowing());
}

bool Camera::IsRotating() {
  const EMission* mission = GetCurrentMission();
  const ECutScene* cut = mission != nullptr ? mission->PeekCutScene() : nullptr;
  return cut != nullptr && cut->IsRotating();
}

void Camera::StartTransition(const char* Target_, float Duration_) {
  EScene* scene = EScene::GetInstance();
  if (scene != nullptr && Target_ != nullptr) scene->QueueTransitionToLocation(Target_, Duration_);
}

void Camera::StartTransition(float x_, float y_, float z_, float yaw_, float pitch_, float roll_,
                             float duration_) {
  // Both forms of StartTransition go to the scene, not the cut scene, so they work without a
  // mission.
  if (EScene* scene = EScene::GetInstance())
    scene->AddCameraTransition(OstVector_cl(x_, y_, z_), OstVector_cl(yaw_, pitch_, roll_),
                               duration_);
}

bool Camera::IsCameraTransitioning() {
  const EScene* scene = EScene::GetInstance();
  return scene != nullptr && scene->GetCurrentTransition() != nullptr;
}

void Camera::SetCameraToLocation(const char* Target_) {
  EScene* scene = EScene::GetInstance();
  if (scene != nullptr && Target_ != nullptr) scene->SetCameraToLocation(Target_);
}

void Camera::LockCameraMovement() {}
void Camera::UnlockCameraMovement() {}
void Camera::LockCameraRotation() {}
void Camera::UnlockCameraRotation() {}
void Camera::LockCameraZoom() {}
void Camera::UnlockCameraZoom() {}

void Camera::DisableCameraXYMovement() {
  SetSwitch(kXY, false);
}
void Camera::EnableCameraXYMovement() {
  SetSwitch(kXY, true);
}
void Camera::DisableCameraZMovement() {
  SetSwitch(kZ, false);
}
void Camera::EnableCameraZMovement() {
  SetSwitch(kZ, true);
}
void Camera::DisableCameraRotation() {
  SetSwitch(kRotation, false);
}
void Camera::EnableCameraRotation() {
  SetSwitch(kRotation, true);
}

void Camera::SetMinCamZ(float value_) {
  // The camera takes both height limits in one call, so the other one is read back and passed
  // along unchanged. SetMaxCamZ does the same from its side.
  if (ECamera* camera = SceneCamera()) camera->SetHeightLimits(value_, camera->GetMaxHeight());
}
float Camera::GetMinCamZ() {
  const ECamera* camera = SceneCamera();
  // The 0 given without a camera cannot be told apart from a real limit of 0.
  return camera != nullptr ? camera->GetMinHeight() : 0.0f;
}
void Camera::SetMaxCamZ(float value_) {
  if (ECamera* camera = SceneCamera()) camera->SetHeightLimits(camera->GetMinHeight(), value_);
}
float Camera::GetMaxCamZ() {
  const ECamera* camera = SceneCamera();
  return camera != nullptr ? camera->GetMaxHeight() : 0.0f;
}
void Camera::SetMinCamPitch(float value_) {
  // Pitch limits are also set as a pair, so the maximum is kept by reading it back.
  if (ECamera* camera = SceneCamera()) camera->SetPitchLimits(value_, camera->GetMaxPitch());
}
float Camera::GetMinCamPitch() {
  const ECamera* camera = SceneCamera();
  return camera != nullptr ? camera->GetMinPitch() : 0.0f;
}
void Camera::SetMaxCamPitch(float value_) {
  if (ECamera* camera = SceneCamera()) camera->SetPitchLimits(camera->GetMinPitch(), value_);
}
float Camera::GetMaxCamPitch() {
  const ECamera* camera = SceneCamera();
  return camera != nullptr ? camera->GetMaxPitch() : 0.0f;
}
