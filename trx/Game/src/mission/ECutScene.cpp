/*
 * Runs cutscenes: it takes the scene camera away from the player, moves it by script and draws the
 * black bars. StartCutScene saves the camera, game speed and running timers, and EndNow gives them
 * back. In between, Update has to be called regularly: it advances the time base, then the bars,
 * then the path, rotation and follow motions. The motions share the camera and m_time, so their
 * order matters. An end requested while the bars are hiding is stored and carried out once they
 * are gone.
 */
#include "Game/mission/ECutScene.h"

#include "Game/control/GameControl.h"
#include "Game/game/Game.h"
#include "Game/game/GameServices.h"
#include "Game/game/GameVars.h"
#include "Game/mission/EMission.h"
#include "environment/draw/EScreenQuad.h"
#include "gfx/engine/RendererVars.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectVars.h"
#include "ostra71/render/OstScreenMask.h"
#include "platform/Timer.h"
#include "world/mapactors/EPath.h"
#include "world/scene/EScene.h"
#include "world/view/ECamera.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kCutSceneRadPerDeg = 0.017453292f;
constexpr float kCutSceneDegPerRad = 57.29578f;
constexpr const char* kCutSceneMaskTexture = "base:/Textures/black.dds";
constexpr int kCutSceneMaskBlend = 2;

// Null when there is no scene or when its camera is not an ECamera, so the callers check the
// result before use.
ECamera* SceneCamera() {
  EScene* scene = EScene::GetInstance();
  return scene != nullptr ? dynamic_cast<ECamera*>(scene->GetSceneCamera()) : nullptr;
}

float Length(const OstVector_cl& v) {
  return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// (yaw, pitch, roll) in degrees that look along the direction, roll 0.
OstVector_cl AnglesLookingAlong(const OstVector_cl& d, float roll) {
  // Positive pitch looks down, hence the minus on z. For (1, 0, -1) flat is 1, which gives yaw 0
  // and pitch 45.
  const float flat = std::sqrt(d.x * d.x + d.y * d.y);
  return OstVector_cl(std::atan2(d.y, d.x) * kCutSceneDegPerRad,
                      std::atan2(-d.z, flat) * kCutSceneDegPerRad, roll);
}

}  // namespace

// --- Rotations ---

ECutSceneRotation ECutSceneRotation::FromAngles(const OstVector_cl& angles) {
  // Quaternions work with half angles. A yaw of 90 with no pitch or roll gives w = z = 0.7071 and
  // x = y = 0, and Direction() turns that into (0, 1, 0).
  const float cy = std::cos(angles.x * kCutSceneRadPerDeg * 0.5f),
              sy = std::sin(angles.x * kCutSceneRadPerDeg * 0.5f);
  const float cp = std::cos(angles.y * kCutSceneRadPerDeg * 0.5f),
              sp = std::sin(angles.y * kCutSceneRadPerDeg * 0.5f);
  const float cr = std::cos(angles.z * kCutSceneRadPerDeg * 0.5f),
              sr = std::sin(angles.z * kCutSceneRadPerDeg * 0.5f);
  // Rz(yaw) Ry(pitch) Rx(roll).
  ECutSceneRotation q;
  q.w = cy * cp * cr + sy * sp * sr;
  q.x = cy * cp * sr - sy * sp * cr;
  q.y = cy * sp * cr + sy * cp * sr;
  q.z = sy * cp * cr - cy * sp * sr;
  return q;
}

OstVector_cl ECutSceneRotation::ToAngles() const {
  // These are the entries of the rotation matrix that the three angles need; the formulas assume a
  // unit quaternion.
  const float r00 = 1.0f - 2.0f * (y * y + z * z);
  const float r10 = 2.0f * (x * y + w * z);
  const float r20 = 2.0f * (x * z - w * y);
  const float r21 = 2.0f * (y * z + w * x);
  const float r22 = 1.0f - 2.0f * (x * x + y * y);
  // Rounding can push the sine slightly past 1, and asin would then return NaN, so it is clamped
  // first.
  const float pitch = std::asin(std::clamp(-r20, -1.0f, 1.0f));
  return OstVector_cl(std::atan2(r10, r00) * kCutSceneDegPerRad, pitch * kCutSceneDegPerRad,
                      std::atan2(r21, r22) * kCutSceneDegPerRad);
}

OstVector_cl ECutSceneRotation::Direction() const {
  // The first column of the rotation matrix, which is where the X axis ends up. Roll turns about
  // that axis and so does not change the result.
  return OstVector_cl(1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + w * z),
                      2.0f * (x * z - w * y));
}

