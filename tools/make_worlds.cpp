// Writes the worlds the engine's tests and the game's data need, as glTF 2.0
// binary files (".o3d") in engine axes (z up, world units):
//   flat.o3d    the test world: a heightfield that is flat ground (-782)
//               but for a pyramid hill in the north-east; a house of two
//               collidable primitives (walls "brick", roof "roof" with the
//               editor user-data "Specs/Surfaces/roof.xml") and a window
//               primitive that is not collidable ("glass"); the lights
//               "sun", "lamp" and the dynamic "flicker"; the entities
//               "crate" (GameEntity_cl with the box model, Health 75),
//               "gate" (TargetEntity_cl aiming at "crate"), "smoke"
//               (Emitter_cl with EmitterFile fire.xml) and "rock" (a plain
//               OstBaseEntity_cl with the box model, turned by 90 degrees);
//               an ambient colour of (20, 20, 30)
//   house.o3d   flat.o3d without the heightfield, small enough to seed the
//               fuzz target whole
//   second.o3d  a small world without a heightfield: one plain entity
//               "lonely" with the box model, a floor primitive and a "sun"
//   bare.o3d    a world without surfaces: one floor primitive without a
//               material and a "sun"
// Entities name their models as "mod:Models/<file>", as the tests and the
// game's data hold them.
//
// With a second folder, the game's base data, it also writes the program's
// small test map there:
//   Maps/test.o3d       a floor of 4000 x 4000 units at height 0 (material
//                       "ground"), the lights "sun" and "lamp", and two plain
//                       OstBaseEntity_cl "rock" and "stone" with the model
//                       "base:Models/testrock.o3o"
//   Maps/test.xml       its map info, version 1
//   Models/testrock.o3o a rock of 80 x 80 x 60 standing on the origin
//   Maps/empty.o3d      the empty world the scene loads while no map is:
//                       no geometry, no lights, no entities
//   Maps/empty.xml      its map info, version 1
// Usage: make_worlds <output folder> [<base data folder>]
#include "GltfWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Object = tinygltf::Value::Object;

class WorldWriter : public GltfWriter {
 public:
  WorldWriter() : GltfWriter("make_worlds") {}

  int Material(const char* name, const char* userData = nullptr) {
    tinygltf::Material m;
    m.name = name;
    if (userData)
      m.extras = tinygltf::Value(Object{{"userdata", tinygltf::Value(std::string(userData))}});
    return AddMaterial(m);
  }

  // A geometry node whose mesh has one primitive per part; each part is
  // triangles (9 floats each) of one material, collidable or not.
  struct Part {
    std::vector<float> triangles;
    int material;
    int collision;
  };
  void Geometry(const char* name, const std::vector<Part>& parts) {
    tinygltf::Mesh mesh;
    for (const Part& part : parts) {
      tinygltf::Primitive p;
      p.mode = TINYGLTF_MODE_TRIANGLES;
      p.material = part.material;
      p.attributes["POSITION"] = Floats(part.triangles, TINYGLTF_TYPE_VEC3, true);
      p.extras = tinygltf::Value(Object{{"collision", tinygltf::Value(part.collision)}});
      mesh.primitives.push_back(p);
    }
    const int m = AddMesh(mesh);
    const int n = RootNode(name);
    Model().nodes[n].mesh = m;
  }

  // An entity node: yaw in degrees about z.
  void Entity(const char* cls, const char* key, const char* model, const Object& vars,
              const float* position, float yawDegrees = 0.0f) {
    tinygltf::Node& n = Model().nodes[RootNode(key, position)];
    if (yawDegrees != 0.0f) {
      const double h = yawDegrees * 3.14159265358979 / 360.0;
      n.rotation = {0, 0, std::sin(h), std::cos(h)};
    }
    Object extras{{"class", tinygltf::Value(std::string(cls))},
                  {"key", tinygltf::Value(std::string(key))}};
    if (model) extras["model"] = tinygltf::Value(std::string(model));
    if (!vars.empty()) extras["vars"] = tinygltf::Value(vars);
    n.extras = tinygltf::Value(extras);
  }

  // A point light keyed by the node's name; colour on 0..1.
  void Light(const char* key, const float* position, const float* rgb, double intensity,
             bool dynamic = false) {
    std::vector<tinygltf::Light>& lights = Model().lights;
    tinygltf::Light l;
    l.name = key;
    l.type = "point";
    l.color = {rgb[0], rgb[1], rgb[2]};
    l.intensity = intensity;
    lights.push_back(l);
    tinygltf::Node& n = Model().nodes[RootNode(key, position)];
    n.extensions["KHR_lights_punctual"] =
        tinygltf::Value(Object{{"light", tinygltf::Value(static_cast<int>(lights.size()) - 1)}});
    if (dynamic) n.extras = tinygltf::Value(Object{{"dynamic", tinygltf::Value(true)}});
  }

