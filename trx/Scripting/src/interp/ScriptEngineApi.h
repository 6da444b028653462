// The interpreter engine: clang 16's incremental interpreter and its JIT in
// a module of their own (ScriptEngine.cpp), which ScriptInterpreter loads
// with dlopen, RTLD_LOCAL, before the program's GL driver starts: the driver
// brings another LLVM, and clang's library exports LLVM's template code
// unversioned, so with both in the process's global scope each would bind
// the other's symbols. Loaded locally, clang and its LLVM stay apart.
//
// The two sides meet through this table of plain functions (no virtual
// calls: the engine is built without RTTI like LLVM, the program with it).
// Texts are zero-terminated; results 1 for success, 0 for failure.
#pragma once

extern "C" {

// What the engine asks of the program.
struct TrxScriptEngineHost {
  void* user;
  // One error message (a diagnostic, a refused symbol, a JIT failure).
  void (*onError)(void* user, const char* message);
  // 1 when a script may refer to the runtime name; *address then is the
  // program's own function for it, or null for the process's symbol.
  int (*lookupRuntime)(const char* name, void** address);
  // API symbols are taken from this program image only.
  const void* programImageBase;
};

struct TrxScriptEngineApi {
  // The API inputs compiled; null on failure (reported). host must outlive
  // the engine.
  void* (*create)(const char* const* apiInputs, int numApiInputs, const TrxScriptEngineHost* host);
  void (*destroy)(void* engine);
  int (*load)(void* engine, const char* code);
  int (*undo)(void* engine, int n);
  int (*numInputs)(void* engine);
  void* (*findSymbol)(void* engine, const char* name);
  int (*hasFunction)(void* engine, const char* namespaceName, const char* function);
  int (*hasClassMethod)(void* engine, const char* namespaceName, const char* className,
                        const char* method);
  int (*isApiSymbol)(void* engine, const char* name);
};

// The module's one export.
const TrxScriptEngineApi* TrxScriptEngine();
}

// Its name, for dlsym.
constexpr const char* kTrxScriptEngineEntry = "TrxScriptEngine";
