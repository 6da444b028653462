/*
 * Copies decoded video frames into the pixels of a named color map and uploads them to the texture
 * manager. Initialize allocates the pixel block and opens the renderer, StartPlayback lets its
 * decoder run, and each Update handles one event and at most one pending frame. The decoder thread
 * touches only the renderer's staging buffer, so the color map belongs to the main thread alone.
 * Release ends playback and frees both, and the object can then be initialized again.
 */
#include "gfx/video/VVideoTexture.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "baselib/console/BLConsole.h"
#include "video/VTextureRenderer.h"

namespace {

// The frames are written at three bytes a pixel whatever the map's depth.
constexpr int kVideoBytesPerPixel = 3;
constexpr int kMinBitsPerPixel = 24;

// The lines of the failing step of the pipeline, by render mode.
const char* StepLine(VTextureRenderer::Step step, int renderMode) {
  // The render mode changes the wording only for the decoder and connect steps. A step without a
  // case of its own gets the connect line.
  switch (step) {
    case VTextureRenderer::kStepContext:
      return "?VVideoTexture::InitTextureRenderer(): failed to create filtergraph [%0x]";
    case VTextureRenderer::kStepSource:
      return "?VVideoTexture::InitTextureRenderer(): failed to add source filter [%0x]";
    case VTextureRenderer::kStepStream:
      return "?VVideoTexture::InitTextureRenderer(): could not find output pin [%0x]";
    case VTextureRenderer::kStepDecoder:
      return renderMode == VVideoTexture::kRenderModeDirect
                 ? "?VVideoTexture::InitTextureRenderer(): could not find input pin [%0x]"
                 : "?VVideoTexture::InitTextureRenderer(): could not render source output pin "
                   "[%0x]";
    case VTextureRenderer::kStepConnect:
    default:
      return renderMode == VVideoTexture::kRenderModeDirect
                 ? "?VVideoTexture::InitTextureRenderer(): could not connect pins [%0x]"
                 : "?VVideoTexture::InitTextureRenderer(): could not render source output pin "
                   "[%0x]";
  }
}

}  // namespace

VVideoTexture::VVideoTexture() = default;

VVideoTexture::~VVideoTexture() {
  Release();
}

// Fills a local record and stores it in m_colorMap only once the pixels are allocated, so a
// failure leaves the member as it was. The pixels m_colorMap held before are not freed here, which
// is why both callers run Release first.
bool VVideoTexture::TakeColorMap(const char* textureName) {
  BLConsole* console = BLGetConsole();
  OstTextureManipulationData_t record;
  // A map below 24 bits would be overrun by the three bytes a pixel the
  // frames are written with, so it is refused like a missing one.
  if (!Ostra::TextureManager.GetColorMapDataByTextureName(textureName, record) ||
      record.bpp < kMinBitsPerPixel || record.width == 0 || record.height == 0) {
    console->PrintLog("?VVideoTexture::Initialize(): failed to get colormap data of '%s'",
                      textureName);
    return false;
  }
  // The cast makes the whole product size_t. A 512x256 map at 24 bits takes 512 * 256 * 24 / 8 =
  // 393216 bytes.
  const size_t bytes = static_cast<size_t>(record.width) * record.height * record.bpp / 8;
  uint8_t* pixels = new (std::nothrow) uint8_t[bytes];
  if (pixels == nullptr) {
    console->PrintLog("?VVideoTexture::Initialize(): failed to get allocate memory for '%s'",
                      textureName);
    return false;
  }
  std::memset(pixels, 0, bytes);
  record.data = pixels;
  m_colorMap = record;
  return true;
}

// The record is reset along with the pixels because Update and ClearTexture take a null data
// pointer to mean that there is no map.
void VVideoTexture::FreePixels() {
  delete[] static_cast<uint8_t*>(m_colorMap.data);
  m_colorMap = OstTextureManipulationData_t();
}

// Anything from an earlier video is released first, even if the new one then fails. A failure to
// open the renderer gives the new pixels back, and success leaves the video paused until
// StartPlayback.
bool VVideoTexture::Initialize(const char* videoFile, const char* textureName, int renderMode,
                               bool loop) {
  Release();
  if (!TakeColorMap(textureName)) return false;
  m_renderer = InitTextureRenderer(videoFile, renderMode);
  if (m_renderer == nullptr) {
    BLGetConsole()->PrintLog("?VVideoTexture::Initialize(): failed to create texture renderer");
    FreePixels();
    return false;
  }
  m_loop = loop;
  m_playing = false;
  return true;
}

