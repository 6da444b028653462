/*
 * Exercises the parameters that hold objects: composites with a description and block of their
 * own, arrays that view a supplier's data, and reference-counted containers. Most block tests
 * start from a Fixture and reach values by index or by a path such as "Sub.Speed" or "List[2].y".
 * Much of what is checked is ownership: what a clone shares or copies, what a view leaves
 * untouched and when a container's count drops. Other tests cover walks through nested blocks,
 * including a ring, and copying values between blocks whose descriptions differ.
 */
#include "ostbase71/Oadt/VString.h"
#include "ostbase71/params/VCompositeParam.h"
#include "ostbase71/params/VParamArray.h"
#include "ostbase71/params/VParamBlock.h"
#include "ostbase71/params/VParamContainer.h"
#include "params/ParamTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#include <string>

namespace param_objects_test {

using paramtest::WarningLog;

namespace {

// Positions of the parameters in the order the Fixture constructor lists them.
enum { kSub, kList, kLink, kSpeed };

// A block with a composite, an array, a container and a plain value.
struct Fixture {
  Fixture()
      : own(V_PARAM_TYPE, VPT_COMPOSITE, V_PARAM_NAME, "Sub", V_PARAM_TYPE, VPT_ARRAY, V_PARAM_NAME,
            "List", V_PARAM_TYPE, VPT_PCOBJECT, V_PARAM_NAME, "Link", V_PARAM_TYPE, VPT_FLOAT,
            V_PARAM_NAME, "Speed", V_PARAM_FLAGS, 0x100, V_PARAM_END) {
    desc.Merge(nullptr, &own);
    block.reset(desc.GetNewParamBlock());
  }
  // Gives the composite "Speed" (float, flag 0x100) and "Mode" (enum).
  VCompositeParam* FillComposite() {
    // The composite's description is empty at first. The order of the two Append calls makes Speed
    // index 0 and Mode index 1, which the tests rely on. Both objects are handed to the
    // description and are not deleted by the tests.
    VCompositeParam* sub = block->GetCompositeParam(kSub);
    auto* speed = new VParam;
    speed->m_eType = VPT_FLOAT;
    speed->m_sLongName.SetString("Speed", false);
    speed->m_iFlags = 0x100;
    sub->GetDescription()->Append(speed, sub->GetBlock(), 0);
    auto* mode = new VParam;
    mode->m_eType = VPT_ENUM;
    mode->m_sLongName.SetString("Mode", false);
    mode->AddEnum("Off", 0);
    mode->AddEnum("On", 1);
    mode->m_iOwnsEntryNames = 1;
    sub->GetDescription()->Append(mode, sub->GetBlock(), 0);
    return sub;
  }
  // A path that leads nowhere leaves the text empty, so a failed read shows up as "". The result
  // is a copy and outlives the local VString.
  std::string Get(const char* path) {
    VString text;
    block->GetString(path, text);
    return text.AsChar();
  }
  VParamDesc own;
  VParamDesc desc;
  std::unique_ptr<VParamBlock> block;
};

// A plain container class with one integer, made through its record.
VParamContainer* NewContainer() {
  // The object starts with a count of zero: one AddRef brings it to 1. A caller must take a
  // reference or hand the object to a block, whose reference then keeps it alive.
  return static_cast<VParamContainer*>(VParamContainer::classVParamContainer.CreateInstance());
}

VModule g_objectsTestModule = {1,
                               1,
                               "ParamObjectsTests",
                               "Tests",
                               "ring nodes",
                               nullptr,
                               nullptr,
                               nullptr,
                               nullptr,
                               nullptr,
                               nullptr,
                               nullptr};

// A container that refers to another one.
class RingNode : public VParamContainer {
  V_DECLARE_PARAM_CONTAINER(RingNode)
};
// Next is index 0, the slot through which the ring test links the nodes. Mark carries flag 0x100,
// so a search for that flag finds one hit per node.
VParamDesc RingNode::RingNode_desc(V_PARAM_TYPE, VPT_PCOBJECT, V_PARAM_NAME, "Next", V_PARAM_TYPE,
                                   VPT_INT, V_PARAM_NAME, "Mark", V_PARAM_FLAGS, 0x100,
                                   V_PARAM_END);
V_IMPLEMENT_PARAM_CONTAINER(RingNode, VParamContainer, 1, &g_objectsTestModule)

}  // namespace

TEST(CompositeParam, DefaultsGiveEmptyObjectsAndPathsReachInside) {
  Fixture f;
  // Composite and array parameters have their objects from the start, while a container parameter
  // starts out null.
  ASSERT_NE(f.block->GetCompositeParam(kSub), nullptr);
  ASSERT_NE(f.block->GetArrayParam(kList), nullptr);
  EXPECT_EQ(f.block->GetPCObject(kLink), nullptr);
  VCompositeParam* sub = f.FillComposite();

  EXPECT_EQ(f.block->SetString("Sub.Speed", "2.5"), 1);
  EXPECT_EQ(f.Get("Sub.Speed"), "2.5");
  EXPECT_EQ(f.block->SetString("Sub.Mode", "On"), 1);
  EXPECT_EQ(f.Get("Sub.Mode"), "On");
  // Neither an unknown name inside the composite nor the composite as a whole takes a text, and
  // both report 0.
  EXPECT_EQ(f.block->SetString("Sub.Missing", "1"), 0);
  EXPECT_EQ(f.block->SetString("Sub", "1"), 0);

  std::unique_ptr<VCompositeParam> copy(sub->Clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->GetDescription(), sub->GetDescription());
  // The clone's block must refer to the clone's own description. If it still used the source's,
  // the Reset below would pull the parameters away from under the copied values.
  EXPECT_EQ(copy->GetBlock()->GetDescription(), copy->GetDescription());
  EXPECT_EQ(copy->GetBlock()->GetFloat(0), 2.5f);
  copy->GetBlock()->SetFloat(0, 9.0f);
  EXPECT_EQ(sub->GetBlock()->GetFloat(0), 2.5f);
  sub->Reset();  // the clone keeps its own description and values
  EXPECT_EQ(sub->GetDescription()->GetNumParam(), 0);
  EXPECT_EQ(copy->GetDescription()->GetNumParam(), 2);
  EXPECT_EQ(copy->GetBlock()->GetEnum(1), 1);
}

TEST(CompositeParam, NestedParamWalksCompositesOnly) {
  Fixture f;
  f.FillComposite();
  // The result is the parameter's description entry, not its value. Both slash and backslash
  // separate the names.
  VParam* speed = f.block->GetNestedParam("Sub/Speed");
  ASSERT_NE(speed, nullptr);
  EXPECT_STREQ(speed->GetName(), "Speed");
  EXPECT_EQ(speed, f.block->GetCompositeParam(kSub)->GetDescription()->GetParam(0));
  EXPECT_EQ(f.block->GetNestedParam("Sub\\Mode"),
            f.block->GetCompositeParam(kSub)->GetDescription()->GetParam(1));
  // A float has nothing below it, so a path that goes on after it gives null instead of stopping
  // at Speed.
  EXPECT_EQ(f.block->GetNestedParam("Speed/x"), nullptr);
  EXPECT_EQ(f.block->GetNestedParam("Speed"), f.desc.GetParam(kSpeed));
  EXPECT_EQ(f.block->GetNestedParam("Link/Anything"), nullptr);  // no object
  EXPECT_EQ(f.block->GetNestedParam(""), nullptr);
  EXPECT_EQ(f.block->GetNestedParam("Sub/Nothing"), nullptr);
}

TEST(ParamArray, ElementsOfAnExternalArray) {
  float items[3] = {1.5f, 2.5f, 3.5f};
  VParamArray array;
  // Setting the array also selects element 0.
  array.SetArray(3, items, VPT_FLOAT);
  EXPECT_EQ(array.GetIndex(), 0);
  EXPECT_EQ(array.GetFloat(1), 2.5f);
  // GetFloat selects the element it reads. Index 5 is refused, so index 1 from the line before
  // stays selected and its 2.5 is returned.
  EXPECT_EQ(array.GetFloat(5), 2.5f);  // outside: the element selected before
  EXPECT_EQ(array.GetIndex(), 1);

  array.SetFloat(0, 9.0f);  // changes the copy only
  EXPECT_EQ(items[0], 1.5f);
  // Reading selects the element anew and fetches it from items again, so the 9 written to the view
  // is gone.
  EXPECT_EQ(array.GetFloat(0), 1.5f);

  VString text;
  array.GetString(2, text, nullptr);
  EXPECT_STREQ(text.AsChar(), "3.5");
  EXPECT_EQ(array.GetParameter()->m_eType, VPT_FLOAT);
  EXPECT_EQ(array.GetArrayType(), VPT_FLOAT);

  // A clone does not take over the link to the external data, so it starts with no elements and no
  // element parameter.
  std::unique_ptr<VParamArray> clone(array.Clone());
  EXPECT_EQ(clone->GetItemCount(), 0);
  EXPECT_EQ(clone->GetParameter(), nullptr);

  // A count of zero empties the view even though the pointer is valid, and then index 0 is refused
  // too.
  array.SetArray(0, items, VPT_FLOAT);
  EXPECT_EQ(array.GetItemCount(), 0);
  EXPECT_EQ(array.GetParameter(), nullptr);
  EXPECT_EQ(array.SetIndex(0), 0);
}

// The first index past the end is the one a bound written with '>' lets in.
TEST(ParamArray, SetIndexTakesOnlyIndicesBelowTheCount) {
  // One item more than the views are given, so an index let through reads
  // a value instead of past the block.
  std::vector<int> items = {10, 20, 30, 40};
  const int count = 3;
  VPList list;
  // The list holds the addresses of the ints, whereas SetArray below gets the ints themselves in
  // one run. The vector must not grow after this, or the addresses would dangle.
  for (int i = 0; i < count; ++i) list.Append(&items[static_cast<size_t>(i)]);
  struct Case {
    int index;
    int result;
  };
  // With a count of 3, index 2 is the last one accepted. Index 3 would read 40 if it were let
  // through.
  const Case kCases[] = {{-1, 0}, {0, 1}, {2, 1}, {3, 0}, {4, 0}};
  VParamArray array;
  array.SetArray(count, items.data(), VPT_INT);
  VParamArray entries;
  entries.SetList(&list, VPT_INT);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.index);
    // Selecting 1 before each case makes a refusal visible: the index must still be 1 afterwards.
    // No accepted case uses 1, so the two outcomes can't be confused.
    ASSERT_EQ(array.SetIndex(1), 1);
    EXPECT_EQ(array.SetIndex(c.index), c.result);
    EXPECT_EQ(array.GetIndex(), c.result ? c.index : 1) << "a refused index selects nothing";
    EXPECT_EQ(array.GetInt(array.GetIndex()), items[static_cast<size_t>(array.GetIndex())]);
    ASSERT_EQ(entries.SetIndex(1), 1);
    EXPECT_EQ(entries.SetIndex(c.index), c.result);
    EXPECT_EQ(entries.GetIndex(), c.result ? c.index : 1);
  }
}

