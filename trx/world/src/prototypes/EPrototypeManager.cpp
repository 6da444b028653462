/*
 * Keeps the registry of prototype files, grouped by category and folder, and loads each prototype
 * when it is first asked for. Rescan fills the registry with paths whose pointer is null;
 * FindPrototype and GetPrototype load through Load, which also resolves the children and so pulls
 * in further prototypes. Lookups by path use an index of addresses inside the registry maps, which
 * is rebuilt on demand after registrations change. Unload frees what is neither kept nor used from
 * outside, including prototypes that refer to each other in a circle. LoadPrecacheList has to run
 * before UnloadUnused for its keep set to count.
 */
#include "world/prototypes/EPrototypeManager.h"

#include "baselib/console/BLCommand.h"
#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFileSystem.h"
#include "baselib/text/BLSplitPath.h"
#include "baselib/xml/XmlDocument.h"
#include "prototypes/PrototypeListing.h"
#include "world/prototypes/EHousePrototype.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EVehiclePrototype.h"

#include <set>
#include <string>
#include <unordered_map>

namespace {

BLSingletonGuard<EPrototypeManager> g_guard;

bool CheckPrototypesCommand(const BLString&) {
  EPrototypeManager::GetInstance()->CheckPrototypes();
  return true;
}

bool GeneratePrototypesCommand(const BLString&) {
  EPrototypeManager::GetInstance()->GeneratePrototypes();
  return true;
}

BLCommand g_checkPrototypes("checkprototypes", CheckPrototypesCommand);
BLCommand g_generatePrototypes("genprototypes", GeneratePrototypesCommand);

// The name of a file from its last '_' on (the whole name without one)
// begins with one of the part markers.
bool HasVehiclePartMarker(const BLString& file) {
  // Only the last underscore matters: "truck_door1.txp" gives "_door1.txp" and is a part, while
  // "truck_door_x.txp" gives "_x.txp" and is not.
  const std::string name = file.GetText();
  const size_t underscore = name.find_last_of('_');
  const std::string tail = underscore == std::string::npos ? name : name.substr(underscore);
  for (const char* marker : {"_super", "_door", "_wheel"}) {
    const size_t n = std::char_traits<char>::length(marker);
    // The length test keeps a tail shorter than the marker from being compared. The comparison
    // ignores case, so "_Door" counts as well.
    if (tail.size() >= n && BLStrICmp(tail.substr(0, n).c_str(), marker) == 0) return true;
  }
  return false;
}

// Registers every file matching pattern in each sub-folder of dir, in the
// folder named like the sub-folder, or in folder when one is given.
void RegisterFiles(EPrototypeManager& manager, int category, const char* dir, const char* pattern,
                   const char* folder, bool skipVehicleParts = false) {
  for (const BLString& sub : prototype_listing::ListSubfolders(dir)) {
    const BLString subDir = BLString(dir) + "/" + sub;
    for (const BLString& file : prototype_listing::ListFiles(subDir.GetText(), pattern)) {
      if (skipVehicleParts && HasVehiclePartMarker(file)) continue;
      // The full path is the key, even where the folder is a given one: with folder "Wheels", a
      // file in the sub-folder Cars is listed under Wheels but keeps Cars in its path.
      manager.AddEntry(category, folder ? folder : sub.GetText(), (subDir + "/" + file).GetText());
    }
  }
}

}  // namespace

// The extra lists are chosen by the object's class and not by its type field. Unload relies on
// every record being visited exactly once: a skipped one would make its reference look like a use
// from outside and keep the target loaded. Only the ceiling may be null.
void ForEachPrototypeChildRecord(EPrototype& p,
                                 const std::function<void(EPrototypeChild&)>& visit) {
  for (const auto& child : p.children) visit(*child);
  if (auto* vehicle = dynamic_cast<EVehiclePrototype*>(&p)) {
    for (const auto* parts : {&vehicle->wheels, &vehicle->doors, &vehicle->superstructures}) {
      for (const auto& part : *parts) visit(*part);
    }
  } else if (auto* house = dynamic_cast<EHousePrototype*>(&p)) {
    if (house->ceiling) visit(*house->ceiling);
    for (const auto* parts : {&house->walls, &house->doors}) {
      for (const auto& part : *parts) visit(*part);
    }
  }
}

EPrototypeManager* EPrototypeManager::GetInstance() {
  return BLSingletonOf<EPrototypeManager>::Get();
}

