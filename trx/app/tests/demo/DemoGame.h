// The demo modification played headless: the program's own parts started
// as the application starts them (the engine layer on the engine's
// headless back end, the game framework, the physics, the game objects of
// the program's composition with the script host, the unit commands, the
// game), over a program folder whose "base" is the build tree's base data
// and whose "mods/Demo" is the demo modification the build wrote (or a copy
// of it, for the tests that damage it). Every clock the game reads is the
// test's: a frame is 50 ms of every clock and one game step, so a run is
// exact. The game's screens are a recorder of the mission's result.
//
// One world for the binary (starting it is costly): DemoWorld::Start once,
// then each test starts the campaign mission again. The benchmark of the
// demo map's tick (bench/demo_tick_bench.cpp) runs the same world.
#pragma once

#include "Game/game/Game.h"
#include "Game/game/GameServices.h"
#include "baselib/console/BLConsole.h"
#include "baselib_test/FakeClock.h"
#include "baselib_test/RecordingConsole.h"

#include <cstdint>
#include <string>
#include <vector>

namespace demo_test {

// The mission's result as the game shows it.
class ResultScreens : public GameInterfaceServices {
 public:
  void ShowMissionSucceeded() override { ++succeeded; }
  void ShowMissionFailed(const char* reason) override {
    ++failed;
    failReason = reason != nullptr ? reason : "";
  }
  int succeeded = 0;
  int failed = 0;
  std::string failReason;
};

// The program folder: base/ (a link to the build tree's base data) and
// mods/Demo/ (a link to the built modification, or a copy of it; the
// modification TARVEX_DEMO_MOD names in its place when that is set).
class DemoFolder {
 public:
  // copyMod: the modification copied, so that a test may change it.
  explicit DemoFolder(bool copyMod);
  ~DemoFolder();
  DemoFolder(const DemoFolder&) = delete;
  DemoFolder& operator=(const DemoFolder&) = delete;

  // The folder, ending in "/".
  const std::string& Root() const { return m_root; }
  std::string ModPath(const std::string& relative) const {
    return m_root + "mods/Demo/" + relative;
  }

 private:
  std::string m_root;
};

// The started program parts. Start and Stop once per binary.
class DemoWorld {
 public:
  static DemoWorld& Get();

  // False (with the console's lines in the failure) when a part does not
  // start.
  bool Start(const std::string& programFolder);
  void Stop();

  // A console command, as typed.
  bool Run(const std::string& line);
  // The value of a script expression, evaluated by the script host (NaN
  // when it does not evaluate).
  double Eval(const std::string& expression);
  // Frames of 50 ms: the clocks move, the timers update, the script
  // scheduler and the script-backed objects run, the game ticks (one step)
  // and the scene's frame runs.
  void Frames(int count);

  Game* GetGame() const;
  ResultScreens& Screens() { return m_screens; }
  test_support::RecordingConsole& Console() { return m_console; }
  // Whether a recorded line contains the text.
  bool Logged(const std::string& text) const;

 private:
  DemoWorld() = default;

  test_support::RecordingConsole m_console;
  ResultScreens m_screens;
  ::FakeClock m_clock;
  bool m_started = false;
  bool m_chainMade = false;
};

}  // namespace demo_test
