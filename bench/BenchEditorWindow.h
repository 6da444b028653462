// The OpenGL window the editor toolkit's benchmarks draw in: the engine core
// started on it at the given size, and the engine layer's screen size and 2D
// drawing set to it.
#pragma once

#include "gfx/draw/GFX2D.h"
#include "gfx/engine/RendererVars.h"
#include "ostra71/game/OstVideo.h"
#include "ostra71/game/Ostra.h"
#include "platform/Window.h"

namespace bench_window {

// The window, or null when no window or video mode opens (a display is
// needed).
inline platform::Window* OpenEditorWindow(const char* name, int width, int height) {
  platform::WindowDesc desc;
  desc.title = name;
  desc.width = width;
  desc.height = height;
  platform::Window* window = platform::CreateWindow(desc);
  if (window == nullptr || !Ostra::Init(nullptr) || Ostra::Video.Init(name, name, nullptr) != 0 ||
      Ostra::Video.SetMode(width, height, 32, 24, 0, 0, window) != 0) {
    return nullptr;
  }
  r_xres.SetRawInt(width);
  r_yres.SetRawInt(height);
  GFX2D::GetInstance()->SetScreenSize(width, height);
  return window;
}

}  // namespace bench_window
