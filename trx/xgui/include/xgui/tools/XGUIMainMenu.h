// XGUIMainMenu: the toolkit's front end: the menu bar with "&Game" (its
// "&Quit[Ctrl+Q]" ends the main loop) and "&Tools", the tools behind them,
// and the switch that shows or hides the whole toolkit, bound straight to
// the input control named by s_guikey (F11 by default). While the toolkit
// is active its desktop shows and takes input and the input manager is in
// text mode (1), so the game's actions do not fire; inactive, mode 0.
//
// A singleton made on first use, after the desktop; XGUIDestroy deletes it
// (marking it destroyed first). Main thread only.
#pragma once

#include "baselib/system/BLSingleton.h"
#include "xgui/core/XEvent.h"

class BLConsole;
class BLConsoleVar;
class XConsoleWindow;
class XMenu;
class XMenuBar;
class XMenuItem;
class XVideoSettings;
class XParticleEditor;
class DlgEdit;

// The input control that switches the toolkit on and off (string,
// "Keyboard0.F11", saved with the configuration). A change to a control that
// cannot be bound is refused.
extern BLConsoleVar s_guikey;

class XGUIMainMenu : public BLSingleton, public XEventHandler {
 public:
  static XGUIMainMenu* GetInstance();
  // The front end when it exists; never makes one.
  static XGUIMainMenu* Peek();
  // Marks the singleton destroyed, then deletes it.
  static void Destroy();

  // The console window becomes the program's console, taking over the
  // installed console's lines (that console is kept, and is installed again
  // at destruction); then the tools; the console ends hidden.
  void CreateTools();
  // Shows or hides the desktop and sets the input mode; nothing when a is
  // the current state.
  void SetActive(bool active);
  bool IsActive() const { return m_active; }
  bool OnEvent(const XEvent& event) override;

  // The switch bound to s_guikey: a press (value > 0) inverts the state.
  void Toggle(float value);
  // What the quit item runs: the base library's BLQuit, or a test's own;
  // null restores BLQuit.
  static void SetQuitFunction(void (*quit)());

  XMenuBar* GetMenuBar() const { return m_menuBar; }
  XMenu* GetGameMenu() const { return m_gameMenu; }
  XMenu* GetToolsMenu() const { return m_toolsMenu; }
  XMenuItem* GetQuitItem() const { return m_quitItem; }
  XConsoleWindow* GetConsoleWindow() const { return m_console; }
  XVideoSettings* GetVideoSettings() const { return m_videoSettings; }
  DlgEdit* GetDialogEditor() const { return m_dialogEditor; }
  XParticleEditor* GetParticleEditor() const { return m_particleEditor; }

 private:
  template <class T>
  friend class BLSingletonOf;
  XGUIMainMenu();
  ~XGUIMainMenu() override;

  static bool OnGuiKeyChange(BLConsoleVar* var, int phase, const char* value);
  bool BindToggle(const char* control);

  XMenuBar* m_menuBar = nullptr;
  XMenu* m_gameMenu = nullptr;
  XMenu* m_toolsMenu = nullptr;
  XMenuItem* m_quitItem = nullptr;
  XConsoleWindow* m_console = nullptr;
  XVideoSettings* m_videoSettings = nullptr;
  DlgEdit* m_dialogEditor = nullptr;
  XParticleEditor* m_particleEditor = nullptr;
  // The console the window replaced; not owned.
  BLConsole* m_replaced = nullptr;
  bool m_active = false;
};
