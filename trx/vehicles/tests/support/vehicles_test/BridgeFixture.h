// What the tests of the bridge install points and the bridge layer share:
// install points of the scene with a box of the test's making, the bridge
// layer's boat and pontoon prototypes on the models the build writes into
// the base data, a layer vehicle, the scene's pontoons, and records and map
// blocks written and read through scratch files.
#pragma once

#include "baselib/files/BLFile.h"
#include "baselib/files/BLFileSystem.h"
#include "objects/core/EGenericObject.h"
#include "objects/core/EObject.h"
#include "ostra71/math/OstMath.h"
#include "platform_test/ScratchDir.h"
#include "router/service/ERouteFinder.h"
#include "router_test/RecordFile.h"
#include "vehicles/bridge/EBridgeInstallPointActor.h"
#include "vehicles_test/SupportRoleFixture.h"
#include "world/geometry/EOrientedBox.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/ESceneStream.h"
#include "platform_test/ReadFile.h"

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace vehicles_test {

constexpr const char* kBridgeBoatModel = "mod:Models/Vehicles/Bridge/fgrb_boat.o3o";
constexpr const char* kBridgePontoonModel = "mod:Models/Vehicles/Bridge/fgrb_ponton.o3o";
constexpr const char* kBridgeLayerPontoonFile = "mod:Prototypes/Vehicles/THW/fgrb_ponton_super.txp";

class BridgeTest : public SupportRoleTest {
 protected:
  void SetUp() override {
    // The boat and the pontoon as the build writes them into the base data.
    for (const char* model : {kBridgeBoatModel, kBridgePontoonModel}) {
      files_->files[model] = ReadBuiltData(model);
      ASSERT_FALSE(files_->files[model].empty()) << model;
    }
    SupportRoleTest::SetUp();
    // The boat and the pontoons are plain objects of the scene.
    m_previousObjectActor = EScene::RegisterActorCreator(ACTOR_OBJECT, nullptr);
    for (int kind : kPlainKinds)
      m_previousObjects[kind] = EScene::RegisterObjectCreator(kind, nullptr);
    EObject::RegisterObjectCreators();
  }
  void TearDown() override {
    // The install points' area test made the route finder, which answers
    // the scene's route seams while it lives.
    scene->Clear();
    BLSingletonOf<ERouteFinder>::Destroy();
    SupportRoleTest::TearDown();
    EScene::RegisterActorCreator(ACTOR_OBJECT, m_previousObjectActor);
    for (int kind : kPlainKinds) EScene::RegisterObjectCreator(kind, m_previousObjects[kind]);
  }

  // An install point of the scene over the box (half extents hx, hy, hz at
  // the centre, turned by heading degrees).
  EBridgeInstallPointActor* AddInstallPoint(float hx, const OstVector_cl& centre = OstVector_cl(),
                                            float heading = 0.0f, float hy = 150.0f,
                                            float hz = 100.0f) {
    auto* point = EBridgeInstallPointActor::Of(scene->CreateBridgeInstallPoint());
    EXPECT_NE(point, nullptr);
    if (point == nullptr) return nullptr;
    OstMatrix3x3_cl rotation;
    Ostra::Math.EulerToMatrix(heading, 0.0f, 0.0f, rotation);
    point->SetBox(EOrientedBox(OstVector_cl(hx, hy, hz), centre, rotation));
    return point;
  }

  // A plain prototype of the model under the file, owned by the prototype
  // manager (made once per file).
  EPrototype* ObjectPrototype(const char* file, const char* model) {
    EPrototype*& entry = EPrototypeManager::GetInstance()->GetFolder(4, "Bridge")[BLString(file)];
    if (entry == nullptr) {
      entry = new EPrototype(4, "Bridge", "part", file);
      entry->modelName = model;
    }
    return entry;
  }
  EPrototype* PontoonPrototype() {
    return ObjectPrototype(kBridgeLayerPontoonFile, kBridgePontoonModel);
  }
  // A bridge layer at the point; with boat, its prototype's child "boat".
  TestVehicle* AddLayer(bool withBoat, const OstVector_cl& at = OstVector_cl()) {
    EVehiclePrototype& prototype = VehiclePrototype(VT_THW_FGRB_BLF);
    if (withBoat) {
      AddChild(prototype, "Boat",
               ObjectPrototype("mod:Prototypes/Vehicles/THW/fgrb_boat.txp", kBridgeBoatModel));
    }
    return AddVehicle(&prototype, 2, 0, at);
  }

  // The scene's objects of the prototype.
  std::vector<EGenericObject*> ObjectsOf(const EPrototype* prototype) const {
    std::vector<EGenericObject*> found;
    std::vector<EActor*> objects;
    scene->GetActors(ACTOR_OBJECT, objects);
    for (EActor* actor : objects) {
      auto* object = dynamic_cast<EGenericObject*>(actor);
      if (object != nullptr && object->GetPrototype() == prototype) found.push_back(object);
    }
    return found;
  }
  int VirtualObjectCount() const {
    const EScene::ActorMap* areas = scene->GetActorMap(ACTOR_VIRTUAL);
    return areas != nullptr ? static_cast<int>(areas->GetCount()) : 0;
  }

  // A record of the object through a serializer file, and reading one.
  Bytes Save(ESerializable& object) {
    return records.Write([&object](ESerializer& s) {
      s.SetVersion(static_cast<int>(kSceneStreamVersion));
      return object.SerializeTo(s);
    });
  }
  bool Load(ESerializable& object, const Bytes& record) {
    return records.Read(record, [&object](ESerializer& s) {
      s.SetVersion(static_cast<int>(kSceneStreamVersion));
      return object.SerializeFrom(s);
    });
  }

  // An actor's map block through a scratch file, and reading one.
  Bytes WriteBlock(EActor& actor) {
    BLFile* out = BLFileSystem::GetInstance()->Open(BlockUrl().c_str(), BLFM_WRITE);
    if (out == nullptr) return {};
    const bool written = actor.Write(out);
    BLFileSystem::GetInstance()->Close(out);
    if (!written) return {};
    return test_support::ReadFile<Bytes>(m_blocks.Host("block.bin"));
  }
  bool ReadBlock(EActor& actor, const Bytes& block) {
    {
      std::ofstream out(m_blocks.Host("block.bin"), std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(block.data()),
                static_cast<std::streamsize>(block.size()));
    }
    BLFile* in = BLFileSystem::GetInstance()->Open(BlockUrl().c_str(), BLFM_READ);
    if (in == nullptr) return false;
    const bool read = actor.Read(in);
    BLFileSystem::GetInstance()->Close(in);
    return read;
  }

  router_test::RecordFile records;

 private:
  static constexpr int kPlainKinds[] = {0, 4, 6};
  EActorCreator m_previousObjectActor;
  std::map<int, EObjectCreator> m_previousObjects;
  std::string BlockUrl() const { return "local:" + m_blocks.Host("block.bin"); }
  test_support::ScratchDir m_blocks;
};

}  // namespace vehicles_test
