// The sky's and the weather's tests: the engine on its headless back end
// with an in-memory stream manager, the emitter files of the rain's splash
// and the snow, a tick count and BLRand seed the test sets, and the sky's
// and weather's answers installed on the scene's seams as the program's
// composition installs them, so that a scene made here makes its sun,
// shadow map, weather and shader texture.
#pragma once

#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/files/BLFileSystem.h"
#include "baselib/math/BLRand.h"
#include "baselib/xml/XmlFileAccess.h"
#include "environment/sky/EFloorTextureInfo.h"
#include "environment/sky/ESceneSky.h"
#include "environment/sky/ESun.h"
#include "environment/weather/EWeather.h"
#include "gfx/particles/ParticleManager.h"
#include "ostbase71_test/ImageTestStreams.h"
#include "ostra71_test/EngineFixture.h"
#include "platform_test/ScratchDir.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneMapFile.h"
#include "world/scene/ESceneStream.h"
#include "world/scene/ESceneUpdateServices.h"
#include "world/scene/EShaderCache.h"
#include "world/serializer/ESerializer.h"
#include "world/view/ECamera.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace sky_test {

using Bytes = std::vector<uint8_t>;

// "Emitters/rainsplash.xml" and "Emitters/snow.xml", one layer each; every
// other file cannot be opened.
class WeatherEmitterFiles : public XmlFileAccess {
 public:
  ReadResult ReadFile(const char* path, size_t maxBytes,
                      std::vector<unsigned char>* bytes) override {
    const std::string name = path != nullptr ? path : "";
    for (const char* known : {"Emitters/rainsplash.xml", "Emitters/snow.xml"}) {
      const std::string wanted = known;
      if (name.size() < wanted.size() ||
          name.compare(name.size() - wanted.size(), wanted.size(), wanted) != 0) {
        continue;
      }
      const std::string text =
          "<?xml version=\"1.0\" ?>\n<effect version=\"0.1\">"
          "<layer><maxparticles count=\"8\" /></layer></effect>\n";
      if (text.size() > maxBytes) return ReadResult::kTooLarge;
      bytes->assign(text.begin(), text.end());
      return ReadResult::kRead;
    }
    return ReadResult::kCannotOpen;
  }
  bool WriteFile(const char*, const void*, size_t) override { return false; }
};

// The engine side of a scene here: no renderer settings and no world, the
// view's game camera, and the frame time the test sets.
class SkyEngine : public ESceneEngineServices {
 public:
  void ApplyRendererSettings() override {}
  bool LoadWorld(const char*) override { return true; }
  void AddProfilingGroup(const char*) override {}
  void AddProfilingElement(int, const char*) override {}
  float GetFrameTime() override { return frameSec; }
  VCamera* CreateSceneCamera(const char* name) override { return new ECamera(name); }
  float frameSec = 0.0f;
};

// The sky's and weather's answers, as the program forwards them.
class SkyEnvironment : public ESceneEnvironmentServices {
 public:
  void CreateSun() override { ESceneSky::CreateSun(); }
  void DeleteSun() override { ESceneSky::DeleteSun(); }
  void SetSunDayTime(int h, int m, int s) override { ESceneSky::SetSunDayTime(h, m, s); }
  void SetupShadowMap() override { ESceneSky::SetupShadowMap(); }
  void CreateWeather() override { EWeather::CreateSceneWeather(); }
  void DeleteWeather() override { EWeather::DeleteSceneWeather(); }
  void UpdateWeather(Weather which) override { EWeather::UpdateSceneWeather(which); }
  void SetWeatherVisible(bool on) override { EWeather::SetSceneWeatherVisible(on); }
  void CreateShaderTexture(const char* folder, const char* file) override {
    ESceneSky::CreateShaderTexture(folder, file);
  }
  void DeleteShaderTexture() override { ESceneSky::DeleteShaderTexture(); }
};

class SkyStream : public ESceneStreamServices {
 public:
  bool SerializeStorm(ESerializer& s, float intensity, float speed) override {
    return EWeather::SerializeStorm(s, intensity, speed);
  }
  bool DeserializeStorm(ESerializer& s, float* intensity, float* speed) override {
    return EWeather::DeserializeStorm(s, intensity, speed);
  }
  bool SerializeFlash(ESerializer& s, float intensity) override {
    return EWeather::SerializeFlash(s, intensity);
  }
  bool DeserializeFlash(ESerializer& s, float* intensity) override {
    return EWeather::DeserializeFlash(s, intensity);
  }
  void ApplyWeather(float rain, float fog, const uint8_t* color, float snow) override {
    EWeather::ApplyWeather(rain, fog, color, snow);
  }
  bool SerializeSun(ESerializer& s) override { return ESceneSky::SerializeSun(s); }
  bool DeserializeSun(ESerializer& s) override { return ESceneSky::DeserializeSun(s); }
};

