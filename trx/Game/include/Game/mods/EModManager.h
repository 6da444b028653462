// EModManager: the installed modifications (folders below fs_execdir +
// fs_modpath, each with an optional "txmod.info") and the switch of the
// active one (tx_mod), after which everything read from "mod:" is read
// again. The program keeps one (its singleton guard); while it exists it is
// the instance the "switchmod" command uses.
// Main thread only.
#pragma once

#include "baselib/system/BLSingleton.h"
#include "baselib/text/BLString.h"
#include "baselib/text/BLWString.h"

#include <cstddef>
#include <memory>
#include <vector>

// One installed mod.
struct EModInfo {
  // The folder's name, the mod's key.
  BLString folder;
  // "name" of the info file, else the folder name.
  BLWString name;
  // "author", else "unknown".
  BLWString author;
  // The host path of the folder's "txmod.dds" (fs_execdir + fs_modpath +
  // folder + "/txmod.dds"), for the mods screen.
  BLString preview;
  BLWString comment;
};

// What a change of mod reads again, in this order: prototypes, materials
// ("mod:/Specs/materials.xml"), terrain classes ("mod:Specs/terrain.xml";
// only when a mod is chosen), then the editor's new default map or the
// game's default map, the gamma ramp, the unit commands and the squad
// vehicle catalogue. The default reaches the prototypes, the scene's
// materials, the gamma ramp and the command manager; the program sets the
// terrain, map and catalogue hooks.
class EModReloads {
 public:
  virtual ~EModReloads() = default;
  virtual void RescanPrototypes();
  virtual void LoadMaterials();
  virtual void ReloadTerrain() {}
  // The editor's new default map when the editor runs, else the game's
  // default map when a game runs.
  virtual void LoadDefaultMap() {}
  virtual void ReloadGammaRamp();
  virtual void SwitchCommands();
  // The squad vehicle catalogue's Reload, when it exists.
  virtual void ReloadSquadCatalogue();

  // Never null; Set(nullptr) installs the default again.
  static EModReloads* Get();
  static void Set(EModReloads* reloads);
};

class EModManager : public BLSingleton {
 public:
  using ModList = std::vector<std::unique_ptr<EModInfo>>;

  EModManager();
  ~EModManager() override;
  EModManager(const EModManager&) = delete;
  EModManager& operator=(const EModManager&) = delete;

  // The program's mod list.
  static EModManager* MakeDefault();
  // The one that exists (the first made); null when none.
  static EModManager* GetInstance();

  // The start-up's scan.
  virtual void ScanMods() { Scan(); }
  // Appends a record for every folder of the mods folder but "CVS" (any
  // case) and names beginning with "."; files are ignored. Prints "mod
  // found: %s" for each.
  void Scan();
  // Empties the list and scans again.
  void Rescan();
  // The mod whose folder (any case) or, failing that, whose name equals
  // name becomes active and the reload chain runs; without a match no mod
  // is active (nothing happens when none was).
  void SelectMod(const BLWString& name);
  // The record whose folder equals the name (any case); null when none.
  const EModInfo* FindFolder(const char* folder) const;
  const ModList& GetMods() const { return m_mods; }

  // The fields of an info file's bytes for the folder: name, author and
  // comment of the first element's first "mod" element; the defaults when
  // the bytes are not a document. The preview stays as it is.
  static void ReadModInfo(const void* data, size_t size, const BLString& folder, EModInfo* info);

 private:
  ModList m_mods;
};
