/*
 * Holds the current engine event listener, with one that ignores events standing in for null, so
 * callers need no check.
 */
#include "gfx/engine/EngineEvents.h"

namespace {

class DroppingListener final : public EngineEventListener {
 public:
  void OnScreenSize(int, int) override {}
  void OnLoadEvent(int, int) override {}
};

DroppingListener s_dropping;
EngineEventListener* s_listener = &s_dropping;

}  // namespace

EngineEventListener& GetEngineEventListener() {
  return *s_listener;
}

void SetEngineEventListener(EngineEventListener* listener) {
  s_listener = listener ? listener : &s_dropping;
}
