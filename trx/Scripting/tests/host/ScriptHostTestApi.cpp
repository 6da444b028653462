#include "ScriptHostTestApi.h"

#include "Scripting/host/ScriptManager.h"
#include "actions/commands/ECommandScript.h"
#include "actions/commands/ECommandScriptHost.h"
#include "baselib/app/BLScriptHost.h"
#include "baselib/core/BLLogFile.h"
#include "objects/core/EGenericObject.h"
#include "world/actors/EActor.h"
#include "world/scene/EScene.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class HostProbeDerived final : public HostProbeBase {
 public:
  int Value() const override { return 5; }
};

int CurrentProcessId() {
  const ScriptProcess* current = ScriptManager::GetInstance()->GetCurrentProcess();
  return current != nullptr ? current->id : 0;
}

}  // namespace

HostProbeBase::HostProbeBase() = default;
HostProbeBase::~HostProbeBase() = default;
int HostProbeBase::Value() const {
  return 1;
}
int HostProbeBase::Twice() const {
  return 2 * Value();
}

const HostProbeBase* HostProbeOverride() {
  static const HostProbeDerived object;
  return &object;
}

void HostNote(int processId, int what) {
  host_test::Notes().emplace_back(processId, what);
}

int HostCallInner(int processId) {
  host_test::LastNestedCall().before = CurrentProcessId();
  ScriptObject* script = ScriptManager::GetInstance()->FindScript(processId);
  const int result = script != nullptr ? script->CallMethod("Inner()") : -1;
  host_test::LastNestedCall().after = CurrentProcessId();
  return result;
}

namespace {

// The tests' scene: an actor "probe" and an object "crate".
struct HostScene {
  struct ProbeActor final : EActor {
    ProbeActor() : EActor(ACTOR_VIRTUAL) {}
  };
  HostScene() {
    EScene::SetInstance(&scene);
    actor = scene.AddActor(new ProbeActor(), false);
    actor->SetName("probe");
    object = new EGenericObject(ACTOR_OBJECT);
    scene.AddActor(object, false);
    object->SetName("crate");
  }
  ~HostScene() {
    scene.Clear();
    EScene::SetInstance(nullptr);
  }
  EScene scene;
  EActor* actor = nullptr;
  EGenericObject* object = nullptr;
};

std::unique_ptr<HostScene>& TheScene() {
  static std::unique_ptr<HostScene> scene;
  return scene;
}

}  // namespace

EActor* HostTestActor() {
  return TheScene()->actor;
}

EGenericObject* HostTestObject() {
  return TheScene()->object;
}

void* HostMakeCommand(const char* className, const char* objectName) {
  host_test::Commands().push_back(new ECommandScript(className, objectName));
  return host_test::Commands().back();
}

int HostCurrentProcess() {
  return ECommandScriptHost::Get()->GetRunningProcess();
}

namespace host_test {

std::vector<std::pair<int, int>>& Notes() {
  static std::vector<std::pair<int, int>> notes;
  return notes;
}

int CountNotes(int processId, int what) {
  int count = 0;
  for (const auto& note : Notes()) {
    if (note.first == processId && note.second == what) ++count;
  }
  return count;
}

std::vector<ECommandScript*>& Commands() {
  static std::vector<ECommandScript*> commands;
  return commands;
}

NestedCall& LastNestedCall() {
  static NestedCall call;
  return call;
}

}  // namespace host_test

namespace {

// One host for the whole binary, owned by the base library as the program's
// is, made before the first test and destroyed after the last.
class HostTestEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    // Once for the binary: a repeated run sets the environment up again.
    static const bool added = (ScriptManager::AddApiInput(ScriptHostTestApiText()), true);
    (void)added;
    BLSetScriptHostFactory(&ScriptManager::CreateHost);
    // The environments of the binary set up in an order of their own, so
    // the run's scratch program folder may not be set yet: the lines of the
    // host's and the scene's start go to no log file rather than into the
    // folder the binary runs in.
    const BLLogFile::PathSource paths = BLLogFile::SetPathSource(nullptr);
    BLCreateScriptHost();
    TheScene() = std::make_unique<HostScene>();
    BLLogFile::SetPathSource(paths);
  }
  void TearDown() override {
    TheScene().reset();
    BLDestroyScriptHost();
    BLSetScriptHostFactory(nullptr);
  }
};

testing::Environment* const g_hostTestEnvironment =
    testing::AddGlobalTestEnvironment(new HostTestEnvironment);

}  // namespace
