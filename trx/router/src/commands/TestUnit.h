// What the router's console commands share: the test unit they run their
// benchmarks and the street search test with, made through the scene's
// object factory (the vehicles' creator of prototype kind 3), so that the
// router needs no vehicle class of its own.
#pragma once

class EGenericObject;
class EPrototype;

namespace router_commands {

// The prototype file of the test unit: a small ambulance with one box.
constexpr const char* kTestUnitPrototype = "mod:Prototypes/Vehicles/Ambulance/rtw_body.txp";

// The test unit's prototype through the prototype manager (loaded on first
// use); null, with the manager's "?Prototype not found" line, when there is
// none.
EPrototype* FindTestUnitPrototype();
// A game object made from the prototype by the current scene's factory and
// added to the scene, which registers it with the route finder; the scene
// owns it. Null when there is no scene or the factory makes nothing (or
// nothing that is a game object, which is then removed again).
EGenericObject* CreateTestUnit(EPrototype* prototype);

// Registers the benchmark commands (RouterBenchCommands.cpp) once.
void RegisterBenchCommands();

}  // namespace router_commands