TEST(ParamArray, ListOfContainersGivesItsEntries) {
  VParamContainer* first = NewContainer();
  VParamContainer* second = NewContainer();
  // The test holds one reference to each container, which keeps both alive whatever the view does.
  first->AddRef();
  second->AddRef();
  VPList list;
  list.Append(first);
  list.Append(second);
  {
    VParamArray array;
    // The view lives in an inner scope so that the counts below are read after its destructor has
    // run.
    array.SetList(&list, VPT_PCOBJECT);
    EXPECT_EQ(array.GetItemCount(), 2);
    EXPECT_EQ(array.GetPCObject(1), second);
    EXPECT_EQ(array.GetPCObject(0), first);
  }
  // The view took and released nothing.
  EXPECT_EQ(first->GetRefCount(), 1);
  EXPECT_EQ(second->GetRefCount(), 1);
  first->Release();
  second->Release();
}

// The elements' texts belong to the supplier: a text set through the view is
// the view's own copy and the supplier's is neither changed nor freed (under
// ASan a free of it would stop the run).
TEST(ParamArray, TextElementsSetThroughTheViewLeaveTheSuppliersTexts) {
  // The texts are on the heap so that the test can release them itself with free at the end.
  char* texts[2] = {strdup("alpha"), strdup("beta")};
  {
    VParamArray array;
    array.SetArray(2, texts, VPT_STRING);
    EXPECT_EQ(array.SetString(1, "gamma", nullptr), 1);
    VString text;
    array.GetString(0, text, nullptr);
    EXPECT_STREQ(text.AsChar(), "alpha");
    EXPECT_EQ(array.SetString(0, "delta", nullptr), 1);
    // A second text for the same element replaces the view's own first copy, "delta", and not the
    // supplier's "alpha".
    EXPECT_EQ(array.SetString(0, "epsilon", nullptr), 1);
  }
  EXPECT_STREQ(texts[0], "alpha");
  EXPECT_STREQ(texts[1], "beta");
  std::free(texts[0]);
  std::free(texts[1]);
}

