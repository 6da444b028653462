/*
 * Writes and reads a plain object's record, a version word, and once that has been read adds the
 * object to the scene, so a failed read leaves it unregistered.
 */
#include "world/scene/EObjectRecord.h"

#include "baselib/files/BLFile.h"
#include "baselib/text/BLString.h"
#include "world/scene/EScene.h"
#include "world/serializer/MapFileIO.h"

bool WritePlainObjectRecord(BLFile* file) {
  if (file == nullptr) return false;
  const uint32_t version = kPlainObjectVersion;
  return file->Write(&version, sizeof(version)) == static_cast<int>(sizeof(version));
}

bool ReadPlainObjectRecord(BLFile* file) {
  if (file == nullptr) return false;
  uint32_t version = 0;
  if (file->Read(&version, sizeof(version)) != static_cast<int>(sizeof(version))) return false;
  if (version < kPlainObjectVersion) {
    // Versions below the current one store a string after the version; it is read and dropped so
    // that the file stands behind the record.
    BLString oldName;
    if (!ReadString(file, oldName)) return false;
  }
  return true;
}

void FinishPlainObjectRead(EScene& scene, ESceneObject& object) {
  object.SetModel(nullptr);
  scene.AddActor(&object, false);
  object.SetPosition(object.GetStoredPosition());
  object.SetRotation(object.GetStoredRotation());
}

bool ReadPlainObjectTail(BLFile* file, EScene& scene, ESceneObject& object) {
  if (!ReadPlainObjectRecord(file)) return false;
  FinishPlainObjectRead(scene, object);
  return true;
}
