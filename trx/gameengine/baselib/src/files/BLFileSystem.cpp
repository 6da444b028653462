/*
 * Finds the device that a URL such as "local:dir/file" names and passes file operations on to it.
 * Devices enter a shared registry from their constructor, and the one called "local" serves URLs
 * without a device name. Split does the separating for most operations. If a device lacks a file,
 * Open, Exists, Delete and the find calls can try its mappings, which replace a leading part of
 * the path by another URL. The targets of mappings are looked up without following further
 * mappings, so mappings that point at each other cannot recurse endlessly.
 */
#include "baselib/files/BLFileSystem.h"

#include "baselib/files/BLFileHost.h"
#include "baselib/text/BLArgList.h"

#include "files/DevicePaths.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

// Holds plain pointers and doesn't own the devices; each device takes itself out when it is
// destroyed.
struct Registry {
  std::map<BLString, BLFSDevice*, BLNameLess> devices;
  BLFSDevice* defaultDevice = nullptr;
};

Registry& GetRegistry() {
  // Built on first use, so devices that are static objects can register in any order. As a
  // registering device uses it inside its constructor, it is complete before that device and
  // outlives it at program exit.
  static Registry registry;
  return registry;
}

BLFileSystem* g_instance = nullptr;

// The index of the device name's colon, or -1 for the default device.
int DeviceColon(const char* url) {
  const char* colon = std::strchr(url, ':');
  // A name needs at least two characters, so the drive in "C:/x" isn't taken for a device.
  // "local:a" gives 5.
  if (!colon || colon - url < 2) return -1;
  return static_cast<int>(colon - url);
}

BLString Slashes(const char* text, char from, char to) {
  BLString out(text);
  out.Replace(from, to);
  return out;
}

// Compares plain leading text without regard to case, so the prefix "data/" matches "Data/a.txt".
bool PrefixMatches(const BLFSMapping& mapping, const char* path) {
  const int n = mapping.prefix.Length();
  if (static_cast<int>(std::strlen(path)) < n) return false;
  const std::string head(path, static_cast<size_t>(n));
  return BLStrICmp(head.c_str(), mapping.prefix.GetText()) == 0;
}

// Call only after PrefixMatches, which makes sure that path is at least as long as the prefix.
// Prefix "data/" with target "mod:base/" turns "data/a.txt" into "mod:base/a.txt".
BLString Mapped(const BLFSMapping& mapping, const char* path) {
  BLString url(mapping.target);
  url.Append(path + mapping.prefix.Length());
  return url;
}

const char* ModeName(int mode) {
  switch (mode) {
    case BLFM_READ:
      return "BLFM_READ";
    case BLFM_WRITE:
      return "BLFM_WRITE";
    case BLFM_APPEND:
      return "BLFM_APPEND";
    default:
      return "?";
  }
}

bool MissingMessageSuppressed(const char* url) {
  BLArgList tokens(BLGetFileSettings().noMissingMsg);
  for (int i = 0; i < tokens.GetCount(); ++i) {
    const BLString& token = tokens.GetArg(i);
    // A token may occur anywhere in the URL, in the same case. Empty tokens are skipped because
    // strstr finds an empty string in every text.
    if (token.Length() > 0 && std::strstr(url, token.GetText())) return true;
  }
  return false;
}

}  // namespace

// The find owns its nested search, so FindClose on the outer one frees both.
BLFSFind::~BLFSFind() {
  delete m_nested;
}

BLFSDevice::BLFSDevice(const char* name) : m_name(name) {
  // Fails when the name is taken. m_registered then stays false, and the destructor leaves the
  // registry alone.
  m_registered = BLFileSystem::GetInstance()->RegisterDevice(this);
}

BLFSDevice::~BLFSDevice() {
  if (m_registered) BLFileSystem::GetInstance()->UnregisterDevice(this);
  for (BLFSMapping* mapping : m_mappings) delete mapping;
}

bool BLFSDevice::Exists(const char*) {
  BLFilePrint("!WARNING: 'Exists' not implemented for '%s' device\n", m_name);
  return false;
}

BLFSFind* BLFSDevice::FindFirst(const char*) {
  BLFilePrint("!WARNING: 'FindFirst' not implemented for '%s' device\n", m_name);
  return nullptr;
}

// The base versions of these three refuse silently, whereas Exists and FindFirst also print a
// warning.
bool BLFSDevice::MakeDir(const char*) {
  return false;
}
bool BLFSDevice::RemoveDir(const char*) {
  return false;
}
bool BLFSDevice::Copy(const char*, const char*) {
  return false;
}

BLFileSystem* BLFileSystem::GetInstance() {
  if (!g_instance) g_instance = new BLFileSystem();
  return g_instance;
}

// The registered devices are kept outside the instance, so they remain known when GetInstance
// creates a new one.
void BLFileSystem::DestroyInstance() {
  delete g_instance;
  g_instance = nullptr;
}

