/*
 * Checks the camera manager behind Cameras() together with the plain VCamera and the flying
 * VFreeCamera. Much depends on whether a world is loaded: without one a camera has no entity and
 * keeps only its stored values, with one it also has an entity that it moves while active. Tests
 * that fly the camera set a target velocity, advance the clock with Frame() and then call
 * Update(), in that order. The switches cam_inertia and cam_collisions belong to no single camera,
 * so a test that turns one off turns it on again. The last tests look at the free camera's
 * collision sphere and at the messages its entity sends to triggers.
 */
#include "gfx/world/VCamera.h"

#include "WorldFixture.h"
#include "gfx/world/CameraEntities.h"
#include "gfx/world/WorldVars.h"

#include <cmath>
#include <cstring>

namespace world_test {
namespace {

using CameraTest = WorldTest;

// One engine frame of ms milliseconds on the fake clock.
void Frame(double ms) {
  // The clock has to move before the timer reads it; the other way round Update() would see the
  // length of the frame before.
  ostra_test::AdvanceMs(ms);
  Ostra::Timer.Update();
}

TEST_F(CameraTest, TheFreeCameraExistsFromStartAndCamerasAreNamedByACounter) {
  VCamera* free = Cameras()->GetCamera("free");  // keys compare without case
  ASSERT_NE(free, nullptr);
  EXPECT_NE(dynamic_cast<VFreeCamera*>(free), nullptr);
  VCamera* a = MakeCamera<VCamera>("a");
  VCamera* b = MakeCamera<VCamera>("b");
  int na = -1, nb = -1;
  // sscanf answers 1 only when a number follows "Camera". The number itself is left open, since
  // other cameras may have taken earlier ones; only the distance between a and b is fixed.
  ASSERT_EQ(std::sscanf(a->GetName().GetText(), "Camera%d", &na), 1);
  ASSERT_EQ(std::sscanf(b->GetName().GetText(), "Camera%d", &nb), 1);
  EXPECT_EQ(nb, na + 1);
}

TEST_F(CameraTest, ActivatingASecondCameraSwitchesTheFirstOff) {
  for (bool withWorld : {false, true}) {
    SCOPED_TRACE(withWorld ? "with a world" : "without a world");
    if (withWorld) {
      ASSERT_NO_FATAL_FAILURE(LoadTestMap());
    }
    // The cameras of the first round are not removed, so the second round takes other keys.
    VCamera* a = MakeCamera<VCamera>(withWorld ? "a2" : "a");
    VCamera* b = MakeCamera<VCamera>(withWorld ? "b2" : "b");
    Cameras()->SetActiveCamera(a);
    EXPECT_TRUE(a->IsActive());
    EXPECT_EQ(Cameras()->GetActiveCamera(), a);
    Cameras()->SetActiveCamera(b);
    EXPECT_FALSE(a->IsActive());
    EXPECT_TRUE(b->IsActive());
    EXPECT_EQ(Cameras()->GetActiveCamera(), b);
    if (withWorld) {
      ASSERT_NE(b->GetEntity(), nullptr);
      EXPECT_EQ(Ostra::Camera.GetEntity(), b->GetEntity());
    }
    // Both rounds start with no camera active.
    Cameras()->SetActiveCamera(nullptr);
  }
}

TEST_F(CameraTest, RemovingTheActiveCameraLeavesNoneActive) {
  ASSERT_NO_FATAL_FAILURE(LoadTestMap());
  VCamera* a = MakeCamera<VCamera>("a");
  Cameras()->SetActiveCamera(a);
  ASSERT_NE(a->GetEntity(), nullptr);
  // Taken before the removal, so that the loop below still covers the slot the camera's entity
  // had.
  const int entities = Ostra::Game.GetNumEntities();
  Cameras()->RemoveCamera("A");
  EXPECT_EQ(Cameras()->GetActiveCamera(), nullptr);
  EXPECT_EQ(Cameras()->GetCamera("a"), nullptr);
  EXPECT_EQ(Ostra::Camera.GetEntity(), nullptr);
  // The camera's entity went with it.
  int cameraEntities = 0;
  // Slots may be empty, hence the null test; each entity of the camera's class adds 1.
  for (int i = 0; i < entities; ++i)
    if (OstBaseEntity_cl* e = Ostra::Game.GetEntity(i))
      cameraEntities += std::strcmp(e->GetClassFullName(), "OstbaseCameraEntity") == 0;
  EXPECT_EQ(cameraEntities, 0);
  Cameras()->RemoveCamera("nothing");  // a missing key is no fault
}

TEST_F(CameraTest, APositionedCameraCarriesItsEntityWhileActive) {
  ASSERT_NO_FATAL_FAILURE(LoadTestMap());
  VCamera* a = MakeCamera<VCamera>("a");
  ASSERT_NE(a->GetEntity(), nullptr);  // made at once while a world is loaded
  a->SetPosition(100, 200, 300);
  a->SetOrientation(90, 10, 0);
  // Not active: only the stored values change.
  EXPECT_EQ(a->GetEntity()->GetPosition().x, 0.0f);
  EXPECT_EQ(a->GetEntityPosition().x, 0.0f);
  // Activation hands the stored values to the entity, which until now stayed at the origin.
  Cameras()->SetActiveCamera(a);
  EXPECT_EQ(a->GetEntity()->GetPosition().y, 200.0f);
  EXPECT_EQ(a->GetEntityPosition().z, 300.0f);
  EXPECT_NEAR(a->GetEntity()->GetOrientation().x, 90.0f, 1e-4f);
  // While the camera is active a new position reaches the entity at once, with no Update() in
  // between.
  a->SetPosition(OstVector_cl(-5, -6, -7));
  EXPECT_EQ(a->GetEntity()->GetPosition().x, -5.0f);
  EXPECT_EQ(a->GetEntity()->GetCamera(), a);
}

TEST_F(CameraTest, TurnKeepsThePitchWithinEightyDegrees) {
  VFreeCamera* camera = MakeCamera<VFreeCamera>("fly");
  struct TurnCase {
    float pitch;
    float expected;
  };
  // Without an entity the deltas are taken as they are.
  const TurnCase cases[] = {{50, 50}, {50, 80}, {-30, 50}, {-200, -80}, {-1, -80}, {85, 5}};
  // The cases build on each other, and the limited value is what gets stored: 50 + 50 = 100
  // becomes 80, 80 - 30 = 50, 50 - 200 = -150 becomes -80, -81 becomes -80 again, and -80 + 85 =
  // 5. Were the plain sum kept and limited only on reading, the last case would give -46.
  for (const TurnCase& c : cases) {
    SCOPED_TRACE(c.pitch);
    camera->Turn(1, c.pitch, 0);
    EXPECT_FLOAT_EQ(camera->GetOrientation().y, c.expected);
  }
  // Six turns of 1 each; the limit applies to the pitch alone.
  EXPECT_FLOAT_EQ(camera->GetOrientation().x, 6.0f);

  // With an entity the deltas are halved (the renderer's own lens).
  ASSERT_NO_FATAL_FAILURE(LoadTestMap());
  ASSERT_NE(camera->GetEntity(), nullptr);
  camera->SetOrientation(0, 0, 0);
  camera->Turn(OstVector_cl(10, 40, 2));
  EXPECT_FLOAT_EQ(camera->GetOrientation().x, 5.0f);
  EXPECT_FLOAT_EQ(camera->GetOrientation().y, 20.0f);
  EXPECT_FLOAT_EQ(camera->GetOrientation().z, 1.0f);
  // The limit comes after the halving: 20 + 500 = 520 is cut to 80.
  camera->Turn(0, 1000, 0);
  EXPECT_FLOAT_EQ(camera->GetOrientation().y, 80.0f);
}

TEST_F(CameraTest, WithInertiaTheVelocityReachesTheTargetInSteps) {
  ASSERT_NO_FATAL_FAILURE(LoadTestMap());
  VFreeCamera* camera = MakeCamera<VFreeCamera>("fly");
  ASSERT_NE(camera->GetEntity(), nullptr);
  // The steps below exist only with inertia on, which is expected as the starting state.
  ASSERT_TRUE(cam_inertia.m_boolValue);
  camera->SetVelocity(0.1f, -0.05f, 0.0f);
  // 10 ms frames: t = 1, each step at most 0.030303031.
  const float step = VFreeCamera::kInertiaStep;
  Frame(10);
  camera->Update();
  // Each component moves towards its own target by at most one step. For x this gives 0.0303,
  // 0.0606, 0.0909 and then 0.1 instead of 0.1212; y would pass -0.05 in the second frame and is
  // held there.
  EXPECT_NEAR(camera->GetCurrentVelocity().x, step, 1e-6f);
  EXPECT_NEAR(camera->GetCurrentVelocity().y, -step, 1e-6f);
  Frame(10);
  camera->Update();
  EXPECT_NEAR(camera->GetCurrentVelocity().x, 2 * step, 1e-6f);
  EXPECT_FLOAT_EQ(camera->GetCurrentVelocity().y, -0.05f);  // stops at the target
  Frame(10);
  camera->Update();
  EXPECT_NEAR(camera->GetCurrentVelocity().x, 3 * step, 1e-6f);
  Frame(10);
  camera->Update();
  EXPECT_FLOAT_EQ(camera->GetCurrentVelocity().x, 0.1f);
  // Back to rest the same way.
  camera->SetVelocity(0, 0, 0);
  Frame(10);
  camera->Update();
  EXPECT_NEAR(camera->GetCurrentVelocity().x, 0.1f - step, 1e-6f);

  // Without inertia the velocity is the target at once.
  cam_inertia.SetBool(false);
  camera->SetVelocity(0.5f, 0.25f, 1.0f);
  Frame(10);
  camera->Update();
  // Update() has read the switch by now, so it goes back on before the results are compared.
  cam_inertia.SetBool(true);
  EXPECT_FLOAT_EQ(camera->GetCurrentVelocity().x, 0.5f);
  EXPECT_FLOAT_EQ(camera->GetCurrentVelocity().z, 1.0f);
}

TEST_F(CameraTest, ReInitAllAfterALoadGivesEachCameraANewEntity) {
  VCamera* a = MakeCamera<VCamera>("a");
  VFreeCamera* f = MakeCamera<VFreeCamera>("fly");
  EXPECT_EQ(a->GetEntity(), nullptr);  // no world yet
  ASSERT_NO_FATAL_FAILURE(LoadTestMap());
  ASSERT_NE(a->GetEntity(), nullptr);
  ASSERT_NE(f->GetEntity(), nullptr);
  EXPECT_STREQ(a->GetEntity()->GetClassFullName(), "OstbaseCameraEntity");
  EXPECT_STREQ(f->GetEntity()->GetClassFullName(), "VCamEntity");
  EXPECT_EQ(a->GetEntity()->GetCamera(), a);
  EXPECT_GT(a->GetFieldOfView(), 0.0f);
  // Marks on the old entities; the next load removes them.
  int mark = 0;
  // A new entity starts with null user data, so a null after the second load proves a replacement.
  // Comparing pointers would not, because a new entity may land at the old address.
  a->GetEntity()->SetUserData(&mark);
  f->GetEntity()->SetUserData(&mark);
  ASSERT_NO_FATAL_FAILURE(LoadTestMap());
  ASSERT_NE(a->GetEntity(), nullptr);
  ASSERT_NE(f->GetEntity(), nullptr);
  EXPECT_EQ(a->GetEntity()->GetUserData(), nullptr);
  EXPECT_EQ(f->GetEntity()->GetUserData(), nullptr);
  EXPECT_EQ(a->GetEntity()->GetCamera(), a);
}

TEST_F(CameraTest, ACameraWhoseEntityCannotBeMadeKeepsItsStoredValues) {
  VFreeCamera* camera = MakeCamera<VFreeCamera>("fly");
  // The camera is made first and the engine shut down after it, so that ReInit() is the call that
  // fails to get an entity.
  Ostra::DeInit();  // the engine makes no entity now
  s_debug.SetBool(true);
  camera->ReInit();
  EXPECT_EQ(camera->GetEntity(), nullptr);
  EXPECT_TRUE(console.Has("?VCamera::ReInit(): could not create VCamEntity"));
  camera->SetPosition(1, 2, 3);
  // With no entity the delta counts in full: 100 is cut to 80, where a halved one would give 50.
  camera->Turn(0, 100, 0);
  camera->Update();
  EXPECT_EQ(camera->GetPosition().z, 3.0f);
  EXPECT_EQ(camera->GetOrientation().y, 80.0f);
  // The entity queries answer zeros when there is no entity, although the stored x is 1; the
  // matrix is zero too, not the identity.
  EXPECT_EQ(camera->GetEntityPosition().x, 0.0f);
  EXPECT_EQ(camera->GetEntityRotationMatrix().m[0], 0.0f);
}

TEST_F(CameraTest, CamCollisionsReachesEveryCamera) {
  VFreeCamera* f = MakeCamera<VFreeCamera>("fly");
  EXPECT_TRUE(f->GetCollisions());
  // Nothing is called on the camera itself: the change of the variable alone must reach a camera
  // that already exists.
  cam_collisions.SetBool(false);
  EXPECT_FALSE(f->GetCollisions());
  cam_collisions.SetBool(true);
  EXPECT_TRUE(f->GetCollisions());
}

}  // namespace
}  // namespace world_test

