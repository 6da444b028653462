// Writes the map files (".txm") the map-file tests and the map-file fuzz
// target start from, at the old scene-block, file and record versions a
// current program never writes. Each file is put together here field by
// field from the layouts the readers document (little-endian, strings as an
// int32 length, the characters and a zero), not by the program's writers,
// so that a reader that drifts from the layout is caught.
//
// Every scene block has a 3 x 3 heightmap of 20000s, the size the tests'
// scenes have. The files:
//   scene_<v>.txm       scene block v (256, 263, 264, 270, 279, 282, 283,
//                       284) in a file of version 257, every list empty:
//                       time 6:07:08, fog 0.5, snow 0.75, a retired byte
//                       0xAB up to 282, base position (1, 2), four
//                       waypoint lists of one point, scoring 0..22, flash
//                       0.25, where the version has them; the boundary
//                       polygon at record version 256 (263), 257 (264) or
//                       258 (later), with three points.
//   object_256.txm      scene block 256 with one game object of type index
//                       1 (id 3, actor record 256, a version word 255).
//   file_<v>.txm        file version 257, 258 and 259 around an empty block
//                       284: conditions from 258 (records at 256 to 259),
//                       shadow values 32 and 256 from 259.
//   actors_old.txm      file 259, block 284 with the map actors' records at
//                       their old versions (see ActorsBlock), the old
//                       conditions and shadow values 32 and 256.
//   prototypes_found.txm, prototypes_missing.txm
//                       file 259, block 284 with five plain objects at
//                       object record 278 (see ObjectsBlock): every one of
//                       the first names a prototype under "Objects/Crates";
//                       in the second three name "Objects/Gone/a.txp" and one
//                       "Objects/Gone/b.txp", which no modification holds.
//   refused_<why>.txm   files the reader refuses: magic "TRXX", file
//                       version 260, scene version 285, W 514, H -1, W 4,
//                       a short heightmap, a game-object count beyond the
//                       bytes.
// Usage: make_map_fixtures <folder>; the folder must exist.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

// The actor kinds' type bits and their indices (the form before actor
// record 258 and scene block 264).
constexpr uint32_t kObjectIndex = 1;
constexpr uint32_t kVirtualIndex = 6;
constexpr uint32_t kPathIndex = 8;
constexpr uint32_t kForceFieldIndex = 9;
constexpr uint32_t kForceVolumeIndex = 10;
constexpr uint32_t kTriggerIndex = 11;
constexpr uint32_t kSpawnPointIndex = 14;
constexpr uint32_t kWaitingPointIndex = 16;
constexpr uint32_t kStoppingPointIndex = 19;

constexpr int kGridCells = 256 * 256;

struct Point {
  float x, y, z;
};

// Little-endian stores into a growing buffer.
class Writer {
 public:
  void U8(uint8_t v) { bytes_.push_back(v); }
  void U32(uint32_t v) {
    for (int k = 0; k < 4; ++k) bytes_.push_back(static_cast<uint8_t>(v >> (8 * k)));
  }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void F32(float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, 4);
    U32(bits);
  }
  void Vec(float x, float y, float z) {
    F32(x);
    F32(y);
    F32(z);
  }
  void Text(const char* s) { bytes_.insert(bytes_.end(), s, s + std::strlen(s)); }
  // A map string: length, the characters, a zero.
  void Str(const std::string& s) {
    I32(static_cast<int32_t>(s.size()));
    bytes_.insert(bytes_.end(), s.begin(), s.end());
    U8(0);
  }
  // A wide map string of ASCII text: count, 16-bit characters, a zero one.
  void WStr(const std::string& s) {
    I32(static_cast<int32_t>(s.size()));
    for (char c : s) {
      U8(static_cast<uint8_t>(c));
      U8(0);
    }
    U8(0);
    U8(0);
  }
  // A polygon record: version, count, the points, from 258 the closed byte,
  // the colour, from 257 the bounds.
  void Polygon(uint32_t version, const std::vector<Point>& points, bool closed = false) {
    U32(version);
    I32(static_cast<int32_t>(points.size()));
    Point lo{0, 0, 0};
    Point hi{0, 0, 0};
    for (size_t i = 0; i < points.size(); ++i) {
      const Point& p = points[i];
      Vec(p.x, p.y, p.z);
      if (i == 0) lo = hi = p;
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    if (version >= 258) U8(closed ? 1 : 0);
    U8(10);
    U8(20);
    U8(30);
    if (version >= 257) {
      Vec(lo.x, lo.y, lo.z);
      Vec(hi.x, hi.y, hi.z);
    }
  }
  // The actor record every actor's record begins with: version, the type
  // (its bit index before 258), id, name, from 257 the bounds.
  void Actor(uint32_t version, uint32_t typeIndex, int32_t id, const std::string& name) {
    U32(version);
    U32(version >= 258 ? (1u << typeIndex) : typeIndex);
    I32(id);
    Str(name);
    if (version >= 257) {
      Vec(-1.0f, -2.0f, -3.0f);
      Vec(1.0f, 2.0f, 3.0f);
    }
  }
  void Append(const std::vector<uint8_t>& more) {
    bytes_.insert(bytes_.end(), more.begin(), more.end());
  }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

const std::vector<Point> kTriangle = {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}};
const std::vector<Point> kSquare = {{0, 0, 0}, {200, 0, 0}, {200, 200, 0}, {0, 200, 0}};

