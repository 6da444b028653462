// One physics world step with 200 boxes on a plane: PHSimWorld::Step (its
// status changes, two half sub-steps with the near callback's contact
// joints, the rest and speed rules) beside a bare ODE loop over the same
// bodies (hash space, the plane's contacts by dCollide, two half quick
// steps of 20 iterations, ODE's own auto-disable for resting bodies).
// "ratio" is the world's time over the bare loop's; both scenes are
// made afresh outside the timing. Two phases: falling ("Falling", the first
// 40 steps) and resting ("Resting", 40 steps after 400 that let every box
// land and settle: while 200 boxes make 800 contacts the world's solver
// runs only 2 iterations, so they settle later than ODE's own auto-disable
// puts them to sleep). "awake" and "ref_awake" count the bodies still
// awake at the end.
#include "BenchClock.h"
#include "physics/PHGeom.h"
#include "physics/PHPhysicsObject.h"
#include "physics/PHRigidBody.h"
#include "physics/world/PHSimWorld.h"

#include <ode/ode.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using bench_clock::Clock;
using bench_clock::Seconds;

constexpr int kBoxes = 200;
constexpr float kSize = 2.0f;
constexpr float kStepSeconds = 0.03f;

OstVector_cl BoxPosition(int i) {
  return OstVector_cl(static_cast<float>(i % 20) * 3.0f, static_cast<float>(i / 20) * 3.0f,
                      5.0f + static_cast<float>(i % 3));
}

std::unique_ptr<PHSimWorld> MakeWorld() {
  auto world = std::make_unique<PHSimWorld>();
  world->CreatePlane(OstVector_cl(0.0f, 0.0f, 1.0f), 0.0f);
  for (int i = 0; i < kBoxes; ++i) {
    PHPhysicsObject* object = world->CreatePhysicsObject();
    PHRigidBody* body = world->CreateRigidBody();
    PHGeomBox* box = world->CreateGeomBox();
    box->SetSize(kSize, kSize, kSize);
    box->SetMass(100.0f);
    box->SetFriction(30.0f);
    body->AddGeom(box);
    body->SetPosition(BoxPosition(i));
    object->AddBody(body);
    object->RequestEnable();
    world->AddPhysicsObject(object);
  }
  return world;
}

// The bare loop: the same world parameters and bodies, ODE's plane contacts.
struct BareOde {
  BareOde() {
    dInitODE2(0);
    world = dWorldCreate();
    dWorldSetGravity(world, 0, 0, -9.81 * 20);
    dWorldSetCFM(world, 0.0001);
    dWorldSetERP(world, 0.2);
    dWorldSetQuickStepNumIterations(world, 20);
    dWorldSetAutoDisableFlag(world, 1);
    space = dHashSpaceCreate(nullptr);
    dHashSpaceSetLevels(space, 2, 10);
    contacts = dJointGroupCreate(0);
    dCreatePlane(space, 0, 0, 1, 0);
    for (int i = 0; i < kBoxes; ++i) {
      dBodyID body = dBodyCreate(world);
      bodies.push_back(body);
      dMass mass;
      dMassSetBox(&mass, 1.0, kSize, kSize, kSize);
      dMassAdjust(&mass, 1.0);
      dBodySetMass(body, &mass);
      const OstVector_cl p = BoxPosition(i);
      dBodySetPosition(body, p.x, p.y, p.z);
      dGeomID geom = dCreateBox(space, kSize, kSize, kSize);
      dGeomSetBody(geom, body);
    }
  }
  ~BareOde() {
    dJointGroupDestroy(contacts);
    dSpaceDestroy(space);
    dWorldDestroy(world);
    dCloseODE();
  }
  static void Near(void* data, dGeomID o1, dGeomID o2) {
    BareOde* self = static_cast<BareOde*>(data);
    dBodyID b1 = dGeomGetBody(o1), b2 = dGeomGetBody(o2);
    if ((!b1 || !dBodyIsEnabled(b1)) && (!b2 || !dBodyIsEnabled(b2))) return;
    dContact contact[4];
    const int n = dCollide(o1, o2, 4, &contact[0].geom, sizeof(dContact));
    for (int i = 0; i < n; ++i) {
      contact[i].surface.mode = dContactBounce;
      contact[i].surface.mu = 30;
      contact[i].surface.bounce = 0.2;
      contact[i].surface.bounce_vel = 0.1;
      dJointID joint = dJointCreateContact(self->world, self->contacts, &contact[i]);
      dJointAttach(joint, b1, b2);
    }
  }
  void Step() {
    for (int half = 0; half < 2; ++half) {
      dSpaceCollide(space, this, &BareOde::Near);
      dWorldQuickStep(world, 0.5 * kStepSeconds);
      dJointGroupEmpty(contacts);
    }
  }
  dWorldID world;
  dSpaceID space;
  dJointGroupID contacts;
  std::vector<dBodyID> bodies;
};

void RunSteps(benchmark::State& state, int settleSteps, int measuredSteps) {
  double own = 0, ref = 0;
  int awake = 0, refAwake = 0;
  for (auto _ : state) {
    state.PauseTiming();
    BareOde bare;
    auto world = MakeWorld();
    for (int i = 0; i < settleSteps; ++i) {
      world->Step();
      bare.Step();
    }
    state.ResumeTiming();
    const Clock::time_point t0 = Clock::now();
    for (int i = 0; i < measuredSteps; ++i) world->Step();
    const Clock::time_point t1 = Clock::now();
    for (int i = 0; i < measuredSteps; ++i) bare.Step();
    const Clock::time_point t2 = Clock::now();
    own += Seconds(t0, t1);
    ref += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
    benchmark::DoNotOptimize(world->GetBodyContactCount());
    awake = world->GetEnabledBodyCount();
    int bareAwake = 0;
    for (dBodyID b : bare.bodies) bareAwake += dBodyIsEnabled(b);
    refAwake = bareAwake;
  }
  bench_clock::SetRatioCounters(state, ref, own, measuredSteps);
  // Bodies still awake after the measured steps, in the world and in ODE.
  state.counters["awake"] = awake;
  state.counters["ref_awake"] = refAwake;
}

void BM_PhysicsStepFalling(benchmark::State& state) {
  RunSteps(state, 0, 40);
}
BENCHMARK(BM_PhysicsStepFalling)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PhysicsStepResting(benchmark::State& state) {
  RunSteps(state, 400, 40);
}
BENCHMARK(BM_PhysicsStepResting)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
