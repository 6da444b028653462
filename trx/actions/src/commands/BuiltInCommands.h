// The two commands the program has without any script, "Go" and
// "TestFindPath". Having no script, their CheckTarget is false and their
// pushes do nothing; each has an applicability test and an execution of its
// own, which push a straight move or a route to a fixed point.
#pragma once

#include "actions/commands/ECommandScript.h"

class ECommandBuiltIn : public ECommandScript {
 public:
  using ECommandScript::ECommandScript;
  virtual bool IsApplicable(EGenericObject* object, EActor* target) = 0;
  virtual void Execute(EGenericObject* object, EActor* target) = 0;
};

// "Go": applies always; a straight move (a new list) to (5000 + b,
// 5000 + a, 0), a and b two successive draws of the runtime's rand, each
// modulo 500 (a first).
class ECommandGo final : public ECommandBuiltIn {
 public:
  ECommandGo() : ECommandBuiltIn("Go") {}
  bool IsApplicable(EGenericObject* object, EActor* target) override;
  void Execute(EGenericObject* object, EActor* target) override;
};

// "TestFindPath": applies to persons and vehicles; a route (a new list) to
// (2000, 2000, 0).
class ECommandTestFindPath final : public ECommandBuiltIn {
 public:
  ECommandTestFindPath() : ECommandBuiltIn("TestFindPath") {}
  bool IsApplicable(EGenericObject* object, EActor* target) override;
  void Execute(EGenericObject* object, EActor* target) override;
};
