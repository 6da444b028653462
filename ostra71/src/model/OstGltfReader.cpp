// The one file that calls tinygltf. It turns a glTF 2.0 binary file into
// OstModelData_t or OstWorldData_t and checks every index, count and range against the file's
// own bytes before it copies anything, so a damaged or hostile file is
// refused instead of read out of bounds.
#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "model/OstModelData.h"
#include "world/OstWorldData.h"

namespace {

// Beyond these totals a file is refused: a small file can reference one large
// mesh from many nodes, and each reference would be copied.
constexpr size_t kMaxVertices = 4u * 1024u * 1024u;
constexpr size_t kMaxTriangles = 8u * 1024u * 1024u;
// Morph offsets: targets times vertices, summed over the file.
constexpr size_t kMaxMorphVertices = 4u * 1024u * 1024u;
constexpr size_t kMaxMorphTargets = 256;

// Builds the number byte by byte, lowest byte first, so the result does not depend on the
// machine's byte order and p needs no alignment. The bytes 02 00 00 00 give 2. The caller makes
// sure four bytes are there.
uint32_t ReadU32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The container's header and chunk lengths, before tinygltf sees the bytes.
bool CheckContainer(const unsigned char* bytes, size_t size, std::string& error) {
  // Twenty bytes are the 12-byte file header plus the 8-byte header of the first chunk. The size
  // test has to come first: memcmp and the ReadU32 calls below, up to offset 16, rely on it.
  if (size < 20 || std::memcmp(bytes, "glTF", 4) != 0) {
    error = "not a glTF binary file";
    return false;
  }
  if (ReadU32(bytes + 4) != 2) {
    error = "not glTF version 2";
    return false;
  }
  // Both lengths are widened to 64 bits so that 20 + jsonBytes cannot wrap. With jsonBytes =
  // 0xFFFFFFFF a 32-bit sum would come out as 19 and pass the test below.
  const uint64_t total = ReadU32(bytes + 8);
  const uint64_t jsonBytes = ReadU32(bytes + 12);
  // The declared total may be smaller than the buffer, so trailing bytes are accepted, but it may
  // not be larger. The first chunk has to fit inside the declared total, not just inside the
  // buffer.
  if (total > size || total < 20 || 20 + jsonBytes > total || ReadU32(bytes + 16) != 0x4E4F534Au) {
    error = "damaged glTF container";
    return false;
  }
  return true;
}

// Images are never decoded: the engine reads textures with its own readers.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int,
               const unsigned char*, int, void*) {
  // Success has to be reported although nothing was decoded: a false here would make tinygltf fail
  // the whole load over a picture that is not needed.
  return true;
}
// A model never reaches beyond its own bytes: no external buffers or images.
bool NoFileExists(const std::string&, void*) {
  return false;
}
std::string NoExpand(const std::string& path, void*) {
  return path;
}
bool NoRead(std::vector<unsigned char>*, std::string* err, const std::string&, void*) {
  // The reason ends up in tinygltf's error text, which LoadContainer passes on to the caller. The
  // other callbacks have no message to give.
  if (err) *err = "external files are not read";
  return false;
}
bool NoWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
  return false;
}

// Copies a parsed glTF document into OstModelData_t in passes that depend on one another. Nodes()
// fills the node list, the visiting order and globals_; Skin() checks its joints against those
// nodes; Meshes() needs the matrices, the surfaces and the joint list; Sequences() looks up the
// morphs that Meshes() stored. Both the model and the output are held by reference and must
// outlive the converter.
class Converter {
 public:
  // Only binds the references and does not touch out. WorldConverter relies on this, because it
  // passes in a member that is not constructed yet.
  Converter(const tinygltf::Model& model, OstModelData_t& out) : m_(model), out_(out) {}

  // The chain stops at the first pass that fails, so a later pass can count on what the earlier
  // ones checked. After a failure the output is partly filled; the caller therefore hands in a
  // scratch object.
  bool Run(std::string& error) {
    if (!Nodes() || !Surfaces() || !Skin() || !Meshes() || !Sequences()) {
      error = error_;
      return false;
    }
    return true;
  }

 protected:
  // Returns false so that a check can record its reason and leave in one statement. Callers that
  // get false from a helper return it unchanged and keep the helper's reason.
  bool Fail(const char* why) {
    error_ = why;
    return false;
  }