// The block's first fields: version, next id, W, H, `samples` samples of
// 20000, the floor texture's empty name.
void Head(Writer& w, uint32_t version, int32_t width, int32_t height, int samples,
          int32_t nextId = 7) {
  w.U32(version);
  w.I32(nextId);
  w.I32(width);
  w.I32(height);
  for (int i = 0; i < samples; ++i) {
    w.U8(0x20);  // 20000 = 0x4E20
    w.U8(0x4E);
  }
  w.Str("");
}

// The grid block: version 256, N = 256, the codes (cell i has i mod 7).
void Grid(Writer& w) {
  w.U32(256);
  w.I32(256);
  for (int i = 0; i < kGridCells; ++i) w.U8(static_cast<uint8_t>(i % 7));
}

// An entry or exit point's record (257): kind, vehicle class, position,
// direction, length.
struct EntryPoint {
  int32_t kind;
  int32_t vehicleClass;
  Point position;
  Point direction;
};

// A named map actor of the free-play map: a virtual object (terrain), a
// path or a trigger (filter bits) over its points.
struct NamedActor {
  int32_t id;
  std::string name;
  std::vector<Point> points;
  std::string terrain = "Road";
  int32_t filter = 0;
};

// What differs in the base data's free-play map: its size, its boundary,
// its entry and exit points, its virtual objects, paths and triggers, and
// a clear sky.
// A plain game object (kind 0) at object record 278: its id, name,
// prototype file, position, floor placement and height offset; turned a
// quarter to the left, nothing else set.
struct GameObject {
  int32_t id;
  std::string name;
  std::string prototype;
  Point position;
  int32_t placement;
  float offset;
};

struct BlockShape {
  int32_t size = 3;
  int32_t nextId = 7;
  std::vector<Point> boundary = kTriangle;
  bool closedBoundary = false;
  std::vector<EntryPoint> entries;
  std::vector<NamedActor> virtuals;
  std::vector<NamedActor> paths;
  std::vector<NamedActor> triggers;
  std::vector<GameObject> objects;
  float fog = 0.5f;
  float snow = 0.75f;
};

// The lists at their current record versions: virtual objects 259 (height
// 512, no footprints, no snow effects), paths 260 (forward, width 150 at
// every point but the last, speed 5) and triggers 257 (height 512, no filter name).
void Virtuals(Writer& w, const std::vector<NamedActor>& actors) {
  w.I32(static_cast<int32_t>(actors.size()));
  for (const NamedActor& a : actors) {
    w.Actor(258, kVirtualIndex, a.id, a.name);
    w.U32(259);
    w.F32(512.0f);
    w.Str(a.terrain);
    w.Polygon(258, a.points, true);
    w.U8(0);
    w.U8(0);
  }
}

void Paths(Writer& w, const std::vector<NamedActor>& actors) {
  w.I32(static_cast<int32_t>(actors.size()));
  for (const NamedActor& a : actors) {
    w.Actor(258, kPathIndex, a.id, a.name);
    w.U32(260);
    w.Polygon(258, a.points);
    w.I32(0);
    for (size_t i = 1; i < a.points.size(); ++i) w.F32(150.0f);
    w.F32(5.0f);  // no last width: only a loop has one
  }
}

