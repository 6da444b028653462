// ECutScene: the mission's cutscene controller. A cutscene takes the game
// camera from the player (the camera lock raised, autosave stopped, the
// game speed 1) and pauses the mission's started timers; the script then
// moves, turns and zooms the scene's ECamera along scene paths or towards
// objects, and shows the two black cinema bars. EndCutScene gives the
// camera back, optionally returning it to where it stood.
//
// Time base: the cutscene time runs on game steps (the Game's step count,
// 1 / tx_tickspersecond each) or on physics steps, plus the clock time since
// the last step times tx_gamespeed, restarted from the current time at each
// game-speed change so that it stays continuous. Rotations, zooms and the
// smooth looks run on it; path moves count game steps.
//
// Black bars: two filled black screen quads (top and bottom, full width),
// f x H high at most (f = r_yres / 768, H = tx_blackbar_height), shown and
// hidden over a duration (0 or less: tx_blackbar_fadetime; both variables
// in Game/game/GameVars.h), or closed until
// they meet at the middle, then held black and faded out through a full-
// screen black mask over the last 1.5 s.
//
// Orientation angles are (yaw, pitch, roll) in degrees, pitch positive
// looking down; the rotation is Rz(yaw) Ry(pitch) Rx(roll), so the view
// direction is its first column.
// Main thread only.
#pragma once

#include "baselib/text/BLString.h"
#include "ostra71/math/OstVector.h"

#include <cstdint>
#include <memory>
#include <vector>

class ECamera;
class EMission;
class EScreenQuad;
class OstScreenMask_cl;

// A unit quaternion (w, x, y, z).
struct ECutSceneRotation {
  float w = 1.0f, x = 0.0f, y = 0.0f, z = 0.0f;

  static ECutSceneRotation FromAngles(const OstVector_cl& angles);
  OstVector_cl ToAngles() const;
  // The first column of the rotation matrix.
  OstVector_cl Direction() const;
  // Spherical interpolation, the shorter way; linear (normalised) when the
  // two are nearly equal (|dot| 0.9999 or more).
  static ECutSceneRotation Slerp(const ECutSceneRotation& from, const ECutSceneRotation& to,
                                 float t);
};

class ECutScene {
 public:
  static constexpr float kLimitedMinHeight = 2000.0f;
  static constexpr float kLimitedMaxHeight = 4000.0f;
  static constexpr float kFreeMinHeight = 100.0f;
  static constexpr float kFreeMaxHeight = 100000.0f;
  static constexpr int kCutSceneMaxSteps = 30;
  static constexpr float kSmoothLookSec = 2.0f;
  static constexpr float kBlackFadeSec = 1.5f;
  static constexpr int kBarOrder = 0x200000;
  static constexpr float kScreenLines = 768.0f;

  explicit ECutScene(EMission& mission);
  ~ECutScene();
  ECutScene(const ECutScene&) = delete;
  ECutScene& operator=(const ECutScene&) = delete;

  // Once per frame while a Game exists: the time base, the bars, then the
  // moves, which run only while a cutscene runs (a path move started before
  // has placed the camera only); true while a cutscene runs.
  bool Update();

  // --- The cutscene ---
  // Nothing while running.
  void StartCutScene(bool useCameraLimits);
  // False when none runs. While the bars are being hidden the request
  // waits until they are gone (and answers true).
  bool EndCutScene(bool restoreLocation, float durationSec);
  bool IsRunning() const { return m_running; }

  // --- The black bars ---
  // Nothing while showing. A show during a hide ends the hide; an end that
  // waits for the bars keeps waiting until they are gone.
  void ShowBlackBars(float durationSec);
  // Nothing while hiding (or closing).
  void HideBlackBars(float durationSec);
  void CloseBlackBars(float durationSec, float blackSec);
  // Both bars (and the mask) hidden at once, and an end that waited for them
  // carried out; the mission's end does this.
  void HideBarsAtOnce();
  bool IsShowingBars() const { return m_barsShowing; }
  bool IsHidingBars() const { return m_barsHiding; }
  // The height in pixels each bar has now (0 when hidden).
  float GetBarHeight() const { return m_barHeight; }
  const EScreenQuad* GetTopBar() const { return m_topBar.get(); }
  const EScreenQuad* GetBottomBar() const { return m_bottomBar.get(); }
  const OstScreenMask_cl* GetBlackMask() const { return m_blackMask.get(); }