TEST(ParamArray, PathsReachElementsAndTheirComponents) {
  Fixture f;
  float points[3][3] = {{0, 0, 0}, {1, 2, 3}, {4, 5, 6}};
  VParamArray* list = f.block->GetArrayParam(kList);
  list->SetArray(3, points, VPT_FLOATVEC);
  // The index in brackets picks the row and the letter the component: row 2 is {4, 5, 6}, so y is
  // 5. Index 3 is past the end and gives an empty text.
  EXPECT_EQ(f.Get("List[2].y"), "5");
  EXPECT_EQ(f.Get("List[1].x"), "1");
  EXPECT_EQ(f.Get("List[3].x"), "");
  EXPECT_EQ(f.block->SetString("List[1].z", "8"), 1);  // the view's copy
  EXPECT_EQ(points[1][2], 3.0f);
  EXPECT_EQ(f.block->SetString("List[7].z", "8"), 0);
  // A path that ends at the array gives the parameter describing its elements, not the array
  // parameter of the block.
  EXPECT_EQ(f.block->GetNestedParam("List"), list->GetParameter());
}

TEST(ParamArray, DataOfAnotherTypeFilledInIsNotCopiedIntoTheElement) {
  int numbers[2] = {7, 8};
  float vectors[2][3] = {{1, 2, 3}, {4, 5, 6}};
  VParamArray ints;
  ints.SetArray(2, numbers, VPT_INT);
  VParamArray vecs;
  vecs.SetArray(2, vectors, VPT_FLOATVEC);
  // The element parameter stays an int: twelve bytes of a vector would not
  // fit its value.
  ints.FillIn(vecs);
  // Index 1 is below the count of 2 and is still refused, because the data behind the view is now
  // of another type than its element parameter.
  EXPECT_EQ(ints.SetIndex(1), 0);
  EXPECT_EQ(ints.GetItemCount(), 2);
}

