/*
 * Shows the about window, opened from an entry it adds to the help menu and closed by its own
 * button. Menu and button clicks all arrive at OnEvent, which tells them apart by comparing the
 * sender with the controls found in the constructor. The website button starts an outside program
 * and logs a line if that fails.
 */
#include "editor/dialogs/EAboutDialog.h"

#include "baselib/console/BLConsole.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "gfx/engine/RendererVars.h"
#include "platform/Process.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XImage.h"
#include "xgui/controls/XMenu.h"
#include "xgui/controls/XWindow.h"

EAboutDialog::EAboutDialog(XMenu* helpMenu) {
  CreateEditorDialog(m_dialog, kLayout, kCaption, this, kEditorDialogFlags, 10, 10);
  m_ok = m_dialog.GetControlOf<XButton>("Ok");
  m_website = m_dialog.GetControlOf<XButton>("Website");
  if (XWindow* window = m_dialog.GetWindow()) {
    const XRect r = window->GetRect();
    // Half the screen less half the window: a window 300 wide on a 1024 wide screen lands at 512 -
    // 150 = 362.
    window->MoveTo(static_cast<float>(r_xres.GetInt()) / 2 - r.w / 2,
                   static_cast<float>(r_yres.GetInt()) / 2 - r.h / 2);
    // Placed as the layout's controls are: from the window's client area.
    m_logo = new XImage(XRect(50, 5, 128, 128), kLogo);
    window->AddChild(m_logo);
  }
  if (helpMenu != nullptr) {
    m_item = helpMenu->AddItem("&About");
    if (m_item != nullptr) m_item->SetEventHandler(this);
  }
}

bool EAboutDialog::OnEvent(const XEvent& event) {
  // A null sender is refused here because a control absent from the layout is null too and would
  // compare equal to it below.
  if (event.type != editor_event::kClicked || event.sender == nullptr) return false;
  if (event.sender == m_item) {
    ShowEditorWindow(GetWindow(), true);
  } else if (event.sender == m_ok) {
    ShowEditorWindow(GetWindow(), false);
  } else if (event.sender == m_website) {
    OpenWebsite();
  } else {
    return false;
  }
  return true;
}

void EAboutDialog::OpenWebsite() {
  const std::vector<std::string> arguments{kWebsite};
  int pid = -1;
  // A starter that has been set replaces the platform's launch entirely, so only a process started
  // here is detached.
  if (m_starter) {
    pid = m_starter(kOpener, arguments);
  } else {
    pid = platform::StartProgram(kOpener, arguments);
    platform::DetachProcess(pid);
  }
  if (pid < 0) BLGetConsole()->PrintLog("!Could not open %s", kWebsite);
}
