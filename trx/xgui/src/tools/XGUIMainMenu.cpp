/*
 * Owns the menu bar and the tool windows, and switches the whole GUI on and off with the control
 * named in s_guikey. CreateTools puts the console window in place of the program's console, and
 * the destructor hands the lines and the role back. Toggle, reached through the key binding, goes
 * through SetActive, which keeps the desktop's visibility and the input mode in step.
 */
#include "xgui/tools/XGUIMainMenu.h"

#include "baselib/app/BLApp.h"
#include "baselib/console/BLConsole.h"
#include "baselib/console/BLConsoleVar.h"
#include "input/manager/InputManager.h"
#include "xgui/controls/XMenu.h"
#include "xgui/desktop/XDesktop.h"
#include "xgui/tools/DlgEdit.h"
#include "xgui/tools/XConsoleWindow.h"
#include "xgui/tools/XParticleEditor.h"
#include "xgui/tools/XVideoSettings.h"

BLConsoleVar s_guikey("s_guikey", "Keyboard0.F11", BLConsoleVar::kPersistent, nullptr);

namespace {

constexpr const char* kDefaultGuiKey = "Keyboard0.F11";

// Never null, since SetQuitFunction turns null into BLQuit; OnEvent can call it unchecked.
void (*g_quit)() = &BLQuit;

}  // namespace

XGUIMainMenu* XGUIMainMenu::GetInstance() {
  return BLSingletonOf<XGUIMainMenu>::Get();
}

XGUIMainMenu* XGUIMainMenu::Peek() {
  return BLSingletonOf<XGUIMainMenu>::Peek();
}

void XGUIMainMenu::Destroy() {
  BLSingletonOf<XGUIMainMenu>::Destroy();
}

XGUIMainMenu::XGUIMainMenu() {
  XDesktop* desktop = XGetDesktop();
  m_menuBar = new XMenuBar;
  if (desktop != nullptr) desktop->SetMenuBar(m_menuBar);
  m_gameMenu = m_menuBar->AddMenu(new XMenu("&Game"));
  m_toolsMenu = m_menuBar->AddMenu(new XMenu("&Tools"));
  m_quitItem = m_gameMenu->AddItem("&Quit[Ctrl+Q]");
  m_quitItem->SetEventHandler(this);
  const bool visible = desktop != nullptr && desktop->GetVisibleFlag();
  // Set to the opposite on purpose: SetActive returns early when nothing changes, and this first
  // call has to bring the input mode in line with the desktop.
  m_active = !visible;
  SetActive(visible);
  s_guikey.SetCallback(&XGUIMainMenu::OnGuiKeyChange);
  if (!BindToggle(s_guikey.GetString())) s_guikey.SetString(kDefaultGuiKey);
}

XGUIMainMenu::~XGUIMainMenu() {
  // Detached first, so that later changes of the variable no longer reach a menu that is being
  // destroyed.
  s_guikey.SetCallback(nullptr);
  if (InputManager* input = InputManager::Peek()) {
    if (input->FindControl(s_guikey.GetString()) != nullptr)
      input->HardUnbind(s_guikey.GetString());
  }
  // If another console has been installed since, it stays in place and nothing is copied back.
  if (m_console != nullptr && BLGetConsole() == m_console) {
    // The console the window replaced belongs to its maker (the base
    // library deletes its own at shut-down): it takes the lines back and is
    // the program's console again before the window goes.
    BLConsole* back = m_replaced != nullptr ? m_replaced : BLGetStartupConsole();
    // The mirror can be the very console that takes the lines back, so forwarding ends before the
    // copy.
    m_console->SetMirror(nullptr);
    back->CopyFrom(*m_console);
    BLSetConsole(back == BLGetStartupConsole() ? nullptr : back);
  }
  delete m_console;
  m_console = nullptr;
  delete m_dialogEditor;
  m_dialogEditor = nullptr;
  delete m_videoSettings;
  m_videoSettings = nullptr;
  delete m_particleEditor;
  m_particleEditor = nullptr;
  // The bar's items have the front end as handler: the bar goes with it.
  if (XDesktop* desktop = XGetDesktop()) {
    if (desktop->GetMenuBar() == m_menuBar) desktop->SetMenuBar(nullptr);
    desktop->RemoveChild(m_menuBar);
  }
  delete m_menuBar;
  m_menuBar = nullptr;
}

void XGUIMainMenu::CreateTools() {
  if (m_console != nullptr) return;
  m_console = new XConsoleWindow(m_toolsMenu);
  m_replaced = BLGetConsole();
  // Lines printed before the window existed are carried over, so the start-up log can be read in
  // it.
  m_console->CopyFrom(*m_replaced);
  // The start-up console shows nothing; any other (the terminal) goes on
  // showing the lines.
  // The window took the output callback over: the mirror calls it no more
  // (it gets it back with the lines at shut-down).
  if (m_replaced != BLGetStartupConsole()) {
    m_replaced->SetOutputCallback(nullptr);
    m_console->SetMirror(m_replaced);
  }
  BLSetConsole(m_console);
  m_dialogEditor = new DlgEdit(m_toolsMenu);
  m_videoSettings = new XVideoSettings(m_gameMenu);
  m_particleEditor = new XParticleEditor(m_toolsMenu);
  // Activate moves the window to the front and gives its input field the focus; hiding it
  // afterwards leaves the tool closed at start.
  m_console->Activate();
  m_console->Show(false);
}

void XGUIMainMenu::SetActive(bool active) {
  if (active == m_active) return;
  m_active = active;
  if (XDesktop* desktop = XGetDesktop()) desktop->SetVisible(active);
  if (InputManager* input = InputManager::Peek()) input->SetMode(active ? 1 : 0);
}

void XGUIMainMenu::SetQuitFunction(void (*quit)()) {
  g_quit = quit != nullptr ? quit : &BLQuit;
}

void XGUIMainMenu::Toggle(float value) {
  // Only a positive value toggles, so a control that reports 0 on release does not switch the GUI
  // straight back.
  if (value <= 0.0f) return;
  SetActive(!m_active);
  // If the console was the focused window, its input field gets the typing focus again when the
  // GUI returns.
  if (m_active && m_console != nullptr && m_console->IsActive()) m_console->Activate();
}

bool XGUIMainMenu::OnEvent(const XEvent& e) {
  if (e.type == XN_CLICKED && e.sender != nullptr && e.sender == m_quitItem) {
    g_quit();
    return true;
  }
  return false;
}

bool XGUIMainMenu::BindToggle(const char* control) {
  InputManager* input = InputManager::Peek();
  // The menu is looked up at each call instead of being captured, so a binding that outlives it
  // does nothing.
  return input != nullptr && control != nullptr && input->HardBind(control, [](float value) {
    if (XGUIMainMenu* menu = XGUIMainMenu::Peek()) menu->Toggle(value);
  });
}

bool XGUIMainMenu::OnGuiKeyChange(BLConsoleVar* var, int phase, const char* value) {
  if (phase != BLConsoleVar::kBeforeChange) return true;
  XGUIMainMenu* menu = Peek();
  if (menu == nullptr || value == nullptr) return true;
  const BLString old = var->GetString();
  // Names that differ only in case count as the same key. Going on would bind the control and then
  // unbind it again under its old name.
  if (BLStrICmp(old.GetText(), value) == 0) return false;
  // The new key is bound before the old one is released: if binding fails, the old key keeps
  // working.
  if (!menu->BindToggle(value)) return false;
  InputManager* input = InputManager::Peek();
  if (input != nullptr && input->FindControl(old.GetText()) != nullptr)
    input->HardUnbind(old.GetText());
  return true;
}
