// The physics console commands and the variables whose changes reach the
// control's world. A change is applied to a control that exists; a control
// made later takes the values when it is made.
#include "baselib/console/BLCommand.h"
#include "baselib/console/BLConsole.h"
#include "physics/PHVars.h"
#include "physics/control/PHControl.h"
#include "physics/world/PHSimWorld.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr int kPersistent = BLConsoleVar::kPersistent;

PHSimWorld* ExistingWorld() {
  return PhysicsControlExists() ? GetPhysicsControl()->GetWorld() : nullptr;
}

bool OnGravity(BLConsoleVar*, int phase, const char* text) {
  if (phase != BLConsoleVar::kAfterChange) return true;
  if (PHSimWorld* world = ExistingWorld())
    world->SetGravity(OstVector_cl(0.0f, 0.0f, static_cast<float>(std::atof(text))));
  return true;
}

// A step of 0, below zero or no number would divide by zero in the step
// count and the interpolation: only 0.001 .. 1 second is taken.
bool OnStepSize(BLConsoleVar*, int phase, const char* text) {
  const float seconds = static_cast<float>(std::atof(text));
  if (phase == BLConsoleVar::kBeforeChange) {
    if (std::isfinite(seconds) && seconds >= 0.001f && seconds <= 1.0f) return true;
    BLGetConsole()->PrintLog("?ph_stepsize: %s is not a step length of 0.001 to 1 seconds",
                             text ? text : "");
    return false;
  }
  if (PHSimWorld* world = ExistingWorld()) world->SetStepSize(seconds);
  return true;
}

bool OnDrawBoxes(BLConsoleVar*, int phase, const char* text) {
  if (phase != BLConsoleVar::kAfterChange) return true;
  if (PHSimWorld* world = ExistingWorld()) world->SetDrawBoundingBoxes(std::atoi(text) != 0);
  return true;
}

bool OnDebug(BLConsoleVar*, int phase, const char* text) {
  if (phase != BLConsoleVar::kAfterChange) return true;
  if (PhysicsControlExists()) GetPhysicsControl()->SetDebugLevel(std::atoi(text));
  return true;
}

bool OnMaxSteps(BLConsoleVar*, int phase, const char* text) {
  if (phase != BLConsoleVar::kAfterChange) return true;
  if (PHSimWorld* world = ExistingWorld()) world->SetMaxSteps(std::atoi(text));
  return true;
}

bool StartCommand(const BLString&) {
  GetPhysicsControl()->Start(0);
  return true;
}

bool StopCommand(const BLString&) {
  GetPhysicsControl()->Stop();
  return true;
}

bool StepCommand(const BLString&) {
  GetPhysicsControl()->SingleStep();
  return true;
}

BLCommand g_phStart("ph_start", StartCommand);
BLCommand g_phStop("ph_stop", StopCommand);
BLCommand g_phStep("ph_step", StepCommand);

}  // namespace

BLConsoleVar ph_gravity("ph_gravity", -9.81f, kPersistent, OnGravity);
BLConsoleVar ph_stepsize("ph_stepsize", 0.03f, kPersistent, OnStepSize);
BLConsoleVar ph_drawbbs("ph_drawbbs", false, kPersistent, OnDrawBoxes);
BLConsoleVar ph_debug("ph_debug", 0, kPersistent, OnDebug);
BLConsoleVar ph_maxsteps("ph_maxsteps", 30, kPersistent, OnMaxSteps);
