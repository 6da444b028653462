// The physics world's moving objects: one world step of 100 units walking
// (standing capsules 40 wide and 180 high, moved by the collision objects'
// response) and 20 boxes flying as simulated bodies through a fixture town
// (a floor inside a town wall and 64 houses of four walls and a roof),
// beside the same number of plain PHSimWorld::TraceLine calls, one along
// each object's move of the step. The reported time is the step's.
//   ratio             the step's time over the 120 traces'
//   own_ns / ref_ns   per object
//   move_tests        the moving tests of the step's last moved unit
//   units_standing    the units still above the floor at the end (100
//                     expected: no unit sinks through it)
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "BenchClock.h"
#include "physics/PHCollisionObject.h"
#include "physics/PHGeom.h"
#include "physics/PHPhysicsObject.h"
#include "physics/PHRigidBody.h"
#include "physics/mesh/PHTriMesh.h"
#include "physics/trace/PHTraceResult.h"
#include "physics/world/PHSimWorld.h"

namespace {

using bench_clock::Clock;
using bench_clock::Seconds;

constexpr int kUnits = 100;
constexpr int kBoxes = 20;
constexpr float kHalf = 3000.0f;
constexpr float kWall = 3000.0f;

struct Town {
  PHSimWorld world;
  std::vector<OstVector_cl> corners;
  std::vector<PHCollisionObject*> units;
  std::vector<OstVector_cl> walks;
  std::vector<PHRigidBody*> boxes;

  void Quad(const OstVector_cl& a, const OstVector_cl& b, const OstVector_cl& c,
            const OstVector_cl& d) {
    corners.insert(corners.end(), {a, b, c, a, c, d});
  }
  // A house of four outward walls and a roof over the square around (x, y).
  void House(float x, float y, float half, float height) {
    const OstVector_cl a(x - half, y - half, 0), b(x + half, y - half, 0), c(x + half, y + half, 0),
        d(x - half, y + half, 0);
    const OstVector_cl up(0, 0, height);
    Quad(a, b, b + up, a + up);
    Quad(b, c, c + up, b + up);
    Quad(c, d, d + up, c + up);
    Quad(d, a, a + up, d + up);
    Quad(a + up, b + up, c + up, d + up);
  }

  Town() {
    world.SetBounds(OstVector_cl(-4096.0f, -4096.0f, -4096.0f),
                    OstVector_cl(4096.0f, 4096.0f, 4096.0f));
    world.SetGridCellSize(512.0f);
    world.CreateGrid();
    const OstVector_cl a(-kHalf, -kHalf, 0), b(kHalf, -kHalf, 0), c(kHalf, kHalf, 0),
        d(-kHalf, kHalf, 0), up(0, 0, kWall);
    Quad(a, b, c, d);
    // The town wall, facing in.
    Quad(b, a, a + up, b + up);
    Quad(c, b, b + up, c + up);
    Quad(d, c, c + up, d + up);
    Quad(a, d, d + up, a + up);
    for (int i = 0; i < 8; ++i)
      for (int j = 0; j < 8; ++j)
        House(-2450.0f + 700.0f * static_cast<float>(i), -2450.0f + 700.0f * static_cast<float>(j),
              150.0f, 300.0f);
    PHTriMesh* mesh =
        world.CreateTriMesh("town", static_cast<int>(corners.size() / 3), false, nullptr);
    for (size_t i = 0; i + 2 < corners.size(); i += 3)
      mesh->AddTriangle(corners[i], corners[i + 1], corners[i + 2], 0);
    mesh->Finish();
    world.SetStaticMesh(mesh, true);

    std::mt19937 rng(20270214);
    std::uniform_real_distribution<float> angle(0.0f, 6.2831853f), speed(1.0f, 12.0f);
    // The units stand in the streets between the houses.
    for (int i = 0; i < kUnits; ++i) {
      const float x = -2800.0f + 700.0f * static_cast<float>(i % 9);
      const float y = -2800.0f + 60.0f * static_cast<float>(i / 9) * 8.0f / 9.0f;
      units.push_back(Unit(OstVector_cl(x, y, 90.5f)));
      const float a = angle(rng), s = speed(rng);
      walks.emplace_back(std::cos(a) * s, std::sin(a) * s, 0.0f);
    }
    for (int i = 0; i < kBoxes; ++i) {
      const OstVector_cl at(-2800.0f + 280.0f * static_cast<float>(i), 350.0f, 600.0f);
      boxes.push_back(Box(at));
    }
  }

