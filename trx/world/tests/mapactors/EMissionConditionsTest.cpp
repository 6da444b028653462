/*
 * Checks how mission conditions are evaluated, combined and stored. A condition compares a named
 * game counter, or a trigger's flag, with a value; Evaluate returns whether it is met and may also
 * write the condition's unmet field. CheckPositive and CheckNegative combine the results of two
 * lists held by one shared instance, which the fixtures destroy after a test so that the next
 * begins with empty lists. The file tests send these lists through map blocks, whose read replaces
 * the lists, and save records, whose read appends to them.
 */
#include "world/mapactors/EMissionConditions.h"

#include "../geometry/EditorFake.h"
#include "mapactors/VolumeFakes.h"
#include "world/mapactors/ETrigger.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using world_test::Bytes;

class Conditions : public testing::Test {
 protected:
  void SetUp() override {
    conditions = GetMissionConditions();
    game.running = true;
    game.mission = true;
  }
  void TearDown() override { EMissionConditions::DestroyInstance(); }

  volume_test::GameFake game;
  EMissionConditions* conditions = nullptr;
};

TEST_F(Conditions, TheOneInstanceStartsEmpty) {
  EXPECT_EQ(GetMissionConditions(), conditions);
  EXPECT_TRUE(conditions->GetPositive().IsEmpty());
  EXPECT_TRUE(conditions->GetNegative().IsEmpty());
  EXPECT_FALSE(conditions->GetPositiveResult());
  EXPECT_FALSE(conditions->GetNegativeResult());
}

TEST_F(Conditions, OperationsCompareTheCounterWithTheValue) {
  struct Case {
    int operation;
    int counter;
    bool met;
    bool unmet;
  };
  // The value is 3 throughout. Operation 1 tests for equal, 2 for not equal, 3 for a counter below
  // the value (2 < 3), 4 for one above it (4 > 3). Operation 5 is met by neither 3 nor 4, yet
  // still turns unmet on, unlike operation 6 in a later test.
  constexpr Case kCases[] = {
      {1, 3, true, false}, {1, 4, false, true}, {2, 3, false, true}, {2, 4, true, false},
      {3, 2, true, false}, {3, 3, false, true}, {4, 3, false, true}, {4, 4, true, false},
      {5, 3, false, true}, {5, 4, false, true},
  };
  EMissionCondition c;
  c.target = "Rescued";
  c.value = 3;
  for (const Case& k : kCases) {
    SCOPED_TRACE(testing::Message() << "operation " << k.operation << " counter " << k.counter);
    game.counters["Rescued"] = k.counter;
    c.operation = k.operation;
    // Starts from the opposite of the expected flag, so an Evaluate that left unmet untouched
    // would fail.
    c.unmet = !k.unmet;
    EXPECT_EQ(conditions->Evaluate(c), k.met);
    EXPECT_EQ(c.unmet, k.unmet);
  }
}

TEST_F(Conditions, UnknownCounterComparesZeroAndTheGuardsSetUnmetOff) {
  EMissionCondition c;
  c.target = "Missing";
  c.operation = CONDITION_OP_EQUAL;
  c.value = 0;
  EXPECT_TRUE(conditions->Evaluate(c));
  c.value = 1;
  EXPECT_FALSE(conditions->Evaluate(c));
  EXPECT_TRUE(c.unmet);

  struct Guard {
    const char* name;
    int operation;
    const char* target;
    bool running;
  };
  const Guard kGuards[] = {
      {"operation 0", 0, "Missing", true},
      {"no game", 1, "Missing", false},
      {"empty target", 1, "", true},
  };
  for (const Guard& g : kGuards) {
    SCOPED_TRACE(g.name);
    c.operation = g.operation;
    c.target = g.target;
    game.running = g.running;
    // The guards must actively clear unmet; a plain early return would leave it on.
    c.unmet = true;
    EXPECT_FALSE(conditions->Evaluate(c));
    EXPECT_FALSE(c.unmet);
  }
}

// No mission, an unknown type and operation 6 return false without writing unmet, in contrast to
// the guards above, which clear it.
TEST_F(Conditions, WithoutAMissionOrOfAnUnknownTypeUnmetStays) {
  EMissionCondition c;
  c.target = "Rescued";
  c.value = 7;
  c.unmet = true;
  game.mission = false;
  EXPECT_FALSE(conditions->Evaluate(c));
  EXPECT_TRUE(c.unmet);
  game.mission = true;
  c.type = 9;
  EXPECT_FALSE(conditions->Evaluate(c));
  EXPECT_TRUE(c.unmet);
  c.type = CONDITION_COUNTER;
  c.operation = 6;
  EXPECT_FALSE(conditions->Evaluate(c));
  EXPECT_TRUE(c.unmet);
}

