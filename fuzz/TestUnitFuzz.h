// What the test-unit file fuzz targets share: a scratch folder that is the
// unit's test directory, with the virtual file system started in it, where
// each input is written as the file a unit loads; and a unit with a few
// tests of several sub-tests each for the loaders to find.
#pragma once

#include "FuzzFiles.h"
#include "ostbase71/filesys/VFileSystemManager.h"
#include "ostbase71/testunit/VTestUnit.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace testunit_fuzz {

using fuzz_files::Check;

class FuzzTest : public VTestClass {
 public:
  FuzzTest(const char* name, int numSubTests) : m_name(name), m_numSubTests(numSubTests) {}
  void OnRegister() override {
    SetTestName(m_name);
    for (int i = 0; i < m_numSubTests; ++i) AddSubTest("sub");
  }
  int TestInit() override { return 1; }
  void SubTestInit(int) override {}
  int SubTestRun(int) override { return 0; }
  void SubTestDeInit(int) override {}
  int TestDeInit() override { return 1; }

 private:
  const char* m_name;
  int m_numSubTests;
};

// The test names the seeds use; "B" has no sub-tests.
inline void RegisterTests(VTestUnit& unit) {
  unit.RegisterTest(new FuzzTest("A", 3));
  unit.RegisterTest(new FuzzTest("B", 0));
  unit.RegisterTest(new FuzzTest("Render Test", 5));
  unit.RegisterTest(new FuzzTest("x", 1));
}

class Folder {
 public:
  Folder() {
    const std::string pattern = fuzz_files::MakeScratchFolder("tarvex_testunit_fuzz");
    m_host = pattern;
    // The engine's spelling: the host drive "C:" with '\' separators.
    m_engine = "C:" + pattern;
    for (char& c : m_engine) {
      if (c == '/') c = '\\';
    }
    Check(VFileSystemManager::Init(m_engine.c_str()) == 1);
  }

  const char* EngineDir() const { return m_engine.c_str(); }

  // Writes the input as the file name (a plain name) in the folder.
  void Write(const char* name, const uint8_t* data, size_t size) const {
    fuzz_files::WriteWholeFile(m_host + "/" + name, data, size);
  }

  // Removes what a load created beside the input (report files under the
  // names the input gave), so the folder does not grow from input to input.
  void Clear() const {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(m_host, ec)) {
      std::filesystem::remove_all(entry.path(), ec);
    }
  }

 private:
  std::string m_host;
  std::string m_engine;
};

}  // namespace testunit_fuzz