  // width x height samples, row by row.
  void Heightfield(const std::vector<uint16_t>& samples, int width, int height) {
    std::vector<unsigned char> bytes;
    for (uint16_t s : samples)
      bytes.insert(bytes.end(),
                   {static_cast<unsigned char>(s), static_cast<unsigned char>(s >> 8)});
    const int view = View(bytes.data(), bytes.size());
    RootExtras()["heightfield"] = tinygltf::Value(Object{{"bufferView", tinygltf::Value(view)},
                                                         {"width", tinygltf::Value(width)},
                                                         {"height", tinygltf::Value(height)}});
  }
  void Ambient(float r, float g, float b) {
    RootExtras()["ambient"] = tinygltf::Value(
        tinygltf::Value::Array{tinygltf::Value(r), tinygltf::Value(g), tinygltf::Value(b)});
  }

 private:
  // A node among the scene's roots.
  int RootNode(const char* name, const float* t = nullptr) {
    const int n = Node(name, t);
    Child(-1, n);
    return n;
  }
};

// A quad as two triangles, corners in order around it.
void Quad(std::vector<float>& out, const float* a, const float* b, const float* c, const float* d) {
  for (const float* p : {a, b, c, a, c, d}) out.insert(out.end(), p, p + 3);
}

// The four walls and the flat roof of a house of lo..hi, as separate parts.
void House(const float* lo, const float* hi, std::vector<float>& walls, std::vector<float>& roof) {
  const float c[8][3] = {{lo[0], lo[1], lo[2]}, {hi[0], lo[1], lo[2]}, {hi[0], hi[1], lo[2]},
                         {lo[0], hi[1], lo[2]}, {lo[0], lo[1], hi[2]}, {hi[0], lo[1], hi[2]},
                         {hi[0], hi[1], hi[2]}, {lo[0], hi[1], hi[2]}};
  for (int k = 0; k < 4; ++k) Quad(walls, c[k], c[(k + 1) % 4], c[(k + 1) % 4 + 4], c[k + 4]);
  Quad(roof, c[4], c[5], c[6], c[7]);
}

constexpr int kSide = 513;
constexpr float kGround = -782.0f;

bool WriteFlat(const std::string& dir, bool withHeightfield) {
  WorldWriter w;
  // Flat ground, and a pyramid hill of 200 units (3200 sample steps) whose
  // peak is the sample at column 400, row 100.
  std::vector<uint16_t> samples(static_cast<size_t>(kSide) * kSide, 20000);
  for (int r = 0; r < kSide; ++r)
    for (int c = 0; c < kSide; ++c) {
      const int d = std::max(std::abs(c - 400), std::abs(r - 100));
      if (d < 50)
        samples[static_cast<size_t>(r) * kSide + c] = static_cast<uint16_t>(20000 + (50 - d) * 64);
    }
  if (withHeightfield) w.Heightfield(samples, kSide, kSide);
  w.Ambient(20, 20, 30);
  const int brick = w.Material("brick");
  const int roofMat = w.Material("roof", "Specs/Surfaces/roof.xml");
  const int glass = w.Material("glass");
  std::vector<float> walls, roof, window;
  const float lo[3] = {2000, 2000, kGround}, hi[3] = {2400, 2300, kGround + 250};
  House(lo, hi, walls, roof);
  // A window pane standing in front of the house's west wall.
  const float a[3] = {1990, 2100, kGround + 50}, b[3] = {1990, 2200, kGround + 50};
  const float c[3] = {1990, 2200, kGround + 150}, d[3] = {1990, 2100, kGround + 150};
  Quad(window, a, b, c, d);
  w.Geometry("house", {{walls, brick, 1}, {roof, roofMat, 1}, {window, glass, 0}});
  const float white[3] = {1, 1, 1}, red[3] = {1, 0, 0};
  const float sunAt[3] = {0, 0, 20000}, lampAt[3] = {1800, 2150, kGround + 100},
              flickerAt[3] = {0, 0, 0};
  w.Light("sun", sunAt, white, 10000.0);
  w.Light("lamp", lampAt, red, 100.0);
  w.Light("flicker", flickerAt, white, 50.0, true);
  const float crateAt[3] = {100, 200, kGround}, gateAt[3] = {-500, 0, kGround},
              smokeAt[3] = {300, -300, kGround};
  const float rockAt[3] = {-1000, -1000, kGround};
  w.Entity("GameEntity_cl", "crate", "mod:Models/box.o3o", Object{{"Health", tinygltf::Value(75)}},
           crateAt);
  w.Entity("TargetEntity_cl", "gate", nullptr,
           Object{{"Target", tinygltf::Value(std::string("crate"))}}, gateAt);
  w.Entity("Emitter_cl", "smoke", nullptr,
           Object{{"EmitterFile", tinygltf::Value(std::string("fire.xml"))}}, smokeAt);
  w.Entity("OstBaseEntity_cl", "rock", "mod:Models/box.o3o", Object{}, rockAt, 90.0f);
  return w.Write(dir + (withHeightfield ? "/flat.o3d" : "/house.o3d"));
}

