/*
 * Checks how a tag list becomes a description, what faults in it do, and how a description is
 * merged, extended, shortened and archived. A declaration alone leaves its parameters without
 * indexes; Merge copies them into a full description, numbers them and writes the numbers to the
 * declared targets, and blocks are then made from that result. Append and Delete change a
 * description together with the block passed in. The archive tests work out byte positions in the
 * stored records by hand and compare or alter single bytes there.
 */
#include "ostbase71/archive/VArchive.h"
#include "ostbase71/messaging/VTypeManager.h"
#include "ostbase71/params/VParamBlock.h"
#include "params/ParamTestSupport.h"
#include "ostbase71_test/MemoryStreams.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace param_desc_test {

using paramtest::WarningLog;
using test_support::MemoryInStream;
using test_support::MemoryOutStream;

namespace {

// Entries are kept as untyped pointers, hence the cast. A null name is replaced by a marker,
// because a std::string must not be built from null.
std::string EntryName(const VParam* p, int i) {
  const auto* e = static_cast<const dictpair_t*>(p->m_Entries.Get(i));
  return e->name ? e->name : "<null>";
}
int EntryValue(const VParam* p, int i) {
  return static_cast<const dictpair_t*>(p->m_Entries.Get(i))->value;
}

}  // namespace

TEST(ParamDeclaration, SpeedAndModeGiveTheirDescription) {
  VParamDesc desc(V_PARAM_TYPE, VPT_FLOAT, V_PARAM_NAME, "Speed", V_PARAM_SHORTNAME, "spd",
                  V_PARAM_DEFAULT, 1.0, V_PARAM_MIN, 0.0, V_PARAM_MAX, 10.0, V_PARAM_SPINNER, 0.5,
                  V_PARAM_TYPE, VPT_ENUM, V_PARAM_NAME, "Mode", V_PARAM_ENUMSTRING, "Off/Low/High",
                  V_PARAM_DEFAULT, 1, V_PARAM_END);
  // A new V_PARAM_TYPE closes the parameter before it, so this list gives two.
  ASSERT_EQ(desc.GetNumParam(), 2);
  EXPECT_EQ(desc.GetErrorFlag(), 0);

  VParam* speed = desc.GetParam(0);
  EXPECT_EQ(speed->m_eType, VPT_FLOAT);
  EXPECT_STREQ(speed->GetName(), "Speed");
  EXPECT_STREQ(speed->GetShortName(), "spd");
  // The flag word is compared whole, so a flag too many fails too. The numeric flag has no tag of
  // its own; it comes from the float type, and the enum below lacks it.
  EXPECT_EQ(speed->m_iFlags, V_PARAMFLAG_NUMERIC | V_PARAMFLAG_DEFAULT | V_PARAMFLAG_MIN |
                                 V_PARAMFLAG_MAX | V_PARAMFLAG_SPINNER);
  EXPECT_EQ(speed->m_Default.fValue, 1.0f);
  EXPECT_EQ(speed->m_Min.fValue, 0.0f);
  EXPECT_EQ(speed->m_Max.fValue, 10.0f);
  EXPECT_EQ(speed->GetFloatSpinnerValue(), 0.5f);
  EXPECT_EQ(speed->m_iIndex, -1);  // indexes come with merging

  VParam* mode = desc.GetParam(1);
  EXPECT_EQ(mode->m_eType, VPT_ENUM);
  EXPECT_EQ(mode->IsNumeric(), 0);
  EXPECT_EQ(mode->m_iFlags, V_PARAMFLAG_DEFAULT);
  EXPECT_EQ(mode->m_Default.iValue, 1);
  // The pieces of the string are numbered from 0: Off 0, Low 1, High 2. The default 1 therefore
  // means Low.
  ASSERT_EQ(mode->m_Entries.GetLength(), 3);
  const char* names[] = {"Off", "Low", "High"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(EntryName(mode, i), names[i]);
    EXPECT_EQ(EntryValue(mode, i), i);
  }
  // Both names find a parameter, ignoring case.
  EXPECT_EQ(desc.FindParam("SPD"), 0);
  EXPECT_EQ(desc.FindParam("mode"), 1);
  // A name has to match in full; the start of one is not enough.
  EXPECT_EQ(desc.FindParam("Spee"), -1);
}

