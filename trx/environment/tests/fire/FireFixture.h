// The fire objects' tests: a scene current on the headless engine with the
// fire objects in its factory and installed behind the objects' fire seam,
// materials the test files, flame effect files served from memory, a
// recording console, and game objects that record what fire does to them.
// A fire step lasts 0.25 s (5 steps at 20 ticks per second).
#pragma once

#include "baselib/console/BLConsole.h"
#include "baselib/xml/XmlFileAccess.h"
#include "baselib_test/ConsoleVarScope.h"
#include "baselib_test/RecordingConsole.h"
#include "environment/fire/EFireObject.h"
#include "environment/fire/FireObjectAnswers.h"
#include "environment/fire/FireVars.h"
#include "gfx/particles/ParticleManager.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObjectVars.h"
#include "objects_test/FakeObjectGameServices.h"
#include "ostra71/system/OstTimer.h"
#include "ostra71_test/EngineFixture.h"
#include "world/prototypes/EMaterial.h"
#include "world/scene/EScene.h"
#include "world/scene/EShaderCache.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fire_test {

// "Emitters/flame.xml": one layer of 4 particles, each living once for
// 1 s, born at 100 per second; "Specs/materials.xml" when the test sets
// its text. Nothing else opens and nothing is written.
class FireTestFiles : public XmlFileAccess {
 public:
  ReadResult ReadFile(const char* path, size_t maxBytes,
                      std::vector<unsigned char>* bytes) override {
    const std::string name = path != nullptr ? path : "";
    std::string text;
    if (EndsWith(name, "Emitters/flame.xml")) {
      text =
          "<?xml version=\"1.0\" ?>\n<effect version=\"0.1\"><layer>"
          "<maxparticles count=\"4\" /><Type Type=\"0\" />"
          "<lifetime time=\"1\" variation=\"0\" /></layer></effect>\n";
    } else if (EndsWith(name, "Specs/materials.xml") && !materials.empty()) {
      text = materials;
    } else {
      return ReadResult::kCannotOpen;
    }
    if (text.size() > maxBytes) return ReadResult::kTooLarge;
    bytes->assign(text.begin(), text.end());
    return ReadResult::kRead;
  }
  bool WriteFile(const char*, const void*, size_t) override { return false; }

  std::string materials;

 private:
  static bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
  }
};

// A game object that records the energy it receives, its explosions and
// its burning-flag updates. Its fire objects are the test's: it forgets
// them before it goes.
class RecordingOwner : public EGenericObject {
 public:
  struct Received {
    EnergyType type;
    float amount;
    EActor* source;
  };

  explicit RecordingOwner(ActorType type = ACTOR_OBJECT, int id = -1) : EGenericObject(type) {
    SetID(id);
  }
  ~RecordingOwner() override { GetFireObjects().Clear(); }

  using EGenericObject::Explode;
  void ReceiveEnergy(EnergyType type, float amount, EActor* source) override {
    received.push_back({type, amount, source});
  }
  void Explode() override { ++explosions; }
  void UpdateBurningFlag() override {
    ++burningFlagUpdates;
    EGenericObject::UpdateBurningFlag();
  }
  EGenericObject* GetEnteredHouse() const override { return house; }

  void Place(const OstVector_cl& position) {
    m_position = position;
    m_boundsCentre = position;
  }
  void Own(EFireObject* fire) {
    BLArray<EFireObject*>& fires = GetFireObjects();
    fires.SetSize(fires.GetSize() + 1);
    fires[fires.GetSize() - 1] = fire;
    fire->SetOwner(this);
  }
  float TotalFuel() const {
    float sum = 0.0f;
    for (int i = 0; i < GetFireObjects().GetSize(); ++i) sum += GetFireObjects()[i]->GetFuel();
    return sum;
  }
  float FireEnergyReceived() const {
    float sum = 0.0f;
    for (const Received& r : received) sum += r.type == ENERGYTYPE_FIRE ? r.amount : 0.0f;
    return sum;
  }

