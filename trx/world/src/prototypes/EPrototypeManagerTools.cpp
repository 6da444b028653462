// The prototype manager's developer commands: genprototypes and
// checkprototypes.
#include "baselib/console/BLConsole.h"
#include "baselib/text/BLSplitPath.h"
#include "gfx/engine/RendererVars.h"
#include "prototypes/PrototypeListing.h"
#include "world/prototypes/EPhysicsObject.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/prototypes/EPrototypeManagerServices.h"

#include <string>

namespace {

// The size is tested before the substr, since for a text shorter than the tail text.size() - n
// would wrap around to a huge start position. With the tail ".o3o", "tree.O3O" matches and "o3o"
// does not.
bool EndsWithNoCase(const std::string& text, const char* tail) {
  const size_t n = std::char_traits<char>::length(tail);
  return text.size() >= n && BLStrICmp(text.substr(text.size() - n).c_str(), tail) == 0;
}

}  // namespace

// Walks the tree depth first and appends to files without clearing it. The entry name is joined on
// directly, so dir must end with a slash; the recursion adds one for each subfolder.
void EPrototypeManager::CollectModelFiles(const char* dir, std::vector<BLString>* files) const {
  for (const prototype_listing::Entry& entry : prototype_listing::List(dir, "*")) {
    std::string path = std::string(dir) + entry.name.GetText();
    if (entry.directory) {
      CollectModelFiles((path + "/").c_str(), files);
      continue;
    }
    if (!EndsWithNoCase(path, ".o3o")) continue;
    // For a dir that begins with "base:", the five characters of the prefix are swapped:
    // "base:Models/a.o3o" is listed as "mod:Models/a.o3o", the form whose prefix
    // GeneratePrototypes tests.
    if (path.compare(0, 5, "base:") == 0) path = "mod:" + path.substr(5);
    files->emplace_back(path.c_str());
  }
}

// Works by elimination: lists the model files, strikes off those that a registered prototype
// names, then creates and saves a prototype for each usable one left over.
void EPrototypeManager::GeneratePrototypes() {
  std::vector<BLString> models;
  CollectModelFiles("mod:Models/", &models);

  // Every registered prototype, loaded, takes its model off the list. The
  // registry is walked through copies of its keys, since loading resolves
  // children and may print, but never changes the registry.
  for (int category = 0; category < kNumCategories; ++category) {
    for (int f = 0; f < GetFolderCount(category); ++f) {
      const BLString folder = GetFolderName(category, f);
      for (int i = 0; i < GetPrototypeCount(category, folder.GetText()); ++i) {
        EPrototype* p = GetPrototype(category, folder.GetText(), i);
        if (p == nullptr) continue;
        bool found = false;
        // The break has to follow the erase directly, because erase invalidates the iterator that
        // the loop would go on to advance.
        for (auto it = models.begin(); it != models.end(); ++it) {
          if (BLStrICmp(it->GetText(), p->modelName.GetText()) == 0) {
            models.erase(it);
            found = true;
            break;
          }
        }
        if (!found) {
          BLGetConsole()->PrintLog("Scan for new models: Model %s used by prototype %s not found.",
                                   p->modelName, p->name);
        }
      }
    }
  }

  static const std::string kModels = "mod:Models/";
  for (const BLString& model : models) {
    const std::string modelPath = model.GetText();
    // The cutting below counts characters from the length of this prefix, so a path that does not
    // start with it, in whatever case, is passed over.
    if (modelPath.size() < kModels.size() ||
        BLStrICmp(modelPath.substr(0, kModels.size()).c_str(), kModels.c_str()) != 0) {
      continue;
    }
    // The category from the first folder below "mod:Models/", the folder
    // from the second.
    const std::string rest = modelPath.substr(kModels.size());
    // For "mod:Models/Vehicles/Cars/a_b.o3o" the rest is "Vehicles/Cars/a_b.o3o", first is 8 and
    // second is 13, which gives the category name "Vehicles" and the folder "Cars". A model lying
    // directly in "mod:Models/" leaves both empty, and one a single folder deep leaves the folder
    // empty.
    const size_t first = rest.find('/');
    const std::string categoryName = first == std::string::npos ? "" : rest.substr(0, first);
    const size_t second =
        first == std::string::npos ? std::string::npos : rest.find('/', first + 1);
    const std::string folder =
        second == std::string::npos ? "" : rest.substr(first + 1, second - first - 1);
    const int category = FindCategoryByName(categoryName.c_str());

    // Starting one character early keeps the slash: the example becomes
    // "mod:Prototypes/Vehicles/Cars/a_b.o3o", then ends in ".txp". Cutting four characters is
    // enough because CollectModelFiles lists nothing but names ending in ".o3o".
    std::string path = "mod:Prototypes" + modelPath.substr(kModels.size() - 1);
    path = path.substr(0, path.size() - 4) + ".txp";
    const BLSplitPath split{model};
    const std::string title = split.name.GetText();
    // Models with these endings get no prototype of their own; they are left out before a folder
    // is made for them.
    if (EndsWithNoCase(title, "_hbrnd") || EndsWithNoCase(title, "_fbrnd")) continue;
    std::string name = title;
    for (char& c : name) {
      if (c == '_') c = ' ';
    }
    // Added after the underscores were replaced, so that the prefix keeps its own: "a_b" becomes
    // "_new_ a b".
    name = "_new_ " + name;

    prototype_listing::MakeDirectories(path.c_str());
    EPrototype* p = CreatePrototype(category, folder.c_str(), path.c_str());
    if (p == nullptr) {
      BLGetConsole()->PrintLog("!Unable to create prototype %s", path.c_str());
      continue;
    }
    p->name = name.c_str();
    p->modelName = model;
    p->placement = 1;  // PLACEMENT_AXISALIGNED
    p->Save();
    BLGetConsole()->PrintLog("Created prototype for model %s", model);
  }
}

