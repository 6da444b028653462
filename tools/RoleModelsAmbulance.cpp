// The router commands' test ambulance: Models/Vehicles/Ambulance/rtw_body.o3o,
// one closed box 280 long (along x), 110 wide and 120 high standing on the
// origin, which the engine's entity box, and so the route finder's
// collision box, takes as it is.
#include "GltfWriter.h"
#include "RoleModels.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

constexpr float kLow[3] = {-140.0f, -55.0f, 0.0f};
constexpr float kHigh[3] = {140.0f, 55.0f, 120.0f};

// Four corners per side, so every side keeps its own vertices (flat
// shading); the corners run anticlockwise seen from outside.
void AddSides(std::vector<float>& positions, std::vector<uint16_t>& indices) {
  for (int axis = 0; axis < 3; ++axis) {
    const int u = (axis + 1) % 3;
    const int v = (axis + 2) % 3;
    for (const bool high : {false, true}) {
      const auto first = static_cast<uint16_t>(positions.size() / 3);
      // (u, v) round the side: u x v points along +axis, so the low side
      // walks the same square the other way.
      const int square[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      for (int corner = 0; corner < 4; ++corner) {
        const int k = high ? corner : 3 - corner;
        float p[3];
        p[axis] = high ? kHigh[axis] : kLow[axis];
        p[u] = square[k][0] != 0 ? kHigh[u] : kLow[u];
        p[v] = square[k][1] != 0 ? kHigh[v] : kLow[v];
        positions.insert(positions.end(), p, p + 3);
      }
      for (const int i : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<uint16_t>(first + i));
    }
  }
}

}  // namespace

bool WriteAmbulanceModels(const std::string& dataDir) {
  const std::filesystem::path folder =
      std::filesystem::path(dataDir) / "Models" / "Vehicles" / "Ambulance";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "make_role_models: cannot make %s: %s\n", folder.c_str(),
                 error.message().c_str());
    return false;
  }

  GltfWriter writer("make_role_models");
  std::vector<float> positions;
  std::vector<uint16_t> indices;
  AddSides(positions, indices);
  tinygltf::Material paint;
  paint.name = "paint";
  tinygltf::Primitive primitive;
  primitive.mode = TINYGLTF_MODE_TRIANGLES;
  primitive.material = writer.AddMaterial(paint);
  primitive.attributes["POSITION"] = writer.Floats(positions, TINYGLTF_TYPE_VEC3, true);
  primitive.indices = writer.Shorts(indices, TINYGLTF_TYPE_SCALAR);
  tinygltf::Mesh mesh;
  mesh.primitives.push_back(primitive);
  const int node = writer.Node("rtw_body");
  writer.Model().nodes[node].mesh = writer.AddMesh(mesh);
  writer.Child(-1, node);
  return writer.Write((folder / "rtw_body.o3o").string());
}
