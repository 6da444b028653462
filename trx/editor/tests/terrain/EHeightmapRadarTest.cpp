// The heightmap radar in a running editor on the 513 x 513 fixture map: its
// item and window, the picture buffer's redraws, the camera clicks and the
// marker; and the refusal of a radar texture of the wrong size.
#include "editor/terrain/EHeightmapRadar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "editor/dialogs/EDialogHelpers.h"
#include "editor/terrain/ETerrainTool.h"
#include "editor_test/TerrainEditor.h"
#include "ostbase71_test/JpegBytes.h"
#include "ostra71/game/Ostra.h"
#include "world/view/ECamera.h"
#include "xgui/controls/XMenu.h"
#include "xgui/controls/XWindow.h"

namespace {

// Runs the radar inside a full test editor and checks its window state, the bytes of its static
// picture buffer and the events its view takes. The fixture fills the map with 0x12FF, so a drawn
// pixel reads 0x12 and a cleared one 0, which tells a redraw from a leftover. The picture follows
// the map only while the window is shown, so tests that look for fresh pixels click the menu item
// first. The buffer belongs to the class and outlives a single radar, so it is cleared both before
// and after a test.
constexpr int kRadarSide = 513;

class HeightmapRadarTest : public editor_test::TerrainEditorTest {
 protected:
  // The low byte 0xFF makes rounding visible: 0x12FF cut to its high byte is 0x12, while rounding
  // to the nearest would give 0x13.
  HeightmapRadarTest() : TerrainEditorTest(kRadarSide, 0x12FF) {}
  void SetUp() override {
    TerrainEditorTest::SetUp();
    // A failed ASSERT in the base SetUp leaves only that function, so without this check the next
    // line could use an editor that never started.
    if (HasFatalFailure()) return;
    radar = main->GetRadar();
    ASSERT_NE(radar, nullptr);
    EHeightmapRadar::ClearBuffer();
  }
  void TearDown() override {
    EHeightmapRadar::ClearBuffer();
    TerrainEditorTest::TearDown();
  }
  bool ClickItem() {
    return radar->OnEvent(XEvent(editor_event::kClicked, radar->GetMenuItem(), 0, 0));
  }
  // The grey of picture pixel (x, y); -1 when its three bytes differ.
  static int Grey(int x, int y) {
    // A row is 512 pixels of three bytes, whatever the map's side: pixel (10, 20) starts at byte
    // (20 x 512 + 10) x 3 = 30750.
    const uint8_t* p = &EHeightmapRadar::GetBuffer()[(static_cast<size_t>(y) * 512 + x) * 3];
    return p[0] == p[1] && p[1] == p[2] ? p[0] : -1;
  }
  // Counts over the whole console log, so a test compares it with a count taken earlier.
  int ErrorLines() const {
    return static_cast<int>(
        std::count_if(console.lines.begin(), console.lines.end(),
                      [](const std::string& l) { return !l.empty() && l[0] == '?'; }));
  }

  EHeightmapRadar* radar = nullptr;
};

TEST_F(HeightmapRadarTest, TheEditMenuItemShowsAndHidesTheMapOverview) {
  XMenuItem* item = radar->GetMenuItem();
  ASSERT_NE(item, nullptr);
  const std::vector<std::string> items = Captions(main->GetEditMenu());
  EXPECT_NE(std::find(items.begin(), items.end(), "Show &heightmap[Ctrl+Shift+H]"), items.end());
  XWindow* window = radar->GetWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_STREQ(window->GetCaption().GetText(), "Map overview");
  EXPECT_EQ(window->GetRect().w, 260.0f);
  EXPECT_EQ(window->GetRect().h, 280.0f);
  EXPECT_FALSE(radar->IsShown());
  ASSERT_TRUE(ClickItem());
  EXPECT_TRUE(radar->IsShown());
  // Showing redraws the whole map.
  EXPECT_EQ(Grey(0, 0), 0x12);
  EXPECT_EQ(Grey(511, 511), 0x12);
  ASSERT_TRUE(ClickItem());
  EXPECT_FALSE(radar->IsShown());
  // The hide button hides it too.
  ASSERT_TRUE(ClickItem());
  EXPECT_TRUE(radar->OnEvent(XEvent(editor_event::kHideClicked, window, 0, 0)));
  EXPECT_FALSE(radar->IsShown());
  EXPECT_FALSE(radar->OnEvent(XEvent(editor_event::kChanged, window, 0, 0)));
}

TEST_F(HeightmapRadarTest, TheViewFillsTheClientAreaAndFollowsItsSize) {
  XWindow* window = radar->GetWindow();
  EHeightmapRadarView* view = radar->GetView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetParent(), window);
  const XRect client = window->GetClientRect();
  EXPECT_EQ(view->GetRect().x, client.x);
  EXPECT_EQ(view->GetRect().y, client.y);
  EXPECT_EQ(view->GetRect().w, client.w);
  EXPECT_EQ(view->GetRect().h, client.h);
  // The client rectangle above is a copy from before the resize, so the new size is compared with
  // one read afresh.
  window->ResizeBy(40.0f, 20.0f);
  view->OnParentResized();
  EXPECT_EQ(view->GetRect().w, window->GetClientRect().w);
  EXPECT_EQ(view->GetRect().h, window->GetClientRect().h);
}

