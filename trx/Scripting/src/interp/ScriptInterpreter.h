// ScriptInterpreter: the C++ interpreter that runs the scripts (clang 16's
// incremental interpreter and its JIT), behind an interface that shows none
// of clang's or LLVM's types. They live in the engine module
// (ScriptEngineApi.h), which the first use loads.
//
// Scripts are C++17 without system headers. The API inputs (the API header
// trxscript first, then any test headers) are compiled once when the
// interpreter is made and stay; every later input is one Load, and the
// inputs form a stack that Undo removes from the top.
//
// Linking: between parsing and running an input its code is checked. Every
// symbol it refers to must be an API symbol (a C++ name that one of the API
// inputs declares and the program exports, see TRXSCRIPT_API), a vetted
// runtime name (ScriptRuntime.h), or defined by an earlier input; inline
// assembly is refused. A refused input is undone and reported with the
// symbol's name; nothing of it runs. The JIT resolves symbols through a
// generator of ours that comes before the process's own symbols, so the host
// answers stay in force and no other process symbol is reachable even from
// code the compiler adds itself.
//
// Errors (the compiler's diagnostics with the file and line that "#line"
// directives give, the refused symbols, JIT failures) go to the error
// handler, one call each, while the failing call runs.
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class ScriptInterpreter {
 public:
  // Receives one error message ("file:line:column: text" for the compiler's).
  using ErrorHandler = std::function<void(const char* message)>;

  // Loads the engine module (once; the program does it before anything
  // loads another LLVM, see ScriptEngineApi.h). False when it cannot.
  static bool LoadEngine();
  // A new interpreter with the API inputs compiled; null when that fails
  // (the errors reported).
  static std::unique_ptr<ScriptInterpreter> Create(const std::vector<std::string>& apiInputs,
                                                   ErrorHandler onError);
  ~ScriptInterpreter();
  ScriptInterpreter(const ScriptInterpreter&) = delete;
  ScriptInterpreter& operator=(const ScriptInterpreter&) = delete;

  // Parses, checks and runs code as one input (its static initialisation
  // runs now). True and one more input on the stack, or false with nothing
  // added and the errors reported.
  bool Load(const std::string& code);
  // Removes the top n inputs (0 <= n <= GetNumInputs()) with their code;
  // false (reported) when the interpreter fails, which leaves its state
  // undefined: the caller then starts a new interpreter.
  bool Undo(int n);
  // The inputs made by Load and not undone.
  int GetNumInputs() const;

  // The address of a symbol that an input defines (an extern "C" name as
  // written); null when none does.
  void* FindSymbol(const char* name);

  // Whether the namespace holds a function of that name / the class in the
  // namespace (or a base of it) a method of that name. False for names that
  // are no identifiers.
  bool HasFunction(const char* namespaceName, const char* function);
  bool HasClassMethod(const char* namespaceName, const char* className, const char* method);

  // Whether name is a symbol of the API inputs (tests).
  bool IsApiSymbol(const char* name) const;

 private:
  struct Impl;
  explicit ScriptInterpreter(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> m_impl;
};

// Whether text is a C++ identifier: [A-Za-z_][A-Za-z0-9_]*.
bool IsScriptIdentifier(const char* text);
