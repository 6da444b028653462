/*
 * Turns held camera keys into movement and rotation rates, limits and spends mouse wheel zoom, and
 * gives scroll speed and cursor image for a pointer at the screen edge. The key handlers work on a
 * CameraInputState, whose heldKeys records how each arrow key was counted, so that a release or a
 * mode change undoes exactly that. The bounds from ComputeCameraZoomBounds limit what AddWheelZoom
 * stores as velocity, and StepWheelZoom then spends that velocity frame by frame. The edge flags
 * set by ComputeEdgeScroll are the kind that ChooseScrollCursor reads.
 */
#include "Game/control/GameCameraInput.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kCameraMoveRate = 3000.0f;
constexpr float kCameraYawRate = 1400.0f;
constexpr float kCameraPitchRate = 700.0f;
// Multiplied by the frame time in ComputeEdgeScroll, so a frame of 0.02 s scrolls by 20 units.
constexpr float kCameraEdgeScrollRate = 1000.0f;
constexpr float kCameraDegToRad = 3.14159265358979f / 180.0f;

// What one held arrow key adds to the rates as movement and as rotation.
struct CameraArrowKeyRates {
  uint8_t moveBit;
  uint8_t turnBit;
  float forward, side;  // movement contribution of a press
  float yaw, pitch;     // rotation contribution of a press
};
constexpr CameraArrowKeyRates kCameraArrowRight{kHeldMoveRight,   kHeldTurnRight, 0.0f,
                                                -kCameraMoveRate, kCameraYawRate, 0.0f};
constexpr CameraArrowKeyRates kCameraArrowLeft{kHeldMoveLeft,   kHeldTurnLeft,   0.0f,
                                               kCameraMoveRate, -kCameraYawRate, 0.0f};
constexpr CameraArrowKeyRates kCameraArrowUp{kHeldMoveUp, kHeldTurnUp, kCameraMoveRate,
                                             0.0f,        0.0f,        -kCameraPitchRate};
constexpr CameraArrowKeyRates kCameraArrowDown{kHeldMoveDown, kHeldTurnDown, -kCameraMoveRate,
                                               0.0f,          0.0f,          kCameraPitchRate};
constexpr CameraArrowKeyRates kCameraArrowKeys[] = {kCameraArrowRight, kCameraArrowLeft,
                                                    kCameraArrowUp, kCameraArrowDown};

// A sign of 1 adds the key's share and -1 takes it back. Shares are summed, so Right (-3000) and
// Left (+3000) held together give a side rate of 0, and releasing one restores the other's full
// rate.
void AddCameraMove(CameraInputState& state, const CameraArrowKeyRates& key, float sign) {
  state.forwardRate += key.forward * sign;
  state.sideRate += key.side * sign;
}

void AddCameraTurn(CameraInputState& state, const CameraArrowKeyRates& key, float sign) {
  state.yawRate += key.yaw * sign;
  state.pitchRate += key.pitch * sign;
}

// A press adds the key's contribution once; a release takes back only what
// a press added, so a release without its press (a key already down when
// the game started) or a repeated press leaves no rate behind.
void ApplyCameraArrowKey(CameraInputState& state, const CameraArrowKeyRates& key, float value) {
  const bool pressed = value > 0.0f;
  if (pressed) {
    // Either bit counts as held, so a repeated press is ignored whichever mode the key was counted
    // in.
    if ((state.heldKeys & (key.moveBit | key.turnBit)) != 0) return;
    if (state.rotateModifier) {
      state.heldKeys |= key.turnBit;
      AddCameraTurn(state, key, 1.0f);
    } else {
      state.heldKeys |= key.moveBit;
      AddCameraMove(state, key, 1.0f);
    }
    return;
  }
  // The recorded bit decides what is taken back, not the present rotateModifier, so the rate
  // removed is the one that was added.
  if ((state.heldKeys & key.turnBit) != 0) {
    state.heldKeys &= static_cast<uint8_t>(~key.turnBit);
    AddCameraTurn(state, key, -1.0f);
  } else if ((state.heldKeys & key.moveBit) != 0) {
    state.heldKeys &= static_cast<uint8_t>(~key.moveBit);
    AddCameraMove(state, key, -1.0f);
  }
}

}  // namespace

void CameraInputState::Right(float value) {
  ApplyCameraArrowKey(*this, kCameraArrowRight, value);
}
void CameraInputState::Left(float value) {
  ApplyCameraArrowKey(*this, kCameraArrowLeft, value);
}
void CameraInputState::Up(float value) {
  ApplyCameraArrowKey(*this, kCameraArrowUp, value);
}
void CameraInputState::Down(float value) {
  ApplyCameraArrowKey(*this, kCameraArrowDown, value);
}