bool VVideoTexture::InitializeWithRenderer(VTextureRenderer* renderer, const char* textureName,
                                           bool loop) {
  // Ownership is taken before anything can fail, so the caller's renderer is deleted on every
  // failing return and must not be used after one.
  std::unique_ptr<VTextureRenderer> owned(renderer);
  Release();
  if (!TakeColorMap(textureName)) return false;
  if (owned == nullptr) {
    BLGetConsole()->PrintLog("?VVideoTexture::Initialize(): failed to create texture renderer");
    FreePixels();
    return false;
  }
  m_renderer = owned.release();
  m_loop = loop;
  m_playing = false;
  return true;
}

VTextureRenderer* VVideoTexture::InitTextureRenderer(const char* videoFile, int renderMode) {
  VTextureRenderer::OpenError error;
  std::unique_ptr<VTextureRenderer> renderer = VTextureRenderer::Open(videoFile, error);
  if (renderer == nullptr) {
    BLGetConsole()->PrintLog(StepLine(error.step, renderMode), error.code);
    return nullptr;
  }
  return renderer.release();
}

// Opens the video only to read its size. Run is not called, so no decoder thread starts, and the
// renderer is freed on return. On failure the three outputs keep their old values.
bool VVideoTexture::GetVideoSize(const char* videoFile, int& width, int& height, int& pitch) {
  std::unique_ptr<VTextureRenderer> renderer(InitTextureRenderer(videoFile, kRenderModeRender));
  if (renderer == nullptr) return false;
  width = renderer->GetWidth();
  height = renderer->GetHeight();
  pitch = renderer->GetPitch();
  return true;
}

bool VVideoTexture::StartPlayback() {
  if (m_renderer == nullptr) return false;
  const int result = m_renderer->Run();
  if (result != 0) {
    BLGetConsole()->PrintLog("?VVideoTexture::StartPlayback(): could not run graph [%0x]", result);
    return false;
  }
  m_playing = true;
  return true;
}

void VVideoTexture::StopPlayback() {
  m_playing = false;
  if (m_renderer) m_renderer->Pause();
}

// Answers false without a map or renderer, true when no frame is waiting, and otherwise the result
// of the upload. At the end of a video that does not loop, StopPlayback clears m_playing, which
// VVideoPlayer::Update reads as the signal to stop. A frame still pending is copied in that same
// call.
bool VVideoTexture::Update() {
  if (m_renderer != nullptr && m_renderer->TakeEvent() == VTextureRenderer::kEventComplete) {
    if (m_loop)
      m_renderer->Rewind();
    else
      StopPlayback();
  }
  if (m_colorMap.data == nullptr || m_renderer == nullptr) return false;
  const uint8_t* frame = m_renderer->PendingFrame();
  if (frame == nullptr) return true;

  // The staging buffer holds the frame bottom row first at the renderer's
  // pitch, each pixel B, G, R; the map is top row first, R, G, B, at three
  // bytes a pixel. Source row i goes to map row rows - 2 - i, so the map's
  // last row of the copied block is left as it was.
  const int rows = std::min(m_renderer->GetHeight(), static_cast<int>(m_colorMap.height));
  const int columns = std::min(m_renderer->GetWidth(), static_cast<int>(m_colorMap.width));
  const size_t pitch = static_cast<size_t>(m_renderer->GetPitch());
  const size_t mapRow = static_cast<size_t>(m_colorMap.width) * kVideoBytesPerPixel;
  uint8_t* pixels = static_cast<uint8_t*>(m_colorMap.data);
  // With 4 rows, source rows 0, 1 and 2 land in map rows 2, 1 and 0. With fewer than 2 rows the
  // loop does not run.
  for (int i = 0; i <= rows - 2; ++i) {
    const uint8_t* src = frame + static_cast<size_t>(i) * pitch;
    uint8_t* dst = pixels + static_cast<size_t>(rows - 2 - i) * mapRow;
    for (int x = 0; x < columns; ++x, src += 3, dst += 3) {
      dst[0] = src[2];
      dst[1] = src[1];
      dst[2] = src[0];
    }
  }
  // Released only after the copy, because the decoder may overwrite the staging buffer as soon as
  // the flag is clear. The upload reads the map's own pixels and needs the frame no longer.
  m_renderer->ReleaseFrame();
  return Upload();
}

bool VVideoTexture::Upload() {
  m_colorMap.update = 1;
  m_colorMap.rect = {0, 0, 0, 0};
  return Ostra::TextureManager.UpdateColorMap(m_colorMap) != 0;
}

void VVideoTexture::ClearTexture() {
  if (m_colorMap.data == nullptr) return;
  std::memset(m_colorMap.data, 0,
              static_cast<size_t>(m_colorMap.width) * m_colorMap.height * m_colorMap.bpp / 8);
  Upload();
}

// May be called repeatedly, since the pointers are null after the first call. The pixels can go
// before the renderer, whose destructor joins the decoder thread, because that thread does not
// write to them.
void VVideoTexture::Release() {
  if (m_playing) StopPlayback();
  FreePixels();
  delete m_renderer;
  m_renderer = nullptr;
}
