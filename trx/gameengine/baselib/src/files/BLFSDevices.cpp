/*
 * Serves files under the device names "base", "lang" and "save" by turning a path into a full one
 * beneath the device's root and handing it to the default device. A path that PathBeneath refuses
 * makes the operation fail. For much of its work "base" asks "lang" first, so a localized file
 * hides the base file of the same path, and "lang" itself looks in the current language's folder
 * before the shared one. Once a file is open, its reads, writes, seeks and closing go through the
 * common forwarding class, whichever root it came from.
 */
#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"

#include "files/DevicePaths.h"

#include <algorithm>

using bl_files::DefaultDevice;
using bl_files::PathBeneath;

namespace {

BLFSDevice* Lang() {
  return BLFileSystem::GetInstance()->GetDevice("lang");
}

}  // namespace

// The Open methods pass the caller's BLFile on to the default device, so later transfers must go
// to that same device. It is looked up at each call, and the callers cope with null.
BLFSDevice* BLFSForwardingDevice::Transfers() {
  return DefaultDevice();
}

void BLFSForwardingDevice::Close(BLFile* file) {
  if (BLFSDevice* to = Transfers()) to->Close(file);
}

int BLFSForwardingDevice::Read(BLFile* file, void* buffer, int count) {
  BLFSDevice* to = Transfers();
  // A negative result becomes 0, so a caller cannot tell a failed read from one that delivered
  // nothing.
  return to ? std::max(0, to->Read(file, buffer, count)) : 0;
}

int BLFSForwardingDevice::Write(BLFile* file, const void* data, int count) {
  BLFSDevice* to = Transfers();
  return to ? std::max(0, to->Write(file, data, count)) : 0;
}

int BLFSForwardingDevice::Seek(BLFile* file, int offset, int origin) {
  BLFSDevice* to = Transfers();
  // Without a device nothing moves, and the present place is reported with the header counted in:
  // position 100 behind 16 header bytes gives 116.
  return to ? to->Seek(file, offset, origin) : file->GetPosition() + file->GetHeaderBytes();
}

// "base"

BLFSDeviceBase::BLFSDeviceBase() : BLFSForwardingDevice("base") {}

bool BLFSDeviceBase::Exists(const char* path) {
  if (BLFSDevice* lang = Lang(); lang && lang->Exists(path)) return true;
  BLFSDevice* local = DefaultDevice();
  BLString full;
  return local && PathBeneath(bl_files::BaseRoot(), path, &full) && local->Exists(full.GetText());
}

bool BLFSDeviceBase::Open(BLFile* file, const char* path, int mode, int storageFlags) {
  BLFSDevice* lang = Lang();
  // Writing skips "lang", so a new or rewritten file goes to the base folder even when a localized
  // copy exists. GetStorageFlags makes the same choice and must stay in step, or the flags would
  // describe a different copy from the one opened.
  if (mode != BLFM_WRITE && lang && lang->Exists(path))
    return lang->Open(file, path, mode, storageFlags);
  BLFSDevice* local = DefaultDevice();
  BLString full;
  if (!local || !PathBeneath(bl_files::BaseRoot(), path, &full)) return false;
  if (mode == BLFM_READ && !local->Exists(full.GetText())) return false;
  return local->Open(file, full.GetText(), mode, storageFlags);
}

bool BLFSDeviceBase::Delete(const char* path) {
  // At most one copy is removed. "lang" reports files from its shared folder as existing but
  // deletes only in the language's own folder, so for a shared file its Delete fails and the base
  // copy is tried next.
  if (BLFSDevice* lang = Lang(); lang && lang->Exists(path) && lang->Delete(path)) return true;
  BLFSDevice* local = DefaultDevice();
  BLString full;
  return local && PathBeneath(bl_files::BaseRoot(), path, &full) && local->Exists(full.GetText()) &&
         local->Delete(full.GetText());
}

bool BLFSDeviceBase::Resolve(const char* path, BLString* resolved) {
  // When "lang" has the file its answer is final, even if it is false; the base folder is not
  // tried after it.
  if (BLFSDevice* lang = Lang(); lang && lang->Exists(path)) return lang->Resolve(path, resolved);
  BLFSDevice* local = DefaultDevice();
  BLString full;
  return local && PathBeneath(bl_files::BaseRoot(), path, &full) &&
         local->Resolve(full.GetText(), resolved);
}

