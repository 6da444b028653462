// A glTF binary world for the benchmarks that trace or sample engine worlds:
// one geometry node whose one primitive holds the triangles (9 floats each),
// unindexed, as the engine core reads it; and the engine started over such
// a world.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "ostbase71_test/ImageTestStreams.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/system/OstTimer.h"

namespace bench_world {

inline void Put32(std::string& s, uint32_t v) {
  for (int k = 0; k < 4; ++k) s += static_cast<char>(v >> (8 * k));
}

inline std::vector<unsigned char> WorldFile(const std::vector<float>& triangles) {
  const size_t bytes = triangles.size() * 4;
  const std::string json =
      "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],"
      "\"nodes\":[{\"name\":\"ground\",\"mesh\":0}],"
      "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0},\"mode\":4}]}],"
      "\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"type\":\"VEC3\",\"count\":" +
      std::to_string(triangles.size() / 3) +
      "}],\"bufferViews\":[{\"buffer\":0,\"byteLength\":" + std::to_string(bytes) +
      "}],\"buffers\":[{\"byteLength\":" + std::to_string(bytes) + "}]}";
  std::string padded = json;
  while (padded.size() % 4) padded += ' ';
  std::string out = "glTF";
  Put32(out, 2);
  Put32(out, static_cast<uint32_t>(12 + 8 + padded.size() + 8 + bytes));
  Put32(out, static_cast<uint32_t>(padded.size()));
  Put32(out, 0x4E4F534Au);
  out += padded;
  Put32(out, static_cast<uint32_t>(bytes));
  Put32(out, 0x004E4942u);
  std::vector<unsigned char> file(out.begin(), out.end());
  const unsigned char* p = reinterpret_cast<const unsigned char*>(triangles.data());
  file.insert(file.end(), p, p + bytes);
  return file;
}

// The engine started on the benchmark's clock over the world file, which
// goes into the benchmark's memory streams as "<name>.o3d"; the run stops
// where it does not load.
inline void StartOnWorld(image_test::MemoryStreamManager& files, const char* name,
                         std::vector<unsigned char> world, OstClockFn clock) {
  files.files[std::string(name) + ".o3d"] = std::move(world);
  Ostra::Timer.SetClock(clock);
  Ostra::Init(nullptr);
  if (!Ostra::LoadWorld(name)) std::abort();
}

}  // namespace bench_world