// The game objects' records after their count (and the prototype list):
// the type bit, the actor record 258, the object record 278 and the plain
// object's record 257.
void Objects(Writer& w, const std::vector<GameObject>& objects) {
  for (const GameObject& o : objects) {
    w.I32(static_cast<int32_t>(1u << kObjectIndex));
    w.Actor(258, kObjectIndex, o.id, o.name);
    w.U32(278);
    w.I32(0);  // kind
    w.Str(std::filesystem::path(o.prototype).stem().string());
    w.Str(o.prototype);
    w.I32(0);  // terrain class
    w.Vec(o.position.x, o.position.y, o.position.z);
    for (float f : {0.0f, -1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}) w.F32(f);
    w.I32(o.placement);
    w.F32(o.offset);
    w.I32(0);  // enabled children
    w.I32(0);
    w.Str("none");
    w.I32(0);   // commands
    w.I32(-1);  // parent house
    w.I32(0);   // attached objects
    w.I32(0);   // burn status
    w.I32(0);   // lights off
    w.U8(0);    // physics on load
    w.U32(0);   // flags
    w.I32(-1);  // carrier
    w.U8(0);    // physics frozen
    w.I32(0);   // fire objects
    w.U8(0);    // waiting point creation
    w.U32(257);
  }
}

void Triggers(Writer& w, const std::vector<NamedActor>& actors) {
  w.I32(static_cast<int32_t>(actors.size()));
  for (const NamedActor& a : actors) {
    w.Actor(258, kTriggerIndex, a.id, a.name);
    w.U32(257);
    w.F32(512.0f);
    w.I32(a.filter);
    w.Str("");
    w.Polygon(258, a.points, true);
  }
}

// A scene block of an older version with every list empty (see the file
// comment for its values).
std::vector<uint8_t> OldBlock(uint32_t version, const BlockShape& shape = BlockShape()) {
  const int v = static_cast<int>(version);
  Writer w;
  Head(w, version, shape.size, shape.size, shape.size * shape.size, shape.nextId);
  if (v >= 263)
    w.Polygon(v == 263 ? 256 : v == 264 ? 257 : 258, shape.boundary, shape.closedBoundary);
  w.I32(static_cast<int32_t>(shape.objects.size()));
  if (v >= 279) w.I32(0);  // prototype list
  Objects(w, shape.objects);
  w.I32(0);  // liquids
  if (v >= 257) Virtuals(w, shape.virtuals);
  if (v >= 258) Paths(w, shape.paths);
  for (int from : {259, 259, 259}) {
    if (v >= from) w.I32(0);  // fire objects, force fields, force volumes
  }
  if (v >= 260) Triggers(w, shape.triggers);
  for (int from : {262, 262}) {
    if (v >= from) w.I32(0);  // streets, spawn points
  }
  if (v >= 261) {
    for (int32_t t : {6, 7, 8}) w.I32(t);
  }
  if (v >= 265) {
    w.I32(static_cast<int32_t>(shape.entries.size()));
    for (const EntryPoint& e : shape.entries) {
      w.U32(257);
      w.I32(e.kind);
      w.I32(e.vehicleClass);
      w.Vec(e.position.x, e.position.y, e.position.z);
      w.Vec(e.direction.x, e.direction.y, e.direction.z);
      w.F32(1000.0f);
    }
  }
  if (v >= 266) {
    w.F32(0.0f);  // rain
    w.F32(shape.fog);
    w.F32(0.0f);  // storm
    if (v <= 282) w.U8(0xAB);
    w.F32(shape.snow);
  }
  if (v >= 269) w.F32(0.0f);  // storm speed
  if (v >= 270) {
    for (uint8_t c : {1, 2, 3}) w.U8(c);
  }
  if (v >= 267) w.Str("");  // shader texture
  for (int from : {268, 271, 272}) {
    if (v >= from) w.I32(0);  // detail polygons, waiting points, ambient polygons
  }
  if (v >= 273) {
    for (int i = 0; i < 6; ++i) w.F32(0.0f);
  }
  if (v >= 274) w.I32(0);  // camera locations
  if (v >= 275) w.I32(0);  // message groups
  if (v >= 276) w.Str("G");
  if (v >= 277) w.I32(0);  // bridge install points
  if (v >= 278) w.I32(0);  // stopping points
  if (v >= 280) {
    for (float f : {1.0f, 2.0f, 0.0f, 0.0f}) w.F32(f);
    w.I32(4);  // a fourth list is read and dropped
    for (int i = 0; i < 4; ++i) {
      w.I32(1);
      w.F32(9.0f);
      w.F32(9.0f);
    }
  }
  if (v >= 281) w.Str("");
  if (v >= 282) {
    for (int32_t i = 0; i < 23; ++i) w.I32(i);
  }
  if (v >= 283) w.F32(0.25f);
  if (v >= 284) Grid(w);
  return w.Bytes();
}