  // Points at element 0 of an accessor with the given component count and
  // type, after checking that every element lies inside its buffer view.
  bool Locate(int index, int type, int componentType, const unsigned char*& base, size_t& stride,
              size_t& count) {
    // The index is tested for being negative before the cast, since a negative int would turn into
    // a huge size_t. The same pattern guards the other index lookups.
    if (index < 0 || static_cast<size_t>(index) >= m_.accessors.size()) return Fail("bad accessor");
    const tinygltf::Accessor& a = m_.accessors[index];
    // A sparse accessor keeps part of its values in separate index and value arrays, which the
    // plain base and stride returned here cannot describe.
    if (a.sparse.isSparse) return Fail("sparse accessors are not supported");
    if (a.type != type || a.componentType != componentType) return Fail("unexpected accessor type");
    if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= m_.bufferViews.size())
      return Fail("bad buffer view");
    const tinygltf::BufferView& v = m_.bufferViews[a.bufferView];
    if (v.buffer < 0 || static_cast<size_t>(v.buffer) >= m_.buffers.size())
      return Fail("bad buffer");
    const uint64_t bufferBytes = m_.buffers[v.buffer].data.size();
    const uint64_t elementBytes =
        static_cast<uint64_t>(tinygltf::GetComponentSizeInBytes(componentType)) *
        static_cast<uint64_t>(tinygltf::GetNumComponentsInType(type));
    // A stride of 0 means the elements are packed one after another, so the element size stands in
    // for it: 12 bytes for a VEC3 of floats.
    stride = v.byteStride ? v.byteStride : elementBytes;
    // The offset is compared first so that bufferBytes - v.byteOffset cannot go below zero and
    // wrap. A stride shorter than the element would make elements overlap. The upper bound of 252
    // also keeps the multiplication further down small.
    if (v.byteOffset > bufferBytes || v.byteLength > bufferBytes - v.byteOffset ||
        stride < elementBytes || stride > 252 || a.byteOffset > v.byteLength)
      return Fail("buffer view out of range");
    count = a.count;
    if (count > 0) {
      // Limits count before it is multiplied: with count no larger than the buffer and stride at
      // most 252, the 64-bit sum below cannot overflow. For count 0 the block is skipped, since
      // count - 1 would wrap.
      if (count > bufferBytes) return Fail("accessor out of range");
      const uint64_t last =
          static_cast<uint64_t>(a.byteOffset) + stride * (count - 1) + elementBytes;
      // The last element needs only its own bytes, not a full stride. Three VEC3 floats with
      // stride 16 at offset 8 end at 8 + 16 * 2 + 12 = 52, so a view of 52 bytes is enough.
      if (last > v.byteLength) return Fail("accessor out of range");
    }
    // With a count of 0 this pointer may lie at the end of the buffer or be null, so callers may
    // read through it only for elements below count.
    base = m_.buffers[v.buffer].data.data() + v.byteOffset + a.byteOffset;
    return true;
  }

  // Floats of a float accessor, components per element given by type.
  bool Floats(int index, int type, std::vector<float>& values) {
    const unsigned char* base;
    size_t stride, count;
    if (!Locate(index, type, TINYGLTF_COMPONENT_TYPE_FLOAT, base, stride, count)) return false;
    const int n = tinygltf::GetNumComponentsInType(type);
    // Elements are written without gaps whatever the stride in the file, so element i starts at i
    // * n. An accessor with count 0 gives an empty vector and still succeeds.
    values.resize(count * n);
    // memcpy is used because the file's offsets and strides need not leave the floats aligned for
    // a direct read.
    for (size_t i = 0; i < count; ++i) std::memcpy(&values[i * n], base + i * stride, 4 * n);
    // Refusing infinities and NaN here spares the positions, weights, key times and matrices read
    // through this method a check of their own.
    for (float f : values)
      if (!std::isfinite(f)) return Fail("a value is not finite");
    return true;
  }

  // Unsigned integers of any of the three unsigned component types.
  bool Integers(int index, int type, std::vector<uint32_t>& values, bool& normalizedOut,
                int& bitsOut) {
    // Locate makes this test too, but the component type is read from the accessor before Locate
    // is called, so the index has to be checked first.
    if (index < 0 || static_cast<size_t>(index) >= m_.accessors.size()) return Fail("bad accessor");
    const int ct = m_.accessors[index].componentType;
    if (ct != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
        ct != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT && ct != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
      return Fail("unexpected accessor type");
    const unsigned char* base;
    size_t stride, count;
    // The accessor's own component type is passed in, so of Locate's type test only the element
    // type, such as SCALAR or VEC4, can still fail.
    if (!Locate(index, type, ct, base, stride, count)) return false;
    const int n = tinygltf::GetNumComponentsInType(type);
    const int bytes = tinygltf::GetComponentSizeInBytes(ct);
    values.resize(count * n);
    for (size_t i = 0; i < count; ++i) {
      for (int c = 0; c < n; ++c) {
        const unsigned char* p = base + i * stride + c * bytes;
        // All three widths are widened to 32 bits, lowest byte first. The two bytes 2C 01 become
        // 0x2C + 0x01 * 256 = 300.
        values[i * n + c] = bytes == 1 ? p[0] : bytes == 2 ? (p[0] | p[1] << 8) : ReadU32(p);
      }
    }
    normalizedOut = m_.accessors[index].normalized;
    // The width lets a caller turn whole numbers into fractions; Meshes uses it for joint weights.
    bitsOut = bytes * 8;
    return true;
  }

  // Copies the nodes under their file indices, links parents and children, then works out the
  // visiting order and each node's bind matrix. The output list is sized up front because a
  // child's parent field may be written before the child itself has been copied.
  bool Nodes() {
    const size_t n = m_.nodes.size();
    out_.nodes.resize(n);
    for (size_t i = 0; i < n; ++i) {
      const tinygltf::Node& src = m_.nodes[i];
      OstModelNode_t& node = out_.nodes[i];
      node.name = src.name;
      // glTF stores matrices column by column while m is filled row by row, hence the swapped
      // indices. The x translation is element 12 in the file and lands in m[3], row 0 and column
      // 3.
      if (src.matrix.size() == 16) {
        node.hasMatrix = true;
        for (int r = 0; r < 4; ++r)
          for (int c = 0; c < 4; ++c)
            node.matrix.m[r * 4 + c] = static_cast<float>(src.matrix[c * 4 + r]);
      }
      // Translation, rotation and scale are taken only when they have the full number of values;
      // otherwise the node record keeps its defaults.
      for (int k = 0; k < 3 && src.translation.size() == 3; ++k)
        node.t[k] = static_cast<float>(src.translation[k]);
      for (int k = 0; k < 4 && src.rotation.size() == 4; ++k)
        node.r[k] = static_cast<float>(src.rotation[k]);
      for (int k = 0; k < 3 && src.scale.size() == 3; ++k)
        node.s[k] = static_cast<float>(src.scale[k]);
      for (int child : src.children) {
        if (child < 0 || static_cast<size_t>(child) >= n || static_cast<size_t>(child) == i)
          return Fail("bad node child");
        // One parent per node is what allows a single bind matrix per node. A parent that is
        // already this node is let through, since the link is the same.
        if (out_.nodes[child].parent != -1 && out_.nodes[child].parent != static_cast<int>(i))
          return Fail("a node has two parents");
        out_.nodes[child].parent = static_cast<int>(i);
        node.children.push_back(child);
      }
    }
    // Breadth first from the roots; a node missing afterwards sits on a cycle.
    for (size_t i = 0; i < n; ++i)
      if (out_.nodes[i].parent == -1) out_.nodeOrder.push_back(static_cast<int>(i));
    // The list grows while it is walked, so it is indexed rather than iterated: push_back may move
    // its storage. Children are appended behind their parent, which puts a parent ahead of its
    // children.
    for (size_t k = 0; k < out_.nodeOrder.size(); ++k)
      for (int child : out_.nodes[out_.nodeOrder[k]].children) {
        // Tested before the push, so the list holds at most n entries and the outer loop has to
        // end.
        if (out_.nodeOrder.size() >= n) return Fail("a node is its own ancestor");
        out_.nodeOrder.push_back(child);
      }
    // Fewer than n entries means some node was not reached from a root. With three nodes where 1
    // and 2 name each other as child, only node 0 has no parent, the order has length 1, and the
    // file is refused.
    if (out_.nodeOrder.size() != n) return Fail("a node is its own ancestor");
    globals_.resize(n);
    // Needs nodeOrder and not the file order: the parent's matrix must be finished before its
    // children multiply by it. The parent stands on the left, so a point goes through the node's
    // own matrix first and then through the parent's.
    for (int i : out_.nodeOrder) {
      const OstModelNode_t& node = out_.nodes[i];
      globals_[i] = node.parent < 0 ? OstNodeBindMatrix(node)
                                    : globals_[node.parent] * OstNodeBindMatrix(node);
    }
    return true;
  }

  // Makes one surface per material in the same order, so a material index from the file can be
  // used as a surface index without a table. Skipping an entry here would shift the ones after it.
  bool Surfaces() {
    for (const tinygltf::Material& mat : m_.materials) {
      OstModelSurface_t s;
      s.name = mat.name;
      s.doubleSided = mat.doubleSided;
      if (mat.extras.IsObject() && mat.extras.Has("class2")) {
        const tinygltf::Value& v = mat.extras.Get("class2");
        // Accepts a switch or a number, where 0 means off. A value of another kind, such as a
        // string, counts as off and does not fail the file.
        s.class2 = v.IsBool() ? v.Get<bool>() : v.IsNumber() && v.GetNumberAsDouble() != 0.0;
      }
      out_.surfaces.push_back(s);
    }
    return true;
  }

  // Only the first skin in the file is read. A file without skins is valid and leaves the model
  // unskinned; a skin with an empty joint list does the same, through the flag set at the end.
  bool Skin() {
    if (m_.skins.empty()) return true;
    const tinygltf::Skin& skin = m_.skins[0];
    // Vertices store joint indices as uint16_t, so this limit is what keeps the later narrowing
    // from losing bits.
    if (skin.joints.size() > 65535) return Fail("too many joints");
    for (int j : skin.joints) {
      if (j < 0 || static_cast<size_t>(j) >= out_.nodes.size()) return Fail("bad joint");
      out_.joints.push_back(j);
    }
    // Gives each joint a default matrix first, so joints and inverseBind have equal length even
    // when the file names no inverse bind matrices, which glTF allows.
    out_.inverseBind.assign(out_.joints.size(), OstMatrix4x4_cl());
    if (skin.inverseBindMatrices >= 0) {
      std::vector<float> m;
      if (!Floats(skin.inverseBindMatrices, TINYGLTF_TYPE_MAT4, m)) return false;
      // Sixteen floats per joint are needed; surplus matrices are ignored. The copy below swaps
      // rows and columns just as Nodes does.
      if (m.size() < out_.joints.size() * 16) return Fail("too few inverse bind matrices");
      for (size_t j = 0; j < out_.joints.size(); ++j)
        for (int r = 0; r < 4; ++r)
          for (int c = 0; c < 4; ++c) out_.inverseBind[j].m[r * 4 + c] = m[j * 16 + c * 4 + r];
    }
    out_.skinned = !out_.joints.empty();
    return true;
  }

  static bool IsTriangles(const tinygltf::Primitive& p) {
    // A mode of -1 is one that was not given, and glTF's default for that is triangles.
    return p.mode == -1 || p.mode == TINYGLTF_MODE_TRIANGLES;
  }

  // Works in three passes: count vertices and triangles, count morph offsets, then copy. The
  // passes must pick the same nodes and primitives, because the later ones rely on the checks the
  // first one made, such as that each triangle primitive has a POSITION accessor.
  bool Meshes() {
    // Count first, so the totals are known before anything is copied.
    size_t numVertices = 0, numTriangles = 0;
    // Goes through nodes and not meshes, so a mesh of 1000 vertices named by three nodes counts as
    // 3000, which is what the copy will produce.
    for (int i : out_.nodeOrder) {
      const int mesh = m_.nodes[i].mesh;
      if (mesh < 0) continue;
      if (static_cast<size_t>(mesh) >= m_.meshes.size()) return Fail("bad mesh");
      for (const tinygltf::Primitive& p : m_.meshes[mesh].primitives) {
        if (!IsTriangles(p)) continue;
        auto pos = p.attributes.find("POSITION");
        if (pos == p.attributes.end() || pos->second < 0 ||
            static_cast<size_t>(pos->second) >= m_.accessors.size())
          return Fail("a primitive without positions");
        const size_t nv = m_.accessors[pos->second].count;
        // Without an index list the vertices themselves form the triangles, three at a time, so
        // the vertex count serves as the index count.
        size_t ni = nv;
        if (p.indices >= 0) {
          if (static_cast<size_t>(p.indices) >= m_.accessors.size()) return Fail("bad accessor");
          ni = m_.accessors[p.indices].count;
        }
        // The single counts are limited before they are added, so a running total exceeds its
        // limit by at most one more limit and cannot wrap before the test below sees it.
        if (nv > kMaxVertices || ni / 3 > kMaxTriangles) return Fail("too many vertices");
        if (p.targets.size() > kMaxMorphTargets) return Fail("too many morph targets");
        numVertices += nv;
        numTriangles += ni / 3;
        if (numVertices > kMaxVertices || numTriangles > kMaxTriangles)
          return Fail("too many vertices");
      }
    }
    // Each mesh node's morph offsets cover all its vertices, for the most
    // targets any of its primitives has.
    size_t numMorphVertices = 0;
    for (int i : out_.nodeOrder) {
      const int mesh = m_.nodes[i].mesh;
      if (mesh < 0) continue;
      size_t nodeVertices = 0, nodeTargets = 0;
      for (const tinygltf::Primitive& p : m_.meshes[mesh].primitives) {
        if (!IsTriangles(p)) continue;
        // at() finds its key here because the first pass has already refused triangle primitives
        // without positions.
        nodeVertices += m_.accessors[p.attributes.at("POSITION")].count;
        nodeTargets = std::max(nodeTargets, p.targets.size());
      }
      // The product matches the block allocated later, which covers all the node's vertices for
      // its largest target count. A node with 100,000 vertices and 40 targets needs 4,000,000 and
      // passes; 42 targets need 4,200,000 and go over the limit of 4,194,304.
      numMorphVertices += nodeVertices * nodeTargets;
      if (numMorphVertices > kMaxMorphVertices) return Fail("too many morph targets");
    }
    out_.vertices.reserve(numVertices);
    out_.triangles.reserve(numTriangles);
    bool anyBox = false;
    OstBoundingBox_cl box;
    for (int i : out_.nodeOrder) {
      const tinygltf::Node& node = m_.nodes[i];
      if (node.mesh < 0) continue;
      // Skinned vertices are in model space already; others move with their node.
      const bool skinnedNode = node.skin >= 0 && out_.skinned;
      // The node's bind matrix in model space. It is applied below to positions, normals, morph
      // offsets and box corners, but only when the node is not skinned.
      const OstMatrix4x4_cl& g = globals_[i];
      OstModelMorph_t morph;
      morph.node = i;
      morph.firstVertex = static_cast<int>(out_.vertices.size());
      // The largest target count is needed before the first primitive is copied, since it decides
      // the size of the offset block that the node's primitives share.
      for (const tinygltf::Primitive& p : m_.meshes[node.mesh].primitives) {
        if (!IsTriangles(p)) continue;
        morph.numTargets = std::max(morph.numTargets, static_cast<int>(p.targets.size()));
      }
      for (const tinygltf::Primitive& p : m_.meshes[node.mesh].primitives) {
        if (!IsTriangles(p)) continue;
        std::vector<float> pos, nrm, uv;
        const int posIndex = p.attributes.at("POSITION");
        if (!Floats(posIndex, TINYGLTF_TYPE_VEC3, pos)) return false;
        const size_t nv = pos.size() / 3;
        if (auto it = p.attributes.find("NORMAL"); it != p.attributes.end()) {
          if (!Floats(it->second, TINYGLTF_TYPE_VEC3, nrm)) return false;
          // Normals and texture coordinates are optional, but when given they must match the
          // positions one to one: the copy loop indexes them with the same v.
          if (nrm.size() != pos.size()) return Fail("normal count differs");
        }
        if (auto it = p.attributes.find("TEXCOORD_0"); it != p.attributes.end()) {
          if (!Floats(it->second, TINYGLTF_TYPE_VEC2, uv)) return false;
          if (uv.size() != nv * 2) return Fail("texture coordinate count differs");
        }
        std::vector<uint32_t> joints;
        std::vector<float> weights;
        if (skinnedNode) {
          auto jt = p.attributes.find("JOINTS_0");
          auto wt = p.attributes.find("WEIGHTS_0");
          // Joints and weights are useful only as a pair. If one is missing, both vectors stay
          // empty and the vertices keep the default joints and weights of their record.
          if (jt != p.attributes.end() && wt != p.attributes.end()) {
            bool normalized;
            int bits;
            if (!Integers(jt->second, TINYGLTF_TYPE_VEC4, joints, normalized, bits)) return false;
            if (joints.size() != nv * 4) return Fail("joint count differs");
            // The indices point into the skin's joint list and not into the nodes. They are
            // checked while still 32 bits wide, before the copy narrows them to 16.
            for (uint32_t j : joints)
              if (j >= out_.joints.size()) return Fail("bad joint index");
            if (m_.accessors[wt->second].componentType == TINYGLTF_COMPONENT_TYPE_FLOAT) {
              if (!Floats(wt->second, TINYGLTF_TYPE_VEC4, weights)) return false;
            } else {
              std::vector<uint32_t> w;
              if (!Integers(wt->second, TINYGLTF_TYPE_VEC4, w, normalized, bits)) return false;
              // Whole-number weights are accepted in 8 or 16 bits. This test must precede the
              // scale below, as shifting a 32-bit 1 by 32 is undefined.
              if (bits == 32) return Fail("unexpected accessor type");
              // Maps the largest stored value to 1. With 8 bits the scale is 1/255, so 255 becomes
              // 1.0 and 51 becomes 0.2; with 16 bits it is 1/65535.
              const float scale = 1.0f / static_cast<float>((1u << bits) - 1);
              for (uint32_t x : w) weights.push_back(static_cast<float>(x) * scale);
            }
            if (weights.size() != nv * 4) return Fail("weight count differs");
          }
        }
        // Where this primitive's vertices begin in the model's shared list. Indices in the file
        // count from 0 for each primitive, so this is added to them below.
        const int first = static_cast<int>(out_.vertices.size());
        const OstMatrix3x3_cl rot = g.GetRotation();
        if (morph.numTargets > 0) {
          // Reserves one block for the whole node when its first triangle primitive comes up. It
          // starts as zeros, so vertices of a primitive with fewer targets, or of a target without
          // positions, simply do not move for those targets.
          if (morph.offsets.empty() && first == morph.firstVertex) {
            size_t nodeVertices = 0;
            for (const tinygltf::Primitive& q : m_.meshes[node.mesh].primitives)
              if (IsTriangles(q)) nodeVertices += m_.accessors[q.attributes.at("POSITION")].count;
            morph.numVertices = static_cast<int>(nodeVertices);
            morph.offsets.assign(nodeVertices * morph.numTargets * 3, 0.0f);
          }
          for (size_t t = 0; t < p.targets.size(); ++t) {
            auto it = p.targets[t].find("POSITION");
            if (it == p.targets[t].end()) continue;
            std::vector<float> d;
            if (!Floats(it->second, TINYGLTF_TYPE_VEC3, d)) return false;
            if (d.size() != pos.size()) return Fail("morph target count differs");
            for (size_t v = 0; v < nv; ++v) {
              OstVector_cl off(d[v * 3], d[v * 3 + 1], d[v * 3 + 2]);
              if (!skinnedNode) off = rot * off;  // the node's linear part; offsets do not move
              // Offsets are grouped by target, then by vertex within the node, three floats each.
              // With 100 vertices in the node, a primitive starting 60 vertices in, target 2 and v
              // = 5, the place is (2 * 100 + 60 + 5) * 3 = 795.
              float* o =
                  &morph.offsets[((t * morph.numVertices) + (first - morph.firstVertex) + v) * 3];
              o[0] = off.x, o[1] = off.y, o[2] = off.z;
            }
          }
        }
        for (size_t v = 0; v < nv; ++v) {
          OstModelVertex_t vx;
          OstVector_cl pv(pos[v * 3], pos[v * 3 + 1], pos[v * 3 + 2]);
          OstVector_cl nv3 = nrm.empty() ? OstVector_cl()
                                         : OstVector_cl(nrm[v * 3], nrm[v * 3 + 1], nrm[v * 3 + 2]);
          // Positions take the full matrix, normals only its 3x3 part, since a direction must not
          // be shifted. That part can carry scale, so the normal is brought back to unit length.
          if (!skinnedNode) {
            pv = g.TransformPoint(pv);
            nv3 = rot * nv3;
            nv3.Normalize();
          }
          vx.pos[0] = pv.x, vx.pos[1] = pv.y, vx.pos[2] = pv.z;
          vx.normal[0] = nv3.x, vx.normal[1] = nv3.y, vx.normal[2] = nv3.z;
          if (!uv.empty()) vx.uv[0] = uv[v * 2], vx.uv[1] = uv[v * 2 + 1];
          // A filled joints vector implies a filled weights vector of the same size, because both
          // are read and checked in one branch above.
          if (!joints.empty())
            for (int k = 0; k < 4; ++k) {
              vx.joints[k] = static_cast<uint16_t>(joints[v * 4 + k]);
              vx.weights[k] = weights[v * 4 + k];
            }
          out_.vertices.push_back(vx);
        }
        // A missing or out-of-range material is not an error here; the triangles get -1 as their
        // surface.
        const int surface =
            p.material >= 0 && static_cast<size_t>(p.material) < out_.surfaces.size() ? p.material
                                                                                      : -1;
        if (p.indices >= 0) {
          std::vector<uint32_t> idx;
          bool normalized;
          int bits;
          if (!Integers(p.indices, TINYGLTF_TYPE_SCALAR, idx, normalized, bits)) return false;
          // Takes whole triples only: seven indices give two triangles and the last one is
          // dropped. Writing k + 2 < size instead of k < size - 2 avoids an unsigned wrap when the
          // list has fewer than two entries.
          for (size_t k = 0; k + 2 < idx.size(); k += 3) {
            // Compared with this primitive's own vertex count, so a triangle cannot reach into the
            // vertices of another primitive.
            if (idx[k] >= nv || idx[k + 1] >= nv || idx[k + 2] >= nv)
              return Fail("bad vertex index");
            out_.triangles.push_back(
                {{first + static_cast<int>(idx[k]), first + static_cast<int>(idx[k + 1]),
                  first + static_cast<int>(idx[k + 2])},
                 surface});
          }
        } else {
          // No index list: vertices 0, 1, 2 form the first triangle, 3, 4, 5 the second, and one
          // or two left over are ignored.
          for (size_t k = 0; k + 2 < nv; k += 3)
            out_.triangles.push_back({{first + static_cast<int>(k), first + static_cast<int>(k + 1),
                                       first + static_cast<int>(k + 2)},
                                      surface});
        }
        // The box comes from the accessor's min and max, moved with the node.
        const tinygltf::Accessor& a = m_.accessors[posIndex];
        // An empty primitive has no extent, and the fallback below reads pos[0] to pos[2], which
        // would not exist.
        if (nv == 0) continue;
        float lo[3], hi[3];
        if (a.minValues.size() == 3 && a.maxValues.size() == 3) {
          for (int k = 0; k < 3; ++k)
            lo[k] = static_cast<float>(a.minValues[k]), hi[k] = static_cast<float>(a.maxValues[k]);
        } else {
          // When the accessor does not give three values for both min and max, the range is found
          // by a scan that starts from the first vertex.
          for (int k = 0; k < 3; ++k) lo[k] = hi[k] = pos[k];
          for (size_t v = 0; v < nv; ++v)
            for (int k = 0; k < 3; ++k)
              lo[k] = std::fmin(lo[k], pos[v * 3 + k]), hi[k] = std::fmax(hi[k], pos[v * 3 + k]);
        }
        // The three low bits of c choose low or high per axis: c = 5 takes high x, low y, high z.
        // All eight corners are moved, because after a rotation the two extreme corners alone no
        // longer give the extent.
        for (int c = 0; c < 8; ++c) {
          OstVector_cl corner(c & 1 ? hi[0] : lo[0], c & 2 ? hi[1] : lo[1], c & 4 ? hi[2] : lo[2]);
          if (!skinnedNode) corner = g.TransformPoint(corner);
          // The first corner sets up the box, so whatever a default box holds does not count
          // towards the result.
          if (!anyBox) {
            box = OstBoundingBox_cl(corner.x, corner.y, corner.z, corner.x, corner.y, corner.z);
            anyBox = true;
          }
          box.minX = std::fmin(box.minX, corner.x), box.minY = std::fmin(box.minY, corner.y);
          box.minZ = std::fmin(box.minZ, corner.z), box.maxX = std::fmax(box.maxX, corner.x);
          box.maxY = std::fmax(box.maxY, corner.y), box.maxZ = std::fmax(box.maxZ, corner.z);
        }
      }
      if (morph.numTargets > 0) {
        // A node's own weights take precedence over its mesh's, provided their number fits the
        // target count. If neither list fits, the weights stay 0.
        const std::vector<double>& w = node.weights.size() == static_cast<size_t>(morph.numTargets)
                                           ? node.weights
                                           : m_.meshes[node.mesh].weights;
        morph.weights.assign(morph.numTargets, 0.0f);
        if (w.size() == static_cast<size_t>(morph.numTargets))
          for (int t = 0; t < morph.numTargets; ++t) morph.weights[t] = static_cast<float>(w[t]);
        // Checked after the conversion, since a double too large for a float turns up here as
        // infinity.
        for (float x : morph.weights)
          if (!std::isfinite(x)) return Fail("a value is not finite");
        out_.morphs.push_back(std::move(morph));
      }
    }
    // A file without any vertices leaves the default box.
    out_.bindBox = box;
    return true;
  }

  // Turns each animation into one sequence and each usable channel into keys of its own. Must run
  // after Meshes, because weight channels are matched against the stored morphs.
  bool Sequences() {
    for (const tinygltf::Animation& anim : m_.animations) {
      OstModelSequence_t seq;
      seq.name = anim.name;
      bool anyNode = false;
      for (const tinygltf::AnimationChannel& ch : anim.channels) {
        if (ch.sampler < 0 || static_cast<size_t>(ch.sampler) >= anim.samplers.size())
          return Fail("bad sampler");
        const tinygltf::AnimationSampler& sm = anim.samplers[ch.sampler];
        std::vector<float> times;
        if (!Floats(sm.input, TINYGLTF_TYPE_SCALAR, times)) return false;
        // Equal neighbouring times are accepted; only a step backwards is refused.
        for (size_t k = 1; k < times.size(); ++k)
          if (times[k] < times[k - 1]) return Fail("key times run backwards");
        // Length and key count are taken before the channel's target is looked at, so a weight
        // channel that is skipped below still contributes to both.
        for (float t : times) seq.lengthSec = std::fmax(seq.lengthSec, t);
        seq.numKeys = std::max(seq.numKeys, static_cast<int>(times.size()));
        OstModelChannel_t c;
        int type = TINYGLTF_TYPE_SCALAR;
        if (ch.target_path == "weights") {
          // A node without morph targets has nothing to weigh: the clock only.
          c.node = -1;
          // For weight channels c.node is an index into out_.morphs; for the other paths it is a
          // node index. Code that uses a channel has to look at its path first.
          for (size_t k = 0; k < out_.morphs.size(); ++k)
            if (out_.morphs[k].node == ch.target_node) c.node = static_cast<int>(k);
          if (c.node < 0) continue;
          c.path = OST_CHANNEL_WEIGHTS;
          // One value per morph target and key, unlike the fixed three or four of the other paths.
          // The accessor is still a plain list of scalars.
          c.width = out_.morphs[c.node].numTargets;
        } else if (ch.target_path == "translation") {
          c.path = OST_CHANNEL_TRANSLATION, type = TINYGLTF_TYPE_VEC3;
        } else if (ch.target_path == "rotation") {
          c.path = OST_CHANNEL_ROTATION, type = TINYGLTF_TYPE_VEC4;
        } else if (ch.target_path == "scale") {
          c.path = OST_CHANNEL_SCALE, type = TINYGLTF_TYPE_VEC3;
        } else {
          return Fail("unknown channel path");
        }
        if (c.path != OST_CHANNEL_WEIGHTS) {
          if (ch.target_node < 0 || static_cast<size_t>(ch.target_node) >= out_.nodes.size())
            return Fail("bad channel node");
          c.node = ch.target_node;
          c.width = tinygltf::GetNumComponentsInType(type);
        }
        std::vector<float> values;
        if (!Floats(sm.output, type, values)) return false;
        // Number of floats per key. The size tests below tie values to times, so key k can be read
        // at k * n without a further check.
        const size_t n = static_cast<size_t>(c.width);
        if (sm.interpolation == "CUBICSPLINE") {
          // In-tangent, value, out-tangent per key: the values alone are kept.
          if (values.size() != times.size() * n * 3) return Fail("key count differs");
          std::vector<float> kept;
          // Each key holds three groups of n floats and the middle one is copied. For a
          // translation, n = 3, and key 1 that is floats 12 to 14 of the source.
          for (size_t k = 0; k < times.size(); ++k)
            kept.insert(kept.end(), values.begin() + (k * 3 + 1) * n,
                        values.begin() + (k * 3 + 2) * n);
          values.swap(kept);
        } else if (values.size() != times.size() * n) {
          return Fail("key count differs");
        }
        // Only STEP sets the flag. Spline channels have lost their tangents above and are stored
        // like linear ones.
        c.step = sm.interpolation == "STEP";
        c.times.swap(times);
        c.values.swap(values);
        anyNode = anyNode || c.path != OST_CHANNEL_WEIGHTS;
        seq.channels.push_back(std::move(c));
      }
      // A sequence counts as muscle only when it has channels and none of those kept moves a node.
      // An animation without channels is skeletal.
      seq.kind = anyNode || anim.channels.empty() ? OST_SEQUENCE_SKELETAL : OST_SEQUENCE_MUSCLE;
      out_.sequences.push_back(std::move(seq));
    }
    return true;
  }

  const tinygltf::Model& m_;
  OstModelData_t& out_;
  std::vector<OstMatrix4x4_cl> globals_;
  std::string error_;
};

