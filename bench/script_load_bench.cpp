// Loading a 2,000-line script: the preprocessor's pass alone, the pass and
// the interpreter's load of its result, and beside them a plain load of the
// same text unpreprocessed (what the pass adds to a load).
#include "interp/ScriptApiHeader.h"
#include "interp/ScriptInterpreter.h"
#include "loader/ScriptPreprocessor.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void FailOnError(const char* message) {
  std::fprintf(stderr, "script error: %s\n", message);
  std::abort();
}

// 2,000 lines in the namespace of a process: 500 small functions, with a
// comment on every one, valid C++ with or without the pass.
const std::string& BenchScript() {
  static const std::string text = [] {
    std::string made = "namespace _load1 { const int PROCESS_ID=1;\nint counter = 0;\n";
    for (int i = 0; i < 500; ++i) {
      const std::string n = std::to_string(i);
      made += "int Step" + n + "(int v) {  // step " + n + "\n";
      made += "  int w = v * " + n + ";\n";
      made += "  return w + counter; /* the sum */\n";
      made += "}\n";
    }
    return made + "\n};";
  }();
  return text;
}

ScriptInterpreter& BenchInterpreter() {
  static ScriptInterpreter* interpreter = [] {
    const std::vector<std::string> inputs = {std::string("#line 1 \"trxscript\"\n") +
                                             kScriptApiHeader};
    ScriptInterpreter* made = ScriptInterpreter::Create(inputs, FailOnError).release();
    if (made == nullptr) std::abort();
    return made;
  }();
  return *interpreter;
}

void BM_Preprocess2000Lines(benchmark::State& state) {
  for (auto _ : state) {
    std::string text = BenchScript();
    if (ScriptPreprocess(&text) != ScriptPreprocessResult::kDone) std::abort();
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_Preprocess2000Lines)->Unit(benchmark::kMicrosecond);

void BM_PreprocessAndLoad2000Lines(benchmark::State& state) {
  ScriptInterpreter& interpreter = BenchInterpreter();
  for (auto _ : state) {
    std::string text = BenchScript();
    if (ScriptPreprocess(&text) != ScriptPreprocessResult::kDone) std::abort();
    if (!interpreter.Load(text)) std::abort();
    state.PauseTiming();
    interpreter.Undo(1);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PreprocessAndLoad2000Lines)->Unit(benchmark::kMillisecond);

// The reference: the same text loaded as it is.
void BM_PlainLoad2000Lines(benchmark::State& state) {
  ScriptInterpreter& interpreter = BenchInterpreter();
  for (auto _ : state) {
    if (!interpreter.Load(BenchScript())) std::abort();
    state.PauseTiming();
    interpreter.Undo(1);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PlainLoad2000Lines)->Unit(benchmark::kMillisecond);

}  // namespace