// The result of the comparison goes into unmet alone: 0 against 0 clears it, 0 against 1 sets it,
// and Evaluate returns false both times.
TEST_F(Conditions, TriggerConditionsSetUnmetFromTheFlagAndAreNeverMet) {
  volume_test::SceneFake scene;
  auto trigger = std::make_unique<ETrigger>();
  trigger->SetName("Gate");
  scene.Add(std::move(trigger));
  EMissionCondition c;
  c.type = CONDITION_TRIGGER;
  c.target = "GATE";
  c.operation = CONDITION_OP_EQUAL;
  c.value = 0;  // the flag is never set: 0 equals 0
  c.unmet = true;
  EXPECT_FALSE(conditions->Evaluate(c));
  EXPECT_FALSE(c.unmet);
  c.value = 1;
  EXPECT_FALSE(conditions->Evaluate(c));
  EXPECT_TRUE(c.unmet);
}

// With no positive condition none can fail, so the result is true; with no negative one none can
// be met, so it is false.
TEST_F(Conditions, EmptyListsArePositiveAndNotNegative) {
  EXPECT_TRUE(conditions->CheckPositive());
  EXPECT_TRUE(conditions->GetPositiveResult());
  EXPECT_FALSE(conditions->CheckNegative());
  EXPECT_FALSE(conditions->GetNegativeResult());
}

TEST_F(Conditions, PositiveNeedsAllNegativeNeedsOne) {
  game.counters["a"] = 1;
  EMissionCondition* p1 = conditions->AddPositive();
  p1->target = "a";
  p1->value = 1;
  EMissionCondition* p2 = conditions->AddPositive();
  p2->target = "b";
  p2->value = 1;
  EXPECT_EQ(p1->positive, 1);
  // a is 1 and met, but b is still unknown and reads 0 against 1, so one failing condition spoils
  // the result.
  EXPECT_FALSE(conditions->CheckPositive());
  game.counters["b"] = 1;
  EXPECT_TRUE(conditions->CheckPositive());

  EMissionCondition* n1 = conditions->AddNegative();
  EXPECT_EQ(n1->positive, 0);
  n1->target = "lost";
  n1->operation = CONDITION_OP_GREATER;
  n1->value = 0;
  // lost is unknown and reads 0, and 0 > 0 is false. Once the counter is 1, this single condition
  // turns the negative result true.
  EXPECT_FALSE(conditions->CheckNegative());
  game.counters["lost"] = 1;
  EXPECT_TRUE(conditions->CheckNegative());
  EXPECT_TRUE(conditions->GetNegativeResult());

  n1->positive = 2;  // neither list's value: removes nothing
  conditions->Remove(n1);
  EXPECT_EQ(conditions->GetNegative().GetCount(), 1);
  // Remove picks the list by this field, so it must match the list that holds the condition.
  n1->positive = 0;
  conditions->Remove(n1);
  EXPECT_TRUE(conditions->GetNegative().IsEmpty());
  conditions->Remove(p2);
  EXPECT_EQ(conditions->GetPositive().GetCount(), 1);
  conditions->Clear();
  EXPECT_TRUE(conditions->GetPositive().IsEmpty());
}

class ConditionsFile : public volume_test::RecordFile {
 protected:
  void TearDown() override {
    EMissionConditions::DestroyInstance();
    RecordFile::TearDown();
  }
  // Adds positive, negative, positive, so the order of adding differs from the order in the file,
  // where the negative comes first.
  static void Fill(EMissionConditions& c) {
    EMissionCondition* p = c.AddPositive();
    p->name = "all rescued";
    p->target = "Rescued";
    p->value = 5;
    p->objective = true;
    p->objectiveId = "OBJ_1";
    EMissionCondition* n = c.AddNegative();
    n->name = "too many lost";
    n->operation = CONDITION_OP_GREATER;
    n->target = "Lost";
    n->value = 2;
    EMissionCondition* p2 = c.AddPositive();
    p2->name = "fire out";
    p2->target = "Fires";
    p2->operation = CONDITION_OP_EQUAL;
  }
  static std::vector<std::string> Names(const BLList<EMissionCondition*>& list) {
    std::vector<std::string> names;
    for (auto* n = list.GetHead(); n != nullptr; n = n->GetNext()) {
      names.emplace_back(n->GetValue()->name.GetText());
    }
    return names;
  }
};

TEST_F(ConditionsFile, BlockWritesNegativesFirstAndReadsThemBackSorted) {
  EMissionConditions* c = GetMissionConditions();
  Fill(*c);
  ASSERT_TRUE(WriteMap(*c, "a.bin"));
  Bytes bytes = Read("a.bin");
  // Version, count 3, then the first record: version 259 and the name.
  ASSERT_GE(bytes.size(), 16u);
  EXPECT_EQ(bytes[4], 3u);
  // Sixteen bytes precede the text: block version, count, record version and name length, four
  // each.
  EXPECT_EQ(std::string(bytes.begin() + 16, bytes.begin() + 16 + 13), "too many lost");

  world_test::EditorFake editor;
  volume_test::ListsFake lists;
  // Must be gone after the read, because a map block replaces the lists.
  c->AddPositive()->name = "replaced";
  ASSERT_TRUE(ReadMap(*c, "a.bin"));
  EXPECT_EQ(Names(c->GetPositive()), (std::vector<std::string>{"all rescued", "fire out"}));
  EXPECT_EQ(Names(c->GetNegative()), std::vector<std::string>{"too many lost"});
  EXPECT_STREQ(c->GetPositive().GetHead()->GetValue()->objectiveId.GetText(), "OBJ_1");
  EXPECT_TRUE(c->GetPositive().GetHead()->GetValue()->objective);
  EXPECT_EQ(lists.added, std::vector<std::string>{"conditions"});
  ASSERT_TRUE(WriteMap(*c, "b.bin"));
  EXPECT_EQ(Read("b.bin"), bytes);
}

