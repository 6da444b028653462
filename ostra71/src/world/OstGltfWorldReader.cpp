// Turns a loaded glTF file into a world: entities, lights, static geometry,
// surfaces and the root's ambient colour and heightfield.
#include <algorithm>
#include <cmath>

#include "model/OstGltfModelReader.h"
#include "world/OstWorldData.h"

namespace {

// Beyond these totals a world is refused.
constexpr size_t kMaxWorldTriangles = 4u * 1024u * 1024u;
constexpr size_t kMaxWorldVertices = 12u * 1024u * 1024u;
constexpr size_t kMaxWorldEntities = 65536;
// Applies to width and height alike, and so bounds the heightfield at 513 * 513 samples.
constexpr int kMaxHeightfieldSide = 513;

// The world's nodes: entities (extras with a class), lights, and geometry
// whose primitives become the world primitives 1..N in node order.
class WorldConverter : public OstGltfModelConverter {
 public:
  // The base class is constructed before nodes_, so its constructor may bind this reference but
  // must not read through it.
  WorldConverter(const tinygltf::Model& model, OstWorldData_t& out)
      : OstGltfModelConverter(model, nodes_), world_(out) {}

  bool Run(std::string& error) {
    // The steps stop at the first failure. WorldSurfaces must come before WorldNodes, because
    // Geometry checks material numbers against the surfaces already made.
    if (!Nodes() || !WorldSurfaces() || !Root() || !WorldNodes()) {
      error = error_;
      return false;
    }
    return true;
  }

 private:
  bool WorldSurfaces() {
    // One surface per material in file order, with none skipped, so a primitive's material number
    // serves directly as its surface number.
    for (const tinygltf::Material& mat : m_.materials) {
      OstWorldSurfaceRecord_t s;
      s.name = mat.name;
      s.doubleSided = mat.doubleSided;
      if (!BaseColor(mat, s.baseColor)) return false;
      if (mat.extras.IsObject() && mat.extras.Has("userdata") &&
          !OstGltfValueText(mat.extras.Get("userdata"), s.userData))
        return Fail("bad surface user data");
      world_.surfaces.push_back(std::move(s));
    }
    return true;
  }

  bool Root() {
    const tinygltf::Value& extras = m_.extras;
    // Ambient colour and heightfield are both optional; a file without them is still a valid
    // world.
    if (!extras.IsObject()) return true;
    if (extras.Has("ambient")) {
      const tinygltf::Value& a = extras.Get("ambient");
      if (!a.IsArray() || a.ArrayLen() != 3) return Fail("bad ambient colour");
      for (int k = 0; k < 3; ++k) {
        if (!a.Get(k).IsNumber()) return Fail("bad ambient colour");
        world_.ambient[k] = static_cast<float>(a.Get(k).GetNumberAsDouble());
        // Tested after the narrowing, because a number such as 1e300 is finite as a double but too
        // large for a float.
        if (!std::isfinite(world_.ambient[k])) return Fail("bad ambient colour");
      }
    }
    if (!extras.Has("heightfield")) return true;
    const tinygltf::Value& h = extras.Get("heightfield");
    int view, width, height;
    // A missing or non-integer member ends the chain here, so the three numbers are read further
    // down only when each was set.
    if (!h.IsObject() || !OstGltfIntValue(h.Get("bufferView"), view) ||
        !OstGltfIntValue(h.Get("width"), width) || !OstGltfIntValue(h.Get("height"), height))
      return Fail("bad heightfield");
    if (width < 2 || height < 2 || width > kMaxHeightfieldSide || height > kMaxHeightfieldSide)
      return Fail("bad heightfield size");
    if (view < 0 || static_cast<size_t>(view) >= m_.bufferViews.size())
      return Fail("bad buffer view");
    const tinygltf::BufferView& v = m_.bufferViews[view];
    if (v.buffer < 0 || static_cast<size_t>(v.buffer) >= m_.buffers.size())
      return Fail("bad buffer");
    const uint64_t bufferBytes = m_.buffers[v.buffer].data.size();
    // Two bytes per sample: the largest field takes 513 * 513 * 2 = 526338 bytes. The view must
    // have exactly this length.
    const uint64_t need = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 2;
    // The length is compared with what remains after the offset, since adding the two could
    // overflow and pass.
    if (v.byteOffset > bufferBytes || v.byteLength > bufferBytes - v.byteOffset ||
        v.byteLength != need)
      return Fail("heightfield out of range");
    const unsigned char* p = m_.buffers[v.buffer].data.data() + v.byteOffset;
    world_.heightfield.resize(static_cast<size_t>(width) * height);
    // Samples are put together low byte first, whatever the machine's own order: the bytes 0x34,
    // 0x12 give 0x1234.
    for (size_t i = 0; i < world_.heightfield.size(); ++i)
      world_.heightfield[i] = static_cast<uint16_t>(p[i * 2] | p[i * 2 + 1] << 8);
    world_.hasHeightfield = true;
    world_.heightfieldWidth = width;
    world_.heightfieldHeight = height;
    return true;
  }

