// The helicopter role on the vehicles' test scene: the ground test and the
// router's filter of flying helicopters, the wobble, the rotor sound and
// dust, the searchlight, the rope and its strip, the rope actions on the
// real stretcher, the landing and drop tests, the wreck and the record.
#include "actions/classes/EActionFlyTo.h"
#include "actions/classes/EActionHoist.h"
#include "gfx/particles/ParticleManager.h"
#include "objects/core/EObject.h"
#include "objects_test/FakeObjectSoundServices.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/math/OstMath.h"
#include "ostra71/model/OstModel.h"
#include "ostra71/render/OstMeshBuffer.h"
#include "ostra71/render/OstMeshBufferObject.h"
#include "roles/EVehicleRoleHeli.h"
#include "router/collision/ECollisionBox.h"
#include "router/environment/ECollisionGrid.h"
#include "router_test/RecordFile.h"
#include "vehicles_test/BuiltData.h"
#include "vehicles_test/CarryServices.h"
#include "vehicles_test/VehicleFixture.h"
#include "world/view/ECamera.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using vehicles_test::TestVehicle;

// A queue whose first action is the one the test hands it (the scripted
// queue has none), so that the role can read a follow action's target.
class HeliTestQueue : public objects_test::FakeActionQueue {
 public:
  EAction* GetFirstAction() const override { return count > 0 ? first : nullptr; }
  EAction* first = nullptr;
};

// The route finder's answers: a factor per column (1 when not set), the
// landing headings whose box is free, and whether a drop box is blocked;
// every question recorded.
class HeliRouterAnswers : public EHeliRouterQueries {
 public:
  struct BoxTest {
    float headingDeg;
    float marginUnits;
    int column;
  };
  struct BlockTest {
    OstVector_cl half;
    OstVector_cl position;
    int column;
  };
  float GetSpeedForColumn(int column, const OstVector_cl& point) override {
    (void)point;
    columnsAsked.push_back(column);
    return column == 12 ? landingFactor : column == 10 ? squadFactor : 1.0f;
  }
  bool HasCollisionForColumn(EActor* heli, const EPlacement& placement, float marginUnits,
                             int column) override {
    (void)heli;
    float heading = std::atan2(placement.rotation.m[3], placement.rotation.m[0]) * 57.29578f;
    heading = std::round(heading);
    boxTests.push_back({heading, marginUnits, column});
    return std::find(freeHeadings.begin(), freeHeadings.end(), heading) == freeHeadings.end();
  }
  bool IsBlocked(const OstVector_cl& half, const EPlacement& placement, int column) override {
    blockTests.push_back({half, placement.position, column});
    return blocked;
  }
  float landingFactor = 1.0f;
  float squadFactor = 1.0f;
  std::vector<float> freeHeadings;
  bool blocked = false;
  std::vector<int> columnsAsked;
  std::vector<BoxTest> boxTests;
  std::vector<BlockTest> blockTests;
};

class HeliRole : public vehicles_test::VehicleTest {
 protected:
  void SetUp() override {
    // The stretcher models as the build writes them into its base data.
    for (const char* model :
         {EVehicleRoleHeli::kEmptyStretcherModel, EVehicleRoleHeli::kFullStretcherModel}) {
      const std::vector<unsigned char> bytes = vehicles_test::ReadBuiltData(model);
      ASSERT_FALSE(bytes.empty()) << model;
      files_->files[model] = bytes;
    }
    VehicleTest::SetUp();
    EActionQueue::SetCreator([]() -> EActionQueue* { return new HeliTestQueue(); });
    EHeliRouterQueries::Set(&router);
  }
  void TearDown() override {
    EHeliRouterQueries::Set(nullptr);
    VehicleTest::TearDown();
  }