TEST_F(HeightmapRadarTest, TheGreyIsTheHighByteAndTheRedrawIsCutAt512) {
  ASSERT_TRUE(ClickItem());
  Put(10, 20, 0xABCD);
  // The map has one column and one row more than the picture. Without the cut, (512, 5) would land
  // on pixel (0, 6) and (5, 512) beyond the end of the buffer.
  Put(512, 5, 0xFFFF);
  Put(5, 512, 0xFFFF);
  radar->Redraw(0, 0, kRadarSide, kRadarSide);
  EXPECT_EQ(Grey(10, 20), 0xAB);
  EXPECT_EQ(Grey(511, 5), 0x12);
  EXPECT_EQ(Grey(5, 511), 0x12);
  // A partial redraw changes its rectangle alone.
  Put(10, 20, 0x0100);
  Put(30, 30, 0x0200);
  // The last two arguments are a width and a height. The sample at (30, 30) has changed too, but
  // lies outside this 1 x 1 rectangle and keeps its old grey.
  radar->Redraw(10, 20, 1, 1);
  EXPECT_EQ(Grey(10, 20), 0x01);
  EXPECT_EQ(Grey(30, 30), 0x12);
}

TEST_F(HeightmapRadarTest, WhileHiddenTheBufferStaysAndPaintingRedrawsItWhenShown) {
  tool->GetDialog().SetMode(ETerrainBrushState::kSet);
  ASSERT_TRUE(tool->GetDialog().SetBrush(editor_test::kConstBrush));
  tool->GetDialog().SetStrength(0xF000);
  tool->GetDialog().SetSize(3);
  tool->BeginStroke();
  tool->Paint(100, 100);
  tool->EndStroke();
  for (int i = 0; i < 512 * 512 * 3; i += 997) EXPECT_EQ(EHeightmapRadar::GetBuffer()[i], 0);
  ASSERT_TRUE(ClickItem());
  // The constant brush is a hair below 1, so setting 0xF000 ends just under it, at a high byte of
  // 0xEF. The stroke was made while hidden; showing the window brings it into the picture.
  EXPECT_EQ(Grey(100, 100), 0xEF);
  tool->BeginStroke();
  tool->Paint(200, 200);
  tool->EndStroke();
  EXPECT_EQ(Grey(200, 200), 0xEF);
}