// Runs over the whole prototype folder and rewrites each file that loads. The log setting is
// remembered first and put back at the end, and the input devices are released for the same
// stretch, so an early return added in between would leave both changed.
void EPrototypeManager::CheckPrototypes() {
  const bool ostralog = s_ostralog.m_boolValue;
  s_ostralog.SetBool(false);
  EPrototypeInputDevices::Get()->UnacquireDevices();

  for (const prototype_listing::Entry& entry : prototype_listing::List("mod:Prototypes", "*.*")) {
    if (entry.directory) {
      CheckPrototypeFolder("mod:Prototypes", entry.name);
    } else {
      CheckPrototypeFile(entry.name);
    }
  }

  EPrototypeInputDevices::Get()->AcquireDevices();
  s_ostralog.SetBool(ostralog);
  BLGetConsole()->PrintLog("!QUIT PROGRAM NOW!");
}

// Passes its own joined path down as the next parent, so the path grows by one level per call:
// "mod:Prototypes", then "mod:Prototypes/Vehicles", and so on.
void EPrototypeManager::CheckPrototypeFolder(const BLString& parent, const BLString& name) {
  const BLString dir = parent + "/" + name;
  BLGetConsole()->PrintLog("Checking subdir %s", dir);
  for (const prototype_listing::Entry& entry : prototype_listing::List(dir.GetText(), "*.*")) {
    if (entry.directory) {
      CheckPrototypeFolder(dir, entry.name);
    } else {
      CheckPrototypeFile(dir + "/" + entry.name);
    }
  }
}

// Loads one prototype, drops commands that the registry does not know, switches its physics object
// to the physics geometry, saves it and then tries to unload it. Files without the ".txp" ending
// are passed over silently; one that fails to load is reported and left unsaved.
void EPrototypeManager::CheckPrototypeFile(const BLString& path) {
  if (!EndsWithNoCase(path.GetText(), ".txp")) return;
  BLGetConsole()->PrintLog("Checking prototype %s", path);
  EPrototype* p = FindPrototype(path.GetText());
  if (p == nullptr) {
    BLGetConsole()->PrintLog("?Failed: %s", path);
    return;
  }
  // Without a command registry nothing says which commands exist, and no
  // command is removed.
  if (const EPrototypeCommandRegistry* registry = EPrototypeCommandRegistry::Get()) {
    // The loop walks a copy, because RemoveCommand is called on the same prototype while the loop
    // is still running.
    const std::vector<BLString> commands = p->commands;
    for (const BLString& command : commands) {
      if (registry->FindCommand(command.GetText()) != nullptr) continue;
      BLGetConsole()->PrintLog("Removing non-existent command %s from %s", command, p->file);
      p->RemoveCommand(command.GetText());
    }
  }
  if (p->physicsObject) p->physicsObject->useAlwaysPhysicsGeometry = true;
  if (!p->Save()) BLGetConsole()->PrintLog("?Saving failed: %s", path);

  // Unloaded, so that a later lookup reads the file again, unless something
  // still points to it: then it stays loaded.
  EPrototype** slot = FindSlot(path.GetText(), nullptr, nullptr);
  // The slot must still hold this very object before it is deleted. It is emptied as well, as the
  // registry would otherwise keep a pointer to freed memory.
  if (slot != nullptr && *slot == p && p->GetRefCount() == 0) {
    *slot = nullptr;
    delete p;
  }
}
