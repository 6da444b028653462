// The particle effect tests run on the headless engine with the runtime
// generator seeded, over a fresh program folder whose base data folder the
// "base:" and "mod:" devices read (no modification is active, so "mod:"
// paths fall back to base/), with XML documents reading through the file
// system and the console's lines captured.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "baselib/console/BLBaseVars.h"
#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFSDevices.h"
#include "baselib/math/BLRand.h"
#include "baselib/xml/XmlFileAccess.h"
#include "gfx/particles/ParticleEffect.h"
#include "gfx/particles/ParticleEffectTemplate.h"
#include "gfx/particles/ParticleLayer.h"
#include "gfx/particles/ParticleManager.h"
#include "gfx_test/BaseDataFolder.h"
#include "ostra71/game/Ostra.h"
#include "ostra71_test/EngineFixture.h"

namespace effect_test {

inline std::vector<std::string>& ConsoleLines() {
  static std::vector<std::string> lines;
  return lines;
}

class EffectTest : public ostra_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    BLSrand(4711);
    ASSERT_NO_FATAL_FAILURE(folder_.Make("tarvex_particles"));
    mod_ = std::make_unique<BLFSDeviceMod>();
    previousAccess_ = XmlSetFileAccess(&XmlFileSystemAccess());
    ConsoleLines().clear();
    BLGetStartupConsole()->SetOutputCallback(
        [](const BLString& line) { ConsoleLines().emplace_back(line.GetText()); });
    std::filesystem::create_directories(Base() + "/Emitters");
  }
  void TearDown() override {
    ParticleManager::DestroyInstance();
    s_debug.SetBool(false);
    BLGetStartupConsole()->SetOutputCallback(nullptr);
    XmlSetFileAccess(previousAccess_);
    mod_.reset();
    folder_.Remove();
    BLSrand(1);
    EngineTest::TearDown();
  }

  // The host path of the base data folder.
  std::string Base() const { return folder_.Root() + "/base"; }
  void PutFile(const std::string& relative, const std::string& bytes) {
    std::ofstream(Base() + "/" + relative, std::ios::binary) << bytes;
  }
  std::string ReadFile(const std::string& relative) const {
    std::ifstream in(Base() + "/" + relative, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  // An effect file of one layer whose groups are the text given.
  static std::string OneLayer(const std::string& groups) {
    return "<?xml version=\"1.0\" ?>\n<effect version=\"0.1\">\n<layer>\n" + groups +
           "\n</layer>\n</effect>\n";
  }
  // Presents a frame of ms milliseconds, so the engine's frame time (which
  // the effects' updates take) is ms / 1000 seconds.
  static void Frame(double ms = 50.0) {
    ostra_test::AdvanceMs(ms);
    Ostra::Video.UpdateScreen();
  }
  static int CountLines(const std::string& line) {
    return static_cast<int>(std::count(ConsoleLines().begin(), ConsoleLines().end(), line));
  }

 private:
  gfx_test::BaseDataFolder folder_;
  std::unique_ptr<BLFSDeviceMod> mod_;
  XmlFileAccess* previousAccess_ = nullptr;
};

// Every value of two descriptions, field by field, so a failure names the
// field.
inline void ExpectSameDesc(const ParticleLayerDesc& a, const ParticleLayerDesc& b) {
  auto same3 = [](const float* x, const float* y, const char* name) {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(x[i], y[i]) << name << "[" << i << "]";
  };
#define EXPECT_FIELD(f) EXPECT_EQ(a.f, b.f) << #f
  EXPECT_FIELD(birthrate);
  same3(a.radius, b.radius, "radius");
  EXPECT_FIELD(enabled);
  EXPECT_FIELD(priority);
  EXPECT_FIELD(speedStart);
  EXPECT_FIELD(speedEnd);
  EXPECT_FIELD(speedVariation);
  EXPECT_FIELD(worldSpace);
  same3(a.direction, b.direction, "direction");
  same3(a.directionVariation, b.directionVariation, "directionVariation");
  same3(a.gravity, b.gravity, "gravity");
  EXPECT_FIELD(rotation);
  EXPECT_FIELD(rotationStartSpeed);
  EXPECT_FIELD(rotationStartVariation);
  EXPECT_FIELD(rotationEndSpeed);
  EXPECT_FIELD(rotationEndVariation);
  EXPECT_FIELD(distort);
  same3(a.distortionStart, b.distortionStart, "distortionStart");
  same3(a.distortionEnd, b.distortionEnd, "distortionEnd");
  same3(a.reserved3, b.reserved3, "reserved3");
  EXPECT_FIELD(sizeStart);
  EXPECT_FIELD(sizeStartVariation);
  EXPECT_FIELD(sizeEnd);
  EXPECT_FIELD(sizeEndVariation);
  EXPECT_FIELD(lifetime);
  EXPECT_FIELD(lifetimeVariation);
  EXPECT_FIELD(delay);
  EXPECT_FIELD(reserved);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(a.startColor[i], b.startColor[i]) << "startColor[" << i << "]";
    EXPECT_EQ(a.endColor[i], b.endColor[i]) << "endColor[" << i << "]";
  }
  EXPECT_FIELD(type);
  EXPECT_FIELD(blendingMode);
  EXPECT_STREQ(a.textureName.GetText(), b.textureName.GetText());
  EXPECT_FIELD(maxParticles);
  EXPECT_FIELD(shape);
  EXPECT_FIELD(collision);
  EXPECT_FIELD(hasShader);
  EXPECT_STREQ(a.shaderName.GetText(), b.shaderName.GetText());
  EXPECT_FIELD(restart);
  EXPECT_FIELD(restartDelay);
  EXPECT_FIELD(restartDelayVariation);
  EXPECT_FIELD(fullInit);
  EXPECT_FIELD(computeAlways);
  EXPECT_FIELD(stayAlive);
  same3(a.centre, b.centre, "centre");
#undef EXPECT_FIELD
}

}  // namespace effect_test
