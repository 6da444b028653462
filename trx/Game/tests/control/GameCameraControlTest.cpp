// The camera's frame on the real ECamera with a fake pointer and injected
// frame times: keyboard and wheel zoom at the bounds, edge scrolling and the
// pause rules, the jump keys' following, the border cursor and the lock.
#include "Game/control/GameCameraInput.h"
#include "Game/control/GameInputActions.h"
#include "game/GameFakes.h"

#include "baselib_test/ConsoleVarScope.h"
#include "baselib/console/BLBaseVars.h"
#include "world/geometry/EPolygon.h"
#include "gfx/engine/RendererVars.h"
#include "objects/core/EGenericObject.h"
#include "objects/persons/EPerson.h"
#include "objects/persons/RoleInfo.h"
#include "world/scene/ESceneRegistries.h"
#include "world/view/ECamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using baselib_test::ConsoleVarScope;
using game_test::GameFixture;

// Drives the camera control frame by frame with chosen frame times and checks where the real
// camera ends up. Input comes from the shared camera input state and from the fakes here, which
// the fixture installs for the control to find. ApplyInput turns input into movement, zoom and
// edge flags on the game, and UpdateEdgeScrollCursor then picks the cursor from those flags, so it
// follows ApplyInput within a frame. Later tests call the jump, entry point, height, boundary and
// orbit functions directly.
class FakePointer : public GameCameraPointer {
 public:
  bool GetCursor(int& x, int& y) const override {
    x = cursorX;
    y = cursorY;
    return true;
  }
  float TakeWheel() override {
    // Taking the wheel empties it, so a turn set by a test acts in one frame only and later frames
    // see 0.
    const float w = wheel;
    wheel = 0.0f;
    return w;
  }
  void SetCursorImage(const char* image, int hotX, int hotY) override {
    // Image and hot spot go into one string, so a test can compare the whole sequence of cursors
    // at once.
    images.push_back(std::string(image) + " " + std::to_string(hotX) + "," + std::to_string(hotY));
  }
  int GetEdgeScrollLock() const override { return scrollLock; }
  int scrollLock = 0;
  int cursorX = 400;
  int cursorY = 300;
  float wheel = 0.0f;
  std::vector<std::string> images;
};

// Records the jump and orbit requests and does not move the camera, so a test sees what the
// control asked for. A request for the next unit, -1, puts the focus on 7.
class FollowingKeys : public GameKeyServices {
 public:
  bool JumpToSquadUnit(Game& game, int unitId, bool) override {
    jumps.push_back(unitId);
    game.SetFocusedUnitId(unitId == -1 ? 7 : unitId);
    return true;
  }
  void OrbitCamera(Game&, float a, float b) override { orbits.push_back({a, b}); }
  std::vector<int> jumps;
  std::vector<std::pair<float, float>> orbits;
};

// Lets a test choose the vehicle type, which decides whether the squad jump stops at the vehicle.
class JumpSquadVehicle : public EGenericObject {
 public:
  explicit JumpSquadVehicle(int type) : EGenericObject(ACTOR_VEHICLE), type_(type) {}
  int GetVehicleType() const override { return type_; }

 private:
  int type_;
};

class JumpPlainRole : public RoleInfo {
 public:
  JumpPlainRole(EPerson* person, PersonRole role) : RoleInfo(person, role) {}
};

// Registered as the role creator before the test assigns ROLE_SQUAD, so that those persons get
// this plain role.
std::unique_ptr<RoleInfo> MakeJumpPlainRole(EPerson* person, PersonRole role) {
  return std::make_unique<JumpPlainRole>(person, role);
}