  bool Entity(size_t i, const tinygltf::Value& extras) {
    if (world_.entities.size() >= kMaxWorldEntities) return Fail("too many entities");
    OstWorldEntityRecord_t e;
    if (!extras.Get("class").IsString() || extras.Get("class").Get<std::string>().empty())
      return Fail("bad entity class");
    e.className = extras.Get("class").Get<std::string>();
    if (extras.Has("key") && !OstGltfValueText(extras.Get("key"), e.key))
      return Fail("bad entity key");
    if (extras.Has("model") && !OstGltfValueText(extras.Get("model"), e.model))
      return Fail("bad entity model");
    if (extras.Has("vars")) {
      const tinygltf::Value& vars = extras.Get("vars");
      if (!vars.IsObject()) return Fail("bad entity variables");
      // Values are turned into text whatever their kind; one that can't be fails the whole world.
      for (const std::string& name : vars.Keys()) {
        std::string value;
        if (!OstGltfValueText(vars.Get(name), value)) return Fail("bad entity variable");
        e.vars.emplace_back(name, value);
      }
    }
    const OstMatrix4x4_cl& g = globals_[i];
    e.position = g.GetTranslation();
    // The record has a position and a rotation, so a scale on the node is lost here.
    e.rotation = Orthonormal(g.GetRotation());
    world_.entities.push_back(std::move(e));
    return true;
  }

  // The node's turn without its scale: each column made unit length.
  static OstMatrix3x3_cl Orthonormal(OstMatrix3x3_cl r) {
    for (int c = 0; c < 3; ++c) {
      OstVector_cl col = r.GetColumn(c);
      // A column such as (0, 2, 0) becomes (0, 1, 0). One of zero length, from a scale of 0, is
      // left alone, as it has no direction to keep.
      if (col.GetLength() > 0.0f) col.Normalize();
      r.SetColumn(c, col);
    }
    return r;
  }

  bool Light(size_t i, const tinygltf::Value& ext) {
    int index;
    if (!ext.IsObject() || !OstGltfIntValue(ext.Get("light"), index))
      return Fail("bad light reference");
    if (index < 0 || static_cast<size_t>(index) >= m_.lights.size())
      return Fail("bad light reference");
    const tinygltf::Light& src = m_.lights[index];
    OstWorldLightRecord_t l;
    l.key = m_.nodes[i].name;
    l.position = globals_[i].GetTranslation();
    l.intensity = static_cast<float>(src.intensity);
    if (!std::isfinite(l.intensity)) return Fail("bad light intensity");
    // Without a colour in the file, the record keeps its default.
    if (!src.color.empty()) {
      if (src.color.size() != 3) return Fail("bad light colour");
      for (int k = 0; k < 3; ++k) {
        // Colours go from the 0 to 1 range of glTF to 0 to 255, so 0.5 becomes 127.5; values above
        // 1 are not cut.
        l.rgb[k] = static_cast<float>(src.color[k] * 255.0);
        if (!std::isfinite(l.rgb[k])) return Fail("bad light colour");
      }
    }
    const tinygltf::Value& extras = m_.nodes[i].extras;
    if (extras.IsObject() && extras.Has("dynamic")) {
      const tinygltf::Value& d = extras.Get("dynamic");
      // Accepts a boolean or a number, where non-zero means true; a value of another kind counts
      // as false.
      l.dynamic = d.IsBool() ? d.Get<bool>() : d.IsNumber() && d.GetNumberAsDouble() != 0.0;
    }
    world_.lights.push_back(std::move(l));
    return true;
  }

