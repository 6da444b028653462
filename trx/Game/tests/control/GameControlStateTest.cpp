// The camera's key accumulators, zoom bounds, edge scrolling and scroll
// cursor, the hidden key sequences and the double-click memory.
#include "Game/control/GameCameraInput.h"
#include "Game/control/GameInputState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Compares all four rates at once, so a key that leaks into a rate it should not touch fails the
// case as well. The zoom rate is not part of this and is checked separately where it matters.
void ExpectRates(const CameraInputState& s, float forward, float side, float yaw, float pitch) {
  EXPECT_FLOAT_EQ(s.forwardRate, forward);
  EXPECT_FLOAT_EQ(s.sideRate, side);
  EXPECT_FLOAT_EQ(s.yawRate, yaw);
  EXPECT_FLOAT_EQ(s.pitchRate, pitch);
}

TEST(CameraInputStateTest, CtrlTurnsHeldRightIntoTurningAndBack) {
  CameraInputState s;
  s.Right(1.0f);
  ExpectRates(s, 0.0f, -3000.0f, 0.0f, 0.0f);
  // The held key is moved from one rate to the other: the side rate goes from -3000 back to 0 and
  // the yaw rate takes 1400. The key mask changes with it, so a later release knows which rate to
  // take back.
  s.ToggleRotate(1.0f);
  ExpectRates(s, 0.0f, 0.0f, 1400.0f, 0.0f);
  EXPECT_EQ(s.heldKeys, kHeldTurnRight);
  s.ToggleRotate(-1.0f);
  ExpectRates(s, 0.0f, -3000.0f, 0.0f, 0.0f);
  s.Right(-1.0f);
  ExpectRates(s, 0.0f, 0.0f, 0.0f, 0.0f);
  EXPECT_EQ(s.heldKeys, 0);
}

TEST(CameraInputStateTest, ReleasingArrowsWhileCtrlHeldLeavesNoRate) {
  struct Key {
    void (CameraInputState::*press)(float);
  };
  // Pointers to the press methods let one loop run the same steps for all four arrows. Each arrow
  // is tried with ctrl pressed before it and after it, because the key may have to be converted
  // between moving and turning while it is held.
  const Key keys[] = {{&CameraInputState::Right},
                      {&CameraInputState::Left},
                      {&CameraInputState::Up},
                      {&CameraInputState::Down}};
  for (const Key& key : keys) {
    for (bool ctrlFirst : {false, true}) {
      CameraInputState s;
      if (ctrlFirst) s.ToggleRotate(1.0f);
      (s.*key.press)(1.0f);
      if (!ctrlFirst) s.ToggleRotate(1.0f);
      (s.*key.press)(-1.0f);
      // Ctrl is still down here. The arrow's release must undo the turning or tilting rate, not
      // the movement rate it may have started with.
      ExpectRates(s, 0.0f, 0.0f, 0.0f, 0.0f);
      // Letting go of ctrl must not bring back a movement rate for an arrow that is already up.
      s.ToggleRotate(-1.0f);
      ExpectRates(s, 0.0f, 0.0f, 0.0f, 0.0f);
      EXPECT_EQ(s.heldKeys, 0);
    }
  }
}

TEST(CameraInputStateTest, UnmatchedReleaseOrRepeatedPressLeavesNoRate) {
  CameraInputState s;
  // A release without a matching press must change nothing; simply subtracting the key's amount
  // would leave the camera drifting with no key down.
  s.Left(-1.0f);  // held before the game started
  ExpectRates(s, 0.0f, 0.0f, 0.0f, 0.0f);
  s.Up(1.0f);
  s.Up(1.0f);
  // The second press of a held key is not added, so the rate is 3000 and not 6000. One release is
  // then enough to reach 0.
  EXPECT_FLOAT_EQ(s.forwardRate, 3000.0f);
  s.Up(-1.0f);
  ExpectRates(s, 0.0f, 0.0f, 0.0f, 0.0f);
}

