// Builds glTF binary files in memory, for tests that need a shape the
// generated test files do not have: the JSON text exactly as given, and a
// binary chunk when there are bytes for one.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace ostra_test {

inline void AppendU32(std::vector<unsigned char>& out, uint32_t v) {
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<unsigned char>(v >> (8 * k)));
}

// The container: header, the JSON chunk padded with blanks to four bytes,
// then the binary chunk (buffer 0 of a JSON without a uri) padded with zeros.
inline std::vector<unsigned char> MakeGlb(const std::string& json,
                                          const std::vector<unsigned char>& bin = {}) {
  std::string text = json;
  while (text.size() % 4) text += ' ';
  std::vector<unsigned char> data = bin;
  while (data.size() % 4) data.push_back(0);
  std::vector<unsigned char> out;
  out.insert(out.end(), {'g', 'l', 'T', 'F'});
  AppendU32(out, 2);
  AppendU32(out, static_cast<uint32_t>(12 + 8 + text.size() + (bin.empty() ? 0 : 8 + data.size())));
  AppendU32(out, static_cast<uint32_t>(text.size()));
  AppendU32(out, 0x4E4F534Au);  // "JSON"
  out.insert(out.end(), text.begin(), text.end());
  if (!bin.empty()) {
    AppendU32(out, static_cast<uint32_t>(data.size()));
    AppendU32(out, 0x004E4942u);  // "BIN\0"
    out.insert(out.end(), data.begin(), data.end());
  }
  return out;
}

// Little-endian floats and unsigned shorts, for a binary chunk.
inline void AppendFloats(std::vector<unsigned char>& out, const std::vector<float>& values) {
  for (float f : values) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    AppendU32(out, bits);
  }
}

inline void AppendU16s(std::vector<unsigned char>& out, const std::vector<uint16_t>& values) {
  for (uint16_t v : values) {
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
  }
}

}  // namespace ostra_test