// A version 256 record holds operation, target, type and value, in that order. The reader leaves
// the missing name and objective id empty, the objective off, and puts the condition on the
// positive list.
TEST_F(ConditionsFile, Version256RecordIsPositiveWithoutNameOrObjective) {
  Bytes block;
  world_test::Append<uint32_t>(block, 256);
  world_test::Append<int32_t>(block, 1);
  world_test::Append<uint32_t>(block, 256);
  world_test::Append<int32_t>(block, 4);  // operation
  world_test::Append<int32_t>(block, 5);  // target "Saved"
  world_test::AppendText(block, "Saved");
  block.push_back(0);
  world_test::Append<int32_t>(block, 0);   // type
  world_test::Append<int32_t>(block, 10);  // value
  Write("a.bin", block);
  EMissionConditions* c = GetMissionConditions();
  ASSERT_TRUE(ReadMap(*c, "a.bin"));
  ASSERT_EQ(c->GetPositive().GetCount(), 1);
  EXPECT_TRUE(c->GetNegative().IsEmpty());
  const EMissionCondition* read = c->GetPositive().GetHead()->GetValue();
  EXPECT_STREQ(read->name.GetText(), "");
  EXPECT_STREQ(read->target.GetText(), "Saved");
  EXPECT_EQ(read->operation, 4);
  EXPECT_EQ(read->value, 10);
  EXPECT_EQ(read->positive, 1);
  EXPECT_STREQ(read->objectiveId.GetText(), "");
  EXPECT_FALSE(read->objective);
}

TEST_F(ConditionsFile, RefusedBlocksLeaveTheListsAsTheyWere) {
  EMissionConditions* c = GetMissionConditions();
  Fill(*c);
  ASSERT_TRUE(WriteMap(*c, "a.bin"));
  const Bytes good = Read("a.bin");

  Bytes blockVersion = good;
  blockVersion[0] = 1;
  blockVersion[1] = 1;  // 257
  Bytes recordVersion = good;
  // 260 is 0x0104, so 4 goes to offset 8 and 1 to offset 9.
  recordVersion[8] = 260 & 0xff;  // the first record's version
  recordVersion[9] = 260 >> 8;
  Bytes hugeCount = good;
  // Byte 7 is the top byte of the little-endian count: 3 becomes 0x10000003, or 268435459 records.
  // The 0x80 used below sets the sign bit instead.
  hugeCount[7] = 0x10;
  Bytes negativeCount = good;
  negativeCount[7] = 0x80;
  const Bytes cut(good.begin(), good.end() - 1);
  const Bytes* kCases[] = {&blockVersion, &recordVersion, &hugeCount, &negativeCount, &cut};
  for (const Bytes* bytes : kCases) {
    Write("b.bin", *bytes);
    EXPECT_FALSE(ReadMap(*c, "b.bin"));
    EXPECT_EQ(c->GetPositive().GetCount(), 2);
    EXPECT_EQ(c->GetNegative().GetCount(), 1);
  }
}

TEST_F(ConditionsFile, SaveRecordRoundTripsAndAppends) {
  EMissionConditions* c = GetMissionConditions();
  Fill(*c);
  // Set here to see that the save record carries the flag as well.
  c->GetPositive().GetHead()->GetValue()->unmet = true;
  ASSERT_TRUE(WriteSave(*c, "a.sav"));
  // Needed because ReadSave appends: on the old instance the lists would end up with 4 and 2
  // entries.
  EMissionConditions::DestroyInstance();
  c = GetMissionConditions();
  ASSERT_TRUE(ReadSave(*c, "a.sav"));
  EXPECT_EQ(Names(c->GetPositive()), (std::vector<std::string>{"all rescued", "fire out"}));
  EXPECT_EQ(Names(c->GetNegative()), std::vector<std::string>{"too many lost"});
  EXPECT_TRUE(c->GetPositive().GetHead()->GetValue()->unmet);
  ASSERT_TRUE(WriteSave(*c, "b.sav"));
  EXPECT_EQ(Read("b.sav"), Read("a.sav"));

  // Read again on top: appended.
  ASSERT_TRUE(ReadSave(*c, "a.sav"));
  EXPECT_EQ(c->GetPositive().GetCount(), 4);

  const Bytes bytes = Read("a.sav");
  // A save cut by one byte must add nothing, so the counts stay at the 4 and 2 reached by reading
  // twice.
  Write("c.sav", Bytes(bytes.begin(), bytes.end() - 1));
  EXPECT_FALSE(ReadSave(*c, "c.sav"));
  EXPECT_EQ(c->GetPositive().GetCount(), 4);
  EXPECT_EQ(c->GetNegative().GetCount(), 2);
}

}  // namespace
