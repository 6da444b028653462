#pragma once

#include <memory>

class EPrototype;

// The backup a prototype sub-editor takes when it opens, and its way back.

// A fresh copy of the prototype with the copy of its kind (person, vehicle,
// open house, else the common part), so that nothing an editor changes is
// missing from the backup.
std::unique_ptr<EPrototype> CopyPrototypeOfKind(const EPrototype& p);

// The backup into the prototype with the assignment of its kind.
void AssignPrototypeOfKind(EPrototype& p, const EPrototype& backup);

// Puts the backup into the prototype while the scene's objects made from it
// keep playing: each object's animation is remembered by its id and "none"
// played meanwhile (the assignment replaces the animation records they point
// to); afterwards the remembered animation plays again where the prototype
// still has it, and every such object gets its lights anew.
void RestorePrototypeInScene(EPrototype& p, const EPrototype& backup);
