// The interpreter engine (ScriptEngineApi.h): the one source that includes
// clang's and LLVM's headers, built into a module of its own without RTTI,
// like the LLVM its classes derive from.
#include "interp/ScriptEngineApi.h"

#include <clang/AST/ASTContext.h>
#include <clang/AST/Decl.h>
#include <clang/AST/DeclCXX.h>
#include <clang/AST/Mangle.h>
#include <clang/Basic/Diagnostic.h>
#include <clang/Basic/SourceManager.h>
#include <clang/Frontend/CompilerInstance.h>
#include <clang/Interpreter/Interpreter.h>
#include <clang/Sema/Lookup.h>
#include <clang/Sema/Sema.h>
#include <llvm/Demangle/Demangle.h>
#include <llvm/ExecutionEngine/Orc/Core.h>
#include <llvm/ExecutionEngine/Orc/LLJIT.h>
#include <llvm/IR/InlineAsm.h>
#include <llvm/IR/Instructions.h>
#include <llvm/IR/Module.h>
#include <llvm/Support/Error.h>
#include <llvm/Support/TargetSelect.h>
#include <llvm/Support/raw_ostream.h>

#include <dlfcn.h>

#include <iterator>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace {

// The compiler's options: C++17 without any system or builtin header; no
// exceptions (nothing in the API throws); only errors are reported.
const char* const kCompilerOptions[] = {
    "-std=c++17",      "-nostdinc", "-nostdinc++",      "-nobuiltininc",
    "-fno-exceptions", "-w",        "-ferror-limit=20", "-fno-color-diagnostics",
};

// Names the JIT's own support defines in the main library; they are never
// the script's to resolve and never refused.
bool IsJitInternalName(llvm::StringRef name) {
  return name.startswith("__lljit") || name.startswith("__orc_") || name.startswith("$.") ||
         name == "__dso_handle";
}

bool IsInImage(const void* address, const void* imageBase) {
  Dl_info info{};
  return address != nullptr && imageBase != nullptr && dladdr(address, &info) != 0 &&
         info.dli_fbase == imageBase;
}

// The program's answer for a runtime name.
bool LookupRuntime(const TrxScriptEngineHost& host, const std::string& name, void** address) {
  void* found = nullptr;
  const bool allowed =
      host.lookupRuntime != nullptr && host.lookupRuntime(name.c_str(), &found) != 0;
  if (address != nullptr) *address = found;
  return allowed;
}

std::string Readable(llvm::StringRef symbol) {
  return llvm::demangle(symbol.str());
}

std::string RefusedMessage(llvm::StringRef symbol) {
  return "symbol '" + Readable(symbol) + "' is not available to scripts";
}

// Resolves what the script code refers to, ahead of the process's own
// symbols: API symbols from the program image, vetted runtime names (the
// host's answer where it has one), nothing for what an input defines; any
// other name the process knows fails the link.
class ScriptSymbolGenerator : public llvm::orc::DefinitionGenerator {
 public:
  ScriptSymbolGenerator(const std::unordered_set<std::string>* apiSymbols,
                        const TrxScriptEngineHost* host)
      : m_apiSymbols(apiSymbols), m_host(host) {}

  llvm::Error tryToGenerate(llvm::orc::LookupState&, llvm::orc::LookupKind,
                            llvm::orc::JITDylib& library, llvm::orc::JITDylibLookupFlags,
                            const llvm::orc::SymbolLookupSet& symbols) override {
    llvm::orc::SymbolMap found;
    for (const auto& entry : symbols) {
      const std::string name = (*entry.first).str();
      void* address = nullptr;
      if (m_apiSymbols->count(name) != 0) {
        address = dlsym(RTLD_DEFAULT, name.c_str());
        if (!IsInImage(address, m_host->programImageBase)) address = nullptr;
      } else if (LookupRuntime(*m_host, name, &address)) {
        if (address == nullptr) address = dlsym(RTLD_DEFAULT, name.c_str());
      } else if (!IsJitInternalName(name) && dlsym(RTLD_DEFAULT, name.c_str()) != nullptr) {
        return llvm::make_error<llvm::StringError>(RefusedMessage(name),
                                                   llvm::inconvertibleErrorCode());
      }
      if (address != nullptr) {
        found[entry.first] = llvm::JITEvaluatedSymbol(llvm::pointerToJITTargetAddress(address),
                                                      llvm::JITSymbolFlags::Exported);
      }
    }
    if (found.empty()) return llvm::Error::success();
    return library.define(llvm::orc::absoluteSymbols(std::move(found)));
  }