  std::vector<Received> received;
  int explosions = 0;
  int burningFlagUpdates = 0;
  EGenericObject* house = nullptr;
};

class FireTest : public ostra_test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    m_previousAccess = XmlSetFileAccess(&files);
    m_previousConsole = BLGetConsole();
    BLSetConsole(&console);
    EShaderCache::DestroyInstance();
    EShaderCache::GetInstance()->SetEffectFactory([this](const char* name, const char*, int) {
      effectNames.emplace_back(name != nullptr ? name : "");
      return static_cast<int>(effectNames.size());
    });
    m_previousCreator = EScene::RegisterActorCreator(ACTOR_FIREOBJECT, nullptr);
    FireObjectAnswers::RegisterFireObjectCreator();
    EScene::SetInstance(&scene);
    EObjectFireServices::Set(&fireServices);
    game.Install();
  }
  void TearDown() override {
    scene.Clear();
    EScene::SetInstance(nullptr);
    EObjectFireServices::Set(nullptr);
    EScene::RegisterActorCreator(ACTOR_FIREOBJECT, m_previousCreator);
    ParticleManager::DestroyInstance();
    EShaderCache::DestroyInstance();
    BLSetConsole(m_previousConsole);
    XmlSetFileAccess(m_previousAccess);
    EngineTest::TearDown();
  }

  EMaterial* AddMaterial(const char* name, float combustion, float maxTemp, float burnTime,
                         float chargeTime, float cooling = 0.0f, float heatRes = 0.0f,
                         bool explode = false) {
    auto material = std::make_unique<EMaterial>();
    material->name = name;
    material->combustion = combustion;
    material->maxTemp = maxTemp;
    material->burnTime = burnTime;
    material->chargeTime = chargeTime;
    material->cooling = cooling;
    material->heatRes = heatRes;
    material->explode = explode;
    EMaterial* filed = scene.InsertMaterial(material.get());
    if (filed != nullptr) material.release();
    return filed;
  }

  // A fire object of the scene at the position, unturned.
  EFireObject* MakeFire(const OstVector_cl& at, float inner, float outer, const char* material) {
    EFireObject* fire = FireObjectAnswers::FromActor(scene.CreateFireObject(false));
    EXPECT_NE(fire, nullptr);
    if (fire == nullptr) return nullptr;
    fire->SetMaterial(material);
    fire->SetInnerRadius(0.0f);
    fire->SetOuterRadius(outer);
    fire->SetInnerRadius(inner);
    fire->SetPosition(at, OstMatrix3x3_cl());
    return fire;
  }

  static void Step(EFireObject* fire, int steps = 1) {
    for (int i = 0; i < steps; ++i) fire->Update();
  }

  // The particle manager's frames over the seconds, 0.1 s each.
  static void RunParticles(float seconds) {
    for (float t = 0.0f; t < seconds; t += 0.1f) {
      ostra_test::AdvanceMs(100.0);
      Ostra::Timer.Update();
      ParticleManager::GetInstance()->UpdateAll();
    }
  }

  static constexpr float kDt = 0.25f;

  FireTestFiles files;
  test_support::RecordingConsole console;
  objects_test::FakeObjectGameServices game;
  FireObjectServices fireServices;
  std::vector<std::string> effectNames;
  baselib_test::ConsoleVarScope ticks{tx_tickspersecond, 20.0f};
  baselib_test::ConsoleVarScope steps{tx_firesteps, 5.0f};
  baselib_test::ConsoleVarScope showData{tx_showfiredata, 0.0f};
  baselib_test::ConsoleVarScope minTemperature{tx_minfiretemp, -30000.0f};
  EScene scene;

 private:
  XmlFileAccess* m_previousAccess = nullptr;
  BLConsole* m_previousConsole = nullptr;
  EActorCreator m_previousCreator;
};

}  // namespace fire_test