ECutSceneRotation ECutSceneRotation::Slerp(const ECutSceneRotation& from,
                                           const ECutSceneRotation& to, float t) {
  ECutSceneRotation end = to;
  float dot = from.w * to.w + from.x * to.x + from.y * to.y + from.z * to.z;
  // A quaternion and its negative describe the same rotation. Flipping the end when the dot
  // product is negative makes the blend take the shorter way round.
  if (dot < 0.0f) {
    dot = -dot;
    end.w = -end.w, end.x = -end.x, end.y = -end.y, end.z = -end.z;
  }
  // Plain linear weights serve for nearly equal rotations, where the sine used as divisor below
  // would approach zero.
  float a = 1.0f - t, b = t;
  if (dot < 0.9999f) {
    const float angle = std::acos(std::min(dot, 1.0f));
    const float sine = std::sin(angle);
    a = std::sin((1.0f - t) * angle) / sine;
    b = std::sin(t * angle) / sine;
  }
  ECutSceneRotation q;
  q.w = a * from.w + b * end.w;
  q.x = a * from.x + b * end.x;
  q.y = a * from.y + b * end.y;
  q.z = a * from.z + b * end.z;
  // The linear weights leave the result a little short of unit length, so it is scaled back to 1;
  // the test avoids dividing by zero.
  const float norm = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
  if (norm > 0.0f) q.w /= norm, q.x /= norm, q.y /= norm, q.z /= norm;
  return q;
}

// --- The controller ---

ECutScene::ECutScene(EMission& mission) : m_mission(mission) {
  m_topBar = std::make_unique<EScreenQuad>();
  m_bottomBar = std::make_unique<EScreenQuad>();
  m_topBar->Init(false, kBarOrder, EScreenQuad::kSubOrder);
  m_bottomBar->Init(false, kBarOrder, EScreenQuad::kSubOrder);
  m_blackMask = std::make_unique<OstScreenMask_cl>();
  // The mask is loaded once and stays invisible until UpdateBars needs it for the fade at the end
  // of a closing.
  m_blackMask->LoadFromFile(kCutSceneMaskTexture);
  m_blackMask->SetTransparency(kCutSceneMaskBlend, 1.0f);
  m_blackMask->SetPos(0.0f, 0.0f);
  m_blackMask->SetVis(false);
  ResetTimeBase();
}

ECutScene::~ECutScene() = default;

// Callers subtract two readings as unsigned values, so an interval stays right even when the
// counter wraps between them.
uint32_t ECutScene::NowMs() const {
  Game* game = Game::GetCurrent();
  return game != nullptr ? game->NowMs() : platform::TickCountMilliseconds();
}

// Without a game the count stays 0, so path moves stand still and the time base can advance by at
// most one step.
int32_t ECutScene::StepCount() const {
  if (m_physicsSync) return static_cast<int32_t>(GamePhysicsServices::Get()->GetStepCounter());
  Game* game = Game::GetCurrent();
  return game != nullptr ? game->GetGameStepCount() : 0;
}

// Has to use the same source as StepCount, because UpdateTimeBase multiplies the two. The lower
// bound of 1 prevents a division by zero; 20 ticks per second give 0.05.
double ECutScene::StepSeconds() const {
  if (m_physicsSync) return GamePhysicsServices::Get()->GetStepSizeSec();
  return 1.0 / std::max(1, tx_tickspersecond.GetInt());
}

// Drops the motions but leaves the camera where it is. The rotation and path values that remain
// are overwritten when the next motion starts.
void ECutScene::ResetMoves() {
  m_pathActive = false;
  m_pathNodes.clear();
  m_rotateActive = false;
  m_followMode = kFollowNone;
  m_followObject = -1;
  m_zoomDistance = 0.0f;
  m_zoomSpeed = 0.0f;
  m_zoomSec = 0.0f;
  m_smoothLook = false;
}

// Sets m_time back to 0, which makes start times taken earlier meaningless. StartCutScene
// therefore clears the motions as well.
void ECutScene::ResetTimeBase() {
  m_time = 0.0;
  m_speedChangeTime = 0.0;
  m_speedChangeSteps = StepCount();
  m_lastStepCount = m_speedChangeSteps;
  m_lastStepMs = NowMs();
  m_lastSpeed = tx_gamespeed.m_floatValue;
}

