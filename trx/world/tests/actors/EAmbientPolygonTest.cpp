/*
 * Ambient polygons are written to and read back from real files, and some of those files are
 * patched or cut in between to see what the reader accepts. The fixture's two helpers carry an
 * actor to disk and back, `Square` gives it a known outline, and the tests compare what returns
 * with what was stored. Another test sends the same data through the save serializer, and the last
 * one leaves files aside and deletes by name from a fake scene.
 */
#include "world/actors/EAmbientPolygon.h"

#include "../geometry/EditorFake.h"
#include "actors/ActorFakes.h"
#include "baselib/files/BLFile.h"
#include "serializer/SerializerFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using world_test::Bytes;

class AmbientFile : public world_test::FileTest {
 protected:
  bool WritePolygon(EAmbientPolygon& actor, const char* name) {
    BLFile* out = BLFileSystem::GetInstance()->Open(Url(name).c_str(), BLFM_WRITE);
    const bool ok = actor.Write(out);
    BLFileSystem::GetInstance()->Close(out);
    return ok;
  }
  bool ReadPolygon(EAmbientPolygon& actor, const char* name) {
    BLFile* in = BLFileSystem::GetInstance()->Open(Url(name).c_str(), BLFM_READ);
    const bool ok = actor.Read(in);
    BLFileSystem::GetInstance()->Close(in);
    return ok;
  }
  static void Square(EAmbientPolygon& actor) {
    EPolygon square;
    square.AddPoint(0, 0, 0);
    square.AddPoint(100, 0, 0);
    square.AddPoint(100, 100, 0);
    square.AddPoint(0, 100, 0);
    actor.SetPolygon(square);
  }
};

TEST_F(AmbientFile, VersionThreeHundredLoadsAndEmptySoundRoundTrips) {
  EAmbientPolygon actor;
  actor.SetName("wind");
  Square(actor);
  ASSERT_TRUE(WritePolygon(actor, "a.bin"));
  Bytes bytes = Read("a.bin");
  // The version after the actor record (4 + 4 + 4 + (4 + 4 + 1) + 24 = 45).
  ASSERT_EQ(bytes[45], 0u);
  ASSERT_EQ(bytes[46], 1u);
  // 300 is 0x012C, so the low byte becomes 0x2C and the high byte stays 1. The later comparison of
  // c.bin with a.bin shows that writing stores 256 again, not the version that was read.
  bytes[45] = 300 & 0xff;
  bytes[46] = 300 >> 8;
  Write("b.bin", bytes);
  EAmbientPolygon read;
  ASSERT_TRUE(ReadPolygon(read, "b.bin"));
  EXPECT_EQ(read.GetPolygon()->GetNumPoints(), 4);
  EXPECT_TRUE(read.GetPolygon()->IsClosed());
  EXPECT_TRUE(read.GetSound() == "");
  EXPECT_TRUE(read.GetPolygon()->IsPointInside(50, 50));
  ASSERT_TRUE(WritePolygon(read, "c.bin"));
  EXPECT_EQ(Read("c.bin"), Read("a.bin"));
}

TEST_F(AmbientFile, SoundRoundTripsAndEditorListsTheName) {
  world_test::EditorFake editor;
  world_test::AmbientListFake list;
  EAmbientPolygon actor;
  actor.SetName("sea");
  Square(actor);
  actor.GetSound() = "waves.wav";
  ASSERT_TRUE(WritePolygon(actor, "a.bin"));
  EAmbientPolygon read;
  ASSERT_TRUE(ReadPolygon(read, "a.bin"));
  EXPECT_STREQ(read.GetSound().GetText(), "waves.wav");
  // One entry although two actors took part: naming, writing and reading together list the name a
  // single time.
  EXPECT_EQ(list.names, std::vector<std::string>{"sea"});
}

TEST_F(AmbientFile, DamagedPolygonFailsAndChangesNothing) {
  EAmbientPolygon actor;
  Square(actor);
  actor.GetSound() = "x.wav";
  ASSERT_TRUE(WritePolygon(actor, "a.bin"));
  Bytes bytes = Read("a.bin");
  bytes.resize(bytes.size() - 30);  // into the polygon's bounds
  Write("b.bin", bytes);
  EAmbientPolygon read;
  // The target gets four points of its own first, so the count below shows that a failed read
  // neither emptied the polygon nor added points to it.
  Square(read);
  EXPECT_FALSE(ReadPolygon(read, "b.bin"));
  EXPECT_EQ(read.GetPolygon()->GetNumPoints(), 4);
}

TEST_F(AmbientFile, SaveRecordRoundTrips) {
  EAmbientPolygon actor;
  Square(actor);
  actor.GetSound() = "birds.wav";
  {
    ESerializer out;
    ASSERT_TRUE(out.OpenWrite(Url("g.sav").c_str(), nullptr, 0));
    ASSERT_TRUE(actor.SerializeTo(out));
  }
  ESerializer in;
  uint8_t* header = nullptr;
  int size = 0;
  ASSERT_TRUE(in.OpenRead(Url("g.sav").c_str(), &header, &size));
  delete[] header;
  in.SetVersion(260);
  EAmbientPolygon read;
  ASSERT_TRUE(read.SerializeFrom(in));
  EXPECT_EQ(read.GetPolygon()->GetNumPoints(), 4);
  EXPECT_STREQ(read.GetSound().GetText(), "birds.wav");
}

TEST(AmbientDelete, SameNameBothLoadAndOnlyTheFirstIsRemoved) {
  world_test::SceneFake scene;
  for (const char* sound : {"first.wav", "second.wav"}) {
    auto actor = std::make_unique<EAmbientPolygon>();
    actor->SetName("Forest");
    actor->GetSound() = sound;
    scene.actors.push_back(std::move(actor));
  }
  // Names match without regard to case. One call removes the first match and rebuilds once; the
  // miss below returns false and leaves the rebuild count at 1.
  EXPECT_TRUE(DeleteAmbientPolygonByName(scene, "FOREST"));
  ASSERT_EQ(scene.actors.size(), 1u);
  EXPECT_STREQ(static_cast<EAmbientPolygon*>(scene.actors[0].get())->GetSound().GetText(),
               "second.wav");
  EXPECT_EQ(scene.rebuilds, 1);
  EXPECT_FALSE(DeleteAmbientPolygonByName(scene, "meadow"));
  EXPECT_EQ(scene.rebuilds, 1);
}

}  // namespace
