// Drawing a tree allocates nothing once its masks and texts exist: the
// placements are values on the stack. The binary counts every allocation
// through the global operator new (which this file replaces for the whole
// binary). So does the manager's frame with the mouse moving.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/manager/UICursor.h"
#include "Gui/manager/UIManager.h"
#include "Gui/services/UIInputServices.h"
#include "gui_test/GuiFixture.h"

namespace {
std::atomic<long> g_numNews{0};
}  // namespace

void* operator new(std::size_t size) {
  g_numNews.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  g_numNews.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
// These give back with free what their operator new took with malloc; g++
// judges the free against the operator new the pointer came from and calls
// it mismatched, which for the replacement itself it is not.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

class DrawAlloc : public gui_test::GuiTest {};

TEST_F(DrawAlloc, TenDrawsOfATwoHundredElementTreeAllocateNothingAfterTheFirst) {
  WriteBase("Fonts/t.def", gui_test::TestFontDef());
  pictures->files["base:Fonts/t.dds"] = gfx_test::Dds24(8, 4, 200);
  pictures->files["UI/Game/white4x4.dds"] = gfx_test::Dds24(4, 4, 255);
  gui_test::TestContainer root;
  root.SetRect(0, 0, 1024, 768);
  for (int i = 0; i < 200; ++i) {
    auto* e = new gui_test::TestElement;
    e->SetPos(static_cast<float>(i % 20) * 50, static_cast<float>(i / 20) * 70);
    e->SetRect(0, 0, 48, 64);
    Bitmap* b = BitmapManager::GetInstance()->GetBitmap("UI/Game/white4x4.dds", 1, 2);
    ASSERT_NE(b, nullptr);
    e->SetBitmap(b);
    root.AddChild(e);
  }
  UIPlacement top;
  top.SetRect(-1000, -1000, 3024, 2768);
  TextManager* text = TextManager::GetInstance();
  // The drawing is counted; the text manager's hand-over of the frame's
  // glyphs to the engine (ClearAll) is the engine layer's and is not.
  long drawing = 0;
  auto frame = [&] {
    long before = g_numNews.load();
    int end = root.Draw(top, -30000);
    drawing += g_numNews.load() - before;
    text->ClearAll();
    return end;
  };
  EXPECT_EQ(frame(), -30000 + 200);
  ASSERT_NE(text->GetFont(), nullptr);
  // The text manager keeps two glyph arrays per mask and fills them in
  // turn: the second frame gives the other one its room.
  frame();
  drawing = 0;
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(drawing, 0);
  EXPECT_TRUE(TakeLines().empty());
}

// A mouse that is there, in the foreground.
class Mouse : public UIInputServices {
 public:
  bool HasSystemMouse() override { return true; }
  bool IsMouseButtonPressed(int button) override { return button == 0 && left; }
  bool IsForeground() override { return true; }
  bool left = false;
};

TEST_F(DrawAlloc, AHundredManagerFramesOverTwoHundredButtonsAllocateNothingAfterTheFirst) {
  UIRegisterControlTypes();
  Mouse mouse;
  UIInputServices::Set(&mouse);
  UIManager* manager = UIManager::GetInstance();
  manager->Init();
  auto owned = std::make_unique<gui_test::PointCursor>();
  gui_test::PointCursor* cursor = owned.get();
  manager->SetCursor(std::move(owned));
  auto* dialog = new gui_test::TestContainer;
  dialog->SetRect(0, 0, 1024, 768);
  for (int i = 0; i < 200; ++i) {
    auto* b = new UIButton;
    b->SetPos(static_cast<float>(i % 20) * 50, static_cast<float>(i / 20) * 70);
    b->SetRect(0, 0, 48, 64);
    dialog->AddChild(b);
  }
  dialog->Show();
  long frames = 0;
  int focused = 0;
  for (int i = 0; i < 101; ++i) {
    cursor->x = (i * 37) % 1000, cursor->y = (i * 53) % 700;
    mouse.left = i % 7 == 3;
    long before = g_numNews.load();
    manager->Update();
    if (i > 0) frames += g_numNews.load() - before;
    if (manager->GetFocused() != nullptr) ++focused;
  }
  EXPECT_EQ(frames, 0);
  EXPECT_GT(focused, 50);  // the mouse went from button to button
  manager->DestroyElement(dialog);
  manager->Shutdown(nullptr);
  UIManager::DestroyInstance();
  UIInputServices::Set(nullptr);
  EXPECT_TRUE(TakeLines().empty());
}

}  // namespace
