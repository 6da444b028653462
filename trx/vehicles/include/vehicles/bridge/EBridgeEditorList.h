// What the bridge install points ask of the map editor: its tool's list,
// which every install point read from a map joins while the editor runs.
// One class with a static Get/Set; until the editor installs its own, the
// default lists nothing. Main thread only.
#pragma once

class EBridgeInstallPointActor;

class EBridgeEditorList {
 public:
  virtual ~EBridgeEditorList() = default;

  virtual void AddInstallPoint(EBridgeInstallPointActor* point) { (void)point; }

  // Never null; Set(nullptr) installs the default again.
  static EBridgeEditorList* Get();
  static void Set(EBridgeEditorList* list);
};
