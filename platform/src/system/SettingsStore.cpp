// The settings store: one text file per root, read whole for each operation
// and replaced whole after each change.
//
// File format, one item a line:
//   "[" path "]"                  a key (its parents have their own lines first)
//   name "=" type ":" payload     a value of the key above; the name "@" is the
//                                 default value; payload is escaped text for
//                                 type 1, hex bytes otherwise
// '#' begins a comment line. In paths, names and text, '%' followed by two hex
// digits stands for that byte; control bytes, bytes from 0x7F up and the
// characters that structure a line are written so.
#include "platform/SettingsStore.h"
#include "platform/TextCase.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "system/UserDirs.h"

namespace platform {
namespace {

// Keys nest at most this deep, as in the registry. The tree is freed, read
// and written recursively, so a deeper path (in a damaged file) would run
// out of stack.
constexpr size_t kMaxKeyDepth = 512;

// Names are looked up without regard to ASCII case.
using NameIndex =
    std::unordered_map<std::string, size_t, platform::HashNoCase, platform::EqualToNoCase>;

// The lists keep the order of creation, which the file and the subkey list
// show; the indexes find an entry by name. A key may have any number of
// siblings (a store another program or a damaged disk left behind), so a
// lookup that scanned them would make every read of such a file quadratic.
struct Key {
  std::string name;
  std::vector<std::pair<std::string, SettingValue>> values;
  std::vector<std::unique_ptr<Key>> subkeys;
  NameIndex valueAt;
  NameIndex subkeyAt;
};

// Removes entry at of list and its name from index, whose later positions
// move down by one. Linear in the siblings, as the whole file is rewritten
// after a removal anyway.
template <class List>
void EraseAt(List* list, NameIndex* index, NameIndex::iterator at) {
  const size_t pos = at->second;
  index->erase(at);
  list->erase(list->begin() + static_cast<std::ptrdiff_t>(pos));
  for (auto& entry : *index) {
    if (entry.second > pos) --entry.second;
  }
}

SettingValue* FindValue(Key* key, const std::string& name) {
  const auto it = key->valueAt.find(name);
  return it == key->valueAt.end() ? nullptr : &key->values[it->second].second;
}

// Sets the value, keeping the position of one already there.
void PutValue(Key* key, const std::string& name, SettingValue value) {
  const auto [it, inserted] = key->valueAt.try_emplace(name, key->values.size());
  if (inserted) {
    key->values.emplace_back(name, std::move(value));
  } else {
    key->values[it->second].second = std::move(value);
  }
}

std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c == '\\') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

Key* FindSubkey(Key* key, const std::string& name) {
  const auto it = key->subkeyAt.find(name);
  return it == key->subkeyAt.end() ? nullptr : key->subkeys[it->second].get();
}

Key* Find(Key* root, const std::vector<std::string>& parts) {
  Key* k = root;
  for (const std::string& p : parts) {
    k = FindSubkey(k, p);
    if (!k) return nullptr;
  }
  return k;
}

// The subkey of that name, created (last) when it is missing.
Key* Child(Key* key, const std::string& name) {
  const auto [it, inserted] = key->subkeyAt.try_emplace(name, key->subkeys.size());
  if (!inserted) return key->subkeys[it->second].get();
  key->subkeys.push_back(std::make_unique<Key>());
  key->subkeys.back()->name = name;
  return key->subkeys.back().get();
}

Key* Create(Key* root, const std::vector<std::string>& parts) {
  Key* k = root;
  for (const std::string& p : parts) k = Child(k, p);
  return k;
}

// --- text form -------------------------------------------------------------

constexpr char kHex[] = "0123456789abcdef";

std::string Escape(std::string_view text, std::string_view special) {
  std::string out;
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b >= 0x7F || c == '%' || special.find(c) != std::string_view::npos) {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += c;
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool Unescape(std::string_view text, std::string* out) {
  out->clear();
  size_t i = 0;
  while (i < text.size()) {
    const size_t mark = std::min(text.find('%', i), text.size());
    out->append(text.data() + i, mark - i);
    if (mark == text.size()) break;
    if (mark + 2 >= text.size()) return false;
    const int hi = HexDigit(text[mark + 1]), lo = HexDigit(text[mark + 2]);
    if (hi < 0 || lo < 0) return false;
    *out += static_cast<char>(hi * 16 + lo);
    i = mark + 3;
  }
  return true;
}

bool FromHex(std::string_view text, std::string* out) {
  out->clear();
  if (text.size() % 2) return false;
  out->reserve(text.size() / 2);
  for (size_t i = 0; i < text.size(); i += 2) {
    const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    *out += static_cast<char>(hi * 16 + lo);
  }
  return true;
}

void WriteKey(const Key& key, const std::string& path, std::string* out) {
  if (!path.empty()) {
    *out += '[' + path + "]\n";
    for (const auto& [name, value] : key.values) {
      *out += name.empty() ? std::string("@") : Escape(name, "=[]@");
      *out += '=' + std::to_string(value.type) + ':';
      if (value.type == kSettingText) {
        *out += Escape(value.data, "");
      } else {
        for (char c : value.data) {
          *out += kHex[static_cast<unsigned char>(c) >> 4];
          *out += kHex[static_cast<unsigned char>(c) & 15];
        }
      }
      *out += '\n';
    }
  }
  for (const auto& sub : key.subkeys) {
    const std::string name = Escape(sub->name, "[]=\\");
    WriteKey(*sub, path.empty() ? name : path + '\\' + name, out);
  }
}

bool ParseStore(const std::string& text, Key* root) {
  Key* current = nullptr;
  // The components of the last key line as written, with the key each one
  // names. Lines come parents first and siblings together, so a line mostly
  // repeats the start of the line before it; those components name the same
  // keys again without a lookup.
  std::vector<std::pair<std::string_view, Key*>> last;
  std::string part;
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + begin, end - begin);
    begin = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      if (line.size() < 2 || line.back() != ']') return false;
      const std::string_view inner = line.substr(1, line.size() - 2);
      Key* key = root;
      size_t depth = 0;
      bool same = true;
      for (size_t pos = 0; pos <= inner.size(); ++depth) {
        if (depth == kMaxKeyDepth) return false;
        size_t sep = inner.find('\\', pos);
        if (sep == std::string_view::npos) sep = inner.size();
        const std::string_view raw = inner.substr(pos, sep - pos);
        pos = sep + 1;
        same = same && depth < last.size() && last[depth].first == raw;
        if (same) {
          key = last[depth].second;
          continue;
        }
        if (!Unescape(raw, &part) || part.empty()) return false;
        key = Child(key, part);
        last.resize(depth);
        last.emplace_back(raw, key);
      }
      last.resize(depth);
      current = key;
      continue;
    }
    if (!current) return false;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    const size_t colon = line.find(':', eq + 1);
    if (colon == std::string_view::npos || colon == eq + 1) return false;
    std::string name;
    std::string_view rawName = line.substr(0, eq);
    if (rawName != "@" && (rawName.empty() || !Unescape(rawName, &name))) return false;
    uint64_t type = 0;
    for (char c : line.substr(eq + 1, colon - eq - 1)) {
      if (c < '0' || c > '9') return false;
      type = type * 10 + static_cast<uint64_t>(c - '0');
      if (type > 0xFFFFFFFFu) return false;
    }
    SettingValue value;
    value.type = static_cast<uint32_t>(type);
    const std::string_view payload = line.substr(colon + 1);
    if (!(value.type == kSettingText ? Unescape(payload, &value.data)
                                     : FromHex(payload, &value.data))) {
      return false;
    }
    // A name given twice keeps its first place and its last value.
    PutValue(current, name, std::move(value));
  }
  return true;
}