 private:
  const std::unordered_set<std::string>* m_apiSymbols;
  const TrxScriptEngineHost* m_host;
};

// Hands every error of the compiler to the interpreter's handler, with the
// place "#line" gives it.
class ScriptDiagnostics : public clang::DiagnosticConsumer {
 public:
  explicit ScriptDiagnostics(const TrxScriptEngineHost* host) : m_host(host) {}

  void HandleDiagnostic(clang::DiagnosticsEngine::Level level,
                        const clang::Diagnostic& info) override {
    clang::DiagnosticConsumer::HandleDiagnostic(level, info);
    if (level < clang::DiagnosticsEngine::Error) return;
    llvm::SmallString<256> text;
    info.FormatDiagnostic(text);
    std::string message;
    if (info.hasSourceManager() && info.getLocation().isValid()) {
      const clang::PresumedLoc where = info.getSourceManager().getPresumedLoc(info.getLocation());
      if (where.isValid()) {
        message = std::string(where.getFilename()) + ":" + std::to_string(where.getLine()) + ":" +
                  std::to_string(where.getColumn()) + ": ";
      }
    }
    message += text.str();
    if (m_host->onError != nullptr) m_host->onError(m_host->user, message.c_str());
  }

 private:
  const TrxScriptEngineHost* m_host;
};

void InitializeTargetOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    llvm::InitializeNativeTarget();
    llvm::InitializeNativeTargetAsmPrinter();
  });
}

}  // namespace

// The identifier of that name when the compiler has met it; null otherwise.
// Looking up never adds one: a name nobody wrote names nothing, and adding
// would allocate from the compiler's identifier arena through this
// module's copy of its inline code, which a sanitized build instruments
// differently from the installed library's (the arena's poisoning would no
// longer agree).
clang::IdentifierInfo* ExistingIdentifier(clang::ASTContext& ast, const char* name) {
  auto found = ast.Idents.find(name);
  return found != ast.Idents.end() ? found->getValue() : nullptr;
}

struct ScriptEngine {
  const TrxScriptEngineHost* host = nullptr;
  std::unique_ptr<clang::Interpreter> interpreter;
  std::unordered_set<std::string> apiSymbols;
  // What each input defines (external names), one entry per input on the
  // stack, and how many inputs define each name (inline functions are
  // defined by every input that uses them).
  std::vector<std::vector<std::string>> definedByInput;
  std::unordered_map<std::string, int> definedCounts;
  int numApiInputs = 0;
  // Numbers every input's module.
  int moduleSerial = 0;
  // JIT errors reported by the session while a call runs.
  std::vector<std::string> sessionErrors;
  bool linkingSetUp = false;

  void Report(const std::string& message) {
    if (host->onError != nullptr) host->onError(host->user, message.c_str());
  }

  // Reports a failed JIT call: what the session reported, else the error.
  void ReportJitFailure(llvm::Error error) {
    std::string message = llvm::toString(std::move(error));
    if (sessionErrors.empty()) {
      Report(message);
    } else {
      for (const std::string& reported : sessionErrors) Report(reported);
    }
    sessionErrors.clear();
  }

  bool IsDefined(const std::string& name) const {
    const auto found = definedCounts.find(name);
    return found != definedCounts.end() && found->second > 0;
  }

  bool MayReference(llvm::StringRef name) const {
    const std::string text = name.str();
    // Of the JIT's own names only the one the compiler's code refers to.
    return apiSymbols.count(text) != 0 || LookupRuntime(*host, text, nullptr) || IsDefined(text) ||
           name == "__dso_handle";
  }

  // The module's external definitions, or false and the reason when it
  // refers to a name scripts may not reach or holds inline assembly.
  bool CheckModule(const llvm::Module& module, std::vector<std::string>* defined,
                   std::string* refusal) const {
    if (!module.getModuleInlineAsm().empty()) {
      *refusal = "inline assembly is not available to scripts";
      return false;
    }
    for (const llvm::Function& function : module) {
      if (function.isDeclaration()) {
        if (function.isIntrinsic() || MayReference(function.getName())) continue;
        *refusal = RefusedMessage(function.getName());
        return false;
      }
      if (!function.hasLocalLinkage()) defined->push_back(function.getName().str());
      for (const llvm::BasicBlock& block : function) {
        for (const llvm::Instruction& instruction : block) {
          const auto* call = llvm::dyn_cast<llvm::CallBase>(&instruction);
          if (call != nullptr && call->isInlineAsm()) {
            *refusal = "inline assembly is not available to scripts";
            return false;
          }
        }
      }
    }
    for (const llvm::GlobalVariable& variable : module.globals()) {
      if (variable.isDeclaration()) {
        if (MayReference(variable.getName())) continue;
        *refusal = RefusedMessage(variable.getName());
        return false;
      }
      // Not the compiler's tables (llvm.global_ctors and the like).
      if (!variable.hasLocalLinkage() && !variable.hasAppendingLinkage() &&
          !variable.getName().startswith("llvm.")) {
        defined->push_back(variable.getName().str());
      }
    }
    for (const llvm::GlobalAlias& alias : module.aliases()) {
      if (!alias.hasLocalLinkage()) defined->push_back(alias.getName().str());
    }
    return true;
  }