TEST(CameraInputStateTest, DisablingMovementClearsRatesAndTheirKeys) {
  CameraInputState s;
  s.Down(1.0f);
  s.ZoomIn(1.0f);
  // With the first switch off, both the forward rate and the zoom rate drop to 0 although their
  // keys are still physically down.
  s.SetEnables(false, true, true);
  ExpectRates(s, 0.0f, 0.0f, 0.0f, 0.0f);
  EXPECT_FLOAT_EQ(s.zoomRate, 0.0f);
  // The key was forgotten together with its rate, so this late release finds nothing to take back.
  // Clearing the rate alone would let the release push it away from 0 in the other direction.
  s.Down(-1.0f);
  EXPECT_FLOAT_EQ(s.forwardRate, 0.0f);
  s.ToggleRotate(1.0f);
  s.Left(1.0f);
  // The same rule for turning: Left was pressed with ctrl held, and the third switch clears the
  // yaw rate and its key before the release arrives.
  s.SetEnables(true, true, false);
  s.Left(-1.0f);
  EXPECT_FLOAT_EQ(s.yawRate, 0.0f);
}

// Pitch 90 with limits 40..70 and heights 2000..4000.
CameraZoomBounds Bounds() {
  return ComputeCameraZoomBounds(90.0f, 2000.0f, 4000.0f, 40.0f, 70.0f);
}

TEST(CameraZoomTest, BoundsFollowThePitch) {
  const CameraZoomBounds b = Bounds();
  // In numbers, 4000 / sin 70° - 2000 is about 2256.7, and the lower bound 2000 / sin 40° - 2000
  // is about 1111.4. The upper bound pairs the larger height with the larger angle, the lower
  // bound the smaller height with the smaller angle.
  EXPECT_NEAR(b.upper, 4000.0f / std::sin(70.0f * 3.14159265f / 180.0f) - 2000.0f, 0.1f);
  EXPECT_NEAR(b.lower, 2000.0f / std::sin(40.0f * 3.14159265f / 180.0f) - 2000.0f, 0.1f);
  // Limits of 0 degrees have a sine of 0, which would make a plain division infinite. The bounds
  // have to stay finite even then.
  const CameraZoomBounds zero = ComputeCameraZoomBounds(60.0f, 2000.0f, 4000.0f, 0.0f, 0.0f);
  EXPECT_TRUE(std::isfinite(zero.upper) && std::isfinite(zero.lower));
}

TEST(CameraZoomTest, KeyboardZoomPastABoundIsDroppedWhileTheWheelIsClipped) {
  const CameraZoomBounds b = Bounds();
  const float z = b.upper - 100.0f;
  // Raising the camera (negative amount) by 500 would pass the upper bound.
  EXPECT_TRUE(IsCameraZoomDropped(z, -500.0f, b));
  // From about 2156.7, an amount of -50 leads to 2206.7, still under the bound of 2256.7. The
  // amount of 500 in the next check lowers the camera to about 1656.7, well above the lower bound.
  EXPECT_FALSE(IsCameraZoomDropped(z, -50.0f, b));
  EXPECT_FALSE(IsCameraZoomDropped(z, 500.0f, b));
  // The wheel's first notch past the bound is dropped too; velocity already
  // built up is clipped to the bound.
  EXPECT_FLOAT_EQ(AddWheelZoom(0.0f, -500.0f, z, b), 0.0f);
  // The velocity of -80 and the notch of -50 add up to -130, but only 100 is left to the upper
  // bound, so the sum is cut to -100.
  EXPECT_FLOAT_EQ(AddWheelZoom(-80.0f, -50.0f, z, b), -100.0f);
  const float low = b.lower + 30.0f;
  // The lower bound mirrors the upper one. With 30 left, an amount of 40 is dropped, while a
  // velocity of 25 plus 20 makes 45 and is cut to 30.
  EXPECT_TRUE(IsCameraZoomDropped(low, 40.0f, b));
  EXPECT_FLOAT_EQ(AddWheelZoom(25.0f, 20.0f, low, b), 30.0f);
}