// Beyond these totals a world is refused.
constexpr size_t kMaxWorldTriangles = 4u * 1024u * 1024u;
// Three times the triangle limit, enough for a world at that limit in which no two triangles share
// a vertex.
constexpr size_t kMaxWorldVertices = 12u * 1024u * 1024u;
constexpr size_t kMaxWorldEntities = 65536;
// Per side, so the largest grid has 513 * 513 = 263,169 samples, or 526,338 bytes in the file.
constexpr int kMaxHeightfieldSide = 513;

// A value of node or material extras as text: strings as they are, numbers
// and switches written out; false for anything else.
bool ValueText(const tinygltf::Value& v, std::string& out) {
  if (v.IsString()) {
    out = v.Get<std::string>();
  } else if (v.IsBool()) {
    out = v.Get<bool>() ? "1" : "0";
  } else if (v.IsInt()) {
    // Integers are handled before general numbers, because IsNumber is true for them too and nine
    // digits would not do: 1234567890 would come out as 1.23456789e+09.
    out = std::to_string(v.Get<int>());
  } else if (v.IsNumber()) {
    char text[64];
    std::snprintf(text, sizeof text, "%.9g", v.GetNumberAsDouble());
    out = text;
  } else {
    // Null, arrays and objects end here. The output is left as it was, and the callers turn the
    // false into their own message.
    return false;
  }
  return true;
}

