// The script interpreter: its start-up (the API header, then a first script
// too), the compilation of one entry point as the host makes it, and a call
// of a script's OnThink through its entry point beside the same body as a
// plain virtual call of the host and beside compiling the call for every call
// (what evaluating a call text per event costs).
#include "host/ScriptEntryCode.h"
#include "interp/ScriptApiHeader.h"
#include "interp/ScriptInterpreter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> BenchApiInputs() {
  return {std::string("#line 1 \"trxscript\"\n") + kScriptApiHeader};
}

void FailOnError(const char* message) {
  std::fprintf(stderr, "script error: %s\n", message);
  std::abort();
}

// The same body on both sides: a counter and its think.
constexpr const char* kBenchScript =
    "namespace _bench1 { int counter; int OnThink() { return ++counter; } }\n";

struct HostThinker {
  virtual ~HostThinker() = default;
  virtual int OnThink() = 0;
};
struct HostCounter final : HostThinker {
  int OnThink() override { return ++counter; }
  int counter = 0;
};

// The benchmarks after start-up share one interpreter with the script.
ScriptInterpreter& BenchInterpreter() {
  static ScriptInterpreter* interpreter = [] {
    ScriptInterpreter* made = ScriptInterpreter::Create(BenchApiInputs(), FailOnError).release();
    if (made == nullptr || !made->Load(kBenchScript)) std::abort();
    return made;
  }();
  return *interpreter;
}

// An extern "C" name is new for every compilation: an undone one cannot be
// defined again.
std::string NextEntrySymbol() {
  static int serial = 0;
  return "bench_entry_" + std::to_string(++serial);
}

using EntryPoint = int (*)();

EntryPoint CompileEntryPoint(ScriptInterpreter& interpreter, const std::string& symbol) {
  if (!interpreter.Load(ScriptEntryPointCode(symbol, "_bench1", "OnThink"))) std::abort();
  return reinterpret_cast<EntryPoint>(interpreter.FindSymbol(symbol.c_str()));
}

void BM_StartUpWithHeader(benchmark::State& state) {
  ScriptInterpreter::LoadEngine();
  for (auto _ : state) {
    auto interpreter = ScriptInterpreter::Create(BenchApiInputs(), FailOnError);
    benchmark::DoNotOptimize(interpreter.get());
  }
}
BENCHMARK(BM_StartUpWithHeader)->Unit(benchmark::kMillisecond);

void BM_StartUpWithFirstScript(benchmark::State& state) {
  ScriptInterpreter::LoadEngine();
  for (auto _ : state) {
    auto interpreter = ScriptInterpreter::Create(BenchApiInputs(), FailOnError);
    if (!interpreter->Load(kBenchScript)) std::abort();
    benchmark::DoNotOptimize(interpreter.get());
  }
}
BENCHMARK(BM_StartUpWithFirstScript)->Unit(benchmark::kMillisecond);

// One entry point's input compiled, linked and looked up; undone 64 at a
// time outside the measurement.
void BM_BindCallback(benchmark::State& state) {
  ScriptInterpreter& interpreter = BenchInterpreter();
  int made = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(CompileEntryPoint(interpreter, NextEntrySymbol()));
    if (++made == 64) {
      state.PauseTiming();
      interpreter.Undo(made);
      made = 0;
      state.ResumeTiming();
    }
  }
  interpreter.Undo(made);
}
BENCHMARK(BM_BindCallback)->Unit(benchmark::kMicrosecond);

void BM_CallThroughEntryPoint(benchmark::State& state) {
  ScriptInterpreter& interpreter = BenchInterpreter();
  const EntryPoint entry = CompileEntryPoint(interpreter, NextEntrySymbol());
  for (auto _ : state) benchmark::DoNotOptimize(entry());
  interpreter.Undo(1);
}
BENCHMARK(BM_CallThroughEntryPoint);

// The reference: the host's own virtual call of the same body.
void BM_CallHostVirtual(benchmark::State& state) {
  std::unique_ptr<HostThinker> thinker = std::make_unique<HostCounter>();
  HostThinker* call = thinker.get();
  benchmark::DoNotOptimize(call);
  for (auto _ : state) benchmark::DoNotOptimize(call->OnThink());
}
BENCHMARK(BM_CallHostVirtual);

// What a call text evaluated per event costs: the call compiled, called and
// undone every time.
void BM_CompileCallPerCall(benchmark::State& state) {
  ScriptInterpreter& interpreter = BenchInterpreter();
  for (auto _ : state) {
    const EntryPoint entry = CompileEntryPoint(interpreter, NextEntrySymbol());
    benchmark::DoNotOptimize(entry());
    interpreter.Undo(1);
  }
}
BENCHMARK(BM_CompileCallPerCall)->Unit(benchmark::kMicrosecond);

}  // namespace
