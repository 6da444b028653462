// What the action-list tests share: a recording mission installed and the
// event log emptied per test, the values of a queue's scripted actions in
// order, and a scratch folder for saved queues reached through the file
// system's "local:" device.
#pragma once

#include "actions/base/EAction.h"
#include "actions/base/EActionList.h"
#include "actions_test/EventLog.h"
#include "actions_test/FakeActionMission.h"
#include "actions_test/TestActions.h"
#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/files/BLFileSystem.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace actions_test {

using Events = std::vector<std::string>;

// The saved values of the queue's actions, first to last (-1 for an action
// that is not a scripted one).
inline std::vector<int> Values(const EActionList& list) {
  std::vector<int> values;
  for (int i = 0; i < list.GetCount(); ++i) {
    auto* scripted = dynamic_cast<ScriptedAction*>(list.GetAction(i));
    values.push_back(scripted != nullptr ? scripted->value : -1);
  }
  return values;
}

class ActionListTest : public testing::Test {
 protected:
  void SetUp() override {
    ClearEventLog();
    // A list cleared by an earlier test (at its end) would end the first
    // step of this one early.
    EActionList::ResetListCleared();
  }
  void TearDown() override { ClearEventLog(); }

  const Events& Log() const { return EventLog(); }

  FakeActionMission mission_;
};

class ActionFileTest : public ActionListTest {
 protected:
  void SetUp() override {
    ActionListTest::SetUp();
    std::string pattern = testing::TempDir() + "tarvex_actions_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    BLResetFileSettings();
    BLGetFileSettings().execDir = (root_ + "/").c_str();
    local_ = std::make_unique<FSDeviceLocal>();
  }
  void TearDown() override {
    local_.reset();
    BLFileSystem::DestroyInstance();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
    ActionListTest::TearDown();
  }

  std::string Url(const std::string& name) const { return "local:" + root_ + "/" + name; }

  std::string root_;
  std::unique_ptr<FSDeviceLocal> local_;
};

}  // namespace actions_test