// The time is the time at the last speed change, plus the steps since then, plus the part of the
// current step that has passed. With a change at 2.0 s, 10 steps of 0.05 s since and 20 ms into
// the next at speed 1, m_time is 2.52.
void ECutScene::UpdateTimeBase() {
  const float speed = tx_gamespeed.m_floatValue;
  const int32_t steps = StepCount();
  const uint32_t now = NowMs();
  // A new speed starts a new stretch: the time reached so far becomes the base and steps count
  // from here, so m_time does not jump back to an older base.
  if (speed != m_lastSpeed) {
    m_speedChangeTime = m_time;
    m_speedChangeSteps = steps;
    m_lastStepCount = steps;
    m_lastStepMs = now;
    m_lastSpeed = speed;
  }
  if (steps != m_lastStepCount) {
    m_lastStepCount = steps;
    m_lastStepMs = now;
  }
  const double stepSec = StepSeconds();
  // Between two steps the clock carries the time on, at most one step's
  // worth, so that a stalled step count (a pause) does not run ahead.
  const double between = std::min(static_cast<double>(now - m_lastStepMs) * 0.001 * speed, stepSec);
  // The lower bound keeps a negative speed from pulling the time back between steps.
  m_time = m_speedChangeTime + stepSec * (steps - m_speedChangeSteps) + std::max(0.0, between);
}

bool ECutScene::Update() {
  // The time comes first because the motions below read m_time. The bars come before the running
  // check because they also work outside a cutscene, and because finishing them can end the
  // cutscene, after which no motion may touch the camera.
  UpdateTimeBase();
  UpdateBars();
  // Motions started outside a cutscene wait (a start clears them).
  if (!m_running) return false;
  // Rotation runs before following because it swings m_followOffset, which UpdateFollow then turns
  // into a position in the same call. Following runs last, so its position replaces the one set by
  // a path move.
  if (m_pathActive) UpdatePathMove();
  if (m_rotateActive) UpdateRotation();
  if (m_followMode != kFollowNone) UpdateFollow();
  return true;
}

// --- Start and end ---

void ECutScene::StartCutScene(bool useCameraLimits) {
  // A second start is ignored; otherwise it would save the cutscene's own camera and speed over
  // the player's.
  if (m_running) return;
  ResetMoves();
  ResetTimeBase();
  if (Game* game = Game::GetCurrent()) game->SetInteractionLocked(true);
  GameCameraControl::Get()->Lock();
  GamePhysicsServices::Get()->SetMaxStepsPerFrame(kCutSceneMaxSteps);
  m_useLimits = useCameraLimits;
  if (ECamera* camera = SceneCamera()) {
    // The old limits have to be read before the new ones are set below.
    m_savedMinHeight = camera->GetMinHeight();
    m_savedMaxHeight = camera->GetMaxHeight();
    if (useCameraLimits) {
      camera->SetHeightLimits(kLimitedMinHeight, kLimitedMaxHeight);
    } else {
      camera->SetHeightLimits(kFreeMinHeight, kFreeMaxHeight);
    }
    m_savedPosition = camera->GetStoredPosition();
    m_savedOrientation = camera->GetOrientation();
  }
  m_running = true;
  // Saved before the speed is forced to 1.0, so that EndNow can restore it.
  m_savedGameSpeed = tx_gamespeed.m_floatValue;
  tx_gamespeed = 1.0f;
  // Matches the speed just set, so the next UpdateTimeBase does not take it for a change.
  m_lastSpeed = 1.0f;
  m_pausedTimers.clear();
  EMissionTimerManager& timers = m_mission.GetTimers();
  // A started timer the script had paused is remembered too: the end
  // resumes it with the others.
  for (const BLString& name : timers.GetNames()) {
    if (timers.TimerIsStarted(name) && timers.PauseTimer(name)) m_pausedTimers.push_back(name);
  }
}

// Returns false when no cutscene runs. While the bars are hiding, the request is only noted: the
// cutscene goes on until FinishHiding or HideBarsAtOnce calls EndNow, and a further call replaces
// the noted values.
bool ECutScene::EndCutScene(bool restoreLocation, float durationSec) {
  if (!m_running) return false;
  if (m_barsHiding) {
    m_endRequested = true;
    m_endRestore = restoreLocation;
    m_endDurationSec = durationSec;
    return true;
  }
  EndNow(restoreLocation, durationSec);
  return true;
}

