// Runs arbitrary lines of the input manager's console commands (bind,
// unbind, invertcontrol, invertaction, devices, controls), as bind scripts
// and the configuration hold them, against scripted devices: a keyboard,
// two mice and a gamepad. Each line goes to its command's handler directly;
// lines of other commands are skipped.
//
// Nothing may crash or leak, and afterwards every binding must name a
// registered action and a control of a registered device. A frame of input
// then runs through whatever is bound.
#include "QuietConsole.h"
#include "baselib/console/BLCommand.h"
#include "baselib/system/UpdateChain.h"
#include "input/backend/ScriptedInputBackend.h"
#include "input/manager/Input.h"
#include "input/manager/InputManager.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

constexpr const char* kCommands[] = {"bind",         "unbind",  "invertcontrol",
                                     "invertaction", "devices", "controls"};
constexpr const char* kActions[] = {"Forward", "Fire", "LookLeft", "Zoom"};

inputbackend::ScriptedInputBackend::ScriptedDevice* g_keyboard = nullptr;
inputbackend::ScriptedInputBackend::ScriptedDevice* g_mouse = nullptr;
int g_calls = 0;

void SetUp() {
  fuzz_files::StartQuietly();
  Input::SetBackendFactory([] {
    auto backend = std::make_unique<inputbackend::ScriptedInputBackend>();
    g_keyboard = &backend->AddKeyboard("Keyboard");
    g_mouse = &backend->AddMouse("Mouse");
    backend->AddMouse("Second Mouse", 8);
    backend->AddGamepad("Pad");
    return backend;
  });
  Check(Input::Initialize(true));
  InputManager* manager = InputManager::GetInstance();
  for (const char* action : kActions) manager->RegisterAction(action, [](float) { ++g_calls; });
  manager->AcquireDevices();
}

void RunLine(const std::string& line) {
  const size_t space = line.find(' ');
  const std::string name = line.substr(0, space);
  if (std::none_of(std::begin(kCommands), std::end(kCommands),
                   [&name](const char* c) { return BLStrICmp(c, name.c_str()) == 0; })) {
    return;
  }
  const BLCommand* command = BLCommandRegistry::GetInstance()->FindActive(name.c_str());
  Check(command != nullptr);
  command->Invoke(BLString(space == std::string::npos ? "" : line.substr(space + 1).c_str()));
}

void CheckBindings() {
  InputManager* manager = InputManager::GetInstance();
  for (const auto& [serial, entry] : manager->GetBindings()) {
    Check(std::find(manager->GetControls().begin(), manager->GetControls().end(), entry.control) !=
          manager->GetControls().end());
    Check(!entry.contexts.empty());
    for (const auto& [context, binding] : entry.contexts) {
      Check(manager->GetActions().count(binding->action) == 1);
      Check(entry.control->handlers.count(context) == 1);
    }
  }
}

void ClearBindings() {
  InputManager* manager = InputManager::GetInstance();
  while (!manager->GetBindings().empty()) {
    const auto& entry = manager->GetBindings().begin()->second;
    const auto& [context, binding] = *entry.contexts.begin();
    BLString spec = context.Length() > 0 ? context + "." + binding->action : binding->action;
    // A context never holds a '.': splitting "context.action" gives both back.
    BLString splitContext, splitAction;
    SplitActionSpec(spec, &splitContext, &splitAction);
    Check(BLStrICmp(splitContext, context) == 0 && BLStrICmp(splitAction, binding->action) == 0);
    Check(manager->UnBind(spec));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (SetUp(), true);
  (void)ready;
  const std::string text(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  int lines = 0;
  while (start <= text.size() && lines++ < 64) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // The console hands commands text without its terminator.
    line.erase(std::find(line.begin(), line.end(), '\0'), line.end());
    RunLine(line);
    start = end + 1;
  }
  CheckBindings();
  // A frame through whatever is bound.
  using inputbackend::ScriptedInputBackend;
  ScriptedInputBackend::Push(*g_keyboard, 17, 0x80);
  ScriptedInputBackend::Push(*g_keyboard, 17, 0);
  ScriptedInputBackend::Push(*g_mouse, inputbackend::kMouseX, static_cast<int32_t>(size));
  ScriptedInputBackend::Push(*g_mouse, inputbackend::kMouseButton0, 0x80);
  UpdateChain::GetInstance()->Run();
  InputManager::GetInstance()->UnacquireDevices();
  InputManager::GetInstance()->AcquireDevices();
  ClearBindings();
  return 0;
}
