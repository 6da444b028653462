/*
 * Runs a VParamBlock through its setters, getters, change notices, locks, layout and copying.
 * Fixture declares one parameter per kind, merges the declaration into a second description and
 * takes a block from that; the tests then address values by enum index. WarningLog gathers the
 * warnings given while it exists, so it is created just before the calls whose texts are compared.
 * RecordingOwner notes the notices a block sends, in order, and can replace an int on its way into
 * the block.
 */
#include "ostbase71/params/VParamBlock.h"
#include "params/ParamTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace param_block_test {

using paramtest::ChangeEvent;
using paramtest::RecordingOwner;
using paramtest::WarningLog;

namespace {

// These indexes repeat the order of the declaration in Fixture, since merging without a base
// numbers parameters from 0. A parameter inserted there needs an entry at the same place here, or
// the later names point at their neighbours.
enum { kCount, kOn, kMask, kMode, kFree, kSpeed, kPos, kTrigger, kName };

// One description with a parameter of each kind the setters treat apart.
struct Fixture {
  // Tags after a V_PARAM_TYPE belong to that parameter until the next type. The literals fit the
  // parameter: int limits are written 0 and 10, float limits 0.0 and 10.0, and a vector limit
  // takes three numbers. Mask names bits 1 and 2, Mode gets Off as 0 and On as 1, and Free has no
  // entries on purpose.
  Fixture()
      : own(V_PARAM_TYPE, VPT_INT, V_PARAM_NAME, "Count", V_PARAM_MIN, 0, V_PARAM_MAX, 10,
            V_PARAM_TYPE, VPT_BOOL, V_PARAM_NAME, "On", V_PARAM_TYPE, VPT_FLAGS, V_PARAM_NAME,
            "Mask", V_PARAM_FLAG, "Red", 1, V_PARAM_FLAG, "Green", 2, V_PARAM_TYPE, VPT_ENUM,
            V_PARAM_NAME, "Mode", V_PARAM_ENUMSTRING, "Off/On", V_PARAM_TYPE, VPT_ENUM,
            V_PARAM_NAME, "Free", V_PARAM_TYPE, VPT_FLOAT, V_PARAM_NAME, "Speed", V_PARAM_MIN, 0.0,
            V_PARAM_MAX, 10.0, V_PARAM_TYPE, VPT_FLOATVEC, V_PARAM_NAME, "Pos", V_PARAM_MIN, -1.0,
            -2.0, -3.0, V_PARAM_MAX, 1.0, 2.0, 3.0, V_PARAM_TYPE, VPT_CTRL_BOOL, V_PARAM_NAME,
            "Trigger", V_PARAM_TYPE, VPT_STRING, V_PARAM_NAME, "Name", V_PARAM_DEFAULT, "box",
            V_PARAM_END) {
    // The merge gives the parameters their indexes; a block cannot be built from the bare
    // declaration, as UnmergedDescriptionIsRefused shows.
    desc.Merge(nullptr, &own);
    block.reset(desc.GetNewParamBlock());
  }
  // Members are destroyed in reverse order, so the block goes before the descriptions it was made
  // from. Keep block last.
  VParamDesc own;
  VParamDesc desc;
  std::unique_ptr<VParamBlock> block;
};

// Copies the pointer out of the block's memory instead of casting the slot, so nothing is assumed
// about its alignment. The text still belongs to the block and must not be freed or kept longer
// than it.
const char* Text(VParamBlock& block, int index) {
  const char* text = nullptr;
  std::memcpy(&text, block.GetParamPtr(block.GetParam(index)), sizeof text);
  return text;
}

}  // namespace

