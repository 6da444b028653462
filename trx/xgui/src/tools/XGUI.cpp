/*
 * Starts, draws, updates and shuts down the GUI. XGUIInit fills in whichever shared objects are
 * not set yet and notes in g_made most of those it created, so that XGUIDestroy can leave the
 * others alone. Each frame XGUIFrameCallback feeds input to the desktop, while XGUIDraw renders it
 * separately.
 */
#include "xgui/tools/XGUI.h"

#include "baselib/console/BLConsole.h"
#include "baselib/system/UpdateChain.h"
#include "gfx/draw/GFX2D.h"
#include "xgui/desktop/XDesktop.h"
#include "xgui/desktop/XInputSource.h"
#include "xgui/desktop/XInputState.h"
#include "xgui/dialogs/XFileRequester.h"
#include "xgui/dialogs/XMessageBox.h"
#include "xgui/draw/XRenderer.h"
#include "xgui/draw/XSkin.h"
#include "xgui/tools/XConsoleWindow.h"
#include "xgui/tools/XGUIMainMenu.h"

namespace {

// What start-up made itself, so that shut-down deletes only that.
struct Made {
  XRenderer* renderer = nullptr;
  XSkin* skin = nullptr;
  XDesktop* desktop = nullptr;
  bool inputSource = false;
};
Made g_made;

}  // namespace

bool XGUIInit() {
  BLGetConsole()->PrintLog("Init XGUI...");
  // The key names of captions are a fixed table: nothing to build.
  if (XGetInputSource() == nullptr) {
    XSetInputSource(XGetInputManagerSource());
    g_made.inputSource = true;
  }
  XGetInputState().Reset();
  if (XGetRenderer() == nullptr) {
    g_made.renderer = new XRenderer;
    XSetRenderer(g_made.renderer);
  }
  if (XGetSkin() == nullptr) {
    g_made.skin = new XSkin;
    XSetSkin(g_made.skin);
  }
  // Needed before the main menu, whose constructor attaches its menu bar to the desktop.
  if (XGetDesktop() == nullptr) g_made.desktop = new XDesktop;
  if (XGUIMainMenu::Peek() == nullptr) XGUIMainMenu::GetInstance()->CreateTools();
  // Added after the input manager's device update, which start-up added
  // before: the desktop reads this frame's input.
  UpdateChain::GetInstance()->Add(&XGUIFrameCallback);
  // The two dialogs are not recorded in g_made: XGUIDestroy deletes whichever ones are installed.
  if (XGetFileRequester() == nullptr) XSetFileRequester(new XFileRequester);
  if (XGetMessageBox() == nullptr) XSetMessageBox(new XMessageBox);
  return true;
}

void XGUIDestroy() {
  BLGetConsole()->PrintLog("Destroy XGUI...");
  // The callback goes first, so no frame runs on a half-dismantled GUI; the menu goes before the
  // desktop because its destructor detaches the bar from it.
  UpdateChain::GetInstance()->Remove(&XGUIFrameCallback);
  XGUIMainMenu::Destroy();
  delete XGetMessageBox();
  XSetMessageBox(nullptr);
  delete XGetFileRequester();
  XSetFileRequester(nullptr);
  delete g_made.desktop;
  if (g_made.skin != nullptr) {
    XSetSkin(nullptr);
    delete g_made.skin;
  }
  if (g_made.inputSource) XSetInputSource(nullptr);
  if (g_made.renderer != nullptr) {
    XSetRenderer(nullptr);
    delete g_made.renderer;
  }
  g_made = Made();
}

void XGUIDraw() {
  XDesktop* desktop = XGetDesktop();
  if (desktop == nullptr || !desktop->GetVisibleFlag()) return;
  GFX2D* gfx = GFX2D::GetInstance();
  gfx->Begin(true);
  desktop->Render();
  gfx->End();
}

int XGUIFrameCallback() {
  if (XGUIMainMenu* menu = XGUIMainMenu::Peek()) {
    // Done even while the desktop is hidden, so lines from other threads still reach the view.
    if (XConsoleWindow* console = menu->GetConsoleWindow()) console->Update();
  }
  XDesktop* desktop = XGetDesktop();
  if (desktop != nullptr && desktop->GetVisibleFlag() && desktop->IsActive())
    desktop->ProcessInput();
  return 0;
}