class GameCameraControlTest : public GameFixture {
 protected:
  void SetUp() override {
    // The base fixture goes first, since the steps below use the game and the scene it provides.
    // The shared input state is cleared so that no key from another test counts as held.
    GameFixture::SetUp();
    GameCameraControl::Set(&control);
    GameCameraPointer::Set(&pointer);
    GameKeyServices::Set(&keys);
    GetCameraInputState().Reset();
    GiveMission();
    SetKeyGame(game.get());
    camera.SetHeightLimits(2000.0f, 4000.0f);
    camera.SetPitchLimits(40.0f, 70.0f);
    // The camera looks along +x, 60 degrees down. Forward and back therefore show in x, left and
    // right in y, and the tests rely on this.
    camera.SetOrientation(0.0f, 60.0f, 0.0f);
    camera.SetPositionDirect(0.0f, 0.0f, 1600.0f);
    scene.SetSceneCamera(&camera);
  }
  void TearDown() override {
    // The scene and the key game are detached while the camera and the game still exist. The reset
    // also releases the keys that some tests leave pressed.
    scene.SetSceneCamera(nullptr);
    SetKeyGame(nullptr);
    GetCameraInputState().Reset();
    GameKeyServices::Set(nullptr);
    GameCameraPointer::Set(nullptr);
    GameFixture::TearDown();
  }
  CameraZoomBounds Bounds() const {
    // The pitch and limits repeat those given to the camera in SetUp; change both together.
    return ComputeCameraZoomBounds(60.0f, 2000.0f, 4000.0f, 40.0f, 70.0f);
  }

  // The screen is 800 by 600, so the pointer's default of 400, 300 is the centre, and x = 0 and x
  // = 799 are the left and right edges.
  ConsoleVarScope xres_{r_xres, 800.0f};
  ConsoleVarScope yres_{r_yres, 600.0f};
  ConsoleVarScope scroll_{tx_scrollspeed, 1.0f};
  GameCameraInputControl control;
  FakePointer pointer;
  FollowingKeys keys;
  ECamera camera;
};

TEST_F(GameCameraControlTest, KeyboardZoomPastTheUpperBoundIsDroppedTheWheelClipped) {
  CameraInputState& state = GetCameraInputState();
  state.ZoomOut(1.0f);  // raises the camera: 1600 + 200 passes the bound (~1686)
  control.ApplyInput(0.1f);
  EXPECT_FLOAT_EQ(camera.GetStoredPosition().z, 1600.0f);
  EXPECT_EQ(game->GetKeyboardZoomTotal(), 0);
  // A negative value releases what the positive one pressed. Without this the zoom in below would
  // work against a zoom out still held.
  state.ZoomOut(-1.0f);
  state.ZoomIn(1.0f);
  control.ApplyInput(0.1f);
  EXPECT_LT(camera.GetStoredPosition().z, 1600.0f);
  // A tenth of a second moves 200 units, and only a step that was carried out is added to the
  // total; the dropped one above left it at 0.
  EXPECT_EQ(game->GetKeyboardZoomTotal(), -200);
  state.ZoomIn(-1.0f);

  camera.SetPositionDirect(0.0f, 0.0f, 1600.0f);
  game->ZoomVelocity() = -80.0f;
  pointer.wheel = -50.0f;
  control.ApplyInput(0.01f);
  // With the bound near 1686 the limit is about -86. The wheel drives the velocity from -80 beyond
  // that, it is cut back to -86, and this frame uses up 10, which leaves about -76. A negative
  // velocity raises the camera.
  const float limit = 1600.0f - Bounds().upper;          // the velocity's clip
  EXPECT_FLOAT_EQ(game->ZoomVelocity(), limit + 10.0f);  // less this frame's step
  EXPECT_GT(camera.GetStoredPosition().z, 1600.0f);
}

TEST_F(GameCameraControlTest, TheInterfacesScrollLockStopsOnlyTheEdgeScroll) {
  pointer.cursorX = 0;
  // The pointer stands on the left edge, so only the lock keeps the camera from scrolling.
  pointer.scrollLock = 1;
  pointer.wheel = 120.0f;
  control.ApplyInput(0.1f);
  EXPECT_EQ(game->EdgeScrollFlags(), 0);
  EXPECT_FLOAT_EQ(camera.GetStoredPosition().y, 0.0f);
  EXPECT_GT(game->ZoomVelocity(), 0.0f);  // the wheel still zooms
  pointer.scrollLock = 0;
  control.ApplyInput(0.1f);
  EXPECT_EQ(game->EdgeScrollFlags(), kEdgeLeft);
  // Left shows as a change in y because the camera looks along +x.
  EXPECT_NE(camera.GetStoredPosition().y, 0.0f);
}

