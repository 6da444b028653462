// The program's entry: it starts the base library, runs the main loop until
// the library reports the end (the command quit, a closed window, a quit
// message), and shuts the library down again.
#include "baselib/app/BLApp.h"

#include "platform/Timer.h"

namespace {

// Time given back to the machine in every frame, so that an idle program
// does not spin.
constexpr unsigned kFrameSleepMs = 5;

class TrxApplication : public BLApplication {
 public:
  void Run() override {
    while (BLUpdate()) platform::SleepMilliseconds(kFrameSleepMs);
  }
};

}  // namespace

int main() {
  TrxApplication application;
  // False only for a second start-up in one process, which this entry never
  // makes.
  if (!BLInit(&application)) return 1;
  application.Run();
  BLShutdown();
  return 0;
}
