// Writing many objects that refer to each other: the written-objects table
// must hand out the same indices as always, however large it grows.
#include "archive/ArchiveTestClasses.h"
#include "archive/ArchiveTestStreams.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace archtest {
namespace {

constexpr int kRounds = 3000;
constexpr int kMapEvery = 500;

uint64_t Fnv1a(const Bytes& bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (uint8_t b : bytes) {
    h ^= b;
    h *= 0x100000001b3ull;
  }
  return h;
}

// The objects of a graph in the order the sequence below writes them.
struct Graph {
  std::vector<VTypedObject*> leaves;
  std::vector<ArchNode*> nodes;
  std::vector<VTypedObject*> mapped;  // mapped before they are first written
};

Graph MakeGraph() {
  Graph g;
  for (int i = 0; i < kRounds; ++i) {
    VTypedObject* leaf = nullptr;
    switch (i % 3) {
      case 0: {
        auto* l = new ArchLeaf;
        l->value = i;
        leaf = l;
        break;
      }
      case 1: {
        auto* d = new ArchDerivedLeaf;
        d->value = -i;
        d->extra = static_cast<uint8_t>(i);
        leaf = d;
        break;
      }
      default:
        leaf = new ArchOther;
    }
    g.leaves.push_back(leaf);
    auto* node = new ArchNode;
    node->value = i * 7;
    node->name = (i % 5 == 0) ? "five" : "node";
    node->first = g.leaves[static_cast<size_t>(i / 2)];
    node->second = i > 0 ? g.nodes.back() : nullptr;
    g.nodes.push_back(node);
    if (i % kMapEvery == kMapEvery - 1) {
      auto* m = new ArchLeaf;
      m->value = 1000000 + i;
      g.mapped.push_back(m);
    }
  }
  return g;
}

// Per round a leaf (three classes in turn) and a node that refers to an
// earlier leaf and the previous node; now and then an object mapped before it
// is written, and an already written node mapped again under a new index.
void WriteGraph(VArchive& ar, const Graph& g) {
  size_t mapped = 0;
  for (int i = 0; i < kRounds; ++i) {
    ar << g.leaves[static_cast<size_t>(i)] << g.nodes[static_cast<size_t>(i)];
    if (i % kMapEvery == kMapEvery - 1) {
      ar.MapObject(g.mapped[mapped]);
      ar << g.mapped[mapped] << g.nodes[static_cast<size_t>(i / 3)];
      ar.MapObject(g.nodes[static_cast<size_t>(i)]);
      ar << g.nodes[static_cast<size_t>(i)];
      ++mapped;
    }
  }
}

Graph ReadGraph(VArchive& ar) {
  Graph g;
  for (int i = 0; i < kRounds; ++i) {
    g.leaves.push_back(ar.ReadObject(nullptr));
    g.nodes.push_back(static_cast<ArchNode*>(ar.ReadObject(ArchNode::GetClassTypeId())));
    if (i % kMapEvery == kMapEvery - 1) {
      // The reader maps its own object in the same place; the stream refers
      // to it by index.
      auto* m = new ArchLeaf;
      ar.MapObject(m);
      EXPECT_EQ(ar.ReadObject(nullptr), m);
      m->value = 1000000 + i;
      g.mapped.push_back(m);
      EXPECT_EQ(ar.ReadObject(nullptr), g.nodes[static_cast<size_t>(i / 3)]);
      ar.MapObject(g.nodes.back());
      EXPECT_EQ(ar.ReadObject(nullptr), g.nodes.back());
    }
  }
  return g;
}

TEST(ArchiveSharedGraph, ManySharedObjectsWriteTheBytesTheyAlwaysHad) {
  TestTypes t;
  const Graph original = MakeGraph();
  const Bytes first = Save([&](VArchive& ar) { WriteGraph(ar, original); }, &t.types);
  // Size and hash of the bytes this graph has always been written as.
  EXPECT_EQ(first.size(), 93128u);
  EXPECT_EQ(Fnv1a(first), 7796049717783300691ull);

  Graph loaded;
  Load(
      first, [&](VArchive& ar) { loaded = ReadGraph(ar); }, &t.types);
  ASSERT_EQ(loaded.nodes.size(), static_cast<size_t>(kRounds));
  for (size_t i = 1; i < loaded.nodes.size(); ++i) {
    ASSERT_EQ(loaded.nodes[i]->second, loaded.nodes[i - 1]);
    ASSERT_EQ(loaded.nodes[i]->first, loaded.leaves[i / 2]);
  }
  EXPECT_EQ(Save([&](VArchive& ar) { WriteGraph(ar, loaded); }, &t.types), first);
}

}  // namespace
}  // namespace archtest