// Moves the share of each held arrow key from one mode to the other, so the camera changes from
// moving to turning without a new key press. With Up held, a press takes 3000 off forwardRate and
// adds -700 to pitchRate; the release does the reverse.
void CameraInputState::ToggleRotate(float value) {
  const bool pressed = value > 0.0f;
  rotateModifier = pressed;
  for (const CameraArrowKeyRates& key : kCameraArrowKeys) {
    const uint8_t from = pressed ? key.moveBit : key.turnBit;
    // Keys that are not held in the mode being left are skipped, so a repeated press or release of
    // the modifier changes no rate.
    if ((heldKeys & from) == 0) continue;
    heldKeys = static_cast<uint8_t>((heldKeys & ~from) | (pressed ? key.turnBit : key.moveBit));
    if (pressed) {
      AddCameraMove(*this, key, -1.0f);
      AddCameraTurn(*this, key, 1.0f);
    } else {
      AddCameraTurn(*this, key, -1.0f);
      AddCameraMove(*this, key, 1.0f);
    }
  }
}

void CameraInputState::SetEnables(bool xy, bool z, bool rotation) {
  moveXYEnabled = xy;
  moveZEnabled = z;
  rotationEnabled = rotation;
  // The keys whose contribution is cleared are no longer held, so their
  // release takes nothing back a second time.
  if (!xy || !z) {
    forwardRate = sideRate = zoomRate = 0.0f;
    heldKeys &=
        static_cast<uint8_t>(~(kHeldMoveRight | kHeldMoveLeft | kHeldMoveUp | kHeldMoveDown));
  }
  // Only yaw and its two keys are cleared here. The pitch rate and the up and down turn bits stay
  // together, so releasing those keys still takes their share back.
  if (!rotation) {
    yawRate = 0.0f;
    heldKeys &= static_cast<uint8_t>(~(kHeldTurnRight | kHeldTurnLeft));
  }
}

CameraInputState& GetCameraInputState() {
  static CameraInputState state;
  return state;
}

// Scales both height limits by the sine of the present pitch and gives them relative to minHeight.
// With heights 100 to 1000, pitch limits 30 to 90 and a pitch of 30 degrees, upper is 0.5 * 1000 /
// 1 - 100 = 400 and lower is 0.5 * 100 / 0.5 - 100 = 0.
CameraZoomBounds ComputeCameraZoomBounds(float pitchDeg, float minHeight, float maxHeight,
                                         float minPitchDeg, float maxPitchDeg) {
  const float sinPitch = std::fabs(std::sin(pitchDeg * kCameraDegToRad));
  const float sinMax = std::sin(maxPitchDeg * kCameraDegToRad);
  const float sinMin = std::sin(minPitchDeg * kCameraDegToRad);
  CameraZoomBounds bounds;
  // Pitch limits of 0 (a damaged map) would divide by zero: no zoom room.
  bounds.upper = std::fabs(sinMax) > 1e-6f ? sinPitch * maxHeight / sinMax - minHeight : 0.0f;
  bounds.lower = std::fabs(sinMin) > 1e-6f ? sinPitch * minHeight / sinMin - minHeight : 0.0f;
  return bounds;
}

// A positive amount lowers the camera and a negative one raises it. The sign is tested with the
// bound, so a camera already outside may still move back: at z 950 with upper 900, an amount of 20
// is kept although 930 is still too high.
bool IsCameraZoomDropped(float cameraZ, float amount, const CameraZoomBounds& bounds) {
  const float h = cameraZ - amount;
  return ((h < 0.0f || h < bounds.lower) && amount > 0.0f) || (h > bounds.upper && amount < 0.0f);
}

// Adds the wheel to the zoom still to be done and cuts the sum at the bounds. At z 300 with lower
// 100, a velocity of 150 and a wheel of 100 make 250, which is cut to 200 so that the camera ends
// at 100.
float AddWheelZoom(float velocity, float wheel, float cameraZ, const CameraZoomBounds& bounds) {
  if (IsCameraZoomDropped(cameraZ, wheel, bounds)) wheel = 0.0f;
  velocity += wheel;
  // Camera z after the zoom is cameraZ - velocity.
  if (velocity < 0.0f) velocity = std::max(velocity, cameraZ - bounds.upper);
  // Tested after the upper bound on purpose: with the camera above that bound, the line before can
  // turn a negative velocity positive, and the result must then respect the lower bound too.
  if (velocity > 0.0f) velocity = std::min(velocity, cameraZ - bounds.lower);
  return velocity;
}

