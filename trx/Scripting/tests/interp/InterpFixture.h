// The interpreter tests' one interpreter (made on first use, with trxscript
// and the test API), the errors it reported during the current test, and
// running a function body as a script.
#pragma once

#include "ScriptTestApi.h"
#include "interp/ScriptApiHeader.h"
#include "interp/ScriptInterpreter.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace interp_test {

inline std::vector<std::string>& Errors() {
  static std::vector<std::string> errors;
  return errors;
}

inline ScriptInterpreter& Interpreter() {
  static ScriptInterpreter* interpreter =
      ScriptInterpreter::Create(
          {std::string("#line 1 \"trxscript\"\n") + kScriptApiHeader, ScriptTestApiText()},
          [](const char* message) { Errors().push_back(message); })
          .release();
  return *interpreter;
}

// Loads prelude and "extern "C" int <name>() { body }" as one input, calls
// the function and undoes the input: its result, or nothing when the input
// did not load.
inline std::optional<int> RunScript(const std::string& body, const std::string& prelude = "") {
  static int serial = 0;
  // An extern "C" name cannot be defined again after an undo.
  const std::string name = "interp_probe_" + std::to_string(++serial);
  ScriptInterpreter& interpreter = Interpreter();
  if (!interpreter.Load(prelude + "\nextern \"C\" int " + name + "() {\n" + body + "\n}\n")) {
    return std::nullopt;
  }
  auto* function = reinterpret_cast<int (*)()>(interpreter.FindSymbol(name.c_str()));
  const int result = function != nullptr ? function() : INT_MIN;
  interpreter.Undo(1);
  return result;
}

// Every test starts without errors and leaves the input stack as it found
// it.
class InterpTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(&Interpreter(), nullptr);
    Errors().clear();
    m_inputs = Interpreter().GetNumInputs();
  }
  void TearDown() override { EXPECT_EQ(Interpreter().GetNumInputs(), m_inputs); }

 private:
  int m_inputs = 0;
};

}  // namespace interp_test