TEST(ParamBlockObjects, ContainersAreCountedAndCheckedByClass) {
  Fixture f;
  VParamContainer* target = NewContainer();
  target->AddRef();
  // The block adds a reference of its own: 1 from the test and 1 from the block make 2. The clone
  // adds a third, and clearing the slot later gives the block's one back.
  f.block->SetPCObject(kLink, target);
  EXPECT_EQ(target->GetRefCount(), 2);
  EXPECT_EQ(f.block->GetPCObject(kLink), target);
  std::unique_ptr<VParamBlock> copy(f.block->Clone());
  EXPECT_EQ(target->GetRefCount(), 3);  // the copy shares it
  copy.reset();
  f.block->SetPCObject(kLink, nullptr);
  EXPECT_EQ(target->GetRefCount(), 1);
  target->Release();

  EXPECT_EQ(f.block->GetNestedContainer(""), nullptr);  // no owner
}

TEST(ParamBlockObjects, NestedContainersAndTheOwner) {
  Fixture f;
  VParamContainer* inner = NewContainer();
  // The test takes no reference here, so the block's is the only one. Once the slot is cleared at
  // the end, inner must not be used any more.
  f.block->SetPCObject(kLink, inner);
  EXPECT_EQ(f.block->GetNestedContainer("Link"), inner);
  EXPECT_EQ(f.block->GetNestedContainer("Speed"), nullptr);
  // The inner container has no parameter called Link, so the second step finds nothing.
  EXPECT_EQ(f.block->GetNestedContainer("Link/Link"), nullptr);
  // An empty path means the container that owns the block.
  EXPECT_EQ(inner->GetParamBlock()->GetNestedContainer(""), inner);
  f.block->SetPCObject(kLink, nullptr);  // the last reference
}

