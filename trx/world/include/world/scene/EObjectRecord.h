// The plain object's part of its map record and of reading it back. The
// plain object (kind ACTOR_OBJECT, made from prototypes of kinds 0, 4 and 6)
// is a game object with no fields of its own: after the game-object block
// its record holds only a version, and before 257 an old name that is read
// and dropped. Reading ends by giving the object its prototype's model,
// registering it and putting it back where the record stored it.
//
// The class derives from the game-object base of the game's objects; its
// Write and Read call the base and then these functions.
#pragma once

#include <cstdint>

class BLFile;
class EScene;
class ESceneObject;

// The version the plain object writes.
constexpr uint32_t kPlainObjectVersion = 257;

// Writes the version; false for a missing file or a short write.
bool WritePlainObjectRecord(BLFile* file);
// Reads the version and, below 257, the old name string. No version is
// refused; false for a missing file or a record cut short.
bool ReadPlainObjectRecord(BLFile* file);
// The prototype's model, registration with the scene (not temporary), and
// the stored position and rotation applied again.
void FinishPlainObjectRead(EScene& scene, ESceneObject& object);
// The plain object's own steps of its Read, after the game-object block:
// ReadPlainObjectRecord, then FinishPlainObjectRead. False, and the object
// neither modelled nor registered, when the record is cut short.
bool ReadPlainObjectTail(BLFile* file, EScene& scene, ESceneObject& object);
