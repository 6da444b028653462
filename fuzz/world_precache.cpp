// Reads arbitrary bytes as a precache list on a small registry of
// prototypes (a chain of children, a vehicle with a part, a cycle), then
// unloads what the list does not keep and loads everything again. Nothing
// may crash, and a kept prototype's children at any depth stay alive.
#include "FuzzFiles.h"
#include "LocalFuzzFile.h"
#include "QuietConsole.h"
#include "baselib/console/BLConsole.h"
#include "baselib/core/BLLogFile.h"
#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/xml/XmlFileAccess.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeManager.h"

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// The program folder with the modification "fuzzmod" and its prototypes.
struct Tree {
  Tree() : input("tarvex_precache_fuzz", "list.xml") {
    root = input.Path().substr(0, input.Path().rfind('/'));
    BLGetFileSettings().execDir = (root + "/").c_str();
    BLGetFileSettings().mod = "fuzzmod";
    for (const char* dir :
         {"/base", "/mods", "/mods/fuzzmod", "/mods/fuzzmod/Prototypes",
          "/mods/fuzzmod/Prototypes/Objects", "/mods/fuzzmod/Prototypes/Objects/Misc",
          "/mods/fuzzmod/Prototypes/Vehicles", "/mods/fuzzmod/Prototypes/Vehicles/Fire"}) {
      mkdir((root + dir).c_str(), 0700);
    }
    Prototype("Objects/Misc/a.txp", "Objects/Misc/b.txp");
    Prototype("Objects/Misc/b.txp", "Objects/Misc/c.txp");
    Prototype("Objects/Misc/c.txp", "");
    Prototype("Objects/Misc/loop.txp", "Objects/Misc/loop.txp");
    Prototype("Vehicles/Fire/tlf.txp", "Vehicles/Fire/tlf_door_left.txp");
    Prototype("Vehicles/Fire/tlf_door_left.txp", "Objects/Misc/a.txp");
    base = new BLFSDeviceBase();
    mod = new BLFSDeviceMod();
    XmlSetFileAccess(&XmlFileSystemAccess());
  }
  void Prototype(const std::string& name, const std::string& child) const {
    std::string text = "<Prototype Name=\"" + name + "\"><Children>";
    if (!child.empty()) text += "<Child Filename=\"mod:Prototypes/" + child + "\"/>";
    text += "</Children></Prototype>";
    const std::string path = root + "/mods/fuzzmod/Prototypes/" + name;
    fuzz_files::WriteWholeFile(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  }
  fuzz_files::LocalFuzzFile input;
  std::string root;
  BLFSDeviceBase* base = nullptr;
  BLFSDeviceMod* mod = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BLLogFile::SetPathSource(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Tree tree;
  static fuzz_files::QuietConsole console;
  BLSetConsole(&console);
  tree.input.Write(data, size);
  EPrototypeManager* manager = EPrototypeManager::GetInstance();
  manager->Rescan();
  manager->LoadPrecacheList(tree.input.Url());
  manager->UnloadUnused();
  // Every kept prototype that is loaded points to live children.
  for (const auto& [path, found] : manager->GetKeepSet()) {
    EPrototype* p = manager->FindLoaded(path.GetText());
    if (found && p == nullptr) __builtin_trap();
    if (p == nullptr) continue;
    for (const auto& child : p->children) {
      if (child->prototype && child->prototype->file.Length() == 0) __builtin_trap();
    }
  }
  manager->FindPrototype("mod:Prototypes/Vehicles/Fire/tlf.txp");
  EPrototypeManager::DestroyInstance();
  BLSetConsole(nullptr);
  return 0;
}