void ECutScene::EndNow(bool restoreLocation, float durationSec) {
  m_endRequested = false;
  if (Game* game = Game::GetCurrent()) game->SetInteractionLocked(false);
  GameCameraControl::Get()->Unlock();
  tx_gamespeed = m_savedGameSpeed;
  if (ECamera* camera = SceneCamera()) {
    if (!m_useLimits) camera->SetHeightLimits(m_savedMinHeight, m_savedMaxHeight);
    // From its present state: any smooth move ends here.
    const OstVector_cl at = camera->GetPosition();
    camera->SetOrientation(camera->GetOrientation());
    camera->SetAbsolutePosition(at.x, at.y, at.z);
    if (restoreLocation) {
      EScene* scene = EScene::GetInstance();
      // With a positive duration the camera glides back through a scene transition; with zero or
      // less it is placed there at once.
      if (durationSec > 0.0f && scene != nullptr) {
        scene->AddCameraTransition(m_savedPosition, m_savedOrientation, durationSec);
      } else {
        camera->PlaceSceneCamera(m_savedPosition, m_savedOrientation);
      }
    }
  }
  // Motions must not outlive the cutscene, or the next Update of a new one would still see their
  // state.
  ResetMoves();
  GamePhysicsServices::Get()->RestoreMaxStepsPerFrame();
  m_running = false;
  EMissionTimerManager& timers = m_mission.GetTimers();
  for (const BLString& name : m_pausedTimers) timers.ResumeTimer(name);
  m_pausedTimers.clear();
}

// --- The black bars ---

void ECutScene::SetBarHeight(float pixels) {
  // A negative height counts as 0. On a screen 1080 pixels high, 100 pixels give a top bar from 0
  // to 100 and a bottom bar from 980 to 1080. The resolution is read on each call, so a change is
  // picked up while the bars move.
  m_barHeight = std::max(0.0f, pixels);
  const float width = static_cast<float>(r_xres.GetInt());
  const float height = static_cast<float>(r_yres.GetInt());
  m_topBar->SetGeometry(0.0f, 0.0f, width, m_barHeight, 0, 0, 0, 255);
  m_bottomBar->SetGeometry(0.0f, height - m_barHeight, width, height, 0, 0, 0, 255);
  m_topBar->Show();
  m_bottomBar->Show();
}

void ECutScene::ShowBlackBars(float durationSec) {
  // A repeated call while the bars are growing does not restart them.
  if (m_barsShowing) return;
  GameInterfaceServices::Get()->HideInterfaceScreens();
  m_barsShowing = true;
  m_barsHiding = false;
  m_barsClosing = false;
  m_blackPhase = false;
  m_barsStartMs = NowMs();
  m_barsDurationSec = durationSec > 0.0f ? durationSec : tx_blackbar_fadetime.m_floatValue;
}

void ECutScene::HideBlackBars(float durationSec) {
  // A hide or closing already under way keeps its timing, and CloseBlackBars relies on the same
  // test.
  if (m_barsHiding) return;
  m_barsShowing = false;
  m_barsHiding = true;
  m_barsClosing = false;
  m_blackPhase = false;
  m_barsStartMs = NowMs();
  m_barsDurationSec = durationSec > 0.0f ? durationSec : tx_blackbar_fadetime.m_floatValue;
}

// Instead of shrinking, the bars grow until they meet in the middle, stay black for blackSec and
// then fade out.
void ECutScene::CloseBlackBars(float durationSec, float blackSec) {
  if (m_barsHiding) return;
  HideBlackBars(durationSec);
  // Has to follow HideBlackBars, which clears this flag.
  m_barsClosing = true;
  m_blackSec = blackSec;
}

// Ends the bars in whatever phase they are. Unlike FinishHiding, it does not call
// WakeInterfaceScreens.
void ECutScene::HideBarsAtOnce() {
  m_barsShowing = false;
  m_barsHiding = false;
  m_barsClosing = false;
  m_blackPhase = false;
  m_barHeight = 0.0f;
  m_topBar->Hide();
  m_bottomBar->Hide();
  m_blackMask->SetVis(false);
  // An end that waited for the bars is carried out: the camera lock and the
  // game speed must not stay the cutscene's.
  if (m_endRequested && m_running) EndNow(m_endRestore, m_endDurationSec);
  m_endRequested = false;
}

// The common end of a plain hide and of a closing. It also clears a noted end when no cutscene is
// running, so that it cannot strike a later one.
void ECutScene::FinishHiding() {
  m_barsHiding = false;
  m_barsClosing = false;
  m_blackPhase = false;
  m_barHeight = 0.0f;
  m_topBar->Hide();
  m_bottomBar->Hide();
  m_blackMask->SetVis(false);
  GameInterfaceServices::Get()->WakeInterfaceScreens();
  if (m_endRequested && m_running) EndNow(m_endRestore, m_endDurationSec);
  m_endRequested = false;
}