  float GroundAt(float x, float y) {
    return scene->GetGrid().GetGroundHeight(OstVector_cl(x, y, 30000.0f));
  }
  // A helicopter of the type whose box bottom is the height above the
  // ground at (x, y); the police helicopter has a searchlight (a special
  // light), switched on.
  TestVehicle* AddHeli(int type, float height, float x = 0.0f, float y = 0.0f) {
    EVehiclePrototype& prototype = VehiclePrototype(type);
    // Not a colliding prototype: a colliding object looks itself up in
    // every cell of the scene's grid whenever it turns, which the wobble's
    // hundreds of steps would pay for under the sanitizers.
    prototype.collision = false;
    if (type == VT_POLICE_PHC) prototype.AddLight(nullptr)->lightType = LIGHT_SPECIAL;
    TestVehicle* heli = AddVehicle(&prototype);
    heli->SetPosition(OstVector_cl(x, y, GroundAt(x, y) + height));
    if (type == VT_POLICE_PHC) heli->EnableSpecialLights(true);
    return heli;
  }
  // A person lying on the stretcher of the rope sent down to the origin.
  EPerson* PutOnStretcher(EVehicleRoleHeli& role) {
    EPerson* person = AddPerson(ROLE_CIVILIAN, "patient");
    role.SetRopeTarget(0.0f, 0.0f, 0.0f);
    role.SetStretcherTransport(person);
    return person;
  }
  static EVehicleRoleHeli& Role(EVehicle& heli) {
    auto* role = dynamic_cast<EVehicleRoleHeli*>(heli.GetRole());
    EXPECT_NE(role, nullptr);
    return *role;
  }
  static HeliTestQueue& Queue(EGenericObject& object) {
    return static_cast<HeliTestQueue&>(object.GetActionQueue());
  }
  // The current action as the role sees it (by class name, and the action
  // itself when given).
  static void SetCurrentAction(EGenericObject& object, const char* className,
                               EAction* action = nullptr) {
    HeliTestQueue& queue = Queue(object);
    queue.count = className != nullptr ? 1 : 0;
    queue.firstClassName = className != nullptr ? className : "";
    queue.first = action;
  }
  static std::string ModelOf(const OstBaseEntity_cl* entity) {
    return entity != nullptr && entity->GetModel() != nullptr
               ? entity->GetModel()->GetModelFileName()
               : std::string();
  }
  static bool Shown(const OstBaseEntity_cl* entity) {
    return entity != nullptr && !entity->IsInvisibleInWorld() && !entity->IsInvisibleInMirror();
  }

  router_test::Bytes Save(EVehicleRoleHeli& role) {
    return m_records.Write([&role](ESerializer& s) { return role.SerializeTo(s); });
  }
  bool Load(EVehicleRoleHeli& role, const router_test::Bytes& record) {
    return m_records.Read(record, [&role](ESerializer& s) { return role.SerializeFrom(s); });
  }

  objects_test::FakeObjectSoundServices sound;
  HeliRouterAnswers router;

 private:
  router_test::RecordFile m_records;
};

float Distance(const OstVector_cl& a, const OstVector_cl& b) {
  return (a - b).GetLength();
}

// --- On the ground or in the air ---

TEST_F(HeliRole, TenAboveTheGroundStandsAndSixteenFlies) {
  struct GroundCase {
    float height;
    bool onGround;
  };
  const GroundCase cases[] = {{0.0f, true}, {10.0f, true}, {15.0f, true}, {16.0f, false}};
  float x = 0.0f;
  for (const GroundCase& c : cases) {
    SCOPED_TRACE(c.height);
    for (int type : {VT_POLICE_PHC, VT_AMBULANCE_RHC}) {
      TestVehicle* heli = AddHeli(type, c.height, x += 500.0f);
      EXPECT_EQ(Role(*heli).IsOnGround(), c.onGround);
      EXPECT_EQ(EObjectVehicleServices::Get()->IsOnGround(heli), c.onGround);
    }
  }
  // Any other vehicle stands on the ground wherever it is.
  TestVehicle* car = AddVehicle(&VehiclePrototype(VT_POLICE_STW));
  car->SetPosition(OstVector_cl(0.0f, 0.0f, GroundAt(0.0f, 0.0f) + 500.0f));
  EXPECT_TRUE(EObjectVehicleServices::Get()->IsOnGround(car));
}

TEST_F(HeliRole, TheRoutersFlyingHelicopterFilterNowSeesAFlyingType22AndIgnoresALandedOne) {
  ECollisionGrid grid;
  const OstMatrix3x3_cl identity;
  const OstVector_cl half(200.0f, 100.0f, 80.0f);
  TestVehicle* flying = AddHeli(VT_AMBULANCE_RHC, 300.0f, 1000.0f, 0.0f);
  TestVehicle* landed = AddHeli(VT_AMBULANCE_RHC, 0.0f, 3000.0f, 0.0f);
  ECollisionBox flyingBox(half, OstVector_cl(1000.0f, 0.0f, 80.0f), identity, OstVector_cl(),
                          identity, flying, false);
  ECollisionBox landedBox(half, OstVector_cl(3000.0f, 0.0f, 80.0f), identity, OstVector_cl(),
                          identity, landed, false);
  grid.Add(&flyingBox);
  grid.Add(&landedBox);
  for (float x : {1000.0f, 3000.0f}) {
    SCOPED_TRACE(x);
    const ECollisionBox probe(OstVector_cl(14.0f, 14.0f, 55.0f), OstVector_cl(x, 0.0f, 55.0f),
                              identity, OstVector_cl(), identity, nullptr, false);
    EXPECT_EQ(grid.HasCollision(nullptr, probe, OF_FLYING_HELIS_ONLY, false, 0), x == 1000.0f);
  }
  grid.Remove(&flyingBox);
  grid.Remove(&landedBox);
}