// An integer of extras, written as 3 or 3.0.
bool IntValue(const tinygltf::Value& v, int& out) {
  if (!v.IsNumber()) return false;
  const double d = v.GetNumberAsDouble();
  // The range test is written as a negation so that NaN, for which every comparison is false, is
  // refused as well. It must precede the cast, which is undefined for values out of range. 3.0
  // passes, 2.5 does not.
  if (!(d >= -2147483648.0 && d <= 2147483647.0) || d != std::floor(d)) return false;
  out = static_cast<int>(d);
  return true;
}

// The world's nodes: entities (extras with a class), lights, and geometry
// whose primitives become the world primitives 1..N in node order.
class WorldConverter : public Converter {
 public:
  // The base gets a reference to nodes_ before that member is constructed. This works because the
  // base constructor only stores the reference.
  WorldConverter(const tinygltf::Model& model, OstWorldData_t& out)
      : Converter(model, nodes_), world_(out) {}

  // Hides the base's Run and is not virtual, so it has to be called on a WorldConverter. Nodes()
  // is reused for the tree and the matrices; the surfaces must be in place before WorldNodes,
  // which checks material indices against them.
  bool Run(std::string& error) {
    if (!Nodes() || !WorldSurfaces() || !Root() || !WorldNodes()) {
      error = error_;
      return false;
    }
    return true;
  }

