/*
 * Builds one glTF model in memory and turns it into a binary file at the end. Floats and Shorts
 * copy their data through View into the single buffer and return accessor indices, which callers
 * place in meshes and Channel places in samplers. Everything is linked by position in vectors that
 * this code only appends to, so an index handed out stays good. A node belongs to the scene only
 * once Child has hung it there or below a node that is.
 */
#include "GltfWriter.h"

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <sstream>

GltfWriter::GltfWriter(const char* generator) : generator_(generator) {
  model_.asset.version = "2.0";
  model_.asset.generator = generator;
  model_.scenes.resize(1);
  model_.defaultScene = 0;
}

// The list holds whole elements: 24 floats as VEC3 make a count of 8.
int GltfWriter::Floats(const std::vector<float>& values, int type, bool withBounds) {
  const int n = tinygltf::GetNumComponentsInType(type);
  tinygltf::Accessor a;
  a.bufferView = View(values.data(), values.size() * 4);
  a.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
  a.type = type;
  a.count = values.size() / n;
  if (withBounds) {
    // The bounds start inverted so that the first value of a component replaces both. i % n picks
    // the component: with VEC3, value 4 is the second vertex's y.
    a.minValues.assign(n, 1e30);
    a.maxValues.assign(n, -1e30);
    for (size_t i = 0; i < values.size(); ++i) {
      a.minValues[i % n] = std::min(a.minValues[i % n], static_cast<double>(values[i]));
      a.maxValues[i % n] = std::max(a.maxValues[i % n], static_cast<double>(values[i]));
    }
  }
  model_.accessors.push_back(a);
  return static_cast<int>(model_.accessors.size()) - 1;
}

int GltfWriter::Shorts(const std::vector<uint16_t>& values, int type) {
  tinygltf::Accessor a;
  a.bufferView = View(values.data(), values.size() * 2);
  a.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
  a.type = type;
  a.count = values.size() / tinygltf::GetNumComponentsInType(type);
  model_.accessors.push_back(a);
  return static_cast<int>(model_.accessors.size()) - 1;
}

int GltfWriter::AddMaterial(const tinygltf::Material& material) {
  model_.materials.push_back(material);
  return static_cast<int>(model_.materials.size()) - 1;
}

int GltfWriter::AddMesh(const tinygltf::Mesh& mesh) {
  model_.meshes.push_back(mesh);
  return static_cast<int>(model_.meshes.size()) - 1;
}

int GltfWriter::Node(const char* name, const float* t) {
  tinygltf::Node n;
  n.name = name;
  if (t) n.translation = {t[0], t[1], t[2]};
  model_.nodes.push_back(n);
  return static_cast<int>(model_.nodes.size()) - 1;
}

// Each call appends, so a child is hung once only; glTF allows a node a single parent.
void GltfWriter::Child(int parent, int child) {
  if (parent < 0)
    model_.scenes[0].nodes.push_back(child);
  else
    model_.nodes[parent].children.push_back(child);
}

void GltfWriter::Channel(const char* animation, int node, const char* path,
                         const std::vector<float>& times, const std::vector<float>& values) {
  std::vector<tinygltf::Animation>& animations = model_.animations;
  tinygltf::Animation* anim = nullptr;
  // The pointer found or made here stays valid to the end, because the Floats calls below add
  // accessors and views but no animations.
  for (tinygltf::Animation& a : animations)
    if (a.name == animation) anim = &a;
  if (!anim) {
    animations.emplace_back();
    anim = &animations.back();
    anim->name = animation;
  }
  tinygltf::AnimationSampler s;
  s.input = Floats(times, TINYGLTF_TYPE_SCALAR);
  // Weights stay scalars however many morph targets there are: 3 keys for 2 targets are 6 values,
  // and the accessor counts 6.
  const int type = std::strcmp(path, "rotation") == 0  ? TINYGLTF_TYPE_VEC4
                   : std::strcmp(path, "weights") == 0 ? TINYGLTF_TYPE_SCALAR
                                                       : TINYGLTF_TYPE_VEC3;
  s.output = Floats(values, type);
  s.interpolation = "LINEAR";
  anim->samplers.push_back(s);
  tinygltf::AnimationChannel c;
  // A channel names its sampler by position within its own animation, not within the model.
  c.sampler = static_cast<int>(anim->samplers.size()) - 1;
  c.target_node = node;
  c.target_path = path;
  anim->channels.push_back(c);
}

void GltfWriter::AppendBox(const float* lo, const float* hi, std::vector<float>& positions,
                           std::vector<uint16_t>& indices) {
  // Faces are numbered from the corners already in the list, so a second box starts at 8. The
  // 16-bit indices reach no further than corner 65535.
  const auto base = static_cast<uint16_t>(positions.size() / 3);
  // The bits of c choose the high side for x, y and z, so corner 5 is high x, low y, high z. The
  // faces table depends on this numbering.
  for (int c = 0; c < 8; ++c) {
    positions.push_back(c & 1 ? hi[0] : lo[0]);
    positions.push_back(c & 2 ? hi[1] : lo[1]);
    positions.push_back(c & 4 ? hi[2] : lo[2]);
  }
  const uint16_t faces[36] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                              2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
  for (uint16_t f : faces) indices.push_back(static_cast<uint16_t>(base + f));
}

int GltfWriter::View(const void* data, size_t bytes) {
  // A file without data has no buffer at all.
  if (model_.buffers.empty()) model_.buffers.resize(1);
  // Padding goes in before the offset is taken: after 6 bytes of shorts the next view starts at 8,
  // and the earlier view's length stays 6.
  std::vector<unsigned char>& buf = model_.buffers[0].data;
  while (buf.size() % 4) buf.push_back(0);
  tinygltf::BufferView v;
  v.buffer = 0;
  v.byteOffset = buf.size();
  v.byteLength = bytes;
  const unsigned char* p = static_cast<const unsigned char*>(data);
  buf.insert(buf.end(), p, p + bytes);
  model_.bufferViews.push_back(v);
  return static_cast<int>(model_.bufferViews.size()) - 1;
}

bool GltfWriter::Write(const std::string& path) {
  // The root extras are copied in only now, so they can be filled at any time before the write.
  if (!root_.empty()) model_.extras = tinygltf::Value(root_);
  // tinygltf's own file writer reports success even when the file cannot be
  // opened, so the file is made in memory and written here. With the one
  // buffer embedded and no images, the bytes are those of the file writer.
  std::ostringstream glb;
  tinygltf::TinyGLTF gltf;
  bool ok = gltf.WriteGltfSceneToStream(&model_, glb, false, true);
  const std::string bytes = glb.str();
  if (ok) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ok = f != nullptr;
    if (f) {
      ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
      // fclose comes first in the expression so that the file is closed even after a short write.
      // Its result counts because buffered bytes may fail only then.
      ok = std::fclose(f) == 0 && ok;
    }
  }
  if (!ok) std::fprintf(stderr, "%s: cannot write %s\n", generator_.c_str(), path.c_str());
  return ok;
}