// Names are compared without regard to case. The second "speed" is dropped and reading goes on, so
// Visible moves up to position 1.
TEST(ParamDeclaration, DuplicateNameInOtherCaseSetsTheErrorFlagAndGoesOn) {
  // Created before the description, since the warnings come from its constructor.
  WarningLog log;
  VParamDesc desc(V_PARAM_TYPE, VPT_INT, V_PARAM_NAME, "Speed", V_PARAM_TYPE, VPT_INT, V_PARAM_NAME,
                  "speed", V_PARAM_TYPE, VPT_BOOL, V_PARAM_NAME, "Visible", V_PARAM_END);
  EXPECT_EQ(desc.GetErrorFlag(), 1);
  ASSERT_EQ(desc.GetNumParam(), 2);
  EXPECT_STREQ(desc.GetParam(0)->GetName(), "Speed");
  EXPECT_STREQ(desc.GetParam(1)->GetName(), "Visible");
  EXPECT_TRUE(log.Contains("Parameter with long name: \"speed\" already exists!\n"));
}

// Faults in a declaration: what stays, the error flag and the warning.
TEST(ParamDeclaration, FaultsStopOrDropAsDeclared) {
  // Static, so the lambda can pass its address without a capture and still fit the same function
  // type as the others.
  static int s_target = 0;
  struct Case {
    const char* name;
    // The caller takes over the description that build returns.
    std::function<VParamDesc*()> build;
    int numParams;
    int errorFlag;
    const char* warning;  // null: none expected
  };
  // Faults in the tags end the declaration, lose the parameter being read and leave the error flag
  // 0; the null index target is the exception, and its parameter stays. Faults in a name drop that
  // parameter, set the flag to 1 and go on. The number after # counts tags from 0 without their
  // values, and the one after = is the type: in TYPE, NAME, TYPE, NAME, DEFAULT the default is #4,
  // and 101 the type of the composite.
  const Case cases[] = {
      {"only the end tag", [] { return new VParamDesc(V_PARAM_END); }, 0, 0, nullptr},
      {"default on a composite stops, keeping what came before",
       [] {
         return new VParamDesc(V_PARAM_TYPE, VPT_INT, V_PARAM_NAME, "A", V_PARAM_TYPE,
                               VPT_COMPOSITE, V_PARAM_NAME, "B", V_PARAM_DEFAULT, 1, V_PARAM_TYPE,
                               VPT_INT, V_PARAM_NAME, "C", V_PARAM_END);
       },
       1, 0, "Default value unsupported for parameter type (#4=101) in Parameter Description\n"},
      {"an index target at address 0 is refused, the parameter stays",
       [] {
         return new VParamDesc(V_PARAM_TYPE, VPT_INT, V_PARAM_NAME, "A", V_PARAM_ID,
                               static_cast<int*>(nullptr), V_PARAM_END);
       },
       1, 0, "V_PARAM_ID with invalid address. Did you forget the '&' ?\n"},
      {"an invalid type stops",
       [] {
         return new VParamDesc(V_PARAM_TYPE, VPT_INT, V_PARAM_NAME, "A", V_PARAM_TYPE, 205,
                               V_PARAM_NAME, "B", V_PARAM_END);
       },
       1, 0, "Invalid type (#2=205) in Parameter Description\n"},
      {"a tag before any type", [] { return new VParamDesc(V_PARAM_NAME, "A", V_PARAM_END); }, 0, 0,
       "Parameter type missing in Parameter Description\n"},
      {"enum entries and an enum string in one parameter",
       [] {
         return new VParamDesc(V_PARAM_TYPE, VPT_ENUM, V_PARAM_NAME, "A", V_PARAM_ENUM, "X", 3,
                               V_PARAM_ENUMSTRING, "Y/Z", V_PARAM_END);
       },
       0, 0,
       "Parameter (#3=5): Both V_PARAM_ENUM and V_PARAM_ENUMSTRING not allowed in the same "
       "Parameter Description\n"},
      {"a spinner on a colour",
       [] {
         return new VParamDesc(V_PARAM_TYPE, VPT_COLOR, V_PARAM_NAME, "A", V_PARAM_SPINNER, 1,
                               V_PARAM_END);
       },
       0, 0, "Spinner value unsuported for parameter type (#2=4) in Parameter Description\n"},
      {"a controller cannot be linked",
       [] {
         return new VParamDesc(V_PARAM_TYPE, VPT_CTRL_INT, V_PARAM_NAME, "A", V_PARAM_LINK, 2,
                               V_PARAM_END);
       },
       0, 0, "Can't link controller to variable (#2) in Parameter Description\n"},
      {"an unknown tag",
       [] { return new VParamDesc(V_PARAM_TYPE, VPT_INT, V_PARAM_NAME, "A", 7, V_PARAM_END); }, 0,
       0, "Unexpected entry (#2) in Parameter Description\n"},
      {"a long name with a dot is dropped",
       [] {
         return new VParamDesc(V_PARAM_TYPE, VPT_INT, V_PARAM_NAME, "A.b", V_PARAM_TYPE, VPT_INT,
                               V_PARAM_NAME, "C", V_PARAM_ID, &s_target, V_PARAM_END);
       },
       1, 1, "Parameter A.b is invalid\nParameter long name contains invalid characters\n"},
      {"a short name equal to an earlier long name",
       [] {
         return new VParamDesc(V_PARAM_TYPE, VPT_INT, V_PARAM_NAME, "Alpha", V_PARAM_TYPE, VPT_INT,
                               V_PARAM_NAME, "Beta", V_PARAM_SHORTNAME, "alpha", V_PARAM_END);
       },
       1, 1, "Parameter Beta is invalid\nParameter with short name: \"alpha\" already exists!\n"},
      {"an entry name with a space",
       [] {
         return new VParamDesc(V_PARAM_TYPE, VPT_FLAGS, V_PARAM_NAME, "F", V_PARAM_FLAG,
                               "two words", 1, V_PARAM_END);
       },
       0, 1,
       "Parameter F is invalid\nEnum or flag name 'two words' contains this invalid character: "
       "' '\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One log per row, opened before build, so the texts of an earlier row cannot satisfy this
    // one.
    WarningLog log;
    std::unique_ptr<VParamDesc> desc(c.build());
    EXPECT_EQ(desc->GetNumParam(), c.numParams);
    EXPECT_EQ(desc->GetErrorFlag(), c.errorFlag);
    if (c.warning) {
      // On a mismatch the first warning given is printed, which shows what the declaration said
      // instead.
      EXPECT_TRUE(log.Contains(c.warning)) << (log.texts.empty() ? "" : log.texts[0]);
    } else {
      EXPECT_TRUE(log.texts.empty());
    }
  }
}

TEST(ParamDeclaration, EnumStringCutsAtBothSlashesKeepingEmptyPieces) {
  // In the source "\\" is one backslash. Four pieces come out, the last one empty because of the
  // closing slash, and Max makes five entries. The order of the tags matters: single entries may
  // follow an enum string, but not come before it.
  VParamDesc desc(V_PARAM_TYPE, VPT_ENUM, V_PARAM_NAME, "Mode", V_PARAM_ENUMSTRING,
                  "Off\\Low/High/", V_PARAM_ENUM, "Max", 9, V_PARAM_END);
  ASSERT_EQ(desc.GetNumParam(), 1);
  VParam* mode = desc.GetParam(0);
  ASSERT_EQ(mode->m_Entries.GetLength(), 5);
  EXPECT_EQ(EntryName(mode, 2), "High");
  EXPECT_EQ(EntryName(mode, 3), "");
  EXPECT_EQ(EntryValue(mode, 3), 3);
  EXPECT_EQ(EntryName(mode, 4), "Max");  // entries after an enum string get copied names
  int value = -1;
  // Surrounding blanks and case are ignored, but the name must be complete, so "lo" does not find
  // Low.
  EXPECT_EQ(mode->FindString(" low ", value), 1);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(mode->FindString("lo", value), 0);

  // A copy owns its own entry names.
  std::unique_ptr<VParam> copy(mode->Clone());
  // Clearing the original first makes the check count: if the names were shared, the copy would
  // have lost them here.
  mode->Reset();
  EXPECT_EQ(EntryName(copy.get(), 1), "Low");
}

TEST(ParamMerge, BaseThenOwnGetIndexesAndTheirTargets) {
  // The value -7 is one that merging does not give, so a target left unwritten stands out.
  int ids[5] = {-7, -7, -7, -7, -7};
  VParamDesc base(V_PARAM_TYPE, VPT_INT, V_PARAM_NAME, "A", V_PARAM_ID, &ids[0], V_PARAM_TYPE,
                  VPT_INT, V_PARAM_NAME, "B", V_PARAM_ID, &ids[1], V_PARAM_END);
  VParamDesc own(V_PARAM_TYPE, VPT_FLOAT, V_PARAM_NAME, "C", V_PARAM_ID, &ids[2], V_PARAM_TYPE,
                 VPT_BOOL, V_PARAM_NAME, "D", V_PARAM_ID, &ids[3], V_PARAM_TYPE, VPT_STRING,
                 V_PARAM_NAME, "E", V_PARAM_ID, &ids[4], V_PARAM_END);
  VParamDesc full;
  // Writes each index to the address given with V_PARAM_ID. C is the first of its own declaration
  // but gets 2, after the two parameters of the base.
  full.Merge(&base, &own);
  ASSERT_EQ(full.GetNumParam(), 5);
  const char* names[] = {"A", "B", "C", "D", "E"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(full.GetParam(i)->m_iIndex, i);
    EXPECT_STREQ(full.GetParam(i)->GetName(), names[i]);
    EXPECT_EQ(ids[i], i);
  }
  EXPECT_EQ(own.GetParam(0)->m_iIndex, -1);  // the declarations keep theirs

  // Merging again replaces the earlier content. Without a declaration of its own the result is
  // empty, even though the base has two parameters.
  full.Merge(&base, nullptr);
  EXPECT_EQ(full.GetNumParam(), 0);
}

TEST(ParamDefaults, FloatDefaultByComponent) {
  VParamDesc desc(V_PARAM_TYPE, VPT_FLOATVEC, V_PARAM_NAME, "Pos", V_PARAM_DEFAULT, 1.0, 2.0, 3.0,
                  V_PARAM_TYPE, VPT_FLOATVEC, V_PARAM_NAME, "Dir", V_PARAM_END);
  // A component is a letter or a digit counted from 0, so "2" is the third value, 3.0. An unknown
  // component and a parameter without a default both give 0.
  EXPECT_EQ(desc.GetParam(0)->GetFloatDefaultValue("y"), 2.0f);
  EXPECT_EQ(desc.GetParam(0)->GetFloatDefaultValue("2"), 3.0f);
  EXPECT_EQ(desc.GetParam(0)->GetFloatDefaultValue("w"), 0.0f);
  EXPECT_EQ(desc.GetParam(1)->GetFloatDefaultValue("y"), 0.0f);
}

// Appending to a description after its first block was handed out: later
// blocks must hold the new value too, not a copy of the old layout.
TEST(ParamDefaults, ComponentCountsByItsFirstCharacter) {
  VParamDesc desc(V_PARAM_TYPE, VPT_FLOATVEC, V_PARAM_NAME, "Pos", V_PARAM_DEFAULT, 1.0, 2.0, 3.0,
                  V_PARAM_END);
  // Only the first character decides: "yaw" counts as y and "0z" as 0. The vector getter of a
  // block is stricter and refuses such names.
  EXPECT_EQ(desc.GetParam(0)->GetFloatDefaultValue("yaw"), 2.0f);
  EXPECT_EQ(desc.GetParam(0)->GetFloatDefaultValue("0z"), 1.0f);
  EXPECT_EQ(desc.GetParam(0)->GetFloatDefaultValue(""), 0.0f);
  EXPECT_EQ(desc.GetParam(0)->GetFloatDefaultValue(nullptr), 0.0f);
}

TEST(ParamAppend, BlocksMadeAfterAnAppendHoldTheNewValue) {
  VParamDesc own(V_PARAM_TYPE, VPT_INT, V_PARAM_NAME, "A", V_PARAM_DEFAULT, 3, V_PARAM_END);
  VParamDesc desc;
  desc.Merge(nullptr, &own);
  // Made first on purpose, so that a layout already exists when the parameter is appended.
  std::unique_ptr<VParamBlock> before(desc.GetNewParamBlock());
  ASSERT_NE(before, nullptr);

  // Filled in by hand, without the checks a declaration goes through. Type, name, flag and default
  // have to be set before Append, which lays out the value and starts it with that default.
  auto* extra = new VParam;
  extra->m_eType = VPT_INT;
  extra->m_sLongName.SetString("B", false);
  extra->m_iFlags = V_PARAMFLAG_DEFAULT;
  extra->m_Default.iValue = 8;
  // Takes over the parameter, gives it the next index and adds the numeric flag that was not set
  // by hand. The block passed in grows along, so it can be read at index 1 right away.
  desc.Append(extra, before.get(), 0);
  EXPECT_EQ(extra->m_iIndex, 1);
  EXPECT_TRUE(extra->IsNumeric());
  EXPECT_EQ(before->GetInt(1), 8);

  std::unique_ptr<VParamBlock> after(desc.GetNewParamBlock());
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->GetInt(0), 3);
  EXPECT_EQ(after->GetInt(1), 8);
  // Writing to the appended value shows that the new block has real room for it.
  after->SetInt(1, 5);
  EXPECT_EQ(after->GetInt(1), 5);
}