void ECutScene::UpdateBars() {
  if (!m_barsShowing && !m_barsHiding) return;
  // Pixels per virtual line. When r_yres equals kScreenLines, f is 1 and the default bar height of
  // 128 means 128 pixels.
  const float f = static_cast<float>(r_yres.GetInt()) / kScreenLines;
  const float full = f * tx_blackbar_height.m_floatValue;
  const uint32_t now = NowMs();
  // Entered once the bars have met. Until m_blackSec is over nothing changes and the closed bars
  // keep the screen black. With m_blackSec at 2, the mask takes over at 2 s and has faded to 0.5
  // by 2.75 s.
  if (m_blackPhase) {
    const float elapsed = static_cast<float>(now - m_blackStartMs) * 0.001f;
    if (elapsed >= m_blackSec + kBlackFadeSec) {
      FinishHiding();
    } else if (elapsed >= m_blackSec) {
      // The last 1.5 s: the bars give way to the mask, fading out.
      m_topBar->Hide();
      m_bottomBar->Hide();
      m_barHeight = 0.0f;
      m_blackMask->SetTargetSize(static_cast<float>(r_xres.GetInt()),
                                 static_cast<float>(r_yres.GetInt()));
      m_blackMask->SetTransparency(
          kCutSceneMaskBlend,
          std::clamp(1.0f - (elapsed - m_blackSec) / kBlackFadeSec, 0.0f, 1.0f));
      m_blackMask->SetVis(true);
    }
    return;
  }
  // Time is capped at the duration, so the last call gets a part of exactly 1 and the bars reach
  // their final size even after a long frame.
  const float t = std::min(static_cast<float>(now - m_barsStartMs) * 0.001f, m_barsDurationSec);
  // If the fallback fade time is zero too, the bars go straight to their end state.
  const float part = m_barsDurationSec > 0.0f ? t / m_barsDurationSec : 1.0f;
  if (m_barsShowing) {
    SetBarHeight(full * part);
    // The bars stay visible at full height; with both flags off, later calls return early and
    // leave them alone.
    if (t >= m_barsDurationSec) m_barsShowing = false;
    return;
  }
  if (m_barsClosing) {
    // Grows from the normal height at part 0 to half the screen at part 1: f * (half - h) + f * h
    // leaves f * half, so the two bars meet.
    SetBarHeight(f * (kScreenLines * 0.5f - tx_blackbar_height.m_floatValue) * part + full);
    if (t >= m_barsDurationSec) {
      // A blackSec negative enough to cancel the fade time skips the black phase altogether.
      if (m_blackSec + kBlackFadeSec >= 0.0f) {
        m_blackPhase = true;
        m_blackStartMs = now;
      } else {
        FinishHiding();
      }
    }
    return;
  }
  SetBarHeight(full - full * part);
  if (t >= m_barsDurationSec) FinishHiding();
}

// --- Path moves ---

bool ECutScene::StartPathMove(std::vector<OstVector_cl> nodes, float speed) {
  // An active path is not replaced, and fewer than two nodes make no segment; the caller gets
  // false in both cases.
  if (m_pathActive || nodes.size() < 2) return false;
  ECamera* camera = SceneCamera();
  if (camera == nullptr) return false;
  m_pathNodes = std::move(nodes);
  m_pathNode = 0;
  m_pathSpeed = speed;
  // The camera keeps this height for the whole move. The z of the nodes is ignored and segment
  // lengths are measured in the ground plane.
  m_pathHeight = camera->GetPosition().z;
  m_segmentDistance = 0.0f;
  const OstVector_cl d(m_pathNodes[1].x - m_pathNodes[0].x, m_pathNodes[1].y - m_pathNodes[0].y,
                       0.0f);
  m_segmentLength = Length(d);
  // Two nodes at the same place have no direction; zero is used instead of dividing by a zero
  // length.
  m_segmentDirection = m_segmentLength > 0.0f
                           ? OstVector_cl(d.x / m_segmentLength, d.y / m_segmentLength, 0.0f)
                           : OstVector_cl(0.0f, 0.0f, 0.0f);
  // Counting starts now, so steps made before the move do not push the camera forward.
  m_pathSteps = StepCount();
  m_pathActive = true;
  camera->SetAbsolutePosition(m_pathNodes[0].x, m_pathNodes[0].y, m_pathHeight);
  return true;
}

bool ECutScene::MovePath(const char* pathName, float speed) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || pathName == nullptr || m_pathActive) return false;
  // Null both for an unknown name and for a path object that is not an EPath.
  auto* path = dynamic_cast<EPath*>(scene->FindPath(pathName));
  if (path == nullptr) return false;
  std::vector<OstVector_cl> nodes;
  // The points are copied, so the move does not depend on the path object afterwards.
  for (auto* node = path->GetPolygon().GetPoints().GetHead(); node != nullptr;
       node = node->GetNext()) {
    const EPolygonPoint* point = node->GetValue();
    nodes.emplace_back(point->x, point->y, point->z);
  }
  return StartPathMove(std::move(nodes), speed);
}

bool ECutScene::MoveBetween(const OstVector_cl& from, const OstVector_cl& to, float speed) {
  // The speed is distance per step, not per second.
  return StartPathMove({from, to}, speed);
}