// Each row runs its operations in order on a new block and compares one value read back.
TEST(ParamBlockSetters, ClampBoolFlagAndEnumAsDeclared) {
  using Op = std::function<void(VParamBlock&)>;
  using Get = std::function<int(VParamBlock&)>;
  const Get count = [](VParamBlock& b) { return b.GetInt(kCount); };
  const Get on = [](VParamBlock& b) { return b.GetBool(kOn); };
  const Get mask = [](VParamBlock& b) { return b.GetFlag(kMask); };
  const Get mode = [](VParamBlock& b) { return b.GetEnum(kMode); };
  const Get freeEnum = [](VParamBlock& b) { return b.GetEnum(kFree); };
  // Scaled to an int so that one getter type serves every row: a speed clamped to 10.0 reads as
  // 1000.
  const Get speedX100 = [](VParamBlock& b) { return static_cast<int>(b.GetFloat(kSpeed) * 100); };
  struct Case {
    const char* name;
    std::vector<Op> ops;
    Get get;
    int expected;
  };
  // With -1, SetBool toggles: 0 becomes 1 and 1 becomes 0, but 5 becomes 1, so a stored number
  // other than 1 does not count as on. SetFlag with -1 treats the given bits as a group: 0x1
  // toggled with 0x3 gives 0x0 because one bit was set, while 0x4 toggled with 0x3 gives 0x7
  // because none was. Flag names match in any case, so "green" sets bit 2.
  const Case cases[] = {
      {"int above the maximum", {[](VParamBlock& b) { b.SetInt(kCount, 15); }}, count, 10},
      {"int below the minimum", {[](VParamBlock& b) { b.SetInt(kCount, -3); }}, count, 0},
      {"int inside", {[](VParamBlock& b) { b.SetInt(kCount, 7); }}, count, 7},
      {"float above the maximum",
       {[](VParamBlock& b) { b.SetFloat(kSpeed, 12.5f); }},
       speedX100,
       1000},
      {"float below the minimum",
       {[](VParamBlock& b) { b.SetFloat(kSpeed, -1.0f); }},
       speedX100,
       0},
      {"toggle once", {[](VParamBlock& b) { b.SetBool(kOn, -1); }}, on, 1},
      {"toggle twice",
       {[](VParamBlock& b) { b.SetBool(kOn, -1); }, [](VParamBlock& b) { b.SetBool(kOn, -1); }},
       on,
       0},
      {"other numbers are stored", {[](VParamBlock& b) { b.SetBool(kOn, 5); }}, on, 5},
      {"a toggle after 5 gives 1",
       {[](VParamBlock& b) { b.SetBool(kOn, 5); }, [](VParamBlock& b) { b.SetBool(kOn, -1); }},
       on,
       1},
      {"toggling bits of which one is set clears them",
       {[](VParamBlock& b) { b.SetFlag(kMask, 0x1); },
        [](VParamBlock& b) { b.SetFlag(kMask, 0x3, -1); }},
       mask,
       0x0},
      {"toggling bits of which none is set sets them",
       {[](VParamBlock& b) { b.SetFlag(kMask, 0x4); },
        [](VParamBlock& b) { b.SetFlag(kMask, 0x3, -1); }},
       mask,
       0x7},
      {"a flag set by name", {[](VParamBlock& b) { b.SetFlag(kMask, "green", 1); }}, mask, 0x2},
      {"a flag cleared by name",
       {[](VParamBlock& b) { b.SetFlag(kMask, 0x3); },
        [](VParamBlock& b) { b.SetFlag(kMask, "Red", 0); }},
       mask,
       0x2},
      {"an unknown flag name changes nothing",
       {[](VParamBlock& b) { b.SetFlag(kMask, "Blue", 1); }},
       mask,
       0x0},
      {"an enum value of an entry", {[](VParamBlock& b) { b.SetEnum(kMode, 1); }}, mode, 1},
      {"an enum value of no entry is refused",
       {[](VParamBlock& b) { b.SetEnum(kMode, 7); }},
       mode,
       0},
      {"an enum without entries takes any value",
       {[](VParamBlock& b) { b.SetEnum(kFree, 7); }},
       freeEnum,
       7},
      {"a setter of another type changes nothing",
       {[](VParamBlock& b) { b.SetInt(kOn, 1); }},
       on,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture for each row keeps one row's values out of the next.
    Fixture f;
    for (const auto& op : c.ops) op(*f.block);
    EXPECT_EQ(c.get(*f.block), c.expected);
  }
}

TEST(ParamBlockSetters, VectorComponentsClampEachToItsLimits) {
  Fixture f;
  // The limits are -1 to 1, -2 to 2 and -3 to 3, so (5, -5, 0.5) lands as (1, -2, 0.5).
  f.block->SetFloatVector(kPos, 5.0f, -5.0f, 0.5f);
  float v[3] = {};
  f.block->GetFloatVector(kPos, v);
  EXPECT_EQ(v[0], 1.0f);
  EXPECT_EQ(v[1], -2.0f);
  EXPECT_EQ(v[2], 0.5f);
  // Writing one component clamps it to that component's own limit, 9 to 3 for z, and leaves x at
  // 1.
  f.block->SetFloatVector(kPos, 9.0f, "z");
  EXPECT_EQ(f.block->GetFloatVector(kPos, "z"), 3.0f);
  EXPECT_EQ(f.block->GetFloatVector(kPos, "x"), 1.0f);

  // Refused components read as 0. The list is compared whole, so an additional warning or another
  // order fails as well.
  WarningLog log;
  f.block->SetFloatVector(kPos, 0.0f, "w");
  EXPECT_EQ(f.block->GetFloatVector(kPos, "3"), 0.0f);
  EXPECT_EQ(f.block->GetFloatVector(kPos, "xy"), 0.0f);
  EXPECT_EQ(log.texts, (std::vector<std::string>{"Invalid index value for float vector\n",
                                                 "Invalid parameter type!\n",
                                                 "Invalid index for vector component\n"}));
}

// The component setter reads only the first character of a component; the
// component getter takes a component of exactly one.
TEST(ParamBlockSetters, ComponentSetterReadsTheFirstCharacterGetterExactlyOne) {
  Fixture f;
  // Only the z is looked at, so 0.25 lands in the third component, inside its limits.
  f.block->SetFloatVector(kPos, 0.25f, "zed");
  EXPECT_EQ(f.block->GetFloatVector(kPos, "z"), 0.25f);

  WarningLog log;
  EXPECT_EQ(f.block->GetFloatVector(kPos, "zed"), 0.0f);
  EXPECT_EQ(log.texts, (std::vector<std::string>{"Invalid index for vector component\n"}));
}

// Four bad calls but three texts, because the index 99 gives 0 without a warning. The SetBool text
// does not name its parameter, unlike the other two.
TEST(ParamBlockSetters, MismatchedTypesWarnWithTheParameterName) {
  Fixture f;
  WarningLog log;
  EXPECT_EQ(f.block->GetInt(kSpeed), 0);
  f.block->SetBool(kCount, 1);
  f.block->SetEnum(kMode, 9);
  EXPECT_EQ(f.block->GetInt(99), 0);  // out of range: silent
  EXPECT_EQ(log.texts, (std::vector<std::string>{"Invalid parameter type of parameter Speed!\n",
                                                 "Invalid SetBool call\n",
                                                 "Invalid enum value 9 for parameter Mode\n"}));
}

TEST(ParamBlockChanges, OwnerHooksThenChannelAroundTheStore) {
  Fixture f;
  RecordingOwner owner;
  f.block->SetOwner(&owner);
  const int32_t rewritten = 4;
  // The owner takes a pointer so that null can mean no rewriting; the int must live as long as the
  // pointer is set.
  owner.rewriteIntTo = &rewritten;
  f.block->SetInt(kCount, 9);
  EXPECT_EQ(f.block->GetInt(kCount), 4);  // the owner may change the value before it lands
  // Events carry the parameter of the merged description, not the one in the declaration, so the
  // comparison needs this pointer.
  VParam* p = f.desc.GetParam(kCount);
  EXPECT_EQ(owner.events,
            (std::vector<ChangeEvent>{{"pre", p}, {"msg1", p}, {"post", p}, {"msg2", p}}));
  EXPECT_EQ(owner.lastBlock, f.block.get());

  // Without update bit 0 only the channel hears of it.
  owner.events.clear();
  // With the bit cleared the pre and post calls drop out, and the two channel messages remain
  // around the store.
  owner.updateFlags = 0;
  owner.rewriteIntTo = nullptr;
  f.block->SetInt(kCount, 2);
  EXPECT_EQ(owner.events, (std::vector<ChangeEvent>{{"msg1", p}, {"msg2", p}}));
}

TEST(ParamBlockChanges, ControllerEnumWithoutEntriesAndLockAsDeclared) {
  Fixture f;
  RecordingOwner owner;
  f.block->SetOwner(&owner);
  VParam* trigger = f.desc.GetParam(kTrigger);
  // Setting a controller gives only the later half of the sequence, without pre and msg1.
  f.block->SetBool(kTrigger, 1);
  EXPECT_EQ(owner.events, (std::vector<ChangeEvent>{{"post", trigger}, {"msg2", trigger}}));

  owner.events.clear();
  // The value 7 is stored, as the table of setters shows, yet neither the hooks nor the channel
  // hear of it.
  f.block->SetEnum(kFree, 7);
  EXPECT_TRUE(owner.events.empty());

  // A lock holds for every block of the description.
  std::unique_ptr<VParamBlock> other(f.desc.GetNewParamBlock());
  // The lock sits with the parameter in the shared description, which is why the second block
  // reports it although it was set through the first.
  EXPECT_EQ(f.block->SetLock(kCount, 1), 0);
  EXPECT_EQ(other->GetLock(kCount), 1);
  // A locked parameter ignores the setter before any notice goes out: both blocks keep 0 and the
  // event list stays empty.
  f.block->SetInt(kCount, 8);
  other->SetInt(kCount, 8);
  EXPECT_EQ(f.block->GetInt(kCount), 0);
  EXPECT_EQ(other->GetInt(kCount), 0);
  EXPECT_TRUE(owner.events.empty());
  f.block->SetLock(kCount, 0);
}

// A value without a default starts at 0, which matches neither Low (1) nor High (2). Building the
// block warns about that but still succeeds, and the 0 stays.
TEST(ParamBlockLayout, EnumWithoutDefaultWhoseEntriesStartAtOneKeepsZero) {
  VParamDesc own(V_PARAM_TYPE, VPT_ENUM, V_PARAM_NAME, "Level", V_PARAM_ENUM, "Low", 1,
                 V_PARAM_ENUM, "High", 2, V_PARAM_END);
  VParamDesc desc;
  desc.Merge(nullptr, &own);
  WarningLog log;
  std::unique_ptr<VParamBlock> block(VParamBlock::BuildFrom(&desc));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->GetEnum(0), 0);
  EXPECT_TRUE(log.Contains("Invalid enum value 0 for parameter Level\n"));
}

