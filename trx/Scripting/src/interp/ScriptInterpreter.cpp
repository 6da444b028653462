/*
 * Gives the program its script interpreter by forwarding each call through a table of plain
 * functions to an engine module opened with dlopen. The module is loaded once per process, and
 * every interpreter shares its table while holding an engine handle of its own. Create fills in
 * the host callbacks before it asks for an engine, since compiling the API inputs can already
 * report errors and look up runtime names. Errors travel back from the engine through the host to
 * the caller's handler.
 */
#include "interp/ScriptInterpreter.h"

#include "interp/ScriptEngineApi.h"
#include "interp/ScriptRuntime.h"

#include <dlfcn.h>
#include <unistd.h>

#include <string>

namespace {

// The image this code is linked into: the program, whose exports are the
// API symbols.
const void* ProgramImageBase() {
  Dl_info info{};
  return dladdr(reinterpret_cast<void*>(&IsScriptIdentifier), &info) != 0 ? info.dli_fbase
                                                                          : nullptr;
}

// The engine module beside the program, else where the build put it.
std::vector<std::string> EngineModulePaths() {
  std::vector<std::string> paths;
  char program[4096];
  // readlink writes no terminating zero, so the string is built from the returned length.
  const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
  if (length > 0) {
    std::string folder(program, static_cast<size_t>(length));
    // Keeps the slash: "/opt/app/run" becomes "/opt/app/", ready for the file name.
    folder.erase(folder.find_last_of('/') + 1);
    paths.push_back(folder + TARVEX_SCRIPT_ENGINE_FILE);
  }
  paths.emplace_back(TARVEX_SCRIPT_ENGINE_PATH);
  return paths;
}

struct EngineModule {
  const TrxScriptEngineApi* api = nullptr;
  std::string failure;
};

// The static local runs the search once, even with several threads calling, and a failure is
// remembered too: later calls do not retry. The handle is never closed, so the table stays valid
// until the process ends.
const EngineModule& LoadEngineModule() {
  static const EngineModule module = [] {
    EngineModule loaded;
    for (const std::string& path : EngineModulePaths()) {
      // Local and bound at once: nothing of clang or its LLVM joins the
      // global scope, and nothing loaded later rebinds them.
      void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (handle == nullptr) {
        const char* error = dlerror();
        // The first dlopen error is kept, so the path beside the program explains a failure before
        // the build's path does.
        if (loaded.failure.empty() && error != nullptr) loaded.failure = error;
        continue;
      }
      using Entry = const TrxScriptEngineApi* (*)();
      auto entry = reinterpret_cast<Entry>(dlsym(handle, kTrxScriptEngineEntry));
      if (entry != nullptr) {
        loaded.api = entry();
        loaded.failure.clear();
        break;
      }
      loaded.failure = path + " has no " + kTrxScriptEngineEntry;
    }
    return loaded;
  }();
  return module;
}

int LookupRuntimeSymbol(const char* name, void** address) {
  const script_runtime::RuntimeSymbol symbol = script_runtime::Lookup(name);
  *address = symbol.hostAddress;
  return symbol.allowed ? 1 : 0;
}

}  // namespace

// The engine keeps a pointer to host, and host.user points back to this object, so it must stay at
// one heap address and outlive the engine.
struct ScriptInterpreter::Impl {
  ErrorHandler onError;
  TrxScriptEngineHost host{};
  const TrxScriptEngineApi* api = nullptr;
  void* engine = nullptr;
};

// Accepts ASCII letters, digits and underscores with no leading digit. "" fails at its terminating
// zero, "a::b" at the first colon.
bool IsScriptIdentifier(const char* text) {
  if (text == nullptr) return false;
  const auto isStart = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
  };
  if (!isStart(text[0])) return false;
  for (const char* c = text + 1; *c != '\0'; ++c) {
    if (!isStart(*c) && !(*c >= '0' && *c <= '9')) return false;
  }
  return true;
}

bool ScriptInterpreter::LoadEngine() {
  return LoadEngineModule().api != nullptr;
}

ScriptInterpreter::ScriptInterpreter(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

ScriptInterpreter::~ScriptInterpreter() {
  // Destructors that no owner took run while their code is still there.
  ScriptAtExitList::Loose().RunAll();
  m_impl->api->destroy(m_impl->engine);
}

std::unique_ptr<ScriptInterpreter> ScriptInterpreter::Create(
    const std::vector<std::string>& apiInputs, ErrorHandler onError) {
  auto impl = std::make_unique<Impl>();
  impl->onError = std::move(onError);
  const EngineModule& module = LoadEngineModule();
  if (module.api == nullptr) {
    if (impl->onError) {
      impl->onError(("the script interpreter could not be loaded: " + module.failure).c_str());
    }
    return nullptr;
  }
  impl->api = module.api;
  impl->host.user = impl.get();
  impl->host.onError = [](void* user, const char* message) {
    const ErrorHandler& handler = static_cast<Impl*>(user)->onError;
    if (handler) handler(message);
  };
  impl->host.lookupRuntime = &LookupRuntimeSymbol;
  impl->host.programImageBase = ProgramImageBase();
  std::vector<const char*> inputs;
  for (const std::string& input : apiInputs) inputs.push_back(input.c_str());
  impl->engine = impl->api->create(inputs.data(), static_cast<int>(inputs.size()), &impl->host);
  // Returning here keeps the destructor from ever running without an engine.
  if (impl->engine == nullptr) return nullptr;
  return std::unique_ptr<ScriptInterpreter>(new ScriptInterpreter(std::move(impl)));
}

bool ScriptInterpreter::Load(const std::string& code) {
  return m_impl->api->load(m_impl->engine, code.c_str()) != 0;
}

// Only loaded inputs count, not the API's: with 3 loaded, Undo(5) takes back 3, and zero or less
// succeeds without change.
bool ScriptInterpreter::Undo(int n) {
  return m_impl->api->undo(m_impl->engine, n) != 0;
}

int ScriptInterpreter::GetNumInputs() const {
  return m_impl->api->numInputs(m_impl->engine);
}

// Takes the linker's mangled name and finds only what the inputs define; any other name gives
// null.
void* ScriptInterpreter::FindSymbol(const char* name) {
  return m_impl->api->findSymbol(m_impl->engine, name);
}

bool ScriptInterpreter::HasFunction(const char* namespaceName, const char* function) {
  return IsScriptIdentifier(namespaceName) && IsScriptIdentifier(function) &&
         m_impl->api->hasFunction(m_impl->engine, namespaceName, function) != 0;
}

// A class that is only declared, without a definition, gives false.
bool ScriptInterpreter::HasClassMethod(const char* namespaceName, const char* className,
                                       const char* method) {
  return IsScriptIdentifier(namespaceName) && IsScriptIdentifier(className) &&
         IsScriptIdentifier(method) &&
         m_impl->api->hasClassMethod(m_impl->engine, namespaceName, className, method) != 0;
}

bool ScriptInterpreter::IsApiSymbol(const char* name) const {
  return m_impl->api->isApiSymbol(m_impl->engine, name) != 0;
}
