// TraceLine against a brute-force reference: every entity of the table and
// every collidable world triangle tested for every ray, by the trace rules,
// with no tree. 20,000 seeded rays (segments, long rays, rays grazing
// triangle and box edges, rays starting inside boxes) through a world of a
// triangle soup and a grid of shared edges, and entities of every trace
// accuracy; between batches entities move, turn, change their boxes and
// accuracy, and are made and removed, so the entity tree's refits and
// rebuilds are compared too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "model/OstModelData.h"
#include "ostra71/model/OstModel.h"
#include "ostra71_test/WorldFixture.h"
#include "world/OstTriangleTree.h"
#include "world/OstWorldState.h"

namespace {

using namespace ostra_test;

void Put32(std::string& s, uint32_t v) {
  for (int k = 0; k < 4; ++k) s += static_cast<char>(v >> (8 * k));
}

// A glTF binary world of one geometry node with two unindexed primitives:
// the collidable triangles, and triangles that nothing collides with.
std::vector<unsigned char> WorldFile(const std::vector<float>& solid,
                                     const std::vector<float>& pane) {
  const size_t a = solid.size() * 4, b = pane.size() * 4;
  const std::string json =
      "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],"
      "\"nodes\":[{\"name\":\"ground\",\"mesh\":0}],"
      "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0},\"mode\":4},"
      "{\"attributes\":{\"POSITION\":1},\"mode\":4,\"extras\":{\"collision\":0}}]}],"
      "\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"type\":\"VEC3\",\"count\":" +
      std::to_string(solid.size() / 3) +
      "},{\"bufferView\":1,\"componentType\":5126,\"type\":\"VEC3\",\"count\":" +
      std::to_string(pane.size() / 3) +
      "}],\"bufferViews\":[{\"buffer\":0,\"byteLength\":" + std::to_string(a) +
      "},{\"buffer\":0,\"byteOffset\":" + std::to_string(a) +
      ",\"byteLength\":" + std::to_string(b) +
      "}],\"buffers\":[{\"byteLength\":" + std::to_string(a + b) + "}]}";
  std::string padded = json;
  while (padded.size() % 4) padded += ' ';
  std::string out = "glTF";
  Put32(out, 2);
  Put32(out, static_cast<uint32_t>(12 + 8 + padded.size() + 8 + a + b));
  Put32(out, static_cast<uint32_t>(padded.size()));
  Put32(out, 0x4E4F534Au);
  out += padded;
  Put32(out, static_cast<uint32_t>(a + b));
  Put32(out, 0x004E4942u);
  std::vector<unsigned char> file(out.begin(), out.end());
  for (const std::vector<float>* part : {&solid, &pane}) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(part->data());
    file.insert(file.end(), p, p + part->size() * 4);
  }
  return file;
}

struct RefHit {
  float t;
  OstBaseEntity_cl* entity;
};

// The local segment of an entity, computed as the engine computes it.
OstSegment_t Local(OstBaseEntity_cl* e, const OstVector_cl& from, const OstVector_cl& to) {
  const OstMatrix3x3_cl rt = e->GetRotationMatrix().GetTransposed();
  const OstVector_cl a = rt * (from - e->GetPosition()), b = rt * (to - e->GetPosition());
  const float fa[3] = {a.x, a.y, a.z}, fb[3] = {b.x, b.y, b.z};
  return OstSegment_t(fa, fb);
}