TEST(CameraZoomTest, WheelStepSpendsTheVelocity) {
  struct Case {
    float velocity, frameSec, step, after;
  };
  // The figures fit a speed of three times the velocity, but at least 1000 a second: 1000 over 0.1
  // s gives 300, while 100 over 0.05 s gives 50 and not 15. Where the step is larger than what is
  // left, as with -100 over 0.2 s, the velocity ends at 0 instead of changing sign. Velocities of
  // 1 and -0.5 are discarded without a step.
  const Case cases[] = {
      {1.0f, 0.1f, 0.0f, 0.0f},       {-0.5f, 0.1f, 0.0f, 0.0f},
      {100.0f, 0.05f, 50.0f, 50.0f},  {1000.0f, 0.1f, 300.0f, 700.0f},
      {-100.0f, 0.2f, -200.0f, 0.0f}, {-2000.0f, 0.1f, -600.0f, -1400.0f},
  };
  for (const Case& c : cases) {
    float velocity = c.velocity;
    // The velocity is passed by reference and reduced by the call, hence the local copy and the
    // check of the remainder afterwards.
    EXPECT_FLOAT_EQ(StepWheelZoom(velocity, c.frameSec), c.step) << c.velocity;
    EXPECT_FLOAT_EQ(velocity, c.after) << c.velocity;
  }
}

TEST(CameraEdgeScrollTest, EdgesGiveSpeedsAndFlags) {
  struct Case {
    int x, y;
    float forward, side;
    uint8_t flags;
  };
  // The border is wider than the outermost pixel: x 1, x 798 and y 598 still count on the 800 x
  // 600 screen. Left and top give positive amounts, right and bottom negative ones. A corner gets
  // the full 100 on both axes and both flags.
  const Case cases[] = {
      {400, 300, 0.0f, 0.0f, 0},
      {1, 300, 0.0f, 100.0f, kEdgeLeft},
      {798, 300, 0.0f, -100.0f, kEdgeRight},
      {0, 0, 100.0f, 100.0f, kEdgeLeft | kEdgeTop},
      {799, 598, -100.0f, -100.0f, kEdgeRight | kEdgeBottom},
  };
  for (const Case& c : cases) {
    const CameraEdgeScroll e = ComputeEdgeScroll(c.x, c.y, 800, 600, 0.1f);
    EXPECT_FLOAT_EQ(e.forward, c.forward) << c.x << "," << c.y;
    EXPECT_FLOAT_EQ(e.side, c.side) << c.x << "," << c.y;
    EXPECT_EQ(e.flags, c.flags) << c.x << "," << c.y;
  }
}

TEST(CameraScrollCursorTest, ImagesPerEdge) {
  struct Case {
    uint8_t flags;
    const char* image;
    int hotX, hotY;
  };
  // The hot spot follows the edges: right puts it at x 32, bottom at y 32, and the others leave 0.
  // The border flag replaces the image only, so the last case keeps the hot spot of its right and
  // bottom edges.
  const Case cases[] = {
      {kEdgeLeft, "base:UI/Game/cursor/cursor_direction_west01.dds", 0, 0},
      {kEdgeLeft | kEdgeBottom, "base:UI/Game/cursor/cursor_direction_southwest01.dds", 0, 32},
      {kEdgeLeft | kEdgeTop, "base:UI/Game/cursor/cursor_direction_northwest01.dds", 0, 0},
      {kEdgeRight, "base:UI/Game/cursor/cursor_direction_east01.dds", 32, 0},
      {kEdgeRight | kEdgeBottom, "base:UI/Game/cursor/cursor_direction_southeast01.dds", 32, 32},
      {kEdgeRight | kEdgeTop, "base:UI/Game/cursor/cursor_direction_northeast01.dds", 32, 0},
      {kEdgeBottom, "base:UI/Game/cursor/cursor_direction_south01.dds", 0, 32},
      {kEdgeTop, "base:UI/Game/cursor/cursor_direction_north01.dds", 0, 0},
      {kEdgeBorder | kEdgeRight | kEdgeBottom, "base:UI/Game/cursor/cursor_direction_border01.dds",
       32, 32},
  };
  for (const Case& c : cases) {
    // The frame counter belongs to the caller and carries the border cursor over to later calls,
    // so each case starts with its own at 0.
    int8_t frames = 0;
    const CameraScrollCursor cursor = ChooseScrollCursor(c.flags, frames);
    ASSERT_NE(cursor.image, nullptr);
    EXPECT_STREQ(cursor.image, c.image);
    EXPECT_EQ(cursor.hotX, c.hotX);
    EXPECT_EQ(cursor.hotY, c.hotY);
  }
  int8_t frames = 0;
  EXPECT_EQ(ChooseScrollCursor(0, frames).image, nullptr);
}