TEST_F(GameCameraControlTest, EdgeScrollWhilePausedOnlyAtDifficultyZero) {
  pointer.cursorX = 0;
  {
    // The difficulty is set before the pause, as the pause itself decides about the camera lock:
    // at difficulty 1 it raises the lock count, and Resume lowers it again.
    ConsoleVarScope difficulty(tx_difficulty, 0.0f);
    game->Pause(true);
    GetCameraInputState().Left(1.0f);
    control.ApplyInput(0.1f);
    EXPECT_EQ(game->EdgeScrollFlags(), kEdgeLeft);
    EXPECT_NE(camera.GetStoredPosition().y, 0.0f);
    GetCameraInputState().Left(-1.0f);
    game->Resume();
  }
  // Back to the starting place, so that the second half can compare against 0.
  camera.SetPositionDirect(0.0f, 0.0f, 1600.0f);
  ConsoleVarScope difficulty(tx_difficulty, 1.0f);
  game->Pause(true);
  EXPECT_EQ(GetCameraInputState().lockCount, 1);
  // Edge and key both ask for a move to the left here, and the lock has to stop both.
  GetCameraInputState().Left(1.0f);
  control.ApplyInput(0.1f);
  EXPECT_EQ(game->EdgeScrollFlags(), 0);
  EXPECT_FLOAT_EQ(camera.GetStoredPosition().x, 0.0f);
  EXPECT_FLOAT_EQ(camera.GetStoredPosition().y, 0.0f);
  game->Resume();
  EXPECT_EQ(GetCameraInputState().lockCount, 0);
}

TEST_F(GameCameraControlTest, HeldJumpKeyFollowsTheFocusedUnitAndSkipsMovement) {
  CameraInputState& state = GetCameraInputState();
  state.jumpToSquadHeld = true;
  game->SetFocusedUnitId(7);
  state.Up(1.0f);
  // Two frames give two jumps to unit 7: the jump repeats for as long as the key is held. Up is
  // pressed all the while and takes effect only after the jump key is released.
  control.ApplyInput(0.1f);
  control.ApplyInput(0.1f);
  EXPECT_EQ(keys.jumps, (std::vector<int>{7, 7}));
  EXPECT_FLOAT_EQ(camera.GetStoredPosition().x, 0.0f);
  state.jumpToSquadHeld = false;
  control.ApplyInput(0.1f);
  EXPECT_NE(camera.GetStoredPosition().x, 0.0f);
}

TEST_F(GameCameraControlTest, SquadJumpsWalkVehiclesThenPersonsAndStartOver) {
  RoleInfo::SetCreator(&MakeJumpPlainRole);
  // Places an object in the scene and returns its id, by which the jumps name the unit.
  auto place = [this](EGenericObject* object, float x) {
    scene.AddActor(object, false);
    object->SetPosition(x, 500.0f, 0.0f);
    return object->GetID();
  };
  const int vehicleA = place(new JumpSquadVehicle(3), 1000.0f);
  place(new JumpSquadVehicle(0), 2000.0f);  // not a squad vehicle
  const int vehicleB = place(new JumpSquadVehicle(5), 3000.0f);
  auto* civilian = new EPerson();
  place(civilian, 4000.0f);
  auto* squadA = new EPerson();
  squadA->SetRole(ROLE_SQUAD, false);
  const int personA = place(squadA, 5000.0f);
  auto* squadB = new EPerson();
  squadB->SetRole(ROLE_SQUAD, false);
  const int personB = place(squadB, 6000.0f);

  std::vector<int> visited;
  // Asking for -1 means the unit after the focused one. Vehicles of types 3 and 5 come first, then
  // the persons with the squad role; type 0 and the civilian are passed over. After the last
  // person one press finds nothing and clears the focus, so the sixth starts again at the first
  // vehicle.
  for (int press = 0; press < 6; ++press) {
    visited.push_back(JumpCameraToSquadUnit(*game, -1, false) ? game->GetFocusedUnitId() : -1);
  }
  EXPECT_EQ(visited, (std::vector<int>{vehicleA, vehicleB, personA, personB, -1, vehicleA}));

  // The camera sits where its view meets the unit: holding the key follows
  // the same unit as it moves.
  ASSERT_TRUE(JumpCameraToSquadUnit(*game, personA, false));
  const OstVector_cl before = camera.GetStoredPosition();
  // The unit moves from 5000, 500 to 5300, 700, so the camera has to move by 300 and 200 at an
  // unchanged height.
  squadA->SetPosition(5300.0f, 700.0f, 0.0f);
  ASSERT_TRUE(JumpCameraToSquadUnit(*game, game->GetFocusedUnitId(), false));
  EXPECT_NEAR(camera.GetStoredPosition().x - before.x, 300.0f, 0.5f);
  EXPECT_NEAR(camera.GetStoredPosition().y - before.y, 200.0f, 0.5f);
  EXPECT_FLOAT_EQ(camera.GetStoredPosition().z, before.z);
  EXPECT_EQ(game->GetFocusedUnitId(), personA);
  // An unknown id makes the jump fail and also drops the focus, so the next step starts from the
  // first unit.
  EXPECT_FALSE(JumpCameraToSquadUnit(*game, 999, false));
  EXPECT_EQ(game->GetFocusedUnitId(), -1);
  scene.Clear();
  RoleInfo::SetCreator(nullptr);
}

