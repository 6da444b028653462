/*
 * Turns lists of boxes into small glTF models through GltfWriter. AddBoxNode merges its boxes into
 * one mesh under one node, WriteBoxModel puts such a node into a file of its own, and
 * WriteBoxModels does that for each box of a list.
 */
#include "RoleModelBoxes.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <system_error>

bool MakeModelFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (!error) return true;
  std::fprintf(stderr, "make_role_models: cannot make %s: %s\n", folder.c_str(),
               error.message().c_str());
  return false;
}

// The node comes back unattached; the caller hangs it with Child.
int AddBoxNode(GltfWriter& writer, const char* name, const std::vector<ModelBox>& boxes,
               bool skinned) {
  std::vector<float> positions;
  std::vector<uint16_t> indices;
  for (const ModelBox& box : boxes) GltfWriter::AppendBox(box.low, box.high, positions, indices);
  tinygltf::Material paint;
  paint.name = "paint";
  tinygltf::Primitive primitive;
  primitive.mode = TINYGLTF_MODE_TRIANGLES;
  primitive.material = writer.AddMaterial(paint);
  primitive.attributes["POSITION"] = writer.Floats(positions, TINYGLTF_TYPE_VEC3, true);
  primitive.indices = writer.Shorts(indices, TINYGLTF_TYPE_SCALAR);
  if (skinned) {
    const size_t corners = positions.size() / 3;
    // Each corner takes four joint slots, all 0, and puts its full weight on the first, so the
    // whole mesh follows joint 0 of the skin. The skin itself is the caller's to add.
    std::vector<uint16_t> joints(corners * 4, 0);
    std::vector<float> weights;
    for (size_t corner = 0; corner < corners; ++corner) {
      weights.insert(weights.end(), {1.0f, 0.0f, 0.0f, 0.0f});
    }
    primitive.attributes["JOINTS_0"] = writer.Shorts(joints, TINYGLTF_TYPE_VEC4);
    primitive.attributes["WEIGHTS_0"] = writer.Floats(weights, TINYGLTF_TYPE_VEC4);
  }
  tinygltf::Mesh mesh;
  mesh.primitives.push_back(primitive);
  const int node = writer.Node(name);
  writer.Model().nodes[node].mesh = writer.AddMesh(mesh);
  return node;
}

bool WriteBoxModel(const std::filesystem::path& file, const char* name,
                   const std::vector<ModelBox>& boxes) {
  GltfWriter writer("make_role_models");
  writer.Child(-1, AddBoxNode(writer, name, boxes));
  return writer.Write(file.string());
}

// Stops at the first failure and leaves the files already written in place.
bool WriteBoxModels(const std::filesystem::path& folder, const std::vector<NamedModelBox>& boxes) {
  if (!MakeModelFolder(folder)) return false;
  for (const NamedModelBox& box : boxes) {
    if (!WriteBoxModel(folder / (std::string(box.name) + ".o3o"), box.name, {box.box})) {
      return false;
    }
  }
  return true;
}
