/*
 * Tests VPList, a growable array of untyped pointers, and the typed VModuleList built on it. Most
 * tests fill a list with integers cast to pointers, run an operation and compare the whole content
 * through Elements, so a wrong order shows as well as a wrong count. Capacity has no accessor here
 * and is probed indirectly by ExpectRoomUpTo, which fills the list as it goes and therefore comes
 * last on each list it is given. The remaining tests cover the class record and the typed
 * interface with real objects.
 */
#include "ostbase71/Oadt/VPList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <vector>

namespace plist_test {

namespace {

// No object lies behind such a pointer, so it may be stored and compared but not dereferenced.
void* P(uintptr_t v) {
  return reinterpret_cast<void*>(v);
}

// Reads only up to the count, so whatever lies in the spare slots behind it does not show here.
std::vector<uintptr_t> Elements(const VPList& list) {
  std::vector<uintptr_t> out;
  for (int i = 0; i < list.GetLength(); ++i) out.push_back(reinterpret_cast<uintptr_t>(list[i]));
  return out;
}

// Get may index any slot below the capacity, which starts at 4 and doubles as
// the list fills: such slots behind the count read as null, and the array
// stays where it is (GetPtrs) until it is full. AddressSanitizer reports a
// slot that is not there.
void ExpectRoomUpTo(VPList& list, int capacity) {
  const int count = list.GetLength();
  // With 5 elements and a capacity of 8, slots 5 to 7 must read as null, and the three appends
  // that follow must fill them without moving the array.
  for (int i = count; i < capacity; ++i) EXPECT_EQ(list.Get(i), nullptr) << "slot " << i;
  void** const array = list.GetPtrs();
  for (int i = count; i < capacity; ++i) list.Append(P(0x9000 + i));
  EXPECT_EQ(list.GetPtrs(), array) << "moved before " << capacity << " elements";
  EXPECT_EQ(list.GetLength(), capacity);
}

TEST(PList, AppendsKeepOrderAndLeaveNullSlotsUpToTheDoubledCapacity) {
  struct Case {
    int appends;
    int capacity;
  };
  // The cases sit on both sides of each doubling: 4 elements still fit the first array, the 5th
  // calls for 8 slots, the 9th for 16 and the 17th for 32.
  constexpr Case kCases[] = {{0, 4}, {4, 4}, {5, 8}, {8, 8}, {9, 16}, {16, 16}, {17, 32}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.appends << " appends");
    VPList list;
    std::vector<uintptr_t> expected;
    for (int i = 0; i < c.appends; ++i) {
      list.Append(P(0x1000 + i));
      expected.push_back(0x1000 + i);
    }
    EXPECT_EQ(Elements(list), expected);
    ExpectRoomUpTo(list, c.capacity);
  }
}

TEST(PList, InitialSizeRoundsUpToFourDoubled) {
  struct Case {
    int initialSize;
    int capacity;
  };
  // Sizes below 4, negative ones included, still give 4 slots. Others go up to the next doubling,
  // so 5 gives 8 and 17 gives 32, while an exact 16 stays.
  constexpr Case kCases[] = {{-3, 4}, {0, 4}, {4, 4}, {5, 8}, {16, 16}, {17, 32}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "initial size " << c.initialSize);
    VPList list(c.initialSize);
    EXPECT_EQ(list.GetLength(), 0);
    ExpectRoomUpTo(list, c.capacity);
  }
}

TEST(PList, ResetAndTruncateToZeroReleaseTheArrayAndGrowingRestartsAtFour) {
  for (bool viaTruncate : {false, true}) {
    SCOPED_TRACE(viaTruncate ? "Truncate(0)" : "Reset");
    VPList list;
    // Nine elements take the list past two doublings, to 16 slots. After the release, the slots
    // behind the new element must read as null and not show old pointers such as 0x1001.
    for (int i = 0; i < 9; ++i) list.Append(P(0x1000 + i));
    if (viaTruncate) {
      list.Truncate(0);
    } else {
      list.Reset();
    }
    EXPECT_EQ(list.GetPtrs(), nullptr);
    EXPECT_EQ(list.GetLength(), 0);
    list.Append(P(0x2000));
    EXPECT_EQ(Elements(list), std::vector<uintptr_t>{0x2000});
    ExpectRoomUpTo(list, 4);
  }
}

