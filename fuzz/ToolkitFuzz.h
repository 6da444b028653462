// The editor toolkit started once without a window, for the fuzz targets
// that drive it: no log file, a console that drops every line, the engine
// over its in-memory stream manager, the recording renderer, a skin and a
// 640 x 480 desktop whose fonts have no glyphs.
#pragma once

#include "EngineFuzz.h"
#include "QuietConsole.h"
#include "baselib/core/BLLogFile.h"
#include "xgui/desktop/XDesktop.h"
#include "xgui/draw/XSkin.h"
#include "xgui_test/RecordingRenderer.h"

namespace toolkit_fuzz {

inline XDesktop* Start() {
  static XDesktop* desktop = [] {
    BLLogFile::SetPathSource(nullptr);
    static fuzz_files::QuietConsole console;
    BLSetConsole(&console);
    engine_fuzz::Files();
    static xgui_test::RecordingRenderer renderer;
    XSetRenderer(&renderer);
    XSetSkin(new XSkin);
    static xgui_test::RecordingFontTextures textures;
    auto* d = new XDesktop(&textures);
    d->SetRect(XRect(0, 0, 640, 480));
    return d;
  }();
  return desktop;
}

}  // namespace toolkit_fuzz
