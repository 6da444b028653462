// Scratch folders and small file helpers for the stream tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

// A fresh folder below testing::TempDir(), removed with its contents at the end.
class ScratchDir {
 public:
  ScratchDir() {
    static int counter = 0;
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("tarvex_streams_") + std::to_string(getpid()) + "_" +
                       std::to_string(++counter) + "_" + (info ? info->name() : "x");
    path_ = std::filesystem::path(testing::TempDir()) / name;
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string Path(const std::string& rel = "") const {
    return rel.empty() ? path_.string() : (path_ / rel).string();
  }
  // The engine's spelling of the same place: drive "C:" (the host's root)
  // and '\'.
  std::string Win(const std::string& rel = "") const {
    std::string s = "C:" + Path(rel);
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
