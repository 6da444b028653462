// EMapToolSet: the map tools the editor makes at its start beside the
// trigger dialog — the dialogs of the paths, spawn points, virtual
// objects, streets, stopping points and waiting points, the waiting point
// editor and the sphere editor — and the tool lists the world model's map
// readers hand their paths, stopping points and waiting points to while
// the editor runs (installed as EEditorToolServices while the set lives). The
// set fills the rows of its modes in the editor's mode table and joins the
// editor's reset before a map is made or read. Main thread only.
#pragma once

#include <memory>

#include "world/mapactors/EMapActorServices.h"

class EEditor;
class EPathDialog;
class ESpawnPointDialog;
class ESphereEditor;
class EStoppingPointsDialog;
class EStreetDialog;
class EVirtualObject;
class EVirtualObjectDialog;
class EWaitingPointEditor;
class EWaitingPointsDialog;

class EMapToolSet : public EEditorToolServices {
 public:
  // The dialogs, hidden; the modes of paths, spawn points, virtual
  // objects, streets, stopping points and waiting points run them (no mode
  // shows the sphere editor). The paths' points and
  // the virtual objects' outlines go to the editor's polygon editor, the
  // streets' lines to its polyline editor.
  explicit EMapToolSet(EEditor& editor);
  // The modes' rows emptied, the services given back, the dialogs deleted.
  ~EMapToolSet() override;
  EMapToolSet(const EMapToolSet&) = delete;
  EMapToolSet& operator=(const EMapToolSet&) = delete;

  // A path read from a map: listed in the path dialog.
  void AddPath(EPath* path) override;
  void AddStoppingPoint(EStoppingPoint* point) override;
  void AddWaitingPoint(EWaitingPoint* point) override;
  // The waiting point editor's controls, when it shows the point.
  void RefreshWaitingPoint(EWaitingPoint* point) override;
  // A virtual object read from a map (the editor's volume lists pass it
  // on).
  void AddVirtualObject(EVirtualObject* object);

  EPathDialog* GetPathDialog() const { return m_paths.get(); }
  ESpawnPointDialog* GetSpawnPointDialog() const { return m_spawnPoints.get(); }
  EVirtualObjectDialog* GetVirtualObjectDialog() const { return m_virtualObjects.get(); }
  EStreetDialog* GetStreetDialog() const { return m_streets.get(); }
  EStoppingPointsDialog* GetStoppingPointsDialog() const { return m_stoppingPoints.get(); }
  EWaitingPointsDialog* GetWaitingPointsDialog() const { return m_waitingPoints.get(); }
  EWaitingPointEditor* GetWaitingPointEditor() const { return m_waitingPointEditor.get(); }
  ESphereEditor* GetSphereEditor() const { return m_sphereEditor.get(); }

 private:
  EEditor& m_editor;
  std::unique_ptr<EPathDialog> m_paths;
  std::unique_ptr<ESpawnPointDialog> m_spawnPoints;
  std::unique_ptr<EVirtualObjectDialog> m_virtualObjects;
  std::unique_ptr<EStreetDialog> m_streets;
  std::unique_ptr<EStoppingPointsDialog> m_stoppingPoints;
  std::unique_ptr<ESphereEditor> m_sphereEditor;
  std::unique_ptr<EWaitingPointEditor> m_waitingPointEditor;
  std::unique_ptr<EWaitingPointsDialog> m_waitingPoints;
};
