// An undo step of a fixed size that logs its undo, redo and deletion
// ("undo NAME", "redo NAME", "delete NAME") in a list the test keeps.
#pragma once

#include <string>
#include <vector>

#include "world/geometry/EditorServices.h"

namespace editor_test {

class LoggedStep : public EUndoCommand {
 public:
  LoggedStep(const char* name, int size, std::vector<std::string>* log)
      : EUndoCommand(name), m_size(size), m_log(log) {}
  ~LoggedStep() override { Log("delete "); }
  bool Undo() override {
    Log("undo ");
    return true;
  }
  bool Redo() override {
    Log("redo ");
    return true;
  }
  int GetMemorySize() const override { return m_size; }

 private:
  void Log(const char* what) { m_log->push_back(what + std::string(GetName().GetText())); }

  int m_size;
  std::vector<std::string>* m_log;
};

}  // namespace editor_test
