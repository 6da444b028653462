// CTrxLoadingScreen: the page over the screen while a map and its scene load
// ("base:UI/Game/loading.xml"): a briefing text and four progress lamps
// ("load%ion" lit over "load%ioff" unlit). The main loop does not run while
// loading, so every progress step draws and presents one frame at once. The
// GUI manager's InitMainMenu makes it; the Game's loading sequences show it
// with a text, step its progress and hide it through the static calls, which
// do nothing while the GUI manager has none.
#pragma once

#include "Gui/widgets/UISlidingDialog.h"

class UIElement;
class UIStaticText;

class CTrxLoadingScreen : public UIGamePage {
 public:
  static constexpr const char* kLayoutFile = "base:UI/Game/loading.xml";
  static constexpr int kLamps = 4;
  static constexpr int kMaxProgress = 5;

  // The nine elements found, the lit lamps hidden.
  bool LoadLayout() override;
  void Clear() override;

  void SetBriefing(const char16_t* textKey);
  // n clamped to 0..5: the first n - 1 lamps lit, then one frame drawn and
  // presented. Nothing before the layout is loaded.
  void SetProgress(int n);
  bool IsLoaded() const { return m_loaded; }

  // What draws and presents the frame: the UI manager's update, the text
  // manager's queued texts, the screen masks, the present. Tests put a
  // counter in; null puts the engine's back.
  static void SetFramePresenter(void (*present)());
  // One frame drawn and presented at once (also the loading-save-game
  // box's, while a save game loads).
  static void PresentOneFrame();

  // The GUI manager's loading screen, or null.
  static CTrxLoadingScreen* Get();
  // Opened (its layout loaded, awake) unless it is, in front of the other
  // screens, with the text of the key as its briefing.
  static void ShowLoading(const char16_t* textKey);
  // Closed: its layout and pictures go until the next Show.
  static void HideLoading();
  // SetProgress of the GUI manager's loading screen.
  static void ShowProgress(int n);
  // One frame at once while the GUI manager's loading screen is shown
  // (the loading sequences draw a few before their work).
  static void DrawLoadingFrame();

 private:
  UIStaticText* m_briefing = nullptr;
  UIElement* m_on[kLamps] = {};
  UIElement* m_off[kLamps] = {};
  bool m_loaded = false;
};
