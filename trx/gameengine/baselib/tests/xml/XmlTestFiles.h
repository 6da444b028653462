// Files for the XML tests: an in-memory file access that tests install in
// place of the host files, a scratch folder on the host, and the byte forms
// of a text.
#pragma once

#include "baselib/xml/XmlFileAccess.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace xml_test {

// Files by exact name. While it lives, every document reads and writes it.
class MemoryFiles : public XmlFileAccess {
 public:
  MemoryFiles() { m_previous = XmlSetFileAccess(this); }
  ~MemoryFiles() override { XmlSetFileAccess(m_previous); }
  MemoryFiles(const MemoryFiles&) = delete;
  MemoryFiles& operator=(const MemoryFiles&) = delete;

  ReadResult ReadFile(const char* path, size_t maxBytes,
                      std::vector<unsigned char>* bytes) override {
    const auto it = m_files.find(path);
    if (it == m_files.end()) return ReadResult::kCannotOpen;
    if (it->second.size() > maxBytes) return ReadResult::kTooLarge;
    bytes->assign(it->second.begin(), it->second.end());
    return ReadResult::kRead;
  }
  bool WriteFile(const char* path, const void* data, size_t size) override {
    if (failWrites) return false;
    m_files[path].assign(static_cast<const char*>(data), size);
    return true;
  }

  void Put(const std::string& path, const std::string& bytes) { m_files[path] = bytes; }
  bool Has(const std::string& path) const { return m_files.count(path) != 0; }
  const std::string& Get(const std::string& path) { return m_files[path]; }

  bool failWrites = false;

 private:
  std::map<std::string, std::string> m_files;
  XmlFileAccess* m_previous = nullptr;
};

// A fresh host folder below the test framework's temporary folder, removed
// with its contents at the end.
class ScratchDir {
 public:
  ScratchDir() {
    static int counter = 0;
    m_path = std::filesystem::path(testing::TempDir()) /
             ("baselib_xml_" + std::to_string(getpid()) + "_" + std::to_string(++counter));
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
  }
  ~ScratchDir() {
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(m_path, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::add, ec);
    }
    std::filesystem::remove_all(m_path, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  std::string Path(const std::string& name) const { return (m_path / name).string(); }
  std::string Read(const std::string& name) const {
    std::ifstream in(m_path / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(m_path / name, std::ios::binary) << bytes;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_path)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

 private:
  std::filesystem::path m_path;
};

// ASCII text as UTF-16 bytes, little- or big-endian, after an optional
// two-byte prefix.
inline std::string Utf16Bytes(const std::string& text, bool bigEndian, const std::string& prefix) {
  std::string bytes = prefix;
  for (char c : text) {
    if (bigEndian) bytes.push_back('\0');
    bytes.push_back(c);
    if (!bigEndian) bytes.push_back('\0');
  }
  return bytes;
}

}  // namespace xml_test