 private:
  // Keeps the order of the materials, one record each, so that Geometry can use a material index
  // directly as a surface number.
  bool WorldSurfaces() {
    for (const tinygltf::Material& mat : m_.materials) {
      OstWorldSurfaceRecord_t s;
      s.name = mat.name;
      s.doubleSided = mat.doubleSided;
      if (mat.extras.IsObject() && mat.extras.Has("userdata") &&
          !ValueText(mat.extras.Get("userdata"), s.userData))
        return Fail("bad surface user data");
      world_.surfaces.push_back(std::move(s));
    }
    return true;
  }

  // Reads the settings of the whole world from the document's extras: ambient colour and
  // heightfield. Both are optional, but one that is present and malformed fails the file.
  bool Root() {
    const tinygltf::Value& extras = m_.extras;
    if (!extras.IsObject()) return true;
    if (extras.Has("ambient")) {
      const tinygltf::Value& a = extras.Get("ambient");
      if (!a.IsArray() || a.ArrayLen() != 3) return Fail("bad ambient colour");
      for (int k = 0; k < 3; ++k) {
        if (!a.Get(k).IsNumber()) return Fail("bad ambient colour");
        world_.ambient[k] = static_cast<float>(a.Get(k).GetNumberAsDouble());
        if (!std::isfinite(world_.ambient[k])) return Fail("bad ambient colour");
      }
    }
    if (!extras.Has("heightfield")) return true;
    const tinygltf::Value& h = extras.Get("heightfield");
    int view, width, height;
    // A missing key yields a null value, which IntValue refuses, so the three entries are all
    // required.
    if (!h.IsObject() || !IntValue(h.Get("bufferView"), view) || !IntValue(h.Get("width"), width) ||
        !IntValue(h.Get("height"), height))
      return Fail("bad heightfield");
    if (width < 2 || height < 2 || width > kMaxHeightfieldSide || height > kMaxHeightfieldSide)
      return Fail("bad heightfield size");
    if (view < 0 || static_cast<size_t>(view) >= m_.bufferViews.size())
      return Fail("bad buffer view");
    const tinygltf::BufferView& v = m_.bufferViews[view];
    if (v.buffer < 0 || static_cast<size_t>(v.buffer) >= m_.buffers.size())
      return Fail("bad buffer");
    const uint64_t bufferBytes = m_.buffers[v.buffer].data.size();
    // Two bytes per sample, computed in 64 bits. A grid of 5 by 3 needs exactly 30 bytes; a longer
    // view is refused as well as a shorter one.
    const uint64_t need = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 2;
    if (v.byteOffset > bufferBytes || v.byteLength > bufferBytes - v.byteOffset ||
        v.byteLength != need)
      return Fail("heightfield out of range");
    const unsigned char* p = m_.buffers[v.buffer].data.data() + v.byteOffset;
    world_.heightfield.resize(static_cast<size_t>(width) * height);
    // Samples are 16 bits, low byte first, and keep the order they have in the file.
    for (size_t i = 0; i < world_.heightfield.size(); ++i)
      world_.heightfield[i] = static_cast<uint16_t>(p[i * 2] | p[i * 2 + 1] << 8);
    world_.hasHeightfield = true;
    world_.heightfieldWidth = width;
    world_.heightfieldHeight = height;
    return true;
  }

