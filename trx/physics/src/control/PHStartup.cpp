// The physics start-up and shut-down, and the profiling elements the
// control and the world time their phases with.
#include "ostra71/system/OstProfiling.h"
#include "physics/control/PHControl.h"

namespace {

struct ProfilingElement {
  int id;
  const char* name;
};

// The ids 3910 to 3913 must equal the constants in PHControl.cpp; the text is only the label
// registered for each id.
constexpr ProfilingElement kElements[] = {
    {3901, "PHWorld::Step()"},
    {3902, "PHWorld::Step() - execute status change"},
    {3903, "PHWorld::Step() - StepCollisionObjects"},
    {3904, "PHWorld::Step() - 1. CollidePhysicsObjects"},
    {3905, "PHWorld::Step() - 2. CollidePhysicsObjects"},
    {3906, "PHWorld::Step() - 1. ODE Step"},
    {3907, "PHWorld::Step() - 2. ODE Step"},
    {3908, "PHWorld::Step() - Physics Objects calculations"},
    {3909, "PHWorld::Step() - CollideCollisionObjects"},
    {3910, "Overall"},
    {3911, "PHControl::AutoUpdate() - Animate CollisionObjects"},
    {3912, "PHControl::AutoUpdate() - PHControl::Step()"},
    {3913, "PHControl::AutoUpdate() - Animate PhysicsObjects"},
    {3914, "PHCollisionManager - CollObj Capsule First Contact Checks"},
    {3915, "PHCollisionManager - CollObj Capsule Checks"},
    {3916, "PHWorld - TraceLine"},
};

}  // namespace

// GetPhysicsControl makes the control here if nothing has asked for it before, and Register puts
// it on the update chain with its timer still stopped.
bool InitPhysics() {
  GetPhysicsControl()->Register();
  Ostra::Profiling.AddGroup("Physics");
  for (const ProfilingElement& element : kElements)
    Ostra::Profiling.AddElement(element.id, element.name, 0);
  return true;
}

// The test comes first because GetPhysicsControl would otherwise create a control just to destroy
// it. Unregistering first takes the update off the chain while the control is still whole.
void ShutdownPhysics() {
  if (!PhysicsControlExists()) return;
  GetPhysicsControl()->Unregister();
  DestroyPhysicsControl();
}