TEST_F(GameCameraControlTest, EntryKeyCyclesTheEntryPointsZeroTwoOne) {
  auto addEntry = [this](int id, float x, float y) {
    EEntryExitPoint point;
    point.kind = EEntryExitPoint::kEntry;
    point.vehicleClass = id;
    point.position = OstVector_cl(x, y, 0.0f);
    point.direction = OstVector_cl(1.0f, 0.0f, 0.0f);
    point.length = 100.0f;  // the target lies 100 along the direction
    scene.AddEntryExitPoint(point);
  };
  CycleCameraEntryPoints(*game);  // no entry points: no movement
  EXPECT_FLOAT_EQ(camera.GetStoredPosition().x, 0.0f);
  addEntry(0, 5000.0f, 5000.0f);
  addEntry(2, 20000.0f, 0.0f);
  addEntry(1, -20000.0f, 0.0f);
  // Each target lies 100 further along x than its entry point. Entry 0 gives 5100, 5000 and entry
  // 1 gives -19900, 0, so the camera's offset cancels out and the stops differ by -25000 and
  // -5000.
  std::vector<OstVector_cl> stops;
  for (int press = 0; press < 4; ++press) {
    CycleCameraEntryPoints(*game);
    stops.push_back(camera.GetStoredPosition());
  }
  // 0, then 2, then 1 and back to 0; 0 and 1 lie at the same height, so the
  // camera keeps its offset between them.
  EXPECT_NEAR(stops[2].x - stops[0].x, -25000.0f, 0.5f);
  EXPECT_NEAR(stops[2].y - stops[0].y, -5000.0f, 0.5f);
  EXPECT_NEAR(stops[3].x, stops[0].x, 0.5f);
  EXPECT_NEAR(stops[3].y, stops[0].y, 0.5f);
  EXPECT_GT(stops[1].x, stops[0].x + 10000.0f);
  for (const OstVector_cl& stop : stops) EXPECT_FLOAT_EQ(stop.z, 1600.0f);
}

TEST_F(GameCameraControlTest, CenterHeightGoesHalfwayBetweenTheBoundsAlongTheView) {
  CenterGameCameraHeight(*game);
  const CameraZoomBounds bounds = Bounds();
  // The fixture's terrain is flat; the bounds count from the floor point.
  const float floorZ = scene.GetGrid().GetTerrainHeight(0.0f, 0.0f);
  // The middle is taken between the two bounds and then lowered by the floor height, since the
  // bounds are measured from there.
  const float middle = (bounds.upper + bounds.lower) / 2.0f - floorZ;
  EXPECT_NEAR(camera.GetStoredPosition().z, middle, 0.5f);
  // Along the view's vertical plane: no sideways movement.
  EXPECT_NEAR(camera.GetStoredPosition().y, 0.0f, 0.01f);
  EXPECT_NE(camera.GetStoredPosition().x, 0.0f);
  const OstVector_cl once = camera.GetStoredPosition();
  // A second call finds the camera already in the middle and must leave the height as it is.
  CenterGameCameraHeight(*game);
  EXPECT_NEAR(camera.GetStoredPosition().z, once.z, 0.5f);
}

TEST_F(GameCameraControlTest, TurningKeysOrbitByRateTimesFrame) {
  CameraInputState& state = GetCameraInputState();
  state.Right(1.0f);
  state.ToggleRotate(1.0f);
  control.ApplyInput(0.05f);
  ASSERT_EQ(keys.orbits.size(), 1u);
  // Right held for 0.05 seconds gives 70, a rate of 1400 per second. While rotate is on, the key
  // turns the camera through the key services.
  EXPECT_FLOAT_EQ(keys.orbits[0].first, 70.0f);
  // The third switch turns the orbiting off, so the same input adds no second entry.
  control.SetEnables(true, true, false);
  control.ApplyInput(0.05f);
  EXPECT_EQ(keys.orbits.size(), 1u);
}