class SkyMapFiles : public EMapFileServices {
 public:
  bool SaveShaderTextureIfChanged() override { return ESceneSky::SaveShaderTextureIfChanged(); }
  void SetShaderTexture(const char* folder, const char* file) override {
    ESceneSky::SetShaderTexture(folder, file);
  }
  void ShowMessageBox(const char* title, const char* text) override {
    boxes.push_back(std::string(title) + "|" + text);
  }
  std::vector<std::string> boxes;
};

inline uint32_t g_skyTicks = 0;
inline uint32_t SkyTicks() {
  return g_skyTicks;
}

class SkyTest : public ostra_test::EngineTest {
 protected:
  void SetUp() override {
    ostra_test::EngineTest::SetUp();
    previousXml_ = XmlSetFileAccess(&emitters_);
    ESceneEngineServices::Set(&engine_);
    ESceneEnvironmentServices::Set(&environment_);
    ESceneStreamServices::Set(&stream_);
    EMapFileServices::Set(&mapFiles_);
    g_skyTicks = 10000;
    previousTicks_ = EWeather::SetTickSource(&SkyTicks);
    BLSrand(1);
    // The stand-in values a weather reads without a scene.
    EWeather::Values() = EMapSceneValues();
  }
  void TearDown() override {
    EScene::SetInstance(nullptr);
    scenes_.clear();
    EWeather::SetTickSource(previousTicks_);
    EMapFileServices::Set(nullptr);
    ESceneStreamServices::Set(nullptr);
    ESceneEnvironmentServices::Set(nullptr);
    ESceneEngineServices::Set(nullptr);
    ParticleManager::DestroyInstance();
    EShaderCache::DestroyInstance();
    XmlSetFileAccess(previousXml_);
    ostra_test::EngineTest::TearDown();
  }

  // A new scene, current; the scenes go at the end of the test.
  EScene& MakeScene() {
    scenes_.push_back(std::make_unique<EScene>());
    EScene::SetInstance(scenes_.back().get());
    return *scenes_.back();
  }
  // Deletes the oldest scene (as a map change replaces one scene by the
  // next).
  void DropOldestScene() {
    if (scenes_.empty()) return;
    if (EScene::GetInstance() == scenes_.front().get()) EScene::SetInstance(nullptr);
    scenes_.erase(scenes_.begin());
  }

  image_test::ScopedMemoryManager files_;
  WeatherEmitterFiles emitters_;
  XmlFileAccess* previousXml_ = nullptr;
  SkyEngine engine_;
  SkyEnvironment environment_;
  SkyStream stream_;
  SkyMapFiles mapFiles_;
  EWeather::TickSource previousTicks_ = nullptr;
  std::vector<std::unique_ptr<EScene>> scenes_;
};

// Files in a scratch folder reached through the file system's "local:"
// device: a record written through a serializer, and read back.
class SkyRecordFiles {
 public:
  SkyRecordFiles() {
    BLResetFileSettings();
    local_ = std::make_unique<FSDeviceLocal>();
  }
  ~SkyRecordFiles() {
    local_.reset();
    BLFileSystem::DestroyInstance();
  }
  SkyRecordFiles(const SkyRecordFiles&) = delete;
  SkyRecordFiles& operator=(const SkyRecordFiles&) = delete;

  std::string Url(const std::string& name) const { return "local:" + scratch_.Host(name); }

  // The values write put into a fresh serializer file, after its 5-byte
  // start; empty when write answered false.
  Bytes Write(const std::function<bool(ESerializer&)>& write) const {
    {
      ESerializer out;
      if (!out.OpenWrite(Url("record.sav").c_str(), nullptr, 0) || !write(out)) return {};
    }
    std::ifstream in(scratch_.Host("record.sav"), std::ios::binary);
    Bytes all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return all.size() < 5 ? Bytes() : Bytes(all.begin() + 5, all.end());
  }
  // read's answer over a file of those values.
  bool Read(const Bytes& values, const std::function<bool(ESerializer&)>& read) const {
    Bytes file = {0, 0, 0, 0, 0};
    file.insert(file.end(), values.begin(), values.end());
    {
      std::ofstream out(scratch_.Host("record.sav"), std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(file.data()),
                static_cast<std::streamsize>(file.size()));
    }
    ESerializer in;
    uint8_t* header = nullptr;
    int headerSize = 0;
    if (!in.OpenRead(Url("record.sav").c_str(), &header, &headerSize)) return false;
    delete[] header;
    return read(in);
  }

 private:
  test_support::ScratchDir scratch_;
  std::unique_ptr<FSDeviceLocal> local_;
};

}  // namespace sky_test