void ECutScene::UpdatePathMove() {
  ECamera* camera = SceneCamera();
  if (camera == nullptr) {
    m_pathActive = false;
    return;
  }
  const int32_t steps = StepCount();
  // The camera moves only when the step count has changed; several frames within one step leave it
  // where it is.
  if (steps == m_pathSteps) return;
  // A counter that went backwards counts as no steps, which prevents a move in reverse.
  const int32_t passed = std::max(0, steps - m_pathSteps);
  m_pathSteps = steps;
  m_segmentDistance += m_pathSpeed * static_cast<float>(passed);
  // Distance beyond the segment's end carries over into the next one. At speed 2, three steps give
  // 6; on segments of 5 and 10 the camera then stands 1 into the second. The loop can pass several
  // short segments at once.
  while (m_segmentDistance >= m_segmentLength) {
    m_segmentDistance -= m_segmentLength;
    ++m_pathNode;
    if (m_pathNode + 1 >= m_pathNodes.size()) {
      const OstVector_cl& last = m_pathNodes.back();
      // Ends exactly on the last node and drops any distance left over.
      camera->SetAbsolutePosition(last.x, last.y, m_pathHeight);
      m_pathActive = false;
      return;
    }
    const OstVector_cl& a = m_pathNodes[m_pathNode];
    const OstVector_cl& b = m_pathNodes[m_pathNode + 1];
    const OstVector_cl d(b.x - a.x, b.y - a.y, 0.0f);
    m_segmentLength = Length(d);
    m_segmentDirection = m_segmentLength > 0.0f
                             ? OstVector_cl(d.x / m_segmentLength, d.y / m_segmentLength, 0.0f)
                             : OstVector_cl(0.0f, 0.0f, 0.0f);
    // A zero speed never leaves a segment; a zero-length one is passed.
    if (m_pathSpeed <= 0.0f && m_segmentLength > 0.0f) break;
  }
  const OstVector_cl& start = m_pathNodes[m_pathNode];
  // Computed from the segment's start, not added to the camera's present position, so rounding
  // errors do not pile up.
  camera->SetAbsolutePosition(start.x + m_segmentDirection.x * m_segmentDistance,
                              start.y + m_segmentDirection.y * m_segmentDistance, m_pathHeight);
}

// --- Rotation ---

void ECutScene::Rotate(const OstVector_cl& steps, float speed) {
  // The direction comes from the sign of each entry in steps and the sign of speed is dropped:
  // steps of (-90, 0, 10) at speed 30 turn yaw by -30 and roll by +30 per second. Axes with a zero
  // step are skipped later.
  const float magnitude = std::fabs(speed);
  m_rotateSteps = steps;
  m_rotateSpeed = OstVector_cl(std::copysign(magnitude, steps.x), std::copysign(magnitude, steps.y),
                               std::copysign(magnitude, steps.z));
  m_rotateDone = OstVector_cl(0.0f, 0.0f, 0.0f);
  m_rotateLastTime = m_time;
  // Steps of all zero start nothing and cancel a rotation in progress.
  m_rotateActive = steps.x != 0.0f || steps.y != 0.0f || steps.z != 0.0f;
}

void ECutScene::UpdateRotation() {
  ECamera* camera = SceneCamera();
  if (camera == nullptr) {
    m_rotateActive = false;
    return;
  }
  const float dt = static_cast<float>(m_time - m_rotateLastTime);
  m_rotateLastTime = m_time;
  float* done[3] = {&m_rotateDone.x, &m_rotateDone.y, &m_rotateDone.z};
  const float target[3] = {m_rotateSteps.x, m_rotateSteps.y, m_rotateSteps.z};
  const float speed[3] = {m_rotateSpeed.x, m_rotateSpeed.y, m_rotateSpeed.z};
  float turn[3] = {};
  bool finished = true;
  // Each axis runs by itself and may finish early. A yaw of 90 at speed 30 turns 15 in a call
  // covering 0.5 s and is done after 3 s.
  for (int axis = 0; axis < 3; ++axis) {
    const float left = target[axis] - *done[axis];
    if (left == 0.0f) continue;
    float step = speed[axis] * dt;
    // The last step is cut to what is left, so a long frame cannot overshoot the target.
    if (std::fabs(step) >= std::fabs(left)) {
      step = left;
    } else {
      finished = false;
    }
    turn[axis] = step;
    *done[axis] += step;
  }
  if (m_followMode != kFollowNone) {
    // Swings the offset around the target: yaw about the vertical, pitch
    // towards or away from it.
    const float yaw = turn[0] * kCutSceneRadPerDeg;
    const float c = std::cos(yaw), s = std::sin(yaw);
    const OstVector_cl o = m_followOffset;
    OstVector_cl swung(o.x * c - o.y * s, o.x * s + o.y * c, o.z);
    const float flat = std::sqrt(swung.x * swung.x + swung.y * swung.y);
    // An offset straight above or below the target has no horizontal direction to scale, so the
    // pitch is left out there.
    if (turn[1] != 0.0f && flat > 0.0f) {
      // The distance to the target is kept. An offset of (10, 0, 0) pitched by 30 becomes about
      // (8.66, 0, 5).
      const float elevation = std::atan2(swung.z, flat) + turn[1] * kCutSceneRadPerDeg;
      const float length = Length(swung);
      const float newFlat = length * std::cos(elevation);
      swung = OstVector_cl(swung.x / flat * newFlat, swung.y / flat * newFlat,
                           length * std::sin(elevation));
    }
    m_followOffset = swung;
  } else {
    const OstVector_cl angles = camera->GetOrientation();
    // Without a target the camera turns on the spot, and here the roll counts too.
    camera->SetOrientation(angles.x + turn[0], angles.y + turn[1], angles.z + turn[2]);
  }
  if (finished) m_rotateActive = false;
}

