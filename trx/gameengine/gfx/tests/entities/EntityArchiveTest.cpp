/*
 * Fixes the byte layout of stored entities and the refusal of damaged archives. The helpers build
 * the expected bytes by hand: the engine's part, then GameEntity_cl's settings, then the fields of
 * TargetEntity_cl and Emitter_cl, each class after its parent. WriteFields is compared with these
 * bytes, while Write and Read work on whole objects that begin with a class tag. The last tests
 * change a stored text length, and the reader must return null and print one error. A change to
 * the order or size of a field breaks these tests, as it would break archives already written.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "entities/EntityFixture.h"
#include "gfx/entities/Emitter.h"
#include "gfx/entities/GameEntity.h"
#include "gfx/entities/TargetEntity.h"

namespace entities_test {
namespace {

// Shifts the bytes out low one first, so the result does not depend on the host: 4000, which is
// 0xFA0, becomes A0 0F 00 00.
void PutU32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
// Stores the float's bit pattern, not its rounded value: 1.0f is 0x3F800000 and becomes 00 00 80
// 3F.
void PutF32(Bytes& b, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  PutU32(b, bits);
}
// A length of four bytes and then the characters, with no terminating zero: "ab" takes six bytes,
// an empty text four zero bytes.
void PutText(Bytes& b, const std::string& s) {
  PutU32(b, static_cast<uint32_t>(s.size()));
  b.insert(b.end(), s.begin(), s.end());
}

// The engine entity's part: pose, key and model file. The entities the
// byte tables show are given the orientation (0, 0, 0), so that no angle
// comes back from the matrix as -0.
Bytes EnginePart(float x, float y, float z, const std::string& key, const std::string& model) {
  Bytes b;
  // Position first, then the three angles, all zero here: 24 bytes before the key.
  for (float v : {x, y, z, 0.0f, 0.0f, 0.0f}) PutF32(b, v);
  PutText(b, key);
  PutText(b, model);
  return b;
}

// The first argument is taken by value, so the shared kGameEntityPart is never changed by joining.
Bytes Cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// GameEntity_cl's part with its defaults and User_Data "ab".
const Bytes kGameEntityPart = {
    1,    0,    0,    0,               // HasPhysics
    1,    0,    0,    0,               // AIBlock: BBox
    2,    0,    0,    0,               // BlockCoronas: Oriented_BBox
    2,    0,    0,    0,               // TraceAccuracy: Oriented_BBox
    0,    0,    0,    0,               // Invisible
    1,    0,    0,    0,               // ReceiveWorldShadows
    0,    0,    0,    0,               // IgnoreSound
    0,    0,    0,    0,               // NoReceiveSunlight
    0,    0,    0,    0,               // FarClipping
    0xFF, 0xFF, 0xFF, 0xFF,            // AmbientLuminance -1
    2,    0,    0,    0,    'a', 'b',  // User_Data
};

// The stored object of a class: its tag, then the fields.
Bytes Tagged(const std::string& className, const Bytes& fields) {
  // The name's length goes in as one byte followed by a zero, so a name must stay below 256
  // characters; "GameEntity_cl" gives 13.
  Bytes b = {0xFF, 0xFF, 0xFF, 0xFF, 1, 0, static_cast<unsigned char>(className.size()), 0};
  b.insert(b.end(), className.begin(), className.end());
  return Cat(b, fields);
}

TEST_F(EntityTest, AGameEntityWritesTheEnginePartThenItsSettingsAndUserData) {
  auto* e = Create<GameEntity_cl>("GameEntity_cl", "User_Data=\"ab\"", "mod:Models/box.o3o",
                                  OstVector_cl(1, 2, 3));
  ASSERT_NE(e, nullptr);
  e->SetOrientation(0.0f, 0.0f, 0.0f);
  // WriteFields leaves out the class tag, so the expected bytes start directly with the position.
  EXPECT_EQ(WriteFields(e), Cat(EnginePart(1, 2, 3, "", "mod:Models/box.o3o"), kGameEntityPart));
}

TEST_F(EntityTest, ATargetAndAnEmitterWriteTheirFieldsAfterTheirParents) {
  auto* t = Create<TargetEntity_cl>("TargetEntity_cl", "User_Data=\"ab\" Target=\"door\"");
  ASSERT_NE(t, nullptr);
  t->SetOrientation(0.0f, 0.0f, 0.0f);
  OstBase_cl::SendMsg(t, TARGET_MSG_ACTIVATE, 0, 0);  // active, at the origin
  t->SetTargetPosition(OstVector_cl(4, 5, 6));
  Bytes target = Cat(EnginePart(0, 0, 0, "", "mod:Models/box.o3o"), kGameEntityPart);
  PutText(target, "door");
  PutU32(target, 1);
  // Three different coordinates, so that a swapped order would show.
  for (float v : {4.0f, 5.0f, 6.0f}) PutF32(target, v);
  EXPECT_EQ(WriteFields(t), target);

  auto* e = Create<Emitter_cl>("Emitter_cl", "User_Data=\"ab\" EmitterFile=\"smoke\"");
  ASSERT_NE(e, nullptr);
  e->SetOrientation(0.0f, 0.0f, 0.0f);
  Bytes emitter = Cat(EnginePart(0, 0, 0, "", "mod:Models/box.o3o"), kGameEntityPart);
  // An emitter is also a target: an empty Target, a cleared active flag and a zero position come
  // before its own three fields.
  PutText(emitter, "");
  PutU32(emitter, 0);
  for (int i = 0; i < 3; ++i) PutF32(emitter, 0.0f);
  PutU32(emitter, 1);  // Active
  PutText(emitter, "smoke");
  // This test supplies no effect file for "smoke", so the flag is taken from the entity itself;
  // what matters is that the two agree.
  PutU32(emitter, e->GetEffect() ? 1 : 0);
  EXPECT_EQ(WriteFields(e), emitter);
}

TEST_F(EntityTest, AllThreeLayoutsRoundTripByteForByte) {
  // Each setting differs from its default in kGameEntityPart, so a field that is skipped on
  // reading, or keeps its default, is noticed.
  auto* g = Create<GameEntity_cl>(
      "GameEntity_cl",
      "Key=\"crate\" HasPhysics=\"FALSE\" AIBlock=\"Polygons\" BlockCoronas=\"NonBlocking\" "
      "TraceAccuracy=\"Polygons\" Invisible=\"TRUE\" ReceiveWorldShadows=\"FALSE\" "
      "IgnoreSound=\"TRUE\" NoReceiveSunlight=\"TRUE\" FarClipping=\"4000\" "
      "AmbientLuminance=\"77\" User_Data=\"base:Specs/crate.xml\"",
      "mod:Models/box.o3o", OstVector_cl(10, -20, 30));
  auto* t = Create<TargetEntity_cl>("TargetEntity_cl", "Target=\"gate\"");
  auto* e = Create<Emitter_cl>("Emitter_cl", "Target=\"gate\" EmitterFile=\"smoke\"");
  ASSERT_TRUE(g && t && e);
  t->SetTargetPosition(OstVector_cl(-8, 16, 2));

  const Bytes game = Write(g);
  std::unique_ptr<GameEntity_cl> g2 = Read<GameEntity_cl>(game);
  ASSERT_NE(g2, nullptr);
  EXPECT_STREQ(g2->GetClassFullName(), "GameEntity_cl");
  EXPECT_FALSE(g2->HasPhysics());
  // The stored numbers are positions in each variable's own list of choices: "Polygons" is 2 for
  // AIBlock but 3 for TraceAccuracy.
  EXPECT_EQ(g2->GetAIBlock(), 2u);
  EXPECT_EQ(g2->GetBlockCoronasChoice(), 0u);
  EXPECT_EQ(g2->GetTraceAccuracyChoice(), 3u);
  EXPECT_TRUE(g2->IsInvisible());
  EXPECT_FALSE(g2->ReceivesWorldShadows());
  EXPECT_TRUE(g2->IgnoresSound());
  EXPECT_TRUE(g2->NoReceiveSunlight());
  EXPECT_EQ(g2->GetFarClipping(), 4000);
  EXPECT_EQ(g2->GetAmbientLuminance(), 77);
  EXPECT_STREQ(g2->GetUserData(), "base:Specs/crate.xml");
  // The template is reloaded at the end of the read.
  ASSERT_NE(g2->GetTemplate(), nullptr);
  EXPECT_STREQ(g2->GetTemplate()->GetFileName(), "base:Specs/crate.xml");
  // Writing the copy again also catches differences in fields that have no check of their own
  // above.
  EXPECT_EQ(Write(g2.get()), game);

  const Bytes target = Write(t);
  std::unique_ptr<TargetEntity_cl> t2 = Read<TargetEntity_cl>(target);
  ASSERT_NE(t2, nullptr);
  EXPECT_STREQ(t2->GetTarget(), "gate");
  EXPECT_FLOAT_EQ(t2->GetTargetPosition().y, 16.0f);
  EXPECT_EQ(Write(t2.get()), target);

  const Bytes emitter = Write(e);
  std::unique_ptr<Emitter_cl> e2 = Read<Emitter_cl>(emitter);
  ASSERT_NE(e2, nullptr);
  EXPECT_STREQ(e2->GetEmitterFile(), "smoke");
  EXPECT_STREQ(e2->GetTarget(), "gate");
  EXPECT_TRUE(e2->IsEmitterActive());
  EXPECT_EQ(Write(e2.get()), emitter);

  // Each reader takes its class and the classes below it only.
  int code = 0;
  // A target is not an emitter, so the class in the tag is refused before it can be taken for one.
  EXPECT_EQ(Read<Emitter_cl>(target, &code), nullptr);
  EXPECT_EQ(code, VArchiveException::BadClass);
  // The other direction works: an emitter is a GameEntity_cl, and the object made has the class
  // named in the tag, not the one asked for.
  std::unique_ptr<GameEntity_cl> asGame = Read<GameEntity_cl>(emitter);
  ASSERT_NE(asGame, nullptr);
  EXPECT_STREQ(asGame->GetClassFullName(), "Emitter_cl");
}

// A GameEntity_cl archive whose User_Data holds length and then the given
// characters.
Bytes GameEntityWithText(uint32_t length, const std::string& characters) {
  Bytes fields = EnginePart(0, 0, 0, "", "");
  // The last 6 bytes are User_Data's length and "ab"; they are cut off and replaced by the given
  // length and characters, which need not agree.
  fields.insert(fields.end(), kGameEntityPart.begin(), kGameEntityPart.end() - 6);
  PutU32(fields, length);
  fields.insert(fields.end(), characters.begin(), characters.end());
  return Tagged("GameEntity_cl", fields);
}

TEST_F(EntityTest, StoredTextsLongerThanTheMemberOrTheBytesLeftAreRefused) {
  const struct {
    const char* name;
    uint32_t length;
    std::string characters;
    int code;
  } cases[] = {
      {"260, one more than the member holds", 260, std::string(260, 'u'),
       VArchiveException::Generic},
      {"2^31", 0x80000000u, "ab", VArchiveException::Generic},
      {"near 2^32, which wraps when 2 is added", 0xFFFFFFFFu, "ab", VArchiveException::Generic},
      {"one past the bytes left", 3, "ab", VArchiveException::EndOfFile},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied for each case, so that the single error counted below belongs to this read.
    console.lines.clear();
    // A refused read must not leave a half-read entity behind in the game.
    const int before = Ostra::Game.GetNumEntities();
    int code = 0;
    EXPECT_EQ(Read<GameEntity_cl>(GameEntityWithText(c.length, c.characters), &code), nullptr);
    // A length the member cannot hold is refused as Generic whatever bytes follow. Length 3 would
    // fit, but only two characters are left, so that read fails with EndOfFile instead.
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(console.CountErrors(), 1) << (console.lines.empty() ? "" : console.lines[0]);
    EXPECT_EQ(Ostra::Game.GetNumEntities(), before);
  }
  // 259 characters fit.
  std::unique_ptr<GameEntity_cl> full =
      Read<GameEntity_cl>(GameEntityWithText(259, std::string(259, 'u')));
  // With its terminating zero a text of 259 fills the member of 260 exactly.
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(std::string(full->GetUserData()), std::string(259, 'u'));
}

TEST_F(EntityTest, ATargetLongerThanTheKeyAndAnOverlongEmitterFileAreRefused) {
  auto* t = Create<TargetEntity_cl>("TargetEntity_cl", "Target=\"gate\"");
  auto* e = Create<Emitter_cl>("Emitter_cl", "EmitterFile=\"smoke\"");
  ASSERT_TRUE(t && e);
  const Bytes target = Write(t);
  const Bytes emitter = Write(e);
  // Target is the text after User_Data: its length sits 4 + 4 + 12 bytes
  // before the end (the text, the active flag and the vector follow).
  const size_t targetLength = target.size() - (4 + 4 + 12) - 4;
  // Makes sure the offset is right before anything is overwritten: the low byte of the length of
  // "gate" must be there.
  ASSERT_EQ(target[targetLength], 4);
  const struct {
    const char* name;
    uint32_t length;
    bool accepted;
  } targetCases[] = {
      {"the key size", OST_VARIABLE_KEY_SIZE, false},
      {"2^31", 0x80000000u, false},
  };
  for (const auto& c : targetCases) {
    SCOPED_TRACE(c.name);
    console.lines.clear();
    // Only the four length bytes are replaced; everything before and after stays as written, so
    // the refusal can come from the length alone.
    Bytes damaged(target.begin(), target.begin() + targetLength);
    PutU32(damaged, c.length);
    damaged.insert(damaged.end(), target.begin() + targetLength + 4, target.end());
    EXPECT_EQ(Read<TargetEntity_cl>(damaged), nullptr);
    EXPECT_EQ(console.CountErrors(), 1);
  }
  // EmitterFile's length follows Active, 4 + 5 + 4 bytes before the end.
  const size_t fileLength = emitter.size() - 4 - 5 - 4;
  ASSERT_EQ(emitter[fileLength], 5);
  // The first two are too long for the member; 6 would fit, but is one more than the five
  // characters of "smoke".
  for (uint32_t length : {260u, 0x80000000u, 6u}) {
    SCOPED_TRACE(length);
    console.lines.clear();
    Bytes damaged(emitter.begin(), emitter.begin() + fileLength);
    PutU32(damaged, length);
    damaged.insert(damaged.end(), emitter.begin() + fileLength + 4, emitter.end());
    // With the flag still there, the sixth character would be its first byte and the text would
    // read without error. Cutting it off makes the text itself run out of bytes.
    if (length == 6u) damaged.resize(damaged.size() - 4);  // no bytes for the effect flag
    EXPECT_EQ(Read<Emitter_cl>(damaged), nullptr);
    EXPECT_EQ(console.CountErrors(), 1);
  }
}

}  // namespace
}  // namespace entities_test
