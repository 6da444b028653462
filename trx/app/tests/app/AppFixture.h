// A GameApplication over the recording services, with every console
// variable the start-up writes put back to its default before and after
// each test.
#pragma once

#include "AppVars.h"
#include "GameApplication.h"
#include "RecordingServices.h"
#include "baselib/console/BLBaseVars.h"
#include "baselib/system/ProfilingIds.h"
#include "gfx/engine/RendererVars.h"

#include <gtest/gtest.h>

class AppFixture : public testing::Test {
 protected:
  void SetUp() override { ResetVariables(); }
  void TearDown() override {
    // The engine application is never destroyed by the program; the test
    // gives its block back.
    delete app.GetEngineApp();
    ResetVariables();
  }

  static void ResetVariables() {
    r_usevbo.SetBool(true);
    r_fullscreen.SetBool(false);
    r_xres.SetInt(1024);
    r_yres.SetInt(768);
    r_colorbits.SetInt(32);
    r_depthbits.SetInt(24);
    r_shader_exclusion.SetString("");
    r_wireframe.SetBool(false);
    tx_detaillevel.SetInt(2);
    tx_mbfastcopy.SetBool(true);
    tx_use_zbr.SetBool(true);
    tx_shadow.SetBool(true);
    tx_fakeshadow.SetBool(false);
    tx_gamespeed.SetFloat(1.0f);
    tx_showbuildnr.SetBool(false);
    tx_forcefps.SetInt(0);
    gameloop.SetBool(true);
    s_debug.SetBool(false);
    s_language.SetString("de");
    BLResetProfilingIds();
  }

  // The command line read, then the whole start-up.
  void Start(const char* commandLine) {
    app.ReadCommandLine(commandLine);
    app.Init();
  }

  RecordingServices services;
  ScopedServices installed{&services};
  GameApplication app;
};
