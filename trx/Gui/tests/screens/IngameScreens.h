// What the navigator's, boxes' and objectives' tests share: the in-game set
// from the game's layouts with fakes where other screens stand (the vehicle
// browsers with a vehicle count, the pause page, the main menu), a game
// that pauses and resumes the way the Game controller does (speed 0 while
// paused, the earlier speed back on resuming), and the Game control's
// console variables by name.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/element/UIFindElement.h"
#include "Gui/screens/CTrxNavigator.h"
#include "Gui/screens/CTrxObjectives.h"
#include "Gui/screens/CTrxTips.h"
#include "Gui/screens/GuiManager.h"
#include "Gui/screens/GuiScreenRoles.h"
#include "baselib/console/BLConsoleVar.h"
#include "gui_test/GuiFixture.h"

namespace ingame_test {

// The Game control's variable of the name, made when no library has it.
inline BLConsoleVar& Var(const char* name, float value) {
  BLConsoleVar* found = BLConsoleVarRegistry::GetInstance()->Find(name);
  if (found == nullptr) found = new BLConsoleVar(name, value, 0, nullptr);
  found->SetFloat(value);
  return *found;
}

inline int Speed() {
  return BLConsoleVarRegistry::GetInstance()->Find("tx_gamespeed")->GetInt();
}

class PausingGame : public gui_test::RecordingGame {
 public:
  void GamePause() override { Pause("Pause()"); }
  void GamePauseByPlayer() override { Pause("Pause(player)"); }
  void Pause(const char* call) {
    calls.emplace_back(call);
    if (Speed() > 0) remembered = Speed();
    Var("tx_gamespeed", 0);
  }
  void GameResume() override {
    calls.emplace_back("Resume()");
    Var("tx_gamespeed", static_cast<float>(remembered));
  }
  void EFreeplayFinish(const char16_t* reason, const char16_t* text) override {
    calls.push_back(std::string("Finish(") + BLWString(reason).ToNarrow().GetText() + "," +
                    BLWString(text).ToNarrow().GetText() + ")");
  }
  bool GameHasMission() override { return exists; }
  int EMissionGetObjectiveCount() override { return static_cast<int>(objectives.size()); }
  bool EMissionGetObjective(int index, BLWString& key, bool& accomplished) override {
    if (index < 0 || index >= static_cast<int>(objectives.size())) return false;
    key = objectives[index].first.c_str();
    accomplished = objectives[index].second;
    return true;
  }
  std::vector<std::pair<std::u16string, bool>> objectives;
  int remembered = 1;
};

// A small dialog that loads a one-element layout.
template <class Base>
class Tiny : public Base {
 public:
  bool LoadLayout() override { return this->LoadFile("base:UI/tiny.xml"); }
};

class FakeBrowser : public Tiny<UISlidingDialog>, public GuiVehicleBrowserContentRole {
 public:
  bool LoadLayout() override {
    if (!Tiny<UISlidingDialog>::LoadLayout()) return false;
    SetSlide(0, 100, -300, 100, 0.2f);
    return true;
  }
  int GetVehicleCount() const override { return vehicles; }
  bool HasNewVehicle() const override { return hasNew; }
  int vehicles = 0;
  bool hasNew = false;
};

// The pause page's operations wake and put to sleep whatever the slot holds.
using FakePausePage = Tiny<UIModalDialog>;

class Factory : public GuiScreenFactory {
 public:
  class Page : public UIGamePage {
   public:
    bool LoadLayout() override { return LoadFile("base:UI/page.xml"); }
  };
  UIWindow* Create(GuiSlot slot) override {
    switch (slot) {
      case GuiSlot::kIngamePage:
        return new Page();
      case GuiSlot::kBrowserAmbulance:
      case GuiSlot::kBrowserFireDept:
      case GuiSlot::kBrowserPolice:
      case GuiSlot::kBrowserThw:
        return new FakeBrowser();
      case GuiSlot::kPausePage:
        return new FakePausePage();
      case GuiSlot::kMainMenu:
        return new Tiny<UINonModalDialog>();
      default:
        return GuiScreenFactory::Create(slot);
    }
  }
};

class IngameScreens : public gui_test::GuiManagerTest {
 protected:
  void SetUp() override {
    GuiManagerTest::SetUp();
    gui_test::RegisterGameWidgetTypes();
    UseGameData({"UI/Game/styles/common.xml", "UI/Game/Navigator/navigator.xml",
                 "UI/Game/tips/tips.xml", "UI/Game/Awards/trophy.xml",
                 "UI/Game/Freeplay/FreeplayQuit.xml", "UI/Game/Objectives/Objectives.xml"});
    WriteBase("UI/page.xml", "<page version='1' id='page'/>");
    WriteBase("UI/tiny.xml",
              "<dialog version='1' id='tiny' width='300' height='200'><Box id='b'/></dialog>");
    Var("tx_gamespeed", 1);
    Var("tx_difficulty", 1);
    game.exists = true;
    UIGameServices::Set(&game);
    GuiScreenFactory::Set(&factory);
    ASSERT_TRUE(InitMainMenu());
    ASSERT_TRUE(InitIngameGui());
  }
  void TearDown() override {
    DestroyIngameGui();
    DestroyMainMenu();
    GuiScreenFactory::Set(nullptr);
    GuiManagerTest::TearDown();
  }

  CTrxNavigator& Navigator() { return *GuiGetScreenAs<CTrxNavigator>(GuiSlot::kNavigator); }
  CTrxObjectives& Objectives() { return *GuiGetScreenAs<CTrxObjectives>(GuiSlot::kObjectives); }
  FakeBrowser& Browser(GuiSlot slot) { return *GuiGetScreenAs<FakeBrowser>(slot); }
  // A press of the element as the manager delivers it: down, then up.
  void ClickOn(const UIElement* element) {
    ASSERT_NE(element, nullptr);
    float x = element->GetWidth() / 2, y = element->GetHeight() / 2;
    element->GetScreenPlacement().TransformPoint(x, y);
    ClickAt(static_cast<int>(x), static_cast<int>(y));
  }
  void Press(const char* navigatorButton) { ClickOn(Navigator().GetButton(navigatorButton)); }
  std::vector<std::string> TakeCalls() {
    std::vector<std::string> calls;
    calls.swap(game.calls);
    return calls;
  }

  PausingGame game;
  Factory factory;
};

}  // namespace ingame_test
