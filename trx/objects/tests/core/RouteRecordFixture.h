// What the route target and router path tests share: save records to a
// serializer file in a fresh folder and read bytes back through one, a
// console that keeps the failure lines, and a mover of a set plan radius
// and height.
#pragma once

#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/files/BLFileSystem.h"
#include "baselib_test/RecordingConsole.h"
#include "objects/core/EGenericObject.h"
#include "ostra71/math/OstMath.h"
#include "world/serializer/ESerializer.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace route_records {

// A unit whose plan radius and height (its bounds' extent in z) a test
// sets.
class Mover : public EGenericObject {
 public:
  Mover(ActorType type, float radius2D, float height) : EGenericObject(type) {
    m_boundingRadius2D = radius2D;
    ResetBounds();
    AddPointToBounds(0.0f, 0.0f, 0.0f);
    AddPointToBounds(0.0f, 0.0f, height);
  }
};

// The rotation of a unit facing the yaw (degrees).
inline OstMatrix3x3_cl Facing(float degrees) {
  OstMatrix3x3_cl rotation;
  Ostra::Math.EulerToMatrix(degrees, 0.0f, 0.0f, rotation);
  return rotation;
}

inline float Radians(float degrees) {
  return degrees * 0.017453292f;
}

// The bytes an untagged serializer file with an empty header starts with:
// the tagged flag and the header's length.
constexpr size_t kFileHeaderBytes = 5;

class RouteRecordTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "tarvex_route_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_root = pattern;
    BLResetFileSettings();
    BLGetFileSettings().execDir = (m_root + "/").c_str();
    m_local = std::make_unique<FSDeviceLocal>();
    m_previousConsole = BLGetConsole();
    BLSetConsole(&console);
  }
  void TearDown() override {
    BLSetConsole(m_previousConsole);
    m_local.reset();
    BLFileSystem::DestroyInstance();
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
  }

  // The record the writer leaves, without the file's header; empty when
  // the file does not open or the writer answers false.
  std::vector<uint8_t> Save(const std::function<bool(ESerializer&)>& write) {
    {
      ESerializer out;
      if (!out.OpenWrite(Url("out.sav").c_str(), nullptr, 0)) return {};
      if (!write(out)) return {};
    }
    std::ifstream in(m_root + "/out.sav", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    if (bytes.size() < kFileHeaderBytes) return {};
    return std::vector<uint8_t>(bytes.begin() + kFileHeaderBytes, bytes.end());
  }
  // The reader's answer on the record (after an empty header); with
  // tagged, the record must give every value its 4-byte tag.
  bool Load(const std::vector<uint8_t>& record, const std::function<bool(ESerializer&)>& read,
            bool tagged = false) {
    std::vector<uint8_t> bytes(kFileHeaderBytes, 0);
    if (tagged) {
      // The flag, and the header blob's tag before its length.
      bytes = {1, 13, 0, 0, 0, 0, 0, 0, 0};
    }
    bytes.insert(bytes.end(), record.begin(), record.end());
    {
      std::ofstream out(m_root + "/in.sav", std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
    }
    ESerializer in;
    uint8_t* header = nullptr;
    int headerSize = 0;
    if (!in.OpenRead(Url("in.sav").c_str(), &header, &headerSize)) return false;
    delete[] header;
    return read(in);
  }

  // Little-endian values for hand-made records.
  static void PutInt(std::vector<uint8_t>& bytes, int32_t value) {
    uint8_t raw[4];
    std::memcpy(raw, &value, 4);
    bytes.insert(bytes.end(), raw, raw + 4);
  }
  static void PutFloat(std::vector<uint8_t>& bytes, float value) {
    uint8_t raw[4];
    std::memcpy(raw, &value, 4);
    bytes.insert(bytes.end(), raw, raw + 4);
  }
  static int32_t IntAt(const std::vector<uint8_t>& bytes, size_t offset) {
    int32_t value = 0;
    if (offset + 4 <= bytes.size()) std::memcpy(&value, bytes.data() + offset, 4);
    return value;
  }
  static float FloatAt(const std::vector<uint8_t>& bytes, size_t offset) {
    float value = 0.0f;
    if (offset + 4 <= bytes.size()) std::memcpy(&value, bytes.data() + offset, 4);
    return value;
  }

  test_support::RecordingConsole console;

 private:
  std::string Url(const std::string& name) const { return "local:" + m_root + "/" + name; }

  std::string m_root;
  std::unique_ptr<FSDeviceLocal> m_local;
  BLConsole* m_previousConsole = nullptr;
};

}  // namespace route_records