TEST_F(GameCameraControlTest, BorderCursorShowsThreeFramesAfterThePullBack) {
  // The border flag is set for the first update only. The frame that carries it counts as the
  // first of three showing the border cursor; the fourth update returns to the plain west cursor.
  game->EdgeScrollFlags() = kEdgeBorder | kEdgeLeft;
  control.UpdateEdgeScrollCursor();
  game->EdgeScrollFlags() = kEdgeLeft;
  control.UpdateEdgeScrollCursor();
  control.UpdateEdgeScrollCursor();
  control.UpdateEdgeScrollCursor();
  const std::string border = "base:UI/Game/cursor/cursor_direction_border01.dds 0,0";
  EXPECT_EQ(pointer.images,
            (std::vector<std::string>{border, border, border,
                                      "base:UI/Game/cursor/cursor_direction_west01.dds 0,0"}));
}

// Screen points look straight down from above the camera: pixel (x, y) is
// (x - 400, 300 - y) units off the camera's x and y. No floor is picked
// unless floorZ is set, so the corners meet the plane z = -780.
class PlanePick : public GameSelectionControl {
 public:
  explicit PlanePick(const ECamera& camera) : camera_(camera) {}
  bool PickFloorPointAt(float x, float y, OstVector_cl& point) override {
    // Without a floor the pick fails, and the caller has to fall back to the screen ray.
    if (!hasFloor) return false;
    const OstVector_cl at = camera_.GetStoredPosition();
    point = OstVector_cl(at.x + x - 400.0f, at.y + 300.0f - y, floorZ);
    return true;
  }
  void GetScreenRay(float x, float y, OstVector_cl& start, OstVector_cl& direction) override {
    const OstVector_cl at = camera_.GetStoredPosition();
    start = OstVector_cl(at.x + x - 400.0f, at.y + 300.0f - y, 1000.0f);
    direction = OstVector_cl(0.0f, 0.0f, -1.0f);
  }
  bool hasFloor = false;
  float floorZ = 0.0f;

 private:
  // Held by reference so that picks follow the camera as it moves; the camera has to outlive this
  // object.
  const ECamera& camera_;
};

TEST_F(GameCameraControlTest, PushingAgainstTheBoundaryPullsBackAndShowsTheBorderCursor) {
  PlanePick pick(camera);
  GameSelectionControl::Set(&pick);
  // A square from -1000 to 1000 on both axes.
  EPolygon& boundary = scene.GetBoundary();
  boundary.AddPoint(-1000.0f, -1000.0f, 0.0f);
  boundary.AddPoint(1000.0f, -1000.0f, 0.0f);
  boundary.AddPoint(1000.0f, 1000.0f, 0.0f);
  boundary.AddPoint(-1000.0f, 1000.0f, 0.0f);
  game->BoundaryCheck() = true;
  // The right corners (x + 350) stand 250 beyond the edge x = 1000.
  camera.SetPositionDirect(900.0f, 0.0f, 1600.0f);
  pointer.cursorX = 799;
  pointer.cursorY = 300;
  // Frame 0 moves the camera back by the 250 its corners stand outside, from 900 to 650. After
  // that the corners are inside and the border flag stays off, yet the cursor keeps the border
  // image through three frames, so a fourth is needed to see the east cursor.
  for (int frame = 0; frame < 4; ++frame) {
    control.ApplyInput(0.01f);
    if (frame == 0) {
      EXPECT_NEAR(camera.GetStoredPosition().x, 650.0f, 0.01f);
      EXPECT_EQ(game->EdgeScrollFlags(), kEdgeRight | kEdgeBorder);
    } else {
      EXPECT_EQ(game->EdgeScrollFlags(), kEdgeRight);
    }
    control.UpdateEdgeScrollCursor();
  }
  const std::string border = "base:UI/Game/cursor/cursor_direction_border01.dds 32,0";
  EXPECT_EQ(pointer.images,
            (std::vector<std::string>{border, border, border,
                                      "base:UI/Game/cursor/cursor_direction_east01.dds 32,0"}));

  // A floor picked under the corners stands in for the plane; the check off
  // or s_debug on keeps the camera where it is.
  pick.hasFloor = true;
  camera.SetPositionDirect(0.0f, 900.0f, 1600.0f);  // top corners at y 1150
  pointer.cursorX = 400;
  {
    // Each switch is tried on its own: first debug on with the check enabled, then the check off
    // after the debug setting has ended. In both cases the camera must stay at y 900.
    ConsoleVarScope debug(s_debug, 1.0f);
    EXPECT_FALSE(KeepGameCameraInsideBoundary(*game));
  }
  game->BoundaryCheck() = false;
  EXPECT_FALSE(KeepGameCameraInsideBoundary(*game));
  EXPECT_FLOAT_EQ(camera.GetStoredPosition().y, 900.0f);
  game->BoundaryCheck() = true;
  // The top corners reach y 1150, which is 150 too far, so the camera goes from 900 to 750.
  EXPECT_TRUE(KeepGameCameraInsideBoundary(*game));
  EXPECT_NEAR(camera.GetStoredPosition().y, 750.0f, 0.01f);
  GameSelectionControl::Set(nullptr);
}