TEST(ParamDelete, LaterParametersMoveDownAndKeepTheirValues) {
  VParamDesc own(V_PARAM_TYPE, VPT_INT, V_PARAM_NAME, "A", V_PARAM_DEFAULT, 1, V_PARAM_TYPE,
                 VPT_STRING, V_PARAM_NAME, "S", V_PARAM_DEFAULT, "text", V_PARAM_TYPE, VPT_INT,
                 V_PARAM_NAME, "C", V_PARAM_DEFAULT, 3, V_PARAM_END);
  VParamDesc desc;
  desc.Merge(nullptr, &own);
  std::unique_ptr<VParamBlock> block(desc.GetNewParamBlock());
  // Marks C before the deletion, to see whether its flag word moves along with its value.
  block->SetParamFlags(2, 0x55);
  // Fetched beforehand, because index 1 means C once S is gone.
  VParam* s = desc.GetParam(1);
  desc.Delete(s, block.get());  // the text held by the value is released
  // Delete takes the parameter out of the description but does not free it, so that falls to the
  // caller.
  delete s;
  ASSERT_EQ(desc.GetNumParam(), 2);
  EXPECT_EQ(desc.GetParam(1)->m_iIndex, 1);
  EXPECT_EQ(block->GetInt(0), 1);
  EXPECT_EQ(block->GetInt(1), 3);
  EXPECT_EQ(block->GetParamFlags(1), 0x55);
  // Two ints are left, 2 * 4 bytes; the room of the pointer between them has been closed up.
  EXPECT_EQ(block->GetSize(), 8);
}

