// VVideoTexture: plays one video file into the pixels of an existing engine
// texture. A texture renderer of ours (VTextureRenderer) reads the file
// through the virtual file system, decodes it with FFmpeg on a decoder thread
// of its own and hands the newest frame over in a staging buffer (BGR, rows
// bottom first); Update copies a handed-over frame into the texture's colour
// map (R, G, B, rows top first) and uploads it. Only MPEG-1/2 program and
// elementary streams with MPEG-1/2 video are opened; others are refused.
//
// Every failure is reported through the console's PrintLog with a "?" line;
// "[%0x]" shows the FFmpeg error code in hexadecimal. Main thread only (the
// decoder thread stays inside the renderer).
#pragma once

#include "ostra71/texture/OstTextureManager.h"

class VTextureRenderer;

class VVideoTexture {
 public:
  // The two ways of building the pipeline. Both open the same decoder; they
  // differ only in the lines that report a failing step.
  enum RenderMode { kRenderModeRender = 0, kRenderModeDirect = 1 };

  VVideoTexture();
  // Release.
  ~VVideoTexture();
  VVideoTexture(const VVideoTexture&) = delete;
  VVideoTexture& operator=(const VVideoTexture&) = delete;

  // Takes the colour map of the loaded texture textureName (at least 24 bits
  // a pixel: the frames are written at three bytes a pixel), allocates and
  // zeroes its pixels and builds the renderer for videoFile. False, with a
  // line, and nothing kept when a step fails. Not playing afterwards.
  bool Initialize(const char* videoFile, const char* textureName, int renderMode, bool loop);
  // As Initialize with a renderer made elsewhere (a renderer fed with frames
  // by hand); the texture owns it from the call on, also when it fails.
  bool InitializeWithRenderer(VTextureRenderer* renderer, const char* textureName, bool loop);
  // Opens videoFile and returns a paused renderer for it, or null after the
  // failing step's line; whatever was built is freed.
  VTextureRenderer* InitTextureRenderer(const char* videoFile, int renderMode);
  // The video's width, height and row pitch ((width * 3 + 3) rounded down to
  // a multiple of 4), from a renderer built and released again. False when
  // the file does not open as a video.
  bool GetVideoSize(const char* videoFile, int& width, int& height, int& pitch);

  // Runs the decoder (failure: "?VVideoTexture::StartPlayback(): could not
  // run graph [%0x]") and marks the texture playing.
  bool StartPlayback();
  // Marks it not playing and pauses the decoder where it is.
  void StopPlayback();
  // Takes one event of the renderer without waiting (at the end of the
  // video: back to the start when looping, else StopPlayback), then copies a
  // handed-over frame into the colour map and uploads it. False without
  // pixels or renderer, or when the upload fails; true otherwise (also when
  // no frame was waiting).
  bool Update();
  // Zeroes the pixels and uploads them.
  void ClearTexture();
  // Stops playback, frees the pixels, clears the colour-map record and
  // deletes the renderer (its decoder thread is joined).
  void Release();

  bool IsPlaying() const { return m_playing; }
  bool IsLooping() const { return m_loop; }
  VTextureRenderer* GetRenderer() const { return m_renderer; }
  // The texture's colour-map record; data is null without pixels.
  const OstTextureManipulationData_t& GetColorMap() const { return m_colorMap; }

 private:
  bool TakeColorMap(const char* textureName);
  void FreePixels();
  bool Upload();

  VTextureRenderer* m_renderer = nullptr;
  bool m_loop = false;
  bool m_playing = false;
  OstTextureManipulationData_t m_colorMap;
};
