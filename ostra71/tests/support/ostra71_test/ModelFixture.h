// Runs each test between Ostra::Init and Ostra::DeInit with an in-memory
// stream manager that holds the models tools/make_models wrote, under
// "mod:Models/<file>", and collects the engine's reports.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "ostra71/game/Ostra.h"
#include "ostbase71_test/ImageTestStreams.h"
#include "ostra71_test/EngineFixture.h"
#include "platform_test/ReadFile.h"

namespace ostra_test {

// The file's bytes; empty when it cannot be read.
inline std::vector<unsigned char> ReadBuiltModel(const char* file) {
  return test_support::ReadFile<std::vector<unsigned char>>(std::string(TARVEX_TEST_MODELS_DIR) +
                                                            "/" + file);
}

class ModelTest : public EngineTest {
 protected:
  void SetUp() override {
    for (const char* file : {"box.o3o", "person.o3o", "vehicle.o3o", "novertex.o3o", "empty.o3o",
                             "adult_anim.glb", "animal_anim.glb"}) {
      std::vector<unsigned char> bytes = ReadBuiltModel(file);
      ASSERT_FALSE(bytes.empty()) << file;
      files_->files[std::string("mod:Models/") + file] = bytes;
    }
    EngineTest::SetUp();
    Ostra::Error.AddCallback(&Collect, this);
  }

  static int Collect(const char* text, int, void* user) {
    static_cast<ModelTest*>(user)->reports.emplace_back(text);
    return 0;
  }

  image_test::ScopedMemoryManager files_;
  std::vector<std::string> reports;
};

}  // namespace ostra_test
