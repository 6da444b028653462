// The part of a glTF 2.0 binary file that the model and world generators
// write alike: one scene, one buffer that every view appends to (4-byte
// aligned), float and unsigned-short accessors, materials, nodes, extras on
// the file's root, and the write itself. Each generator adds what its own
// files hold on top (skins and animations; primitives, lights, entities).
#pragma once

#include <tiny_gltf.h>

#include <cstdint>
#include <string>
#include <vector>

class GltfWriter {
 public:
  // generator names the program in the file's asset record and in its
  // error messages.
  explicit GltfWriter(const char* generator);

  // An accessor over floats of the given type (TINYGLTF_TYPE_...); with
  // bounds it carries each component's min and max, as positions must.
  int Floats(const std::vector<float>& values, int type, bool withBounds = false);
  int Shorts(const std::vector<uint16_t>& values, int type);
  int AddMaterial(const tinygltf::Material& material);
  int AddMesh(const tinygltf::Mesh& mesh);
  // A node of the given name; t, when given, is its translation.
  int Node(const char* name, const float* t = nullptr);
  // Hangs child under parent, or among the scene's roots for a parent < 0.
  void Child(int parent, int child);
  // One keyframed channel (linear) of the node's path ("rotation" takes
  // quaternions, "weights" scalars, the others vectors), added to the
  // animation of the name, made on first use.
  void Channel(const char* animation, int node, const char* path, const std::vector<float>& times,
               const std::vector<float>& values);
  // Appends the eight corners and twelve triangles of the box from lo to
  // hi, wound outwards.
  static void AppendBox(const float* lo, const float* hi, std::vector<float>& positions,
                        std::vector<uint16_t>& indices);

  tinygltf::Model& Model() { return model_; }
  // Extras of the whole file; left out when empty.
  tinygltf::Value::Object& RootExtras() { return root_; }
  // A buffer view over a copy of bytes bytes of data.
  int View(const void* data, size_t bytes);

  // Writes the binary file; prints why on failure. True on success.
  bool Write(const std::string& path);

 private:
  std::string generator_;
  tinygltf::Model model_;
  tinygltf::Value::Object root_;
};
