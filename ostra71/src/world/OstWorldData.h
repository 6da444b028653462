// What the engine keeps of a world file: the entities to create, the lights,
// the surfaces, the static geometry as primitives 1..N and the optional
// heightfield. The glTF reader fills it; nothing here depends on the file
// format's library.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ostra71/math/OstBoundingBox.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"

// A node with extras {class, vars, key, model}: an entity the load creates.
struct OstWorldEntityRecord_t {
  std::string className;
  std::string key;
  std::string model;                                      // "" for none
  std::vector<std::pair<std::string, std::string>> vars;  // name and value, in name order
  OstVector_cl position;
  OstMatrix3x3_cl rotation;
};

// A node with a KHR_lights_punctual light, keyed by the node's name.
struct OstWorldLightRecord_t {
  std::string key;
  bool dynamic = false;  // node extras "dynamic"
  OstVector_cl position;
  float intensity = 1.0f;
  float rgb[3] = {255.0f, 255.0f, 255.0f};  // the light's colour on 0..255
};

// A material, by name; its index is the surface id.
struct OstWorldSurfaceRecord_t {
  std::string name;
  std::string userData;  // material extras "userdata"
  bool doubleSided = false;
  // The material's pbrMetallicRoughness.baseColorFactor, R, G, B, A on 0..1.
  float baseColor[4] = {1, 1, 1, 1};
};

// One glTF primitive of a geometry node, in world coordinates.
struct OstWorldPrimitive_t {
  int surface = -1;              // material index, -1 for none
  uint32_t collisionFlags = 1;   // primitive extras "collision"; bit 0: collidable
  std::vector<float> triangles;  // 9 floats per triangle: three vertices
  std::vector<float> normals;  // 3 floats per triangle, unit, right-hand rule over the vertex order
  OstBoundingBox_cl box;       // of its vertices; zero without triangles
};

struct OstWorldData_t {
  std::vector<OstWorldEntityRecord_t> entities;
  std::vector<OstWorldLightRecord_t> lights;
  std::vector<OstWorldSurfaceRecord_t> surfaces;
  std::vector<OstWorldPrimitive_t> primitives;  // primitive n is element n - 1
  float ambient[3] = {0.0f, 0.0f, 0.0f};        // root extras "ambient", 0..255
  // Root extras "heightfield" {bufferView, width, height}: width x height
  // little-endian uint16 samples, row by row (sample (x, y) at x + y * width).
  bool hasHeightfield = false;
  int heightfieldWidth = 0;
  int heightfieldHeight = 0;
  std::vector<uint16_t> heightfield;
};

// The limit on a world file's size: larger files are refused before any of
// them is read.
constexpr int OST_WORLD_MAX_FILE_BYTES = 128 * 1024 * 1024;

// Reads a world held in memory (a glTF 2.0 binary file). False with a reason
// in error when the bytes are not a world the engine can use; out is then
// unchanged.
bool OstReadGltfWorld(const unsigned char* bytes, size_t size, OstWorldData_t& out,
                      std::string& error);