  // The compiler names modules by their place in its list, which an undo
  // frees again; the JIT's platform keeps the initialiser symbols it named
  // after an undone module, so a later module of the same name would not
  // link. Every module gets a name of its own.
  void NameModule(llvm::Module& module) {
    module.setModuleIdentifier("trx_script_input_" + std::to_string(++moduleSerial));
  }

  void PushDefinitions(std::vector<std::string> names) {
    for (const std::string& name : names) ++definedCounts[name];
    definedByInput.push_back(std::move(names));
  }

  void PopDefinitions() {
    for (const std::string& name : definedByInput.back()) {
      const auto found = definedCounts.find(name);
      if (found != definedCounts.end() && --found->second <= 0) definedCounts.erase(found);
    }
    definedByInput.pop_back();
  }

  // Our generator in a library of its own that the main library searches
  // first; possible once the executor exists (after the first Execute).
  bool SetUpLinking() {
    if (linkingSetUp) return true;
    auto* jit = const_cast<llvm::orc::LLJIT*>(interpreter->getExecutionEngine());
    if (jit == nullptr) return false;
    llvm::orc::ExecutionSession& session = jit->getExecutionSession();
    session.setErrorReporter(
        [this](llvm::Error error) { sessionErrors.push_back(llvm::toString(std::move(error))); });
    llvm::orc::JITDylib& main = jit->getMainJITDylib();
    llvm::orc::JITDylib& api = session.createBareJITDylib("trx.script.symbols");
    api.addGenerator(std::make_unique<ScriptSymbolGenerator>(&apiSymbols, host));
    main.setLinkOrder({{&api, llvm::orc::JITDylibLookupFlags::MatchExportedSymbolsOnly},
                       {&main, llvm::orc::JITDylibLookupFlags::MatchAllSymbols}},
                      /*LinkAgainstThisJITDylibFirst=*/false);
    linkingSetUp = true;
    return true;
  }

  // The API symbols a declaration context declares: functions and variables
  // with C++ linkage, constructors and destructors in all their variants,
  // and the virtual tables and type information of its classes.
  void CollectApiSymbols(const clang::DeclContext* context, clang::ASTNameGenerator& names,
                         clang::MangleContext& mangle) {
    clang::ASTContext& ast = interpreter->getCompilerInstance()->getASTContext();
    for (const clang::Decl* decl : context->decls()) {
      if (const auto* space = llvm::dyn_cast<clang::NamespaceDecl>(decl)) {
        CollectApiSymbols(space, names, mangle);
      } else if (const auto* linkage = llvm::dyn_cast<clang::LinkageSpecDecl>(decl)) {
        CollectApiSymbols(linkage, names, mangle);
      } else if (const auto* record = llvm::dyn_cast<clang::CXXRecordDecl>(decl)) {
        if (!record->isThisDeclarationADefinition() || record->isDependentContext()) continue;
        std::string text;
        llvm::raw_string_ostream out(text);
        const clang::QualType type = ast.getRecordType(record);
        mangle.mangleCXXRTTI(type, out);
        out.flush();
        apiSymbols.insert(text);
        text.clear();
        mangle.mangleCXXRTTIName(type, out);
        out.flush();
        apiSymbols.insert(text);
        if (record->isDynamicClass()) {
          if (auto* itanium = llvm::dyn_cast<clang::ItaniumMangleContext>(&mangle)) {
            text.clear();
            itanium->mangleCXXVTable(record, out);
            out.flush();
            apiSymbols.insert(text);
          }
        }
        CollectApiSymbols(record, names, mangle);
      } else if (const auto* function = llvm::dyn_cast<clang::FunctionDecl>(decl)) {
        if (function->isDependentContext() || function->isDeleted() || function->isExternC()) {
          continue;
        }
        if (llvm::isa<clang::CXXMethodDecl>(function)) {
          for (std::string& name : names.getAllManglings(function)) apiSymbols.insert(name);
        } else {
          apiSymbols.insert(names.getName(function));
        }
      } else if (const auto* variable = llvm::dyn_cast<clang::VarDecl>(decl)) {
        if (variable->isExternC() || variable->getDeclContext()->isDependentContext()) continue;
        if (variable->hasExternalStorage() || variable->isStaticDataMember()) {
          apiSymbols.insert(names.getName(variable));
        }
      }
    }
  }

