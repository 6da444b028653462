// A unique folder below the test temp dir for one test, removed with
// everything in it (read-only files included) when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class TempFolder {
 public:
  TempFolder() {
    std::string base = testing::TempDir();
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    std::string tmpl = base + "/vfs_XXXXXX";
    if (mkdtemp(tmpl.data())) path_ = tmpl;
  }
  ~TempFolder() {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(path_, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
      fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, ec);
    }
    fs::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The host path of the folder ("/tmp/vfs_abc123").
  const std::string& Path() const { return path_; }
  // The host path of rel inside the folder.
  std::string Host(const std::string& rel) const { return path_ + "/" + rel; }
  // The same place written as the engine writes paths: drive "C:" and '\'.
  std::string Win(const std::string& rel = "") const {
    std::string s = "C:" + path_ + (rel.empty() ? "" : "/" + rel);
    for (char& c : s) {
      if (c == '/') c = '\\';
    }
    return s;
  }
  // The folder's path within drive C: ("\tmp\vfs_abc123").
  std::string InDrive(const std::string& rel = "") const { return Win(rel).substr(2); }

  void MakeDirs(const std::string& rel) const { std::filesystem::create_directories(Host(rel)); }
  void Write(const std::string& rel, const std::string& text) const {
    std::ofstream out(Host(rel), std::ios::binary);
    out << text;
  }
  std::string Read(const std::string& rel) const {
    std::ifstream in(Host(rel), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool Exists(const std::string& rel) const {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(Host(rel), ec));
  }

 private:
  std::string path_;
};
