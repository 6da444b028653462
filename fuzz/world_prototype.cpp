// Loads arbitrary bytes as a prototype file ("p.txp") of each type 0..6
// (plain, person, vehicle and house prototypes among them) with a smut file
// ("p.smu") cut from the end of the same input, then saves each prototype
// again under another name and copies it. The first two bytes give the smut
// file's length. Nothing may crash, read outside its buffers or allocate
// what the smut file cannot hold.
#include "FuzzFiles.h"
#include "baselib/console/BLConsole.h"
#include "baselib/core/BLLogFile.h"
#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/files/BLFileSystem.h"
#include "baselib/xml/XmlFileAccess.h"
#include "world/prototypes/EHousePrototype.h"
#include "world/prototypes/EPersonPrototype.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EVehiclePrototype.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

void Quiet(const char*) {}

struct Folder {
  Folder() : root(fuzz_files::MakeScratchFolder("tarvex_prototype_fuzz")) {
    BLGetFileSettings().execDir = (root + "/").c_str();
    BLSetFilePrint(Quiet);
    local = new FSDeviceLocal();
    XmlSetFileAccess(&XmlFileSystemAccess());
  }
  std::string Url(const char* name) const { return "local:" + root + "/" + name; }
  std::string root;
  FSDeviceLocal* local = nullptr;
};

}  // namespace

// The log file has no path: the lines logged about each input would
// otherwise pile up in the folder the fuzzer runs in.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BLLogFile::SetPathSource(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Folder folder;
  if (size < 2) return 0;
  const size_t body = size - 2;
  const size_t smut =
      (static_cast<size_t>(data[0]) | static_cast<size_t>(data[1]) << 8) % (body + 1);
  fuzz_files::WriteWholeFile(folder.root + "/p.txp", data + 2, body - smut);
  fuzz_files::WriteWholeFile(folder.root + "/p.smu", data + 2 + body - smut, smut);

  for (int type = 0; type <= 6; ++type) {
    EFireChildInfo::ResetIdCounter();
    EPrototypeChild::ResetIdCounter();
    std::unique_ptr<EPrototype> prototype(LoadPrototype(type, "Fuzz", folder.Url("p.txp").c_str()));
    if (!prototype) __builtin_trap();
    for (const auto& slot : prototype->fireChildren) {
      const EFireChildInfo* info = slot->GetInfo();
      // Cells exist only for a patch the smut file held whole.
      if (info->smutCells && (info->smutWidth <= 0 || info->smutHeight <= 0)) __builtin_trap();
    }
    prototype->file = folder.Url("q.txp").c_str();
    prototype->Save();
    // The full copy of each class, which copies its own parts too.
    if (auto* person = dynamic_cast<EPersonPrototype*>(prototype.get())) {
      EPersonPrototype copy(*person);
    } else if (auto* vehicle = dynamic_cast<EVehiclePrototype*>(prototype.get())) {
      EVehiclePrototype copy(*vehicle);
    } else if (auto* house = dynamic_cast<EHousePrototype*>(prototype.get())) {
      EHousePrototype copy(*house);
    } else {
      EPrototype copy(*prototype);
    }
  }
  return 0;
}
