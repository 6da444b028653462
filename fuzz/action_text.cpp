// Executes arbitrary action text (from the console, an editor script or a
// macro file) against a registry of harmless actions: each reads its
// arguments through every typed reader, some fail, throw, print, stay out of
// the messages, go onto a small undo/redo stack, or run their first argument
// as a nested action text. Nothing may crash, leak or break the manager's
// bounds: the history stays within 200 entries, the stack within its size,
// and no action is left current afterwards.
#include "ostbase71/actions/VAction.h"
#include "ostbase71/actions/VActionManager.h"
#include "ostbase71/actions/VArgList.h"
#include "ostbase71/actions/VUndoRedoStack.h"
#include "ostbase71/graphics/math/VMatrix4d.h"
#include "ostbase71/graphics/math/VVertex3d.h"
#include "ostbase71/graphics/math/VVertex3f.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

VModule g_FuzzModule = {1,       1,       "ActionFuzz", "Tarvex", "harmless actions",
                        nullptr, nullptr, nullptr,      nullptr,  nullptr,
                        nullptr, nullptr};
VModuleCleanup g_cleanup(&g_FuzzModule);

// Reads every argument every way; the result depends on what was read so the
// compiler keeps the reads.
int ReadAll(const VArgList& args) {
  double sum = 0.0;
  for (int i = 0; i <= args.GetArgCount() + 1; ++i) {
    sum += args.AsInt(i) + args.AsFloat(i) + args.AsDouble(i) + args.AsBool(i);
    sum += args.IsFlag(i) + args.IsVertex3d(i) + args.IsMatrix4d(i);
    sum += args.AsVertex3f(i).x + args.AsVertex3d(i).z + args.AsMatrix4d(i)[3][2];
    sum += static_cast<double>(std::strlen(args.AsString(i)) + args.AsQuotedString(i).GetLength());
  }
  VString joined;
  if (args.GetArgumentString(joined)) {
    VArgList again;
    again.AddArgumentString(joined.AsChar());
    sum += again.GetArgCount();
  }
  if (args.GetRawArgumentString(joined)) sum += joined.GetLength();
  sum += args.GetFlagIndex("f", "flag");
  return sum != sum ? 0 : 1;  // NaN from huge values still counts as read
}

class EchoAction : public VAction {
  V_DECLARE_DYNCREATE(EchoAction)
 public:
  int Do(const VArgList& args) override {
    ReadAll(args);
    Print("%s", args.AsString(1));
    PrintWarning("%d", args.GetArgCount());
    return args.GetArgCount() % 2 == 0 ? 1 : 0;
  }
};

class UndoAction : public VAction {
  V_DECLARE_DYNCREATE(UndoAction)
 public:
  int Do(const VArgList& args) override {
    m_flip = args.AsInt(1) != 0;
    return ReadAll(args);
  }
  int IsUndoable() override { return 1; }
  int Undo() override { return (m_flip = !m_flip) ? 1 : 0; }
  int Redo() override { return 1; }

 private:
  bool m_flip = false;
};

class ThrowAction : public VAction {
  V_DECLARE_DYNCREATE(ThrowAction)
 public:
  int Do(const VArgList& args) override {
    if (args.GetArgCount() > 0) throw args.GetArgCount();
    return 1;
  }
};

class QuietAction : public VAction {
  V_DECLARE_DYNCREATE(QuietAction)
 public:
  int Do(const VArgList& args) override { return ReadAll(args); }
  int IsLoggable() override { return 0; }
};

int g_depth = 0;

class NestAction : public VAction {
  V_DECLARE_DYNCREATE(NestAction)
 public:
  int Do(const VArgList& args) override {
    if (g_depth >= 2 || !GetManager()) return 0;
    ++g_depth;
    const int result = GetManager()->Execute(VString(args.AsString(1)), 1, 1);
    --g_depth;
    return result;
  }
};

V_IMPLEMENT_DYNCREATE(EchoAction, VAction, &g_FuzzModule)
V_IMPLEMENT_DYNCREATE(UndoAction, VAction, &g_FuzzModule)
V_IMPLEMENT_DYNCREATE(ThrowAction, VAction, &g_FuzzModule)
V_IMPLEMENT_DYNCREATE(QuietAction, VAction, &g_FuzzModule)
V_IMPLEMENT_DYNCREATE(NestAction, VAction, &g_FuzzModule)

VActionType g_echo(&g_FuzzModule, "Echo", &EchoAction::classEchoAction, "", nullptr);
VActionType g_undo(&g_FuzzModule, "Undo", &UndoAction::classUndoAction, "", nullptr);
VActionType g_throw(&g_FuzzModule, "Throw", &ThrowAction::classThrowAction, "", nullptr);
VActionType g_quiet(&g_FuzzModule, "Quiet", &QuietAction::classQuietAction, "", nullptr);
VActionType g_nest(&g_FuzzModule, "Nest", &NestAction::classNestAction, "", nullptr);
VActionType g_base(&g_FuzzModule, "Base", &VAction::classVAction, "", nullptr);

// Reads each message to the end, as a console would.
class Sink : public VSenderReceiver {
 public:
  void OnReceive(VSenderReceiver*, int, void* data) override {
    if (data) length += std::strlen(static_cast<const char*>(data));
  }
  size_t length = 0;
};

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  VString quotes(text.c_str());
  VArgList::ReduceInnerQuotes(quotes);
  VArgList::ExpandInnerQuotes(quotes);
  VArgList::ConvertQuotesToInnerQuotes(quotes);

  VUndoRedoStack stack(3);
  Sink sink;
  {
    VActionManager manager;
    manager.RegisterModule(&g_FuzzModule);
    manager.InternalLogActivate(0);  // no files
    manager.SetUndoRedoStack(&stack);
    manager.Add(&sink);
    manager.Execute(VString(text.c_str()), 1, size % 2);
    Check(manager.GetCurrentAction()[0] == '\0');
    const VPList* history = manager.GetActionStringHistory();
    Check(!history || history->GetLength() <= VActionManager::kMaxHistory);
    Check(stack.GetUndoCount() <= 3);
    stack.Undo();
    stack.Redo();
    stack.Undo();
    stack.SetSize(1);
    Check(stack.GetUndoCount() <= 1);
    manager.Remove(&sink);
  }
  return 0;
}
