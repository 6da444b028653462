// A fresh folder below testing::TempDir() for one test, removed with its
// contents at the end.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace test_support {

class ScratchDir {
 public:
  ScratchDir() {
    static int counter = 0;
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "tarvex_scratch_" + std::to_string(getpid()) + "_" +
                       std::to_string(++counter) + "_" + (info ? info->name() : "x");
    path_ = std::filesystem::path(testing::TempDir()) / name;
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  // The host path of the folder, or of rel inside it.
  std::string Host(const std::string& rel = "") const {
    return rel.empty() ? path_.string() : (path_ / rel).string();
  }
  // The engine's spelling of the same place: drive "C:" (the host's root)
  // and '\'.
  std::string Win(const std::string& rel = "") const {
    std::string s = "C:" + Host(rel);
    for (char& c : s) {
      if (c == '/') c = '\\';
    }
    return s;
  }
  void Write(const std::string& rel, const std::string& bytes) const {
    std::filesystem::path p = path_ / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& rel) const {
    std::ifstream in(path_ / rel, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::filesystem::path path_;
};

}  // namespace test_support
