#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "baselib/math/BLRand.h"
#include "engine/ShaderCallbackCalls.h"
#include "gfx/engine/ShaderCallbacks.h"
#include "ostra71/camera/OstCamera.h"
#include "ostra71/render/OstShaders.h"
#include "ostra71_test/EngineFixture.h"

namespace {

class Callbacks : public testing::Test {
 protected:
  void SetUp() override { ResetShaderCallbacks(); }
  void TearDown() override { ResetShaderCallbacks(); }
};

// ---- CopseCallback

// The Windows runtime's rand() after srand(seed), as a fraction of its
// largest value.
std::vector<float> RuntimeFractions(unsigned seed, int n) {
  std::vector<float> out;
  uint32_t x = seed;
  for (int i = 0; i < n; ++i) {
    x = x * 214013u + 2531011u;
    out.push_back(static_cast<float>((x >> 16) & 0x7fff) / 32767.0f);
  }
  return out;
}

TEST_F(Callbacks, CopseDrawsTheRoundedInstanceCountThenResetsForTheNextPrimitive) {
  OstShaderInstance_t shader;
  shader.instanceCount = 2.4f;
  EXPECT_EQ(CopseCallback(&shader), 8);
  EXPECT_EQ(CopseCallback(&shader), 8);
  shader.changed = false;
  EXPECT_EQ(CopseCallback(&shader), 4);
  EXPECT_FALSE(shader.changed);  // the ending call draws nothing
  // The next primitive starts again at instance 1.
  OstShaderInstance_t next;
  next.instanceCount = 1.0f;
  EXPECT_EQ(CopseCallback(&next), 8);
  EXPECT_FLOAT_EQ(next.scale[0], 1.0f + RuntimeFractions(1, 1)[0]);
  EXPECT_EQ(CopseCallback(&next), 4);
}

TEST_F(Callbacks, CopseRoundsTheParameterToTheNearestCount) {
  struct Case {
    float parameter;
    int instances;
  };
  constexpr Case kCases[] = {{0.0f, 0}, {0.49f, 0}, {0.5f, 1}, {2.5f, 3}, {2.6f, 3}, {-3.0f, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.parameter);
    OstShaderInstance_t shader;
    shader.instanceCount = c.parameter;
    int drawn = 0;
    while (CopseCallback(&shader) == 8 && drawn < 10) ++drawn;
    EXPECT_EQ(drawn, c.instances);
  }
}

TEST_F(Callbacks, CopseInstanceKTakesTheRuntimeSequenceSeededWithK) {
  OstShaderInstance_t shader;
  shader.instanceCount = 3.0f;
  for (unsigned k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    // Other code drawing in between changes nothing.
    BLSrand(99);
    for (int i = 0; i < 5; ++i) BLRand();
    shader.changed = false;
    ASSERT_EQ(CopseCallback(&shader), 8);
    EXPECT_TRUE(shader.changed);
    const std::vector<float> r = RuntimeFractions(k, 8);
    for (int c = 0; c < 3; ++c) {
      EXPECT_FLOAT_EQ(shader.scale[c], 1.0f + r[c]);
      EXPECT_FLOAT_EQ(shader.second[c], r[3 + c]);  // one draw for each component
    }
    EXPECT_FLOAT_EQ(shader.random[0], r[6]);
    EXPECT_FLOAT_EQ(shader.random[1], r[7]);
  }
  EXPECT_EQ(CopseCallback(&shader), 4);
}

TEST_F(Callbacks, CopseLeavesTheSharedRuntimeSequenceAlone) {
  std::vector<int> plain, withCopse;
  BLSrand(7);
  for (int i = 0; i < 6; ++i) plain.push_back(BLRand());
  BLSrand(7);
  OstShaderInstance_t shader;
  shader.instanceCount = 2.0f;
  for (int i = 0; i < 6; ++i) {
    withCopse.push_back(BLRand());
    CopseCallback(&shader);
  }
  EXPECT_EQ(withCopse, plain);
}

// ---- GrassLayerDistFade

class GrassFade : public ostra_test::EngineTest {};

TEST_F(GrassFade, FadesFromATenthAtTheNearToWholeAtTheFarDistance) {
  const OstVector_cl camera(10, 20, 30);
  Ostra::Camera.Set(OstMatrix3x3_cl(), camera);
  struct Case {
    float distance, fade;
  };
  constexpr Case kCases[] = {{0, 0.1f},    {50, 0.1f},     {100, 0.1f}, {150, 0.325f},
                             {200, 0.55f}, {299, 0.9955f}, {300, 1.0f}, {900, 1.0f}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.distance);
    OstShaderInstance_t shader;
    shader.nearDistance = 100;
    shader.farDistance = 300;
    shader.fadeValue = -1.0f;
    // Along a diagonal, so the distance counts all three axes.
    const float d = c.distance / std::sqrt(3.0f);
    shader.position[0] = camera.x + d;
    shader.position[1] = camera.y - d;
    shader.position[2] = camera.z + d;
    GrassLayerDistFade(&shader, 0.02f);
    EXPECT_NEAR(shader.fadeValue, c.fade, 1e-5f);
    EXPECT_TRUE(shader.changed);
  }
}