// --- Flying: wobble, rotor sound, dust ---

TEST_F(HeliRole, TheWobbleRocksWithinTwoAndOneDegreesAndNotOnTheGround) {
  TestVehicle* heli = AddHeli(VT_AMBULANCE_RHC, 400.0f);
  EVehicleRoleHeli& role = Role(*heli);
  float maxPitch = 0.0f, maxRoll = 0.0f;
  for (int step = 0; step < 130; ++step) {
    ASSERT_TRUE(role.Update());
    float yaw = 0.0f, pitch = 0.0f, roll = 0.0f;
    Ostra::Math.MatrixToEuler(heli->GetObjectRotation(), yaw, pitch, roll);
    if (roll > 180.0f) roll -= 360.0f;
    maxPitch = std::max(maxPitch, std::fabs(pitch));
    maxRoll = std::max(maxRoll, std::fabs(roll));
    ASSERT_LE(std::fabs(role.GetWobbleAngleA()), 2.07f + 1e-3f) << step;
    ASSERT_LE(std::fabs(role.GetWobbleAngleB()), 1.025f + 1e-3f) << step;
  }
  // It reaches the bounds and stays within them (the applied steps lag
  // the accumulated angle by one step).
  EXPECT_GT(maxPitch, 1.9f);
  EXPECT_LT(maxPitch, 2.15f);
  EXPECT_GT(maxRoll, 0.9f);
  EXPECT_LT(maxRoll, 1.1f);
  // The columns stay of unit length.
  for (int c = 0; c < 3; ++c)
    EXPECT_NEAR(heli->GetObjectRotation().GetColumn(c).GetLength(), 1.0f, 1e-5f);

  TestVehicle* parked = AddHeli(VT_AMBULANCE_RHC, 5.0f, 2000.0f);
  OstMatrix3x3_cl turned;
  Ostra::Math.EulerToMatrix(30.0f, 0.0f, 0.0f, turned);
  parked->SetRotation(turned);
  for (int step = 0; step < 20; ++step) Role(*parked).Update();
  for (int i = 0; i < 9; ++i) EXPECT_EQ(parked->GetObjectRotation().m[i], turned.m[i]);
  EXPECT_EQ(Role(*parked).GetWobbleAngleA(), 0.0f);
}

TEST_F(HeliRole, TheRotorLoopIsRetriedUntilItPlaysAndFollowsTheHelicopter) {
  TestVehicle* heli = AddHeli(VT_POLICE_PHC, 400.0f);
  EVehicleRoleHeli& role = Role(*heli);
  sound.refuse = true;
  role.Update();
  EXPECT_EQ(role.GetRotorSound(), 0);
  EXPECT_TRUE(sound.samples.empty());
  sound.refuse = false;
  role.Update();
  ASSERT_EQ(sound.samples.size(), 1u);
  const int id = role.GetRotorSound();
  EXPECT_GT(id, 0);
  EXPECT_EQ(sound.Find(id)->path, EVehicleRoleHeli::kRotorLoopSound);
  EXPECT_TRUE(sound.Find(id)->looping);
  // Playing: no new sample; the sample moves with the helicopter.
  heli->SetPosition(OstVector_cl(100.0f, 50.0f, heli->GetObjectPosition().z));
  role.Update();
  EXPECT_EQ(sound.samples.size(), 1u);
  EXPECT_FLOAT_EQ(sound.Find(id)->position.x, 100.0f);
  // The flight's landing sound replaces the loop, once.
  EObjectVehicleServices::Get()->PlayRotorSound(heli, "mod:Audio/FX/Vehicles/Rotor03.wav");
  EXPECT_FALSE(sound.Find(id)->playing);
  const int landing = role.GetRotorSound();
  EXPECT_EQ(sound.Find(landing)->path, "mod:Audio/FX/Vehicles/Rotor03.wav");
  EXPECT_FALSE(sound.Find(landing)->looping);
  // Once it has ended, a flying helicopter loops its rotor again.
  sound.Find(landing)->playing = false;
  role.Update();
  EXPECT_EQ(sound.Find(role.GetRotorSound())->path, EVehicleRoleHeli::kRotorLoopSound);
}