  // The namespace of that name at the translation unit's top, or null.
  clang::NamespaceDecl* FindNamespace(const char* name) const {
    clang::Sema& sema = interpreter->getCompilerInstance()->getSema();
    clang::ASTContext& ast = sema.getASTContext();
    clang::IdentifierInfo* identifier = ExistingIdentifier(ast, name);
    if (identifier == nullptr) return nullptr;
    clang::LookupResult result(sema, clang::DeclarationName(identifier), clang::SourceLocation(),
                               clang::Sema::LookupNamespaceName);
    sema.LookupQualifiedName(result, ast.getTranslationUnitDecl());
    return result.getAsSingle<clang::NamespaceDecl>();
  }

  // Whether a qualified lookup of name in context finds a function.
  bool FindsFunction(clang::DeclContext* context, const char* name) const {
    clang::Sema& sema = interpreter->getCompilerInstance()->getSema();
    clang::ASTContext& ast = sema.getASTContext();
    clang::IdentifierInfo* identifier = ExistingIdentifier(ast, name);
    if (identifier == nullptr) return false;
    clang::LookupResult result(sema, clang::DeclarationName(identifier), clang::SourceLocation(),
                               clang::Sema::LookupOrdinaryName);
    sema.LookupQualifiedName(result, context);
    for (clang::NamedDecl* found : result) {
      const clang::NamedDecl* target = found->getUnderlyingDecl();
      if (llvm::isa<clang::FunctionDecl>(target) ||
          llvm::isa<clang::FunctionTemplateDecl>(target)) {
        return true;
      }
    }
    return false;
  }
};

