// What the terrain's file tests share: a scratch folder reached through the
// "local:" device (Url), XML read through the file system, the console's
// lines recorded, and the message boxes that the program's floor-texture
// host hands to the map-file neighbours recorded as "caption|text".
#pragma once

#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/files/BLFileSystem.h"
#include "baselib/xml/XmlFileAccess.h"
#include "baselib_test/LogCapture.h"
#include "baselib_test/RecordingConsole.h"
#include "platform_test/ScratchDir.h"
#include "world/scene/ESceneMapFile.h"

#include <memory>
#include <string>
#include <vector>

namespace terrain_test {

class RecordingMapFileServices : public EMapFileServices {
 public:
  void ShowMessageBox(const char* caption, const char* text) override {
    boxes.push_back(std::string(caption) + "|" + text);
  }
  std::vector<std::string> boxes;
};

class TerrainFiles {
 public:
  TerrainFiles() {
    BLSetFilePrint(Quiet);
    m_local = std::make_unique<FSDeviceLocal>();
    m_previousAccess = XmlSetFileAccess(&XmlFileSystemAccess());
    BLSetConsole(&console);
    EMapFileServices::Set(&mapFiles);
  }
  ~TerrainFiles() {
    EMapFileServices::Set(nullptr);
    BLSetConsole(nullptr);
    XmlSetFileAccess(m_previousAccess);
    m_local.reset();
    BLFileSystem::DestroyInstance();
    BLSetFilePrint(nullptr);
  }
  TerrainFiles(const TerrainFiles&) = delete;
  TerrainFiles& operator=(const TerrainFiles&) = delete;

  // The virtual path of a file in the scratch folder.
  std::string Url(const std::string& relative) const { return "local:" + scratch.Host(relative); }

  test_support::ScratchDir scratch;
  test_support::RecordingConsole console;
  RecordingMapFileServices mapFiles;

 private:
  static void Quiet(const char*) {}

  test_support::LogCapture m_log;
  std::unique_ptr<FSDeviceLocal> m_local;
  XmlFileAccess* m_previousAccess = nullptr;
};

}  // namespace terrain_test
