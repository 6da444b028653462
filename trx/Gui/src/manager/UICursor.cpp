/*
 * Provides the mouse cursor in two forms behind one interface: the system's own cursor, and a
 * bitmap mask moved by the mouse deltas. The base class keeps the state in m_visible and calls
 * DoShow or DoHide only when it has to change. The software form makes its mask on demand, because
 * none can be made before a video mode is set.
 */
#include "Gui/manager/UICursor.h"

#include <algorithm>

#include "Gui/services/UIInputServices.h"
#include "baselib/console/BLConsole.h"
#include "gfx/draw/Bitmap.h"
#include "gfx/engine/RendererVars.h"
#include "ostra71/game/OstVideo.h"

UICursor::~UICursor() = default;

bool UICursor::Init() {
  m_visible = DoShow();
  return true;
}

void UICursor::Shutdown() {}
void UICursor::Update() {}

bool UICursor::SetImage(const char* /*file*/, int /*hotSpotX*/, int /*hotSpotY*/) {
  return false;
}

void UICursor::Freeze() {}
void UICursor::Unfreeze() {}

void UICursor::Show() {
  // The flag takes DoShow's result, so a show that failed is tried again by the next Show.
  if (!m_visible) m_visible = DoShow();
}

void UICursor::Hide() {
  if (m_visible) m_visible = !DoHide();
}

bool UIHardwareCursor::DoShow() {
  UIInputServices* input = UIInputServices::Get();
  if (!input->HasSystemMouse()) return false;
  input->SetMouseExclusive(false);
  // The display count may start far below 0; each call moves it by one.
  for (int i = 0; i < 64 && input->ShowCursor(true) < 0; ++i) {
  }
  return true;
}

bool UIHardwareCursor::DoHide() {
  UIInputServices* input = UIInputServices::Get();
  if (input->HasSystemMouse()) {
    input->SetMouseExclusive(true);
    // Stops at the first negative count: from 1 the calls give 0, then -1. The bound of 64 ends
    // the loop if the count does not fall.
    for (int i = 0; i < 64 && input->ShowCursor(false) >= 0; ++i) {
    }
  }
  return true;
}

void UIHardwareCursor::GetPosition(int& x, int& y) {
  UIInputServices::Get()->GetCursorPosition(x, y);
}

UISoftwareCursor::~UISoftwareCursor() {
  ReleaseMask();
}

void UISoftwareCursor::ReleaseMask() {
  if (m_mask == nullptr) return;
  Bitmap* mask = m_mask;
  m_mask = nullptr;
  mask->Release();
}

Bitmap* UISoftwareCursor::EnsureMask() {
  // m_created marks an attempt, not a success, so a missing image is looked up and logged once.
  // The return for a missing video mode comes before the flag is set, so that case is retried.
  if (m_created) return m_mask;
  // The renderer is ready for screen masks once a video mode is set.
  if (!Ostra::Video.HasMode()) return nullptr;
  m_created = true;
  m_mask = BitmapManager::GetInstance()->GetBitmap(m_file, Bitmap::kKindPlain, 2);
  if (m_mask == nullptr) {
    BLGetConsole()->PrintLog("?Could not find software mouse cursor image '%s'\n", m_file);
    return nullptr;
  }
  m_mask->AddRef();
  m_mask->SetTransparency(2, 1.0f);
  m_mask->SetOrder(kOrder);
  // The hot spot must lie on the cursor position: at 100,50 with a hot spot of 4,2 the mask goes
  // to 96,48.
  m_mask->SetPos(static_cast<float>(m_x - m_hotSpotX), static_cast<float>(m_y - m_hotSpotY));
  m_mask->SetVis(m_visible);
  return m_mask;
}

bool UISoftwareCursor::Init() {
  m_x = r_xres.GetInt() / 2;
  m_y = r_yres.GetInt() / 2;
  EnsureMask();
  m_visible = DoShow();
  return true;
}

bool UISoftwareCursor::DoShow() {
  Bitmap* mask = EnsureMask();
  if (mask == nullptr) return false;
  mask->SetVis(true);
  return true;
}

bool UISoftwareCursor::DoHide() {
  if (m_mask != nullptr) m_mask->SetVis(false);
  return true;
}

void UISoftwareCursor::Shutdown() {
  ReleaseMask();
}

void UISoftwareCursor::GetPosition(int& x, int& y) {
  x = m_x, y = m_y;
}

void UISoftwareCursor::Update() {
  UIInputServices* input = UIInputServices::Get();
  if (m_frozen || !input->HasSystemMouse() || m_mask == nullptr || !m_visible) return;
  // std::clamp needs an upper bound not below the lower one, and a resolution of 0 would otherwise
  // give -1.
  int maxX = std::max(0, r_xres.GetInt() - 1), maxY = std::max(0, r_yres.GetInt() - 1);
  m_x = std::clamp(m_x + static_cast<int>(input->GetScaledDeltaX()), 0, maxX);
  m_y = std::clamp(m_y + static_cast<int>(input->GetScaledDeltaY()), 0, maxY);
  m_mask->SetPos(static_cast<float>(m_x - m_hotSpotX), static_cast<float>(m_y - m_hotSpotY));
}

// Returns false, keeping the old hot spot too, if the same file name, compared without case,
// already has a mask.
bool UISoftwareCursor::SetImage(const char* file, int hotSpotX, int hotSpotY) {
  if (m_mask != nullptr && BLStrICmp(m_file, file != nullptr ? file : "") == 0) return false;
  ReleaseMask();
  m_file = file != nullptr ? file : "";
  m_hotSpotX = hotSpotX, m_hotSpotY = hotSpotY;
  // Lets EnsureMask try again, even after an earlier image failed.
  m_created = false;
  EnsureMask();
  return true;
}