// The unmerged description gives null and one warning for its first parameter. The null
// description gives null silently, so two calls leave one text.
TEST(ParamBlockLayout, UnmergedDescriptionIsRefused) {
  VParamDesc own(V_PARAM_TYPE, VPT_INT, V_PARAM_NAME, "A", V_PARAM_END);
  WarningLog log;
  EXPECT_EQ(VParamBlock::BuildFrom(&own), nullptr);
  EXPECT_EQ(VParamBlock::BuildFrom(nullptr), nullptr);
  EXPECT_EQ(log.texts, std::vector<std::string>{"Illegal parameter (#0)\n"});
}

// The fixed part is 7 * 4 + 12 = 40 bytes and the name adds a pointer: 48 bytes with 8-byte
// pointers, 44 with 4-byte ones.
TEST(ParamBlockLayout, PointerValuesTakeAPointerInMemory) {
  Fixture f;
  // 4 each for Count, On, Mask, Mode, Free, Speed, Trigger; 12 for Pos.
  EXPECT_EQ(f.block->GetSize(), 7 * 4 + 12 + static_cast<int>(sizeof(char*)));
  EXPECT_STREQ(Text(*f.block, kName), "box");
}

TEST(ParamBlockCopies, CloneOwnsItsTextsAndFlagWords) {
  Fixture f;
  f.block->SetInt(kCount, 6);
  f.block->SetParamFlags(kMode, 0x99);
  RecordingOwner owner;
  std::unique_ptr<VParamBlock> copy(f.block->Clone());
  copy->SetOwner(&owner);
  EXPECT_EQ(copy->GetInt(kCount), 6);
  EXPECT_EQ(copy->GetParamFlags(kMode), 0x99);
  EXPECT_STREQ(Text(*copy, kName), "box");
  // Same text at different addresses. Were the pointer shared, both blocks would hold one text
  // that each releases.
  EXPECT_NE(Text(*copy, kName), Text(*f.block, kName));
  // The copy's change to 1 must not reach the original, and the assignment below then brings the 6
  // back.
  copy->SetInt(kCount, 1);
  EXPECT_EQ(f.block->GetInt(kCount), 6);

  // Assignment keeps the owner of the target.
  *copy = *f.block;
  EXPECT_EQ(copy->GetOwner(), &owner);
  EXPECT_EQ(copy->GetInt(kCount), 6);
  copy->SetOwner(nullptr);
}

}  // namespace param_block_test