// --- files -----------------------------------------------------------------

const char* FileName(SettingsRoot root) {
  switch (root) {
    case SettingsRoot::CurrentUser:
      return "user.settings";
    case SettingsRoot::LocalMachine:
      return "machine.settings";
    case SettingsRoot::ClassesRoot:
      return "classes.settings";
  }
  return "user.settings";
}

// Threads of this process take turns here; other processes are held off by
// the lock file.
std::mutex g_lock;

// One operation on a root: the folder made, the lock taken, the file read.
class StoreSession {
 public:
  StoreSession(SettingsRoot root, bool write) : write_(write) {
    dir_ = detail::ConfigDir();
    file_ = dir_ + "/" + FileName(root);
    if (write) MakeDirs(dir_);
    lockFd_ = ::open((file_ + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd_ >= 0) ::flock(lockFd_, write ? LOCK_EX : LOCK_SH);
    // Without a lock file (no folder yet, or a read-only one) a reader goes
    // on: there is nothing a writer could be halfway through.
    if (write && lockFd_ < 0) {
      ok_ = false;
      return;
    }
    std::string text;
    if (!ReadFile(&text)) {
      ok_ = false;
      return;
    }
    if (!ParseStore(text, &root_)) {
      ok_ = false;
      std::fprintf(stderr, "tarvex: the settings store %s is damaged; it is left unchanged\n",
                   file_.c_str());
    }
  }
  ~StoreSession() {
    if (lockFd_ >= 0) ::close(lockFd_);  // releases the lock
  }
  StoreSession(const StoreSession&) = delete;
  StoreSession& operator=(const StoreSession&) = delete;

  bool ok() const { return ok_; }
  Key* root() { return &root_; }

  // Replaces the file with the store as it is now.
  bool Save() {
    if (!ok_ || !write_) return false;
    std::string text = "# Tarvex settings store\n";
    WriteKey(root_, "", &text);
    const std::string temp = file_ + ".new";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    const bool written = done == text.size() && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !written || ::rename(temp.c_str(), file_.c_str()) != 0) {
      ::unlink(temp.c_str());
      return false;
    }
    return true;
  }