  PHCollisionObject* Unit(const OstVector_cl& position) {
    PHCollisionObject* object = world.CreateCollisionObject();
    object->SetStatic(false);
    PHCollisionShape standing;
    standing.kind = PHCollisionShape::kCapsule;
    standing.sphereCount = 1;
    standing.radius = 20.0f;
    standing.size[0] = standing.size[1] = 40.0f;
    standing.size[2] = 180.0f;
    object->SetShape(0, standing);
    object->SetBoxSize(40.0f, 40.0f, 180.0f);
    object->SetPosition(position);
    world.AddCollisionObject(object);
    return object;
  }

  PHRigidBody* Box(const OstVector_cl& position) {
    PHPhysicsObject* object = world.CreatePhysicsObject();
    PHRigidBody* body = world.CreateRigidBody();
    PHGeomBox* box = world.CreateGeomBox();
    box->SetSize(20.0f, 20.0f, 20.0f);
    box->SetMass(20.0f);
    body->AddGeom(box);
    body->SetPosition(position);
    object->AddBody(body);
    world.AddPhysicsObject(object);
    return body;
  }

  // Every unit takes its walk (turning back now and then), every box that
  // came low is thrown up again across the town.
  void Drive(int step) {
    for (int i = 0; i < kUnits; ++i) {
      if ((step + i) % 97 == 0) walks[i] = walks[i] * -1.0f;
      units[i]->SetDisplacement(
          OstVector_cl(walks[i].x, walks[i].y, units[i]->GetDisplacement().z));
    }
    for (int i = 0; i < kBoxes; ++i) {
      PHRigidBody* body = boxes[i];
      if (body->GetPosition().z < 100.0f || (step + 7 * i) % 60 == 0) {
        const float side = (i % 2 == 0) ? 1.0f : -1.0f;
        body->SetLinearVelocity(OstVector_cl(600.0f * side, 200.0f, 400.0f));
      }
    }
  }
};

void BM_MovingObjects(benchmark::State& state) {
  Town town;
  std::vector<OstVector_cl> from(kUnits + kBoxes), to(kUnits + kBoxes);
  PHTraceResult result;
  double ownSeconds = 0, refSeconds = 0;
  int step = 0, tests = 0;
  for (auto _ : state) {
    town.Drive(step++);
    for (int i = 0; i < kUnits; ++i) {
      from[i] = town.units[i]->GetPosition();
      to[i] = from[i] + town.walks[i];
    }
    for (int i = 0; i < kBoxes; ++i) {
      from[kUnits + i] = town.boxes[i]->GetPosition();
      to[kUnits + i] =
          from[kUnits + i] + town.boxes[i]->GetLinearVelocity() * town.world.GetStepSeconds();
    }
    const auto t0 = Clock::now();
    town.world.Step();
    const auto t1 = Clock::now();
    for (int i = 0; i < kUnits + kBoxes; ++i)
      benchmark::DoNotOptimize(town.world.TraceLine(from[i], to[i], 0, &result));
    const auto t2 = Clock::now();
    tests = town.world.GetLastMoveTestCount();
    ownSeconds += Seconds(t0, t1);
    refSeconds += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  bench_clock::SetRatioCounters(state, refSeconds, ownSeconds, kUnits + kBoxes);
  int standing = 0;
  for (PHCollisionObject* unit : town.units) standing += unit->GetPosition().z > 80.0f ? 1 : 0;
  state.counters["move_tests"] = tests;
  state.counters["units_standing"] = standing;
}
BENCHMARK(BM_MovingObjects)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