// The entity's nearest hit by its trace accuracy, with every triangle tested.
bool ReferenceEntity(OstBaseEntity_cl* e, const OstVector_cl& from, const OstVector_cl& to,
                     float& t) {
  const int accuracy = e->GetTraceAccuracy();
  if (accuracy <= 0) return false;
  if (accuracy == 1 || accuracy == 2) {
    const OstBoundingBox_cl* custom = e->GetCustomTraceBBox();
    const OstBoundingBox_cl box = custom ? *custom : e->GetCurrentPoseBoundingBox();
    if (box.IsEmpty()) return false;
    float lo[3] = {box.minX, box.minY, box.minZ}, hi[3] = {box.maxX, box.maxY, box.maxZ};
    float exit;
    if (accuracy == 2) return OstSegmentBox(Local(e, from, to), lo, hi, 1.0f, t, exit);
    // The world-axis box around the turned box.
    const OstMatrix3x3_cl& r = e->GetRotationMatrix();
    const float h[3] = {(hi[0] - lo[0]) * 0.5f, (hi[1] - lo[1]) * 0.5f, (hi[2] - lo[2]) * 0.5f};
    const OstVector_cl c =
        r * OstVector_cl((lo[0] + hi[0]) * 0.5f, (lo[1] + hi[1]) * 0.5f, (lo[2] + hi[2]) * 0.5f) +
        e->GetPosition();
    const float cf[3] = {c.x, c.y, c.z};
    for (int k = 0; k < 3; ++k) {
      const float extent = std::fabs(r.m[k * 3]) * h[0] + std::fabs(r.m[k * 3 + 1]) * h[1] +
                           std::fabs(r.m[k * 3 + 2]) * h[2];
      lo[k] = cf[k] - extent, hi[k] = cf[k] + extent;
    }
    const float fa[3] = {from.x, from.y, from.z}, fb[3] = {to.x, to.y, to.z};
    return OstSegmentBox(OstSegment_t(fa, fb), lo, hi, 1.0f, t, exit);
  }
  OstModelInterface_cl* model = e->GetModel();
  if (!model) return false;
  const OstSegment_t s = Local(e, from, to);
  const std::vector<float>& v = e->GetPoseVertices();
  bool found = false;
  float best = 1.0f;
  for (const OstModelTriangle_t& tri : model->GetData().triangles) {
    float hit;
    if (OstSegmentTriangle(s, &v[tri.v[0] * 3], &v[tri.v[1] * 3], &v[tri.v[2] * 3], best, hit))
      best = hit, found = true;
  }
  if (found) t = best;
  return found;
}

// The hit table of a trace by the rules, nearest first: the world's hit
// (the nearer of the terrain and the collidable triangles), then one per
// entity in table order, sorted stably and cut at 16.
std::vector<RefHit> Reference(const OstVector_cl& from, const OstVector_cl& to, uint32_t worldMask,
                              uint32_t entityMask, OstBaseEntity_cl* ignore1,
                              OstBaseEntity_cl* ignore2) {
  std::vector<RefHit> hits;
  const float fa[3] = {from.x, from.y, from.z}, fb[3] = {to.x, to.y, to.z};
  const OstSegment_t s(fa, fb);
  if (worldMask) {
    const OstWorldState_t& w = OstGetWorldState();
    bool primitive = false;
    float tp = 1.0f;
    for (const OstWorldPrimitive_t& p : w.world.data.primitives) {
      if (!(p.collisionFlags & 1u)) continue;
      for (size_t i = 0; i + 9 <= p.triangles.size(); i += 9) {
        float hit;
        if (OstSegmentTriangle(s, &p.triangles[i], &p.triangles[i + 3], &p.triangles[i + 6], tp,
                               hit))
          tp = hit, primitive = true;
      }
    }
    float tt, normal[3];
    const bool terrain = w.heightfield.Nearest(s, 1.0f, tt, normal);
    if (terrain && (!primitive || tt <= tp))
      hits.push_back({tt, nullptr});
    else if (primitive)
      hits.push_back({tp, nullptr});
  }
  if (entityMask) {
    for (int i = 0; i < Ostra::Game.GetNumEntities(); ++i) {
      OstBaseEntity_cl* e = Ostra::Game.GetEntity(i);
      if (!e || e == ignore1 || e == ignore2) continue;
      float t;
      if (ReferenceEntity(e, from, to, t)) hits.push_back({t, e});
    }
  }
  std::stable_sort(hits.begin(), hits.end(),
                   [](const RefHit& a, const RefHit& b) { return a.t < b.t; });
  if (hits.size() > OST_MAX_TRACE_HITS) hits.resize(OST_MAX_TRACE_HITS);
  return hits;
}

