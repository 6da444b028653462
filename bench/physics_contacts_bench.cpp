// The four contact routines on a bumpy ground of 10k triangles beside ODE's
// own dCollide of the same shape against a dTriMesh of the same triangles.
// The contacts differ by design (ours follow the game's rules, ODE's its
// own), so only the cost is compared: "ratio" is the routine's time over
// ODE's for the same placements; "own_contacts" and "ref_contacts" count
// what each made per call.
#include "BenchClock.h"
#include "physics/PHGeom.h"
#include "physics/PHRigidBody.h"
#include "physics/collision/PHCollisionManager.h"
#include "physics/geometry/PHCollisionMath.h"
#include "physics/mesh/PHTriMesh.h"

#include <benchmark/benchmark.h>
#include <ode/ode.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

using bench_clock::Clock;
using bench_clock::Seconds;

// Cell edge in world units; Placements divides by it to get back from a position to grid
// coordinates.
constexpr float kCell = 10.0f;
// Counts cells, so there are 72 corners along an edge. 71 * 71 * 2 gives 10082 triangles over a
// ground 710 units wide.
constexpr int kSide = 71;  // 71 x 71 cells, two triangles each: about 10k

// Takes grid coordinates, not world units, and stays within -3 to 3. Placements repeats this
// formula for fractional coordinates, so both must change together or the shapes no longer sit at
// the surface.
float Height(int x, int y) {
  return 3.0f * std::sin(x * 0.3f) * std::cos(y * 0.2f);
}

// Holds the same ground twice: as flat arrays, which ODE reads, and as a PHTriMesh built from
// those arrays, so both sides collide with identical triangles.
struct Scene {
  std::vector<float> vertices;
  std::vector<int> indices;
  PHTriMesh mesh;
  Scene() {
    for (int y = 0; y <= kSide; ++y)
      for (int x = 0; x <= kSide; ++x)
        vertices.insert(vertices.end(), {x * kCell, y * kCell, Height(x, y)});
    const int row = kSide + 1;
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        // Cell (0, 0) has a = 0, b = 1, c = 72, d = 73, giving triangles (0, 1, 72) and (1, 73,
        // 72). Both run counter-clockwise seen from above, so the ground faces up.
        const int a = y * row + x, b = a + 1, c = a + row, d = c + 1;
        indices.insert(indices.end(), {a, b, c, b, d, c});
      }
    const int triangles = static_cast<int>(indices.size() / 3);
    mesh.Init(triangles, "ground", false, nullptr);
    const auto corner = [this](int i) {
      return OstVector_cl(vertices[i * 3], vertices[i * 3 + 1], vertices[i * 3 + 2]);
    };
    for (int t = 0; t < triangles; ++t)
      mesh.AddTriangle(corner(indices[t * 3]), corner(indices[t * 3 + 1]),
                       corner(indices[t * 3 + 2]), 0);
  }
};

// The shape resting slightly in the ground at random places and turns.
struct Placement {
  OstVector_cl position;
  OstMatrix3x3_cl rotation;
};

// The fixed seed makes the list the same on every call, so all four shapes are tried at the same
// places and turns.
std::vector<Placement> Placements(int count) {
  std::mt19937 random(5);
  // The margin of 20 keeps centres between 20 and 690, so a shape never hangs over the edge of the
  // ground.
  std::uniform_real_distribution<float> place(20.0f, kSide * kCell - 20.0f), angle(-3.1f, 3.1f);
  std::vector<Placement> out;
  for (int i = 0; i < count; ++i) {
    Placement p;
    const float x = place(random), y = place(random);
    // The centre goes 2.5 above the height formula. The sphere of radius 3 thus dips about 0.5
    // into the ground, while the box, with a half side of 2, gets there mainly through its turned
    // corners.
    p.position =
        OstVector_cl(x, y, 3.0f * std::sin(x / kCell * 0.3f) * std::cos(y / kCell * 0.2f) + 2.5f);
    p.rotation = EulerToMatrix(angle(random), angle(random), angle(random));
    out.push_back(p);
  }
  return out;
}