namespace {

// The bytes are returned after Close, which is expected to report 1.
test_support::Bytes SaveDesc(VParamDesc* desc, VTypeManager* types) {
  MemoryOutStream out;
  VArchive ar("desc", &out, types, 4096);
  ar.WriteObject(desc);
  EXPECT_EQ(ar.Close(), 1);
  return out.bytes;
}

}  // namespace

// The stored offsets are those of 32-bit fields whatever the build, and a
// loaded description is laid out in memory from its order.
TEST(ParamDescArchive, StoredOffsetsUseTheStoredLayout) {
  VTypeManager types;
  types.RegisterModule(&g_OstbaseModule);
  VParamDesc own(V_PARAM_TYPE, VPT_STRING, V_PARAM_NAME, "Name", V_PARAM_TYPE, VPT_INT,
                 V_PARAM_NAME, "Count", V_PARAM_DEFAULT, 4, V_PARAM_END);
  VParamDesc desc;
  desc.Merge(nullptr, &own);
  std::unique_ptr<VParamBlock> block(desc.GetNewParamBlock());
  // In memory the string takes a whole pointer, so Count lies at 8 where pointers have 8 bytes.
  // The stream must say 4 regardless.
  EXPECT_EQ(desc.GetParam(1)->m_iValueOffset, static_cast<int>(sizeof(void*)));

  const test_support::Bytes bytes = SaveDesc(&desc, &types);
  // Class tag (4 + 2 + 2 + "VParamDesc"), count, then the first record:
  // type 100, offset 0, flags, name; the second: type 1, offset 4.
  const size_t records = 4 + 2 + 2 + 10 + 4;
  // Records start at 22. The first takes 12 bytes for type, offset and flags, 4 for the length of
  // the name and 4 for "Name", so the second begins at 42 and its offset field at 46.
  const size_t second = records + 12 + 4 + 4;
  ASSERT_GT(bytes.size(), second + 8);
  int32_t offset = -1;
  std::memcpy(&offset, &bytes[second + 4], 4);
  EXPECT_EQ(offset, 4);

  MemoryInStream in(bytes);
  VArchive ar("desc", &in, &types, 4096);
  VParamDesc* loaded = nullptr;
  // Creates the description through the type manager; the test owns it and deletes it at the end.
  ar >> loaded;
  ar.Close();
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->GetNumParam(), 2);
  EXPECT_EQ(loaded->GetParam(1)->m_iIndex, 1);
  // The 4 from the stream is not taken over: the offset is worked out anew from the order of the
  // parameters and the sizes of this build.
  EXPECT_EQ(loaded->GetParam(1)->m_iValueOffset, static_cast<int>(sizeof(void*)));
  EXPECT_STREQ(loaded->GetParam(1)->GetName(), "Count");
  EXPECT_EQ(loaded->GetParam(1)->m_iFlags & V_PARAMFLAG_DEFAULT, 0u);
  // Everything is stored again as it was, but the default flag, which reading
  // clears.
  test_support::Bytes expected = bytes;
  // The flags follow type and offset, so they start at second + 8, and + 3 is the high byte of a
  // word stored low byte first. Clearing 0x10 there removes the default flag and nothing else.
  expected[second + 8 + 3] &= ~0x10;
  EXPECT_EQ(SaveDesc(loaded, &types), expected);
  delete loaded;
}

