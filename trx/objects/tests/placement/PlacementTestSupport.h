// What the placement tests share: models of a chosen box, a scene whose grid
// holds a ground of the test's choosing, and an object whose fields a test
// reaches directly.
#pragma once

#include "objects/core/EGenericObject.h"
#include "objects_test/FakeObjectFireServices.h"
#include "objects_test/FakeObjectGameServices.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/OstGame.h"
#include "ostra71_test/GlbBytes.h"
#include "ostra71_test/ModelFixture.h"
#include "world/actors/EditorMode.h"
#include "world/grid/EGrid.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/EScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace placement_test {

// A model of one triangle whose box runs from lo to hi (three equal
// corners make a point box).
inline std::vector<unsigned char> BoxModel(const OstVector_cl& lo, const OstVector_cl& hi) {
  std::vector<unsigned char> bin;
  ostra_test::AppendFloats(bin, {lo.x, lo.y, lo.z, hi.x, hi.y, hi.z, hi.x, lo.y, lo.z});
  return ostra_test::MakeGlb(
      "{\"asset\":{\"version\":\"2.0\"},\"buffers\":[{\"byteLength\":36}],"
      "\"bufferViews\":[{\"buffer\":0,\"byteLength\":36}],"
      "\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":3,\"type\":\"VEC3\"}],"
      "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0}}]}],"
      "\"nodes\":[{\"mesh\":0}]}",
      bin);
}

// The object with the fields the tests set up directly.
class TestObject : public EGenericObject {
 public:
  using EGenericObject::EGenericObject;
  using EGenericObject::m_attachedObjects;
  using EGenericObject::m_entity;
  using EGenericObject::m_fireObjects;
  using EGenericObject::m_lights;
  using EGenericObject::m_placement;
  using EGenericObject::m_position;
  using EGenericObject::m_positionOffset;
  using EGenericObject::m_rotation;

  void UpdateChildren() override {
    if (onChildren) onChildren();
  }
  void UpdateMarkerPosition() override {
    if (onMarker) onMarker();
  }
  std::function<void()> onChildren;
  std::function<void()> onMarker;
};

// The engine between Init and DeInit, a current scene with its grid's
// ground set by the test, and the fakes of the game and the fire objects.
class PlacementTest : public ostra_test::ModelTest {
 protected:
  void SetUp() override {
    ostra_test::ModelTest::SetUp();
    scene = std::make_unique<EScene>();
    EScene::SetInstance(scene.get());
    game.Install();
    fire.Install();
    SetGround([](float, float) { return 0.0f; }, OstVector_cl(0.0f, 0.0f, 1.0f));
  }
  void TearDown() override {
    tx_ineditor.SetRawBool(false);
    scene->Clear();
    EScene::SetInstance(nullptr);
    scene.reset();
    ostra_test::ModelTest::TearDown();
  }

  // Every grid node gets the height of the function at its point and the
  // normal, both already sampled.
  void SetGround(const std::function<float(float, float)>& height, const OstVector_cl& normal) {
    EGrid& grid = scene->GetGrid();
    for (int row = 0; row < EGrid::kNodesPerSide; ++row) {
      for (int col = 0; col < EGrid::kNodesPerSide; ++col) {
        EGridNode& node = grid.GetNode(col, row);
        const float x = col * EGrid::kCellSize - EGrid::kHalfMap;
        const float y = row * EGrid::kCellSize - EGrid::kHalfMap;
        node.terrainHeight = node.topHeight = height(x, y);
        node.topActor = nullptr;
        node.normal = normal;
        node.flags = static_cast<uint8_t>(node.flags & ~kNodeNeedsSample);
      }
    }
  }

  // A model file of the box, made once per name.
  std::string Model(const OstVector_cl& lo, const OstVector_cl& hi) {
    const std::string name = "mod:Models/box_" + std::to_string(models++) + ".o3o";
    files_->files[name] = BoxModel(lo, hi);
    return name;
  }

  // An object of the type with an entity of the model, registered with the
  // scene, standing at the position; placement as given.
  TestObject* Add(ActorType type, const std::string& model, const OstVector_cl& at,
                  FloorPlacement placement = PLACEMENT_NONE) {
    auto* object = new TestObject(type, &prototype);
    object->m_placement = placement;
    scene->AddActor(object, false);
    if (!model.empty()) {
      object->m_entity = Ostra::Game.CreateEntity("OstBaseEntity_cl", at, nullptr, model.c_str());
      EXPECT_NE(object->m_entity, nullptr) << model;
    }
    object->SetPosition(at);
    return object;
  }

  FloorPlacement Placement(int value) { return static_cast<FloorPlacement>(value); }

  std::unique_ptr<EScene> scene;
  objects_test::FakeObjectGameServices game;
  objects_test::FakeObjectFireServices fire;
  EPrototype prototype{0, "Objects", "crate", "mod:Prototypes/Objects/crate.txp"};
  int models = 0;
};

}  // namespace placement_test
