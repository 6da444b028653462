// What the radar's tests share: the radar from the game's layout and
// pictures over a scene whose map is 2000 x 1000 units (boundary polygon
// included), a scene camera that records where it is put, a floor under the
// screen centre below the camera, fake vehicles and squad persons, stepped UI
// time and a game that runs a mission (free play when asked).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Gui/controls/UIStaticBitmap.h"
#include "Gui/element/UIFindElement.h"
#include "Gui/manager/UIManager.h"
#include "Gui/screens/CTrxRadar.h"
#include "gui_test/GuiFixture.h"
#include "objects/core/EGenericObject.h"
#include "objects/persons/EPerson.h"
#include "objects_test/FakeObjectVehicleServices.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneRegistries.h"

namespace radar_test {

class RadarGame : public gui_test::RecordingGame {
 public:
  bool GameHasMission() override { return true; }
  void GameSetCameraMovedByRadar() override { ++cameraMoves; }
  bool GameIsCameraMovedByRadar() override { return movedThisFrame; }
  void EFreeplayGetEventMarks(std::vector<OstVector_cl>& positions) override {
    positions = eventMarks;
  }
  int cameraMoves = 0;
  bool movedThisFrame = false;
  std::vector<OstVector_cl> eventMarks;
};

class RecordingCamera : public ESceneCamera {
 public:
  OstVector_cl GetSceneCameraPosition() const override { return position; }
  OstVector_cl GetSceneCameraOrientation() const override { return orientation; }
  void PlaceSceneCamera(const OstVector_cl& p, const OstVector_cl& o) override {
    position = p, orientation = o;
    ++placed;
  }
  void MoveSceneCameraDirect(const OstVector_cl& p, const OstVector_cl& o) override {
    position = p, orientation = o;
  }
  OstVector_cl position{1000, 500, 400};
  OstVector_cl orientation{0, -60, 0};
  int placed = 0;
};

// The floor under the screen centre lies 400 units below the camera, 200
// units ahead of it in x.
class FloorRadar : public CTrxRadar {
 public:
  explicit FloorRadar(const RecordingCamera& camera) : m_camera(camera) {}

 protected:
  bool PickFloor(float, float, OstVector_cl& point) override {
    point = m_camera.position + OstVector_cl(200, 0, -400);
    return true;
  }

 private:
  const RecordingCamera& m_camera;
};

// The radar's layout and pictures, the game, the scene with its camera and
// 2000 x 1000 boundary and the two prototypes, over either fixture base
// (the manager's tests or the picture tests).
template <class Base>
class RadarSceneTest : public Base {
 protected:
  using Base::Base;
  void UseRadarScene() {
    gui_test::RegisterGameWidgetTypes();
    this->UseGameData({"UI/Game/radar/radar.xml", "UI/Game/styles/common.xml"});
    gui_test::PutBuiltPictures("UI/Game/radar", *this->pictures.get());
    UIGameServices::Set(&game);
    EScene::SetInstance(&scene);
    scene.SetSceneCamera(&camera);
    for (const auto& [x, y] : {std::pair{0, 0}, {2000, 0}, {2000, 1000}, {0, 1000}})
      scene.GetBoundary().AddPoint(static_cast<float>(x), static_cast<float>(y), 0);
    prototype = std::make_unique<EPrototype>(2, "Vehicles", "Car", "car.txp");
    person = std::make_unique<EPersonPrototype>("Persons", "Squad", "squad.txp");
    // The UI timer on stepped time.
    timers = std::make_unique<gui_test::SteppedTimers>();
  }
  void ClearRadarScene() {
    timers.reset();
    scene.ClearCameraTransitions();
    scene.Clear();
    scene.SetSceneCamera(nullptr);
    EScene::SetInstance(nullptr);
    UIGameServices::Set(nullptr);
  }

  RadarGame game;
  EScene scene;
  RecordingCamera camera;
  objects_test::FakeObjectVehicleServices vehicles;
  std::unique_ptr<EPrototype> prototype;
  std::unique_ptr<EPersonPrototype> person;
  std::unique_ptr<gui_test::SteppedTimers> timers;
  std::unique_ptr<FloorRadar> radar;
};

class RadarTest : public RadarSceneTest<gui_test::GuiManagerTest> {
 protected:
  void SetUp() override {
    GuiManagerTest::SetUp();
    UseRadarScene();
    // The manager again over the stepped UI timer.
    manager->Shutdown(nullptr);
    ASSERT_TRUE(UIManager::InitSystem());
    manager->Init();
    auto pointer = std::make_unique<gui_test::PointCursor>();
    cursor = pointer.get();
    manager->SetCursor(std::move(pointer));
    radar = std::make_unique<FloorRadar>(camera);
    radar->Open();
    ASSERT_NE(radar->GetParent(), nullptr);
  }
  void TearDown() override {
    radar->Close();
    radar.reset();
    manager->GetRoot().Clear();
    manager->Shutdown(nullptr);
    UIManager::ShutdownSystem();
    ClearRadarScene();
    GuiManagerTest::TearDown();
  }
  // Frames of the UI system (the manager's update, the radar's with it).
  void Frames(int count, double seconds) {
    for (int i = 0; i < count; ++i) timers->Frame(seconds);
  }
  EGenericObject* AddVehicle(VehicleType type, float x, float y) {
    auto* vehicle = new EGenericObject(ACTOR_VEHICLE, prototype.get());
    scene.AddActor(vehicle, false);
    vehicles.AddVehicle(vehicle, type);
    vehicle->SetPosition(OstVector_cl(x, y, 0));
    return vehicle;
  }
  EPerson* AddSquad(int department, float x, float y) {
    auto* squad = new EPerson(person.get());
    scene.AddActor(squad, false);
    squad->SetRole(ROLE_SQUAD, false);
    squad->SetBehaviour(department);
    squad->SetPosition(OstVector_cl(x, y, 0));
    return squad;
  }
  int CountMarkers(int style) const {
    int count = 0;
    for (auto* n = radar->GetMarkers().GetHead(); n != nullptr; n = n->GetNext())
      if (n->GetValue().style == &radar->GetStyle(style)) ++count;
    return count;
  }
  const RadarMarker* FirstMarker(int style) const {
    for (auto* n = radar->GetMarkers().GetHead(); n != nullptr; n = n->GetNext())
      if (n->GetValue().style == &radar->GetStyle(style)) return &n->GetValue();
    return nullptr;
  }
  // The pixel of a radar point (map units inside "radar_map").
  void RadarPixel(float rx, float ry, int& px, int& py) {
    const UIElement* map = FindElement<UIElement>(*radar, "radar_map");
    map->GetScreenPlacement().TransformPoint(rx, ry);
    px = static_cast<int>(rx), py = static_cast<int>(ry);
  }
  // The button's centre pixel.
  void ButtonPixel(const char* id, int& px, int& py) {
    const UIElement* button = FindElement<UIElement>(*radar, id);
    float x = button->GetWidth() / 2, y = button->GetHeight() / 2;
    button->GetScreenPlacement().TransformPoint(x, y);
    px = static_cast<int>(x), py = static_cast<int>(y);
  }
  void Click(const char* id) {
    int x = 0, y = 0;
    ButtonPixel(id, x, y);
    ClickAt(x, y);
  }
};

}  // namespace radar_test
