// Turns a loaded glTF file into a model: nodes, surfaces, the skin, meshes
// and sequences. The world reader builds on its node pass.
#pragma once

#include <string>
#include <vector>

#include "gltf/OstGltfDocument.h"
#include "model/OstModelData.h"

class OstGltfModelConverter : public OstGltfAccessors {
 public:
  OstGltfModelConverter(const tinygltf::Model& model, OstModelData_t& out,
                        const OstModelLimits_t& limits = OstModelLimits_t())
      : OstGltfAccessors(model), out_(out), limits_(limits) {}

  bool Run(std::string& error) {
    if (!NodeCount() || !Nodes() || !Surfaces() || !Skin() || !Meshes() || !Sequences()) {
      error = error_;
      return false;
    }
    return true;
  }

 protected:
  // Every node is copied, and its mesh once more for each node that names
  // it, so the count is checked before anything else.
  bool NodeCount() { return m_.nodes.size() <= limits_.maxNodes || Fail("too many nodes"); }
  // The node graph: links checked, cycles and second parents refused, the
  // order from the roots and each node's bind matrix in model space.
  bool Nodes();
  bool Surfaces();
  bool Skin();
  bool Meshes();
  bool Sequences();
  // The material's base colour factor, clamped to 0..1; false (with the
  // reason) for a value that is not a finite number.
  bool BaseColor(const tinygltf::Material& material, float* rgba);

  OstModelData_t& out_;
  const OstModelLimits_t limits_;
  std::vector<OstMatrix4x4_cl> globals_;
  size_t numKeyFloats_ = 0;  // times and values the sequences keep so far
};