namespace world_test {
namespace {

// Both entity classes below belong to this module. It must be registered before they can be
// created by name.
VModule g_triggerTestModule = {1,       0,       "WorldTests", "Tests", "a trigger stand-in",
                               nullptr, nullptr, nullptr,      nullptr, nullptr,
                               nullptr, nullptr};

// Stands in for the scene's trigger entities: keeps the messages it gets.
class Trigger_cl : public OstBaseEntity_cl {
  V_DECLARE_DYNCREATE(Trigger_cl)
 public:
  void OnMessage(int id, intptr_t param1, intptr_t param2) override {
    // The parameters are cut to int, which is enough for the zeros the test expects.
    messages.push_back({id, static_cast<int>(param1), static_cast<int>(param2)});
  }
  std::vector<std::vector<int>> messages;
};
V_IMPLEMENT_DYNCREATE(Trigger_cl, OstBaseEntity_cl, &g_triggerTestModule)

class Crate_cl : public Trigger_cl {
  // Derives from Trigger_cl, so it would record a message as well, but carries a class name of its
  // own. It shows that the camera goes by the exact class and not by the base.
  V_DECLARE_DYNCREATE(Crate_cl)
};
V_IMPLEMENT_DYNCREATE(Crate_cl, Trigger_cl, &g_triggerTestModule)

TEST_F(CameraTest, TheFreeCameraFliesItsSphereAndFollowsIt) {
  ASSERT_NO_FATAL_FAILURE(LoadTestMap());
  VFreeCamera* camera = MakeCamera<VFreeCamera>("fly");
  ASSERT_NE(camera->GetEntity(), nullptr);
  // The cast is not checked at run time; it relies on the fixture's physics making its collision
  // objects as RecordingSphere.
  RecordingSphere* sphere =
      static_cast<RecordingSphere*>(camera->GetEntity()->GetCollisionObject());
  ASSERT_NE(sphere, nullptr);
  EXPECT_EQ(sphere->size, 30.0f);
  EXPECT_EQ(physics.added.back(), sphere);
  // Made in group 23, then the collisions of cam_collisions: 16.
  EXPECT_EQ(sphere->groups, (std::vector<int>{23, 16}));
  EXPECT_EQ(camera->GetEntity()->GetTraceAccuracy(), 0);
  // Without collisions the sphere goes back to group 23, the one it was made in.
  camera->SetCollisions(false);
  EXPECT_EQ(sphere->groups.back(), 23);
  camera->SetCollisions(true);
  EXPECT_EQ(sphere->groups.back(), 16);

  Cameras()->SetActiveCamera(camera);
  camera->SetPosition(10, 20, 30);
  EXPECT_EQ(sphere->position.y, 20.0f);
  camera->SetOrientation(0, 15, 5);
  EXPECT_EQ(sphere->orientation.x, 5.0f);  // roll, pitch, yaw
  EXPECT_EQ(sphere->orientation.z, 0.0f);
  // Level again before the flight: a pitch of 15 would tilt the direction and spoil the figures
  // below.
  camera->SetOrientation(0, 0, 0);

  // Heading along x: a y velocity of 1 flies forward at 400 units a second.
  cam_inertia.SetBool(false);
  camera->SetVelocity(0, 1, 0);
  Frame(10);
  camera->Update();
  cam_inertia.SetBool(true);
  EXPECT_NEAR(sphere->velocity.x, 400.0f, 1e-3f);
  EXPECT_NEAR(sphere->velocity.y, 0.0f, 1e-3f);
  // 400 units a second over 10 ms are 4 units, so x goes from 10 to 14, for the camera as well as
  // its entity.
  EXPECT_NEAR(camera->GetPosition().x, 14.0f, 1e-3f);
  EXPECT_NEAR(camera->GetEntity()->GetPosition().x, 14.0f, 1e-3f);
  // Up is scaled by the frame: z 1 over 10 ms gives 400 up as well.
  camera->SetVelocity(0, 0, 1);
  cam_inertia.SetBool(false);
  Frame(10);
  camera->Update();
  cam_inertia.SetBool(true);
  EXPECT_NEAR(sphere->velocity.z, 400.0f, 1e-3f);
  // With inertia on, most of the forward velocity would still be left after one frame.
  EXPECT_NEAR(sphere->velocity.x, 0.0f, 1e-3f);
}

TEST_F(CameraTest, TheFreeCameraSetsOffTheTriggersItTouches) {
  ASSERT_EQ(Ostra::GetTypeManager()->RegisterModule(&g_triggerTestModule), 1);
  ASSERT_NO_FATAL_FAILURE(LoadTestMap());
  VFreeCamera* camera = MakeCamera<VFreeCamera>("fly");
  ASSERT_NE(camera->GetEntity(), nullptr);
  auto* trigger = static_cast<Trigger_cl*>(Ostra::Game.CreateEntity("Trigger_cl", OstVector_cl()));
  auto* crate = static_cast<Trigger_cl*>(Ostra::Game.CreateEntity("Crate_cl", OstVector_cl()));
  ASSERT_NE(trigger, nullptr);
  ASSERT_NE(crate, nullptr);
  struct ContactCase {
    const char* what;
    int id;
    uint32_t flags;
    Trigger_cl* partner;
    size_t triggerMessages;
  };
  // triggerMessages is the total since the start, so it stays at 1 until the last case makes it 2.
  // Flags 1 and 3 set off the trigger and 2 does not: the lowest bit marks a new contact.
  const ContactCase cases[] = {
      {"a new contact with a trigger", kGameContactMessage, 1, trigger, 1},
      {"an old contact", kGameContactMessage, 2, trigger, 1},
      {"another message", 7, 1, trigger, 1},
      {"another class", kGameContactMessage, 1, crate, 1},
      {"again", kGameContactMessage, 3, trigger, 2},
  };
  for (const ContactCase& c : cases) {
    SCOPED_TRACE(c.what);
    GameContact contact{c.flags, c.partner};
    // The contact is a local passed by address, so it has to be used before SendMsg returns; the
    // count is checked right after.
    OstBase_cl::SendMsg(camera->GetEntity(), c.id, reinterpret_cast<intptr_t>(&contact), 0);
    EXPECT_EQ(trigger->messages.size(), c.triggerMessages);
  }
  EXPECT_EQ(trigger->messages[0], (std::vector<int>{0, 0, 0}));
  EXPECT_TRUE(crate->messages.empty());
  // A contact without a partner has to be passed over; getting beyond this call is the whole
  // check.
  GameContact none{1, nullptr};
  OstBase_cl::SendMsg(camera->GetEntity(), kGameContactMessage, reinterpret_cast<intptr_t>(&none),
                      0);
  // The entities go before the module that describes their classes is unregistered.
  Ostra::Game.RemoveEntity(trigger);
  Ostra::Game.RemoveEntity(crate);
  Ostra::DeInit();
  EXPECT_EQ(Ostra::GetTypeManager()->UnregisterModule(&g_triggerTestModule), 1);
}

}  // namespace
}  // namespace world_test
