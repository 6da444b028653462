#include "gltf/OstGltfDocument.h"

#include <cmath>
#include <cstdio>
#include <cstring>

uint32_t OstGltfReadU32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

namespace {

// The container's header and chunk lengths, before tinygltf sees the bytes.
bool CheckContainer(const unsigned char* bytes, size_t size, std::string& error) {
  if (size < 20 || std::memcmp(bytes, "glTF", 4) != 0) {
    error = "not a glTF binary file";
    return false;
  }
  if (OstGltfReadU32(bytes + 4) != 2) {
    error = "not glTF version 2";
    return false;
  }
  const uint64_t total = OstGltfReadU32(bytes + 8);
  const uint64_t jsonBytes = OstGltfReadU32(bytes + 12);
  if (total > size || total < 20 || 20 + jsonBytes > total ||
      OstGltfReadU32(bytes + 16) != 0x4E4F534Au) {
    error = "damaged glTF container";
    return false;
  }
  return true;
}

// tinygltf's JSON parser and its conversion of the parsed values recurse once
// per level, so a chunk nested thousands of levels deep exhausts the stack.
// A glTF file needs a few levels, extras a few more.
constexpr int kMaxJsonDepth = 64;

// Counts the nesting of brackets and braces outside strings. A closing
// bracket with nothing open is left for the parser to refuse.
bool JsonDepthWithin(const unsigned char* text, size_t size, int limit) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < size; ++i) {
    const unsigned char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;  // the escaped character, which may be a quote
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return false;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return true;
}

// Images are never decoded: the engine reads textures with its own readers.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int,
               const unsigned char*, int, void*) {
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
  if (err) *err = "external files are not read";
  return false;
}
bool NoWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
  return false;
}

}  // namespace

bool OstLoadGltfContainer(const unsigned char* bytes, size_t size, size_t limit,
                          tinygltf::Model& model, std::string& error) {
  if (!bytes || size > limit) {
    error = "file too large";
    return false;
  }
  if (!CheckContainer(bytes, size, error)) return false;
  if (!JsonDepthWithin(bytes + 20, OstGltfReadU32(bytes + 12), kMaxJsonDepth)) {
    error = "JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    return false;
  }
  tinygltf::TinyGLTF loader;
  loader.SetImageLoader(&SkipImage, nullptr);
  loader.SetFsCallbacks({&NoFileExists, &NoExpand, &NoRead, &NoWrite, nullptr});
  std::string err, warn;
  bool ok = false;
  try {
    ok = loader.LoadBinaryFromMemory(&model, &err, &warn, bytes, static_cast<unsigned int>(size),
                                     "");
  } catch (...) {
    ok = false;
    err = "unreadable glTF data";
  }
  if (!ok) {
    error = err.empty() ? "unreadable glTF data" : err;
    // tinygltf's messages may span lines; the report is one line.
    for (char& c : error)
      if (c == '\n' || c == '\r') c = ' ';
    while (!error.empty() && error.back() == ' ') error.pop_back();
    return false;
  }
  return true;
}

bool OstGltfValueText(const tinygltf::Value& v, std::string& out) {
  if (v.IsString()) {
    out = v.Get<std::string>();
  } else if (v.IsBool()) {
    out = v.Get<bool>() ? "1" : "0";
  } else if (v.IsInt()) {
    out = std::to_string(v.Get<int>());
  } else if (v.IsNumber()) {
    char text[64];
    std::snprintf(text, sizeof text, "%.9g", v.GetNumberAsDouble());
    out = text;
  } else {
    return false;
  }
  return true;
}

bool OstGltfIntValue(const tinygltf::Value& v, int& out) {
  if (!v.IsNumber()) return false;
  const double d = v.GetNumberAsDouble();
  if (!(d >= -2147483648.0 && d <= 2147483647.0) || d != std::floor(d)) return false;
  out = static_cast<int>(d);
  return true;
}
