#include "ostbase71/core/VType.h"
#include "ostbase71/messaging/VSenderReceiver.h"

#include <gtest/gtest.h>

#include <barrier>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace module_channels_threads_test {

namespace {

VModule MakeModule() {
  return {1,       1,       "Threads", "Tests", "module channels on threads",
          nullptr, nullptr, nullptr,   nullptr, nullptr,
          nullptr, nullptr};
}

using Messages = std::vector<std::pair<int, std::string>>;

void StoreText(VReceiver* r) {
  static_cast<Messages*>(r->GetUserData())
      ->emplace_back(r->GetLastMessage(), static_cast<const char*>(r->GetLastData()));
}

// Threads printing at the same moment, each through a module of its own,
// deliver exactly the texts they formatted: every round starts all threads
// together, and each thread's texts differ from the others' in each character.
TEST(ModuleChannelsThreads, ConcurrentPrintsEachDeliverTheirOwnText) {
  constexpr int kThreads = 4;
  constexpr int kRounds = 50;
  const size_t kFill = 3000;
  std::barrier start(kThreads);
  std::vector<Messages> received(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      VModule module = MakeModule();
      VModuleCleanup cleanup(&module);
      VReceiver receiver(&StoreText, &received[t]);
      module.GetLogBroadcaster()->Add(receiver);
      const std::string fill(kFill, static_cast<char>('a' + t));
      for (int round = 0; round < kRounds; ++round) {
        start.arrive_and_wait();
        module.Print("%d:%s:%d", t, fill.c_str(), round);
        module.PrintWarning("%s!%d", fill.c_str(), t);
      }
      module.GetLogBroadcaster()->Remove(receiver);
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    SCOPED_TRACE(testing::Message() << "thread " << t);
    const std::string fill(kFill, static_cast<char>('a' + t));
    Messages expected;
    for (int round = 0; round < kRounds; ++round) {
      expected.emplace_back(0, std::to_string(t) + ":" + fill + ":" + std::to_string(round));
      expected.emplace_back(1, fill + "!" + std::to_string(t));
    }
    EXPECT_EQ(received[t], expected);
  }
}

// A thread's print buffers are gone once its thread-local objects are being
// destroyed; a print from a thread-local destructor that runs after them must
// still format and deliver its text.
TEST(ModuleChannelsThreads, PrintFromALateThreadLocalDestructorIsDelivered) {
  VModule module = MakeModule();
  VModuleCleanup cleanup(&module);
  Messages received;
  VReceiver receiver(&StoreText, &received);
  module.GetLogBroadcaster()->Add(receiver);

  struct LatePrinter {
    VModule* module = nullptr;
    ~LatePrinter() {
      if (module) module->Print("late %d", 7);
    }
  };
  std::thread worker([&] {
    // Made before the thread's first print, so destroyed after its buffers,
    // whose print text then is gone.
    thread_local LatePrinter late;
    late.module = &module;
    module.Print("early %d", 1);
  });
  worker.join();
  module.GetLogBroadcaster()->Remove(receiver);
  EXPECT_EQ(received, (Messages{{0, "early 1"}, {0, "late 7"}}));
}

}  // namespace

}  // namespace module_channels_threads_test
