// The part of the engine that differs between back ends. The engine's classes
// keep their state in common code and call the back end for what only it can
// do; Ostra::Init picks the back end.
#pragma once

#include <cstdint>
#include <memory>

#include "ostra71/render/OstraConfig.h"
#include "render/backend/OstFrameRecord.h"

class OstTextureObject_cl;

class OstBackend_i {
 public:
  virtual ~OstBackend_i() = default;
  virtual const char* GetName() const = 0;
  // False when the back end cannot start; Ostra::Init fails then.
  virtual bool Init(const OstraConfig_t& config) = 0;
  virtual void DeInit() = 0;
  // Draws one scene render: the entities, the mesh objects by pass, the
  // queued debug primitives and texts, then the screen masks. The back end
  // may take the record's contents.
  virtual void RenderScene(OstFrameRecord_t&& scene) = 0;
  // Draws the screen masks (and the queued texts) alone.
  virtual void RenderScreenMasks(const OstFrameRecord_t& masks) = 0;
  // Shows the frame drawn since the last present.
  virtual void Present() = 0;
  // Reads w x h pixels of the frame from the lower-left corner (x, y) as
  // bytes R, G, B, rows bottom first. The rectangle lies on the screen.
  virtual void ReadPixels(int x, int y, int w, int h, uint8_t* rgb) = 0;
  // The texturing state of the program's own drawing.
  virtual void EnableTexturing(int unit, bool on) = 0;
  virtual void SetActiveTextureUnit(int unit) = 0;
  virtual void BindTexture(const OstTextureObject_cl* texture, int unit) = 0;
};

// The back end Ostra::Init started, for the engine's parts below the game
// layer; null outside Init..DeInit.
OstBackend_i* OstGetCurrentBackend();
void OstSetCurrentBackend(OstBackend_i* backend);