TEST_F(HeliRole, RotorDustReplacesARunningOneAndAFinishedOneIsCleared) {
  TestVehicle* heli = AddHeli(VT_AMBULANCE_RHC, 0.0f, 300.0f, 200.0f);
  EVehicleRoleHeli& role = Role(*heli);
  EObjectVehicleServices::Get()->StartRotorDust(heli);
  ASSERT_NE(role.GetRotorDust(), nullptr);
  EXPECT_EQ(ParticleManager::GetInstance()->GetEffectCount(), 1);
  // The new effect may take the old one's memory: the count tells that the
  // old one went.
  role.StartRotorDust();
  EXPECT_EQ(ParticleManager::GetInstance()->GetEffectCount(), 1);
  ASSERT_NE(role.GetRotorDust(), nullptr);
  // The test scene has no "helidust01" file: the effect has no layers and
  // counts as finished at once.
  role.Update();
  EXPECT_EQ(role.GetRotorDust(), nullptr);
  EXPECT_EQ(ParticleManager::GetInstance()->GetEffectCount(), 0);
}

// --- The searchlight ---

TEST_F(HeliRole, ALightGoalJumpingBy300IsReachedInFourSteps) {
  TestVehicle* heli = AddHeli(VT_POLICE_PHC, 600.0f);
  EVehicleRoleHeli& role = Role(*heli);
  ASSERT_TRUE(role.IsSearchlightOn());
  for (int step = 0; step < 20; ++step) role.UpdateSearchlight();
  const OstVector_cl settled = role.GetLightPoint();
  EXPECT_LT(Distance(settled, heli->GetObjectPosition() + OstVector_cl(500.0f, 0.0f, 0.0f)), 1e-3f);
  heli->SetPosition(heli->GetObjectPosition() + OstVector_cl(0.0f, 300.0f, 0.0f));
  for (float expected : {75.0f, 150.0f, 225.0f, 300.0f, 300.0f}) {
    role.UpdateSearchlight();
    EXPECT_NEAR(Distance(role.GetLightPoint(), settled), expected, 1e-3f);
  }
  // Switched off, the light point rests at the helicopter.
  heli->EnableSpecialLights(false);
  role.UpdateSearchlight();
  EXPECT_LT(Distance(role.GetLightPoint(), heli->GetObjectPosition()), 1e-3f);
}

TEST_F(HeliRole, TheLightFollowsOnlyANearObjectAhead) {
  struct FollowCase {
    const char* name;
    float distance;
    float bearingDeg;
    bool follows;
    bool logged;
  };
  const FollowCase cases[] = {
      {"800 ahead", 800.0f, 0.0f, false, false},
      {"600, 30 degrees off", 600.0f, 30.0f, false, true},
      {"600, 10 degrees off", 600.0f, 10.0f, true, true},
      {"600, 10 degrees off the other way", 600.0f, -10.0f, true, true},
  };
  float x = 0.0f;
  for (const FollowCase& c : cases) {
    SCOPED_TRACE(c.name);
    x += 3000.0f;
    TestVehicle* heli = AddHeli(VT_POLICE_PHC, 600.0f, x);
    EVehicleRoleHeli& role = Role(*heli);
    const OstVector_cl at = heli->GetObjectPosition();
    const float b = c.bearingDeg / 57.29578f;
    EPerson* followed = AddPerson(ROLE_CIVILIAN, "followed",
                                  OstVector_cl(at.x + c.distance * std::cos(b),
                                               at.y + c.distance * std::sin(b), GroundAt(at.x, 0)));
    EActionHeliFollow follow;
    ASSERT_TRUE(follow.Init(heli, followed));
    SetCurrentAction(*heli, "EActionHeliFollow", &follow);
    heli->EnableSpecialLights(false);
    role.UpdateSearchlight();  // the light point at the helicopter
    heli->EnableSpecialLights(true);
    console.lines.clear();
    role.UpdateSearchlight();
    const OstVector_cl goal =
        c.follows ? followed->GetObjectPosition() : at + OstVector_cl(500.0f, 0.0f, 0.0f);
    OstVector_cl towards = goal - at;
    towards.Normalize();
    EXPECT_LT(Distance(role.GetLightPoint(), at + towards * 75.0f), 1e-2f);
    const bool logged = std::any_of(console.lines.begin(), console.lines.end(), [](const auto& l) {
      return l.rfind("!Heli: Light in Range ", 0) == 0;
    });
    EXPECT_EQ(logged, c.logged);
    SetCurrentAction(*heli, nullptr);
  }
}

// --- The rope ---

