// A program folder with a base data folder and an active modification
// "testmod", reached through the "base:" and "mod:" devices, a recording
// console, the terrain table fake and a fresh prototype manager per test.
#pragma once

#include "FakeTerrainSpecs.h"
#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFSDevices.h"
#include "baselib/xml/XmlFileAccess.h"
#include "baselib_test/LogCapture.h"
#include "baselib_test/RecordingConsole.h"
#include "serializer/SerializerFixture.h"
#include "world/prototypes/EFireChildInfo.h"
#include "world/prototypes/EPrototypeChild.h"
#include "world/prototypes/EPrototypeManager.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace world_test {

class PrototypeTree : public FileTest {
 protected:
  void SetUp() override {
    FileTest::SetUp();
    BLGetFileSettings().mod = "testmod";
    std::filesystem::create_directories(Host("base"));
    std::filesystem::create_directories(Host("mods/testmod"));
    base_ = std::make_unique<BLFSDeviceBase>();
    mod_ = std::make_unique<BLFSDeviceMod>();
    previousAccess_ = XmlSetFileAccess(&XmlFileSystemAccess());
    BLSetConsole(&console);
    EPrototypeChild::ResetIdCounter();
    EFireChildInfo::ResetIdCounter();
    EPrototypeManager::DestroyInstance();
  }
  void TearDown() override {
    EPrototypeManager::DestroyInstance();
    mod_.reset();
    base_.reset();
    XmlSetFileAccess(previousAccess_);
    BLSetConsole(nullptr);
    FileTest::TearDown();
  }

  // Writes text to a file below the modification's folder ("mods/testmod/"
  // + name), making its folders.
  void WriteMod(const std::string& name, const std::string& text) const {
    WriteHost("mods/testmod/" + name, text);
  }
  void WriteBase(const std::string& name, const std::string& text) const {
    WriteHost("base/" + name, text);
  }
  void WriteHost(const std::string& name, const std::string& text) const {
    const std::filesystem::path path(Host(name));
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  bool ModFileExists(const std::string& name) const {
    return std::filesystem::exists(Host("mods/testmod/" + name));
  }
  // The text of a file below the modification's folder; the zero bytes of
  // a file saved as UTF-16 are dropped, so its ASCII text reads as written.
  std::string ReadMod(const std::string& name) const {
    std::ifstream in(Host("mods/testmod/" + name), std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
    return text;
  }

  // A prototype file named name whose children name the given files (paths
  // below "mod:Prototypes/").
  static std::string Prototype(const std::string& name,
                               const std::vector<std::string>& children = {},
                               const std::string& extra = "") {
    std::string text = "<Prototype Name=\"" + name + "\"" + extra + "><Children>";
    for (const std::string& child : children) {
      text += "<Child Type=\"0\" Filename=\"mod:Prototypes/" + child + "\"/>";
    }
    return text + "</Children></Prototype>";
  }

  static EPrototypeManager& Manager() { return *EPrototypeManager::GetInstance(); }

  // Lines printed and logged go to a log file of the test's own.
  test_support::LogCapture log;
  test_support::RecordingConsole console;
  FakeTerrainSpecs terrain;

 private:
  std::unique_ptr<BLFSDeviceBase> base_;
  std::unique_ptr<BLFSDeviceMod> mod_;
  XmlFileAccess* previousAccess_ = nullptr;
};

}  // namespace world_test
