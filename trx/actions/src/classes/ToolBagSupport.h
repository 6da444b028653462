// The technical relief worker's tool bag put down beside him while he
// works: a plain object from "thwbag.txp", not registered with the scene,
// blocking, at (8, -30, 35) in the worker's axes with his rotation.
//
// Main thread only.
#pragma once

class EGenericObject;

constexpr const char* kToolBagPrototype = "mod:Prototypes/Objects/Equipment/thwbag.txp";

// An earlier bag removed, the worker's equipment put away, and the new bag
// placed into bag. Without the bag's prototype no bag is made (bag stays
// null) and "?<who>: no tool bag (<path>)" is logged: the work goes on
// without it.
void PlaceToolBag(EGenericObject& worker, EGenericObject*& bag, const char* who);
// The bag taken out of the scene's grid and deleted; nothing for null.
void RemoveToolBag(EGenericObject*& bag);
