/*
 * Shows the heightmap as a grey overview picture with a blinking camera marker, and moves the
 * camera to a clicked point. Redraw turns samples into pixels in one shared buffer and sends that
 * buffer to the texture which the view draws. A hidden window skips this work, so showing the
 * window is followed by a full redraw. The view only forwards clicks; EHeightmapRadar converts
 * them to world coordinates and also handles the menu item and the window's close events.
 */
#include "editor/terrain/EHeightmapRadar.h"

#include <algorithm>
#include <cstring>

#include "baselib/console/BLConsole.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "editor/terrain/TerrainSamples.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/texture/OstTextureManager.h"
#include "world/scene/EScene.h"
#include "xgui/controls/XMenu.h"
#include "xgui/controls/XWindow.h"
#include "xgui/desktop/XInputSource.h"
#include "xgui/draw/XSkin.h"

namespace {

constexpr size_t kRadarBytes =
    static_cast<size_t>(EHeightmapRadar::kSize) * EHeightmapRadar::kSize * 3;

// Every radar shares this one buffer, which is allocated on first use and never freed.
uint8_t* RadarBuffer() {
  // For the whole program; zero at the start.
  static uint8_t* buffer = new uint8_t[kRadarBytes]();
  return buffer;
}

constexpr uint32_t kMarkerRed = 0xFFFF0000u;
constexpr uint32_t kMarkerWhite = 0xFFFFFFFFu;
constexpr float kMarkerSize = 4.0f;

}  // namespace

EHeightmapRadarView::EHeightmapRadarView(const XRect& rect) : XControl(rect, "") {
  m_image.Load(kTexture);
}

// The view has no layout of its own and is fitted to the parent's client area again after each
// resize.
void EHeightmapRadarView::OnParentResized() {
  if (XControl* parent = GetParent()) {
    SetRectAbsolute(parent->GetClientRect());
    UpdateClientRect();
  }
}

void EHeightmapRadarView::Draw() {
  const XRect rect = GetRect();
  m_image.DrawRect(rect);
  const OstVector_cl camera = Ostra::Camera.GetPosition();
  // Maps world to view coordinates. World y grows upwards and view y downwards, hence the reversed
  // subtraction: a camera at x = -kHalfMap, y = kHalfMap lands in the top left corner.
  const float px = (camera.x + terrain_samples::kHalfMap) / terrain_samples::kMapSize * rect.w;
  const float py = (terrain_samples::kHalfMap - camera.y) / terrain_samples::kMapSize * rect.h;
  // Half of each 1000 ticks is red and half white: tick 1250 leaves 250 and is red, tick 1700
  // leaves 700 and is white.
  const uint32_t colour = XGetTickCount() % 1000 < 500 ? kMarkerRed : kMarkerWhite;
  if (XSkin* skin = XGetSkin()) {
    // Moving back by 2, half of kMarkerSize, centres the marker on the camera.
    skin->DrawFrame(XRect(rect.x + px - 2.0f, rect.y + py - 2.0f, kMarkerSize, kMarkerSize),
                    colour);
  }
}

bool EHeightmapRadarView::HandleEvent(const XEvent& event) {
  if (event.type != XE_LBUTTONDOWN) return false;
  if (XEventHandler* handler = GetEventHandler()) {
    // The click position travels on in a and b; the radar needs it to work out the camera target.
    handler->OnEvent(XEvent(editor_event::kClicked, this, event.a, event.b));
  }
  return true;
}

EHeightmapRadar::EHeightmapRadar(XMenu* editMenu) : m_menu(editMenu) {
  // 1.
  if (m_menu != nullptr) {
    m_item = m_menu->AddItem(kMenuItem);
    if (m_item != nullptr) m_item->SetEventHandler(this);
  }
  // 2.
  CreateEditorDialog(m_dialog, kLayout, "Map overview", this, 15, -1, -1);
  // 3.
  if (XWindow* window = m_dialog.GetWindow()) {
    const XRect client = window->GetClientRect();
    m_view = new EHeightmapRadarView(XRect(0.0f, 0.0f, client.w, client.h));
    window->AddChild(m_view);
  }
}

EHeightmapRadar::~EHeightmapRadar() {
  // The view is taken out of the window before it is deleted, because m_dialog is destroyed only
  // after this body and its window would otherwise still refer to the view.
  if (XWindow* window = m_dialog.GetWindow()) {
    if (m_view != nullptr) window->RemoveChild(m_view);
  }
  delete m_view;
  m_view = nullptr;
  // The item is the menu's, which may be gone already (the editor drops its
  // menus first).
}

