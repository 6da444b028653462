// What the decal and hose tests share: the engine running on its headless
// back end with the test models and the textures these classes load (in
// memory), a current scene on flat ground at kGroundHeight, a game whose
// time the test sets, shader effects numbered by their family names, and
// save records written to and read from a scratch folder.
#pragma once

#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/files/BLFileSystem.h"
#include "objects/core/EGenericObject.h"
#include "objects_test/FakeObjectGameServices.h"
#include "ostra71_test/ModelFixture.h"
#include "platform_test/ScratchDir.h"
#include "world/geometry/EditorServices.h"
#include "world/scene/EScene.h"
#include "world/scene/EShaderCache.h"
#include "world/serializer/ESerializer.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace decal_test {

constexpr float kGroundHeight = 100.0f;

// The editor, for the tests of what decals do while it runs.
class EditorPresent : public EEditorServices {
 public:
  EditorPresent() { EEditorServices::Set(this); }
  ~EditorPresent() override { EEditorServices::Set(nullptr); }
  EditorPresent(const EditorPresent&) = delete;
  EditorPresent& operator=(const EditorPresent&) = delete;
  bool IsEditorPresent() const override { return true; }
};

class DecalSceneTest : public ostra_test::ModelTest {
 protected:
  void SetUp() override {
    ostra_test::ModelTest::SetUp();
    const std::vector<unsigned char> box = files_->files["mod:Models/box.o3o"];
    files_->files["mod:/Models/Objects/Equipment/firehose_connector01.O3O"] = box;
    files_->files["mod:/Models/Objects/Equipment/firehose_connector02.O3O"] = box;
    for (const char* texture : {"mod:/Textures/firehose.dds", "Textures\\burned_spot01.dds",
                                "Textures\\burned_spot02.dds", "Textures\\burned_spot03.dds",
                                "Textures\\DirtSpots\\house.dds"}) {
      files_->files[texture] = SmallDds();
    }
    for (const char* texture : {"Textures\\footsteps.tga", "Textures\\skidmarks.tga"}) {
      files_->files[texture] = SmallTga();
    }
    EShaderCache::DestroyInstance();
    EShaderCache::GetInstance()->SetEffectFactory(
        [this](const char* name, const char* parameters, int) {
          const std::string key = std::string(name) + "|" + (parameters ? parameters : "");
          auto found = effects.find(key);
          if (found == effects.end())
            found = effects.emplace(key, 100 + static_cast<int>(effects.size())).first;
          return found->second;
        });
    scene = std::make_unique<EScene>();
    EScene::SetInstance(scene.get());
    scene->GetGrid().SetTraceFunction([this](const OstVector_cl& start, const OstVector_cl&,
                                             OstVector_cl& hit, OstVector_cl& normal) {
      hit = OstVector_cl(start.x, start.y, ground(start.x, start.y));
      normal = OstVector_cl(0.0f, 0.0f, 1.0f);
      return true;
    });
    game.Install();
    game.gameTime = 0.0f;

    m_scratch = std::make_unique<test_support::ScratchDir>();
    BLResetFileSettings();
    m_local = std::make_unique<FSDeviceLocal>();
  }
  void TearDown() override {
    scene->Clear();
    EScene::SetInstance(nullptr);
    scene.reset();
    EObjectGameServices::Set(nullptr);
    EShaderCache::DestroyInstance();
    m_local.reset();
    BLFileSystem::DestroyInstance();
    m_scratch.reset();
    ostra_test::ModelTest::TearDown();
  }

  // 2 x 2 textures: an uncompressed 24-bit DDS and TGA.
  static std::vector<unsigned char> SmallDds() {
    std::vector<unsigned char> dds(128 + 2 * 2 * 3, 128);
    std::fill(dds.begin(), dds.begin() + 128, 0);
    const auto put = [&dds](size_t at, uint32_t v) {
      for (int i = 0; i < 4; ++i)
        dds[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    };
    put(0, 0x20534444u);  // "DDS "
    put(4, 124);
    put(8, 0x100F);
    put(12, 2);
    put(16, 2);
    put(20, 6);
    put(76, 32);
    put(80, 0x40);
    put(88, 24);
    put(92, 0xFF0000);
    put(96, 0xFF00);
    put(100, 0xFF);
    put(108, 0x1000);
    return dds;
  }
  static std::vector<unsigned char> SmallTga() {
    std::vector<unsigned char> tga(18 + 2 * 2 * 3, 128);
    std::fill(tga.begin(), tga.begin() + 18, 0);
    tga[2] = 2;
    tga[12] = 2;
    tga[14] = 2;
    tga[16] = 24;
    tga[17] = 0x20;
    return tga;
  }

  // A game object of the type at the position, registered with the scene.
  EGenericObject* AddObject(ActorType type, const OstVector_cl& at) {
    auto* object = new EGenericObject(type);
    scene->AddActor(object, false);
    object->SetPosition(at);
    return object;
  }

  // The shader cache's effect of the family (as the decals ask for it).
  static int Effect(int family, uint32_t variant = 0) {
    return EShaderCache::GetInstance()->GetEffect(family, variant);
  }

  std::string Url(const std::string& name) const { return "local:" + m_scratch->Host(name); }
  std::vector<uint8_t> Bytes(const std::string& name) const {
    const std::string bytes = m_scratch->Read(name);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
  }
  void Put(const std::string& name, const std::vector<uint8_t>& bytes) const {
    m_scratch->Write(name, std::string(bytes.begin(), bytes.end()));
  }
  // The record the write call puts into the file, at the stream version.
  bool Save(const std::string& name, const std::function<bool(ESerializer&)>& write,
            int version = 265) {
    ESerializer out;
    if (!out.OpenWrite(Url(name).c_str(), nullptr, 0)) return false;
    out.SetVersion(version);
    return write(out) && !out.Failed();
  }
  // Reads the file's record; with bytesLeft the bytes the read left over.
  bool Load(const std::string& name, const std::function<bool(ESerializer&)>& read,
            int version = 265, int* bytesLeft = nullptr) {
    ESerializer in;
    uint8_t* header = nullptr;
    int headerSize = 0;
    if (!in.OpenRead(Url(name).c_str(), &header, &headerSize)) return false;
    delete[] header;
    in.SetVersion(version);
    const bool read_ok = read(in);
    if (bytesLeft != nullptr) *bytesLeft = in.GetBytesLeft();
    return read_ok;
  }

  // The ground's height at (x, y); flat unless a test changes it.
  std::function<float(float, float)> ground = [](float, float) { return kGroundHeight; };
  std::map<std::string, int> effects;
  objects_test::FakeObjectGameServices game;
  std::unique_ptr<EScene> scene;

 private:
  std::unique_ptr<test_support::ScratchDir> m_scratch;
  std::unique_ptr<FSDeviceLocal> m_local;
};

}  // namespace decal_test
