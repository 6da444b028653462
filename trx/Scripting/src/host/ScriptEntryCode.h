// The code the host generates for a script: an entry point (an extern "C"
// function calling a function or an object's method of a process's
// namespace) and an expression's evaluation. The names pasted in are
// identifiers the caller has checked; the expression comes from the console.
#pragma once

#include <string>

// "extern "C" int <symbol>() { ... ::<namespace>::<expression>() ... }": the
// call's result as an int (0 for void).
std::string ScriptEntryPointCode(const std::string& symbol, const std::string& namespaceName,
                                 const std::string& expression);
// "extern "C" <result> <symbol>(<parameters>) { return
// ::<namespace>::<expression>(<arguments>); }"; without the return for a
// void result, so the method's own result is discarded.
std::string ScriptTypedEntryPointCode(const std::string& symbol, const std::string& namespaceName,
                                      const std::string& expression, const std::string& resultType,
                                      const std::string& parameters, const std::string& arguments);
// "extern "C" double <symbol>() { ... (<expression>) ... }": the value as a
// double (0 for void).
std::string ScriptEvalCode(const std::string& symbol, const std::string& expression);