  bool Entity(size_t i, const tinygltf::Value& extras) {
    // Tested before the record is built, so the list stops at exactly the limit.
    if (world_.entities.size() >= kMaxWorldEntities) return Fail("too many entities");
    OstWorldEntityRecord_t e;
    // The class must be a string with text in it. Key, model and variables are looser: numbers and
    // switches are accepted there and stored as text.
    if (!extras.Get("class").IsString() || extras.Get("class").Get<std::string>().empty())
      return Fail("bad entity class");
    e.className = extras.Get("class").Get<std::string>();
    if (extras.Has("key") && !ValueText(extras.Get("key"), e.key)) return Fail("bad entity key");
    if (extras.Has("model") && !ValueText(extras.Get("model"), e.model))
      return Fail("bad entity model");
    if (extras.Has("vars")) {
      const tinygltf::Value& vars = extras.Get("vars");
      if (!vars.IsObject()) return Fail("bad entity variables");
      for (const std::string& name : vars.Keys()) {
        std::string value;
        if (!ValueText(vars.Get(name), value)) return Fail("bad entity variable");
        e.vars.emplace_back(name, value);
      }
    }
    // Position and turn come from the matrix in model space, so an entity placed under a parent
    // node ends up where the whole chain puts it.
    const OstMatrix4x4_cl& g = globals_[i];
    e.position = g.GetTranslation();
    e.rotation = Orthonormal(g.GetRotation());
    world_.entities.push_back(std::move(e));
    return true;
  }

