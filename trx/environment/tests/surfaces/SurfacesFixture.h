// What the surfaces' tests share: the headless engine (whose flat terrain
// lies at -782 under every trace), an in-memory stream manager holding a
// small "detail.tga", a current scene whose factory makes the surfaces, and
// map and save records through files of a scratch folder ("local:").
#pragma once

#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFile.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/files/BLFileSystem.h"
#include "environment/surfaces/SurfaceCreators.h"
#include "ostbase71/core/Ostbase.h"
#include "ostbase71_test/ImageTestStreams.h"
#include "ostra71_test/EngineFixture.h"
#include "platform_test/ScratchDir.h"
#include "world/geometry/EPolygon.h"
#include "world/scene/EScene.h"
#include "world/serializer/ESerializer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace surfaces_test {

using Bytes = std::vector<uint8_t>;

// The flat terrain's height under the headless engine.
constexpr float kGround = -782.0f;
// The save stream version the records are read at.
constexpr int kSaveVersion = 260;

// A polygon of the points, recording no undo step.
inline void FillPolygon(EPolygon& polygon, std::initializer_list<OstVector_cl> points,
                        bool closed = true) {
  polygon.SetRecordUndo(false);
  polygon.SetClosed(closed);
  for (const OstVector_cl& p : points) polygon.AddPoint(p.x, p.y, p.z);
}

// The engine base library's start-up, as the program makes it: its shader
// keyword tables read the blend factors of the effects' parameters
// ("blendmode=dst_color,zero;"). Once for the process; the tables stay.
inline bool StartEngineBaseLibrary() {
  static const bool started = OstbaseInit() != nullptr;
  return started;
}

class SurfacesTest : public ostra_test::EngineTest {
 protected:
  void SetUp() override {
    files_->files["mod:/Textures/Detailpoly/detail.tga"] = image_test::TgaHeader(2, 2);
    files_->files["mod:/Textures/Detailpoly/detail.tga"].resize(18 + 2 * 2 * 3, 128);
    EngineTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(StartEngineBaseLibrary());
    m_previousLiquid = EScene::RegisterActorCreator(ACTOR_LIQUID, nullptr);
    m_previousDetail = EScene::RegisterActorCreator(ACTOR_DETAILPOLYGON, nullptr);
    RegisterSurfaceActorCreators();
    scene = std::make_unique<EScene>();
    EScene::SetInstance(scene.get());
    // The nodes where the tests put liquids, sampled now, so that a query
    // does not sample them over a raise (the whole grid costs too long).
    ASSERT_TRUE(scene->GetGrid().SampleNodesAround(1000.0f, 0.0f, 0.0f, 1600.0f));
    BLResetFileSettings();
    BLGetFileSettings().execDir = (m_scratch.Host() + "/").c_str();
    m_local = std::make_unique<FSDeviceLocal>();
  }
  void TearDown() override {
    scene.reset();
    EScene::RegisterActorCreator(ACTOR_LIQUID, m_previousLiquid);
    EScene::RegisterActorCreator(ACTOR_DETAILPOLYGON, m_previousDetail);
    m_local.reset();
    BLFileSystem::DestroyInstance();
    EngineTest::TearDown();
  }

  std::string Host(const char* name) const { return m_scratch.Host(name); }
  std::string Url(const char* name) const { return "local:" + Host(name); }
  Bytes ReadHost(const char* name) const {
    std::ifstream in(Host(name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void WriteHost(const char* name, const Bytes& bytes) const {
    std::ofstream out(Host(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }

  template <class T>
  Bytes WriteMap(T& actor) {
    BLFile* out = BLFileSystem::GetInstance()->Open(Url("map.bin").c_str(), BLFM_WRITE);
    EXPECT_NE(out, nullptr);
    EXPECT_TRUE(actor.Write(out));
    BLFileSystem::GetInstance()->Close(out);
    return ReadHost("map.bin");
  }
  template <class T>
  bool ReadMap(T& actor, const Bytes& bytes) {
    WriteHost("in.bin", bytes);
    BLFile* in = BLFileSystem::GetInstance()->Open(Url("in.bin").c_str(), BLFM_READ);
    EXPECT_NE(in, nullptr);
    const bool read = actor.Read(in);
    BLFileSystem::GetInstance()->Close(in);
    return read;
  }
  template <class T>
  Bytes WriteSave(T& actor) {
    {
      ESerializer out;
      EXPECT_TRUE(out.OpenWrite(Url("save.bin").c_str(), nullptr, 0));
      out.SetVersion(kSaveVersion);
      EXPECT_TRUE(actor.SerializeTo(out));
    }
    return ReadHost("save.bin");
  }
  template <class T>
  bool ReadSave(T& actor, const Bytes& bytes) {
    WriteHost("in.sav", bytes);
    ESerializer in;
    uint8_t* header = nullptr;
    int size = 0;
    EXPECT_TRUE(in.OpenRead(Url("in.sav").c_str(), &header, &size));
    delete[] header;
    in.SetVersion(kSaveVersion);
    return actor.SerializeFrom(in);
  }
  // Written, read into a fresh actor, written again: the same bytes.
  template <class T>
  void ExpectRoundTrips(T& actor) {
    const Bytes map = WriteMap(actor);
    T mapCopy;
    ASSERT_TRUE(ReadMap(mapCopy, map));
    EXPECT_EQ(WriteMap(mapCopy), map);
    const Bytes save = WriteSave(actor);
    T saveCopy;
    ASSERT_TRUE(ReadSave(saveCopy, save));
    EXPECT_EQ(WriteSave(saveCopy), save);
  }

  image_test::ScopedMemoryManager files_;
  std::unique_ptr<EScene> scene;

 private:
  test_support::ScratchDir m_scratch;
  std::unique_ptr<FSDeviceLocal> m_local;
  EActorCreator m_previousLiquid;
  EActorCreator m_previousDetail;
};

// Little-endian stores into record bytes.
inline void PutU32(Bytes& bytes, size_t at, uint32_t value) {
  std::memcpy(bytes.data() + at, &value, 4);
}
inline void PutF32(Bytes& bytes, size_t at, float value) {
  std::memcpy(bytes.data() + at, &value, 4);
}

// The size of an actor's map block: version, type, id, the name (length,
// characters and terminator) and the bounds.
inline size_t ActorBlockBytes(const EActor& actor) {
  return 4 + 4 + 4 + 4 + static_cast<size_t>(actor.GetName().Length()) + 1 + 24;
}
// The size of a polygon's map record of n points.
constexpr size_t PolygonRecordBytes(size_t points) {
  return 4 + 4 + 12 * points + 1 + 3 + 24;
}

}  // namespace surfaces_test
