// The engine running on a fake clock over the generated models, served
// under "mod:" names (the box, the person with its skeleton, the vehicle
// with a double-sided surface, the model without vertices and the empty
// placeholder); the console recorded; the shader cache's effects recorded
// with ids of the test's; the fire and game seams faked. Objects are made
// from prototypes the test builds, each with its hidden entity, so that the
// model stays loaded and its sequences registered.
#pragma once

#include "baselib/console/BLConsole.h"
#include "baselib_test/RecordingConsole.h"
#include "objects/core/EGenericObject.h"
#include "objects_test/FakeObjectFireServices.h"
#include "objects_test/FakeObjectGameServices.h"
#include "ostbase71_test/ImageTestStreams.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/model/OstModel.h"
#include "ostra71_test/EngineFixture.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/EShaderCache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace models_test {

constexpr const char* kBox = "mod:Models/box.o3o";
constexpr const char* kPerson = "mod:Models/person.o3o";
constexpr const char* kVehicle = "mod:Models/vehicle.o3o";
constexpr const char* kNoVertex = "mod:Models/novertex.o3o";
constexpr const char* kEmpty = "mod:Models/Objects/Misc/empty.o3o";

// A game object whose protected state the tests set up directly: child
// records and fire objects stand in for what the children area and the
// fire subsystem make.
class TestObject : public EGenericObject {
 public:
  TestObject(ActorType type, EPrototype* prototype) : EGenericObject(type, prototype) {}

  ChildRecord& AddChild(int id, OstBaseEntity_cl* entity, bool emitter) {
    ChildRecord record;
    record.childId = id;
    record.enabled = true;
    record.emitter = emitter;
    record.entity = entity;
    return m_children.Insert(id, record)->GetValue();
  }
  // The records' entities are the test's; they leave before the object.
  void ForgetChildren() { m_children.Clear(); }
  const BLMapTree<int, ChildRecord>& GetChildren() const { return m_children; }
  void SetFireObjects(const std::vector<EFireObject*>& fires) {
    m_fireObjects.SetSize(static_cast<int>(fires.size()));
    for (size_t i = 0; i < fires.size(); ++i) m_fireObjects[static_cast<int>(i)] = fires[i];
  }
  void ForgetFireObjects() { m_fireObjects.Clear(); }
  void SetBurnStatusField(ObjectBurnStatus status) { m_burnStatus = status; }
  void SetFlagsWord(uint32_t flags) { m_flags = flags; }
  void SetInGridField(bool inGrid) { m_inGrid = inGrid; }
  void SetShaderLevel(int level) { m_shaderLevel = level; }
  // The map block's state of a fire object by key.
  void SetFireObjectState(int key, bool canBurn, bool burning) {
    FireObjectState state;
    state.canBurn = canBurn;
    state.burning = burning;
    m_fireObjectStates.Insert(key, state);
  }
  void SetPositionField(const OstVector_cl& position) { m_position = position; }
  void SetRotationField(const OstMatrix3x3_cl& rotation) { m_rotation = rotation; }
  void SetPendingAnimation(const char* name) { m_pendingAnimation = name; }
  float GetRememberedAnimationTime() const { return m_animationTime; }
  const BLString& GetDeferredAnimation() const { return m_deferredAnimation; }
  bool GetDeferredAnimationOneShot() const { return m_deferredAnimationOneShot; }
  // The physics object stands in for what the physics binding makes; the
  // test's physics world owns it.
  void SetPhysicsObjectField(PHPhysicsObject* object) { m_physicsObject = object; }
  const BLString& GetEffectName() const { return m_shaderEffectName; }
  const BLString& GetEffectParameters() const { return m_shaderParameters; }
};

class ModelTest : public ostra_test::EngineTest {
 protected:
  struct EffectCall {
    std::string name;
    std::string parameters;
  };

  void SetUp() override {
    const std::string models = TARVEX_TEST_MODELS_DIR;
    for (const char* file : {"person.o3o", "box.o3o", "vehicle.o3o", "novertex.o3o"}) {
      Serve(std::string("mod:Models/") + file, models + "/" + file);
    }
    Serve(kEmpty, models + "/empty.o3o");
    BLSetConsole(&console);
    EShaderCache::DestroyInstance();
    EShaderCache::GetInstance()->SetEffectFactory(
        [this](const char* name, const char* parameters, int) {
          effects.push_back({name, parameters != nullptr ? parameters : ""});
          return static_cast<int>(effects.size());
        });
    fire.Install();
    game.Install();
    EngineTest::SetUp();
  }
  void TearDown() override {
    objects.clear();
    prototypes.clear();
    EngineTest::TearDown();
    EShaderCache::DestroyInstance();
    BLSetConsole(nullptr);
  }

  void Serve(const std::string& name, const std::string& host) {
    std::ifstream in(host, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty()) << host;
    files_->files[name] = bytes;
  }

  // A prototype of the model; type 1 makes a person prototype. Its hidden
  // entity keeps the model loaded with the sequences bound.
  EPrototype& MakePrototype(const char* model, int type = 0, const char* folder = "Objects") {
    std::unique_ptr<EPrototype> p;
    if (type == 1) {
      p = std::make_unique<EPersonPrototype>(folder, "test", "mod:Prototypes/test.txp");
    } else {
      p = std::make_unique<EPrototype>(type, folder, "test", "mod:Prototypes/test.txp");
    }
    p->modelName = model;
    p->CreateEntity();
    p->SetupModel(nullptr, false);
    EPrototype& made = *p;
    prototypes.push_back(std::move(p));
    return made;
  }
  TestObject& MakeObject(EPrototype& prototype, ActorType type = ACTOR_OBJECT) {
    objects.push_back(std::make_unique<TestObject>(type, &prototype));
    return *objects.back();
  }

  // The name and parameters the cache asked the engine for under an id.
  const EffectCall& Effect(int id) const {
    static const EffectCall none{"<none>", ""};
    return id >= 1 && id <= static_cast<int>(effects.size()) ? effects[id - 1] : none;
  }
  // The recorded id of (family, variant) as the cache hands it out.
  static int IdOf(int family, uint32_t variant) {
    return EShaderCache::GetInstance()->GetEffect(family, variant);
  }
  static std::string ModelOf(const OstBaseEntity_cl* entity) {
    return entity && entity->GetModel() ? entity->GetModel()->GetModelFileName() : "<none>";
  }

  image_test::ScopedMemoryManager files_;
  test_support::RecordingConsole console;
  objects_test::FakeObjectFireServices fire;
  objects_test::FakeObjectGameServices game;
  std::vector<EffectCall> effects;
  std::vector<std::unique_ptr<EPrototype>> prototypes;
  // Destroyed before the prototypes they point to.
  std::vector<std::unique_ptr<TestObject>> objects;
};

}  // namespace models_test