TEST_F(HeliRole, TheRopeGrowsTenPerStepAndArrivesBelowForty) {
  TestVehicle* heli = AddHeli(VT_AMBULANCE_RHC, 460.0f);
  EVehicleRoleHeli& role = Role(*heli);
  const float ground = GroundAt(0.0f, 0.0f);
  // Rope top at 500 above the target; the rope was never out.
  role.SetRopeTarget(0.0f, 0.0f, ground);
  EXPECT_TRUE(role.IsRopeActive());
  EXPECT_TRUE(Shown(role.GetStretcherEntity()));
  // Without a rope action the length stays.
  role.Update();
  EXPECT_EQ(role.GetRopeLength(), 0.0f);
  SetCurrentAction(*heli, "EActionLetDownOnRope");
  int steps = 0;
  while (!role.IsRopeAtTarget() && steps < 100) {
    role.Update();
    ++steps;
    ASSERT_NEAR(role.GetRopeLength(), 10.0f * static_cast<float>(steps), 1e-3f);
  }
  // 500 - 10 n < 40 first for n = 47.
  EXPECT_EQ(steps, 47);
  EXPECT_NEAR(role.GetRopeBottom().z - ground, 30.0f, 1e-3f);
  // The let-down holds still once within 20 of the target.
  for (int i = 0; i < 3; ++i) role.Update();
  EXPECT_NEAR(role.GetRopeLength(), 480.0f, 1e-3f);
  EXPECT_NEAR(role.GetRopeBottom().z - ground, 20.0f, 1e-3f);
  // Hidden, the rope keeps its length.
  role.HideRope();
  EXPECT_FALSE(role.IsRopeActive());
  EXPECT_FALSE(Shown(role.GetStretcherEntity()));
  EXPECT_FALSE(role.GetRopeObject()->IsVisible());
  EXPECT_NEAR(role.GetRopeLength(), 480.0f, 1e-3f);

  // Sent out again after the helicopter climbed 2000, towards a roof 1000
  // up: the rope's end is where it hangs now, above the roof, so the rope
  // lengthens from the first step (where it hung before, below the roof,
  // would have wound it in).
  heli->SetPosition(heli->GetObjectPosition() + OstVector_cl(0.0f, 0.0f, 2000.0f));
  role.SetRopeTarget(0.0f, 0.0f, ground + 1000.0f);
  EXPECT_NEAR(role.GetRopeBottom().z - ground, 2020.0f, 1e-3f);
  role.Update();
  EXPECT_NEAR(role.GetRopeLength(), 490.0f, 1e-3f);
}

TEST_F(HeliRole, TheRopeIsAFourVertexStripFacingTheCamera) {
  TestVehicle* heli = AddHeli(VT_AMBULANCE_RHC, 400.0f, 100.0f, 100.0f);
  EVehicleRoleHeli& role = Role(*heli);
  OstMeshBuffer_cl* mesh = role.GetRopeMesh();
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->GetVertexCount(), 4);
  EXPECT_EQ(mesh->GetVertexDescriptor().stride, 24);
  EXPECT_EQ(mesh->GetVertexDescriptor().texCoordOffset, 12);
  EXPECT_EQ(mesh->GetVertexDescriptor().colorOffset, 20);
  EXPECT_EQ(mesh->GetPrimitiveType(), OST_MB_PRIMTYPE_TRISTRIP);
  EXPECT_EQ(role.GetRopeObject()->GetOrder(), 8);
  EXPECT_FALSE(role.GetRopeObject()->IsVisible());

  ECamera camera("SceneCamera");
  camera.SetPositionDirect(900.0f, -400.0f, 2000.0f);
  scene->SetSceneCamera(&camera);
  role.SetRopeTarget(100.0f, 100.0f, GroundAt(100.0f, 100.0f));
  SetCurrentAction(*heli, "EActionLiftWithRope");
  for (int i = 0; i < 10; ++i) role.Update();
  scene->SetSceneCamera(nullptr);
  EXPECT_TRUE(role.GetRopeObject()->IsVisible());

  const auto* v = reinterpret_cast<const EVehicleRoleHeli::RopeVertex*>(mesh->GetVertexMemory());
  const OstVector_cl top = role.GetRopeTop(), bottom = role.GetRopeBottom();
  EXPECT_LT(Distance(top, heli->GetObjectPosition() + OstVector_cl(0.0f, 0.0f, 40.0f)), 1e-3f);
  EXPECT_NEAR(top.z - bottom.z, role.GetRopeLength(), 1e-3f);
  const OstVector_cl corners[4] = {{v[0].x, v[0].y, v[0].z},
                                   {v[1].x, v[1].y, v[1].z},
                                   {v[2].x, v[2].y, v[2].z},
                                   {v[3].x, v[3].y, v[3].z}};
  EXPECT_LT(Distance((corners[0] + corners[1]) * 0.5f, top), 1e-3f);
  EXPECT_LT(Distance((corners[2] + corners[3]) * 0.5f, bottom), 1e-3f);
  EXPECT_NEAR(Distance(corners[2], corners[3]), 5.0f, 1e-3f);
  // Across the rope and across the view from the camera.
  const OstVector_cl side = role.GetRopeSide();
  OstVector_cl view = bottom - camera.GetPosition();
  view.Normalize();
  EXPECT_NEAR(side.GetLength(), 1.0f, 1e-5f);
  EXPECT_NEAR(side.Dot(view), 0.0f, 1e-4f);
  EXPECT_NEAR(side.z, 0.0f, 1e-4f);
  const float uv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(v[i].u, uv[i][0]);
    EXPECT_EQ(v[i].v, uv[i][1]);
    for (uint8_t channel : v[i].colour) EXPECT_EQ(channel, 255);
  }
  // The stretcher hangs 40 below the rope's end, turned as the helicopter.
  const OstBaseEntity_cl* stretcher = role.GetStretcherEntity();
  ASSERT_NE(stretcher, nullptr);
  EXPECT_LT(Distance(stretcher->GetPosition(), bottom - OstVector_cl(0.0f, 0.0f, 40.0f)), 1e-3f);
  for (int i = 0; i < 9; ++i)
    EXPECT_NEAR(stretcher->GetRotationMatrix().m[i], heli->GetObjectRotation().m[i], 1e-6f);
}