int BLFSDeviceBase::GetStorageFlags(const char* path, int mode, int requestedFlags) {
  BLFSDevice* lang = Lang();
  if (mode != BLFM_WRITE && lang && lang->Exists(path))
    return lang->GetStorageFlags(path, mode, requestedFlags);
  BLFSDevice* local = DefaultDevice();
  BLString full;
  if (!local || !PathBeneath(bl_files::BaseRoot(), path, &full)) return 0;
  return local->GetStorageFlags(full.GetText(), mode, requestedFlags);
}

// Lists the base folder alone; files that exist only under "lang" do not appear, although Exists
// and Open find them.
BLFSFind* BLFSDeviceBase::FindFirst(const char* pattern) {
  BLFSDevice* local = DefaultDevice();
  BLString full;
  if (!local || !PathBeneath(bl_files::BaseRoot(), pattern, &full)) return nullptr;
  return local->FindFirst(full.GetText());
}

// The text belongs to m_realPath and is replaced by the next call on this device, so a caller that
// needs it longer must copy it.
const char* BLFSDeviceBase::GetRealPath(const char* path) {
  if (!PathBeneath(bl_files::BaseRoot(), path, &m_realPath)) m_realPath = "";
  return m_realPath.GetText();
}

bool BLFSDeviceBase::MakeDir(const char* path) {
  BLFSDevice* local = DefaultDevice();
  BLString full;
  return local && PathBeneath(bl_files::BaseRoot(), path, &full) && local->MakeDir(full.GetText());
}

bool BLFSDeviceBase::RemoveDir(const char* path) {
  BLFSDevice* local = DefaultDevice();
  BLString full;
  return local && PathBeneath(bl_files::BaseRoot(), path, &full) &&
         local->RemoveDir(full.GetText());
}

bool BLFSDeviceBase::Copy(const char* from, const char* to) {
  BLFSDevice* local = DefaultDevice();
  BLString fullFrom, fullTo;
  return local && PathBeneath(bl_files::BaseRoot(), from, &fullFrom) &&
         PathBeneath(bl_files::BaseRoot(), to, &fullTo) &&
         local->Copy(fullFrom.GetText(), fullTo.GetText());
}

// "lang"

namespace {

// The language is read from the settings at each call, so a change of language applies to the next
// path without making the device anew.
BLString LanguageFolder() {
  return bl_files::LanguageRoot(BLGetFileSettings().language.GetText());
}
BLString SharedFolder() {
  return bl_files::LanguageRoot("any");
}

}  // namespace

// The default device is fetched once, here, so it has to be registered before this one is made;
// with null the file lookups below fail.
BLFSDeviceLang::BLFSDeviceLang() : BLFSForwardingDevice("lang"), m_local(DefaultDevice()) {}

bool BLFSDeviceLang::PathToOpen(const char* path, BLString* full) {
  if (!m_local) return false;
  if (PathBeneath(LanguageFolder(), path, full) && m_local->Exists(full->GetText())) return true;
  // The shared path is returned without a check that the file is there. Exists therefore tests
  // again, and opening a file for writing that the language's folder lacks leads to the shared
  // folder.
  return PathBeneath(SharedFolder(), path, full);
}

bool BLFSDeviceLang::Exists(const char* path) {
  BLString full;
  return PathToOpen(path, &full) && m_local->Exists(full.GetText());
}

bool BLFSDeviceLang::Open(BLFile* file, const char* path, int mode, int storageFlags) {
  BLString full;
  return PathToOpen(path, &full) && m_local->Open(file, full.GetText(), mode, storageFlags);
}

// Deleting, making and removing folders, and copying touch the language's own folder only, so the
// files shared by the other languages stay as they are.
bool BLFSDeviceLang::Delete(const char* path) {
  BLString full;
  return m_local && PathBeneath(LanguageFolder(), path, &full) && m_local->Exists(full.GetText()) &&
         m_local->Delete(full.GetText());
}

bool BLFSDeviceLang::Resolve(const char* path, BLString* resolved) {
  BLString full;
  if (!PathToOpen(path, &full)) return false;
  // If the local device cannot resolve the path, the caller still gets the full path along with
  // false. When PathToOpen fails, the output is left untouched.
  if (m_local->Resolve(full.GetText(), resolved)) return true;
  *resolved = full;
  return false;
}

