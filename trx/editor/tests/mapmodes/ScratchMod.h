// A mod of the test's own for the map tools' tests: a folder "mapmodetest"
// under the scratch folder, reached from the program folder (the build's
// data) by the mods path, active while the device lives, with the files
// the test writes into it. The base data's files stay visible beneath it.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"

namespace mapmode_test {

class ScratchMod {
 public:
  // Makes the folder under the scratch folder and the mod device.
  explicit ScratchMod(const std::string& scratch)
      : m_root(std::filesystem::path(scratch) / "mods" / "mapmodetest") {
    std::filesystem::create_directories(m_root);
    const std::filesystem::path exec = BLGetFileSettings().execDir.GetText();
    BLGetFileSettings().modPath =
        (std::filesystem::relative(m_root.parent_path(), exec).generic_string() + "/").c_str();
    BLGetFileSettings().mod = "mapmodetest";
    m_device = std::make_unique<BLFSDeviceMod>();
  }
  // A file of the mod (its folders made), with the text.
  void Write(const std::string& path, const std::string& text = "x") const {
    const std::filesystem::path file = m_root / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  void MakeFolder(const std::string& path) const {
    std::filesystem::create_directories(m_root / path);
  }

 private:
  std::filesystem::path m_root;
  std::unique_ptr<BLFSDeviceMod> m_device;
};

}  // namespace mapmode_test
