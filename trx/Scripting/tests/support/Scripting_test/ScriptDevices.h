// A program folder in a scratch directory with the file system's devices
// "local", "base" and "mod" (the mod "demo") over it, for as long as the
// object lives; the files area's printer stays quiet meanwhile.
#pragma once

#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/files/BLFileSystem.h"
#include "platform_test/ScratchDir.h"

#include <memory>
#include <string>

namespace scripting_test {

class ScriptDevices {
 public:
  ScriptDevices() {
    m_dir.MakeDirs("base/scripts");
    m_dir.MakeDirs("mods/demo");
    BLResetFileSettings();
    BLGetFileSettings().execDir = (m_dir.Host() + "/").c_str();
    BLGetFileSettings().mod = "demo";
    m_local = std::make_unique<FSDeviceLocal>();
    m_base = std::make_unique<BLFSDeviceBase>();
    m_mod = std::make_unique<BLFSDeviceMod>();
    BLSetFilePrint(&Quiet);
  }
  ~ScriptDevices() {
    BLSetFilePrint(nullptr);
    m_mod.reset();
    m_base.reset();
    m_local.reset();
    BLFileSystem::DestroyInstance();
    BLResetFileSettings();
  }
  ScriptDevices(const ScriptDevices&) = delete;
  ScriptDevices& operator=(const ScriptDevices&) = delete;

  // A file below the base folder ("scripts/x.script"), folders made.
  void PutBase(const std::string& relative, const std::string& bytes) const {
    m_dir.Write("base/" + relative, bytes);
  }
  const test_support::ScratchDir& Dir() const { return m_dir; }

 private:
  static void Quiet(const char*) {}

  test_support::ScratchDir m_dir;
  std::unique_ptr<FSDeviceLocal> m_local;
  std::unique_ptr<BLFSDeviceBase> m_base;
  std::unique_ptr<BLFSDeviceMod> m_mod;
};

}  // namespace scripting_test
