/*
 * Turns a parsed glTF document into the engine's model data, and refuses it with a reason at the
 * first index, count or value that fails a check. OstReadGltfModel has the container parsed and
 * runs a converter that fills a local model. The converter's steps build on one another: Nodes
 * sets parents, a parents-first order and global matrices; Skin checks its joints against those
 * nodes; Meshes needs both, and the surfaces; Sequences needs the nodes and the morphs that Meshes
 * stored. The vertices of all mesh nodes share one list, so triangle indices are shifted to their
 * place in it.
 */
#include "model/OstGltfModelReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Copies the nodes and links them, then lists them with parents ahead of children so that one
// forward pass can compute the global matrices.
bool OstGltfModelConverter::Nodes() {
  const size_t n = m_.nodes.size();
  out_.nodes.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const tinygltf::Node& src = m_.nodes[i];
    OstModelNode_t& node = out_.nodes[i];
    node.name = src.name;
    if (src.matrix.size() == 16) {
      node.hasMatrix = true;
      // glTF stores matrices by column and the engine by row: the x translation, element 12 in the
      // file, lands in m[3].
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
          node.matrix.m[r * 4 + c] = static_cast<float>(src.matrix[c * 4 + r]);
    }
    // The size test sits in the loop condition, so a part the file leaves out keeps the node's
    // default.
    for (int k = 0; k < 3 && src.translation.size() == 3; ++k)
      node.t[k] = static_cast<float>(src.translation[k]);
    for (int k = 0; k < 4 && src.rotation.size() == 4; ++k)
      node.r[k] = static_cast<float>(src.rotation[k]);
    for (int k = 0; k < 3 && src.scale.size() == 3; ++k)
      node.s[k] = static_cast<float>(src.scale[k]);
    for (int child : src.children) {
      if (child < 0 || static_cast<size_t>(child) >= n || static_cast<size_t>(child) == i)
        return Fail("bad node child");
      // A single parent per node makes the links a forest, which the ordering and the global
      // matrices below rely on.
      if (out_.nodes[child].parent != -1 && out_.nodes[child].parent != static_cast<int>(i))
        return Fail("a node has two parents");
      out_.nodes[child].parent = static_cast<int>(i);
      node.children.push_back(child);
    }
  }
  // Breadth first from the roots; a node missing afterwards sits on a cycle.
  for (size_t i = 0; i < n; ++i)
    if (out_.nodes[i].parent == -1) out_.nodeOrder.push_back(static_cast<int>(i));
  // The list is queue and result at once: k walks it while children are added at its end. It is
  // indexed anew each time, because push_back may move its storage.
  for (size_t k = 0; k < out_.nodeOrder.size(); ++k)
    for (int child : out_.nodes[out_.nodeOrder[k]].children) {
      // Keeps the list within n entries; any more could only come from a child that its parent
      // lists more than once.
      if (out_.nodeOrder.size() >= n) return Fail("a node is its own ancestor");
      out_.nodeOrder.push_back(child);
    }
  // Nodes on a cycle all have parents, so no root leads to them. Two nodes naming each other as
  // children leave the list empty, and 0 differs from 2.
  if (out_.nodeOrder.size() != n) return Fail("a node is its own ancestor");
  globals_.resize(n);
  for (int i : out_.nodeOrder) {
    const OstModelNode_t& node = out_.nodes[i];
    // The parent comes earlier in the order, so its global matrix is already final.
    globals_[i] =
        node.parent < 0 ? OstNodeBindMatrix(node) : globals_[node.parent] * OstNodeBindMatrix(node);
  }
  return true;
}