TEST(ParamDescArchive, RecordWithAnOffsetOutsideTheLayoutIsRefused) {
  VParamDesc own(V_PARAM_TYPE, VPT_INT, V_PARAM_NAME, "A", V_PARAM_TYPE, VPT_INT, V_PARAM_NAME, "B",
                 V_PARAM_END);
  VParamDesc desc;
  desc.Merge(nullptr, &own);
  MemoryOutStream out;
  {
    VArchive ar("desc", &out, nullptr, 4096);
    // Called directly instead of through WriteObject, so no class tag precedes the count and the
    // archive needs no type manager.
    desc.Serialize(ar);
    ar.Close();
  }
  test_support::Bytes bytes = out.bytes;
  // Count, then records of type, offset, flags and name ("A": 4 + 1 bytes).
  const size_t second = 4 + 12 + 4 + 1;
  ASSERT_GT(bytes.size(), second + 8);
  // The second record starts at 4 + 12 + 4 + 1 = 21 and its offset at 25. Two ints fill 8 bytes,
  // so an offset of 64 lies far outside.
  bytes[second + 4] = 0x40;  // B's stored offset 4 becomes 0x40

  WarningLog log;
  MemoryInStream in(bytes);
  VArchive ar("desc", &in, nullptr, 4096);
  // A local rather than an object made by the archive, so it can still be examined after the
  // exception.
  VParamDesc loaded;
  int code = 0;
  try {
    loaded.Serialize(ar);
  } catch (const VArchiveException& e) {
    code = e.m_iCode;
  }
  // The read broke off in the middle, so the archive is aborted here and not closed as after a
  // complete one.
  ar.Abort();
  EXPECT_EQ(code, VArchiveException::BadSchema);
  // The number is the index of the bad record, B, which shows that A was accepted before it.
  EXPECT_TRUE(log.Contains("Illegal parameter (#1)\n"));
  EXPECT_EQ(loaded.GetNumParam(), 0);  // the parameters read are dropped again
}

}  // namespace param_desc_test
