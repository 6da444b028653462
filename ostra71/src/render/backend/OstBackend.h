// The part of the engine that differs between back ends. The engine's classes
// keep their state in common code and call the back end for what only it can
// do. Ostra::Init starts the headless back end; a successful video mode
// replaces it with the OpenGL one.
#pragma once

#include <cstdint>
#include <memory>

#include "ostra71/render/OstraConfig.h"
#include "render/backend/OstRenderDescription.h"

class OstTextureObject_cl;
class OstModel_cl;
class OstMeshBuffer_cl;

// What happened to an engine resource. The back end creates its own objects
// lazily from change counts; the events let it free them in time.
enum class OstResourceEvent_e {
  TEXTURE_CREATED,
  TEXTURE_UPDATED,    // new contents (a file, an update, a copy into it)
  TEXTURE_DISCARDED,  // the contents went; the texture stays
  TEXTURE_DESTROYED,
  RENDER_TARGET_MADE,
  MODEL_LOADED,
  MODEL_FREED,
  MESH_BUFFER_CHANGED,
  MESH_BUFFER_DESTROYED,
};

// The bytes a back end holds for textures and for geometry.
struct OstBackendMemory_t {
  uint64_t textureBytes = 0;
  uint64_t graphicsBytes = 0;
};

class OstBackend_i {
 public:
  virtual ~OstBackend_i() = default;
  virtual const char* GetName() const = 0;
  // False when the back end cannot start.
  virtual bool Init(const OstraConfig_t& config) = 0;
  // Frees everything the back end made; the context (if any) is current.
  virtual void DeInit() = 0;
  // Draws one scene render of the view with the content. A view with a
  // target (OstRenderer_cl::RenderToTexture) draws into that texture, rows
  // bottom first, as its flags say, and leaves the screen, the render state
  // and what the depth read-back answers as they were.
  virtual void RenderScene(const OstRenderView_t& view, const OstRenderContent_t& content) = 0;
  // Draws the screen masks, the 2D lines and the texts alone.
  virtual void RenderScreenMasks(const OstRenderView_t& view,
                                 const OstRenderContent_t& content) = 0;
  // Shows the frame drawn since the last present.
  virtual void Present() = 0;
  // Reads w x h pixels of the frame from the lower-left corner (x, y) as
  // bytes R, G, B, rows bottom first. The rectangle lies on the screen.
  virtual void ReadPixels(int x, int y, int w, int h, uint8_t* rgb) = 0;
  // Copies the screen's w x h pixels at the lower-left corner (x, y) into
  // the texture's top-left corner, as a screen mask's UpdateMask does. The
  // rectangle lies on the screen and inside the texture.
  virtual void CopyScreenToTexture(OstTextureObject_cl* texture, int x, int y, int w, int h) = 0;
  // The texturing state of the program's own drawing.
  virtual void EnableTexturing(int unit, bool on) = 0;
  virtual void SetActiveTextureUnit(int unit) = 0;
  virtual void BindTexture(const OstTextureObject_cl* texture, int unit) = 0;
  virtual void OnResourceEvent(OstResourceEvent_e event, const void* resource) = 0;
  // Ostra::Renderer's settings changed; the back end reads them again.
  virtual void OnSettingsChanged() = 0;
  virtual OstBackendMemory_t GetMemory() const = 0;
  // Ostra::Renderer.GetZBufferReadback: greater than 0 when the point at
  // depthAlongView on the view ray through screen pixel (x, y) was visible.
  virtual int DepthVisible(int x, int y, float depthAlongView) = 0;
  // The frame's main scene render was not drawn (Ostra::Video.SetDrawing):
  // the depth the read-back would answer from is an older frame's, so it
  // answers as before any frame until one is drawn again.
  virtual void OnMainPassNotDrawn() {}
  // OstRenderer_cl::CopyToTexture: copies the frame buffer's w x h pixels at
  // the lower-left corner (x, y) into the texture at texel (toX, toY),
  // counted from its first row, which holds the frame buffer's lowest row:
  // render-target order, not turned. Both rectangles are inside.
  virtual void CopyFrameToTexture(OstTextureObject_cl* texture, int x, int y, int w, int h, int toX,
                                  int toY) = 0;
  // True when the back end runs the per-primitive shader callbacks itself
  // while it draws each primitive, and wants the per-frame callbacks only
  // for the effects of what is in view. False: the engine runs them as it
  // submits the primitives, and per frame for every effect in use.
  virtual bool RunsCallbacksWhileDrawing() const { return false; }
};

// The back end in use, for the engine's parts below the game layer; null
// outside Init..DeInit.
OstBackend_i* OstGetCurrentBackend();
void OstSetCurrentBackend(OstBackend_i* backend);
// Tells the current back end, if any.
void OstNotifyBackend(OstResourceEvent_e event, const void* resource);
