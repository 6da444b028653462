/*
 * Shows the loading page with its briefing text and progress lamps, and draws frames on demand
 * while a load is under way. Callers use the static functions, which fetch the one screen from its
 * GUI slot and do nothing if it is absent. ShowLoading comes first, since progress is ignored
 * until the layout is loaded; each accepted progress step then presents a frame. The presenter is
 * a replaceable function pointer shared by all of these calls.
 */
#include "Gui/screens/CTrxLoadingScreen.h"

#include <algorithm>

#include "Gui/controls/UIStaticText.h"
#include "Gui/element/UIFindElement.h"
#include "Gui/manager/UIManager.h"
#include "Gui/screens/GuiManager.h"
#include "baselib/text/BLString.h"
#include "gfx/text/TextManager.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/game/OstVideo.h"

namespace {

void PresentFrame() {
  if (UIManager* manager = UIManager::Existing()) manager->Update();
  if (TextManager* text = TextManager::GetInstance()) text->ClearAll();
  Ostra::RenderScreenMasks();
  Ostra::Video.UpdateScreen();
}

// Never null: SetFramePresenter turns null into PresentFrame, so PresentOneFrame can call it
// unchecked.
void (*g_present)() = PresentFrame;

}  // namespace

void CTrxLoadingScreen::SetFramePresenter(void (*present)()) {
  g_present = present != nullptr ? present : PresentFrame;
}

void CTrxLoadingScreen::PresentOneFrame() {
  g_present();
}

bool CTrxLoadingScreen::LoadLayout() {
  if (!LoadFile(kLayoutFile)) return false;
  m_briefing = FindElement<UIStaticText>(*this, "briefing");
  // The ids are built from the index: lamp 2 is made of "load2on" and "load2off". Only the lit
  // half is put to sleep here, so the page starts with no lamp lit.
  for (int i = 0; i < kLamps; ++i) {
    m_on[i] = FindElement<UIElement>(*this, BLString("load%ion", i).GetText());
    m_off[i] = FindElement<UIElement>(*this, BLString("load%ioff", i).GetText());
    UISetAwake(m_on[i], false);
  }
  // Set last, so a layout that failed to load leaves the page unloaded and SetProgress does
  // nothing.
  m_loaded = true;
  return true;
}

void CTrxLoadingScreen::Clear() {
  m_loaded = false;
  m_briefing = nullptr;
  for (int i = 0; i < kLamps; ++i) m_on[i] = m_off[i] = nullptr;
  UIGamePage::Clear();
}

void CTrxLoadingScreen::SetBriefing(const char16_t* textKey) {
  if (m_briefing != nullptr) m_briefing->SetTextKey(textKey);
}

void CTrxLoadingScreen::SetProgress(int n) {
  if (!m_loaded) return;
  // Four lamps: a larger n would light lamps that do not exist.
  n = std::clamp(n, 0, kMaxProgress);
  // The count is one behind n: 0 and 1 light nothing, while 3 lights lamps 0 and 1. Lamps past the
  // count are put out again, so progress may also go back.
  for (int i = 0; i < kLamps; ++i) UISetAwake(m_on[i], i < n - 1);
  PresentOneFrame();
}

CTrxLoadingScreen* CTrxLoadingScreen::Get() {
  return GuiGetScreenAs<CTrxLoadingScreen>(GuiSlot::kLoadingScreen);
}

void CTrxLoadingScreen::ShowLoading(const char16_t* textKey) {
  CTrxLoadingScreen* screen = Get();
  if (screen == nullptr) return;
  // Another page shown meanwhile (the in-game page made while loading) took
  // it off the screen with its layout kept: shown again, not loaded twice.
  if (!screen->IsLoaded()) {
    screen->Open();
    if (!screen->IsLoaded()) return;  // the layout did not load
  } else if (screen->GetParent() == nullptr) {
    screen->Show();
  }
  screen->WakeUp();
  screen->BringToFront();
  screen->SetBriefing(textKey);
}

void CTrxLoadingScreen::HideLoading() {
  CTrxLoadingScreen* screen = Get();
  if (screen != nullptr && screen->IsLoaded()) screen->Close();
}

void CTrxLoadingScreen::ShowProgress(int n) {
  if (CTrxLoadingScreen* screen = Get()) screen->SetProgress(n);
}

// Unlike PresentOneFrame, this draws only while the page is loaded and on screen, so it can be
// called when no loading page is up.
void CTrxLoadingScreen::DrawLoadingFrame() {
  CTrxLoadingScreen* screen = Get();
  if (screen != nullptr && screen->IsLoaded() && screen->GetParent() != nullptr) PresentOneFrame();
}