  bool Geometry(size_t i) {
    const int mesh = m_.nodes[i].mesh;
    // The caller has ruled out negative mesh numbers, so the cast can't turn one into a huge
    // index.
    if (static_cast<size_t>(mesh) >= m_.meshes.size()) return Fail("bad mesh");
    const OstMatrix4x4_cl& g = globals_[i];
    for (const tinygltf::Primitive& p : m_.meshes[mesh].primitives) {
      OstWorldPrimitive_t prim;
      // A missing or unknown material gives -1 and is not an error.
      prim.surface = p.material >= 0 && static_cast<size_t>(p.material) < world_.surfaces.size()
                         ? p.material
                         : -1;
      if (p.extras.IsObject() && p.extras.Has("collision")) {
        int flags;
        if (!OstGltfIntValue(p.extras.Get("collision"), flags)) return Fail("bad collision flags");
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
        // Without indices, each run of three positions forms a triangle, so the position count is
        // what gets divided.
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
          // A primitive without indices gets the list 0, 1, 2 and so on, so that one loop below
          // serves both kinds.
          idx.resize(nv);
          for (size_t k = 0; k < nv; ++k) idx[k] = static_cast<uint32_t>(k);
        }
        // Vertices are moved into world space once, before the triangles pick them, so shared ones
        // aren't transformed again.
        std::vector<OstVector_cl> world(nv);
        for (size_t v = 0; v < nv; ++v)
          world[v] = g.TransformPoint(OstVector_cl(pos[v * 3], pos[v * 3 + 1], pos[v * 3 + 2]));
        // Triangles are stored flat: nine floats for the corners and three for the normal.
        prim.triangles.reserve(idx.size() / 3 * 9);
        prim.normals.reserve(idx.size() / 3 * 3);
        // One or two indices left over at the end are ignored: 7 indices make 2 triangles.
        for (size_t k = 0; k + 2 < idx.size(); k += 3) {
          if (idx[k] >= nv || idx[k + 1] >= nv || idx[k + 2] >= nv) return Fail("bad vertex index");
          const OstVector_cl& a = world[idx[k]];
          const OstVector_cl& b = world[idx[k + 1]];
          const OstVector_cl& c = world[idx[k + 2]];
          // The corner order decides the side the normal points to: (0,0,0), (1,0,0), (0,1,0)
          // gives +z.
          OstVector_cl n = (b - a).Cross(c - a);
          n.Normalize();
          prim.triangles.insert(prim.triangles.end(),
                                {a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z});
          prim.normals.insert(prim.normals.end(), {n.x, n.y, n.z});
        }
        for (size_t k = 0; k < prim.triangles.size(); k += 3) {
          const float x = prim.triangles[k], y = prim.triangles[k + 1], z = prim.triangles[k + 2];
          // The box starts at the first corner, so that the origin isn't included by accident. It
          // covers corners used by triangles, not unused vertices, and keeps its default when
          // there are none.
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
      // Primitives without triangles escape the triangle total, so their number is limited
      // separately.
      if (world_.primitives.size() > kMaxWorldTriangles) return Fail("too many primitives");
    }
    return true;
  }

  // In the order of the file's node list.
  bool WorldNodes() {
    for (size_t i = 0; i < m_.nodes.size(); ++i) {
      const tinygltf::Node& node = m_.nodes[i];
      if (node.extras.IsObject() && node.extras.Has("class")) {
        if (!Entity(i, node.extras)) return false;
        // This also skips a light attached to the same node.
        continue;  // an entity's look is its model, not the node's mesh
      }
      auto light = node.extensions.find("KHR_lights_punctual");
      if (light != node.extensions.end() && !Light(i, light->second)) return false;
      // Not an alternative to the light above: one node can give both a light and geometry.
      if (node.mesh >= 0 && !Geometry(i)) return false;
    }
    return true;
  }

  OstModelData_t nodes_;
  OstWorldData_t& world_;
  // Running totals across all nodes, checked in Geometry before the data is copied.
  size_t numTriangles_ = 0;
  size_t numVertices_ = 0;
};

}  // namespace

bool OstReadGltfWorld(const unsigned char* bytes, size_t size, OstWorldData_t& out,
                      std::string& error) {
  tinygltf::Model model;
  if (!OstLoadGltfContainer(bytes, size, static_cast<size_t>(OST_WORLD_MAX_FILE_BYTES), model,
                            error))
    return false;
  // The world is built in a local and moved out at the end, so a failed read leaves the caller's
  // world as it was.
  OstWorldData_t data;
  WorldConverter converter(model, data);
  if (!converter.Run(error)) return false;
  out = std::move(data);
  return true;
}