TEST_F(GameCameraControlTest, OrbitTurnsAroundTheCentreFloorPointWithinThePitchLimits) {
  GameKeyServices::Set(nullptr);
  // Looking along +x at 60 degrees at the origin from 3000 away.
  camera.SetOrientation(0.0f, 60.0f, 0.0f);
  const OstVector_cl focus(0.0f, 0.0f, 0.0f);
  const float distance = 3000.0f;
  const float pitch = 60.0f * 3.14159265f / 180.0f;
  // At 60 degrees and 3000 away this is 1500 behind the origin and about 2598 above it.
  camera.SetAbsolutePosition(
      OstVector_cl(-distance * std::cos(pitch), 0.0f, distance * std::sin(pitch)));
  // Fixed focus: the pick answers the origin whatever the camera does.
  struct FixedPick : PlanePick {
    using PlanePick::PlanePick;
    bool PickFloorPointAt(float, float, OstVector_cl& point) override {
      point = OstVector_cl(0.0f, 0.0f, 0.0f);
      return true;
    }
  } fixed(camera);
  GameSelectionControl::Set(&fixed);
  // The turn is 2a / r_xres radians, so 90 degrees needs about 628 units on a screen 800 wide.
  const float quarterTurn = 3.14159265f / 2.0f * 800.0f / 2.0f;  // a = pi/2 x r_xres / 2
  OrbitGameCamera(*game, quarterTurn, 0.0f);
  EXPECT_NEAR(camera.GetOrientation().x, 90.0f, 0.01f);
  EXPECT_NEAR(camera.GetOrientation().y, 60.0f, 0.01f);
  const OstVector_cl turned = camera.GetPosition() - focus;
  EXPECT_NEAR(turned.x, 0.0f, 0.5f);
  // After the quarter turn the camera looks along +y, so its 1500 of ground distance now lies on
  // the negative y side of the focus.
  EXPECT_NEAR(turned.y, -distance * std::cos(pitch), 0.5f);

  // A tilt past the limit (pitch 40..70 keeps 20..50 degrees off the
  // vertical) is not taken; 10 degrees within it is.
  const float degree = 3.14159265f / 180.0f * 600.0f / 2.0f;  // b per degree at r_yres 600
  // One degree is about 5.24 units of b. Thirty degrees would bring the pitch from 60 down to 30,
  // below the limit of 40; the step is refused whole and not cut to the limit, so the pitch stays
  // at 60.
  OrbitGameCamera(*game, 0.0f, 30.0f * degree);
  EXPECT_NEAR(camera.GetOrientation().y, 60.0f, 0.01f);
  OrbitGameCamera(*game, 0.0f, 10.0f * degree);
  EXPECT_NEAR(camera.GetOrientation().y, 50.0f, 0.01f);
  // The pick is a local object, so the shared pointer must let go of it before the test returns.
  GameSelectionControl::Set(nullptr);
}

// An unlock without a lock leaves the count at 0; a negative count would swallow the next lock.
// Locks nest, so two locks need two unlocks.
TEST_F(GameCameraControlTest, UnlockStopsAtZero) {
  control.Unlock();
  EXPECT_EQ(GetCameraInputState().lockCount, 0);
  control.Lock();
  control.Lock();
  control.Unlock();
  EXPECT_EQ(GetCameraInputState().lockCount, 1);
}

}  // namespace
