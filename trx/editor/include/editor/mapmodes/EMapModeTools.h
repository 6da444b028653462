// EMapModeTools: the editor's tools of the map modes on the environment's
// map objects: the burning objects tool (mode 16) with its fire object
// dialog, the liquids tool (mode 4), the detail polygons tool (mode 2048),
// the ambient polygons tool (mode 8192), the forces tool (mode 64) with its
// force field and force volume dialogs, and the bridge install points tool
// (mode 0x4000). The editor makes it at its start;
// it fills the modes' rows, joins the map commands (before a map loads the
// tools forget their objects; after a change of mod they read their file
// lists again) and, while it exists, answers what the map
// objects ask of the editor (the lists their map readers fill, whether the
// fire object dialog is shown). Main thread only.
#pragma once

#include <memory>

#include "environment/fire/EFireEditorServices.h"
#include "environment/surfaces/ESurfaceEditorList.h"
#include "vehicles/bridge/EBridgeEditorList.h"
#include "world/actors/EActorServices.h"

class EAmbientPolygonsDialog;
class EBridgeInstallPointsDialog;
class EBurningObjectsDialog;
class EEditor;
class EFireObjectDialog;
class EForceField;
class EForceFieldDialog;
class EForcesDialog;
class EForceVolume;
class EForceVolumeDialog;
class EDetailPolygonsDialog;
class ELiquidsDialog;

class EMapModeTools : public EFireEditorServices,
                      public ESurfaceEditorList,
                      public EEditorAmbientList,
                      public EBridgeEditorList {
 public:
  // The dialogs made (hidden), the modes' rows filled, the hooks joined,
  // the fire objects' services installed.
  explicit EMapModeTools(EEditor& editor);
  // The services given back; the dialogs deleted.
  ~EMapModeTools() override;
  EMapModeTools(const EMapModeTools&) = delete;
  EMapModeTools& operator=(const EMapModeTools&) = delete;

  void AddToFireObjectList(EFireObject* fire) override;
  bool IsFireObjectDialogShown() const override;
  void AddLiquid(ELiquid* liquid) override;
  void AddDetailPolygon(EDetailPolygon* polygon) override;
  void AddAmbientPolygon(EAmbientPolygon* polygon) override;
  void AddInstallPoint(EBridgeInstallPointActor* point) override;

  // A force field or volume read while the editor runs.
  void AddForceField(EForceField* field);
  void AddForceVolume(EForceVolume* volume);

  // Before a map loads: every tool's list emptied.
  void Reset();
  // After a change of mod: the file lists read again.
  void RefreshLists();

  EBurningObjectsDialog* GetBurningObjects() const { return m_burning.get(); }
  EFireObjectDialog* GetFireObjectDialog() const { return m_fireObject.get(); }
  ELiquidsDialog* GetLiquids() const { return m_liquids.get(); }
  EDetailPolygonsDialog* GetDetailPolygons() const { return m_detailPolygons.get(); }
  EAmbientPolygonsDialog* GetAmbientPolygons() const { return m_ambientPolygons.get(); }
  EForcesDialog* GetForces() const { return m_forces.get(); }
  EForceFieldDialog* GetForceFieldDialog() const { return m_forceField.get(); }
  EForceVolumeDialog* GetForceVolumeDialog() const { return m_forceVolume.get(); }
  EBridgeInstallPointsDialog* GetBridgeInstallPoints() const { return m_bridgePoints.get(); }

 private:
  std::unique_ptr<EFireObjectDialog> m_fireObject;
  std::unique_ptr<EBurningObjectsDialog> m_burning;
  std::unique_ptr<ELiquidsDialog> m_liquids;
  std::unique_ptr<EDetailPolygonsDialog> m_detailPolygons;
  std::unique_ptr<EAmbientPolygonsDialog> m_ambientPolygons;
  std::unique_ptr<EForceFieldDialog> m_forceField;
  std::unique_ptr<EForceVolumeDialog> m_forceVolume;
  std::unique_ptr<EForcesDialog> m_forces;
  std::unique_ptr<EBridgeInstallPointsDialog> m_bridgePoints;
};