  // The node's turn without its scale: each column made unit length.
  static OstMatrix3x3_cl Orthonormal(OstMatrix3x3_cl r) {
    for (int c = 0; c < 3; ++c) {
      OstVector_cl col = r.GetColumn(c);
      // A column of length zero, from a scale of 0 on that axis, has no direction and is left as
      // it is. A column (0, 2, 0) becomes (0, 1, 0).
      if (col.GetLength() > 0.0f) col.Normalize();
      r.SetColumn(c, col);
    }
    return r;
  }

  // The node's extension holds only an index into the document's light list. Colour and intensity
  // come from that entry; name, place and the dynamic switch come from the node, so several nodes
  // can share one light.
  bool Light(size_t i, const tinygltf::Value& ext) {
    int index;
    if (!ext.IsObject() || !IntValue(ext.Get("light"), index)) return Fail("bad light reference");
    if (index < 0 || static_cast<size_t>(index) >= m_.lights.size())
      return Fail("bad light reference");
    const tinygltf::Light& src = m_.lights[index];
    OstWorldLightRecord_t l;
    l.key = m_.nodes[i].name;
    l.position = globals_[i].GetTranslation();
    l.intensity = static_cast<float>(src.intensity);
    // Tested after narrowing to float, which also catches doubles too large for one.
    if (!std::isfinite(l.intensity)) return Fail("bad light intensity");
    if (!src.color.empty()) {
      if (src.color.size() != 3) return Fail("bad light colour");
      for (int k = 0; k < 3; ++k) {
        // Scales glTF's 0..1 colour to 0..255, so 0.5 becomes 127.5. A light without a colour
        // keeps the record's default.
        l.rgb[k] = static_cast<float>(src.color[k] * 255.0);
        if (!std::isfinite(l.rgb[k])) return Fail("bad light colour");
      }
    }
    const tinygltf::Value& extras = m_.nodes[i].extras;
    if (extras.IsObject() && extras.Has("dynamic")) {
      const tinygltf::Value& d = extras.Get("dynamic");
      l.dynamic = d.IsBool() ? d.Get<bool>() : d.IsNumber() && d.GetNumberAsDouble() != 0.0;
    }
    world_.lights.push_back(std::move(l));
    return true;
  }

