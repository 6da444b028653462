// The glTF layer: the one place that hands bytes to tinygltf, and the checked
// accessors every reader goes through. A reader checks every index, count and
// range against the file's own bytes before it copies anything, so a damaged
// or hostile file is refused instead of read out of bounds.
#pragma once

#include <tiny_gltf.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Checks the container's header and chunk lengths and the JSON chunk's
// nesting depth, then hands the bytes to tinygltf with no file access and no
// image decoding. False with a one-line
// reason for a file over limit bytes or one that cannot be read.
bool OstLoadGltfContainer(const unsigned char* bytes, size_t size, size_t limit,
                          tinygltf::Model& model, std::string& error);

// A value of extras as text: strings as they are, numbers and switches
// written out; false for anything else.
bool OstGltfValueText(const tinygltf::Value& v, std::string& out);
// An integer of extras, written as 3 or 3.0.
bool OstGltfIntValue(const tinygltf::Value& v, int& out);
// A little-endian 32-bit value.
uint32_t OstGltfReadU32(const unsigned char* p);

// Reads accessors of one loaded file, each checked against its buffer view
// and buffer. The first failure's reason is kept for the reader's report.
class OstGltfAccessors {
 public:
  explicit OstGltfAccessors(const tinygltf::Model& model) : m_(model) {}

 protected:
  bool Fail(const char* why) {
    error_ = why;
    return false;
  }

  // Points at element 0 of an accessor with the given component count and
  // type, after checking that every element lies inside its buffer view.
  bool Locate(int index, int type, int componentType, const unsigned char*& base, size_t& stride,
              size_t& count) {
    if (index < 0 || static_cast<size_t>(index) >= m_.accessors.size()) return Fail("bad accessor");
    const tinygltf::Accessor& a = m_.accessors[index];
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
    stride = v.byteStride ? v.byteStride : elementBytes;
    if (v.byteOffset > bufferBytes || v.byteLength > bufferBytes - v.byteOffset ||
        stride < elementBytes || stride > 252 || a.byteOffset > v.byteLength)
      return Fail("buffer view out of range");
    count = a.count;
    if (count > 0) {
      if (count > bufferBytes) return Fail("accessor out of range");
      const uint64_t last =
          static_cast<uint64_t>(a.byteOffset) + stride * (count - 1) + elementBytes;
      if (last > v.byteLength) return Fail("accessor out of range");
    }
    base = m_.buffers[v.buffer].data.data() + v.byteOffset + a.byteOffset;
    return true;
  }

  // Floats of a float accessor, components per element given by type.
  bool Floats(int index, int type, std::vector<float>& values) {
    const unsigned char* base;
    size_t stride, count;
    if (!Locate(index, type, TINYGLTF_COMPONENT_TYPE_FLOAT, base, stride, count)) return false;
    const int n = tinygltf::GetNumComponentsInType(type);
    values.resize(count * n);
    for (size_t i = 0; i < count; ++i) std::memcpy(&values[i * n], base + i * stride, 4 * n);
    for (float f : values)
      if (!std::isfinite(f)) return Fail("a value is not finite");
    return true;
  }

  // Unsigned integers of any of the three unsigned component types.
  bool Integers(int index, int type, std::vector<uint32_t>& values, bool& normalizedOut,
                int& bitsOut) {
    if (index < 0 || static_cast<size_t>(index) >= m_.accessors.size()) return Fail("bad accessor");
    const int ct = m_.accessors[index].componentType;
    if (ct != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
        ct != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT && ct != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
      return Fail("unexpected accessor type");
    const unsigned char* base;
    size_t stride, count;
    if (!Locate(index, type, ct, base, stride, count)) return false;
    const int n = tinygltf::GetNumComponentsInType(type);
    const int bytes = tinygltf::GetComponentSizeInBytes(ct);
    values.resize(count * n);
    for (size_t i = 0; i < count; ++i) {
      for (int c = 0; c < n; ++c) {
        const unsigned char* p = base + i * stride + c * bytes;
        values[i * n + c] = bytes == 1 ? p[0] : bytes == 2 ? (p[0] | p[1] << 8) : OstGltfReadU32(p);
      }
    }
    normalizedOut = m_.accessors[index].normalized;
    bitsOut = bytes * 8;
    return true;
  }

  static bool IsTriangles(const tinygltf::Primitive& p) {
    return p.mode == -1 || p.mode == TINYGLTF_MODE_TRIANGLES;
  }

  const tinygltf::Model& m_;
  std::string error_;
};
