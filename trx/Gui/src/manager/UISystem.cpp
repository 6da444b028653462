// The UI system's start-up and shut-down, the UI context and the manager's
// Init and Shutdown.
#include <new>

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/element/UIStyleSheet.h"
#include "Gui/element/UIVars.h"
#include "Gui/manager/HUDManager.h"
#include "Gui/manager/UIContext.h"
#include "Gui/manager/UICursor.h"
#include "Gui/manager/UIManager.h"
#include "Gui/services/UIInputServices.h"
#include "baselib/core/BLError.h"
#include "baselib/system/BLTimer.h"
#include "baselib/system/BLTimerManager.h"
#include "baselib/system/UpdateChain.h"
#include "framework/actions/ActionDispatcher.h"
#include "gfx/draw/LoadProgressNotifier.h"
#include "world/view/EViewServices.h"

namespace {

BLTimer* g_uiTimer = nullptr;
// Created by InitSystem and deleted by ShutdownSystem; Init and Shutdown only switch it in and
// out.
UIContext* g_uiContext = nullptr;

// The cursor as the world's view code sees it (the scene lens reads its
// position): the manager's cursor while the manager is up.
class UIWorldCursor : public EUICursor {
 public:
  // Gives screen pixels, not UI units, and 0,0 while there is no manager or cursor.
  void GetPosition(float& x, float& y) const override {
    x = 0, y = 0;
    UIManager* manager = UIManager::Existing();
    if (manager == nullptr || manager->GetCursor() == nullptr) return;
    int px = 0, py = 0;
    manager->GetCursor()->GetPosition(px, py);
    x = static_cast<float>(px), y = static_cast<float>(py);
  }
  void Show() override {
    UIManager* manager = UIManager::Existing();
    if (manager != nullptr && manager->GetCursor() != nullptr) manager->GetCursor()->Show();
  }
  void Hide() override {
    UIManager* manager = UIManager::Existing();
    if (manager != nullptr && manager->GetCursor() != nullptr) manager->GetCursor()->Hide();
  }
};

UIWorldCursor g_worldCursor;

void ShowHud(bool visible) {
  if (visible)
    HUDManager::GetInstance()->ShowAll();
  else
    HUDManager::GetInstance()->HideAll();
}

void NotifyUserInterface(bool on) {
  LoadProgressNotifier::GetInstance()->Notify(LoadProgressNotifier::kUserInterface, &on);
}

}  // namespace

// Last step of a navigation key's way: dispatcher, active context, then the manager.
void UIContext::OnAction(int id, float value) {
  UIManager::GetInstance()->OnAction(id, value);
}

// Sets up what lasts across several Init and Shutdown pairs. The timer and the context are made
// only if absent. Until Init runs, the manager's Update returns at once, although the frame
// callback is already in place.
bool UIManager::InitSystem() {
  // In the order the layouts' types come (the text and bitmap elements join
  // before the buttons).
  UIRegisterBaseElementTypes();
  UIRegisterControlTypes();
  if (g_uiTimer == nullptr) g_uiTimer = BLTimerManager::GetInstance()->CreateTimer(1000);
  if (g_uiContext == nullptr) g_uiContext = new UIContext;
  GetInstance();
  HUDManager::GetInstance()->Init();
  UISetHudVisibilityHandler(ShowHud);
  // Bound to nothing by default: each runs its id through the dispatcher,
  // which hands it to the current context.
  ActionDispatcher* dispatcher = ActionDispatcher::GetInstance();
  const struct {
    int id;
    const char* name;
  } kNavigation[] = {{kActionNextControl, "next_control"},
                     {kActionClickControl, "click_control"},
                     {kActionPrevControl, "prev_control"}};
  for (const auto& action : kNavigation) {
    int id = action.id;
    // The id is captured by value because the loop variable and the table are gone when the action
    // fires.
    dispatcher->Add(id, action.name, [id](float value) {
      if (ActionDispatcher* d = ActionDispatcher::Existing()) d->Execute(id, value);
    });
  }
  // Added last, when the timer, the manager and the HUD that the callback uses exist.
  UpdateChain::GetInstance()->Add(FrameCallback);
  return true;
}