class TraceReference : public WorldTest {
 protected:
  void SetUp() override {
    std::mt19937 rng(4711);
    std::uniform_real_distribution<float> xy(-2500.0f, 2500.0f), z(-782.0f, 300.0f),
        off(-50.0f, 50.0f);
    // A soup of triangles, and a grid of shared edges at two heights.
    for (int i = 0; i < 1200; ++i) {
      const float c[3] = {xy(rng), xy(rng), z(rng)};
      for (int v = 0; v < 3; ++v)
        for (int k = 0; k < 3; ++k) solid.push_back(c[k] + off(rng));
    }
    auto height = [](int i, int j) {
      return -500.0f + 10.0f * static_cast<float>((i * 7 + j * 3) % 5);
    };
    for (int i = 0; i < 16; ++i)
      for (int j = 0; j < 16; ++j) {
        const float x0 = -800.0f + 100.0f * i, y0 = -800.0f + 100.0f * j;
        const float q[4][3] = {{x0, y0, height(i, j)},
                               {x0 + 100, y0, height(i + 1, j)},
                               {x0 + 100, y0 + 100, height(i + 1, j + 1)},
                               {x0, y0 + 100, height(i, j + 1)}};
        for (int v : {0, 1, 2, 0, 2, 3}) solid.insert(solid.end(), q[v], q[v] + 3);
      }
    const std::vector<float> pane = {0, -200, -700, 0, 200, -700, 0, 0, 0};
    files_->files["mod:Maps/soup.o3d"] = WorldFile(solid, pane);
    WorldTest::SetUp();
    ASSERT_TRUE(Ostra::LoadWorld("mod:Maps/soup"));
    for (int i = 0; i < 240; ++i) Make(rng);
    // A row of boxes along x, which rays along it cross sixteen and more at
    // a time.
    for (int i = 0; i < 24; ++i) {
      OstBaseEntity_cl* e = Ostra::Game.CreateEntity(
          "OstBaseEntity_cl", OstVector_cl(-2500.0f + 200.0f * i, 2800.0f, -782.0f), nullptr,
          "mod:Models/box.o3o");
      ASSERT_NE(e, nullptr);
      e->SetTraceAccuracy(1 + i % 3);
    }
  }

  // An entity at a random pose with a random model, accuracy and boxes.
  void Make(std::mt19937& rng) {
    std::uniform_real_distribution<float> xy(-2500.0f, 2500.0f), z(-782.0f, 300.0f),
        angle(0.0f, 360.0f);
    std::uniform_int_distribution<int> pick(0, 99);
    const int model = pick(rng);
    const char* file = model < 80   ? "mod:Models/box.o3o"
                       : model < 92 ? "mod:Models/person.o3o"
                                    : "mod:Models/vehicle.o3o";
    OstBaseEntity_cl* e = Ostra::Game.CreateEntity(
        "OstBaseEntity_cl", OstVector_cl(xy(rng), xy(rng), z(rng)), nullptr, file);
    ASSERT_NE(e, nullptr);
    Reshape(e, rng);
  }

  static void Reshape(OstBaseEntity_cl* e, std::mt19937& rng) {
    std::uniform_real_distribution<float> angle(0.0f, 360.0f), size(5.0f, 120.0f);
    std::uniform_int_distribution<int> pick(0, 99);
    const int turn = pick(rng);
    if (turn < 30)
      e->SetOrientation(angle(rng), 0, 0);
    else if (turn < 80)
      e->SetOrientation(angle(rng), angle(rng) * 0.5f - 90.0f, angle(rng));
    const int accuracy = pick(rng) % 4;  // 0 never, 1 and 2 boxes, 3 the triangles
    e->SetTraceAccuracy(accuracy == 3 ? 7 : accuracy);
    if (pick(rng) < 15)
      e->SetCustomTraceBBox(
          OstBoundingBox_cl(-size(rng), -size(rng), -size(rng), size(rng), size(rng), size(rng)));
    if (pick(rng) < 10) e->SetInvisibleInWorld(true);
  }