bool BLFileSystem::RegisterDevice(BLFSDevice* device) {
  if (!device) {
    BLFilePrint("?BLFileSystem::RegisterDevice(): attempt to register NULL device");
    return false;
  }
  Registry& registry = GetRegistry();
  // The first device with a name keeps it; a later one is refused, not swapped in.
  if (registry.devices.count(device->GetName())) {
    BLFilePrint("?BLFileSystem::RegisterDevice(\"%s\"): device already registered",
                device->GetName());
    return false;
  }
  registry.devices[device->GetName()] = device;
  if (BLStrICmp(device->GetName().GetText(), "local") == 0) registry.defaultDevice = device;
  BLFilePrint("Registered FS device \"%s\"", device->GetName());
  return true;
}

void BLFileSystem::UnregisterDevice(BLFSDevice* device) {
  Registry& registry = GetRegistry();
  auto it = registry.devices.find(device->GetName());
  // The pointer is compared as well, so a device can't remove another one that holds the same
  // name.
  if (it != registry.devices.end() && it->second == device) registry.devices.erase(it);
  if (registry.defaultDevice == device) registry.defaultDevice = nullptr;
}

BLFSDevice* BLFileSystem::GetDevice(const char* name) {
  Registry& registry = GetRegistry();
  auto it = registry.devices.find(BLString(name));
  return it == registry.devices.end() ? nullptr : it->second;
}

BLFSDevice* BLFileSystem::GetDefaultDevice() {
  return GetRegistry().defaultDevice;
}

BLFSDevice* BLFileSystem::DeviceFromFilename(const char* url) {
  BLString path;
  return Split(url, &path, false);
}

// Returns the device and puts the rest of the URL into path. An unknown name is not cut off: the
// default device gets the whole URL, colon included. The answer is null only if no named device
// was found and there is no default one.
BLFSDevice* BLFileSystem::Split(const char* url, BLString* path, bool slashes, bool quiet) {
  if (!url) url = "";
  Registry& registry = GetRegistry();
  BLFSDevice* device = registry.defaultDevice;
  const char* rest = url;
  const int colon = DeviceColon(url);
  if (colon >= 0) {
    const std::string name(url, static_cast<size_t>(colon));
    if (BLFSDevice* named = GetDevice(name.c_str())) {
      device = named;
      // The name is dropped for every device, "local" too.
      rest = url + colon + 1;
    } else if (!quiet) {
      BLFilePrint("?BLFileSystem::DeviceFromFilename(\"%s\"): unknown device name in URL", url);
    }
  }
  *path = slashes ? Slashes(rest, '\\', '/') : BLString(rest);
  return device;
}

BLString BLFileSystem::TransformFilename(const char* url) {
  if (!url) url = "";
  const int colon = DeviceColon(url);
  if (colon >= 0 && !GetDevice(std::string(url, static_cast<size_t>(colon)).c_str())) {
    BLFilePrint("?BLFileSystem::TransformFilename(\"%s\"): unknown device name in URL", url);
  }
  BLString path;
  // Quiet, because the unknown name has just been reported under this function's own name.
  BLFSDevice* device = Split(url, &path, false, true);
  BLString resolved;
  if (!device || !device->Resolve(path.GetText(), &resolved)) return BLString();
  return resolved;
}

bool BLFileSystem::Exists(const char* url, bool followMappings) {
  const bl_files::PathMemoScope memo;
  BLString path;
  BLFSDevice* device = Split(url, &path, true);
  if (!device) return false;
  if (device->Exists(path.GetText())) return true;
  if (!followMappings) return false;
  for (BLFSMapping* mapping : device->m_mappings) {
    if (PrefixMatches(*mapping, path.GetText()) &&
        Exists(Mapped(*mapping, path.GetText()).GetText(), false))
      return true;
  }
  return false;
}

// A null result means that neither the device nor, if they were followed, its mappings could open
// the file. Close releases the file that is returned.
BLFile* BLFileSystem::Open(const char* url, int mode, bool followMappings, int storageFlags) {
  const bl_files::PathMemoScope memo;
  if (!url) url = "";
  BLString path;
  BLFSDevice* device = Split(url, &path, true);
  if (!device) return nullptr;
  auto* file = new BLFile(device, mode);
  // Whatever the device answers, only the two storage bits are passed on.
  const int flags = device->GetStorageFlags(path.GetText(), mode, storageFlags) &
                    (BLFSF_COMPRESSED | BLFSF_SCRAMBLED);
  device->Open(file, path.GetText(), mode, flags);
  // The device reports failure through the file's error state. InitStorage comes after this test;
  // if it fails, the file is still returned, with its error set and Read and Write giving 0.
  if (!file->HasError()) {
    file->InitStorage(flags, mode);
    return file;
  }
  delete file;
  if (!followMappings) return nullptr;
  for (BLFSMapping* mapping : device->m_mappings) {
    if (!PrefixMatches(*mapping, path.GetText())) continue;
    if (BLFile* mapped =
            Open(Mapped(*mapping, path.GetText()).GetText(), mode, false, storageFlags))
      return mapped;
  }
  if (mode == BLFM_READ && MissingMessageSuppressed(url)) return nullptr;
  BLFilePrint("?BLFileSystem::Open(\"%s\",%s): Could not open", url, ModeName(mode));
  return nullptr;
}