  // Adds the node's primitives with their triangles already in world space. The caller has made
  // sure the mesh index is not negative, so only the upper bound is tested here.
  bool Geometry(size_t i) {
    const int mesh = m_.nodes[i].mesh;
    if (static_cast<size_t>(mesh) >= m_.meshes.size()) return Fail("bad mesh");
    const OstMatrix4x4_cl& g = globals_[i];
    for (const tinygltf::Primitive& p : m_.meshes[mesh].primitives) {
      OstWorldPrimitive_t prim;
      prim.surface = p.material >= 0 && static_cast<size_t>(p.material) < world_.surfaces.size()
                         ? p.material
                         : -1;
      if (p.extras.IsObject() && p.extras.Has("collision")) {
        int flags;
        if (!IntValue(p.extras.Get("collision"), flags)) return Fail("bad collision flags");
        // Flags are read as a signed int, so a mask with the top bit set has to be written as a
        // negative number: -1 gives 0xFFFFFFFF, while 4294967295 is refused by IntValue.
        prim.collisionFlags = static_cast<uint32_t>(flags);
      }
      if (IsTriangles(p)) {
        auto posIt = p.attributes.find("POSITION");
        if (posIt == p.attributes.end() || posIt->second < 0 ||
            static_cast<size_t>(posIt->second) >= m_.accessors.size())
          return Fail("a primitive without positions");
        // Counted before anything is copied: many nodes may share one mesh.
        numVertices_ += m_.accessors[posIt->second].count;
        if (numVertices_ > kMaxWorldVertices) return Fail("too many vertices");
        if (p.indices >= 0 && static_cast<size_t>(p.indices) >= m_.accessors.size())
          return Fail("bad accessor");
        numTriangles_ +=
            (p.indices >= 0 ? m_.accessors[p.indices].count : m_.accessors[posIt->second].count) /
            3;
        if (numTriangles_ > kMaxWorldTriangles) return Fail("too many triangles");
        std::vector<float> pos;
        if (!Floats(posIt->second, TINYGLTF_TYPE_VEC3, pos)) return false;
        const size_t nv = pos.size() / 3;
        std::vector<uint32_t> idx;
        if (p.indices >= 0) {
          bool normalized;
          int bits;
          if (!Integers(p.indices, TINYGLTF_TYPE_SCALAR, idx, normalized, bits)) return false;
        } else {
          // Makes up the list 0, 1, 2 and so on, so that indexed and plain primitives go through
          // the same loop below.
          idx.resize(nv);
          for (size_t k = 0; k < nv; ++k) idx[k] = static_cast<uint32_t>(k);
        }
        // Vertices are moved once before the triangles are built, so one shared by several
        // triangles is not transformed again.
        std::vector<OstVector_cl> world(nv);
        for (size_t v = 0; v < nv; ++v)
          world[v] = g.TransformPoint(OstVector_cl(pos[v * 3], pos[v * 3 + 1], pos[v * 3 + 2]));
        // Nine floats per triangle for its corners and three for its normal. Vertices are not
        // shared in the output, so triangle t starts at t * 9 and its normal at t * 3.
        prim.triangles.reserve(idx.size() / 3 * 9);
        prim.normals.reserve(idx.size() / 3 * 3);
        for (size_t k = 0; k + 2 < idx.size(); k += 3) {
          if (idx[k] >= nv || idx[k + 1] >= nv || idx[k + 2] >= nv) return Fail("bad vertex index");
          const OstVector_cl& a = world[idx[k]];
          const OstVector_cl& b = world[idx[k + 1]];
          const OstVector_cl& c = world[idx[k + 2]];
          // The normal follows the winding of the corners: (0,0,0), (1,0,0), (0,1,0) give (0,0,1).
          // Swapping two corners would turn it round.
          OstVector_cl n = (b - a).Cross(c - a);
          n.Normalize();
          prim.triangles.insert(prim.triangles.end(),
                                {a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z});
          prim.normals.insert(prim.normals.end(), {n.x, n.y, n.z});
        }
        // Measures the corners that were written, so vertices that no triangle uses do not widen
        // the box. The first corner sets it up, and a primitive without triangles keeps the
        // default box.
        for (size_t k = 0; k < prim.triangles.size(); k += 3) {
          const float x = prim.triangles[k], y = prim.triangles[k + 1], z = prim.triangles[k + 2];
          if (k == 0) {
            prim.box = OstBoundingBox_cl(x, y, z, x, y, z);
            continue;
          }
          prim.box.minX = std::fmin(prim.box.minX, x), prim.box.maxX = std::fmax(prim.box.maxX, x);
          prim.box.minY = std::fmin(prim.box.minY, y), prim.box.maxY = std::fmax(prim.box.maxY, y);
          prim.box.minZ = std::fmin(prim.box.minZ, z), prim.box.maxZ = std::fmax(prim.box.maxZ, z);
        }
      }
      // Primitives of other modes keep their number and have no triangles.
      world_.primitives.push_back(std::move(prim));
      // Primitives without triangles add nothing to the triangle total, so their number needs a
      // limit of its own.
      if (world_.primitives.size() > kMaxWorldTriangles) return Fail("too many primitives");
    }
    return true;
  }

  // In the order of the file's node list.
  bool WorldNodes() {
    // Uses the file's order and not nodeOrder, because primitive numbers follow from the order of
    // insertion here. Changing the order would renumber them.
    for (size_t i = 0; i < m_.nodes.size(); ++i) {
      const tinygltf::Node& node = m_.nodes[i];
      if (node.extras.IsObject() && node.extras.Has("class")) {
        // Tested first, so a node with a class becomes an entity only, even if it also has a light
        // or a mesh.
        if (!Entity(i, node.extras)) return false;
        continue;  // an entity's look is its model, not the node's mesh
      }
      auto light = node.extensions.find("KHR_lights_punctual");
      if (light != node.extensions.end() && !Light(i, light->second)) return false;
      // A node may be both a light and geometry; the two are handled independently.
      if (node.mesh >= 0 && !Geometry(i)) return false;
    }
    return true;
  }

  // Scratch output for the base class. Only Nodes() fills it, and it goes away with the converter.
  OstModelData_t nodes_;
  OstWorldData_t& world_;
  // Running totals over all nodes of the world. Geometry is called once per node, so locals there
  // would limit each node separately and not the sum.
  size_t numTriangles_ = 0;
  size_t numVertices_ = 0;
};

// Checks the container and hands the bytes to tinygltf, with no file access
// and no image decoding.
bool LoadContainer(const unsigned char* bytes, size_t size, size_t limit, tinygltf::Model& model,
                   std::string& error) {
  // A null pointer is refused with the same message as a file over the limit. This comes first,
  // since CheckContainer reads the bytes.
  if (!bytes || size > limit) {
    error = "file too large";
    return false;
  }
  if (!CheckContainer(bytes, size, error)) return false;
  tinygltf::TinyGLTF loader;
  // The image loader and the file callbacks must be in place before the load call, as tinygltf
  // uses them while parsing.
  loader.SetImageLoader(&SkipImage, nullptr);
  loader.SetFsCallbacks({&NoFileExists, &NoExpand, &NoRead, &NoWrite, nullptr});
  std::string err, warn;
  bool ok = false;
  // Exceptions from the parser stop here and become an ordinary error, so callers have only the
  // return value to look at.
  try {
    ok = loader.LoadBinaryFromMemory(&model, &err, &warn, bytes, static_cast<unsigned int>(size),
                                     "");
  } catch (...) {
    ok = false;
    err = "unreadable glTF data";
  }
  if (!ok) {
    // Only errors are passed on; the text in warn is dropped. An empty error text gets a general
    // message instead.
    error = err.empty() ? "unreadable glTF data" : err;
    // tinygltf's messages may span lines; the report is one line.
    for (char& c : error)
      if (c == '\n' || c == '\r') c = ' ';
    while (!error.empty() && error.back() == ' ') error.pop_back();
    return false;
  }
  return true;
}

}  // namespace

bool OstReadGltfModel(const unsigned char* bytes, size_t size, OstModelData_t& out,
                      std::string& error) {
  // Declared before the converter, which keeps a reference to it and reads from it during Run.
  tinygltf::Model model;
  if (!LoadContainer(bytes, size, static_cast<size_t>(OST_MODEL_MAX_FILE_BYTES), model, error))
    return false;
  OstModelData_t data;
  Converter converter(model, data);
  if (!converter.Run(error)) return false;
  // The result is moved over only after each pass has succeeded, so on failure the caller's object
  // is unchanged.
  out = std::move(data);
  return true;
}

// Takes the same steps as OstReadGltfModel, with the world's size limit and converter: load,
// convert into a local object, hand it over on success. On failure out stays untouched and error
// holds the reason.
bool OstReadGltfWorld(const unsigned char* bytes, size_t size, OstWorldData_t& out,
                      std::string& error) {
  tinygltf::Model model;
  if (!LoadContainer(bytes, size, static_cast<size_t>(OST_WORLD_MAX_FILE_BYTES), model, error))
    return false;
  OstWorldData_t data;
  WorldConverter converter(model, data);
  if (!converter.Run(error)) return false;
  out = std::move(data);
  return true;
}