  // A point on the edge of a collidable world triangle, or of a box's face.
  OstVector_cl EdgePoint(std::mt19937& rng, bool& ok) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_int_distribution<int> pick(0, 99);
    ok = true;
    if (pick(rng) < 60) {
      const size_t n = solid.size() / 9;
      const size_t i = std::uniform_int_distribution<size_t>(0, n - 1)(rng);
      const int edge = pick(rng) % 3;
      const float* a = &solid[i * 9 + edge * 3];
      const float* b = &solid[i * 9 + ((edge + 1) % 3) * 3];
      // The edge's ends now and then: rays through a vertex.
      const float f = pick(rng) < 10 ? 0.0f : unit(rng);
      return OstVector_cl(a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f,
                          a[2] + (b[2] - a[2]) * f);
    }
    OstBaseEntity_cl* e = RandomEntity(rng);
    if (!e) {
      ok = false;
      return OstVector_cl();
    }
    const OstBoundingBox_cl* custom = e->GetCustomTraceBBox();
    const OstBoundingBox_cl box = custom ? *custom : e->GetCurrentPoseBoundingBox();
    // On one of the box's twelve edges.
    float p[3] = {unit(rng) < 0.5f ? box.minX : box.maxX, unit(rng) < 0.5f ? box.minY : box.maxY,
                  unit(rng) < 0.5f ? box.minZ : box.maxZ};
    const int axis = pick(rng) % 3;
    const float lo[3] = {box.minX, box.minY, box.minZ}, hi[3] = {box.maxX, box.maxY, box.maxZ};
    p[axis] = lo[axis] + (hi[axis] - lo[axis]) * unit(rng);
    return e->GetRotationMatrix() * OstVector_cl(p[0], p[1], p[2]) + e->GetPosition();
  }

  OstBaseEntity_cl* RandomEntity(std::mt19937& rng) {
    const int n = Ostra::Game.GetNumEntities();
    for (int tries = 0; tries < 8; ++tries) {
      OstBaseEntity_cl* e =
          Ostra::Game.GetEntity(std::uniform_int_distribution<int>(0, n - 1)(rng));
      if (e && e->GetModel()) return e;
    }
    return nullptr;
  }

  std::vector<float> solid;
};