TEST(PList, TruncateKeepsThePrefixAndNeverGrows) {
  VPList list;
  for (int i = 1; i <= 5; ++i) list.Append(P(i * 0x1000));
  list.Truncate(7);  // beyond the count: ignored, no unfilled slots exposed
  EXPECT_EQ(list.GetLength(), 5);
  list.Truncate(2);
  EXPECT_EQ(Elements(list), (std::vector<uintptr_t>{0x1000, 0x2000}));
}

TEST(PList, AddUniqueSortedReturnsThePositionOfTheElement) {
  // Each step: the element added and the position returned.
  struct Step {
    uintptr_t element;
    int position;
  };
  // The steps share one list, so their order matters. After the third it holds 0x10, 0x20, 0x30,
  // which is why 0x40 then lands at 3. The last step puts 0x28 at index 2 and pushes 0x30 to 3.
  constexpr Step kSteps[] = {
      {0x30, 0},  // into an empty list
      {0x10, 0},  // new, below everything
      {0x20, 1},  // new, in between
      {0x10, 0},  // existing: its index, nothing added
      {0x40, 3},  // new, above everything
      {0x30, 2},  // existing in the middle
      {0x28, 2},  // new, in between again
  };
  VPList list;
  for (const auto& s : kSteps) {
    SCOPED_TRACE(testing::Message() << std::hex << s.element);
    EXPECT_EQ(list.AddUniqueSorted(P(s.element)), s.position);
  }
  EXPECT_EQ(Elements(list), (std::vector<uintptr_t>{0x10, 0x20, 0x28, 0x30, 0x40}));
  EXPECT_EQ(list.IsSorted(), 1);
}

// A std::set iterates in ascending order without duplicates, so an element's distance from begin
// is the index the list must report. With 500 draws from 200 possible values, repeats are certain,
// and both the inserting and the finding path are exercised.
TEST(PList, AddUniqueSortedAndFindSortedAgreeWithAnOrderedSet) {
  std::mt19937 rng(12345);
  std::uniform_int_distribution<uintptr_t> dist(1, 200);
  VPList list;
  std::set<uintptr_t> reference;
  for (int i = 0; i < 500; ++i) {
    const uintptr_t v = dist(rng) * 16;
    // The value goes into the set first, so the find on the next line cannot fail, and the
    // distance already counts the new element's place.
    reference.insert(v);
    const int expected = static_cast<int>(std::distance(reference.begin(), reference.find(v)));
    ASSERT_EQ(list.AddUniqueSorted(P(v)), expected) << "value " << v;
  }
  EXPECT_EQ(Elements(list), std::vector<uintptr_t>(reference.begin(), reference.end()));
  // Elements are multiples of 16 and the probe advances by 8, so every second value falls between
  // possible elements: 24 must give -1 even when 16 and 32 are both present.
  for (uintptr_t v = 16; v <= 200 * 16; v += 8) {
    const auto it = reference.find(v);
    const int expected =
        it == reference.end() ? -1 : static_cast<int>(std::distance(reference.begin(), it));
    EXPECT_EQ(list.FindSorted(P(v)), expected) << "value " << v;
  }
}

TEST(PList, AddUniqueSortedAfterResetGrowsAgain) {
  VPList list;
  // Reset leaves the list without an array, so AddUniqueSorted has to allocate one before it can
  // insert.
  list.Reset();
  EXPECT_EQ(list.AddUniqueSorted(P(0x50)), 0);
  EXPECT_EQ(Elements(list), std::vector<uintptr_t>{0x50});
  ExpectRoomUpTo(list, 4);
}

TEST(PList, InsertAtTheCountAppendsAndAtZeroShiftsEverything) {
  VPList list;
  for (uintptr_t v : {0x1000, 0x2000, 0x3000, 0x4000}) list.Append(P(v));
  list.Insert(P(0x5000), 4);  // full list: grows, then appends
  list.Insert(P(0x0100), 0);
  // The index refers to the list as it is now: with 0x0100 in front, index 3 is the place of
  // 0x3000, which moves up to make room.
  list.Insert(P(0x2500), 3);
  EXPECT_EQ(Elements(list),
            (std::vector<uintptr_t>{0x0100, 0x1000, 0x2000, 0x2500, 0x3000, 0x4000, 0x5000}));
}

