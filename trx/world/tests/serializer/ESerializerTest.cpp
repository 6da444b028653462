/*
 * Pins down the binary format of ESerializer from both sides: the bytes its writes leave in a
 * file, and what its reads make of files written by it or laid out by hand. The fixture carries
 * both directions, with Written returning the bytes that a write produced and OpenMade opening a
 * prepared byte list. The tests start from intact untagged and tagged files and go on to absent
 * files, damaged lengths and short data. Two rules run through them: a call answers its payload
 * size or 0, and a failed read blocks the reads after it.
 */
#include "world/serializer/ESerializer.h"

#include "serializer/SerializerFixture.h"

#include <cstring>
#include <functional>

namespace {

using world_test::Append;
using world_test::AppendText;
using world_test::Bytes;

// A particle effect whose packed state is a run of counting bytes.
class FakeEffect : public EParticleEffectState {
 public:
  explicit FakeEffect(int size) : size_(size) {}
  int PackedSize() const override { return size_; }
  int Pack(uint8_t* buffer) override {
    // The bytes wrap at 256, so byte 37 holds 259 - 256 = 3. A shifted or cut buffer therefore
    // shows up in the values.
    for (int i = 0; i < size_; ++i) buffer[i] = static_cast<uint8_t>(i * 7);
    return size_;
  }
  int Unpack(const uint8_t* buffer, int size) override {
    // Keeps a copy of exactly the bytes passed in, so a test sees both the content and the size.
    // If Unpack is not called, the former content stays.
    unpacked.assign(buffer, buffer + size);
    return size;
  }
  Bytes unpacked;