// Two containers that refer to each other: walks through them end, and
// each block is reported once.
TEST(ParamBlockObjects, ContainersInARingAreWalkedOnce) {
  auto* a = static_cast<RingNode*>(RingNode::classRingNode.CreateInstance());
  auto* b = static_cast<RingNode*>(RingNode::classRingNode.CreateInstance());
  a->AddRef();
  // After both links a has two references, the test's and b's, while b has just the one from a.
  a->SetPCObject(0, b);
  b->SetPCObject(0, a);
  a->AssertValid();
  VPList found;
  // The return value says that something was found; the number of hits is the length of the list.
  EXPECT_EQ(a->GetParamBlock()->FindParamsByFlags(0x100, found), 1);
  ASSERT_EQ(found.GetLength(), 2);
  // The walk follows a's Next before it looks at a's Mark, so the hit in b comes first. The link
  // from b back to a is not followed again.
  EXPECT_EQ(static_cast<VParamLocation*>(found.Get(0))->pBlock, b->GetParamBlock());
  EXPECT_EQ(static_cast<VParamLocation*>(found.Get(1))->pBlock, a->GetParamBlock());
  // The search allocates the locations and the caller has to delete them.
  for (int i = 0; i < found.GetLength(); ++i) delete static_cast<VParamLocation*>(found.Get(i));
  EXPECT_EQ(a->GetParamBlock()->GetNestedContainer("Next/Next"), a);
  // Without this a would keep the reference from b after the Release below, and the two would hold
  // each other for good. With it, a's count falls to zero and a lets go of b in turn.
  b->SetPCObject(0, nullptr);  // breaks the ring: releasing a frees both
  a->Release();
}

TEST(ParamBlockObjects, FindParamsByFlagsReachesIntoComposites) {
  Fixture f;
  f.FillComposite();
  VPList found;
  // A mask of zero matches no parameter, not all of them.
  EXPECT_EQ(f.block->FindParamsByFlags(0, found), 0);
  EXPECT_EQ(f.block->FindParamsByFlags(0x100, found), 1);
  ASSERT_EQ(found.GetLength(), 2);
  auto* a = static_cast<VParamLocation*>(found.Get(0));
  auto* b = static_cast<VParamLocation*>(found.Get(1));
  // Hits follow the order of the description: the composite at index 0 is searched before Speed at
  // index 3. iIndex counts within pBlock, so the first hit is 0 in the composite's block.
  EXPECT_EQ(a->pBlock, f.block->GetCompositeParam(kSub)->GetBlock());
  EXPECT_EQ(a->iIndex, 0);
  EXPECT_EQ(b->pBlock, f.block.get());
  EXPECT_EQ(b->iIndex, kSpeed);
  for (int i = 0; i < found.GetLength(); ++i) delete static_cast<VParamLocation*>(found.Get(i));
}