  // --- Camera moves ---
  // Along the scene path of the name from its first node at the camera's
  // present height, speed units per game step; false (nothing) for an
  // unknown path, one with fewer than two nodes, or while a path move runs.
  bool MovePath(const char* pathName, float speed);
  bool MoveBetween(const OstVector_cl& from, const OstVector_cl& to, float speed);
  bool IsPathMoveActive() const { return m_pathActive; }
  // Turns by the steps per axis at the speed (the sign from the step).
  void Rotate(const OstVector_cl& steps, float speed);
  bool IsRotating() const { return m_rotateActive; }
  void SetCameraRotationTo(const OstVector_cl& angles);
  // Along the view axis by value, or by value minus the camera's height
  // when toHeight is set.
  void Zoom(float value, bool toHeight);
  // Looks along from -> to; the position stays.
  void LookAt(const OstVector_cl& from, const OstVector_cl& to);
  // Keeps looking at the object (id) or point; with smooth the view turns
  // there over 2 s. The zoom lowers the distance along the offset by
  // zoomSpeed per second for zoomSec.
  void LookAtTarget(int objectId, bool smooth, float zoomSpeed, float zoomSec);
  void LookAtPoint(const OstVector_cl& point, bool smooth, float zoomSpeed, float zoomSec);
  // Keeps the camera at the object plus the offset (or its present offset)
  // looking at it; objectId < 0 ends following and any path move.
  void FollowTarget(int objectId, const OstVector_cl& offset, bool useCurrentOffset);
  bool IsFollowing() const { return m_followMode != kFollowNone; }
  OstVector_cl GetDirection() const;
  void SynchronizeWithPhysics() { m_physicsSync = true; }
  void SynchronizeWithGame() { m_physicsSync = false; }
  bool IsPhysicsSynchronized() const { return m_physicsSync; }

  // The cutscene time in seconds.
  double GetTime() const { return m_time; }

 private:
  enum FollowMode { kFollowNone, kFollowObject, kFollowPoint };

  void ResetMoves();
  void ResetTimeBase();
  void UpdateTimeBase();
  void UpdateBars();
  void UpdatePathMove();
  void UpdateRotation();
  void UpdateFollow();
  void SetBarHeight(float pixels);
  void FinishHiding();
  bool StartPathMove(std::vector<OstVector_cl> nodes, float speed);
  void BeginSmoothLook(bool smooth);
  bool TargetPosition(OstVector_cl& at) const;
  int32_t StepCount() const;
  double StepSeconds() const;
  uint32_t NowMs() const;
  void EndNow(bool restoreLocation, float durationSec);

  EMission& m_mission;
  bool m_running = false;
  bool m_useLimits = true;
  float m_savedMinHeight = 0.0f;
  float m_savedMaxHeight = 0.0f;
  OstVector_cl m_savedPosition;
  OstVector_cl m_savedOrientation;
  float m_savedGameSpeed = 1.0f;
  std::vector<BLString> m_pausedTimers;

  // Time base.
  bool m_physicsSync = false;
  int32_t m_speedChangeSteps = 0;
  double m_speedChangeTime = 0.0;
  float m_lastSpeed = 1.0f;
  int32_t m_lastStepCount = 0;
  uint32_t m_lastStepMs = 0;
  double m_time = 0.0;

  // Path move.
  bool m_pathActive = false;
  std::vector<OstVector_cl> m_pathNodes;
  size_t m_pathNode = 0;
  float m_pathSpeed = 0.0f;
  float m_segmentDistance = 0.0f;
  float m_segmentLength = 0.0f;
  OstVector_cl m_segmentDirection;
  float m_pathHeight = 0.0f;
  int32_t m_pathSteps = 0;

  // Rotation.
  bool m_rotateActive = false;
  OstVector_cl m_rotateSteps;
  OstVector_cl m_rotateSpeed;
  OstVector_cl m_rotateDone;
  double m_rotateLastTime = 0.0;

  // Follow and look.
  FollowMode m_followMode = kFollowNone;
  int m_followObject = -1;
  OstVector_cl m_followPoint;
  OstVector_cl m_followOffset;
  float m_zoomDistance = 0.0f;
  float m_zoomSpeed = 0.0f;
  float m_zoomSec = 0.0f;
  double m_zoomStart = 0.0;
  double m_zoomLastTime = 0.0;
  bool m_smoothLook = false;
  double m_smoothStart = 0.0;
  ECutSceneRotation m_smoothFrom;

  // Black bars.
  std::unique_ptr<EScreenQuad> m_topBar;
  std::unique_ptr<EScreenQuad> m_bottomBar;
  std::unique_ptr<OstScreenMask_cl> m_blackMask;
  bool m_barsShowing = false;
  bool m_barsHiding = false;
  bool m_barsClosing = false;
  bool m_blackPhase = false;
  uint32_t m_barsStartMs = 0;
  float m_barsDurationSec = 0.0f;
  float m_blackSec = 0.0f;
  uint32_t m_blackStartMs = 0;
  float m_barHeight = 0.0f;
  bool m_endRequested = false;
  bool m_endRestore = false;
  float m_endDurationSec = 0.0f;
};