// The version-256 block with one game object given as its type's index.
std::vector<uint8_t> ObjectBlock256() {
  Writer w;
  Head(w, 256, 3, 3, 9);
  w.I32(1);  // one game object
  w.I32(static_cast<int32_t>(kObjectIndex));
  w.Actor(256, kObjectIndex, 3, "");
  w.U32(255);  // the object's own version word
  w.I32(0);    // liquids
  return w.Bytes();
}

// The mission conditions block (256) with one condition of each record
// version: 256 (no name, positive), 257 (negative), 258 (a name), 259 (an
// objective id and the objective flag).
std::vector<uint8_t> OldConditions() {
  Writer w;
  w.U32(256);
  w.I32(4);
  auto condition = [&w](uint32_t version, const char* name, int32_t op, const char* target,
                        int32_t positive, const char* objectiveId) {
    w.U32(version);
    if (version >= 258) w.Str(name);
    w.I32(op);
    w.Str(target);
    w.I32(0);  // counter
    w.I32(static_cast<int32_t>(version) - 250);
    if (version >= 257) w.I32(positive);
    if (version >= 259) {
      w.Str(objectiveId);
      w.U8(1);
    }
  };
  condition(256, "", 1, "c256", 1, "");
  condition(257, "", 2, "c257", 0, "");
  condition(258, "named", 3, "c258", 1, "");
  condition(259, "objective", 4, "c259", 0, "obj1");
  return w.Bytes();
}

