// Reads arbitrary bytes as a precache list on a small registry of
// prototypes (a chain of children, a vehicle with a part, a cycle), then
// unloads what the list does not keep and loads everything again. Nothing
// may crash, and a kept prototype's children at any depth stay alive.
#include "FuzzFiles.h"
#include "FuzzModTree.h"
#include "QuietConsole.h"
#include "baselib/console/BLConsole.h"
#include "baselib/core/BLLogFile.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeManager.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// The program folder with the modification "fuzzmod" and its prototypes.
struct Tree : fuzz_files::FuzzModTree {
  Tree()
      : FuzzModTree("tarvex_precache_fuzz", "list.xml",
                    {"Prototypes", "Prototypes/Objects", "Prototypes/Objects/Misc",
                     "Prototypes/Vehicles", "Prototypes/Vehicles/Fire"}) {
    Prototype("Objects/Misc/a.txp", "Objects/Misc/b.txp");
    Prototype("Objects/Misc/b.txp", "Objects/Misc/c.txp");
    Prototype("Objects/Misc/c.txp", "");
    Prototype("Objects/Misc/loop.txp", "Objects/Misc/loop.txp");
    Prototype("Vehicles/Fire/tlf.txp", "Vehicles/Fire/tlf_door_left.txp");
    Prototype("Vehicles/Fire/tlf_door_left.txp", "Objects/Misc/a.txp");
  }
  void Prototype(const std::string& name, const std::string& child) const {
    std::string text = "<Prototype Name=\"" + name + "\"><Children>";
    if (!child.empty()) text += "<Child Filename=\"mod:Prototypes/" + child + "\"/>";
    text += "</Children></Prototype>";
    WriteModFile("Prototypes/" + name, text);
  }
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