TEST_F(HeightmapRadarTest, AClickPlacesTheCameraKeepingItsStoredHeight) {
  ECamera camera;
  camera.SetPositionDirect(500.0f, 600.0f, 1200.0f);
  scene->SetSceneCamera(&camera);
  // The height is read back from the camera, not taken to be 1200, since the test is about the
  // click leaving it unchanged.
  const float height = camera.GetStoredPosition().z;
  EHeightmapRadarView* view = radar->GetView();
  const XRect r = view->GetRect();
  ASSERT_TRUE(view->HandleEvent(XEvent(XE_LBUTTONDOWN, nullptr, r.x, r.y)));
  // The view's top left corner is world (-16384, 16384) and its centre the origin: screen y grows
  // downwards while world y grows upwards.
  EXPECT_FLOAT_EQ(camera.GetStoredPosition().x, -16384.0f);
  EXPECT_FLOAT_EQ(camera.GetStoredPosition().y, 16384.0f);
  EXPECT_FLOAT_EQ(camera.GetStoredPosition().z, height);
  ASSERT_TRUE(view->HandleEvent(XEvent(XE_LBUTTONDOWN, nullptr, r.x + r.w / 2, r.y + r.h / 2)));
  EXPECT_NEAR(camera.GetStoredPosition().x, 0.0f, 0.01f);
  EXPECT_NEAR(camera.GetStoredPosition().y, 0.0f, 0.01f);
  EXPECT_FALSE(view->HandleEvent(XEvent(XE_LBUTTONUP, nullptr, r.x, r.y)));
  // The scene was given a pointer to a local camera, so it is detached before that camera goes out
  // of scope.
  scene->SetSceneCamera(nullptr);
}

TEST_F(HeightmapRadarTest, TheMarkerBlinksRedAndWhiteAtTheCamera) {
  ASSERT_TRUE(ClickItem());
  OstMatrix3x3_cl rotation;
  Ostra::Camera.Set(rotation, OstVector_cl(0.0f, 0.0f, 500.0f));
  EHeightmapRadarView* view = radar->GetView();
  const XRect r = view->GetRect();
  std::vector<uint32_t> colours;
  // The test sets the clock itself; the two ticks, half a second apart, fall into different phases
  // of the blink.
  for (uint32_t tick : {1200u, 1700u}) {
    input.now = tick;
    // Drops what was recorded for the previous tick, so the four lines counted below come from
    // this one draw.
    renderer.ops.clear();
    view->Draw();
    const std::vector<xgui_test::DrawOp> lines = renderer.Of("line");
    ASSERT_EQ(lines.size(), 4u);
    colours.push_back(lines[0].c[0]);
    // The 4 x 4 frame round the picture's centre.
    float minX = 1e9f, minY = 1e9f, maxY = -1e9f;
    for (const auto& line : lines) {
      minX = std::min({minX, line.x0, line.x1});
      minY = std::min({minY, line.y0, line.y1});
      maxY = std::max({maxY, line.y0, line.y1});
    }
    EXPECT_FLOAT_EQ(minX, r.x + r.w / 2 - 2.0f);
    EXPECT_FLOAT_EQ(minY, r.y + r.h / 2 - 2.0f);
    EXPECT_FLOAT_EQ(maxY, r.y + r.h / 2 + 2.0f);
  }
  EXPECT_EQ(colours, (std::vector<uint32_t>{0xFFFF0000u, 0xFFFFFFFFu}));
}

TEST_F(HeightmapRadarTest, ANewFlatHeightmapRedrawsTheWholeRadar) {
  ASSERT_TRUE(ClickItem());
  // With the window shown and the buffer back at 0, a grey of 0x12 can only come from the redraw
  // that the resize sets off.
  EHeightmapRadar::ClearBuffer();
  main->SetTerrainViewSize(kRadarSide, kRadarSide);
  EXPECT_EQ(Grey(256, 256), 0x12);
}

// A radar texture of another size is refused with one error line.
class RadarOfTheWrongSize : public HeightmapRadarTest {
 protected:
  // The base step runs first, so nothing it writes can replace the 64 x 32 picture put here.
  void BeforeStart() override {
    HeightmapRadarTest::BeforeStart();
    editor_test::WriteBytes(dataRoot / "base" / "Textures" / "radar_nos3tc.jpg",
                            image_test::JpegBytes(64, 32, [](int, int, unsigned char* rgb) {
                              rgb[0] = rgb[1] = rgb[2] = 9;
                            }));
  }
};

TEST_F(RadarOfTheWrongSize, WritesNothingAndSaysSoOnce) {
  const int before = ErrorLines();
  ASSERT_TRUE(ClickItem());
  EXPECT_EQ(ErrorLines(), before + 1);
  // A whole redraw would leave 0x12 everywhere, so a coarse sample is enough. The step 991 is no
  // multiple of 3, so it visits all three bytes of the pixels.
  for (int i = 0; i < 512 * 512 * 3; i += 991) EXPECT_EQ(EHeightmapRadar::GetBuffer()[i], 0);
}

}  // namespace