// A scene block 284 whose lists hold the map actors' records at their old
// versions, beside entry/exit points at record versions 255 to 257 and a
// value in every registry.
std::vector<uint8_t> ActorsBlock() {
  Writer w;
  Head(w, 284, 3, 3, 9, 100);
  w.Polygon(258, kSquare, true);
  w.I32(0);  // game objects
  w.I32(0);  // prototype list
  w.I32(0);  // liquids

  // Virtual objects: 256 has no terrain class (the default stays), 258 adds
  // footprints, 259 snow effects.
  w.I32(3);
  w.Actor(256, kVirtualIndex, 1, "v256");
  w.U32(256);
  w.F32(300.0f);
  w.Polygon(256, kTriangle);
  w.Actor(257, kVirtualIndex, 2, "v258");
  w.U32(258);
  w.F32(400.0f);
  w.Str("Deep water");
  w.Polygon(257, kTriangle);
  w.U8(1);
  w.Actor(258, kVirtualIndex, 3, "v259");
  w.U32(259);
  w.F32(500.0f);
  w.Str("Street");
  w.Polygon(258, kSquare, true);
  w.U8(0);
  w.U8(1);

  // Paths 256 to 260 (ids 10 to 14): the type from 257, the widths of all
  // points but the last from 258, the speed from 259, a loop's last width
  // from 260.
  w.I32(5);
  for (uint32_t version = 256; version <= 260; ++version) {
    const int32_t type = version == 257 ? 3 : version == 260 ? 2 : 0;
    w.Actor(version == 256 ? 256 : 258, kPathIndex, static_cast<int32_t>(version) - 246,
            "p" + std::to_string(version));
    w.U32(version);
    w.Polygon(258, kTriangle);
    if (version >= 257) w.I32(type);
    if (version >= 258) {
      w.F32(150.0f);
      w.F32(175.0f);
    }
    if (version >= 259) w.F32(static_cast<float>(version) - 250.0f);
    if (version >= 260) w.F32(120.0f);
  }

  w.I32(0);  // fire objects

  // A force field and a force volume, both at their only version 256.
  w.I32(1);
  w.Actor(257, kForceFieldIndex, 20, "field");
  w.U32(256);
  w.Vec(1.0f, 2.0f, 3.0f);
  w.F32(250.0f);
  w.I32(0);
  w.Vec(0.0f, 0.0f, 1.0f);
  w.F32(0.1f);
  w.F32(10.0f);
  w.F32(2.0f);
  w.I32(1);
  w.F32(1.5f);
  w.U32(40);
  w.Str("fv");
  w.I32(1);
  w.Actor(258, kForceVolumeIndex, 21, "fv");
  w.U32(256);
  w.Vec(5.0f, 6.0f, 7.0f);
  w.Polygon(256, kTriangle);
  w.F32(60.0f);
  w.Vec(1.0f, 0.0f, 0.0f);
  w.F32(3.0f);

  // Triggers: 256 has no filter name.
  w.I32(2);
  w.Actor(256, kTriggerIndex, 30, "t256");
  w.U32(256);
  w.F32(700.0f);
  w.I32(5);
  w.Polygon(257, kSquare);
  w.Actor(258, kTriggerIndex, 31, "t257");
  w.U32(257);
  w.F32(512.0f);
  w.I32(8);
  w.Str("Vehicle");
  w.Polygon(258, kSquare, true);

  w.I32(0);  // streets

  // Spawn points 256 to 258 (ids 40 to 42): the initial speed from 257,
  // the civilian behaviour from 258.
  w.I32(3);
  for (uint32_t version = 256; version <= 258; ++version) {
    w.Actor(258, kSpawnPointIndex, static_cast<int32_t>(version) - 216,
            "s" + std::to_string(version));
    w.U32(version);
    w.I32(0);  // persons
    w.F32(12.0f);
    w.F32(3.0f);
    w.U8(1);
    w.U8(0);
    w.Str("p260");
    w.Str("");
    w.Vec(10.0f, 20.0f, 30.0f);
    w.F32(80.0f);
    w.I32(1);
    w.Str("p/first.txp");
    w.F32(2.0f);
    if (version >= 257) w.F32(8.0f);
    if (version >= 258) w.I32(2);
  }

  for (int32_t t : {6, 7, 8}) w.I32(t);

  // Entry/exit points: 255 holds nothing after its version, 256 no value.
  w.I32(3);
  w.U32(255);
  w.U32(256);
  w.I32(1);
  w.I32(4);
  w.Vec(1.0f, 2.0f, 3.0f);
  w.Vec(0.0f, 1.0f, 0.0f);
  w.U32(257);
  w.I32(0);
  w.I32(5);
  w.Vec(4.0f, 5.0f, 6.0f);
  w.Vec(1.0f, 0.0f, 0.0f);
  w.F32(2.5f);

  for (float f : {0.1f, 0.2f, 0.3f, 0.4f, 2.0f}) w.F32(f);  // weather
  for (uint8_t c : {10, 20, 30}) w.U8(c);
  w.Str("");  // shader texture
  w.I32(0);   // detail polygons

  // Waiting points 256 to 260 (ids 50 to 54): active and kind from 257,
  // probability and duration from 258, the variance from 259, the
  // catchment radius from 260.
  w.I32(5);
  for (uint32_t version = 256; version <= 260; ++version) {
    w.Actor(258, kWaitingPointIndex, static_cast<int32_t>(version) - 206,
            "w" + std::to_string(version));
    w.U32(version);
    w.Vec(0.0f, 1.0f, 0.0f);
    w.Vec(100.0f, 200.0f, 0.0f);
    w.F32(50.0f);
    if (version >= 257) {
      w.U8(0);
      w.I32(3);
    }
    if (version >= 258) {
      w.F32(0.5f);
      w.F32(30.0f);
    }
    if (version >= 259) w.F32(4.0f);
    if (version >= 260) w.F32(90.0f);
  }

  w.I32(0);  // ambient polygons
  w.Vec(100.0f, 200.0f, 300.0f);
  w.Vec(0.0f, 45.0f, 0.0f);
  w.I32(1);
  w.Str("north");
  w.Vec(1.0f, 2.0f, 3.0f);
  w.Vec(4.0f, 5.0f, 6.0f);
  w.I32(1);
  w.Str("intro");
  w.I32(2);
  w.WStr("hello");
  w.WStr("bye");
  w.Str("intro");
  w.I32(0);  // bridge install points

  // A stopping point at its only version 256 on the oldest path.
  w.I32(1);
  w.Actor(258, kStoppingPointIndex, 60, "stop");
  w.U32(256);
  w.Vec(1000.0f, 1000.0f, 0.0f);
  w.Vec(1000.0f, 750.0f, 0.0f);
  for (float f : {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f}) w.F32(f);
  w.Polygon(258, kSquare, true);
  w.Str("p256");
  w.I32(1);  // taxi stand

  for (float f : {5.0f, 6.0f, 7.0f, 8.0f}) w.F32(f);
  w.I32(3);
  w.I32(1);
  w.F32(1.0f);
  w.F32(2.0f);
  w.I32(0);
  w.I32(0);
  w.Str("map");
  for (int32_t i = 0; i < 23; ++i) w.I32(100 + i);
  w.F32(0.25f);
  Grid(w);
  return w.Bytes();
}