// AddUnique returns 1 or 0 for added or refused, whereas AddUniqueSorted returns a position. The 1
// expected from Find below is an index.
TEST(PList, AddUniqueRefusesAnElementAlreadyPresent) {
  VPList list;
  EXPECT_EQ(list.AddUnique(P(0x1000)), 1);
  EXPECT_EQ(list.AddUnique(P(0x2000)), 1);
  EXPECT_EQ(list.AddUnique(P(0x1000)), 0);
  EXPECT_EQ(list.GetLength(), 2);
  EXPECT_EQ(list.Find(P(0x2000)), 1);
  EXPECT_EQ(list.Find(P(0x3000)), -1);
}

TEST(PList, RemoveFlaggedCompactsFlaggedAndNullElementsInOrder) {
  VPList list;
  for (uintptr_t v : {0x1000, 0x2000, 0x3000, 0x0, 0x4000, 0x5000}) list.Append(P(v));
  list.FlagForRemoval(P(0x2000));
  // Index 4 is 0x4000 only because the flagged 0x2000 and the null still hold their places. Had
  // the first flag compacted the list, index 4 would be 0x5000.
  list.FlagForRemovalAt(4);
  list.FlagForRemovalAt(6);        // out of range: ignored
  list.FlagForRemovalAt(-1);       // out of range: ignored
  EXPECT_EQ(list.GetLength(), 6);  // indices stay valid until compaction
  list.RemoveFlagged();
  EXPECT_EQ(Elements(list), (std::vector<uintptr_t>{0x1000, 0x3000, 0x5000}));
}

TEST(PList, RemoveIgnoresNullAbsentAndOutOfRange) {
  VPList list;
  for (uintptr_t v : {0x1000, 0x2000, 0x1000, 0x3000}) list.Append(P(v));
  list.Remove(nullptr);
  list.Remove(P(0x9000));
  // Index 4 equals the count, the first index that is out of range.
  list.RemoveAt(4);
  list.RemoveAt(-1);
  EXPECT_EQ(list.GetLength(), 4);
  list.Remove(P(0x1000));  // the first equal element only
  EXPECT_EQ(Elements(list), (std::vector<uintptr_t>{0x2000, 0x1000, 0x3000}));
  list.RemoveAt(2);
  EXPECT_EQ(Elements(list), (std::vector<uintptr_t>{0x2000, 0x1000}));
}

TEST(PList, RemoveOnAReleasedArrayDoesNothing) {
  VPList list;
  list.Reset();
  list.RemoveAt(0);
  list.Remove(P(0x1000));
  EXPECT_EQ(list.GetLength(), 0);
}

TEST(PList, PopAndTrimOnAnEmptyListDoNothing) {
  VPList list;
  EXPECT_EQ(list.Pop(), nullptr);
  list.Trim();
  EXPECT_EQ(list.GetLength(), 0);
  list.Append(P(0x1000));
  list.Append(P(0x2000));
  EXPECT_EQ(list.Pop(), P(0x2000));
  // Pop has already taken 0x2000, so Trim removes the one element left and the list ends empty.
  list.Trim();
  EXPECT_EQ(list.IsEmpty(), 1);
}