TEST_F(HeliRole, ThePoliceHelicopterHasNoRope) {
  EVehicleRoleHeli& role = Role(*AddHeli(VT_POLICE_PHC, 300.0f));
  EXPECT_EQ(role.GetRopeMesh(), nullptr);
  EXPECT_EQ(role.GetRopeObject(), nullptr);
  EXPECT_EQ(role.GetStretcherEntity(), nullptr);
  role.ReplaceStretcherModel();
  EXPECT_EQ(role.GetStretcherEntity(), nullptr);
}

TEST_F(HeliRole, EActionLiftWithRopeLowersAndLiftsTheRealStretcher) {
  vehicles_test::InstalledCarryServices carry;
  TestVehicle* heli = AddHeli(VT_AMBULANCE_RHC, 400.0f);
  EVehicleRoleHeli& role = Role(*heli);
  EPerson* person =
      AddPerson(ROLE_CIVILIAN, "drowning", OstVector_cl(10.0f, 0.0f, GroundAt(10.0f, 0.0f)));
  EActionLiftWithRope lift;
  ASSERT_TRUE(lift.Init(heli, person));
  SetCurrentAction(*heli, "EActionLiftWithRope", &lift);
  int result = 0;
  int steps = 0;
  bool sawEmptyDown = false;
  while (steps < 200) {
    result = lift.Update();
    role.Update();
    ++steps;
    if (lift.GetState() == 2 && role.GetRopeLength() > 300.0f)
      sawEmptyDown = ModelOf(role.GetStretcherEntity()) == EVehicleRoleHeli::kEmptyStretcherModel;
    if (result != 0) break;
  }
  ASSERT_EQ(result, 1) << "the lift ends, state " << lift.GetState();
  EXPECT_TRUE(sawEmptyDown);
  EXPECT_TRUE(heli->IsCommandable());
  // The person lies on the full stretcher, which hangs 100 below the
  // helicopter with the rope still out.
  EXPECT_EQ(role.GetStretcherPerson(), person->GetID());
  EXPECT_TRUE(role.HasTransportOnStretcher());
  EXPECT_TRUE(person->IsHidden());
  EXPECT_EQ(ModelOf(role.GetStretcherEntity()), EVehicleRoleHeli::kFullStretcherModel);
  EXPECT_TRUE(Shown(role.GetStretcherEntity()));
  EXPECT_TRUE(role.IsRopeActive());
  EXPECT_LT(std::fabs(role.GetRopeBottom().z - (heli->GetObjectPosition().z - 100.0f)), 40.0f);
  // 41 steps of 10 down to within 40 of the person (the rope's end from
  // 440 above to 30), one in which the action notices it, 25 up to within
  // 40 of 100 below the helicopter (the length from 420 to 170; the person
  // is taken in the first), one that notices that, and the last one.
  EXPECT_EQ(steps, 69);
}

// --- Landing and setting down ---

