// The part of the engine that differs between back ends. The engine's classes
// keep their state in common code and call the back end for what only it can
// do; Ostra::Init picks the back end.
#pragma once

#include <memory>

#include "ostra71/render/OstraConfig.h"
#include "render/backend/OstFrameRecord.h"

class OstBackend_i {
 public:
  virtual ~OstBackend_i() = default;
  virtual const char* GetName() const = 0;
  // False when the back end cannot start; Ostra::Init fails then.
  virtual bool Init(const OstraConfig_t& config) = 0;
  virtual void DeInit() = 0;
  // Draws one scene render: the entities and the queued debug primitives.
  virtual void RenderScene(const OstFrameRecord_t& scene) = 0;
};