TEST_F(GrassFade, AnUnchangedFadeIsNotWrittenAgain) {
  Ostra::Camera.Set(OstMatrix3x3_cl(), OstVector_cl(0, 0, 0));
  OstShaderInstance_t shader;
  shader.nearDistance = 100;
  shader.farDistance = 300;
  shader.position[0] = 200;
  GrassLayerDistFade(&shader, 0.02f);
  ASSERT_TRUE(shader.changed);
  ASSERT_FLOAT_EQ(shader.fadeValue, 0.55f);
  shader.changed = false;
  GrassLayerDistFade(&shader, 0.02f);
  EXPECT_FALSE(shader.changed);
  // Far and near the same: everything beyond is whole, no division by zero.
  shader.nearDistance = shader.farDistance = 200;
  shader.position[0] = 200.5f;
  GrassLayerDistFade(&shader, 0.02f);
  EXPECT_FLOAT_EQ(shader.fadeValue, 1.0f);
}

// ---- BreezeForTrees

struct Registers {
  float r[8][4];
  bool operator==(const Registers& o) const { return std::memcmp(r, o.r, sizeof r) == 0; }
};

Registers Read(const OstShaderInstance_t& shader) {
  Registers out;
  std::memcpy(out.r, shader.registers, sizeof out.r);
  return out;
}

// The record's registers after steps frames of frameTimeSec from a fresh
// start with the shared generator seeded with seed.
Registers Sway(unsigned seed, int steps, float frameTimeSec) {
  ResetShaderCallbacks();
  BLSrand(seed);
  OstShaderInstance_t shader;
  for (int i = 0; i < steps; ++i) BreezeForTrees(&shader, frameTimeSec);
  return Read(shader);
}

TEST_F(Callbacks, BreezeStepsAFrameOfOneSecondAsOneOfAFifth) {
  const Registers long_ = Sway(9, 40, 1.0f);
  EXPECT_TRUE(long_ == Sway(9, 40, 0.2f));
  EXPECT_FALSE(long_ == Sway(9, 40, 0.19f));
  float moved = 0;
  for (int c = 0; c < 4; ++c) moved += std::fabs(long_.r[0][c]) + std::fabs(long_.r[1][c]);
  EXPECT_GT(moved, 0.0f);  // gusts came in those eight seconds
}

TEST_F(Callbacks, BreezeWritesTheEightValuesIntoTheRegisters) {
  BLSrand(4);
  OstShaderInstance_t shader;
  for (int i = 0; i < 60; ++i) {
    for (int r = 2; r < 8; ++r) shader.registers[r][1] = shader.registers[r][3] = 42.0f;
    shader.changed = false;
    BreezeForTrees(&shader, 0.1f);
    ASSERT_TRUE(shader.changed);
  }
  const float(&reg)[8][4] = shader.registers;
  // Register 0 holds w0, w2, w4, w6 and register 1 w1, w3, w5, w7; registers
  // 2 to 7 hold w2 to w7 in their first component and keep the rest.
  for (int k = 2; k < 8; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(reg[k][0], reg[k % 2][k / 2]);
    EXPECT_EQ(reg[k][1], 42.0f);
    EXPECT_EQ(reg[k][3], 42.0f);
  }
}

