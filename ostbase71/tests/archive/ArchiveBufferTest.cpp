// The archive's buffer and lifetime: flushing, short writes, refills, raw
// blocks, close callbacks.
#include "archive/ArchiveTestClasses.h"
#include "archive/ArchiveTestStreams.h"

#include <gtest/gtest.h>

#include <vector>

namespace archtest {
namespace {

TEST(ArchiveBuffer, DestroyingAWritingArchiveWithoutCloseKeepsItsBytes) {
  MemoryOutStream out;
  {
    VArchive ar("unclosed", &out, nullptr, 256);
    ar << 1 << "abc";
    EXPECT_TRUE(out.bytes.empty());  // still buffered
  }
  EXPECT_EQ(out.bytes, Cat({U32(1), U32(3), Text("abc")}));
}

TEST(ArchiveBuffer, AbortDropsTheBufferedBytes) {
  MemoryOutStream out;
  {
    VArchive ar("aborted", &out, nullptr, 256);
    ar << 1;
    ar.Abort();
  }
  EXPECT_TRUE(out.bytes.empty());
}

struct ShortWriteCase {
  const char* name;
  size_t capacity;  // what the stream takes in total
  int bufferSize;
  int numInts;        // 32-bit values written first
  unsigned rawBytes;  // then a raw block of this size
};

TEST(ArchiveBuffer, CloseAndFlushReportAShortWrite) {
  const ShortWriteCase kCases[] = {
      {"buffered bytes at flush", 5, 64, 2, 0},
      {"buffer full while writing values", 5, 16, 5, 0},
      {"buffered bytes ahead of a raw block", 5, 16, 2, 40},
      {"raw block past the buffer", 20, 16, 2, 40},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    MemoryOutStream out({.capacity = c.capacity});
    VArchive ar("full", &out, nullptr, c.bufferSize);
    for (int i = 0; i < c.numInts; ++i) ar << i;
    std::vector<uint8_t> raw(c.rawBytes, 0xAB);
    ar.Write(raw.data(), c.rawBytes);
    EXPECT_EQ(ar.Flush(), 0);
    EXPECT_EQ(ar.Close(), 0);
  }

  // A stream that buffers takes every byte and reports the loss only when
  // it is flushed: the archive flushes it and reports that too.
  for (const bool flushFirst : {true, false}) {
    SCOPED_TRACE(flushFirst ? "buffering stream, Flush then Close" : "buffering stream, Close");
    MemoryOutStream buffering({.capacity = 5, .buffered = true});
    VArchive full("full", &buffering, nullptr, 64);
    full << 1 << 2;
    if (flushFirst) {
      EXPECT_EQ(full.Flush(), 0);
    }
    EXPECT_EQ(full.Close(), 0);
  }

  MemoryOutStream roomy;
  VArchive ar("fits", &roomy, nullptr, 16);
  ar << 1 << 2;
  EXPECT_EQ(ar.Flush(), 1);
  EXPECT_EQ(roomy.bytes.size(), 8u);
  EXPECT_EQ(ar.Close(), 1);
}

TEST(ArchiveBuffer, RawBlocksKeepTheirPlaceInTheStream) {
  MemoryOutStream out;
  std::vector<uint8_t> big(40);
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<uint8_t>(i);
  {
    VArchive ar("raw", &out, nullptr, 16);
    ar << static_cast<short>(0x0102);
    ar.Write(big.data(), 40);  // larger than the free space: bypasses the buffer
    ar.Write("xy", 2);         // fits: buffered
    EXPECT_EQ(out.bytes.size(), 42u);
    ar.Close();
  }
  Bytes expected = Cat({Bytes{0x02, 0x01}, Bytes(big.begin(), big.end()), Text("xy")});
  EXPECT_EQ(out.bytes, expected);

  MemoryInStream in(expected);
  VArchive reader("raw", &in, nullptr, 16);
  short s = 0;
  reader >> s;
  EXPECT_EQ(s, 0x0102);
  std::vector<uint8_t> back(40);
  EXPECT_EQ(reader.Read(back.data(), 40), 40u);
  EXPECT_EQ(back, big);
  char tail[8] = {};
  // Asking for more than is left delivers what there is.
  EXPECT_EQ(reader.Read(tail, 8), 2u);
  EXPECT_STREQ(tail, "xy");
  EXPECT_EQ(reader.Read(tail, 1), 0u);
}

TEST(ArchiveBuffer, ValuesSpanningRefillsFromATricklingStream) {
  Bytes bytes = Save([](VArchive& ar) {
    for (int i = 0; i < 100; ++i) ar << static_cast<short>(i) << (i * 1000) << (i * 0.5);
  });
  ASSERT_EQ(bytes.size(), 1400u);
  // A 16-byte buffer and a stream that hands out 3 bytes per call.
  MemoryInStream in(bytes, {.maxPerRead = 3});
  VArchive ar("trickle", &in, nullptr, 16);
  for (int i = 0; i < 100; ++i) {
    short s = 0;
    int n = 0;
    double d = 0;
    ar >> s >> n >> d;
    ASSERT_EQ(s, i);
    ASSERT_EQ(n, i * 1000);
    ASSERT_EQ(d, i * 0.5);
  }
  int beyond = 0;
  EXPECT_THROW(ar >> beyond, VArchiveException);
}

TEST(ArchiveBuffer, ObjectGraphFromAStreamThatDeliversInPieces) {
  TestTypes t;
  ArchNode root, child;
  root.name = "a class name and strings longer than one piece";
  child.name = "child";
  root.first = &child;
  child.first = &root;
  Bytes bytes = Save([&](VArchive& ar) { ar << &root; }, &t.types);
  for (int piece : {1, 3, 5}) {
    SCOPED_TRACE(piece);
    MemoryInStream in(bytes, {.maxPerRead = piece});
    VArchive ar("pieces", &in, &t.types, 16);
    auto* r = static_cast<ArchNode*>(ar.ReadObject(ArchNode::GetClassTypeId()));
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->name.AsChar(), root.name.AsChar());
    auto* c = static_cast<ArchNode*>(r->first);
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->name.AsChar(), "child");
    EXPECT_EQ(c->first, r);
    EXPECT_EQ(ar.Close(), 1);
  }
}

