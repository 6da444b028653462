// The settings store with 100,000 values (text, numbers and bytes), beside a
// reference that reads the same file into a std::map in the same iteration:
// the file read whole with POSIX calls, split into lines, each value stored
// under its key's path and its name. The argument is the number of values
// per key: 100 (1000 keys) as settings are usually kept, and 100,000 sibling
// values in one key.
// - BM_StoreRead: one GetSettingsValue, which reads and parses the whole file;
// - BM_StoreWrite: one SetSettingsValue, which reads and parses the file and
//   writes it whole again (a temporary file, fsync and rename).
// The reported time is the store's; "ratio" is its time over the reference's,
// "ref_ms" and "own_ms" the times per operation.
#include "platform/SettingsStore.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include "BenchClock.h"

namespace {

constexpr int kValues = 100000;

using bench_clock::Clock;
using bench_clock::Seconds;
using platform::SettingsRoot;

void SetCounters(benchmark::State& state, double refSeconds, double ownSeconds) {
  state.counters["ratio"] = refSeconds > 0 ? ownSeconds / refSeconds : 0;
  const double n = static_cast<double>(state.iterations());
  state.counters["ref_ms"] = n > 0 ? refSeconds * 1e3 / n : 0;
  state.counters["own_ms"] = n > 0 ? ownSeconds * 1e3 / n : 0;
}

std::string KeyPath(int k) {
  char path[48];
  std::snprintf(path, sizeof path, "Software\\Bench\\Key%05d", k);
  return path;
}

std::string ValueName(int v) {
  char name[24];
  std::snprintf(name, sizeof name, "Value%06d", v);
  return name;
}

// The store file as the store itself writes it.
std::string StoreText(int valuesPerKey) {
  std::string text = "# Tarvex settings store\n[Software]\n[Software\\Bench]\n";
  for (int k = 0; k < kValues / valuesPerKey; ++k) {
    text += "[" + KeyPath(k) + "]\n";
    for (int v = 0; v < valuesPerKey; ++v) {
      char line[96];
      switch (v % 3) {
        case 0:
          std::snprintf(line, sizeof line, "=1:C:\\Games\\Tarvex %d.%d 100%%25\n", k, v);
          break;
        case 1:
          std::snprintf(line, sizeof line, "=4:%02x%02x0000\n", v & 0xFF, k & 0xFF);
          break;
        default:
          std::snprintf(line, sizeof line, "=3:00ff%04x%04x7f80\n", k & 0xFFFF, v & 0xFFFF);
          break;
      }
      text += ValueName(v) + line;
    }
  }
  return text;
}

// A folder of its own as $XDG_CONFIG_HOME holding the store file; removed at
// the end.
class StoreFolder {
 public:
  explicit StoreFolder(int valuesPerKey) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/settings_bench_XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    dir_ = pattern;
    setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    std::filesystem::create_directories(dir_ + "/tarvex");
    file_ = dir_ + "/tarvex/user.settings";
    text_ = StoreText(valuesPerKey);
    if (!WriteFile(text_)) std::abort();
  }
  ~StoreFolder() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::string& file() const { return file_; }
  const std::string& text() const { return text_; }
  bool WriteFile(const std::string& text) const {
    const int fd = open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    return close(fd) == 0 && ok;
  }
  std::string ReadBack() const {
    std::string text;
    if (!ReadWhole(file_, &text)) return std::string();
    return text;
  }

  static bool ReadWhole(const std::string& path, std::string* text) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[8192];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) text->append(buffer, static_cast<size_t>(n));
    close(fd);
    return n == 0;
  }

 private:
  std::string dir_;
  std::string file_;
  std::string text_;
};

// The reference: the file's values under "path\name", their text as stored.
size_t ReadIntoMap(const std::string& file) {
  std::string text;
  if (!StoreFolder::ReadWhole(file, &text)) return 0;
  std::map<std::string, std::string> values;
  std::string_view key;
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + begin, end - begin);
    begin = end + 1;
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      key = line.substr(1, line.size() - 2);
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    std::string name(key);
    name += '\\';
    name += line.substr(0, eq);
    values[std::move(name)] = std::string(line.substr(eq + 1));
  }
  return values.size();
}

void BM_StoreRead(benchmark::State& state) {
  const int valuesPerKey = static_cast<int>(state.range(0));
  const int numKeys = kValues / valuesPerKey;
  StoreFolder folder(valuesPerKey);
  double refSeconds = 0, ownSeconds = 0;
  int at = 0;
  for (auto _ : state) {
    const int k = at % numKeys, v = (at * 7919) % valuesPerKey;
    ++at;
    platform::SettingValue value;
    Clock::time_point t0 = Clock::now();
    const bool found =
        platform::GetSettingsValue(SettingsRoot::CurrentUser, KeyPath(k), ValueName(v), &value);
    Clock::time_point t1 = Clock::now();
    const size_t numValues = ReadIntoMap(folder.file());
    Clock::time_point t2 = Clock::now();
    if (!found) state.SkipWithError("a value of the store was not found");
    if (numValues != static_cast<size_t>(kValues)) {
      state.SkipWithError("the reference read another number of values");
    }
    ownSeconds += Seconds(t0, t1);
    refSeconds += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  SetCounters(state, refSeconds, ownSeconds);
}
BENCHMARK(BM_StoreRead)->Arg(100)->Arg(kValues)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StoreWrite(benchmark::State& state) {
  const int valuesPerKey = static_cast<int>(state.range(0));
  StoreFolder folder(valuesPerKey);
  double refSeconds = 0, ownSeconds = 0;
  // Setting a value to what it holds writes the same file again.
  const std::string path = KeyPath(kValues / valuesPerKey / 2);
  const std::string name = ValueName(valuesPerKey / 2 + 1);
  platform::SettingValue value;
  if (!platform::GetSettingsValue(SettingsRoot::CurrentUser, path, name, &value)) {
    state.SkipWithError("the value to set is missing");
    return;
  }
  for (auto _ : state) {
    Clock::time_point t0 = Clock::now();
    const bool set =
        platform::SetSettingsValue(SettingsRoot::CurrentUser, path, name, value.type, value.data);
    Clock::time_point t1 = Clock::now();
    const size_t numValues = ReadIntoMap(folder.file());
    Clock::time_point t2 = Clock::now();
    if (!set) state.SkipWithError("the store could not be written");
    if (numValues != static_cast<size_t>(kValues)) {
      state.SkipWithError("the reference read another number of values");
    }
    ownSeconds += Seconds(t0, t1);
    refSeconds += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  if (folder.ReadBack() != folder.text()) state.SkipWithError("the store wrote other bytes");
  SetCounters(state, refSeconds, ownSeconds);
}
BENCHMARK(BM_StoreWrite)->Arg(100)->Arg(kValues)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
