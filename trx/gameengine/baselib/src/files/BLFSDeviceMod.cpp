#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"

#include "files/DevicePaths.h"
#include "platform/TextCase.h"

#include <string>
#include <unordered_set>

using bl_files::DefaultDevice;
using bl_files::ModActive;
using bl_files::ModRoot;
using bl_files::PathBeneath;

namespace {

// Creates each missing folder from root down to the folder that holds
// path. Failures are left to the open that follows.
void MakeFoldersFor(const BLString& root, const BLString& full) {
  BLFSDevice* local = DefaultDevice();
  if (!local) return;
  std::string text(full.GetText());
  // The mods folder and the modification's folder first, then the path's.
  size_t from = 0;
  const std::string base(BLGetFileSettings().execDir.GetText());
  if (text.compare(0, base.size(), base) == 0) from = base.size();
  (void)root;
  for (size_t slash = text.find('/', from + 1); slash != std::string::npos;
       slash = text.find('/', slash + 1)) {
    const std::string folder = text.substr(0, slash);
    platform::FileStatus status;
    if (platform::GetFileStatus(folder.c_str(), &status) != 0) local->MakeDir(folder.c_str());
  }
}

// The merged listing of the modification's folder and the base folder.
class ModFind : public bl_files::LocalFind {
 public:
  bool FindFirst(const char* pattern) override {
    m_pattern = pattern;
    m_baseStage = false;
    platform::FindEntry entry;
    BLString full;
    if (ModActive() && PathBeneath(ModRoot(), pattern, &full) && Start(full.GetText(), &entry)) {
      Record(entry);
      return true;
    }
    return StartBase();
  }

  bool FindNext() override {
    platform::FindEntry entry;
    while (Continue(&entry)) {
      if (!Seen(entry)) {
        Record(entry);
        return true;
      }
    }
    return !m_baseStage && StartBase();
  }

 private:
  // A folder and a file of one name are different entries; names are the
  // same entry when they are equal without regard to ASCII case (as
  // BLStrICmp compares), which is how the set of keys compares them.
  static std::string KeyOf(const platform::FindEntry& entry) {
    std::string key = (entry.attributes & platform::kFileAttrFolder) ? "__dir__" : "__file__";
    return key + entry.name;
  }

  bool Seen(const platform::FindEntry& entry) const { return m_keys.count(KeyOf(entry)) != 0; }

  void Record(const platform::FindEntry& entry) {
    m_keys.insert(KeyOf(entry));
    Take(entry);
  }

  bool StartBase() {
    m_baseStage = true;
    BLString full;
    platform::FindEntry entry;
    if (!PathBeneath(bl_files::BaseRoot(), m_pattern.GetText(), &full) ||
        !Start(full.GetText(), &entry))
      return false;
    do {
      if (!Seen(entry)) {
        Record(entry);
        return true;
      }
    } while (Continue(&entry));
    return false;
  }

  BLString m_pattern;
  bool m_baseStage = false;
  // The keys of the names reported so far; a set, because a merged folder
  // may hold any number of files and each one found is looked up in it.
  std::unordered_set<std::string, platform::HashNoCase, platform::EqualToNoCase> m_keys;
};

}  // namespace

BLFSDeviceMod::BLFSDeviceMod()
    : BLFSForwardingDevice("mod"), m_base(BLFileSystem::GetInstance()->GetDevice("base")) {}

bool BLFSDeviceMod::Exists(const char* path) {
  BLFSDevice* local = DefaultDevice();
  BLString full;
  if (ModActive() && local && PathBeneath(ModRoot(), path, &full) && local->Exists(full.GetText()))
    return true;
  return m_base && m_base->Exists(path);
}

bool BLFSDeviceMod::Open(BLFile* file, const char* path, int mode, int storageFlags) {
  BLFSDevice* local = DefaultDevice();
  if (ModActive() && local) {
    BLString full;
    if (!PathBeneath(ModRoot(), path, &full)) return false;
    if (mode == BLFM_WRITE) MakeFoldersFor(ModRoot(), full);
    // Written files stay in the modification's folder, whatever happens.
    if (mode != BLFM_READ) return local->Open(file, full.GetText(), mode, storageFlags);
    if (local->Exists(full.GetText())) return local->Open(file, full.GetText(), mode, storageFlags);
  }
  return m_base && m_base->Open(file, path, mode, storageFlags);
}

bool BLFSDeviceMod::Delete(const char* path) {
  BLFSDevice* local = DefaultDevice();
  BLString full;
  return ModActive() && local && PathBeneath(ModRoot(), path, &full) &&
         local->Delete(full.GetText());
}

bool BLFSDeviceMod::Resolve(const char*, BLString*) {
  return false;
}

int BLFSDeviceMod::GetStorageFlags(const char* path, int mode, int requestedFlags) {
  BLFSDevice* local = DefaultDevice();
  BLString full;
  if (ModActive() && local && PathBeneath(ModRoot(), path, &full)) {
    if (mode != BLFM_READ) return local->GetStorageFlags(full.GetText(), mode, requestedFlags);
    if (const int flags = local->GetStorageFlags(full.GetText(), mode, requestedFlags))
      return flags;
  }
  return m_base ? m_base->GetStorageFlags(path, mode, requestedFlags) : 0;
}

BLFSFind* BLFSDeviceMod::FindFirst(const char* pattern) {
  auto* find = new ModFind();
  if (pattern && find->FindFirst(pattern)) return find;
  delete find;
  return nullptr;
}

const char* BLFSDeviceMod::GetRealPath(const char* path) {
  BLFSDevice* local = DefaultDevice();
  BLString full;
  if (!(ModActive() && local && PathBeneath(ModRoot(), path, &full) &&
        local->Exists(full.GetText()))) {
    if (!PathBeneath(bl_files::BaseRoot(), path, &full)) full = "";
  }
  m_realPath = full.Length() > 1023 ? full.Left(1023) : full;
  return m_realPath.GetText();
}

bool BLFSDeviceMod::MakeDir(const char* path) {
  BLFSDevice* local = DefaultDevice();
  BLString full;
  if (!ModActive()) return m_base && m_base->MakeDir(path);
  return local && PathBeneath(ModRoot(), path, &full) && local->MakeDir(full.GetText());
}

bool BLFSDeviceMod::RemoveDir(const char* path) {
  BLFSDevice* local = DefaultDevice();
  BLString full;
  if (!ModActive()) return m_base && m_base->RemoveDir(path);
  return local && PathBeneath(ModRoot(), path, &full) && local->RemoveDir(full.GetText());
}
