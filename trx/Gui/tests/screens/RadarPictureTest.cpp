// The radar as the UI manager draws it on an 800 x 600 window: the empty map
// picture, a world twice as wide as high in its square element, markers of four
// styles (a fire engine, a police car, an ambulance crew member and a
// landing stage), and the camera's marker turned to a heading of 45
// degrees. Compared with the reference picture in tests/golden
// (TARVEX_UPDATE_GOLDEN=1 writes it).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gui_test/GuiPictureFixture.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71_test/GoldenImage.h"
#include "screens/RadarScene.h"

namespace {

constexpr int kRadarPictureW = 800, kRadarPictureH = 600;

class RadarPicture : public radar_test::RadarSceneTest<gui_test::GuiPictureTest> {
 protected:
  RadarPicture() : RadarSceneTest(kRadarPictureW, kRadarPictureH) {}
  void SetUp() override {
    GuiPictureTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    UIRegisterControlTypes();
    UseRadarScene();
    ASSERT_TRUE(UIManager::InitSystem());
    manager = gui_test::StartManager(input, cursor);
    radar = std::make_unique<radar_test::FloorRadar>(camera);
  }
  void TearDown() override {
    if (manager != nullptr) {
      if (radar->GetParent() != nullptr) radar->Close();
      radar.reset();
      gui_test::StopManager(manager);
      UIManager::ShutdownSystem();
    }
    ClearRadarScene();
    GuiPictureTest::TearDown();
  }
  void Add(EGenericObject* object, float x, float y) {
    scene.AddActor(object, false);
    object->SetPosition(OstVector_cl(x, y, 0));
  }

  gui_test::ScriptedMouse input;
  gui_test::PointCursor* cursor = nullptr;
  UIManager* manager = nullptr;
};

TEST_F(RadarPicture, FourMarkerStylesAndTheHeadingAt45Degrees) {
  radar->Open();
  ASSERT_NE(radar->GetParent(), nullptr);
  ASSERT_TRUE(radar->SetWorldBounds(2000, 1000, 0, 0));
  auto* engine = new EGenericObject(ACTOR_VEHICLE, prototype.get());
  Add(engine, 400, 700);
  vehicles.AddVehicle(engine, VT_FIREFIGHTERS_DLK);
  auto* police = new EGenericObject(ACTOR_VEHICLE, prototype.get());
  Add(police, 1500, 300);
  vehicles.AddVehicle(police, VT_POLICE_STW);
  auto* medic = new EPerson(person.get());
  Add(medic, 1700, 800);
  medic->SetRole(ROLE_SQUAD, false);
  medic->SetBehaviour(3);
  radar->AddWaitingPointMarker(OstVector_cl(200, 200, 0));
  camera.position = OstVector_cl(800, 500, 400);
  camera.orientation = OstVector_cl(45, 0, 0);
  timers->Frame(0.4);  // the refresh and the camera's marker
  ASSERT_EQ(radar->GetMarkers().GetCount(), 4);
  EXPECT_FLOAT_EQ(FindElement<UIElement>(*radar, "radardisplay")->GetPlacement().GetRotation(),
                  45.0f);
  TakeLines();

  Ostra::Renderer.SetScreenBlanking(20, 20, 30, 0);
  manager->Update();
  std::vector<unsigned char> rgb = RenderMasks();
  EXPECT_TRUE(ostra_test::MatchesGolden("ui_radar", rgb.data(), kRadarPictureW, kRadarPictureH,
                                        TARVEX_GUI_GOLDEN_DIR));
}

}  // namespace