namespace {

// Returns -1 for a character that is no hex digit, which DecodeUri takes as a sign to leave the
// escape alone.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A uri's percent escapes decoded; an escape that is not two hex digits
// stays as written.
std::string DecodeUri(const std::string& uri) {
  std::string out;
  for (size_t i = 0; i < uri.size(); ++i) {
    // Both digits must exist inside the string, so a percent sign at the end is copied as it is.
    // In "a%20b" the digits give 2 * 16 + 0 = 32, a space.
    if (uri[i] == '%' && i + 2 < uri.size()) {
      const int hi = HexDigit(uri[i + 1]), lo = HexDigit(uri[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += uri[i];
  }
  return out;
}

}  // namespace

bool OstGltfModelConverter::BaseColor(const tinygltf::Material& mat, float* rgba) {
  const std::vector<double>& f = mat.pbrMetallicRoughness.baseColorFactor;
  // Without four factors the colour the caller passed in stays.
  if (f.size() != 4) return true;
  for (int k = 0; k < 4; ++k) {
    // Tested before the clamp, which would let NaN through.
    if (!std::isfinite(f[k])) return Fail("bad base colour");
    rgba[k] = static_cast<float>(std::clamp(f[k], 0.0, 1.0));
  }
  return true;
}

bool OstGltfModelConverter::Surfaces() {
  for (const tinygltf::Material& mat : m_.materials) {
    OstModelSurface_t s;
    s.name = mat.name;
    s.doubleSided = mat.doubleSided;
    if (mat.extras.IsObject() && mat.extras.Has("class2")) {
      const tinygltf::Value& v = mat.extras.Get("class2");
      // The switch may be written as a boolean or a number: true and 1 set it, 0 and text do not.
      s.class2 = v.IsBool() ? v.Get<bool>() : v.IsNumber() && v.GetNumberAsDouble() != 0.0;
    }
    if (!BaseColor(mat, s.baseColor)) return false;
    const int texture = mat.pbrMetallicRoughness.baseColorTexture.index;
    if (texture >= 0) {
      if (static_cast<size_t>(texture) >= m_.textures.size()) return Fail("bad texture");
      // The texture leads to its image by index; a negative source means no image, and the texture
      // name stays empty.
      const int image = m_.textures[texture].source;
      if (image >= static_cast<int>(m_.images.size())) return Fail("bad image");
      // tinygltf keeps the uri of an external image only; embedded images
      // (a buffer view or a data uri) leave it empty.
      if (image >= 0) s.baseColorTexture = DecodeUri(m_.images[image].uri);
    }
    s.translucent = mat.alphaMode == "BLEND";
    // One surface is added per material, in file order, so a primitive's material index is also
    // its surface index in Meshes.
    out_.surfaces.push_back(s);
  }
  return true;
}

// Reads the first skin only. Its joint list maps the joint numbers stored in the vertices to node
// indices.
bool OstGltfModelConverter::Skin() {
  if (m_.skins.empty()) return true;
  const tinygltf::Skin& skin = m_.skins[0];
  // Vertices keep joint numbers in 16 bits, so this bound makes the narrowing in Meshes lossless.
  if (skin.joints.size() > 65535) return Fail("too many joints");
  for (int j : skin.joints) {
    if (j < 0 || static_cast<size_t>(j) >= out_.nodes.size()) return Fail("bad joint");
    out_.joints.push_back(j);
  }
  // Every joint gets a default matrix first, which stays when the file supplies no inverse bind
  // matrices.
  out_.inverseBind.assign(out_.joints.size(), OstMatrix4x4_cl());
  if (skin.inverseBindMatrices >= 0) {
    std::vector<float> m;
    if (!Floats(skin.inverseBindMatrices, TINYGLTF_TYPE_MAT4, m)) return false;
    // Each joint needs 16 floats; surplus matrices are ignored.
    if (m.size() < out_.joints.size() * 16) return Fail("too few inverse bind matrices");
    for (size_t j = 0; j < out_.joints.size(); ++j)
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out_.inverseBind[j].m[r * 4 + c] = m[j * 16 + c * 4 + r];
  }
  // A skin without joints leaves the model unskinned, and Meshes then moves its vertices with
  // their nodes.
  out_.skinned = !out_.joints.empty();
  return true;
}

// Goes over the mesh nodes three times: for the vertex and triangle totals, for the morph totals,
// then to copy. Counting goes by node because two nodes that use the same mesh each get their own
// copy of its vertices.
bool OstGltfModelConverter::Meshes() {
  // Count first, so the totals are known before anything is copied.
  size_t numVertices = 0, numTriangles = 0;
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
      // Without indices, every three vertices in a row form a triangle, so the vertex count stands
      // in for the index count.
      size_t ni = nv;
      if (p.indices >= 0) {
        if (static_cast<size_t>(p.indices) >= m_.accessors.size()) return Fail("bad accessor");
        ni = m_.accessors[p.indices].count;
      }
      // Each count is held to its limit before it is added, so a huge accessor count cannot wrap
      // the sums.
      if (nv > limits_.maxVertices || ni / 3 > limits_.maxTriangles)
        return Fail("too many vertices");
      if (p.targets.size() > limits_.maxMorphTargets) return Fail("too many morph targets");
      numVertices += nv;
      numTriangles += ni / 3;
      if (numVertices > limits_.maxVertices || numTriangles > limits_.maxTriangles)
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
      // The first pass has already checked the mesh index and the POSITION accessor, so at() finds
      // its entry.
      nodeVertices += m_.accessors[p.attributes.at("POSITION")].count;
      nodeTargets = std::max(nodeTargets, p.targets.size());
    }
    // Primitives of 100 and 50 vertices with 2 and 3 targets count as 150 * 3 = 450 morph
    // vertices.
    numMorphVertices += nodeVertices * nodeTargets;
    if (numMorphVertices > limits_.maxMorphVertices) return Fail("too many morph targets");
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
    const OstMatrix4x4_cl& g = globals_[i];
    OstModelMorph_t morph;
    morph.node = i;
    morph.firstVertex = static_cast<int>(out_.vertices.size());
    for (const tinygltf::Primitive& p : m_.meshes[node.mesh].primitives) {
      if (!IsTriangles(p)) continue;
      // The largest target count must be known before the first primitive is copied, because it
      // sets the size of the node's offset block.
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
        // The copy loop below reads positions, normals and texture coordinates with one vertex
        // index, so their counts must agree.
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
        // Joints and weights count only as a pair; with one of them missing the vertices keep
        // their default influences.
        if (jt != p.attributes.end() && wt != p.attributes.end()) {
          bool normalized;
          int bits;
          if (!Integers(jt->second, TINYGLTF_TYPE_VEC4, joints, normalized, bits)) return false;
          if (joints.size() != nv * 4) return Fail("joint count differs");
          for (uint32_t j : joints)
            if (j >= out_.joints.size()) return Fail("bad joint index");
          if (m_.accessors[wt->second].componentType == TINYGLTF_COMPONENT_TYPE_FLOAT) {
            if (!Floats(wt->second, TINYGLTF_TYPE_VEC4, weights)) return false;
          } else {
            std::vector<uint32_t> w;
            if (!Integers(wt->second, TINYGLTF_TYPE_VEC4, w, normalized, bits)) return false;
            // Only 8 and 16 bit integer weights are taken; with 32 bits the shift in the next line
            // would be undefined.
            if (bits == 32) return Fail("unexpected accessor type");
            // Maps the largest integer to 1: 255 for bytes, 65535 for shorts.
            const float scale = 1.0f / static_cast<float>((1u << bits) - 1);
            for (uint32_t x : w) weights.push_back(static_cast<float>(x) * scale);
          }
          if (weights.size() != nv * 4) return Fail("weight count differs");
        }
      }
      // Position of this primitive's first vertex in the shared list; its triangle indices are
      // shifted by this amount.
      const int first = static_cast<int>(out_.vertices.size());
      const OstMatrix3x3_cl rot = g.GetRotation();
      if (morph.numTargets > 0) {
        // The node's first primitive allocates one zeroed block for all its primitives and
        // targets. Primitives with fewer targets, and targets without positions, keep their zeros.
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
            // Offsets run target by target, then vertex by vertex across the whole node. With 150
            // vertices in the node, vertex 10 of a primitive starting at 100 has its offset for
            // target 1 at entry 150 + 100 + 10 = 260, floats 780 to 782.
            float* o =
                &morph.offsets[((t * morph.numVertices) + (first - morph.firstVertex) + v) * 3];
            o[0] = off.x, o[1] = off.y, o[2] = off.z;
          }
        }
      }
      for (size_t v = 0; v < nv; ++v) {
        OstModelVertex_t vx;
        OstVector_cl pv(pos[v * 3], pos[v * 3 + 1], pos[v * 3 + 2]);
        OstVector_cl nv3 =
            nrm.empty() ? OstVector_cl() : OstVector_cl(nrm[v * 3], nrm[v * 3 + 1], nrm[v * 3 + 2]);
        if (!skinnedNode) {
          pv = g.TransformPoint(pv);
          nv3 = rot * nv3;
          // The node's matrix may scale, so the normal is brought back to unit length.
          nv3.Normalize();
        }
        vx.pos[0] = pv.x, vx.pos[1] = pv.y, vx.pos[2] = pv.z;
        vx.normal[0] = nv3.x, vx.normal[1] = nv3.y, vx.normal[2] = nv3.z;
        if (!uv.empty()) vx.uv[0] = uv[v * 2], vx.uv[1] = uv[v * 2 + 1];
        // Joints are filled only together with weights, and both counts were checked, so the
        // weights are present here too.
        if (!joints.empty())
          for (int k = 0; k < 4; ++k) {
            vx.joints[k] = static_cast<uint16_t>(joints[v * 4 + k]);
            vx.weights[k] = weights[v * 4 + k];
          }
        out_.vertices.push_back(vx);
      }
      // A missing or out of range material does not refuse the file: the triangles get surface -1.
      const int surface = p.material >= 0 && static_cast<size_t>(p.material) < out_.surfaces.size()
                              ? p.material
                              : -1;
      if (p.indices >= 0) {
        std::vector<uint32_t> idx;
        bool normalized;
        int bits;
        if (!Integers(p.indices, TINYGLTF_TYPE_SCALAR, idx, normalized, bits)) return false;
        // One or two indices left over at the end form no triangle and are dropped.
        for (size_t k = 0; k + 2 < idx.size(); k += 3) {
          // Indices are relative to the primitive, so they are checked against its own vertex
          // count before the shift. With first at 100, the indices 0, 1, 2 become 100, 101, 102.
          if (idx[k] >= nv || idx[k + 1] >= nv || idx[k + 2] >= nv) return Fail("bad vertex index");
          out_.triangles.push_back(
              {{first + static_cast<int>(idx[k]), first + static_cast<int>(idx[k + 1]),
                first + static_cast<int>(idx[k + 2])},
               surface});
        }
      } else {
        for (size_t k = 0; k + 2 < nv; k += 3)
          out_.triangles.push_back({{first + static_cast<int>(k), first + static_cast<int>(k + 1),
                                     first + static_cast<int>(k + 2)},
                                    surface});
      }
      // The box comes from the accessor's min and max, moved with the node.
      const tinygltf::Accessor& a = m_.accessors[posIndex];
      // Without vertices there is no position to start the bounds from, and nothing to add to the
      // box.
      if (nv == 0) continue;
      float lo[3], hi[3];
      if (a.minValues.size() == 3 && a.maxValues.size() == 3) {
        for (int k = 0; k < 3; ++k)
          lo[k] = static_cast<float>(a.minValues[k]), hi[k] = static_cast<float>(a.maxValues[k]);
      } else {
        // Without usable limits in the accessor, the bounds start at the first vertex and grow
        // over the rest.
        for (int k = 0; k < 3; ++k) lo[k] = hi[k] = pos[k];
        for (size_t v = 0; v < nv; ++v)
          for (int k = 0; k < 3; ++k)
            lo[k] = std::fmin(lo[k], pos[v * 3 + k]), hi[k] = std::fmax(hi[k], pos[v * 3 + k]);
      }
      // The bits of c choose the low or high side per axis: 5 takes high x, low y, high z. All
      // eight corners are moved, since after a rotation any of them can be the outermost.
      for (int c = 0; c < 8; ++c) {
        OstVector_cl corner(c & 1 ? hi[0] : lo[0], c & 2 ? hi[1] : lo[1], c & 4 ? hi[2] : lo[2]);
        if (!skinnedNode) corner = g.TransformPoint(corner);
        // The first corner sets the box, so its default extents do not take part in the minimum
        // and maximum.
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
      // The node's own weights win over the mesh's when their count fits the targets. If neither
      // list fits, the weights stay 0.
      const std::vector<double>& w = node.weights.size() == static_cast<size_t>(morph.numTargets)
                                         ? node.weights
                                         : m_.meshes[node.mesh].weights;
      morph.weights.assign(morph.numTargets, 0.0f);
      if (w.size() == static_cast<size_t>(morph.numTargets))
        for (int t = 0; t < morph.numTargets; ++t) morph.weights[t] = static_cast<float>(w[t]);
      for (float x : morph.weights)
        if (!std::isfinite(x)) return Fail("a value is not finite");
      // Its position in this list is what weight channels refer to in Sequences, so the morphs
      // must be stored before the sequences are read.
      out_.morphs.push_back(std::move(morph));
    }
  }
  out_.bindBox = box;
  return true;
}

