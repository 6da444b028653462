// VArchive throughput: writing and reading 100000 small objects (a class tag
// index and 10 bytes of values each) in memory, beside a plain memcpy of the
// same bytes as the reference for what moving them costs at all.
#include "ostbase71/archive/VArchive.h"
#include "ostbase71/core/VType.h"
#include "ostbase71/messaging/VTypeManager.h"

#include "support/MemoryStreams.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kObjects = 100000;
constexpr int kBufferSize = 4096;

VModule g_benchModule = {1,       1,       "ArchiveBench", "Bench", "archive benchmark",
                         nullptr, nullptr, nullptr,        nullptr, nullptr,
                         nullptr, nullptr};

class BenchItem : public VTypedObject {
  V_DECLARE_SERIAL(BenchItem)
 public:
  void Serialize(VArchive& ar) override {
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
    items[i].flags = static_cast<short>(i & 0x7FFF);
  }
  return items;
}

Bytes WriteAll(const std::vector<BenchItem>& items) {
  test_support::MemoryOutStream out({.name = "bench"});
  out.bytes.reserve(static_cast<size_t>(kObjects) * 14 + 64);
  VArchive ar("bench", &out, nullptr, kBufferSize);
  for (const BenchItem& item : items) ar << &item;
  ar.Close();
  return std::move(out.bytes);
}

void SetThroughput(benchmark::State& state, size_t bytesPerIteration) {
  double total = static_cast<double>(bytesPerIteration) * static_cast<double>(state.iterations());
  state.SetBytesProcessed(static_cast<int64_t>(total));
  state.counters["MB"] = benchmark::Counter(total / 1e6, benchmark::Counter::kIsRate);
}

void BM_ArchiveWriteObjects(benchmark::State& state) {
  std::vector<BenchItem> items = MakeItems();
  size_t bytes = 0;
  for (auto _ : state) {
    Bytes out = WriteAll(items);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  SetThroughput(state, bytes);
}
BENCHMARK(BM_ArchiveWriteObjects)->Unit(benchmark::kMillisecond);

void BM_ArchiveReadObjects(benchmark::State& state) {
  const Bytes bytes = WriteAll(MakeItems());
  VTypeManager types;
  types.RegisterModule(&g_benchModule);
  std::vector<VTypedObject*> read;
  read.reserve(kObjects);
  for (auto _ : state) {
    test_support::MemoryInStream in(bytes.data(), bytes.size(), {.name = "bench"});
    VArchive ar("bench", &in, &types, kBufferSize);
    for (int i = 0; i < kObjects; ++i) read.push_back(ar.ReadObject(BenchItem::GetClassTypeId()));
    ar.Close();
    state.PauseTiming();
    for (VTypedObject* o : read) delete o;
    read.clear();
    state.ResumeTiming();
  }
  SetThroughput(state, bytes.size());
}
BENCHMARK(BM_ArchiveReadObjects)->Unit(benchmark::kMillisecond);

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
