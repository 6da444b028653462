/*
 * Checks the reading and writing of strings, wide strings, vectors and 3x3 matrices through a
 * BLFile, against bytes laid out by hand. A first pass writes one record after another, compares
 * the whole file, then reads the records back in the same order, since nothing in the file marks
 * their type. The other tests feed damaged records and a null file, where the answer has to be
 * false.
 */
#include "world/serializer/MapFileIO.h"

#include "baselib/files/BLFile.h"
#include "serializer/SerializerFixture.h"

namespace {

using world_test::Append;
using world_test::Bytes;

// Files come from the BLFileSystem singleton and go back to it through Close, before the base
// TearDown destroys that singleton.
class MapFile : public world_test::FileTest {
 protected:
  BLFile* Open(const std::string& name, int mode) {
    return BLFileSystem::GetInstance()->Open(Url(name).c_str(), mode);
  }
  void Close(BLFile* file) { BLFileSystem::GetInstance()->Close(file); }
};

TEST_F(MapFile, WritesTheTabledBytes) {
  BLFile* out = Open("m.bin", BLFM_WRITE);
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(WriteString(out, BLString("")));
  EXPECT_TRUE(WriteString(out, BLString("ab")));
  EXPECT_TRUE(WriteFileWString(out, BLWString(u"c")));
  EXPECT_TRUE(WriteFileVector(out, OstVector_cl(1, 2, 3)));
  EXPECT_TRUE(WriteFileMatrix3(out, OstMatrix3x3_cl()));
  Close(out);
  // A string is a four-byte length without the terminator, the characters, then a terminator. So
  // "" takes 5 bytes, "ab" takes 4 + 2 + 1 = 7, and the wide "c", with two-byte units, 4 + 2 + 2 =
  // 8.
  Bytes expected = {0, 0, 0, 0, 0, 2, 0, 0, 0, 'a', 'b', 0, 1, 0, 0, 0, 'c', 0, 0, 0};
  for (float f : {1.0f, 2.0f, 3.0f}) Append(expected, f);
  for (float f : OstMatrix3x3_cl().m) Append(expected, f);
  EXPECT_EQ(Read("m.bin"), expected);

  BLFile* in = Open("m.bin", BLFM_READ);
  ASSERT_NE(in, nullptr);
  // Starts with text so that reading the empty record proves it overwrites the target.
  BLString empty("old");
  BLString ab;
  BLWString c;
  OstVector_cl v;
  // All zeros, so the 1 expected in m[8] can come only from the file.
  OstMatrix3x3_cl m(0, 0, 0, 0, 0, 0, 0, 0, 0);
  EXPECT_TRUE(ReadString(in, empty));
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_TRUE(ReadString(in, ab));
  EXPECT_STREQ(ab.GetText(), "ab");
  EXPECT_TRUE(ReadFileWString(in, c));
  EXPECT_EQ(c.Length(), 1);
  EXPECT_TRUE(ReadFileVector(in, v));
  EXPECT_EQ(v.z, 3.0f);
  EXPECT_TRUE(ReadFileMatrix3(in, m));
  EXPECT_EQ(m.m[8], 1.0f);
  EXPECT_FALSE(ReadFileVector(in, v));  // the end
  Close(in);
}

TEST_F(MapFile, ShortOrDamagedRecordsAnswerFalseAndKeepTheTarget) {
  struct Case {
    const char* name;
    Bytes bytes;
  };
  Bytes negative;
  Append<int32_t>(negative, -2);
  Bytes huge;
  Append<int32_t>(huge, 0x7fffffff);
  const Case cases[] = {
      {"short", {5, 0, 0, 0, 'a', 'b'}},
      {"no terminator room", {2, 0, 0, 0, 'a', 'b'}},
      {"negative", negative},
      {"huge", huge},
      {"cut length", {1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("d.bin", c.bytes);
    BLFile* in = Open("d.bin", BLFM_READ);
    ASSERT_NE(in, nullptr);
    BLString text("kept");
    EXPECT_FALSE(ReadString(in, text));
    EXPECT_STREQ(text.GetText(), "kept");
    // Reopening puts the wide read at the start of the same record.
    Close(in);
    in = Open("d.bin", BLFM_READ);
    BLWString wide(u"kept");
    EXPECT_FALSE(ReadFileWString(in, wide));
    EXPECT_EQ(wide.Length(), 4);
    Close(in);
  }
}

TEST_F(MapFile, ANullFileIsFalse) {
  BLString s;
  BLWString w;
  OstVector_cl v;
  OstMatrix3x3_cl m;
  EXPECT_FALSE(WriteString(nullptr, s));
  EXPECT_FALSE(ReadString(nullptr, s));
  EXPECT_FALSE(WriteFileWString(nullptr, w));
  EXPECT_FALSE(ReadFileWString(nullptr, w));
  EXPECT_FALSE(WriteFileVector(nullptr, v));
  EXPECT_FALSE(ReadFileVector(nullptr, v));
  EXPECT_FALSE(WriteFileMatrix3(nullptr, m));
  EXPECT_FALSE(ReadFileMatrix3(nullptr, m));
}

}  // namespace