void ECutScene::SetCameraRotationTo(const OstVector_cl& angles) {
  // Takes effect at once, but an active follow turns the camera back to its target on the next
  // update.
  if (ECamera* camera = SceneCamera()) camera->SetOrientation(angles);
}

// --- Zoom and looks ---

void ECutScene::Zoom(float value, bool toHeight) {
  ECamera* camera = SceneCamera();
  if (camera == nullptr) return;
  const OstVector_cl at = camera->GetPosition();
  const float distance = toHeight ? value - at.z : value;
  // The camera moves along its line of sight, so with toHeight false a positive value goes
  // forwards and a negative one backwards.
  const OstVector_cl d = GetDirection();
  camera->SetAbsolutePosition(at.x + d.x * distance, at.y + d.y * distance, at.z + d.z * distance);
}

void ECutScene::LookAt(const OstVector_cl& from, const OstVector_cl& to) {
  ECamera* camera = SceneCamera();
  if (camera == nullptr) return;
  const OstVector_cl d(to.x - from.x, to.y - from.y, to.z - from.z);
  // Equal points give no direction, so the camera keeps its orientation.
  if (Length(d) <= 0.0f) return;
  // Only turns the camera, without moving it to from, and keeps its present roll.
  camera->SetOrientation(AnglesLookingAlong(d, camera->GetOrientation().z));
}

// The object is looked up by id each time instead of being held by pointer, so one that has left
// the scene yields false and UpdateFollow stops.
bool ECutScene::TargetPosition(OstVector_cl& at) const {
  if (m_followMode == kFollowPoint) {
    at = m_followPoint;
    return true;
  }
  EScene* scene = EScene::GetInstance();
  auto* object =
      scene != nullptr ? dynamic_cast<EGenericObject*>(scene->GetActor(m_followObject)) : nullptr;
  if (object == nullptr) return false;
  at = object->GetObjectPosition();
  return true;
}

// Remembers the starting orientation and time; UpdateFollow does the actual blending.
void ECutScene::BeginSmoothLook(bool smooth) {
  m_smoothLook = smooth;
  m_smoothStart = m_time;
  if (ECamera* camera = SceneCamera())
    m_smoothFrom = ECutSceneRotation::FromAngles(camera->GetOrientation());
}

void ECutScene::LookAtTarget(int objectId, bool smooth, float zoomSpeed, float zoomSec) {
  ECamera* camera = SceneCamera();
  EScene* scene = EScene::GetInstance();
  auto* object =
      scene != nullptr ? dynamic_cast<EGenericObject*>(scene->GetActor(objectId)) : nullptr;
  // If the camera or object is missing, a follow already in progress goes on unchanged.
  if (camera == nullptr || object == nullptr) return;
  const OstVector_cl at = object->GetObjectPosition();
  const OstVector_cl eye = camera->GetPosition();
  m_followMode = kFollowObject;
  m_followObject = objectId;
  // The vector from the target to the camera. Keeping it means the camera travels along when the
  // object moves.
  m_followOffset = OstVector_cl(eye.x - at.x, eye.y - at.y, eye.z - at.z);
  m_zoomDistance = 0.0f;
  m_zoomSpeed = zoomSpeed;
  m_zoomSec = zoomSec;
  // Both times start at the present, so the zoom does not count time from before this call.
  m_zoomStart = m_time;
  m_zoomLastTime = m_time;
  BeginSmoothLook(smooth);
}