TEST(ParamBlockObjects, CloneCopiesCompositesAndArraysOfTheirOwn) {
  Fixture f;
  f.FillComposite();
  f.block->SetString("Sub.Speed", "4");
  std::unique_ptr<VParamBlock> copy(f.block->Clone());
  ASSERT_NE(copy->GetCompositeParam(kSub), nullptr);
  // Composites and arrays are duplicated with the block, unlike containers, which a clone shares.
  EXPECT_NE(copy->GetCompositeParam(kSub), f.block->GetCompositeParam(kSub));
  VString text;
  copy->GetString("Sub.Speed", text);
  EXPECT_STREQ(text.AsChar(), "4");
  ASSERT_NE(copy->GetArrayParam(kList), nullptr);
  EXPECT_NE(copy->GetArrayParam(kList), f.block->GetArrayParam(kList));
}

TEST(ParamBlockObjects, CopyValuesByNameConvertsThroughText) {
  VParamDesc oldOwn(V_PARAM_TYPE, VPT_INT, V_PARAM_NAME, "Gone", V_PARAM_TYPE, VPT_INT,
                    V_PARAM_NAME, "Level", V_PARAM_TYPE, VPT_FLOAT, V_PARAM_NAME, "Ratio",
                    V_PARAM_TYPE, VPT_STRING, V_PARAM_NAME, "Title", V_PARAM_TYPE, VPT_CTRL_INT,
                    V_PARAM_NAME, "Ctrl", V_PARAM_END);
  // Title moves from index 3 to 0, so a copy by position would fail. Level and Ratio change type,
  // Gone has no counterpart and Fresh is new.
  VParamDesc newOwn(V_PARAM_TYPE, VPT_STRING, V_PARAM_NAME, "Title", V_PARAM_TYPE, VPT_FLOAT,
                    V_PARAM_NAME, "Level", V_PARAM_TYPE, VPT_INT, V_PARAM_NAME, "Ratio",
                    V_PARAM_DEFAULT, 6, V_PARAM_TYPE, VPT_INT, V_PARAM_NAME, "Fresh",
                    V_PARAM_DEFAULT, 11, V_PARAM_TYPE, VPT_CTRL_INT, V_PARAM_NAME, "Ctrl",
                    V_PARAM_END);
  VParamDesc oldDesc;
  VParamDesc newDesc;
  oldDesc.Merge(nullptr, &oldOwn);
  newDesc.Merge(nullptr, &newOwn);
  std::unique_ptr<VParamBlock> from(oldDesc.GetNewParamBlock());
  std::unique_ptr<VParamBlock> to(newDesc.GetNewParamBlock());
  from->SetInt(1, 3);
  from->SetFloat(2, 2.5f);
  from->SetString(3, "name", nullptr);
  // The flags are set on Level to show that a copy by name carries them along with the value.
  from->SetParamFlags(1, 0x77);

  // The log must exist before CopyValues runs, as it collects warnings only during its lifetime.
  WarningLog log;
  to->CopyValues(from.get());
  EXPECT_EQ(to->GetFloat(1), 3.0f);  // an int becomes a float through "3"
  EXPECT_EQ(to->GetInt(2), 6);       // "2.5" is no int: the default stays
  EXPECT_TRUE(log.Contains("Invalid value string '2.5'\n"));
  // Fresh has no source in the old block and keeps its default.
  EXPECT_EQ(to->GetInt(3), 11);
  EXPECT_EQ(to->GetParamFlags(1), 0x77);
  VString title;
  to->GetString(0, title, nullptr);
  EXPECT_STREQ(title.AsChar(), "name");
  EXPECT_FALSE(log.Contains("No GetString() for type"));  // controllers are skipped
}

}  // namespace param_objects_test
