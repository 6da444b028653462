// The scripts' Camera functions: the scene's game camera (ECamera), its
// camera locations and transitions, the current mission's cutscene
// controller (moves, turns, follows and looks, which it applies only while
// a cutscene runs) and the player's camera input switches. Without a scene
// camera the camera calls do nothing and the queries answer 0; without a
// mission the motions start nothing and IsMoving and IsRotating are false.
//
// Angles are (yaw, pitch, roll) in degrees; heights are the camera's
// stored height above the ground (Get answers the absolute height).
//
// Main thread only.
#pragma once

#include "Scripting/interp/ScriptApi.h"

class GameObject;

namespace Camera {
// A path move over the two points (duration_ is the speed in units per
// game step); ignored while the camera moves.
TRXSCRIPT_API void Move(const float fromX, const float fromY, const float fromZ, const float ToX,
                        const float ToY, const float ToZ, const float duration);
// Along the scene path of the name; ignored for a null or unknown name.
TRXSCRIPT_API void Move(const char* pathname, const float duration);
// Turns by the angles at speed degrees per second (0: stored, not
// started).
TRXSCRIPT_API void Rotate(const float stepx, const float stepy, const float stepz,
                          const float speed);
// The camera moves there (its limits kept) and its stored position becomes
// the centre Restrict uses.
TRXSCRIPT_API void Set(float x, float y, float z);
TRXSCRIPT_API void Get(float& x, float& y, float& z);
TRXSCRIPT_API void SetRotation(float x, float y, float z);
TRXSCRIPT_API void GetRotation(float& yaw_, float& pitch_, float& roll_);
TRXSCRIPT_API void SetCameraRotationTo(const float x, const float y, const float z);
// Height changes, at once, also outside a cutscene.
TRXSCRIPT_API void ZoomIn(const float ZoomIn);
TRXSCRIPT_API void ZoomOut(const float ZoomOut);
TRXSCRIPT_API void ZoomInTo(const float ZoomIn);
TRXSCRIPT_API void ZoomOutTo(const float ZoomOut);
// Once: radius 0 puts the camera at the centre Set stored; otherwise its x
// and y are clamped into the square of half-side radius around it and its
// height becomes the centre's.
TRXSCRIPT_API void Restrict(const float radius);
// Follows the object at the offset (or its present one); null stops.
TRXSCRIPT_API void FollowTarget(const GameObject* object_, float x, float y, float z,
                                bool useCurrentCamPos_);
TRXSCRIPT_API void LookAtTarget(const GameObject* object_, bool smoothTransition_, float zoomSpeed_,
                                float zoomDuration_);
TRXSCRIPT_API void LookAtPoint(float x, float y, float z, bool smoothTransition_, float zoomSpeed_,
                               float zoomDuration_);
// Turns at once to look from -> to; the position stays.
TRXSCRIPT_API void LookAt(float fromX, float fromY, float fromZ, float toX, float toY, float toZ);
TRXSCRIPT_API void GetDirection(float& x, float& y, float& z);
TRXSCRIPT_API void SynchronizeWithPhysics();
TRXSCRIPT_API void SynchronizeWithGame();
TRXSCRIPT_API bool IsMoving();
TRXSCRIPT_API bool IsRotating();
// "%s not found!" for a location that does not exist.
TRXSCRIPT_API void StartTransition(const char* Target_, float Duration_);
TRXSCRIPT_API void StartTransition(float x_, float y_, float z_, float yaw_, float pitch_,
                                   float roll_, float duration_);
TRXSCRIPT_API bool IsCameraTransitioning();
TRXSCRIPT_API void SetCameraToLocation(const char* Target_);
// Kept for scripts; they change nothing (the Disable and Enable functions
// restrict the player's camera).
TRXSCRIPT_API void LockCameraMovement();
TRXSCRIPT_API void UnlockCameraMovement();
TRXSCRIPT_API void LockCameraRotation();
TRXSCRIPT_API void UnlockCameraRotation();
TRXSCRIPT_API void LockCameraZoom();
TRXSCRIPT_API void UnlockCameraZoom();
// The player's camera input: disabling stops the present scroll and zoom
// (or turn) rates.
TRXSCRIPT_API void DisableCameraXYMovement();
TRXSCRIPT_API void EnableCameraXYMovement();
TRXSCRIPT_API void DisableCameraZMovement();
TRXSCRIPT_API void EnableCameraZMovement();
TRXSCRIPT_API void DisableCameraRotation();
TRXSCRIPT_API void EnableCameraRotation();
// The camera's height and pitch limits.
TRXSCRIPT_API void SetMinCamZ(float value_);
TRXSCRIPT_API float GetMinCamZ();
TRXSCRIPT_API void SetMaxCamZ(float value_);
TRXSCRIPT_API float GetMaxCamZ();
TRXSCRIPT_API void SetMinCamPitch(float value_);
TRXSCRIPT_API float GetMinCamPitch();
TRXSCRIPT_API void SetMaxCamPitch(float value_);
TRXSCRIPT_API float GetMaxCamPitch();
}  // namespace Camera