// Builds one shape in both libraries with equal dimensions, then times all placements with our
// routine and again with ODE in every iteration.
void Run(benchmark::State& state, int geomClass) {
  dInitODE2(0);
  // Built by the first benchmark that gets here and kept for the later ones. It has to outlive
  // every ODE trimesh made below, because ODE reads its arrays in place.
  static Scene* scene = new Scene();
  const std::vector<Placement> placements = Placements(500);
  PHCollisionManager manager;
  PHCollisionInfo info;
  info.mesh = &scene->mesh;
  PHCollisionInfo* infos[] = {&info};
  // CollideGeom receives a bare pointer without a length, so the buffer takes its size from the
  // manager's own constant.
  std::vector<PHContact> contacts(PHCollisionManager::kContactRoom);
  PHRigidBody body;
  PHGeom* geom = nullptr;
  dGeomID odeGeom = nullptr;
  switch (geomClass) {
    case PHGeom::kBox: {
      auto* box = new PHGeomBox();
      box->SetSize(4, 4, 4);
      geom = box;
      odeGeom = dCreateBox(nullptr, 4, 4, 4);
      break;
    }
    case PHGeom::kSphere: {
      auto* sphere = new PHGeomSphere();
      sphere->SetRadius(3);
      geom = sphere;
      odeGeom = dCreateSphere(nullptr, 3);
      break;
    }
    case PHGeom::kCylinder: {
      auto* cylinder = new PHGeomCylinder();
      cylinder->SetSize(2, 4);
      geom = cylinder;
      odeGeom = dCreateCylinder(nullptr, 2, 4);
      break;
    }
    // Capsules come here. ODE's length leaves out the round caps, so this one measures 3 + 2 * 1.5
    // = 6 from end to end.
    default: {
      auto* capsule = new PHGeomCapsule();
      capsule->SetSize(1.5f, 3);
      geom = capsule;
      odeGeom = dCreateCapsule(nullptr, 1.5f, 3);
      break;
    }
  }
  body.AddGeom(geom);
  dTriMeshDataID data = dGeomTriMeshDataCreate();
  dGeomTriMeshDataBuildSingle(data, scene->vertices.data(), 3 * sizeof(float),
                              static_cast<int>(scene->vertices.size() / 3), scene->indices.data(),
                              static_cast<int>(scene->indices.size()), 3 * sizeof(int));
  dGeomID trimesh = dCreateTriMesh(nullptr, data, nullptr, nullptr, nullptr);
  dContactGeom odeContacts[64];
  double ownSeconds = 0.0, refSeconds = 0.0;
  double ownFound = 0.0, refFound = 0.0;
  // Half extent of the bounds, large enough for any turn: the farthest point of a shape from its
  // centre is the box corner at about 3.46.
  const OstVector_cl reach(4, 4, 4);
  for (auto _ : state) {
    const Clock::time_point t0 = Clock::now();
    for (const Placement& p : placements) {
      // Bounds must follow the placement before the call. This is timed, just as ODE's position
      // and rotation calls are on the other side.
      geom->SetBounds(p.position - reach, p.position + reach);
      int count = 0;
      manager.CollideGeom(infos, 1, geom, p.position, p.rotation, contacts.data(), count);
      ownFound += count;
    }
    const Clock::time_point t1 = Clock::now();
    for (const Placement& p : placements) {
      dGeomSetPosition(odeGeom, p.position.x, p.position.y, p.position.z);
      const float* m = p.rotation.m;
      // A dMatrix3 has three rows of four numbers, the fourth being padding, so the nine values
      // are spread out row by row.
      dMatrix3 r = {m[0], m[1], m[2], 0, m[3], m[4], m[5], 0, m[6], m[7], m[8], 0};
      dGeomSetRotation(odeGeom, r);
      // The 64 is both the room in odeContacts and the most contacts ODE may return, which also
      // caps ref_contacts.
      refFound += dCollide(odeGeom, trimesh, 64, odeContacts, sizeof(dContactGeom));
    }
    const Clock::time_point t2 = Clock::now();
    ownSeconds += Seconds(t0, t1);
    refSeconds += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  const double calls = static_cast<double>(state.iterations()) * placements.size();
  bench_clock::SetRatioCounters(state, refSeconds, ownSeconds,
                                static_cast<double>(placements.size()));
  state.counters["own_contacts"] = ownFound / calls;
  state.counters["ref_contacts"] = refFound / calls;
  // The trimesh geom refers to the data, so it goes first, and ODE is closed only after everything
  // made with it is gone.
  dGeomDestroy(trimesh);
  dGeomDestroy(odeGeom);
  dGeomTriMeshDataDestroy(data);
  dCloseODE();
}

void BM_BoxContacts(benchmark::State& state) {
  Run(state, PHGeom::kBox);
}
void BM_SphereContacts(benchmark::State& state) {
  Run(state, PHGeom::kSphere);
}
void BM_CylinderContacts(benchmark::State& state) {
  Run(state, PHGeom::kCylinder);
}
void BM_CapsuleContacts(benchmark::State& state) {
  Run(state, PHGeom::kCapsule);
}
// With 500 placements in each of the 20 iterations, every routine is called 10000 times.
BENCHMARK(BM_BoxContacts)->UseManualTime()->Iterations(20);
BENCHMARK(BM_SphereContacts)->UseManualTime()->Iterations(20);
BENCHMARK(BM_CylinderContacts)->UseManualTime()->Iterations(20);
BENCHMARK(BM_CapsuleContacts)->UseManualTime()->Iterations(20);

}  // namespace