bool EHeightmapRadar::IsShown() const {
  XWindow* window = m_dialog.GetWindow();
  return window != nullptr && window->IsVisible();
}

const uint8_t* EHeightmapRadar::GetBuffer() {
  return RadarBuffer();
}

// Clears only the memory; the texture keeps its picture until the next Redraw sends the buffer.
void EHeightmapRadar::ClearBuffer() {
  std::memset(RadarBuffer(), 0, kRadarBytes);
}

// Redraws one rectangle of the heightmap, one sample to a pixel without scaling, so samples beyond
// kSize do not appear. Pixels outside the rectangle keep what earlier calls wrote, since the whole
// buffer is sent each time.
void EHeightmapRadar::Redraw(int x, int y, int w, int h) {
  // 1.
  if (!IsShown()) return;
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || scene->GetHeightmap().empty()) return;
  const int width = scene->GetHeightmapWidth();
  const int height = scene->GetHeightmapHeight();
  // 2: cut at 512 and at the heightmap.
  const int x0 = std::max(x, 0);
  const int y0 = std::max(y, 0);
  // The sums are made in long long so that a large x + w cannot overflow. With x = -10 and w = 50
  // the columns run from 0 up to, but not including, 40.
  const int x1 = static_cast<int>(
      std::min<long long>({static_cast<long long>(x) + w, static_cast<long long>(kSize),
                           static_cast<long long>(width)}));
  const int y1 = static_cast<int>(
      std::min<long long>({static_cast<long long>(y) + h, static_cast<long long>(kSize),
                           static_cast<long long>(height)}));
  // 3.
  OstTextureManipulationData_t record;
  if (!Ostra::TextureManager.GetColorMapDataByTextureName(EHeightmapRadarView::kTexture, record))
    return;
  // The buffer is laid out for exactly this size and depth; another format would be read with the
  // wrong row length, so it is logged and left alone.
  if (record.width != kSize || record.height != kSize || record.bpp != 24) {
    BLGetConsole()->PrintLog("?The radar texture is %ix%i at %i bits, not %ix%i at 24",
                             static_cast<int>(record.width), static_cast<int>(record.height),
                             record.bpp, kSize, kSize);
    return;
  }
  // 4.
  uint8_t* buffer = RadarBuffer();
  record.data = buffer;
  record.update = 1;
  // 5.
  const std::vector<uint16_t>& samples = scene->GetHeightmap();
  for (int r = y0; r < y1; ++r) {
    for (int c = x0; c < x1; ++c) {
      // The high byte of the sample becomes the grey level: 0xAB12 gives 0xAB. Samples are stepped
      // by the heightmap's width, but the buffer by kSize.
      const uint8_t g = static_cast<uint8_t>(samples[static_cast<size_t>(r) * width + c] >> 8);
      uint8_t* p = &buffer[(static_cast<size_t>(r) * kSize + c) * 3];
      p[0] = p[1] = p[2] = g;
    }
  }
  // 6.
  Ostra::TextureManager.UpdateColorMap(record);
}

void EHeightmapRadar::RedrawAll() {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return;
  Redraw(0, 0, scene->GetHeightmapWidth(), scene->GetHeightmapHeight());
}

bool EHeightmapRadar::OnEvent(const XEvent& event) {
  XWindow* window = m_dialog.GetWindow();
  // The sender is tested for null because m_item may be null itself, and the two would then match.
  if (event.type == editor_event::kClicked && event.sender != nullptr && event.sender == m_item) {
    if (IsShown()) {
      ShowEditorWindow(window, false);
    } else {
      ShowEditorWindow(window, true);
      // Has to follow the showing, as Redraw returns at once while the window is hidden.
      RedrawAll();
    }
    return true;
  }
  if (event.type == editor_event::kClicked && event.sender != nullptr && event.sender == m_view) {
    const XRect rect = m_view->GetRect();
    if (rect.w <= 0.0f || rect.h <= 0.0f) return true;
    // The reverse of the mapping in the view's Draw: the top left corner gives u = v = 0, hence x
    // = -kHalfMap and y = +kHalfMap. The size check above prevents a division by zero.
    const float u = (event.a.Float() - rect.x) / rect.w;
    const float v = (event.b.Float() - rect.y) / rect.h;
    terrain_samples::MoveSceneCameraTo(
        u * terrain_samples::kMapSize - terrain_samples::kHalfMap,
        -(v * terrain_samples::kMapSize - terrain_samples::kHalfMap));
    return true;
  }
  if ((event.type == editor_event::kClicked || event.type == editor_event::kHideClicked) &&
      window != nullptr && event.sender == window) {
    if (IsShown()) ShowEditorWindow(window, false);
    return true;
  }
  return false;
}
