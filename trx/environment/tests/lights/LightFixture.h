// What the lights' tests share: the engine between Init and DeInit with the
// test models (and the test worlds, with LightTestOn<ostra_test::WorldTest>;
// headless unless a test sets a video mode), a current scene and sun whose
// time of day the test sets, a running game whose clock the test sets, and
// the console's lines. A frame is the engine's scene render: what it had in
// view counts as drawn in the last frame.
#pragma once

#include "baselib/console/BLConsole.h"
#include "baselib_test/RecordingConsole.h"
#include "environment/lights/ELightSource.h"
#include "environment/sky/ESun.h"
#include "objects_test/FakeObjectGameServices.h"
#include "ostra71/camera/OstCamera.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/math/OstMath.h"
#include "ostra71_test/ModelFixture.h"
#include "world/prototypes/EFireChildInfo.h"
#include "world/scene/EScene.h"
#include "world/scene/EShaderCache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace lights_test {

// A description on the defaults but for its kind and light visibility.
inline ELightInfo Desc(int kind, int visibility = 0) {
  ELightInfo desc;
  desc.lightType = kind;
  desc.lightVis = visibility;
  return desc;
}

// A flat (non-billboard) lightmap quad of 2 halfX x 2 halfY at height z,
// corners counter-clockwise from (-halfX, -halfY), in the colour.
inline void SetFlatQuad(ELightInfo& desc, float halfX, float halfY, float z, uint32_t colour) {
  desc.billboard = false;
  desc.colour = colour;
  desc.points[0] = OstVector_cl(-halfX, -halfY, z);
  desc.points[1] = OstVector_cl(halfX, -halfY, z);
  desc.points[2] = OstVector_cl(halfX, halfY, z);
  desc.points[3] = OstVector_cl(-halfX, halfY, z);
}

template <class Base>
class LightTestOn : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    if (this->HasFatalFailure()) return;
    m_previousConsole = BLGetConsole();
    BLSetConsole(&console);
    game.Install();
    game.gameRunning = true;
    scene = std::make_unique<EScene>();
    EScene::SetInstance(scene.get());
    sun = std::make_unique<ESun>();
    // What making the scene reported (no world, no tables) is not the test's.
    console.lines.clear();
    // The lights stand ahead of the camera on the x axis.
    Look(OstVector_cl(-1000.0f, 0.0f, 0.0f), OstVector_cl(0.0f, 0.0f, 0.0f));
  }
  void TearDown() override {
    sun.reset();
    scene.reset();
    EScene::SetInstance(nullptr);
    EShaderCache::DestroyInstance();
    BLSetConsole(m_previousConsole);
    Ostra::Camera.Set(OstMatrix3x3_cl(), OstVector_cl());
    Base::TearDown();
  }

  // The scene's time of day, and the sun's.
  void At(int hours, int minutes, int seconds) {
    scene->SetTime(hours, minutes, seconds);
    sun->SetDayTime(hours, minutes, seconds);
  }
  static void Look(const OstVector_cl& from, const OstVector_cl& to) {
    OstMatrix3x3_cl rotation;
    Ostra::Math.MatrixLookAt(from, to, rotation);
    Ostra::Camera.Set(rotation, from);
  }
  static void Frame() { Ostra::RenderScene(); }
  // The owner's frame: the light's update, then the render.
  static void Step(ELightSource& light) {
    light.Update();
    Frame();
  }
  // The console's error lines ("?" first).
  int Errors() const {
    int errors = 0;
    for (const std::string& line : console.lines) errors += !line.empty() && line[0] == '?';
    return errors;
  }

  test_support::RecordingConsole console;
  objects_test::FakeObjectGameServices game;
  std::unique_ptr<EScene> scene;
  std::unique_ptr<ESun> sun;

 private:
  BLConsole* m_previousConsole = nullptr;
};

using LightTest = LightTestOn<ostra_test::ModelTest>;

}  // namespace lights_test