void UIManager::ShutdownSystem() {
  // Removed first, so no frame runs while the parts below are taken down.
  if (UpdateChain* chain = UpdateChain::GetInstance()) chain->Remove(FrameCallback);
  UISetHudVisibilityHandler(nullptr);
  // Must come before Clear, which leaves no items to hide.
  HUDManager::GetInstance()->HideAll();
  HUDManager::GetInstance()->Clear();
  delete g_uiContext;
  g_uiContext = nullptr;
  if (g_uiTimer != nullptr) BLTimerManager::GetInstance()->DestroyTimer(g_uiTimer);
  g_uiTimer = nullptr;
}

UIContext* UIManager::GetContext() {
  return g_uiContext;
}

// The delta is refreshed first because the tooltip fade inside the manager's Update reads it
// through GetFrameSeconds. The HUD runs after the UI, and also while the manager is not
// initialised.
int UIManager::FrameCallback() {
  if (g_uiTimer != nullptr) g_uiTimer->UpdateDelta();
  if (UIManager* manager = Existing()) manager->Update();
  HUDManager::GetInstance()->Update();
  return 0;
}

float UIManager::GetFrameSeconds() {
  return g_uiTimer != nullptr ? g_uiTimer->GetDeltaSeconds() : 0.0f;
}

// The cast makes the division keep its fraction: 2500 ticks at a resolution of 1000 give 2.5.
// Without a timer the time is 0.
double UIManager::GetTime() {
  if (g_uiTimer == nullptr || g_uiTimer->GetResolution() <= 0) return 0.0;
  return static_cast<double>(g_uiTimer->GetTickCount()) / g_uiTimer->GetResolution();
}

void UIManager::Init() {
  m_initialised = true;
  m_keyboardCaptured = false;
  m_captureElement = nullptr;
  NotifyUserInterface(true);
  // The variable is read only here, so a change of it takes effect at the next Init.
  UICursor* cursor = ui_hardwarecursor.GetInt() != 0
                         ? static_cast<UICursor*>(new (std::nothrow) UIHardwareCursor)
                         : static_cast<UICursor*>(new (std::nothrow) UISoftwareCursor);
  if (cursor == nullptr) {
    BLError("Out of memory", 1, __FILE__, __LINE__);
  } else {
    m_cursor.reset(cursor);
    m_cursor->Init();
    // The cursor's own Init tries to show it; this hides it again if the root has no children yet.
    UpdateCursorVisibility();
  }
  EUICursor::Set(&g_worldCursor);
  ActionDispatcher* dispatcher = ActionDispatcher::GetInstance();
  // Must be read before the UI's context is activated, as Shutdown goes back to it when given no
  // other.
  m_previousContext = dispatcher->GetActiveContext();
  if (g_uiContext != nullptr) dispatcher->ActivateContext(g_uiContext);
}

// Undoes Init, and a second call returns at once. The elements are hidden while the cursor still
// exists, since hiding them may update its visibility. The caller's context, if given, wins over
// the one saved by Init.
void UIManager::Shutdown(ActionContext* restore) {
  if (!m_initialised) return;
  // Bounded by the children there are: a Hide that keeps its element shown
  // must not hold the shut-down.
  for (size_t n = m_root.GetChildren().size(); n > 0 && !m_root.GetChildren().empty(); --n)
    m_root.GetChildren().front()->Hide();
  // Comes before the reset, which destroys the cursor object.
  if (m_cursor != nullptr) m_cursor->Shutdown();
  m_cursor.reset();
  // Withdrawn only if the view code still uses this one.
  if (EUICursor::Get() == &g_worldCursor) EUICursor::Set(nullptr);
  m_initialised = false;
  ActionContext* context = restore != nullptr ? restore : m_previousContext;
  if (context != nullptr) ActionDispatcher::GetInstance()->ActivateContext(context);
  m_previousContext = nullptr;
  UIInputServices::Get()->SetInputMode(0);
  NotifyUserInterface(false);
}
