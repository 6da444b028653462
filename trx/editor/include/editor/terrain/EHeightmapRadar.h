// EHeightmapRadar: the editor's overview window "Map overview"
// (base:/UI/Dialogs/radar.xml, flags 15, centred, hidden): the heightmap as
// a grey picture (the high byte of each sample) in the radar texture
// "base:/Textures/radar_nos3tc.jpg", with a blinking marker at the camera;
// a left click in it moves the scene camera there. "Show &heightmap
// [Ctrl+Shift+H]" in "&Edit" shows and hides it. The picture's 512 x 512
// RGB buffer lives as long as the program and keeps its pixels between
// redraws, so a redraw changes only its rectangle.
//
// EHeightmapRadarView: the control that fills the window's client area and
// draws the texture and the marker. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "xgui/core/XControl.h"
#include "xgui/core/XEvent.h"
#include "xgui/dialogs/XDialog.h"
#include "xgui/draw/XImageRef.h"

class XMenu;
class XMenuItem;

class EHeightmapRadarView : public XControl {
 public:
  static constexpr const char* kTexture = "base:/Textures/radar_nos3tc.jpg";

  explicit EHeightmapRadarView(const XRect& rect);
  ~EHeightmapRadarView() override = default;
  // The parent's client size.
  void OnParentResized() override;
  // The texture over the view, then the camera's 4 x 4 marker, red in the
  // first half of every second, else white.
  void Draw() override;
  // A left press goes to the handler as a click (the view as sender, the
  // press position as a and b) and is taken.
  bool HandleEvent(const XEvent& event) override;

 private:
  XImageRef m_image;
};

class EHeightmapRadar : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:/UI/Dialogs/radar.xml";
  static constexpr const char* kMenuItem = "Show &heightmap[Ctrl+Shift+H]";
  static constexpr int kSize = 512;

  // The item appended to the menu (when given; not owned), the window, the
  // view.
  explicit EHeightmapRadar(XMenu* editMenu);
  ~EHeightmapRadar() override;
  EHeightmapRadar(const EHeightmapRadar&) = delete;
  EHeightmapRadar& operator=(const EHeightmapRadar&) = delete;

  // The sample rectangle of the picture from the scene's heightmap, cut at
  // 512; nothing while the window does not show or when the radar texture
  // is not 512 x 512 at 3 bytes a pixel ("?" line, nothing written).
  void Redraw(int x, int y, int w, int h);
  // The whole heightmap.
  void RedrawAll();
  bool OnEvent(const XEvent& event) override;

  bool IsShown() const;
  XWindow* GetWindow() const { return m_dialog.GetWindow(); }
  EHeightmapRadarView* GetView() const { return m_view; }
  XMenuItem* GetMenuItem() const { return m_item; }
  // The picture: 512 x 512 pixels of R, G, B, row by row.
  static const uint8_t* GetBuffer();
  // The buffer zeroed (tests).
  static void ClearBuffer();

 private:
  XMenu* m_menu;
  XMenuItem* m_item = nullptr;
  XDialog m_dialog;
  EHeightmapRadarView* m_view = nullptr;
};