 private:
  static void MakeDirs(const std::string& dir) {
    for (size_t pos = 1; pos <= dir.size(); ++pos) {
      if (pos == dir.size() || dir[pos] == '/') ::mkdir(dir.substr(0, pos).c_str(), 0700);
    }
  }
  bool ReadFile(std::string* text) {
    const int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT;  // no file yet: an empty store
    char buf[8192];
    bool ok = true;
    for (;;) {
      const ssize_t n = ::read(fd, buf, sizeof(buf));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) ok = false;
      if (n <= 0) break;
      text->append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return ok;
  }

  bool write_;
  bool ok_ = true;
  int lockFd_ = -1;
  std::string dir_;
  std::string file_;
  Key root_;
};

}  // namespace

bool CreateSettingsKey(SettingsRoot root, const std::string& path) {
  std::lock_guard<std::mutex> guard(g_lock);
  const std::vector<std::string> parts = SplitPath(path);
  if (parts.size() > kMaxKeyDepth) return false;
  {
    StoreSession read(root, false);
    if (read.ok() && Find(read.root(), parts)) return true;
  }
  StoreSession s(root, true);
  if (!s.ok()) return false;
  Create(s.root(), parts);
  return s.Save();
}

bool SettingsKeyExists(SettingsRoot root, const std::string& path) {
  std::lock_guard<std::mutex> guard(g_lock);
  StoreSession s(root, false);
  return s.ok() && Find(s.root(), SplitPath(path)) != nullptr;
}

bool DeleteSettingsKey(SettingsRoot root, const std::string& path, bool withSubkeys) {
  std::lock_guard<std::mutex> guard(g_lock);
  std::vector<std::string> parts = SplitPath(path);
  if (parts.empty()) return false;
  StoreSession s(root, true);
  if (!s.ok()) return false;
  const std::string last = parts.back();
  parts.pop_back();
  Key* parent = Find(s.root(), parts);
  if (!parent) return false;
  const auto it = parent->subkeyAt.find(last);
  if (it == parent->subkeyAt.end()) return false;
  if (!withSubkeys && !parent->subkeys[it->second]->subkeys.empty()) return false;
  EraseAt(&parent->subkeys, &parent->subkeyAt, it);
  return s.Save();
}

bool ListSettingsSubkeys(SettingsRoot root, const std::string& path,
                         std::vector<std::string>* names) {
  std::lock_guard<std::mutex> guard(g_lock);
  StoreSession s(root, false);
  Key* k = s.ok() ? Find(s.root(), SplitPath(path)) : nullptr;
  if (!k) return false;
  if (names) {
    names->clear();
    for (const auto& sub : k->subkeys) names->push_back(sub->name);
  }
  return true;
}

bool SetSettingsValue(SettingsRoot root, const std::string& path, const std::string& name,
                      uint32_t type, const std::string& data) {
  std::lock_guard<std::mutex> guard(g_lock);
  StoreSession s(root, true);
  Key* k = s.ok() ? Find(s.root(), SplitPath(path)) : nullptr;
  if (!k) return false;
  SettingValue value;
  value.type = type;
  value.data = data;
  PutValue(k, name, std::move(value));
  return s.Save();
}

bool GetSettingsValue(SettingsRoot root, const std::string& path, const std::string& name,
                      SettingValue* value) {
  std::lock_guard<std::mutex> guard(g_lock);
  StoreSession s(root, false);
  Key* k = s.ok() ? Find(s.root(), SplitPath(path)) : nullptr;
  const SettingValue* found = k ? FindValue(k, name) : nullptr;
  if (!found) return false;
  if (value) *value = *found;
  return true;
}

bool DeleteSettingsValue(SettingsRoot root, const std::string& path, const std::string& name) {
  std::lock_guard<std::mutex> guard(g_lock);
  StoreSession s(root, true);
  Key* k = s.ok() ? Find(s.root(), SplitPath(path)) : nullptr;
  if (!k) return false;
  const auto it = k->valueAt.find(name);
  if (it == k->valueAt.end()) return false;
  EraseAt(&k->values, &k->valueAt, it);
  return s.Save();
}

}  // namespace platform