bool WriteSecond(const std::string& dir) {
  WorldWriter w;
  const int floor = w.Material("floor");
  std::vector<float> tris;
  const float a[3] = {-1000, -1000, 0}, b[3] = {1000, -1000, 0}, c[3] = {1000, 1000, 0},
              d[3] = {-1000, 1000, 0};
  Quad(tris, a, b, c, d);
  w.Geometry("floor", {{tris, floor, 1}});
  const float white[3] = {1, 1, 1}, sunAt[3] = {0, 0, 20000}, at[3] = {0, 0, 0};
  w.Light("sun", sunAt, white, 5000.0);
  w.Entity("OstBaseEntity_cl", "lonely", "mod:Models/box.o3o", Object{}, at);
  return w.Write(dir + "/second.o3d");
}

// The six faces of the box lo..hi as triangles, outward.
std::vector<float> BoxTriangles(const float* lo, const float* hi) {
  std::vector<float> walls, top, bottom;
  House(lo, hi, walls, top);
  const float a[3] = {lo[0], lo[1], lo[2]}, b[3] = {lo[0], hi[1], lo[2]},
              c[3] = {hi[0], hi[1], lo[2]}, d[3] = {hi[0], lo[1], lo[2]};
  Quad(bottom, a, b, c, d);
  walls.insert(walls.end(), top.begin(), top.end());
  walls.insert(walls.end(), bottom.begin(), bottom.end());
  return walls;
}

bool WriteTestRock(const std::string& baseDir) {
  WorldWriter w;
  const float lo[3] = {-40, -40, 0}, hi[3] = {40, 40, 60};
  w.Geometry("rock", {{BoxTriangles(lo, hi), w.Material("rock"), 1}});
  return w.Write(baseDir + "/Models/testrock.o3o");
}

// A map info file of version 1 with nothing in it.
bool WriteMapInfo(const std::string& path) {
  const char text[] = "<?xml version=\"1.0\"?>\n<mapdata version=\"1\">\n</mapdata>\n";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  bool ok = f != nullptr;
  if (f) {
    ok = std::fwrite(text, 1, sizeof(text) - 1, f) == sizeof(text) - 1;
    ok = std::fclose(f) == 0 && ok;
  }
  if (!ok) std::fprintf(stderr, "make_worlds: cannot write %s\n", path.c_str());
  return ok;
}

bool WriteTestMap(const std::string& baseDir) {
  WorldWriter w;
  const int ground = w.Material("ground");
  std::vector<float> tris;
  const float a[3] = {-2000, -2000, 0}, b[3] = {2000, -2000, 0}, c[3] = {2000, 2000, 0},
              d[3] = {-2000, 2000, 0};
  Quad(tris, a, b, c, d);
  w.Geometry("ground", {{tris, ground, 1}});
  const float white[3] = {1, 1, 1}, warm[3] = {1, 0.8f, 0.6f};
  const float sunAt[3] = {0, 0, 20000}, lampAt[3] = {300, 300, 200};
  w.Light("sun", sunAt, white, 10000.0);
  w.Light("lamp", lampAt, warm, 100.0);
  const float rockAt[3] = {500, 0, 0}, stoneAt[3] = {-500, 400, 0};
  w.Entity("OstBaseEntity_cl", "rock", "base:Models/testrock.o3o", Object{}, rockAt);
  w.Entity("OstBaseEntity_cl", "stone", "base:Models/testrock.o3o", Object{}, stoneAt, 45.0f);
  return w.Write(baseDir + "/Maps/test.o3d") && WriteMapInfo(baseDir + "/Maps/test.xml");
}

bool WriteEmptyMap(const std::string& baseDir) {
  WorldWriter w;
  // A scene without nodes and without a name would be written as null,
  // which no reader takes for a scene.
  w.Model().scenes[0].name = "empty";
  return w.Write(baseDir + "/Maps/empty.o3d") && WriteMapInfo(baseDir + "/Maps/empty.xml");
}

bool WriteBare(const std::string& dir) {
  WorldWriter w;
  std::vector<float> tris;
  const float a[3] = {-500, -500, 0}, b[3] = {500, -500, 0}, c[3] = {500, 500, 0},
              d[3] = {-500, 500, 0};
  Quad(tris, a, b, c, d);
  w.Geometry("floor", {{tris, -1, 1}});
  const float white[3] = {1, 1, 1}, sunAt[3] = {0, 0, 20000};
  w.Light("sun", sunAt, white, 5000.0);
  return w.Write(dir + "/bare.o3d");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: make_worlds <output folder> [<base data folder>]\n");
    return 2;
  }
  const std::string dir = argv[1];
  if (!(WriteFlat(dir, true) && WriteFlat(dir, false) && WriteSecond(dir) && WriteBare(dir)))
    return 1;
  if (argc == 3) {
    const std::string baseDir = argv[2];
    std::error_code error;
    std::filesystem::create_directories(baseDir + "/Maps", error);
    std::filesystem::create_directories(baseDir + "/Models", error);
    if (!WriteTestRock(baseDir) || !WriteTestMap(baseDir) || !WriteEmptyMap(baseDir)) return 1;
  }
  return 0;
}
