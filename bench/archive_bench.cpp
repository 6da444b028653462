// VArchive throughput: writing and reading 100000 small objects (a class tag
// index and 10 bytes of values each) in memory, beside a plain memcpy of the
// same bytes as the reference for what moving them costs at all; each
// benchmark also times that memcpy in its own iterations and reports the
// ratio.
#include "ostbase71/archive/VArchive.h"
#include "ostbase71/core/VType.h"
#include "ostbase71/messaging/VTypeManager.h"

#include "ostbase71_test/MemoryStreams.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>
#include "BenchClock.h"

namespace {

// Runs one fixed set of objects through the archive into a memory stream and back. MakeItems
// builds the objects and WriteAll turns them into bytes; each benchmark does both before its loop,
// so the memcpy moves the same bytes that the archive produces. The two archive benchmarks time
// their own stretch by hand, add up own and reference seconds, and hand the sums to SetThroughput
// and SetRatio after the loop.
constexpr int kObjects = 100000;
constexpr int kBufferSize = 4096;

VModule g_benchModule = {1,       1,       "ArchiveBench", "Bench", "archive benchmark",
                         nullptr, nullptr, nullptr,        nullptr, nullptr,
                         nullptr, nullptr};

class BenchItem : public VTypedObject {
  V_DECLARE_SERIAL(BenchItem)
 public:
  void Serialize(VArchive& ar) override {
    // Both branches keep the same field order, because reading takes the values back in the order
    // they were written.
    if (ar.IsLoading()) {
      ar >> id >> weight >> flags;
    } else {
      ar << id << weight << flags;
    }
  }
  int id = 0;
  float weight = 0.0f;
  short flags = 0;
};
V_IMPLEMENT_SERIAL(BenchItem, VTypedObject, 1, &g_benchModule)

using test_support::Bytes;

std::vector<BenchItem> MakeItems() {
  std::vector<BenchItem> items(kObjects);
  for (int i = 0; i < kObjects; ++i) {
    items[i].id = i;
    items[i].weight = static_cast<float>(i) * 0.25f;
    // The mask keeps the value within a short's positive range: 32767 stays as it is, 32768
    // becomes 0 and 40000 becomes 7232.
    items[i].flags = static_cast<short>(i & 0x7FFF);
  }
  return items;
}

Bytes WriteAll(const std::vector<BenchItem>& items) {
  test_support::MemoryOutStream out({.name = "bench"});
  // Room for 1,400,064 bytes up front, so that output up to that size does not make the vector
  // grow and copy itself inside the timed stretch.
  out.bytes.reserve(static_cast<size_t>(kObjects) * 14 + 64);
  VArchive ar("bench", &out, nullptr, kBufferSize);
  for (const BenchItem& item : items) ar << &item;
  // Close comes before the return because the result is built before the destructor of ar runs;
  // bytes written only then would miss it. The move is explicit since a member of a local is not
  // moved by itself.
  ar.Close();
  return std::move(out.bytes);
}

void SetThroughput(benchmark::State& state, size_t bytesPerIteration) {
  double total = static_cast<double>(bytesPerIteration) * static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(total));
  // A rate counter is divided by the run's measured time: the manual time for the archive
  // benchmarks, CPU time for BM_MemcpySameBytes.
  state.counters["MB"] = benchmark::Counter(total / 1e6, benchmark::Counter::kIsRate);
}

using bench_clock::Clock;
using bench_clock::Seconds;

// Times one memcpy of bytes, the reference each iteration is set against.
double MemcpySeconds(const Bytes& bytes, Bytes& copy) {
  Clock::time_point t0 = Clock::now();
  std::memcpy(copy.data(), bytes.data(), bytes.size());
  // Together with ClobberMemory this makes the copied bytes count as used, so the compiler cannot
  // drop the memcpy.
  benchmark::DoNotOptimize(copy.data());
  benchmark::ClobberMemory();
  return Seconds(t0, Clock::now());
}

// "ratio": the archive's time over the memcpy's in the same iterations.
void SetRatio(benchmark::State& state, double ownSeconds, double refSeconds) {
  state.counters["ratio"] = refSeconds > 0 ? ownSeconds / refSeconds : 0;
  // Mean microseconds of one memcpy: 0.02 s summed over 100 iterations gives 200. With no
  // iterations the divisor is 1.
  state.counters["memcpy_us"] =
      refSeconds * 1e6 / static_cast<double>(state.iterations() ? state.iterations() : 1);
}

void BM_ArchiveWriteObjects(benchmark::State& state) {
  std::vector<BenchItem> items = MakeItems();
  const Bytes reference = WriteAll(items);
  Bytes copy(reference.size());
  size_t bytes = 0;
  double ownSeconds = 0, refSeconds = 0;
  for (auto _ : state) {
    Clock::time_point t0 = Clock::now();
    Bytes out = WriteAll(items);
    benchmark::DoNotOptimize(out.data());
    // The clock stops before out is destroyed, so freeing the buffer is not counted.
    const double own = Seconds(t0, Clock::now());
    bytes = out.size();
    ownSeconds += own;
    refSeconds += MemcpySeconds(reference, copy);
    state.SetIterationTime(own);
  }
  SetThroughput(state, bytes);
  SetRatio(state, ownSeconds, refSeconds);
}
BENCHMARK(BM_ArchiveWriteObjects)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ArchiveReadObjects(benchmark::State& state) {
  const Bytes bytes = WriteAll(MakeItems());
  Bytes copy(bytes.size());
  VTypeManager types;
  types.RegisterModule(&g_benchModule);
  std::vector<VTypedObject*> read;
  // Reserved once, and clear() keeps the capacity, so push_back does not allocate within the timed
  // stretch.
  read.reserve(kObjects);
  double ownSeconds = 0, refSeconds = 0;
  for (auto _ : state) {
    Clock::time_point t0 = Clock::now();
    {
      // The inner block ends the archive and the stream before the clock is read, so their
      // teardown counts as reading time.
      test_support::MemoryInStream in(bytes.data(), bytes.size(), {.name = "bench"});
      VArchive ar("bench", &in, &types, kBufferSize);
      for (int i = 0; i < kObjects; ++i) read.push_back(ar.ReadObject(BenchItem::GetClassTypeId()));
      ar.Close();
    }
    const double own = Seconds(t0, Clock::now());
    ownSeconds += own;
    refSeconds += MemcpySeconds(bytes, copy);
    state.SetIterationTime(own);
    // The objects read belong to this loop; they are deleted after the time is taken, so only
    // their creation is measured.
    for (VTypedObject* o : read) delete o;
    read.clear();
  }
  SetThroughput(state, bytes.size());
  SetRatio(state, ownSeconds, refSeconds);
}
BENCHMARK(BM_ArchiveReadObjects)->UseManualTime()->Unit(benchmark::kMillisecond);

// The reference: the same number of bytes moved by one memcpy.
void BM_MemcpySameBytes(benchmark::State& state) {
  const Bytes bytes = WriteAll(MakeItems());
  Bytes copy(bytes.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  SetThroughput(state, bytes.size());
}
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMillisecond);

}  // namespace
