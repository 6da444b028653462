// The game camera's process-wide input: the rates the key handlers
// accumulate, the held-key bits, the enables and the mouse orbit and border
// cursor state, and the arithmetic the frame turns them into movement with
// (zoom bounds, wheel velocity, edge scrolling, the scroll cursor image).
// One copy for the program: a released key takes back exactly what its
// press added, so a new game keeps the accumulators. Main thread only.
#pragma once

#include <cstdint>

#include "Game/control/GameControl.h"

// Held-key bits: the low nibble holds arrow keys moving the camera, the high
// nibble the same keys turning it.
enum CameraHeldKey : uint8_t {
  kHeldMoveRight = 0x01,
  kHeldMoveLeft = 0x02,
  kHeldMoveUp = 0x04,
  kHeldMoveDown = 0x08,
  kHeldTurnRight = 0x10,
  kHeldTurnLeft = 0x20,
  kHeldTurnUp = 0x40,
  kHeldTurnDown = 0x80,
};

// Edge-scroll flags of the Game (bit 0x80: a corner was pulled back inside
// the map boundary).
enum CameraEdgeFlag : uint8_t {
  kEdgeRight = 0x01,
  kEdgeLeft = 0x02,
  kEdgeTop = 0x04,
  kEdgeBottom = 0x08,
  kEdgeBorder = 0x80,
};

struct CameraInputState {
  // Rates per second in screen units (pitch, yaw) or world units.
  float pitchRate = 0.0f;
  float yawRate = 0.0f;
  float forwardRate = 0.0f;
  float sideRate = 0.0f;
  float zoomRate = 0.0f;
  uint8_t heldKeys = 0;
  bool rotateModifier = false;
  bool jumpToSquadHeld = false;
  bool jumpToIdleSquadHeld = false;
  bool moveXYEnabled = true;
  bool moveZEnabled = true;
  bool rotationEnabled = true;
  bool orbitActive = false;
  float orbitStartX = 0.0f;
  float orbitStartY = 0.0f;
  int8_t borderCursorFrames = 0;
  // Above 0 the player cannot move the camera.
  int lockCount = 0;

  // Back to the start state (tests; the program never resets it).
  void Reset() { *this = CameraInputState{}; }

  // Key handlers; value is +1 on press, -1 on release.
  void TiltCamDown(float value) { pitchRate += 700.0f * value; }
  void TiltCamUp(float value) { pitchRate -= 700.0f * value; }
  void Right(float value);
  void Left(float value);
  void Up(float value);
  void Down(float value);
  void ZoomIn(float value) { zoomRate += 2000.0f * value; }
  void ZoomOut(float value) { zoomRate -= 2000.0f * value; }
  // Ctrl: arrow keys held as movement turn into keys held as rotation on a
  // press, and back on a release, moving their contributions along.
  void ToggleRotate(float value);

  // Disabling XY or Z movement clears the forward, side and zoom rates;
  // disabling rotation clears the yaw rate.
  void SetEnables(bool xy, bool z, bool rotation);
};

CameraInputState& GetCameraInputState();

// The camera's height bounds for its pitch: the highest and lowest camera z
// a zoom may reach (pitch and limits in degrees).
struct CameraZoomBounds {
  float upper = 0.0f;
  float lower = 0.0f;
};
CameraZoomBounds ComputeCameraZoomBounds(float pitchDeg, float minHeight, float maxHeight,
                                         float minPitchDeg, float maxPitchDeg);

// True when a zoom by amount (positive lowers the camera) from cameraZ
// would leave the bounds and must be dropped rather than clipped.
bool IsCameraZoomDropped(float cameraZ, float amount, const CameraZoomBounds& bounds);

// Adds the wheel movement to the zoom velocity, dropping a movement past a
// bound and clipping the velocity so the camera stays inside them.
float AddWheelZoom(float velocity, float wheel, float cameraZ, const CameraZoomBounds& bounds);

// One frame of the wheel zoom: returns the step and lowers the velocity by
// it (to 0 at |velocity| <= 1 or when it would change sign).
float StepWheelZoom(float& velocity, float frameSec);

// Edge scrolling for a cursor at (x, y) pixels on a width x height screen:
// adds the edge flags and returns the forward and side speeds of the frame.
struct CameraEdgeScroll {
  float forward = 0.0f;
  float side = 0.0f;
  uint8_t flags = 0;
};
CameraEdgeScroll ComputeEdgeScroll(int x, int y, int width, int height, float frameSec);

// The cursor image while the view scrolls at an edge; null image when no
// flag is set. Updates the border cursor frame count (0x80 sets it to 3;
// it counts down by one per call).
struct CameraScrollCursor {
  const char* image = nullptr;
  int hotX = 0;
  int hotY = 0;
};
CameraScrollCursor ChooseScrollCursor(uint8_t flags, int8_t& borderFrames);

// What the camera reads of the mouse and shows with the cursor; installed by
// the input and interface layers (until then no cursor, wheel or orbit).
class GameCameraPointer {
 public:
  virtual ~GameCameraPointer() = default;
  // The interface cursor's position in screen pixels; false without one.
  virtual bool GetCursor(int& x, int& y) const {
    (void)x, (void)y;
    return false;
  }
  // The wheel movement since the last call.
  virtual float TakeWheel() { return 0.0f; }
  // The middle button or an Alt key is held.
  virtual bool IsOrbitHeld() const { return false; }
  virtual bool IsLeftButtonHeld() const { return false; }
  virtual void GetScaledDelta(float& dx, float& dy) const { dx = dy = 0.0f; }
  virtual void FreezeCursor(bool frozen) { (void)frozen; }
  virtual bool IsHardwareCursor() const { return false; }
  virtual bool IsIngameMenuOpen() const { return false; }
  // The interface's scroll lock (raised while the command menu is open):
  // above 0 the camera does not scroll at the screen edges.
  virtual int GetEdgeScrollLock() const { return 0; }
  virtual void SetCursorImage(const char* image, int hotX, int hotY) {
    (void)image, (void)hotX, (void)hotY;
  }

  // Never null; Set(nullptr) installs the default again.
  static GameCameraPointer* Get();
  static void Set(GameCameraPointer* pointer);
};

// The game camera's frame: the key rates, the jump keys' following, the
// mouse orbit and edge scrolling, the wheel zoom and the movement of the
// scene's ECamera, for the game the key handlers act on (GetKeyGame).
class GameCameraInputControl : public GameCameraControl {
 public:
  void ApplyInput(float frameSec) override;
  void UpdateEdgeScrollCursor() override;
  void Lock() override;
  void Unlock() override;
  void GetEnables(bool& xy, bool& z, bool& rotation) const override;
  void SetEnables(bool xy, bool z, bool rotation) override;
};
