// EPrototypeManager: every prototype file of the active modification, filed
// by category (the prototype type 0..6), folder and file path, built from the
// folder tree under "mod:Prototypes". Prototypes are loaded on first use and
// found by path for the whole program; the manager owns the loaded ones.
// Folder names and paths are compared without regard to case.
//
// A prototype that is still referenced (by a child record of another
// prototype, or by an object made from it) is never freed: the manager keeps
// it loaded where it would unload it, and where it has to let go of it (a
// rescan, a removal) the prototype frees itself at its last release.
//
// The singleton is made on first use and installs itself as the children's
// EPrototypeLookup. Main thread only.
#pragma once

#include "baselib/system/BLSingleton.h"
#include "baselib/text/BLString.h"
#include "world/prototypes/EPrototypeChild.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class EPrototype;

class EPrototypeManager : public BLSingleton, public EPrototypeLookup {
 public:
  static constexpr int kNumCategories = 7;
  // Path -> the loaded prototype, null while not loaded.
  using PathMap = std::map<BLString, EPrototype*, BLNameLess>;
  using FolderMap = std::map<BLString, PathMap, BLNameLess>;
  // Path -> whether the prototype was found.
  using KeepSet = std::map<BLString, bool, BLNameLess>;

  static EPrototypeManager* GetInstance();
  // Shut-down, and a fresh manager for each test: frees the registry.
  static void DestroyInstance();

  // The first folder holding path, in category and folder order; the
  // prototype is loaded and its children resolved on first use. Null, with
  // "?Prototype not found: %s", when no folder holds it.
  EPrototype* FindPrototype(const char* path) override;
  int GetFolderCount(int category) const;
  // Empty when out of range.
  BLString GetFolderName(int category, int index) const;
  int GetPrototypeCount(int category, const char* folder) const;
  // The index-th path's prototype, loaded as by FindPrototype; null when the
  // category, folder or index does not exist.
  EPrototype* GetPrototype(int category, const char* folder, int index);
  BLString GetPrototypePath(int category, const char* folder, int index) const;
  // Empty outside 0..6.
  BLString GetCategoryName(int category) const;
  // The first category whose folder name equals name; 0 when none.
  int FindCategoryByName(const char* name) const;
  // The prototype of the first registration of path when it is loaded;
  // null otherwise. Loads nothing.
  EPrototype* FindLoaded(const char* path) const;

  // Clear, then the registry anew from "mod:Prototypes".
  void Rescan();
  // Lets go of every loaded prototype and forgets every folder.
  void Clear();
  void AddEntry(int category, const char* folder, const char* path);
  // Made with its category when missing. Changes made through the map are
  // seen by lookups after the next registry call.
  PathMap& GetFolder(int category, const char* folder);
  // False when the folder exists; otherwise makes "mod:Prototypes/%s/%s/"
  // (except for the part categories 4 and 6) and registers it empty.
  bool AddFolder(int category, const char* folder);
  // A new prototype named by path's file title, registered loaded and
  // saved; null when the folder holds path already.
  EPrototype* CreatePrototype(int category, const char* folder, const char* path);
  // Forgets p (deleting its file when asked); false when p is not
  // registered.
  bool RemovePrototype(EPrototype* p, bool deleteFile);
  // Does nothing; false.
  bool DropPrototype(int category, const char* path);
  void SaveAll();

  // The prototypes a running game keeps across map loads: keepSet anew from
  // the list's "prototype" elements. False when the list does not load
  // (keepSet is then empty).
  bool LoadPrecacheList(const char* file);
  // Unloads every prototype that is not in keepSet and that nothing kept
  // or referenced reaches through child records.
  void UnloadUnused();
  void KeepChildPrototypes(const std::vector<std::unique_ptr<EPrototypeChild>>& children);
  const KeepSet& GetKeepSet() const { return m_keepSet; }

  // genprototypes: a prototype for every model under "mod:Models/" that no
  // prototype uses.
  void GeneratePrototypes();
  // The ".o3o" files under dir, recursively.
  void CollectModelFiles(const char* dir, std::vector<BLString>* files) const;
  // checkprototypes: loads and saves every prototype file.
  void CheckPrototypes();

 private:
  template <class T>
  friend class BLSingletonOf;
  EPrototypeManager();
  ~EPrototypeManager() override;

  // The slot of path's first registration, or null.
  EPrototype** FindSlot(const char* path, int* category, BLString* folder);
  EPrototype* Load(EPrototype*& slot, int category, const BLString& folder, const BLString& path);
  // Unloads the loaded prototypes for which keep answers false and that no
  // kept prototype and no outside reference reaches. With release set,
  // the reached ones are let go of too and freed by their last release.
  void Unload(const std::function<bool(const BLString& path)>& keep, bool release);
  void CheckPrototypeFolder(const BLString& parent, const BLString& name);
  void CheckPrototypeFile(const BLString& path);

  // The case-folded path -> its first registration, in category and folder
  // order: what FindPrototype would find by walking every folder. Made on
  // the first lookup after the registry changed.
  struct IndexEntry {
    int category;
    const BLString* folder;
    EPrototype** slot;
  };
  void BuildIndex();
  void InvalidateIndex() { m_indexValid = false; }

  std::map<int, BLString> m_categoryNames;
  std::map<int, FolderMap> m_categories;
  KeepSet m_keepSet;
  std::unordered_map<std::string, IndexEntry> m_index;
  bool m_indexValid = false;
};

// Visits every child record of p: its children and the parts of vehicles
// and enterable houses.
void ForEachPrototypeChildRecord(EPrototype& p, const std::function<void(EPrototypeChild&)>& visit);