// Returns this frame's step and takes it off the velocity. The speed is three times what is left
// but at least 1000 per second, so the zoom slows down yet still finishes: 600 left and a 0.01 s
// frame give a step of 18 and leave 582. A rest of 1 or less is dropped.
float StepWheelZoom(float& velocity, float frameSec) {
  if (std::fabs(velocity) <= 1.0f) {
    velocity = 0.0f;
    return 0.0f;
  }
  if (velocity > 0.0f) {
    const float step = frameSec * std::max(3.0f * velocity, 1000.0f);
    velocity = std::max(0.0f, velocity - step);
    return step;
  }
  const float step = frameSec * std::min(3.0f * velocity, -1000.0f);
  velocity = std::min(0.0f, velocity - step);
  return step;
}

// The outer two pixels on each side count as the edge: on a width of 800, x up to 1 is left and x
// from 798 is right. The axes are tested apart, so a corner sets two flags and scrolls both ways.
CameraEdgeScroll ComputeEdgeScroll(int x, int y, int width, int height, float frameSec) {
  CameraEdgeScroll scroll;
  if (x <= 1) {
    scroll.side = kCameraEdgeScrollRate * frameSec;
    scroll.flags |= kEdgeLeft;
  } else if (x >= width - 2) {
    scroll.side = -kCameraEdgeScrollRate * frameSec;
    scroll.flags |= kEdgeRight;
  }
  if (y <= 1) {
    scroll.forward = kCameraEdgeScrollRate * frameSec;
    scroll.flags |= kEdgeTop;
  } else if (y >= height - 2) {
    scroll.forward = -kCameraEdgeScrollRate * frameSec;
    scroll.flags |= kEdgeBottom;
  }
  return scroll;
}

namespace {

// Expects at least one flag set, because whatever is left after the other tests gets the north
// image. Right and bottom edges give an offset of 32, the others 0.
CameraScrollCursor PickCameraScrollCursor(uint8_t flags, int8_t& borderFrames) {
  static const char* const kBorder = "base:UI/Game/cursor/cursor_direction_border01.dds";
  static const char* const kSouthWest = "base:UI/Game/cursor/cursor_direction_southwest01.dds";
  static const char* const kWest = "base:UI/Game/cursor/cursor_direction_west01.dds";
  static const char* const kNorthWest = "base:UI/Game/cursor/cursor_direction_northwest01.dds";
  static const char* const kSouthEast = "base:UI/Game/cursor/cursor_direction_southeast01.dds";
  static const char* const kEast = "base:UI/Game/cursor/cursor_direction_east01.dds";
  static const char* const kNorthEast = "base:UI/Game/cursor/cursor_direction_northeast01.dds";
  static const char* const kSouth = "base:UI/Game/cursor/cursor_direction_south01.dds";
  static const char* const kNorth = "base:UI/Game/cursor/cursor_direction_north01.dds";
  const bool left = (flags & kEdgeLeft) != 0;
  const bool right = (flags & kEdgeRight) != 0;
  const bool top = (flags & kEdgeTop) != 0;
  const bool bottom = (flags & kEdgeBottom) != 0;
  // The border image outlasts its flag so that it does not flicker: the count is set to 3, the
  // caller lowers it to 2 in the same call, and two more calls still show the border.
  if ((flags & kEdgeBorder) != 0 || borderFrames > 0) {
    if ((flags & kEdgeBorder) != 0) borderFrames = 3;
    return {kBorder, right ? 32 : 0, bottom ? 32 : 0};
  }
  if (left && !top) return {bottom ? kSouthWest : kWest, 0, bottom ? 32 : 0};
  if (left) return {kNorthWest, 0, 0};
  if (right && !top) return {bottom ? kSouthEast : kEast, 32, bottom ? 32 : 0};
  if (right) return {kNorthEast, 32, 0};
  if (!top) return {kSouth, 0, 32};
  return {kNorth, 0, 0};
}

}  // namespace

// Without flags the cursor stays as default constructed, but the count still runs down, so a
// border hold also expires while the pointer is away from the edges.
CameraScrollCursor ChooseScrollCursor(uint8_t flags, int8_t& borderFrames) {
  CameraScrollCursor cursor;
  if (flags != 0) cursor = PickCameraScrollCursor(flags, borderFrames);
  if (borderFrames > 0) --borderFrames;
  return cursor;
}