TEST_F(HeliRole, LandingHeadingsAreTheFirstFreeOfFourOrMinusOne) {
  struct LandingCase {
    const char* name;
    float factor;
    std::vector<float> free;
    float heading;
    size_t boxTests;
  };
  const LandingCase cases[] = {
      {"free at 0", 1.0f, {0.0f, 90.0f}, 0.0f, 1},
      {"free only at 135", 1.0f, {135.0f}, 135.0f, 4},
      {"blocked everywhere", 1.0f, {}, -1.0f, 4},
      {"no landing ground", 0.0f, {0.0f}, -1.0f, 0},
  };
  EVehicleRoleHeli& role = Role(*AddHeli(VT_AMBULANCE_RHC, 300.0f));
  for (const LandingCase& c : cases) {
    SCOPED_TRACE(c.name);
    router.boxTests.clear();
    router.landingFactor = c.factor;
    router.freeHeadings = c.free;
    EXPECT_EQ(role.IsValidLandingPosition(nullptr, OstVector_cl(500.0f, 500.0f, 0.0f)), c.heading);
    ASSERT_EQ(router.boxTests.size(), c.boxTests);
    for (size_t i = 0; i < c.boxTests; ++i) {
      EXPECT_EQ(router.boxTests[i].headingDeg, 45.0f * static_cast<float>(i));
      EXPECT_EQ(router.boxTests[i].marginUnits, 8.0f);
      EXPECT_EQ(router.boxTests[i].column, 12);
    }
  }
  // A target object answers with its own surface: one without a surface
  // terrain is no landing ground, and the route finder is not asked.
  router.columnsAsked.clear();
  router.boxTests.clear();
  router.landingFactor = 1.0f;
  EObject target(PartPrototype(vehicles_test::kVehicleModel));
  EXPECT_EQ(role.IsValidLandingPosition(&target, OstVector_cl()), -1.0f);
  EXPECT_TRUE(router.columnsAsked.empty());
  EXPECT_TRUE(router.boxTests.empty());
}

TEST_F(HeliRole, ARopeDropNeedsAPersonSquadGroundAndRoomAroundIt) {
  TestVehicle* heli = AddHeli(VT_AMBULANCE_RHC, 300.0f);
  EVehicleRoleHeli& role = Role(*heli);
  const OstVector_cl point(200.0f, 0.0f, 0.0f);
  EXPECT_FALSE(role.IsValidRopeDropPosition(nullptr, point));
  EPerson* person = AddPerson(ROLE_CIVILIAN, "patient");
  role.SetStretcherTransport(person);
  struct DropCase {
    const char* name;
    float factor;
    bool blocked;
    bool valid;
  };
  const DropCase cases[] = {
      {"free", 1.0f, false, true},
      {"no squad ground", 0.0f, false, false},
      {"blocked", 1.0f, true, false},
  };
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.name);
    router.blockTests.clear();
    router.squadFactor = c.factor;
    router.blocked = c.blocked;
    EXPECT_EQ(role.IsValidRopeDropPosition(nullptr, point), c.valid);
  }
  ASSERT_EQ(router.blockTests.size(), 1u);
  const HeliRouterAnswers::BlockTest& test = router.blockTests[0];
  const float r = person->GetRadius2D() + 25.0f;
  EXPECT_FLOAT_EQ(test.half.x, r);
  EXPECT_FLOAT_EQ(test.half.y, r);
  EXPECT_FLOAT_EQ(test.half.z, person->GetBounds().maxZ - person->GetBounds().minZ);
  EXPECT_EQ(test.column, 10);
  // Nobody on the stretcher again.
  role.SetStretcherTransport(nullptr);
  EXPECT_EQ(role.GetStretcherPerson(), -1);
  EXPECT_FALSE(role.IsValidRopeDropPosition(nullptr, point));
}

// --- The wreck and the record ---

TEST_F(HeliRole, AReloadWithAPersonOnTheRopeShowsTheFullStretcherAndAfterTheWreckTheEmpty) {
  TestVehicle* heli = AddHeli(VT_AMBULANCE_RHC, 400.0f);
  EVehicleRoleHeli& role = Role(*heli);
  EPerson* person = PutOnStretcher(role);
  role.ReplaceStretcherModel();
  person->Hide();
  person->SetVehicle(heli);
  role.Update();  // the rotor loop starts
  ASSERT_GT(role.GetRotorSound(), 0);
  role.StartRotorDust();
  const router_test::Bytes carrying = Save(role);
  ASSERT_FALSE(carrying.empty());

  TestVehicle* copy = AddHeli(VT_AMBULANCE_RHC, 400.0f, 2000.0f);
  EVehicleRoleHeli& loaded = Role(*copy);
  const size_t samplesBefore = sound.samples.size();
  ASSERT_TRUE(Load(loaded, carrying));
  EXPECT_EQ(loaded.GetStretcherPerson(), person->GetID());
  EXPECT_TRUE(loaded.IsRopeActive());
  EXPECT_EQ(ModelOf(loaded.GetStretcherEntity()), EVehicleRoleHeli::kFullStretcherModel);
  EXPECT_TRUE(Shown(loaded.GetStretcherEntity()));
  EXPECT_NE(loaded.GetRotorDust(), nullptr);
  // The saved sound id only says it was playing: the loop is started anew.
  ASSERT_EQ(sound.samples.size(), samplesBefore + 1);
  EXPECT_EQ(loaded.GetRotorSound(), sound.samples.rbegin()->first);
  EXPECT_EQ(sound.samples.rbegin()->second.path, EVehicleRoleHeli::kRotorLoopSound);
  EXPECT_TRUE(sound.samples.rbegin()->second.looping);

  // The crash kills the person on the stretcher and puts them down.
  const int rotor = role.GetRotorSound();
  heli->Destroy();
  EXPECT_EQ(role.GetStretcherPerson(), -1);
  EXPECT_FALSE(person->IsHidden());
  EXPECT_EQ(person->GetVehicle(), nullptr);
  EXPECT_TRUE(person->IsInjured());
  EXPECT_EQ(person->GetInjuryReason(), INJUREREASON_ENERGY);
  EXPECT_EQ(heli->GetPlacement(), PLACEMENT_PHYSICS);
  EXPECT_FALSE(sound.Find(rotor)->playing);
  EXPECT_EQ(role.GetStretcherEntity(), nullptr);
  EXPECT_EQ(role.GetRopeMesh(), nullptr);
  EXPECT_EQ(role.GetRotorDust(), nullptr);
  ASSERT_TRUE(Load(loaded, Save(role)));
  EXPECT_FALSE(loaded.HasTransportOnStretcher());
  EXPECT_EQ(ModelOf(loaded.GetStretcherEntity()), EVehicleRoleHeli::kEmptyStretcherModel);
}

