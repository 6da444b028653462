// The collision box's overlap test over about 10^6 pairs drawn as the
// router's test_intersects command draws them: from a world of 400 oriented
// boxes and 100 area prisms, 1000 objects picked with the runtime's random
// generator seeded with 100, and every picked box tested against all 1000.
// The reference, written here, is the bare EOrientedBox::Intersects for box
// pairs and a plain loop testing the eight footprint corners (at the box's
// mid height) against the prism's outline and height for area pairs.
// "ratio" is own time over reference time, "ref_ns" and "own_ns" the times
// per pair, "pairs" the pairs per run and "overlapping" their share.
#include "BenchRandom.h"
#include "platform/Random.h"
#include "router/collision/ECollisionBox.h"
#include "router/collision/ECollisionVObject.h"
#include "world/geometry/EPolygon.h"
#include "world/mapactors/EVirtualObject.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "BenchClock.h"

namespace {

using bench_random::Unit;

constexpr int kBoxes = 400;
constexpr int kPrisms = 100;
constexpr int kPicked = 1000;
constexpr float kWorldSize = 1000.0f;

// The world's own generator (not the picks'), for the shapes and places.
OstMatrix3x3_cl Heading(float radians) {
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  return OstMatrix3x3_cl(c, -s, 0, s, c, 0, 0, 0, 1);
}

// A prism as the reference sees it: its outline's points and its height.
struct PlainPrism {
  std::vector<OstVector_cl> points;
  float minZ = 0.0f;
  float maxZ = 0.0f;
};

struct World {
  std::vector<std::unique_ptr<EVirtualObject>> areas;
  std::vector<std::unique_ptr<ECollisionObject>> objects;
  // Per object: its box or its prism, for the reference.
  std::vector<const EOrientedBox*> boxes;
  std::vector<PlainPrism> prisms;
};

World MakeWorld() {
  World world;
  uint32_t state = 7;
  for (int i = 0; i < kBoxes; ++i) {
    const OstVector_cl half(5 + Unit(state) * 55, 5 + Unit(state) * 25, 5 + Unit(state) * 20);
    const OstVector_cl centre(Unit(state) * kWorldSize, Unit(state) * kWorldSize,
                              half.z + Unit(state) * 40);
    world.objects.push_back(
        std::make_unique<ECollisionBox>(half, centre, Heading(Unit(state) * 6.2831853f),
                                        OstVector_cl(0, 0, 0), OstMatrix3x3_cl(), nullptr, false));
  }
  for (int i = 0; i < kPrisms; ++i) {
    // A convex polygon of 4 to 8 points around a centre.
    auto area = std::make_unique<EVirtualObject>();
    area->SetHeight(50 + Unit(state) * 300);
    EPolygon* polygon = area->GetPolygon();
    polygon->SetRecordUndo(false);
    const int numPoints = 4 + static_cast<int>(Unit(state) * 4.99f);
    const float radius = 30 + Unit(state) * 120;
    const float cx = Unit(state) * kWorldSize;
    const float cy = Unit(state) * kWorldSize;
    const float z = Unit(state) * 20;
    for (int k = 0; k < numPoints; ++k) {
      const float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(numPoints);
      polygon->AddPoint(cx + radius * std::cos(a), cy + radius * std::sin(a), z);
    }
    world.objects.push_back(std::make_unique<ECollisionVObject>(area.get()));
    world.areas.push_back(std::move(area));
  }
  for (const auto& object : world.objects) {
    const auto* box = dynamic_cast<const ECollisionBox*>(object.get());
    world.boxes.push_back(box != nullptr ? &box->GetBox() : nullptr);
    PlainPrism prism;
    if (box == nullptr) {
      for (int k = 0; k < object->GetOutline().GetNumPoints(); ++k) {
        prism.points.push_back(object->GetOutline().GetPoint(k));
      }
      prism.minZ = object->GetBoundsMin().z;
      prism.maxZ = object->GetBoundsMax().z;
    }
    world.prisms.push_back(prism);
  }
  return world;
}

// The picks of test_intersects: each a new random number modulo the number
// of objects, from the generator seeded with 100.
std::vector<int> Pick(const World& world) {
  uint32_t state = 100;
  std::vector<int> picked;
  for (int i = 0; i < kPicked; ++i) {
    picked.push_back(platform::NextRand(state) % static_cast<int>(world.objects.size()));
  }
  return picked;
}

struct Pair {
  const ECollisionBox* box;
  const ECollisionObject* other;
  int otherIndex;
};

// Every picked box against every picked object.
std::vector<Pair> MakePairs(const World& world, const std::vector<int>& picked) {
  std::vector<Pair> pairs;
  for (int i : picked) {
    if (world.objects[i]->GetType() == ECollisionObject::kTypeVirtual) continue;
    const auto* box = static_cast<const ECollisionBox*>(world.objects[i].get());
    for (int j : picked) pairs.push_back({box, world.objects[j].get(), j});
  }
  return pairs;
}

// Even-odd crossing test in plan view, each edge taken half-open.
bool PlainInside(const PlainPrism& prism, const OstVector_cl& p) {
  if (p.z < prism.minZ || p.z > prism.maxZ) return false;
  bool inside = false;
  const size_t n = prism.points.size();
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const OstVector_cl& a = prism.points[i];
    const OstVector_cl& b = prism.points[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
      inside = !inside;
    }
  }
  return inside;
}

bool PlainTouches(const EOrientedBox& box, const PlainPrism& prism) {
  const OstVector_cl& h = box.GetExtents();
  const OstVector_cl& c = box.GetPosition();
  const float* r = box.GetRotation().m;
  for (int corner = 0; corner < 8; ++corner) {
    const float lx = (corner & 1) != 0 ? h.x : -h.x;
    const float ly = (corner & 2) != 0 ? h.y : -h.y;
    const float lz = (corner & 4) != 0 ? h.z : -h.z;
    const OstVector_cl p(c.x + r[0] * lx + r[1] * ly + r[2] * lz,
                         c.y + r[3] * lx + r[4] * ly + r[5] * lz, c.z);
    if (PlainInside(prism, p)) return true;
  }
  return false;
}

bool Reference(const World& world, const Pair& pair) {
  const EOrientedBox* other = world.boxes[static_cast<size_t>(pair.otherIndex)];
  if (other != nullptr) return pair.box->GetBox().Intersects(*other);
  return PlainTouches(pair.box->GetBox(), world.prisms[static_cast<size_t>(pair.otherIndex)]);
}

void BM_CollisionIntersects(benchmark::State& state) {
  const World world = MakeWorld();
  const std::vector<Pair> pairs = MakePairs(world, Pick(world));
  const double count = static_cast<double>(pairs.size());
  const int overlaps = bench_clock::CompareCounts(
      state, count,
      [&] {
        int n = 0;
        for (const Pair& p : pairs) n += p.box->Intersects(*p.other) ? 1 : 0;
        return n;
      },
      [&] {
        int n = 0;
        for (const Pair& p : pairs) n += Reference(world, p) ? 1 : 0;
        return n;
      });
  state.counters["pairs"] = count;
  state.counters["overlapping"] = static_cast<double>(overlaps) / count;
}
BENCHMARK(BM_CollisionIntersects)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
