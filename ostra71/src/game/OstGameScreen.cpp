/*
 * Reads the drawn pixels back from the current back end, either a rectangle into the caller's
 * buffer or the whole screen into a 24-bit BMP file. Both need a running engine; the rectangle
 * also needs a video mode, and the screenshot a loaded world.
 */
#include <string>
#include <vector>

#include "game/OstraState.h"
#include "ostbase71/graphics/image/Image_cl.h"
#include "ostbase71/streams/IVFileStream.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/game/OstVideo.h"
#include "ostra71/render/OstRenderer.h"
#include "ostra71/system/OstError.h"
#include "world/OstWorldState.h"

// The pixels arrive as ReadPixels gives them, so the buffer needs width * height * 3 bytes.
int OstGame_cl::WriteScreenToBuffer(int x, int y, int width, int height, void* buffer) {
  OstraState_t& state = OstraGetState();
  if (!state.initialized || !Ostra::Video.HasMode() || !buffer) return 0;
  const int sw = Ostra::Renderer.GetScreenWidth(), sh = Ostra::Renderer.GetScreenHeight();
  // Subtracting x from the screen width, rather than adding it to width, cannot overflow, since x
  // is known not to be negative by then. On a screen 800 wide, x = 700 allows a width of 100 but
  // not 101.
  if (x < 0 || y < 0 || width < 1 || height < 1 || width > sw - x || height > sh - y) return 0;
  state.backend->ReadPixels(x, y, width, height, static_cast<uint8_t*>(buffer));
  return 1;
}

bool OstGame_cl::SaveScreenShot(const char* fileName) {
  OstraState_t& state = OstraGetState();
  if (!state.initialized || !OstGetWorldState().loaded) return false;
  const int w = Ostra::Renderer.GetScreenWidth(), h = Ostra::Renderer.GetScreenHeight();
  const size_t row = static_cast<size_t>(w) * 3;
  std::vector<uint8_t> rgb(row * static_cast<size_t>(h));
  state.backend->ReadPixels(0, 0, w, h, rgb.data());
  // The read-back runs bottom up in R, G, B; the image wants rows from the
  // top in B, G, R.
  std::vector<char> bgr(rgb.size());
  for (int r = 0; r < h; ++r) {
    const uint8_t* in = &rgb[static_cast<size_t>(h - 1 - r) * row];
    char* out = &bgr[static_cast<size_t>(r) * row];
    for (int c = 0; c < w; ++c) {
      out[c * 3] = static_cast<char>(in[c * 3 + 2]);
      out[c * 3 + 1] = static_cast<char>(in[c * 3 + 1]);
      out[c * 3 + 2] = static_cast<char>(in[c * 3]);
    }
  }
  Image_cl image;
  bool ok = image.AddColorMap(w, h, COLOR_DEPTH_24BPP, bgr.data()) == 0;
  IVFileStreamManager* manager = Ostbase_GetFileStreamManager();
  // The file is created only once the image has accepted the pixels, so a failure before that does
  // not touch the disk.
  IVFileOutStream* out = ok && manager && fileName ? manager->Create(fileName) : nullptr;
  if (out) {
    ok = image.SaveBMP(out) == 0;
    out->Close();
  } else {
    ok = false;
  }
  if (!ok) {
    const std::string line =
        std::string("?Could not save the screenshot ") + (fileName ? fileName : "(null)");
    Ostra::Error.Report(OST_REPORT_WARNING, line.c_str());
  }
  return ok;
}
