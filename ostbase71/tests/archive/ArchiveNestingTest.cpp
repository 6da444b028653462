// Object references nested inside each other's Serialize, written and read on
// a worker thread's small stack, and the write side refusing a graph nested
// deeper than the read side accepts.
#include "archive/ArchiveTestClasses.h"
#include "archive/ArchiveTestStreams.h"
#include "platform_test/SmallStackThread.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define ARCHIVE_NESTING_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ARCHIVE_NESTING_TEST_ASAN 1
#endif
#endif

namespace archtest {
namespace {

// The archive's nesting limit, as ArchiveErrors' boundary test pins it.
constexpr int kNestingLimit = 256;
// AddressSanitizer puts guard zones around the locals of every frame, which
// makes each level of the nested Serialize calls about three times as deep as
// in the program; the worker's stack grows by as much.
#if defined(ARCHIVE_NESTING_TEST_ASAN)
constexpr size_t kStackGrowth = 3;
#else
constexpr size_t kStackGrowth = 1;
#endif
constexpr size_t kWorkerStackBytes = 256 * 1024 * kStackGrowth;

// count nodes, each one's first reference the next, the last one's null.
// Writing or reading them nests count + 1 references deep.
std::vector<std::unique_ptr<ArchNode>> LinkedNodes(int count) {
  std::vector<std::unique_ptr<ArchNode>> nodes;
  for (int i = 0; i < count; ++i) {
    nodes.push_back(std::make_unique<ArchNode>());
    nodes.back()->value = i;
    if (i > 0) nodes[i - 1]->first = nodes.back().get();
  }
  return nodes;
}

// The number of nodes reached through first from the root read from bytes.
int LoadedChainLength(const Bytes& bytes, VTypeManager* types) {
  int length = 0;
  Load(
      bytes,
      [&](VArchive& ar) {
        for (auto* n = static_cast<ArchNode*>(ar.ReadObject(ArchNode::GetClassTypeId())); n;
             n = static_cast<ArchNode*>(n->first)) {
          EXPECT_EQ(n->value, length);
          ++length;
        }
      },
      types);
  return length;
}

TEST(ArchiveNesting, ChainAtTheLimitIsWrittenAndReadOnA256KilobyteStack) {
  TestTypes t;
  const auto nodes = LinkedNodes(kNestingLimit - 1);
  ASSERT_TRUE(test_support::RunWithStack(kWorkerStackBytes, [&] {
    const Bytes bytes = Save([&](VArchive& ar) { ar << nodes.front().get(); }, &t.types);
    EXPECT_EQ(LoadedChainLength(bytes, &t.types), kNestingLimit - 1);
  }));
}

TEST(ArchiveNesting, WritingAGraphNestedDeeperThanReadingAcceptsIsRefused) {
  TestTypes t;
  const auto nodes = LinkedNodes(kNestingLimit);
  MemoryOutStream out;
  VArchive ar("deep.archive", &out, &t.types, kBufferSize);
  try {
    ar << nodes.front().get();
    ADD_FAILURE() << "no exception";
  } catch (const VArchiveException& e) {
    EXPECT_EQ(e.m_iCode, VArchiveException::Generic);
    EXPECT_STREQ(e.m_sArchiveName.AsChar(), "deep.archive");
  }
  ar.Abort();
}

}  // namespace
}  // namespace archtest

#undef ARCHIVE_NESTING_TEST_ASAN