TEST_F(HeliRole, ASavedSampleNamePlaysOnlyFromTheAudioFolder) {
  struct NameCase {
    const char* saved;
    const char* played;
  };
  const NameCase cases[] = {
      {"mod:Audio/FX/Vehicles/Rotor02.wav", "mod:Audio/FX/Vehicles/Rotor02.wav"},
      {"mod:Maps/secret.wav", EVehicleRoleHeli::kRotorLoopSound},
      {"mod:Audio/../../etc/passwd", EVehicleRoleHeli::kRotorLoopSound},
      {"save:Audio/FX/Vehicles/Rotor02.wav", EVehicleRoleHeli::kRotorLoopSound},
      {"mod:Audio/", EVehicleRoleHeli::kRotorLoopSound},
      {"", EVehicleRoleHeli::kRotorLoopSound},
  };
  EVehicleRoleHeli& role = Role(*AddHeli(VT_POLICE_PHC, 0.0f));
  EVehicleRoleHeli& loaded = Role(*AddHeli(VT_POLICE_PHC, 0.0f, 1000.0f));
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.saved);
    role.PlayRotorSound(c.saved, false);
    ASSERT_GT(role.GetRotorSound(), 0);
    ASSERT_TRUE(Load(loaded, Save(role)));
    EXPECT_EQ(sound.samples.rbegin()->second.path, c.played);
    EXPECT_EQ(std::string(loaded.GetSoundName().GetText()), c.played);
  }
  // A sample that had stopped (id 0 saved) is not started again.
  sound.refuse = true;
  role.PlayRotorSound("mod:Audio/FX/Vehicles/Rotor02.wav", true);
  sound.refuse = false;
  const size_t before = sound.samples.size();
  ASSERT_TRUE(Load(loaded, Save(role)));
  EXPECT_EQ(sound.samples.size(), before);
  EXPECT_EQ(loaded.GetRotorSound(), 0);
}

TEST_F(HeliRole, ADamagedRecordIsRefusedAndChangesNothing) {
  TestVehicle* heli = AddHeli(VT_AMBULANCE_RHC, 400.0f);
  EVehicleRoleHeli& role = Role(*heli);
  PutOnStretcher(role);
  role.StartRotorDust();
  const router_test::Bytes whole = Save(role);
  ASSERT_GT(whole.size(), router_test::RecordFile::kFileStart);

  EVehicleRoleHeli& target = Role(*AddHeli(VT_AMBULANCE_RHC, 400.0f, 1000.0f));
  const int effects = ParticleManager::GetInstance()->GetEffectCount();
  for (size_t size = router_test::RecordFile::kFileStart; size < whole.size(); ++size) {
    SCOPED_TRACE(size);
    const router_test::Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
    console.lines.clear();
    ASSERT_FALSE(Load(target, cut));
    EXPECT_FALSE(target.IsRopeActive());
    EXPECT_EQ(target.GetStretcherPerson(), -1);
    EXPECT_EQ(target.GetRotorDust(), nullptr);
    EXPECT_EQ(ParticleManager::GetInstance()->GetEffectCount(), effects);
  }
  // A float that is not a number is refused too (the rope length sits
  // right after the light point).
  role.SetRopeTarget(0.0f, 0.0f, std::nanf(""));
  ASSERT_FALSE(Load(target, Save(role)));
  EXPECT_TRUE(std::any_of(console.lines.begin(), console.lines.end(), [](const std::string& l) {
    return l.rfind("?EVehicleRoleHeli::SerializeFrom", 0) == 0;
  }));
  EXPECT_FALSE(target.IsRopeActive());
}

}  // namespace
