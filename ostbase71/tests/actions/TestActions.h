// A module of harmless actions for the action tests, and a receiver that
// keeps every message it gets.
#pragma once

#include "ostbase71/actions/VAction.h"
#include "ostbase71/actions/VArgList.h"
#include "ostbase71/messaging/VSenderReceiver.h"

#include <string>
#include <utility>
#include <vector>

namespace action_test {

extern VModule g_Module;

// What the actions did, in order: "Do <action string>|<arg>|<arg>",
// "Undo <action string>", "Redo ...", "Delete ...".
std::vector<std::string>& Journal();

// Record: succeeds and notes its arguments. Undoable: succeeds, can be undone
// and redone (its Undo fails while its first argument is "stuck"). Fail:
// returns 0. Throw: throws. Quiet: succeeds and is not loggable. Say: prints
// its first argument with Print and its second with PrintWarning.
class RecordAction : public VAction {
  V_DECLARE_DYNCREATE(RecordAction)
 public:
  ~RecordAction() override;
  int Do(const VArgList& args) override;
};

class UndoableAction : public RecordAction {
  V_DECLARE_DYNCREATE(UndoableAction)
 public:
  int Do(const VArgList& args) override;
  int IsUndoable() override { return 1; }
  int Undo() override;
  int Redo() override;

 private:
  bool m_stuck = false;
};

class FailAction : public RecordAction {
  V_DECLARE_DYNCREATE(FailAction)
 public:
  int Do(const VArgList& args) override;
};

class ThrowAction : public RecordAction {
  V_DECLARE_DYNCREATE(ThrowAction)
 public:
  int Do(const VArgList& args) override;
};

class QuietAction : public RecordAction {
  V_DECLARE_DYNCREATE(QuietAction)
 public:
  int IsLoggable() override { return 0; }
};

class SayAction : public RecordAction {
  V_DECLARE_DYNCREATE(SayAction)
 public:
  int Do(const VArgList& args) override;
};

// An undoable action made directly, named for the journal.
UndoableAction* MakeUndoable(const char* actionString);

struct Message {
  int id;
  std::string text;
  bool operator==(const Message& o) const { return id == o.id && text == o.text; }
};

class MessageLog : public VSenderReceiver {
 public:
  void OnReceive(VSenderReceiver*, int message, void* data) override {
    messages.push_back({message, data ? static_cast<const char*>(data) : ""});
  }
  std::vector<Message> messages;
};

}  // namespace action_test