namespace {

ScriptEngine* Engine(void* engine) {
  return static_cast<ScriptEngine*>(engine);
}

void* CreateEngine(const char* const* apiInputs, int numApiInputs,
                   const TrxScriptEngineHost* host) {
  InitializeTargetOnce();
  auto engine = std::make_unique<ScriptEngine>();
  engine->host = host;

  std::vector<const char*> options(std::begin(kCompilerOptions), std::end(kCompilerOptions));
  auto compiler = clang::IncrementalCompilerBuilder::create(options);
  if (!compiler) {
    engine->Report(llvm::toString(compiler.takeError()));
    return nullptr;
  }
  (*compiler)->getDiagnostics().setClient(new ScriptDiagnostics(host), /*ShouldOwnClient=*/true);
  auto interpreter = clang::Interpreter::create(std::move(*compiler));
  if (!interpreter) {
    engine->Report(llvm::toString(interpreter.takeError()));
    return nullptr;
  }
  engine->interpreter = std::move(*interpreter);

  clang::ASTContext& ast = engine->interpreter->getCompilerInstance()->getASTContext();
  clang::ASTNameGenerator names(ast);
  std::unique_ptr<clang::MangleContext> mangle(ast.createMangleContext());
  for (int i = 0; i < numApiInputs; ++i) {
    auto unit = engine->interpreter->Parse(apiInputs[i]);
    if (!unit) {
      llvm::consumeError(unit.takeError());
      return nullptr;
    }
    engine->CollectApiSymbols(unit->TUPart, names, *mangle);
    std::vector<std::string> defined;
    std::string refusal;
    if (unit->TheModule != nullptr) {
      engine->NameModule(*unit->TheModule);
      if (!engine->CheckModule(*unit->TheModule, &defined, &refusal)) {
        engine->Report(refusal);
        return nullptr;
      }
      if (llvm::Error error = engine->interpreter->Execute(*unit)) {
        engine->ReportJitFailure(std::move(error));
        return nullptr;
      }
    }
    if (!engine->SetUpLinking()) {
      engine->Report("the script interpreter has no JIT");
      return nullptr;
    }
    for (const std::string& name : defined) ++engine->definedCounts[name];
    ++engine->numApiInputs;
  }
  return engine.release();
}

void DestroyEngine(void* engine) {
  delete Engine(engine);
}

int LoadInput(void* handle, const char* code) {
  ScriptEngine& self = *Engine(handle);
  clang::Interpreter& interpreter = *self.interpreter;
  auto unit = interpreter.Parse(code != nullptr ? code : "");
  if (!unit) {
    // The compiler reported the errors; a unit it could not even enter
    // never joined its list, every other failed one did (and is empty).
    const std::string message = llvm::toString(unit.takeError());
    if (message.find("Cannot enter source file") == std::string::npos) {
      llvm::consumeError(interpreter.Undo(1));
    } else {
      self.Report(message);
    }
    return 0;
  }
  std::vector<std::string> defined;
  std::string refusal;
  if (unit->TheModule != nullptr) {
    self.NameModule(*unit->TheModule);
    if (!self.CheckModule(*unit->TheModule, &defined, &refusal)) {
      self.Report(refusal);
      llvm::consumeError(interpreter.Undo(1));
      return 0;
    }
  }
  // The entry goes on first: code that runs now may load inputs of its own,
  // which then lie above this one, as in the compiler's list.
  const std::string probe = defined.empty() ? std::string() : defined.front();
  self.PushDefinitions(std::move(defined));
  const auto undoThis = [&] {
    self.PopDefinitions();
    llvm::consumeError(interpreter.Undo(1));
  };
  if (unit->TheModule != nullptr) {
    if (llvm::Error error = interpreter.Execute(*unit)) {
      self.ReportJitFailure(std::move(error));
      undoThis();
      return 0;
    }
  }
  // Execute links only what static initialisation needs; looking a symbol
  // up links the rest, so that a failure shows now and not at a first call.
  if (!probe.empty()) {
    auto address = interpreter.getSymbolAddress(probe);
    if (!address) {
      self.ReportJitFailure(address.takeError());
      undoThis();
      return 0;
    }
  }
  self.sessionErrors.clear();
  return 1;
}

int NumInputs(void* handle) {
  return static_cast<int>(Engine(handle)->definedByInput.size());
}

int UndoInputs(void* handle, int n) {
  ScriptEngine& self = *Engine(handle);
  if (n <= 0) return 1;
  if (n > NumInputs(handle)) n = NumInputs(handle);
  for (int i = 0; i < n; ++i) self.PopDefinitions();
  if (llvm::Error error = self.interpreter->Undo(static_cast<unsigned>(n))) {
    self.ReportJitFailure(std::move(error));
    return 0;
  }
  return 1;
}

void* FindSymbol(void* handle, const char* name) {
  ScriptEngine& self = *Engine(handle);
  if (name == nullptr || !self.IsDefined(name)) return nullptr;
  auto address = self.interpreter->getSymbolAddress(name);
  if (!address) {
    self.ReportJitFailure(address.takeError());
    return nullptr;
  }
  return llvm::jitTargetAddressToPointer<void*>(*address);
}

int HasFunction(void* handle, const char* namespaceName, const char* function) {
  ScriptEngine& self = *Engine(handle);
  clang::NamespaceDecl* space = self.FindNamespace(namespaceName);
  return space != nullptr && self.FindsFunction(space, function) ? 1 : 0;
}

int HasClassMethod(void* handle, const char* namespaceName, const char* className,
                   const char* method) {
  ScriptEngine& self = *Engine(handle);
  clang::NamespaceDecl* space = self.FindNamespace(namespaceName);
  if (space == nullptr) return 0;
  clang::Sema& sema = self.interpreter->getCompilerInstance()->getSema();
  clang::ASTContext& ast = sema.getASTContext();
  clang::IdentifierInfo* identifier = ExistingIdentifier(ast, className);
  if (identifier == nullptr) return 0;
  clang::LookupResult result(sema, clang::DeclarationName(identifier), clang::SourceLocation(),
                             clang::Sema::LookupOrdinaryName);
  sema.LookupQualifiedName(result, space);
  const auto* record = result.getAsSingle<clang::CXXRecordDecl>();
  if (record == nullptr || record->getDefinition() == nullptr) return 0;
  return self.FindsFunction(const_cast<clang::CXXRecordDecl*>(record->getDefinition()), method) ? 1
                                                                                                : 0;
}

int IsApiSymbol(void* handle, const char* name) {
  return name != nullptr && Engine(handle)->apiSymbols.count(name) != 0 ? 1 : 0;
}

const TrxScriptEngineApi kEngineApi = {
    &CreateEngine, &DestroyEngine, &LoadInput,      &UndoInputs,  &NumInputs,
    &FindSymbol,   &HasFunction,   &HasClassMethod, &IsApiSymbol,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const TrxScriptEngineApi* TrxScriptEngine() {
  return &kEngineApi;
}