TEST_F(TraceReference, TwentyThousandRaysGiveTheBruteForceHitTables) {
  std::mt19937 rng(20261216);
  std::uniform_real_distribution<float> xy(-3000.0f, 3000.0f), z(-900.0f, 500.0f), unit(0.0f, 1.0f),
      dir(-1.0f, 1.0f);
  std::uniform_int_distribution<int> pick(0, 99);
  int compared = 0, withHits = 0, full = 0;
  for (int batch = 0; batch < 20; ++batch) {
    // Between batches the scene changes: in most, entities move, turn and
    // change their boxes and accuracy (the tree refits); in every fourth,
    // entities are made and removed as well (the tree is rebuilt).
    if (batch > 0) {
      const bool table = batch % 4 == 0;
      for (int i = 0; i < 30; ++i)
        if (OstBaseEntity_cl* e = RandomEntity(rng)) {
          const int what = pick(rng);
          if (what < 45)
            e->SetPosition(e->GetPosition() + OstVector_cl(dir(rng), dir(rng), dir(rng)) * 300.0f);
          else if (what < 90 || !table)
            Reshape(e, rng);
          else
            Ostra::Game.RemoveEntity(e);
        }
      if (table)
        for (int i = 0; i < 10; ++i) Make(rng);
    }
    for (int r = 0; r < 1000; ++r) {
      OstVector_cl from, to;
      const int kind = pick(rng);
      auto randomDir = [&] {
        OstVector_cl d(dir(rng), dir(rng), dir(rng));
        if (d.Dot(d) < 1e-4f) d = OstVector_cl(0, 0, -1);
        d.Normalize();
        return d;
      };
      if (kind < 5) {  // along the row of boxes
        from = OstVector_cl(-3000.0f, 2800.0f + 20.0f * dir(rng), -760.0f + 10.0f * dir(rng));
        to = OstVector_cl(3000.0f, 2800.0f + 20.0f * dir(rng), -760.0f + 10.0f * dir(rng));
      } else if (kind < 30) {  // a segment
        from = OstVector_cl(xy(rng), xy(rng), z(rng));
        to = from + randomDir() * (10.0f + 2000.0f * unit(rng));
      } else if (kind < 45) {  // a long ray: a height probe or a ray across the square
        const float x = xy(rng), y = xy(rng);
        if (kind < 38) {
          from = OstVector_cl(x, y, 32000.0f), to = OstVector_cl(x, y, -32000.0f);
        } else {
          from = OstVector_cl(x, y, z(rng));
          to = from + randomDir() * 40000.0f;
        }
      } else if (kind < 75) {  // through or up to an edge
        bool ok;
        const OstVector_cl p = EdgePoint(rng, ok);
        if (!ok) continue;
        from = p + randomDir() * (20.0f + 1500.0f * unit(rng));
        to = pick(rng) < 25 ? p : p + (p - from) * unit(rng);
        if (pick(rng) < 10) from = OstVector_cl(p.x, p.y, p.z + 3000.0f), to = p;  // axis-aligned
      } else {  // from inside an entity's box
        OstBaseEntity_cl* e = RandomEntity(rng);
        if (!e) continue;
        const OstBoundingBox_cl* custom = e->GetCustomTraceBBox();
        const OstBoundingBox_cl b = custom ? *custom : e->GetCurrentPoseBoundingBox();
        const OstVector_cl local(b.minX + (b.maxX - b.minX) * unit(rng),
                                 b.minY + (b.maxY - b.minY) * unit(rng),
                                 b.minZ + (b.maxZ - b.minZ) * unit(rng));
        from = e->GetRotationMatrix() * local + e->GetPosition();
        to = from + randomDir() * (10.0f + 3000.0f * unit(rng));
      }
      const int masks = pick(rng);
      const uint32_t worldMask = masks < 15 ? 0 : masks < 20 ? 2 : 0xFFFFFFFFu;
      const uint32_t entityMask = masks >= 15 && masks < 25 ? 0 : 0xFFFFFFFFu;
      OstBaseEntity_cl* ignore1 = pick(rng) < 15 ? RandomEntity(rng) : nullptr;
      OstBaseEntity_cl* ignore2 = pick(rng) < 10 ? RandomEntity(rng) : nullptr;

      const std::vector<RefHit> expected =
          Reference(from, to, worldMask, entityMask, ignore1, ignore2);
      OstTraceLineInfo_t info{};
      info.distance = -5.0f;
      const int free = Ostra::CollisionToolkit.TraceLine(from, to, worldMask, entityMask, ignore1,
                                                         ignore2, &info);
      OstTraceLineInfo_t* table[OST_MAX_TRACE_HITS];
      const int n = Ostra::CollisionToolkit.GetTraceInfoTable(table);
      SCOPED_TRACE(testing::Message() << "batch " << batch << " ray " << r << " kind " << kind
                                      << " from " << from.x << "," << from.y << "," << from.z
                                      << " to " << to.x << "," << to.y << "," << to.z);
      ++compared;
      auto describe = [&] {
        testing::Message m;
        m << "expected:";
        for (const RefHit& h : expected)
          m << " (" << h.entity << " acc " << (h.entity ? h.entity->GetTraceAccuracy() : -1)
            << " custom " << (h.entity && h.entity->GetCustomTraceBBox()) << " t " << h.t << ")";
        m << " traced:";
        for (int i = 0; i < n; ++i)
          m << " (" << table[i]->hitEntity << " " << table[i]->distance << ")";
        return m;
      };
      ASSERT_EQ(n, static_cast<int>(expected.size())) << describe();
      if (n == 0) {
        EXPECT_NE(free, 0);
        EXPECT_EQ(info.distance, -5.0f);  // untouched
        continue;
      }
      ++withHits;
      full += n == OST_MAX_TRACE_HITS;
      EXPECT_EQ(free, 0);
      EXPECT_EQ(info.hitEntity, table[0]->hitEntity);
      EXPECT_EQ(info.distance, table[0]->distance);
      const float length = (to - from).GetLength();
      for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(table[i]->hitEntity, expected[i].entity) << describe();
        EXPECT_NEAR(table[i]->distance, length * expected[i].t, 1e-4f);
      }
    }
  }
  EXPECT_GE(compared, 19000);
  // The case is not vacuous: most rays hit, and some fill the table.
  EXPECT_GT(withHits, compared / 2);
  EXPECT_GT(full, 0);
}

}  // namespace
