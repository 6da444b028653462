// The Game control's interface keys (GameKeyServices) answered by the
// in-game screens of the GUI manager's slots: the menu key toggles the main
// menu (in free play the quit dialog, which the Game pauses and resumes
// itself), the objectives and department keys the navigator's toggles, the
// pause key the pause page, and a changed speed the navigator's speed text.
// A screen that is not made answers as none. The camera's pointer is the
// interface cursor and the system mouse: the cursor's position, image and
// freeze, the wheel, the orbit buttons and keys, the in-game menu and the
// command menu's scroll lock.
#include "Game/control/GameCameraInput.h"
#include "Game/control/GameInputActions.h"
#include "GameSubsystems.h"
#include "Gui/element/UIVars.h"
#include "Gui/manager/UICursor.h"
#include "Gui/manager/UIManager.h"
#include "Gui/screens/CTrxNavigator.h"
#include "Gui/screens/CTrxPopUpMenu.h"
#include "Gui/screens/CTrxTips.h"
#include "Gui/screens/GuiManager.h"
#include "Gui/services/UIGameServices.h"
#include "Gui/widgets/UISlidingDialog.h"
#include "input/devices/DeviceMouse.h"
#include "input/manager/InputManager.h"

namespace {

CTrxNavigator* KeyNavigator() {
  return GuiGetScreenAs<CTrxNavigator>(GuiSlot::kNavigator);
}

constexpr GuiSlot kKeyBrowsers[4] = {GuiSlot::kBrowserFireDept, GuiSlot::kBrowserThw,
                                     GuiSlot::kBrowserPolice, GuiSlot::kBrowserAmbulance};

class ScreenKeys final : public GameKeyServices {
 public:
  bool IsVehicleBrowserShown() const override {
    for (GuiSlot slot : kKeyBrowsers) {
      const auto* browser = GuiGetScreenAs<UISlidingDialog>(slot);
      if (browser != nullptr && browser->GetParent() != nullptr && browser->IsUIElementShown())
        return true;
    }
    return false;
  }
  bool IsVehicleBrowserDisabled() const override { return ::IsVehicleBrowserDisabled(); }
  void ShowGameSpeed(float /*speed*/) override {
    if (CTrxNavigator* navigator = KeyNavigator()) navigator->UpdateSpeedText();
  }
  void ClosePopupMenu() override {
    auto* popup = GuiGetScreenAs<CTrxPopUpMenu>(GuiSlot::kPopupMenu);
    if (popup != nullptr && popup->IsOpen()) popup->Close();
  }
  void SetDefaultCursor() override {
    const auto* popup = GuiGetScreenAs<CTrxPopUpMenu>(GuiSlot::kPopupMenu);
    UIManager* manager = UIManager::Existing();
    UICursor* cursor = manager != nullptr ? manager->GetCursor() : nullptr;
    if (popup != nullptr && cursor != nullptr && popup->GetDefaultCursor().Length() > 0)
      cursor->SetImage(popup->GetDefaultCursor().GetText(), 0, 0);
  }
  void ToggleIngameMenu() override {
    if (CTrxNavigator* navigator = KeyNavigator()) navigator->ToggleMainMenu();
  }
  // The Game pauses when this answers true and resumes otherwise, so the
  // dialog only wakes and sleeps here.
  bool ToggleFreeplayMenu() override {
    CTrxFreeplayQuit& quit = TheFreeplayQuit();
    if (quit.GetParent() == nullptr) return false;
    if (!quit.IsSleeping()) {
      quit.Sleep();
      return false;
    }
    quit.WakeUp();
    quit.BringToFront();
    return true;
  }
  void ToggleObjectives() override {
    if (CTrxNavigator* navigator = KeyNavigator()) navigator->ToggleObjectives();
  }
  // 0 fire department, 1 technical relief, 2 police, 3 ambulance.
  void ToggleVehicleList(int organisation) override {
    static constexpr CTrxNavigator::Department kDepartments[4] = {
        CTrxNavigator::kFireDept, CTrxNavigator::kThw, CTrxNavigator::kPolice,
        CTrxNavigator::kAmbulance};
    if (organisation < 0 || organisation >= 4) return;
    if (CTrxNavigator* navigator = KeyNavigator())
      navigator->ToggleDepartment(kDepartments[organisation]);
  }
  // The Game has paused already: the pause page in front and awake.
  void ShowPauseDialog() override {
    UIWindow* page = GuiGetScreen(GuiSlot::kPausePage);
    if (page == nullptr) return;
    if (UIContainer* parent = page->GetParent()) parent->MoveChildToFront(page);
    page->WakeUp();
  }
};

UICursor* CameraCursor() {
  UIManager* manager = UIManager::Existing();
  return manager != nullptr ? manager->GetCursor() : nullptr;
}

const DeviceMouse* CameraMouse() {
  const InputManager* input = InputManager::Peek();
  return input != nullptr ? input->GetSystemMouse() : nullptr;
}

class ScreenCameraPointer final : public GameCameraPointer {
 public:
  bool GetCursor(int& x, int& y) const override {
    UICursor* cursor = CameraCursor();
    if (cursor == nullptr) return false;
    cursor->GetPosition(x, y);
    return true;
  }
  float TakeWheel() override {
    const DeviceMouse* mouse = CameraMouse();
    return mouse != nullptr ? static_cast<float>(mouse->GetLastWheel()) : 0.0f;
  }
  bool IsOrbitHeld() const override {
    const DeviceMouse* mouse = CameraMouse();
    const InputManager* input = InputManager::Peek();
    return (mouse != nullptr && mouse->IsButtonPressed(kMiddleButton)) ||
           (input != nullptr &&
            (input->IsKeyDown(kScanLeftAlt) || input->IsKeyDown(kScanRightAlt)));
  }
  bool IsLeftButtonHeld() const override {
    const DeviceMouse* mouse = CameraMouse();
    return mouse != nullptr && mouse->IsButtonPressed(kLeftButton);
  }
  void GetScaledDelta(float& dx, float& dy) const override {
    const DeviceMouse* mouse = CameraMouse();
    dx = mouse != nullptr ? static_cast<float>(mouse->GetScaledDeltaX()) : 0.0f;
    dy = mouse != nullptr ? static_cast<float>(mouse->GetScaledDeltaY()) : 0.0f;
  }
  void FreezeCursor(bool frozen) override {
    UICursor* cursor = CameraCursor();
    if (cursor == nullptr) return;
    if (frozen)
      cursor->Freeze();
    else
      cursor->Unfreeze();
  }
  bool IsHardwareCursor() const override { return ui_hardwarecursor.GetInt() != 0; }
  bool IsIngameMenuOpen() const override { return ::IsIngameMenuOpen(); }
  int GetEdgeScrollLock() const override { return UIGameServices::Get()->GameGetScrollLock(); }
  void SetCursorImage(const char* image, int hotX, int hotY) override {
    UICursor* cursor = CameraCursor();
    if (cursor != nullptr && image != nullptr) cursor->SetImage(image, hotX, hotY);
  }

 private:
  static constexpr int kLeftButton = 0;
  static constexpr int kMiddleButton = 2;
  static constexpr int kScanLeftAlt = 56;
  static constexpr int kScanRightAlt = 184;
};

}  // namespace

void ConnectKeySeams() {
  static ScreenKeys keys;
  GameKeyServices::Set(&keys);
  static ScreenCameraPointer pointer;
  GameCameraPointer::Set(&pointer);
}