void ECutScene::LookAtPoint(const OstVector_cl& point, bool smooth, float zoomSpeed,
                            float zoomSec) {
  ECamera* camera = SceneCamera();
  if (camera == nullptr) return;
  const OstVector_cl eye = camera->GetPosition();
  m_followMode = kFollowPoint;
  m_followPoint = point;
  m_followObject = -1;
  // The point stands still, so the camera moves only if a zoom is set or a rotation swings this
  // offset around it.
  m_followOffset = OstVector_cl(eye.x - point.x, eye.y - point.y, eye.z - point.z);
  m_zoomDistance = 0.0f;
  m_zoomSpeed = zoomSpeed;
  m_zoomSec = zoomSec;
  m_zoomStart = m_time;
  m_zoomLastTime = m_time;
  BeginSmoothLook(smooth);
}

void ECutScene::FollowTarget(int objectId, const OstVector_cl& offset, bool useCurrentOffset) {
  EScene* scene = EScene::GetInstance();
  auto* object = objectId >= 0 && scene != nullptr
                     ? dynamic_cast<EGenericObject*>(scene->GetActor(objectId))
                     : nullptr;
  ECamera* camera = SceneCamera();
  // A negative id or a missing object is the way to stop following, and it stops a running path
  // move too.
  if (object == nullptr || camera == nullptr) {
    m_followMode = kFollowNone;
    m_followObject = -1;
    m_pathActive = false;
    return;
  }
  const OstVector_cl at = object->GetObjectPosition();
  const OstVector_cl eye = camera->GetPosition();
  m_followMode = kFollowObject;
  m_followObject = objectId;
  // The offset is added along the world axes and does not turn with the object. A given offset
  // makes the camera jump there on the next update.
  m_followOffset =
      useCurrentOffset ? OstVector_cl(eye.x - at.x, eye.y - at.y, eye.z - at.z) : offset;
  m_zoomDistance = 0.0f;
  m_zoomSpeed = 0.0f;
  m_zoomSec = 0.0f;
  m_smoothLook = false;
}

void ECutScene::UpdateFollow() {
  ECamera* camera = SceneCamera();
  OstVector_cl at;
  if (camera == nullptr || !TargetPosition(at)) {
    m_followMode = kFollowNone;
    return;
  }
  // The timed zoom: the distance shrinks at the speed until its time ends.
  const double zoomEnd = m_zoomStart + m_zoomSec;
  // Time past the end of the zoom is not counted, so a long frame cannot zoom too far.
  const double until = std::min(m_time, zoomEnd);
  if (until > m_zoomLastTime) {
    m_zoomDistance += m_zoomSpeed * static_cast<float>(until - m_zoomLastTime);
    m_zoomLastTime = until;
  }
  const float length = Length(m_followOffset);
  OstVector_cl eye = at;
  if (length > 0.0f) {
    // The zoom shortens the offset without changing m_followOffset. With length 10, speed 2 and 3
    // s the distance is 6 and the scale 0.4, leaving the camera 4 away. A negative zoom speed
    // moves it outwards.
    const float scale = (length - m_zoomDistance) / length;
    eye = OstVector_cl(at.x + m_followOffset.x * scale, at.y + m_followOffset.y * scale,
                       at.z + m_followOffset.z * scale);
  }
  camera->SetAbsolutePosition(eye.x, eye.y, eye.z);
  const OstVector_cl view(at.x - eye.x, at.y - eye.y, at.z - eye.z);
  // When the camera sits on the target there is no line of sight, so the orientation stays as it
  // is.
  if (Length(view) <= 0.0f) return;
  // Roll is set to 0, so following levels a tilted camera.
  const OstVector_cl target = AnglesLookingAlong(view, 0.0f);
  if (!m_smoothLook) {
    camera->SetOrientation(target);
    return;
  }
  // The share of the smooth turn already done. The start stays fixed while the target is worked
  // out anew each time, so the turn also ends correctly on a moving object.
  const float t = static_cast<float>((m_time - m_smoothStart) / kSmoothLookSec);
  if (t >= 1.0f) {
    m_smoothLook = false;
    camera->SetOrientation(target);
    return;
  }
  const ECutSceneRotation now = ECutSceneRotation::Slerp(
      m_smoothFrom, ECutSceneRotation::FromAngles(target), std::max(0.0f, t));
  camera->SetOrientation(now.ToAngles());
}

OstVector_cl ECutScene::GetDirection() const {
  ECamera* camera = SceneCamera();
  // The fallback is the direction that belongs to angles of zero.
  if (camera == nullptr) return OstVector_cl(1.0f, 0.0f, 0.0f);
  return ECutSceneRotation::FromAngles(camera->GetOrientation()).Direction();
}