 private:
  int size_;
};

// Adds two helpers to the file test base. They use the fixed names "w.bin" and "m.bin", so a later
// call in the same test replaces the file of the one before.
class Serializer : public world_test::FileTest {
 protected:
  // The bytes after the 5-byte head of an untagged file without header.
  Bytes Written(const std::function<int(ESerializer&)>& write, int* count = nullptr) {
    {
      // The inner scope destroys the serializer before the file is read back, so the comparison
      // sees the finished file.
      ESerializer out;
      EXPECT_TRUE(out.OpenWrite(Url("w.bin").c_str(), nullptr, 0));
      const int n = write(out);
      if (count != nullptr) *count = n;
    }
    Bytes bytes = Read("w.bin");
    EXPECT_GE(bytes.size(), 5u);
    // Drops the flag byte and the four bytes of the header length, which is 0 here, so that the
    // cases list only the bytes of their own value.
    return Bytes(bytes.begin() + 5, bytes.end());
  }
  // Opens a hand-made file for reading.
  void OpenMade(ESerializer& in, const Bytes& bytes) {
    // The byte list must include the head, since OpenRead consumes it before the test reads its
    // first value. A failed assertion in here leaves only this helper; the calling test runs on.
    Write("m.bin", bytes);
    uint8_t* header = nullptr;
    int size = -1;
    ASSERT_TRUE(in.OpenRead(Url("m.bin").c_str(), &header, &size));
    delete[] header;
  }
};

// Runs a table of writes, each into a fresh file, and compares both the answered count and the
// exact bytes. Texts and blobs count their four length bytes as well: "hi" answers 4 + 2 = 6.
TEST_F(Serializer, EveryWriteAnswersItsPayloadAndWritesItsBytes) {
  const OstVector_cl v(1.0f, 2.0f, 3.0f);
  OstMatrix3x3_cl m3;
  OstMatrix4x4_cl m4;
  const char16_t wide[] = u"ab";
  const uint8_t blob[3] = {9, 8, 7};
  struct Case {
    const char* name;
    std::function<int(ESerializer&)> write;
    int count;
    Bytes bytes;
  };
  auto floats = [](std::initializer_list<float> values) {
    Bytes b;
    for (float f : values) Append(b, f);
    return b;
  };
  // The expected bytes are taken from the matrix itself, element by element in storage order, so
  // the check does not depend on what a default matrix contains.
  Bytes m3Bytes;
  for (float f : m3.m) Append(m3Bytes, f);
  Bytes m4Bytes;
  for (float f : m4.m) Append(m4Bytes, f);
  // Numbers are stored with the low byte first: 0x01020304 becomes 4, 3, 2, 1. A wide text stores
  // its length in characters, not bytes, so u"ab" has length 2 but takes 4 + 4 = 8 bytes. A null
  // string is written as length 0.
  const Case cases[] = {
      {"char", [](ESerializer& s) { return s.WriteChar('x'); }, 1, {'x'}},
      {"float", [](ESerializer& s) { return s.WriteFloat(1.5f); }, 4, floats({1.5f})},
      {"int", [](ESerializer& s) { return s.WriteInt(-2); }, 4, {0xFE, 0xFF, 0xFF, 0xFF}},
      {"uint", [](ESerializer& s) { return s.WriteUInt(0x01020304u); }, 4, {4, 3, 2, 1}},
      {"string", [](ESerializer& s) { return s.WriteString("hi"); }, 6, {2, 0, 0, 0, 'h', 'i'}},
      {"null string", [](ESerializer& s) { return s.WriteString(nullptr); }, 4, {0, 0, 0, 0}},
      {"BLString",
       [](ESerializer& s) { return s.WriteBLString(BLString("abc")); },
       7,
       {3, 0, 0, 0, 'a', 'b', 'c'}},
      {"vector", [&](ESerializer& s) { return s.WriteVector(v); }, 12, floats({1, 2, 3})},
      {"bool", [](ESerializer& s) { return s.WriteBool(true); }, 1, {1}},
      {"matrix3", [&](ESerializer& s) { return s.WriteMatrix3(m3); }, 36, m3Bytes},
      {"matrix4", [&](ESerializer& s) { return s.WriteMatrix4(m4); }, 64, m4Bytes},
      {"uchar", [](ESerializer& s) { return s.WriteUChar(200); }, 1, {200}},
      {"ushort", [](ESerializer& s) { return s.WriteUShort(0x0102); }, 2, {2, 1}},
      {"long", [](ESerializer& s) { return s.WriteLong(7); }, 4, {7, 0, 0, 0}},
      {"wide",
       [&](ESerializer& s) { return s.WriteWString(wide); },
       8,
       {2, 0, 0, 0, 'a', 0, 'b', 0}},
      {"BLWString",
       [](ESerializer& s) { return s.WriteBLWString(BLWString(u"c")); },
       6,
       {1, 0, 0, 0, 'c', 0}},
      {"blob", [&](ESerializer& s) { return s.WriteBlob(blob, 3); }, 7, {3, 0, 0, 0, 9, 8, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts at -1, a value no case expects, so a write that never ran cannot pass. Written fills
    // it in the line below, which is why the count is compared after the bytes.
    int count = -1;
    EXPECT_EQ(Written(c.write, &count), c.bytes);
    EXPECT_EQ(count, c.count);
  }
}

TEST_F(Serializer, AFileStartsWithTheFlagAndTheHeaderBlob) {
  const uint8_t header[2] = {0xAA, 0xBB};
  {
    ESerializer out;
    ASSERT_TRUE(out.OpenWrite(Url("h.bin").c_str(), header, 2));
    // One flag byte, four length bytes and two header bytes make 7; the int written next moves the
    // position to 11.
    EXPECT_EQ(out.GetPosition(), 7);
    out.WriteInt(5);
    EXPECT_EQ(out.GetPosition(), 11);
  }
  EXPECT_EQ(Read("h.bin"), (Bytes{0, 2, 0, 0, 0, 0xAA, 0xBB, 5, 0, 0, 0}));
  ESerializer in;
  uint8_t* read = nullptr;
  int size = 0;
  ASSERT_TRUE(in.OpenRead(Url("h.bin").c_str(), &read, &size));
  ASSERT_EQ(size, 2);
  EXPECT_EQ(read[1], 0xBB);
  // OpenRead hands the header over as a new array that the caller has to release.
  delete[] read;
  int32_t value = 0;
  EXPECT_EQ(in.ReadInt(&value), 4);
  EXPECT_EQ(value, 5);
  EXPECT_FALSE(in.Failed());
}

// Writes one value of each type into one file and reads them back in the same order. An untagged
// file has nothing between its values, so a single wrong size would shift the reads that follow.
TEST_F(Serializer, EveryTypeRoundTrips) {
  OstMatrix3x3_cl m3(1, 2, 3, 4, 5, 6, 7, 8, 9);
  OstMatrix4x4_cl m4;
  // Sixteen different values, 0 to 7.5, so swapped elements are noticed. Halves are exact in a
  // float, which allows the bytewise comparison below.
  for (int i = 0; i < 16; ++i) m4.m[i] = static_cast<float>(i) * 0.5f;
  const uint8_t blob[4] = {1, 2, 3, 4};
  {
    ESerializer out;
    ASSERT_TRUE(out.OpenWrite(Url("r.bin").c_str(), nullptr, 0));
    out.WriteChar('q');
    out.WriteFloat(-0.25f);
    out.WriteInt(-123456);
    // Too large for a signed 32-bit int, so a signed mix-up would change it. 250 and 65000 further
    // down do the same for one and two bytes.
    out.WriteUInt(4000000000u);
    out.WriteString("text");
    out.WriteBLString(BLString("more"));
    out.WriteVector(OstVector_cl(4, 5, 6));
    out.WriteBool(true);
    out.WriteMatrix3(m3);
    out.WriteMatrix4(m4);
    out.WriteUChar(250);
    out.WriteUShort(65000);
    out.WriteLong(-9);
    out.WriteWString(u"wide");
    out.WriteBlob(blob, 4);
  }
  ESerializer in;
  // Both header outputs may be null when the caller has no use for the header.
  ASSERT_TRUE(in.OpenRead(Url("r.bin").c_str(), nullptr, nullptr));
  char c = 0;
  float f = 0;
  int32_t i = 0;
  uint32_t u = 0;
  char* text = nullptr;
  BLString more;
  OstVector_cl v;
  bool b = false;
  OstMatrix3x3_cl r3;
  OstMatrix4x4_cl r4;
  uint8_t uc = 0;
  uint16_t us = 0;
  int32_t l = 0;
  BLWString wide;
  uint8_t* data = nullptr;
  EXPECT_EQ(in.ReadChar(&c), 1);
  EXPECT_EQ(in.ReadFloat(&f), 4);
  EXPECT_EQ(in.ReadInt(&i), 4);
  EXPECT_EQ(in.ReadUInt(&u), 4);
  // Reads of texts and blobs answer the payload alone, without the length: 4 for "text", although
  // writing it takes 8 bytes. The wide text below answers 8, two bytes for each of its four
  // characters.
  EXPECT_EQ(in.ReadString(&text), 4);
  EXPECT_EQ(in.ReadBLString(&more), 4);
  EXPECT_EQ(in.ReadVector(&v), 12);
  EXPECT_EQ(in.ReadBool(&b), 1);
  EXPECT_EQ(in.ReadMatrix3(&r3), 36);
  EXPECT_EQ(in.ReadMatrix4(&r4), 64);
  EXPECT_EQ(in.ReadUChar(&uc), 1);
  EXPECT_EQ(in.ReadUShort(&us), 2);
  EXPECT_EQ(in.ReadLong(&l), 4);
  EXPECT_EQ(in.ReadBLWString(&wide), 8);
  EXPECT_EQ(in.ReadBlob(&data), 4);
  EXPECT_EQ(c, 'q');
  EXPECT_EQ(f, -0.25f);
  EXPECT_EQ(i, -123456);
  EXPECT_EQ(u, 4000000000u);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "text");
  EXPECT_STREQ(more.GetText(), "more");
  EXPECT_EQ(v.z, 6.0f);
  EXPECT_TRUE(b);
  EXPECT_EQ(std::memcmp(r3.m, m3.m, sizeof(m3.m)), 0);
  EXPECT_EQ(std::memcmp(r4.m, m4.m, sizeof(m4.m)), 0);
  EXPECT_EQ(uc, 250);
  EXPECT_EQ(us, 65000);
  EXPECT_EQ(l, -9);
  EXPECT_EQ(wide.Length(), 4);
  EXPECT_EQ(wide.GetBuffer()[3], u'e');
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data[3], 4);
  EXPECT_FALSE(in.Failed());
  // ReadString and ReadBlob allocate their result, and the caller releases it with delete[].
  delete[] text;
  delete[] data;
}

// Builds a tagged file by hand, because the writes tested above produce untagged ones. The reads
// must step over a four-byte tag yet answer only the payload, so the vector still gives 12
// although it takes 16 bytes.
TEST_F(Serializer, ATaggedFileSkipsATagBeforeEveryValue) {
  Bytes file = {1};
  // The header blob carries a tag as well, placed before its length.
  Append<int32_t>(file, kTagBlob);
  Append<int32_t>(file, 1);  // header size
  file.push_back(0x55);
  Append<int32_t>(file, kTagVector);
  for (float f : {1.0f, 2.0f, 3.0f}) Append(file, f);
  Append<int32_t>(file, kTagMatrix4);
  for (int i = 0; i < 16; ++i) Append(file, static_cast<float>(i));
  for (int32_t tag : {kTagChar, kTagBool, kTagUChar}) {
    Append<int32_t>(file, tag);
    file.push_back(1);
  }
  Append<int32_t>(file, 99);  // tags are not compared
  Append<int32_t>(file, 2);
  AppendText(file, "ok");
  Write("t.bin", file);

  ESerializer in;
  uint8_t* header = nullptr;
  int size = 0;
  ASSERT_TRUE(in.OpenRead(Url("t.bin").c_str(), &header, &size));
  EXPECT_TRUE(in.IsTagged());
  ASSERT_EQ(size, 1);
  EXPECT_EQ(header[0], 0x55);
  delete[] header;
  OstVector_cl v;
  OstMatrix4x4_cl m;
  char c = 0;
  bool b = false;
  uint8_t uc = 0;
  BLString text;
  EXPECT_EQ(in.ReadVector(&v), 12);
  EXPECT_EQ(in.ReadMatrix4(&m), 64);
  EXPECT_EQ(in.ReadChar(&c), 1);
  EXPECT_EQ(in.ReadBool(&b), 1);
  EXPECT_EQ(in.ReadUChar(&uc), 1);
  EXPECT_EQ(in.ReadBLString(&text), 2);
  EXPECT_EQ(v.y, 2.0f);
  EXPECT_EQ(m.m[15], 15.0f);
  EXPECT_EQ(c, 1);
  EXPECT_TRUE(b);
  EXPECT_EQ(uc, 1);
  EXPECT_STREQ(text.GetText(), "ok");
  EXPECT_FALSE(in.Failed());
  // 16 bytes for the tagged vector, 68 for the matrix, 5 for each byte value.
  EXPECT_EQ(file.size(), 1u + 9u + 16u + 68u + 15u + 10u);
}

TEST_F(Serializer, WithoutAFileEveryOperationAnswersZero) {
  ESerializer s;
  int32_t i = 7;
  // The pointers start at a non-null address so that the checks below can see them being set to
  // null. They are only compared, never read through.
  char* text = reinterpret_cast<char*>(&i);
  uint8_t* data = reinterpret_cast<uint8_t*>(&i);
  FakeEffect effect(10);
  EXPECT_EQ(s.WriteInt(1), 0);
  EXPECT_EQ(s.WriteString("x"), 0);
  EXPECT_EQ(s.WriteBlob("x", 1), 0);
  EXPECT_EQ(s.WriteParticleEffect(&effect), 0);
  EXPECT_EQ(s.ReadInt(&i), 0);
  EXPECT_EQ(s.ReadString(&text), 0);
  EXPECT_EQ(s.ReadBlob(&data), 0);
  EXPECT_EQ(s.ReadParticleEffect(&effect), 0);
  EXPECT_EQ(s.GetPosition(), 0);
  // Without a file the int keeps its old value, while the pointer targets are cleared. This
  // differs from a failed read in an open file, which sets the number to 0.
  EXPECT_EQ(i, 7);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(s.GetVersion(), 0);
}

TEST_F(Serializer, OpenFailsForAFileThatCannotBeOpened) {
  ESerializer s;
  EXPECT_FALSE(s.OpenWrite(Url("no/such/folder/x.bin").c_str(), nullptr, 0));
  EXPECT_FALSE(s.OpenRead(Url("missing.bin").c_str(), nullptr, nullptr));
  EXPECT_EQ(s.WriteInt(1), 0);
  // An empty file has not even the flag byte, so opening it must fail.
  Write("empty.bin", {});
  EXPECT_FALSE(s.OpenRead(Url("empty.bin").c_str(), nullptr, nullptr));
  Write("cut.bin", {0, 9, 0, 0, 0, 1});  // a header of 9 bytes with one present
  // Both outputs start with junk: a failed open has to leave null and 0, so that a caller can
  // release the header without checking the result first.
  uint8_t* header = reinterpret_cast<uint8_t*>(&s);
  int size = 5;
  EXPECT_FALSE(s.OpenRead(Url("cut.bin").c_str(), &header, &size));
  EXPECT_EQ(header, nullptr);
  EXPECT_EQ(size, 0);
}

// Each damaged length reads nothing, allocates nothing and leaves the
// failure state set, so every later read answers 0 too.
TEST_F(Serializer, DamagedLengthsAreRefusedBeforeAnythingIsAllocated) {
  struct Case {
    const char* name;
    Bytes values;
  };
  // Builds a length field followed by filler; the length claimed and the bytes present are chosen
  // separately.
  auto length = [](int32_t n, int extra) {
    Bytes b;
    Append(b, n);
    for (int i = 0; i < extra; ++i) b.push_back('z');
    return b;
  };
  // "huge" is the largest int32, so doubling it for the wide read no longer fits 32 signed bits.
  // "cut inside" claims 9 bytes, while four filler bytes and the four of the int appended below
  // make only 8.
  const Case cases[] = {
      {"negative", length(-1, 8)},
      {"huge", length(0x7fffffff, 8)},
      {"cut inside", length(9, 4)},
      {"cut in the length", {3, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The head of an untagged file with an empty header: the flag byte and a length of 0.
    Bytes file = {0, 0, 0, 0, 0};
    file.insert(file.end(), c.values.begin(), c.values.end());
    Append<int32_t>(file, 42);
    // Each kind of read gets its own serializer, since the failure state would carry over from one
    // to the next.
    for (int op = 0; op < 4; ++op) {
      ESerializer in;
      OpenMade(in, file);
      char* text = reinterpret_cast<char*>(&in);
      uint8_t* data = reinterpret_cast<uint8_t*>(&in);
      // The string objects are filled beforehand to show that a refused read leaves them alone,
      // whereas the raw pointers are set to null.
      BLString kept("kept");
      BLWString keptWide(u"kept");
      int n = -1;
      switch (op) {
        case 0:
          n = in.ReadString(&text);
          EXPECT_EQ(text, nullptr);
          break;
        case 1:
          n = in.ReadBlob(&data);
          EXPECT_EQ(data, nullptr);
          break;
        case 2:
          n = in.ReadBLString(&kept);
          EXPECT_STREQ(kept.GetText(), "kept");
          break;
        default:
          n = in.ReadBLWString(&keptWide);
          EXPECT_EQ(keptWide.Length(), 4);
      }
      EXPECT_EQ(n, 0);
      EXPECT_TRUE(in.Failed());
      int32_t after = 5;
      // The failure lasts: the int is not read even where bytes remain, and its target is set to 0
      // instead of keeping 5.
      EXPECT_EQ(in.ReadInt(&after), 0);
      EXPECT_EQ(after, 0);
    }
  }
}

TEST_F(Serializer, AZeroLengthLeavesTheTargetsDefined) {
  ESerializer in;
  // All zeros: five bytes of head, three lengths of four bytes each, and an int for the last read.
  // A length of 0 is valid, so the failure state stays clear and that int can be read.
  OpenMade(in, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  char* text = reinterpret_cast<char*>(&in);
  BLString kept("kept");
  uint8_t* data = reinterpret_cast<uint8_t*>(&in);
  EXPECT_EQ(in.ReadString(&text), 0);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(in.ReadBLString(&kept), 0);
  EXPECT_STREQ(kept.GetText(), "kept");
  EXPECT_EQ(in.ReadBlob(&data), 0);
  EXPECT_EQ(data, nullptr);
  EXPECT_FALSE(in.Failed());
  int32_t value = 3;
  EXPECT_EQ(in.ReadInt(&value), 4);
  EXPECT_EQ(value, 0);
}

TEST_F(Serializer, AShortReadOfAScalarSetsTheFailureState) {
  ESerializer in;
  // Only two of the float's four bytes follow the head. The target must become 0 instead of
  // holding a half-read value.
  OpenMade(in, {0, 0, 0, 0, 0, 1, 2});
  float f = 9.0f;
  EXPECT_EQ(in.ReadFloat(&f), 0);
  EXPECT_EQ(f, 0.0f);
  EXPECT_TRUE(in.Failed());
}

TEST_F(Serializer, AnEffectOfAnySizeIsSavedWholeAndUnpackedWithItsSize) {
  FakeEffect big(300000);  // more than the first scratch buffer holds
  {
    ESerializer out;
    ASSERT_TRUE(out.OpenWrite(Url("e.bin").c_str(), nullptr, 0));
    // 300000 packed bytes plus four for the length.
    EXPECT_EQ(out.WriteParticleEffect(&big), 300004);
    // A null effect writes nothing, not even a length, while the empty one below writes a length
    // of 0. The file thus holds two records, and the second read meets the empty one.
    EXPECT_EQ(out.WriteParticleEffect(nullptr), 0);
    FakeEffect empty(0);
    EXPECT_EQ(out.WriteParticleEffect(&empty), 4);
  }
  ESerializer in;
  ASSERT_TRUE(in.OpenRead(Url("e.bin").c_str(), nullptr, nullptr));
  FakeEffect read(0);
  EXPECT_EQ(in.ReadParticleEffect(&read), 300000);
  ASSERT_EQ(read.unpacked.size(), 300000u);
  // The last byte shows that the tail was not cut: 299999 * 7 = 2099993, whose low byte is 25.
  EXPECT_EQ(read.unpacked[299999], static_cast<uint8_t>(299999 * 7));
  // A marker: an empty blob must not reach Unpack, which would replace it with an empty list.
  read.unpacked = {1};
  EXPECT_EQ(in.ReadParticleEffect(&read), 0);  // the empty blob
  EXPECT_EQ(read.unpacked, Bytes{1});
  EXPECT_FALSE(in.Failed());
}

TEST_F(Serializer, ScratchBlocksAreNumberedFromOne) {
  // The counter is shared by the serializers, so it is reset to make the numbers below independent
  // of tests that ran before.
  ESerializer::ResetBlockCounter();
  ESerializer a;
  ESerializer b;
  EXPECT_EQ(a.AllocBlock(16), 1);
  EXPECT_EQ(b.AllocBlock(8), 2);
  ASSERT_NE(a.GetBlock(1), nullptr);
  // Writes the last of the 16 bytes, the far end of the block asked for.
  a.GetBlock(1)[15] = 3;
  EXPECT_EQ(a.GetBlock(2), nullptr);
  a.FreeBlock(2);  // not a's: nothing happens
  a.FreeBlock(1);
  EXPECT_EQ(a.GetBlock(1), nullptr);
  // Freed numbers are not given out again: block 1 is gone, yet the next one is 3, after b's 2.
  EXPECT_EQ(a.AllocBlock(4), 3);
}

}  // namespace
