// EMapToolSet: the map tools the editor makes at its start beside the
// trigger dialog — the path dialog and the spawn point dialog — and the
// tool lists the world model's map readers hand their paths to while the
// editor runs (installed as EEditorToolServices while the set lives). The
// set fills the rows of its modes in the editor's mode table and joins the
// editor's reset before a map is made or read. Main thread only.
#pragma once

#include <memory>

#include "world/mapactors/EMapActorServices.h"

class EEditor;
class EPathDialog;
class ESpawnPointDialog;

class EMapToolSet : public EEditorToolServices {
 public:
  // The dialogs, hidden; the paths mode and the spawn points mode run
  // them. The paths' points go to the editor's polygon editor.
  explicit EMapToolSet(EEditor& editor);
  // The modes' rows emptied, the services given back, the dialogs deleted.
  ~EMapToolSet() override;
  EMapToolSet(const EMapToolSet&) = delete;
  EMapToolSet& operator=(const EMapToolSet&) = delete;

  // A path read from a map: listed in the path dialog.
  void AddPath(EPath* path) override;

  EPathDialog* GetPathDialog() const { return m_paths.get(); }
  ESpawnPointDialog* GetSpawnPointDialog() const { return m_spawnPoints.get(); }

 private:
  EEditor& m_editor;
  std::unique_ptr<EPathDialog> m_paths;
  std::unique_ptr<ESpawnPointDialog> m_spawnPoints;
};