TEST(ArchiveBuffer, FirstReadFillsAWholeBuffer) {
  Bytes bytes(100, 7);
  MemoryInStream in(bytes);
  VArchive ar("fill", &in, nullptr, 32);
  EXPECT_EQ(in.readCalls, 0);
  char c = 0;
  ar >> c;
  EXPECT_EQ(in.GetPos(), 32);  // the stream read runs until the buffer is full
  ar.FillBuffer(32);           // moves the 31 unread bytes forward and tops up
  EXPECT_EQ(in.GetPos(), 33);
}

TEST(ArchiveBuffer, TinyBufferSizesStillHoldEveryValue) {
  Bytes bytes = Save([](VArchive& ar) { ar << 1.5 << 2.5; });
  for (int size : {0, 1, 7, -5}) {
    SCOPED_TRACE(size);
    MemoryOutStream out;
    {
      VArchive ar("tiny", &out, nullptr, size);
      ar << 1.5 << 2.5;
    }
    EXPECT_EQ(out.bytes, bytes);
    MemoryInStream in(bytes);
    VArchive ar("tiny", &in, nullptr, size);
    double a = 0, b = 0;
    ar >> a >> b;
    EXPECT_EQ(a, 1.5);
    EXPECT_EQ(b, 2.5);
  }
}

std::vector<int>* g_calls = nullptr;
void FirstCallback(VArchive& ar) {
  g_calls->push_back(1);
  EXPECT_EQ(ar.IsSaving(), 1);  // the stream is still set while callbacks run
}
void SecondCallback(VArchive&) {
  g_calls->push_back(2);
}

TEST(ArchiveBuffer, CloseRunsEachCallbackOnceInOrderAndForgetsTheStream) {
  std::vector<int> calls;
  g_calls = &calls;
  MemoryOutStream out;
  VArchive ar("callbacks", &out, nullptr, 64);
  ar.RegisterCloseCallback(&FirstCallback);
  ar.RegisterCloseCallback(&SecondCallback);
  ar.RegisterCloseCallback(&FirstCallback);
  ar << 5;
  EXPECT_EQ(ar.Close(), 1);
  EXPECT_EQ(calls, std::vector<int>({1, 2}));
  EXPECT_EQ(out.bytes, U32(5));
  EXPECT_EQ(ar.IsSaving(), 0);
  EXPECT_EQ(ar.IsLoading(), 0);
  // Closing again does nothing; writing after Close goes nowhere.
  ar << 6;
  EXPECT_EQ(ar.Close(), 1);
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_EQ(out.bytes, U32(5));
  g_calls = nullptr;
}

// Abort and destruction without Close run the callbacks too, once: what they
// free lives as long as the archive.
TEST(ArchiveBuffer, AbortAndDestructionRunTheCloseCallbacksOnce) {
  std::vector<int> calls;
  g_calls = &calls;
  {
    MemoryOutStream out;
    VArchive ar("aborted", &out, nullptr, 64);
    ar.RegisterCloseCallback(&FirstCallback);
    ar.RegisterCloseCallback(&SecondCallback);
    ar << 5;
    ar.Abort();
    EXPECT_EQ(calls, std::vector<int>({1, 2}));
    EXPECT_TRUE(out.bytes.empty());
  }
  EXPECT_EQ(calls.size(), 2u);

  calls.clear();
  {
    MemoryOutStream out;
    VArchive ar("dropped", &out, nullptr, 64);
    ar.RegisterCloseCallback(&SecondCallback);
  }
  EXPECT_EQ(calls, std::vector<int>({2}));
  g_calls = nullptr;
}

TEST(ArchiveBuffer, ReadingArchiveStateAndVersions) {
  MemoryInStream in(U32(9));
  VArchive ar("state", &in, nullptr, 64);
  EXPECT_EQ(ar.IsLoading(), 1);
  EXPECT_EQ(ar.IsSaving(), 0);
  EXPECT_EQ(ar.GetInStream(), &in);
  EXPECT_EQ(ar.GetObjectVersion(), 0xFFFFFFFFu);
  ar.SetObjectVersion(3);
  EXPECT_EQ(ar.GetObjectVersion(), 3u);
  EXPECT_EQ(ar.GetObjectVersion(), 0xFFFFFFFFu);
  EXPECT_FALSE(ar.RecurseNodes());
  ar.SetRecurseNodes(true);
  EXPECT_TRUE(ar.RecurseNodes());
  EXPECT_EQ(ar.GetLoadingVersion(), 1);
  ar.SetLoadingVersion(4);
  EXPECT_EQ(ar.GetLoadingVersion(), 4);
  // Flush on a reading archive keeps the unread bytes.
  char first = 0;
  ar >> first;
  EXPECT_EQ(ar.Flush(), 1);
  char second = 1;
  ar >> second;
  EXPECT_EQ(first, 9);
  EXPECT_EQ(second, 0);
  ar.Close();
  EXPECT_EQ(ar.GetInStream(), nullptr);
}

}  // namespace
}  // namespace archtest