void BLFileSystem::Close(BLFile*& file) {
  if (!file) return;
  file->Close();
  delete file;
  file = nullptr;
}

bool BLFileSystem::Delete(const char* url, bool followMappings) {
  BLString path;
  BLFSDevice* device = Split(url, &path, true);
  if (!device) return false;
  // Without mappings the device is asked directly. Otherwise the file on the device itself goes
  // first, and only if there is none is the first mapped one that exists deleted.
  if (!followMappings || device->Exists(path.GetText())) return device->Delete(path.GetText());
  for (BLFSMapping* mapping : device->m_mappings) {
    if (!PrefixMatches(*mapping, path.GetText())) continue;
    const BLString mapped = Mapped(*mapping, path.GetText());
    if (Exists(mapped.GetText(), false)) return Delete(mapped.GetText(), false);
  }
  return false;
}

// Starts with the device's own files and leaves the mappings not yet searched to FindNext, noted
// in m_cursor.
BLFSFind* BLFileSystem::FindFirst(const char* pattern, bool followMappings) {
  BLString path;
  BLFSDevice* device = Split(pattern, &path, true);
  if (!device) return nullptr;
  BLFSFind* find = device->FindFirst(path.GetText());
  if (!followMappings) return find;
  const std::vector<BLFSMapping*>& mappings = device->m_mappings;
  size_t cursor = 0;
  if (!find) {
    // The cursor ends one past the mapping that gave a result. If the second of three does, it is
    // 2 and FindNext goes on with the third.
    for (; cursor < mappings.size() && !find; ++cursor) {
      if (PrefixMatches(*mappings[cursor], path.GetText())) {
        find = FindFirst(Mapped(*mappings[cursor], path.GetText()).GetText(), false);
      }
    }
    if (!find) return nullptr;
  }
  // Points at the device's own list, so the device has to live as long as the find.
  find->m_mappings = cursor < mappings.size() ? &mappings : nullptr;
  find->m_cursor = cursor;
  find->m_pattern = path;
  return find;
}

// Drains the current search and then moves to the next mapping that matches. Names from different
// sources are not compared, so the same name can come up more than once.
bool BLFileSystem::FindNext(BLFSFind* find) {
  if (!find || find->m_ended) return false;
  if (find->m_nested) {
    if (find->m_nested->FindNext()) {
      // Copied up to the outer find, the only object the caller looks at.
      find->m_name = find->m_nested->GetName();
      find->m_isDirectory = find->m_nested->IsDirectory();
      return true;
    }
  } else if (find->FindNext()) {
    return true;
  }
  while (find->m_mappings && find->m_cursor < find->m_mappings->size()) {
    const BLFSMapping& mapping = *(*find->m_mappings)[find->m_cursor++];
    if (!PrefixMatches(mapping, find->m_pattern.GetText())) continue;
    delete find->m_nested;
    // Null if this mapping holds nothing; the loop then tries the next one.
    find->m_nested = FindFirst(Mapped(mapping, find->m_pattern.GetText()).GetText(), false);
    if (find->m_nested) {
      find->m_name = find->m_nested->GetName();
      find->m_isDirectory = find->m_nested->IsDirectory();
      return true;
    }
  }
  // Later calls stop at the top and don't ask an exhausted search again.
  find->m_ended = true;
  return false;
}

void BLFileSystem::FindClose(BLFSFind* find) {
  delete find;
}

std::vector<BLString> BLFileSystem::GetDeviceNames() const {
  std::vector<BLString> names;
  for (const auto& entry : GetRegistry().devices) names.push_back(entry.first);
  return names;
}

bool BLFileSystem::CreateDirectory(const char* url) {
  if (!url) return false;
  const int colon = DeviceColon(url);
  if (colon < 0) {
    BLFSDevice* device = GetRegistry().defaultDevice;
    return device && device->MakeDir(url);
  }
  // An unknown device name fails here, whereas Split would fall back to the default device.
  BLFSDevice* device = GetDevice(std::string(url, static_cast<size_t>(colon)).c_str());
  return device && device->MakeDir(url + colon + 1);
}