void EPrototypeManager::DestroyInstance() {
  BLSingletonOf<EPrototypeManager>::Destroy();
}

// Categories 3 and 4 share a name, and so do 5 and 6, so a name does not identify a category.
// Installing the manager as the lookup is what lets child records resolve their file names.
EPrototypeManager::EPrototypeManager() {
  const char* names[kNumCategories] = {"Objects",  "Persons",    "Houses",    "Vehicles",
                                       "Vehicles", "OpenHouses", "OpenHouses"};
  for (int i = 0; i < kNumCategories; ++i) m_categoryNames[i] = names[i];
  EPrototypeLookup::SetInstance(this);
}

// The prototypes go while the lookup is still in place. It is taken out only if it is still this
// manager, so that one installed later is not removed.
EPrototypeManager::~EPrototypeManager() {
  Clear();
  if (EPrototypeLookup::GetInstance() == this) EPrototypeLookup::SetInstance(nullptr);
}

namespace {

// The key of a path in the index: its ASCII letters folded, as the
// registry's case-insensitive order compares them.
std::string IndexKey(const char* path) {
  // "mod:Prototypes/Houses/A.txp" becomes "mod:prototypes/houses/a.txp". Slashes are left alone,
  // so a path written with backslashes is a different key.
  std::string key = path;
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

}  // namespace

// The entries point at the folder names and prototype slots inside the maps. Adding or removing
// registrations therefore has to invalidate the index, but filling or emptying a slot does not,
// since its address stays the same.
void EPrototypeManager::BuildIndex() {
  m_index.clear();
  for (auto& [id, folders] : m_categories) {
    for (auto& [folderName, paths] : folders) {
      for (auto& [path, p] : paths) {
        // The first registration in walking order wins.
        m_index.emplace(IndexKey(path.GetText()), IndexEntry{id, &folderName, &p});
      }
    }
  }
  m_indexValid = true;
}

// Returns the address of the slot, which separates two cases: a null result means the path is not
// registered, while a slot holding null means it is registered but not loaded. The two out
// parameters are optional and stay untouched when nothing is found.
EPrototype** EPrototypeManager::FindSlot(const char* path, int* category, BLString* folder) {
  if (path == nullptr) return nullptr;
  if (!m_indexValid) BuildIndex();
  auto it = m_index.find(IndexKey(path));
  if (it == m_index.end()) return nullptr;
  if (category) *category = it->second.category;
  if (folder) *folder = *it->second.folder;
  return it->second.slot;
}

EPrototype* EPrototypeManager::Load(EPrototype*& slot, int category, const BLString& folder,
                                    const BLString& path) {
  // An earlier failure left the slot null, so a later request tries the file again.
  if (slot != nullptr) return slot;
  slot = LoadPrototype(category, folder.GetText(), path.GetText());
  // The pointer is stored before the children resolve, so that a child that
  // names its own parent (at any depth) finds it instead of loading it again
  // without end.
  if (slot != nullptr) slot->ResolveChildren();
  return slot;
}

// Loads on demand. The log line covers only paths that are not registered; a registered file that
// does not load returns null without one from here.
EPrototype* EPrototypeManager::FindPrototype(const char* path) {
  int category = 0;
  BLString folder;
  EPrototype** slot = FindSlot(path, &category, &folder);
  if (slot == nullptr) {
    BLGetConsole()->PrintLog("?Prototype not found: %s", path ? path : "");
    return nullptr;
  }
  return Load(*slot, category, folder, BLString(path));
}

// Never loads anything, so null can mean unregistered or just not loaded. The cast is needed
// because FindSlot may first have to build the index.
EPrototype* EPrototypeManager::FindLoaded(const char* path) const {
  EPrototype** slot = const_cast<EPrototypeManager*>(this)->FindSlot(path, nullptr, nullptr);
  return slot ? *slot : nullptr;
}

int EPrototypeManager::GetFolderCount(int category) const {
  auto it = m_categories.find(category);
  return it == m_categories.end() ? 0 : static_cast<int>(it->second.size());
}

// The index follows the order of the map, so adding or removing a folder can shift it. An index
// out of range gives an empty name.
BLString EPrototypeManager::GetFolderName(int category, int index) const {
  auto it = m_categories.find(category);
  if (it == m_categories.end() || index < 0 || index >= static_cast<int>(it->second.size())) {
    return BLString();
  }
  auto folder = it->second.begin();
  std::advance(folder, index);
  return folder->first;
}

int EPrototypeManager::GetPrototypeCount(int category, const char* folder) const {
  auto it = m_categories.find(category);
  if (it == m_categories.end() || folder == nullptr) return 0;
  auto f = it->second.find(folder);
  return f == it->second.end() ? 0 : static_cast<int>(f->second.size());
}

// Loads the entry if needed, unlike GetPrototypePath, which takes the same index and can list a
// folder without loading from it.
EPrototype* EPrototypeManager::GetPrototype(int category, const char* folder, int index) {
  auto it = m_categories.find(category);
  if (it == m_categories.end() || folder == nullptr) return nullptr;
  auto f = it->second.find(folder);
  if (f == it->second.end() || index < 0 || index >= static_cast<int>(f->second.size())) {
    return nullptr;
  }
  auto entry = f->second.begin();
  std::advance(entry, index);
  return Load(entry->second, category, f->first, entry->first);
}

BLString EPrototypeManager::GetPrototypePath(int category, const char* folder, int index) const {
  auto it = m_categories.find(category);
  if (it == m_categories.end() || folder == nullptr) return BLString();
  auto f = it->second.find(folder);
  if (f == it->second.end() || index < 0 || index >= static_cast<int>(f->second.size())) {
    return BLString();
  }
  auto entry = f->second.begin();
  std::advance(entry, index);
  return entry->first;
}

BLString EPrototypeManager::GetCategoryName(int category) const {
  auto it = m_categoryNames.find(category);
  return it == m_categoryNames.end() ? BLString() : it->second;
}

// An unknown or null name gives 0, which is also the number of Objects.
int EPrototypeManager::FindCategoryByName(const char* name) const {
  if (name == nullptr) return 0;
  for (const auto& [id, categoryName] : m_categoryNames) {
    if (BLStrICmp(categoryName.GetText(), name) == 0) return id;
  }
  return 0;
}

// Categories 4 and 6 gather parts from all sub-folders into folders named after the kind of part,
// while 0 to 3 keep the sub-folder names and 5 uses a single unnamed folder. The pass for category
// 3 matches every vehicle file, so it needs the flag that leaves out the parts.
void EPrototypeManager::Rescan() {
  Clear();
  RegisterFiles(*this, 0, "mod:Prototypes/Objects", "*.txp", nullptr);
  RegisterFiles(*this, 1, "mod:Prototypes/Persons", "*.txp", nullptr);
  RegisterFiles(*this, 2, "mod:Prototypes/Houses", "*.txp", nullptr);
  RegisterFiles(*this, 4, "mod:Prototypes/Vehicles", "*_door*.txp", "Doors");
  RegisterFiles(*this, 4, "mod:Prototypes/Vehicles", "*_wheel*.txp", "Wheels");
  RegisterFiles(*this, 4, "mod:Prototypes/Vehicles", "*_super*.txp", "Superstructures");
  RegisterFiles(*this, 3, "mod:Prototypes/Vehicles", "*.txp", nullptr, true);
  RegisterFiles(*this, 6, "mod:Prototypes/OpenHouses", "*_ceiling.txp", "Ceilings");
  RegisterFiles(*this, 6, "mod:Prototypes/OpenHouses", "*_wall*.txp", "Walls");
  RegisterFiles(*this, 6, "mod:Prototypes/OpenHouses", "*_door*.txp", "Doors");
  RegisterFiles(*this, 5, "mod:Prototypes/OpenHouses", "*_floor.txp", "");
}

// The maps hold plain pointers, so the prototypes must be freed or released before the entries are
// erased. One still in use elsewhere lives on outside the registry, and a later request for its
// path, once registered again, loads a separate object.
void EPrototypeManager::Clear() {
  Unload([](const BLString&) { return false; }, true);
  m_categories.clear();
  InvalidateIndex();
}

// A path that is already registered keeps its slot, so adding it twice does not lose a loaded
// prototype.
void EPrototypeManager::AddEntry(int category, const char* folder, const char* path) {
  if (path == nullptr) return;
  PathMap& paths = GetFolder(category, folder);
  if (paths.emplace(BLString(path), nullptr).second) InvalidateIndex();
}

// Creates the category and the folder when they are missing, which is why the index is dropped
// before the result is known. A null folder means the unnamed one.
EPrototypeManager::PathMap& EPrototypeManager::GetFolder(int category, const char* folder) {
  InvalidateIndex();
  return m_categories[category][BLString(folder ? folder : "")];
}

bool EPrototypeManager::AddFolder(int category, const char* folder) {
  if (folder == nullptr) return false;
  FolderMap& folders = m_categories[category];
  if (folders.count(folder) != 0) return false;
  // The folders of these two categories are groupings by kind of part and have no directory of
  // their own.
  if (category != 4 && category != 6) {
    const BLString dir("mod:Prototypes/%s/%s/", GetCategoryName(category), folder);
    prototype_listing::MakeDirectories(dir.GetText());
  }
  folders.emplace(BLString(folder), PathMap());
  InvalidateIndex();
  return true;
}

EPrototype* EPrototypeManager::CreatePrototype(int category, const char* folder, const char* path) {
  if (path == nullptr) return nullptr;
  PathMap& paths = GetFolder(category, folder);
  // A path that is registered but not loaded is refused too, so an existing file is not replaced
  // by a new prototype.
  if (paths.count(path) != 0) return nullptr;
  const BLSplitPath split{BLString(path)};
  EPrototype* p = ::CreatePrototype(category, folder, split.name.GetText(), path);
  if (p == nullptr) return nullptr;
  paths.emplace(BLString(path), p);
  InvalidateIndex();
  // Saved at once, so that the registered path has a file behind it before anyone asks to load it.
  p->Save();
  return p;
}

// The entry is found by the prototype's own type, folder and file, so these must still be what it
// was registered under. If they are not, nothing is deleted or released and the result is false.
bool EPrototypeManager::RemovePrototype(EPrototype* p, bool deleteFile) {
  if (p == nullptr) return false;
  auto category = m_categories.find(p->type);
  if (category == m_categories.end()) return false;
  auto folder = category->second.find(p->folder);
  if (folder == category->second.end()) return false;
  auto entry = folder->second.find(p->file);
  if (entry == folder->second.end()) return false;
  if (deleteFile) BLFileSystem::GetInstance()->Delete(p->file.GetText());
  // Taken out before the erase destroys the slot. It may be null or a different object from p if p
  // was not obtained from this slot; a different one is released as well, since no entry will hold
  // it any more.
  EPrototype* registered = entry->second;
  folder->second.erase(entry);
  InvalidateIndex();
  // One that is still referenced goes at its last release.
  if (registered != nullptr && registered != p) registered->ReleaseOwnership();
  p->ReleaseOwnership();
  return true;
}

bool EPrototypeManager::DropPrototype(int, const char*) {
  return false;
}

void EPrototypeManager::SaveAll() {
  for (auto& [id, folders] : m_categories) {
    for (auto& [folderName, paths] : folders) {
      for (auto& [path, p] : paths) {
        // Only loaded prototypes are written; saving does not load the others.
        if (p) p->Save();
      }
    }
  }
}

void EPrototypeManager::KeepChildPrototypes(
    const std::vector<std::unique_ptr<EPrototypeChild>>& records) {
  for (const auto& record : records) {
    // Keyed by the file of the linked prototype, so a record that did not resolve adds nothing.
    if (record->prototype) m_keepSet[record->prototype->file] = true;
  }
}

bool EPrototypeManager::LoadPrecacheList(const char* file) {
  // Cleared before the file is tried, so after a failed load no path is kept by an earlier list.
  m_keepSet.clear();
  XmlDocument document;
  if (file == nullptr || !document.LoadFile(file)) return false;
  const XmlElement* root = document.FirstChildElement();
  if (root == nullptr) return false;
  BLGetConsole()->PrintLog("!Precaching prototypes");
  for (const XmlElement* e = root->FirstChildElement("prototype"); e;
       e = e->NextSiblingElement("prototype")) {
    const char16_t* attribute = e->Attribute("filepath");
    if (attribute == nullptr || attribute[0] == 0) continue;
    // Paths in the list are relative: "Objects/a.txp" becomes "mod:Prototypes/Objects/a.txp".
    const BLString path = BLString("mod:Prototypes/") + XmlString(attribute).ToNarrow();
    EPrototype* p = FindPrototype(path.GetText());
    if (p != nullptr) {
      // Only direct children are entered. Deeper ones need no entry, because Unload follows the
      // records of a kept prototype to any depth.
      KeepChildPrototypes(p->children);
      // The parts by the prototype type, as the class of the type holds them.
      if (auto* vehicle = dynamic_cast<EVehiclePrototype*>(p); vehicle && p->type == 3) {
        KeepChildPrototypes(vehicle->wheels);
        KeepChildPrototypes(vehicle->doors);
        KeepChildPrototypes(vehicle->superstructures);
      } else if (auto* house = dynamic_cast<EHousePrototype*>(p); house && p->type == 5) {
        KeepChildPrototypes(house->doors);
        KeepChildPrototypes(house->walls);
        if (house->ceiling && house->ceiling->prototype) {
          m_keepSet[house->ceiling->prototype->file] = true;
        }
      }
    }
    // The path is entered even when it did not load, with the value false. UnloadUnused asks only
    // whether the key is there.
    m_keepSet[path] = p != nullptr;
  }
  return true;
}

// Survivors stay registered and owned. With an empty keep set, what remains is what is referenced
// from outside and everything that reaches.
void EPrototypeManager::UnloadUnused() {
  Unload([this](const BLString& path) { return m_keepSet.count(path) != 0; }, false);
}

// Reference counts alone cannot free two prototypes that name each other, so this marks what is in
// use and deletes the rest. With release set, the marked ones leave the registry too and live only
// as long as their references. Either way the paths stay registered, with their slots emptied.
void EPrototypeManager::Unload(const std::function<bool(const BLString& path)>& keep,
                               bool release) {
  // Every loaded registration, and how many of each prototype's references
  // come from the child records of the registry's own prototypes.
  struct Loaded {
    EPrototype** slot;
    const BLString* path;
  };
  std::vector<Loaded> loaded;
  std::unordered_map<EPrototype*, int> internal;
  for (auto& [id, folders] : m_categories) {
    for (auto& [folderName, paths] : folders) {
      for (auto& [path, p] : paths) {
        if (p == nullptr) continue;
        loaded.push_back({&p, &path});
        internal.emplace(p, 0);
      }
    }
  }
  for (const Loaded& l : loaded) {
    ForEachPrototypeChildRecord(**l.slot, [&internal](EPrototypeChild& child) {
      // A record without a link matches nothing, as null is never entered, and neither does a link
      // to a prototype outside the registry.
      auto it = internal.find(child.prototype);
      if (it != internal.end()) ++it->second;
    });
  }
  // Reached: the kept prototypes, those referenced from outside the
  // registry, and whatever their child records reach, at any depth.
  std::set<EPrototype*> reached;
  std::vector<EPrototype*> pending;
  for (const Loaded& l : loaded) {
    EPrototype* p = *l.slot;
    // A count above the internal one means a user elsewhere: with two records pointing here and a
    // count of 3, one reference comes from outside. Two prototypes that only name each other have
    // a count of 1 and an internal count of 1, so neither starts the walk.
    if (keep(*l.path) || p->GetRefCount() > internal[p]) pending.push_back(p);
  }
  while (!pending.empty()) {
    EPrototype* p = pending.back();
    pending.pop_back();
    // A prototype can be queued many times but is expanded once, which also ends the walk in a
    // circle of references.
    if (!reached.insert(p).second) continue;
    ForEachPrototypeChildRecord(*p, [&](EPrototypeChild& child) {
      if (child.prototype && internal.count(child.prototype)) pending.push_back(child.prototype);
    });
  }
  // The rest is referenced at most by itself: it goes at once, in any order
  // (a prototype that goes detaches the records that point to it).
  std::vector<EPrototype*> doomed;
  std::vector<EPrototype*> released;
  for (const Loaded& l : loaded) {
    EPrototype* p = *l.slot;
    // The slot is emptied before the object goes, so the registry never holds a pointer to a freed
    // prototype and the next request loads the file afresh.
    if (reached.count(p) == 0) {
      doomed.push_back(p);
      *l.slot = nullptr;
    } else if (release) {
      released.push_back(p);
      *l.slot = nullptr;
    }
  }
  // Runs after the loop because that loop still reads the slots. Deleting one prototype drops its
  // references to others, but those still have their owner and so stay valid until their own turn.
  for (EPrototype* p : doomed) delete p;
  // For the same reason, letting go of one here cannot free another that is still waiting in this
  // list.
  for (EPrototype* p : released) p->ReleaseOwnership();
}
