// An engine event listener that keeps every report it is given.
#pragma once

#include <utility>
#include <vector>

#include "gfx/engine/EngineEvents.h"

namespace gfx_test {

class RecordingListener final : public EngineEventListener {
 public:
  void OnScreenSize(int w, int h) override { sizes.emplace_back(w, h); }
  void OnLoadEvent(int event, int progress) override { events.emplace_back(event, progress); }
  std::vector<std::pair<int, int>> sizes;
  std::vector<std::pair<int, int>> events;
};

}  // namespace gfx_test