TEST(PList, EqualityComparesCountAndOrder) {
  struct Case {
    const char* name;
    std::vector<uintptr_t> a, b;
    int equal;
  };
  const Case kCases[] = {
      {"both empty", {}, {}, 1},
      {"same order", {0x1000, 0x2000}, {0x1000, 0x2000}, 1},
      {"other order", {0x1000, 0x2000}, {0x2000, 0x1000}, 0},
      {"prefix", {0x1000}, {0x1000, 0x2000}, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    VPList a, b;
    for (uintptr_t v : c.a) a.Append(P(v));
    for (uintptr_t v : c.b) b.Append(P(v));
    EXPECT_EQ(a == b, c.equal);
    EXPECT_EQ(a != b, 1 - c.equal);
  }
  // One list has lost its array and the other still has its initial one, yet both count zero
  // elements, so equality must not depend on the array.
  VPList released, empty;
  released.Reset();
  EXPECT_EQ(released == empty, 1);
}

TEST(PList, CopyAppendAndAttachKeepOrderAndSurviveSelfUse) {
  VPList a;
  for (uintptr_t v : {0x1000, 0x2000, 0x3000}) a.Append(P(v));
  VPList b(a);
  EXPECT_EQ(b == a, 1);

  VPList c;
  // Six elements make the target longer than the source, so the assignment has to lower the count
  // or leftover 0x9000 entries would show.
  for (int i = 0; i < 6; ++i) c.Append(P(0x9000));
  c = a;  // fewer elements than before
  EXPECT_EQ(Elements(c), Elements(a));
  // Assigning through a reference makes this a self-assignment. An operator that released its own
  // array before copying would lose the elements.
  VPList& alias = c;
  c = alias;
  EXPECT_EQ(Elements(c), Elements(a));

  // Appending raises the count and can move the array while the same list is being read. A loop
  // that ran to the live count would never reach its end.
  b.Append(b);
  EXPECT_EQ(Elements(b), (std::vector<uintptr_t>{0x1000, 0x2000, 0x3000, 0x1000, 0x2000, 0x3000}));

  VPList target;
  target.Append(P(0x0100));
  VPList source;
  source.Append(P(0x0200));
  target.Attach(source);
  EXPECT_EQ(Elements(target), (std::vector<uintptr_t>{0x0100, 0x0200}));
  EXPECT_EQ(source.GetLength(), 0);
  EXPECT_EQ(source.GetPtrs(), nullptr);  // its array is released
  target.Attach(target);                 // attaching a list to itself keeps it as it is
  EXPECT_EQ(Elements(target), (std::vector<uintptr_t>{0x0100, 0x0200}));
}

TEST(PList, SortReverseAndIsSorted) {
  VPList list;
  EXPECT_EQ(list.IsSorted(), 1);
  for (uintptr_t v : {0x3000, 0x1000, 0x2000, 0x2000}) list.Append(P(v));
  EXPECT_EQ(list.IsSorted(), 0);
  // The comparator receives pointers to slots, as with qsort, so each is dereferenced once to get
  // the element. It compares instead of subtracting because a difference of two uintptr_t values
  // may not fit an int.
  list.Sort([](const void* a, const void* b) {
    const uintptr_t x = *static_cast<const uintptr_t*>(a);
    const uintptr_t y = *static_cast<const uintptr_t*>(b);
    return x < y ? -1 : (x > y ? 1 : 0);
  });
  EXPECT_EQ(Elements(list), (std::vector<uintptr_t>{0x1000, 0x2000, 0x2000, 0x3000}));
  // The two equal neighbours 0x2000 still count as sorted.
  EXPECT_EQ(list.IsSorted(), 1);
  list.Reverse();
  EXPECT_EQ(Elements(list), (std::vector<uintptr_t>{0x3000, 0x2000, 0x2000, 0x1000}));
}

TEST(PList, ClassRecordIsAbstractUnserializableAndInTheLibraryModule) {
  VType* t = VPList::GetClassTypeId();
  EXPECT_STREQ(t->m_lpszClassName, "VPList");
  // A record without a create function cannot make instances. VTestUnit::RegisterTestsFromModule,
  // for one, skips such types.
  EXPECT_EQ(t->m_pfnCreateObject, nullptr);
  EXPECT_EQ(t->m_nObjectSize, static_cast<int32_t>(sizeof(VPList)));
  EXPECT_EQ(t->m_wSchema, 0xFFFF);
  EXPECT_EQ(t->m_pBaseClass, VTypedObject::GetClassTypeId());
  EXPECT_EQ(t->m_pModule, &g_OstbaseModule);
  bool listed = false;
  // Walks the module's whole chain, since the record may stand anywhere among the other types.
  for (VType* e = g_OstbaseModule.GetTypeList(); e; e = e->m_pNextClass) listed |= (e == t);
  EXPECT_TRUE(listed);

  VModuleList typed;
  // The typed list reports the VPList record and has none of its own.
  EXPECT_EQ(typed.GetTypeId(), t);
}

TEST(TypedList, OperationsTakeAndGiveTheElementType) {
  VModule a{}, b{}, c{};
  VModuleList list;
  list.Append(&a);
  list.Push(&c);
  // From a, c this gives a, b, c. Set then makes it a, c, c, and Remove drops the first c, leaving
  // a, c.
  list.Insert(&b, 1);
  EXPECT_EQ(list.Get(1), &b);
  list.Set(1, &c);
  list.Remove(&c);  // the first one
  ASSERT_EQ(list.GetLength(), 2);
  EXPECT_EQ(list.Get(0), &a);
  EXPECT_EQ(list.Pop(), &c);

  VModuleList copy;
  copy = list;
  EXPECT_EQ(copy == list, 1);
}

}  // namespace

}  // namespace plist_test