bool BLFileSystem::RemoveDirectory(const char* url) {
  if (!url) return false;
  const int colon = DeviceColon(url);
  if (colon < 0) {
    BLFSDevice* device = GetRegistry().defaultDevice;
    return device && device->RemoveDir(url);
  }
  BLFSDevice* device = GetDevice(std::string(url, static_cast<size_t>(colon)).c_str());
  return device && device->RemoveDir(url + colon + 1);
}

// The source's device does the copying. A device name on the target is cut off and not looked up:
// "mod:a" to "mod:b" calls Copy("a", "b"). If the source has no known device name, the default
// device gets both texts whole.
bool BLFileSystem::Copy(const char* from, const char* to) {
  if (!from || !to) return false;
  const int colon = DeviceColon(from);
  if (colon >= 0) {
    BLFSDevice* device = GetDevice(std::string(from, static_cast<size_t>(colon)).c_str());
    if (device) {
      const int toColon = DeviceColon(to);
      return device->Copy(from + colon + 1, toColon >= 0 ? to + toColon + 1 : to);
    }
  }
  BLFSDevice* device = GetRegistry().defaultDevice;
  return device && device->Copy(from, to);
}

// Renames on the host when both host paths are known; otherwise it copies through the device and
// deletes the temporary. A failed rename returns false and does not go on to the copy.
bool BLFileSystem::Replace(const char* temp, const char* path) {
  if (!temp || !path) return false;
  std::string hostTemp = TransformFilename(temp).GetText();
  // Devices that resolve no path (the modification's) still name the host
  // file of one they hold, as the written temporary is.
  if (hostTemp.empty() && Exists(temp, false)) {
    const char* real = GetRealPath(temp);
    hostTemp = real != nullptr ? real : "";
    // GetRealPath returns backslashes, while the suffix comparison and the rename below work with
    // forward slashes.
    std::replace(hostTemp.begin(), hostTemp.end(), '\\', '/');
  }
  std::string hostPath;
  // When the temporary is named after the target (the target's name and a
  // suffix), the target goes into the temporary's folder under its own name:
  // that is where the device writes the name. A device that falls back to
  // another folder for reading (the modification's to the base's) would
  // otherwise name the fallback for a target the modification does not hold
  // yet, and the new file would land there.
  const size_t pathLength = std::strlen(path);
  // The minimum keeps the subtraction from wrapping when temp is shorter than path. With
  // "mod:a.txt.tmp" and "mod:a.txt" the suffix has 4 characters, so a host file "/m/a.txt.tmp"
  // gives the target "/m/a.txt".
  const size_t suffixLength = std::strlen(temp) - std::min(std::strlen(temp), pathLength);
  if (suffixLength > 0 && std::strncmp(temp, path, pathLength) == 0 &&
      hostTemp.size() > suffixLength &&
      hostTemp.compare(hostTemp.size() - suffixLength, suffixLength, temp + pathLength) == 0) {
    hostPath = hostTemp.substr(0, hostTemp.size() - suffixLength);
  } else {
    hostPath = TransformFilename(path).GetText();
  }
  if (!hostTemp.empty() && !hostPath.empty())
    return std::rename(hostTemp.c_str(), hostPath.c_str()) == 0;
  // The temporary is deleted only after the copy succeeded, so a failure loses no data. One that
  // can't be deleted doesn't turn the result into a failure.
  if (!Copy(temp, path)) return false;
  Delete(temp);
  return true;
}

const char* BLFileSystem::GetRealPath(const char* url) {
  BLString path;
  BLFSDevice* device = Split(url, &path, false);
  if (!device) return nullptr;
  // The separators are changed in the device's own text, so a device must return writable memory
  // here. The caller gets that same pointer and must not free it.
  char* text = const_cast<char*>(device->GetRealPath(path.GetText()));
  if (!text) return nullptr;
  for (char* p = text; *p; ++p) {
    if (*p == '/') *p = '\\';
  }
  return text;
}

// Mappings are tried in the order they were added. The prefix is stored with forward slashes, like
// the paths it is compared with. The device owns the entry until RemoveMapping or its own
// destructor deletes it.
bool BLFileSystem::AddMapping(const char* url, const char* targetUrl) {
  BLString path;
  BLFSDevice* device = Split(url, &path, true);
  if (!device) return false;
  device->m_mappings.push_back(new BLFSMapping{path, BLString(targetUrl)});
  return true;
}

bool BLFileSystem::RemoveMapping(const char* url, const char* targetUrl) {
  BLString path;
  BLFSDevice* device = Split(url, &path, true);
  if (!device) return false;
  for (auto it = device->m_mappings.begin(); it != device->m_mappings.end(); ++it) {
    if ((*it)->prefix == path && (*it)->target == BLString(targetUrl)) {
      delete *it;
      device->m_mappings.erase(it);
      // Returns at once, since erase has invalidated the iterator; a second identical mapping
      // would stay.
      return true;
    }
  }
  return false;
}