// Makes one sequence per animation, with its own copy of the keys of each channel it keeps.
bool OstGltfModelConverter::Sequences() {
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
      // Equal neighbouring times pass; only a step backwards is refused.
      for (size_t k = 1; k < times.size(); ++k)
        if (times[k] < times[k - 1]) return Fail("key times run backwards");
      // Length and key count are taken before the channel's target is looked at, so a channel that
      // is skipped below still counts towards both.
      for (float t : times) seq.lengthSec = std::fmax(seq.lengthSec, t);
      seq.numKeys = std::max(seq.numKeys, static_cast<int>(times.size()));
      OstModelChannel_t c;
      int type = TINYGLTF_TYPE_SCALAR;
      if (ch.target_path == "weights") {
        // A node without morph targets has nothing to weigh: the clock only.
        c.node = -1;
        // For weights, c.node holds an index into the morph list; for the other paths it holds a
        // node index.
        for (size_t k = 0; k < out_.morphs.size(); ++k)
          if (out_.morphs[k].node == ch.target_node) c.node = static_cast<int>(k);
        if (c.node < 0) continue;
        c.path = OST_CHANNEL_WEIGHTS;
        // Each key carries one weight per morph target.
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
      // Channels may share a sampler, and each keeps a copy of its keys: the
      // copies are counted before they are made.
      const size_t n = static_cast<size_t>(c.width);
      // Each key costs one time and c.width values: a rotation channel with 100 keys adds 100 * (1
      // + 4) = 500. The sum runs on across all sequences.
      numKeyFloats_ += times.size() * (1 + n);
      if (numKeyFloats_ > limits_.maxKeyFloats) return Fail("too many animation keys");
      std::vector<float> values;
      if (!Floats(sm.output, type, values)) return false;
      if (sm.interpolation == "CUBICSPLINE") {
        // In-tangent, value, out-tangent per key: the values alone are kept.
        if (values.size() != times.size() * n * 3) return Fail("key count differs");
        std::vector<float> kept;
        // With three values per key, a key holds nine floats and the middle three are kept: floats
        // 3 to 5 for the first key.
        for (size_t k = 0; k < times.size(); ++k)
          kept.insert(kept.end(), values.begin() + (k * 3 + 1) * n,
                      values.begin() + (k * 3 + 2) * n);
        values.swap(kept);
      } else if (values.size() != times.size() * n) {
        return Fail("key count differs");
      }
      c.step = sm.interpolation == "STEP";
      // The counts have been matched by now, so every time has its full set of values. Swapping
      // hands the buffers over without another copy.
      c.times.swap(times);
      c.values.swap(values);
      anyNode = anyNode || c.path != OST_CHANNEL_WEIGHTS;
      seq.channels.push_back(std::move(c));
    }
    // A sequence is of the muscle kind when the file gives it channels but none that moves a node.
    // An animation without channels counts as skeletal.
    seq.kind = anyNode || anim.channels.empty() ? OST_SEQUENCE_SKELETAL : OST_SEQUENCE_MUSCLE;
    out_.sequences.push_back(std::move(seq));
  }
  return true;
}

// Reads a whole model file from memory; on failure, error holds the reason.
bool OstReadGltfModel(const unsigned char* bytes, size_t size, OstModelData_t& out,
                      std::string& error, const OstModelLimits_t& limits) {
  tinygltf::Model model;
  if (!OstLoadGltfContainer(bytes, size, static_cast<size_t>(OST_MODEL_MAX_FILE_BYTES), model,
                            error))
    return false;
  // The model is built in a local object and moved to out only after the whole conversion has
  // succeeded, so a refused file leaves the caller's model as it was.
  OstModelData_t data;
  OstGltfModelConverter converter(model, data, limits);
  if (!converter.Run(error)) return false;
  out = std::move(data);
  return true;
}