TEST(CameraScrollCursorTest, BorderCursorStaysThreeFrames) {
  int8_t frames = 0;
  const char* border = "base:UI/Game/cursor/cursor_direction_border01.dds";
  // The border flag is set in this call only. The counter passed along keeps the border image for
  // the next two calls, and the fourth call shows the plain direction again with the counter back
  // at 0.
  EXPECT_STREQ(ChooseScrollCursor(kEdgeBorder | kEdgeLeft, frames).image, border);
  EXPECT_STREQ(ChooseScrollCursor(kEdgeLeft, frames).image, border);
  EXPECT_STREQ(ChooseScrollCursor(kEdgeLeft, frames).image, border);
  EXPECT_STREQ(ChooseScrollCursor(kEdgeLeft, frames).image,
               "base:UI/Game/cursor/cursor_direction_west01.dds");
  EXPECT_EQ(frames, 0);
}

TEST(KeySequenceTest, LateKeyKeepsTheStepAndRestartsTheWindow) {
  KeySequence seq(5);
  EXPECT_FALSE(seq.Press(1, 100));  // not started
  EXPECT_EQ(seq.GetStep(), 0);
  EXPECT_FALSE(seq.Press(0, 100));
  // The step is a bit mask with one bit for each key done, so it runs 1, 3, 7, 15. This key comes
  // 1100 - 100 = 1000 ms after the first and is not counted, but the window now starts at 1100,
  // which puts 2099 in time by 999 ms.
  EXPECT_FALSE(seq.Press(1, 1100));  // exactly 1000 ms: late
  EXPECT_EQ(seq.GetStep(), 1);
  EXPECT_FALSE(seq.Press(1, 2099));  // in time after the restarted window
  EXPECT_EQ(seq.GetStep(), 3);
  EXPECT_FALSE(seq.Press(3, 2100));  // wrong key for the step
  EXPECT_EQ(seq.GetStep(), 3);
  EXPECT_FALSE(seq.Press(2, 2200));
  EXPECT_FALSE(seq.Press(3, 2300));
  EXPECT_EQ(seq.GetStep(), 15);
  // 3300 - 2300 is 1000 ms, too late again, yet the four finished keys are kept. Pressing the last
  // key once more 100 ms later completes the sequence and sets the step back to 0.
  EXPECT_FALSE(seq.Press(4, 3300));  // late last key
  EXPECT_EQ(seq.GetStep(), 15);
  EXPECT_TRUE(seq.Press(4, 3400));
  EXPECT_EQ(seq.GetStep(), 0);
  // Key numbers outside the sequence, here 5 and -1 for one of five keys, are refused.
  EXPECT_FALSE(seq.Press(5, 3400));
  EXPECT_FALSE(seq.Press(-1, 3400));
}

TEST(KeySequenceTest, WindowSurvivesTheClockWrapping) {
  KeySequence seq(4);
  // The second key comes after the 32-bit millisecond counter has wrapped. Unsigned subtraction
  // still gives 0x10 - 0xFFFFFF00 = 0x110, which is 272 ms and inside the window.
  seq.Press(0, 0xFFFFFF00u);
  seq.Press(1, 0x00000010u);
  EXPECT_EQ(seq.GetStep(), 3);
  seq.Press(2, 0x00000020u);
  EXPECT_TRUE(seq.Press(3, 0x00000030u));
}

TEST(LeftClickMemoryTest, DoubleClickNeedsAnIntervalBetweenZeroAnd400) {
  LeftClickMemory memory;
  EXPECT_FALSE(memory.RegisterClick(100));
  EXPECT_FALSE(memory.RegisterClick(100));  // same millisecond
  // 499 - 100 is 399 ms, the longest interval that counts. This click is remembered in turn, so
  // the next one at 899 is measured from 499 and fails at exactly 400.
  EXPECT_TRUE(memory.RegisterClick(499));
  EXPECT_FALSE(memory.RegisterClick(899));  // exactly 400
  memory.SetLastObjectId(7);
  memory.Reset();
  EXPECT_EQ(memory.GetLastObjectId(), LeftClickMemory::kNoObject);
  EXPECT_FALSE(memory.RegisterClick(50));
}

}  // namespace