// The flags of the copy that Open reads, so a compressed file in the shared
// folder is not taken for a plain one.
int BLFSDeviceLang::GetStorageFlags(const char* path, int mode, int requestedFlags) {
  BLString full;
  return PathToOpen(path, &full) ? m_local->GetStorageFlags(full.GetText(), mode, requestedFlags)
                                 : 0;
}

BLFSFind* BLFSDeviceLang::FindFirst(const char* pattern) {
  if (!m_local) return nullptr;
  BLString full;
  if (PathBeneath(LanguageFolder(), pattern, &full)) {
    // The two listings are not merged: a single match in the language's folder hides everything in
    // the shared one.
    if (BLFSFind* find = m_local->FindFirst(full.GetText())) return find;
  }
  return PathBeneath(SharedFolder(), pattern, &full) ? m_local->FindFirst(full.GetText()) : nullptr;
}

const char* BLFSDeviceLang::GetRealPath(const char* path) {
  if (!PathBeneath(LanguageFolder(), path, &m_realPath)) m_realPath = "";
  return m_realPath.GetText();
}

bool BLFSDeviceLang::MakeDir(const char* path) {
  BLString full;
  return m_local && PathBeneath(LanguageFolder(), path, &full) && m_local->MakeDir(full.GetText());
}

bool BLFSDeviceLang::RemoveDir(const char* path) {
  BLString full;
  return m_local && PathBeneath(LanguageFolder(), path, &full) &&
         m_local->RemoveDir(full.GetText());
}

bool BLFSDeviceLang::Copy(const char* from, const char* to) {
  BLString fullFrom, fullTo;
  return m_local && PathBeneath(LanguageFolder(), from, &fullFrom) &&
         PathBeneath(LanguageFolder(), to, &fullTo) &&
         m_local->Copy(fullFrom.GetText(), fullTo.GetText());
}

// "save"

BLFSDeviceSave::BLFSDeviceSave() : BLFSForwardingDevice("save") {}

bool BLFSDeviceSave::Exists(const char* path) {
  BLFSDevice* local = DefaultDevice();
  BLString full;
  return local && PathBeneath(bl_files::SaveRoot(), path, &full) && local->Exists(full.GetText());
}

bool BLFSDeviceSave::Open(BLFile* file, const char* path, int mode, int storageFlags) {
  BLFSDevice* local = DefaultDevice();
  BLString full;
  if (local && PathBeneath(bl_files::SaveRoot(), path, &full)) {
    // Only reading needs the file to exist beforehand; the other modes leave that to the local
    // device. The message below covers a missing file or a refused path, not a local open that
    // fails.
    if (mode != BLFM_READ || local->Exists(full.GetText()))
      return local->Open(file, full.GetText(), mode, storageFlags);
  }
  BLFileDebugPrint("?BLFSDeviceBase::Open(\"%s\"): file not found", path ? path : "");
  return false;
}

bool BLFSDeviceSave::Delete(const char* path) {
  BLFSDevice* local = DefaultDevice();
  BLString full;
  return local && PathBeneath(bl_files::SaveRoot(), path, &full) && local->Exists(full.GetText()) &&
         local->Delete(full.GetText());
}

bool BLFSDeviceSave::Resolve(const char* path, BLString* resolved) {
  BLFSDevice* local = DefaultDevice();
  BLString full;
  return local && PathBeneath(bl_files::SaveRoot(), path, &full) &&
         local->Resolve(full.GetText(), resolved);
}

int BLFSDeviceSave::GetStorageFlags(const char* path, int mode, int requestedFlags) {
  BLFSDevice* local = DefaultDevice();
  BLString full;
  if (!local || !PathBeneath(bl_files::SaveRoot(), path, &full)) return 0;
  return local->GetStorageFlags(full.GetText(), mode, requestedFlags);
}

BLFSFind* BLFSDeviceSave::FindFirst(const char* pattern) {
  BLFSDevice* local = DefaultDevice();
  BLString full;
  if (!local || !PathBeneath(bl_files::SaveRoot(), pattern, &full)) return nullptr;
  return local->FindFirst(full.GetText());
}

const char* BLFSDeviceSave::GetRealPath(const char* path) {
  m_realPath = path;
  return m_realPath.GetText();
}