// A whole file: the magic, the file version, the block, the conditions
// from 258 and the shadow values from 259.
std::vector<uint8_t> File(int32_t fileVersion, const std::vector<uint8_t>& block,
                          const char* magic = "TRXM") {
  Writer w;
  w.Text(magic);
  w.I32(fileVersion);
  w.Append(block);
  if (fileVersion >= 258) w.Append(OldConditions());
  if (fileVersion >= 259) {
    w.I32(32);
    w.I32(256);
  }
  return w.Bytes();
}

// A refused file: the magic, the version and the block, nothing after it
// (so that a heightmap cut short is short of the file's end too).
std::vector<uint8_t> Refused(int32_t fileVersion, const std::vector<uint8_t>& block,
                             const char* magic = "TRXM") {
  Writer w;
  w.Text(magic);
  w.I32(fileVersion);
  w.Append(block);
  return w.Bytes();
}

// A block cut after its heightmap's floor texture, for the refusals that
// come before anything later is read.
std::vector<uint8_t> CutBlock(uint32_t version, int32_t width, int32_t height, int samples) {
  Writer w;
  Head(w, version, width, height, samples);
  return w.Bytes();
}

std::vector<uint8_t> CountBeyondBytes() {
  Writer w;
  Head(w, 262, 3, 3, 9);  // 262 has no boundary polygon: the count follows
  w.I32(0x7FFFFFFF);
  return w.Bytes();
}

// Five plain objects in id order: with missing set, "a1", "a2" and "a3"
// name "Objects/Gone/a.txp" and "b1" names "Objects/Gone/b.txp"; "kept"
// names a crate either way, and so do the others without missing set.
std::vector<uint8_t> PrototypesMap(bool missing) {
  const std::string crate = "mod:Prototypes/Objects/Crates/crate.txp";
  const std::string a = missing ? "mod:Prototypes/Objects/Gone/a.txp" : crate;
  const std::string b = missing ? "mod:Prototypes/Objects/Gone/b.txp" : crate;
  BlockShape shape;
  shape.nextId = 40;
  shape.objects = {{30, "a1", a, {100, 50, 7}, 2, 1.0f},
                   {31, "kept", crate, {200, 50, 7}, 2, 2.0f},
                   {32, "a2", a, {300, 50, 7}, 2, 3.0f},
                   {33, "a3", a, {400, 50, 7}, 1, 4.0f},
                   {34, "b1", b, {500, 50, 7}, 2, 5.0f}};
  return File(259, OldBlock(284, shape));
}

bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  bool ok = f != nullptr;
  if (f) {
    ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fclose(f) == 0 && ok;
  }
  if (!ok) std::fprintf(stderr, "make_map_fixtures: cannot write %s\n", path.c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_map_fixtures <folder>\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
  for (uint32_t version : {256u, 263u, 264u, 270u, 279u, 282u, 283u, 284u}) {
    files.emplace_back("scene_" + std::to_string(version) + ".txm", File(257, OldBlock(version)));
  }
  files.emplace_back("object_256.txm", File(257, ObjectBlock256()));
  for (int32_t version : {257, 258, 259}) {
    files.emplace_back("file_" + std::to_string(version) + ".txm", File(version, OldBlock(284)));
  }
  files.emplace_back("actors_old.txm", File(259, ActorsBlock()));
  files.emplace_back("prototypes_found.txm", PrototypesMap(false));
  files.emplace_back("prototypes_missing.txm", PrototypesMap(true));
  files.emplace_back("refused_magic.txm", Refused(259, CutBlock(284, 3, 3, 9), "TRXX"));
  files.emplace_back("refused_file_260.txm", Refused(260, CutBlock(284, 3, 3, 9)));
  files.emplace_back("refused_scene_285.txm", Refused(259, CutBlock(285, 3, 3, 9)));
  files.emplace_back("refused_width_514.txm", Refused(259, CutBlock(284, 514, 3, 0)));
  files.emplace_back("refused_height_-1.txm", Refused(259, CutBlock(284, 3, -1, 0)));
  files.emplace_back("refused_width_4.txm", Refused(259, CutBlock(284, 4, 3, 12)));
  files.emplace_back("refused_short_heightmap.txm", Refused(259, CutBlock(284, 3, 3, 4)));
  files.emplace_back("refused_count.txm", Refused(259, CountBeyondBytes()));
  for (const auto& file : files) {
    if (!WriteFile(folder / file.first, file.second)) return 1;
  }
  return 0;
}
