/*
 * Looks up string settings in two layers: overrides set at run time win over values from
 * settings.ini, and the caller's default comes last. The file is read on the first lookup that no
 * override answers, then kept until ResetSettings drops both layers. Overrides stay in memory, and
 * one mutex guards both layers.
 */
#include "platform/Settings.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>

#include "system/UserDirs.h"

namespace platform {
namespace {

struct Store {
  std::mutex lock;
  bool fileLoaded = false;
  std::map<std::string, std::string> fromFile;
  std::map<std::string, std::string> overrides;
};

// Never destroyed: settings may still be read while the process exits.
Store& TheStore() {
  static Store* store = new Store;
  return *store;
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return std::string();
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// The caller must hold store.lock.
void LoadFileLocked(Store& store) {
  if (store.fileLoaded) return;
  // Set before opening, so a missing file counts as empty and is not tried again at each lookup.
  store.fileLoaded = true;
  std::ifstream in(detail::ConfigDir() + "/settings.ini");
  std::string line;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    // Only the first '=' splits: "a = b=c" stores "b=c" under "a". A repeated key keeps its last
    // value.
    store.fromFile[Trim(line.substr(0, eq))] = Trim(line.substr(eq + 1));
  }
}

}  // namespace

std::string GetSetting(const std::string& key, const std::string& defaultValue) {
  Store& store = TheStore();
  std::lock_guard<std::mutex> guard(store.lock);
  auto o = store.overrides.find(key);
  if (o != store.overrides.end()) return o->second;
  LoadFileLocked(store);
  auto f = store.fromFile.find(key);
  if (f != store.fromFile.end()) return f->second;
  return defaultValue;
}

void SetSetting(const std::string& key, const std::string& value) {
  Store& store = TheStore();
  std::lock_guard<std::mutex> guard(store.lock);
  store.overrides[key] = value;
}

void ResetSettings() {
  Store& store = TheStore();
  std::lock_guard<std::mutex> guard(store.lock);
  store.overrides.clear();
  store.fromFile.clear();
  store.fileLoaded = false;
}

}  // namespace platform