TEST_F(Callbacks, BreezeAfterAHundredStepsMatchesTheTable) {
  // Oscillators w0..w7 of a record stepped 100 times by 0.1 s after the
  // shared generator was seeded with 12345, worked out in double precision
  // from the steps as described (w2, w3, w5 and w6 have had no gust yet).
  constexpr float kExpected[8] = {-0.053167f, -0.1521189f, 0, 0, -0.0843244f, 0, 0, -0.027497f};
  const Registers got = Sway(12345, 100, 0.1f);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(got.r[i % 2][i / 2], kExpected[i], 1e-5f);
  }
}

TEST_F(Callbacks, BreezeKeepsOneOscillatorSetPerRecord) {
  // Each record's gusts come from a generator seeded for it before its call:
  // a record stepped beside two others ends as it does alone.
  auto run = [](int records, std::vector<Registers>* out) {
    ResetShaderCallbacks();
    std::vector<OstShaderInstance_t> shaders(static_cast<size_t>(records));
    for (int frame = 0; frame < 80; ++frame)
      for (int k = 0; k < records; ++k) {
        BLSrand(static_cast<unsigned>(1000 * (k + 1) + frame));
        BreezeForTrees(&shaders[static_cast<size_t>(k)], 0.1f);
      }
    out->clear();
    for (const OstShaderInstance_t& s : shaders) out->push_back(Read(s));
  };
  std::vector<Registers> alone, together;
  run(1, &alone);
  run(3, &together);
  EXPECT_TRUE(together[0] == alone[0]);
  EXPECT_FALSE(together[1] == together[0]);
  EXPECT_FALSE(together[2] == together[1]);
}

// ---- registration

struct FakeRegistrar {
  static inline std::vector<std::string> calls;
  static inline int refuse = -1;  // the index of the call refused
  static inline OstShaderCallbackPerPrimitive perPrimitive = nullptr;
  static inline std::vector<OstShaderCallbackPerFrame> perFrame;

  static bool Accept() { return static_cast<int>(calls.size()) - 1 != refuse; }
  static bool PerPrimitive(const char* name, OstShaderCallbackPerPrimitive fn) {
    calls.push_back(std::string("primitive ") + name);
    perPrimitive = fn;
    return Accept();
  }
  static bool PerFrame(const char* name, OstShaderCallbackPerFrame fn) {
    calls.push_back(std::string("frame ") + name);
    perFrame.push_back(fn);
    return Accept();
  }
};

class Registration : public testing::Test {
 protected:
  void SetUp() override {
    FakeRegistrar::calls.clear();
    FakeRegistrar::perFrame.clear();
    FakeRegistrar::perPrimitive = nullptr;
    GetShaderCallbackCalls() = {&FakeRegistrar::PerPrimitive, &FakeRegistrar::PerFrame};
  }
  void TearDown() override { GetShaderCallbackCalls() = DefaultShaderCallbackCalls(); }
};

TEST_F(Registration, RegistersTheThreeInOrder) {
  FakeRegistrar::refuse = -1;
  EXPECT_TRUE(RegisterShaderCallbacks());
  EXPECT_EQ(FakeRegistrar::calls,
            (std::vector<std::string>{"primitive CopseCallback", "frame BreezeForTrees",
                                      "frame GrassLayerDistFade"}));
  EXPECT_EQ(FakeRegistrar::perPrimitive, &CopseCallback);
  ASSERT_EQ(FakeRegistrar::perFrame.size(), 2u);
  EXPECT_EQ(FakeRegistrar::perFrame[0], &BreezeForTrees);
  EXPECT_EQ(FakeRegistrar::perFrame[1], &GrassLayerDistFade);
}

TEST_F(Registration, ARefusedRegistrationFailsAndSkipsTheRest) {
  for (int refused = 0; refused < 3; ++refused) {
    SCOPED_TRACE(refused);
    FakeRegistrar::calls.clear();
    FakeRegistrar::refuse = refused;
    EXPECT_FALSE(RegisterShaderCallbacks());
    EXPECT_EQ(static_cast<int>(FakeRegistrar::calls.size()), refused + 1);
  }
}

class EngineRegistration : public ostra_test::EngineTest {};

TEST_F(EngineRegistration, TheEngineTakesAllThree) {
  EXPECT_TRUE(RegisterShaderCallbacks());
}

}  // namespace
