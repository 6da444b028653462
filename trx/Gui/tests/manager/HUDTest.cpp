// The HUD: items shown and hidden together, their orders per frame, and
// hud_visible; the UI's variables and their defaults.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Gui/element/UIVars.h"
#include "Gui/manager/HUDManager.h"
#include "Gui/services/UIInputServices.h"
#include "baselib_test/ConsoleVarScope.h"

namespace {

// Checks that the HUD manager passes show, hide and update on to its items in the right order, and
// that the UI variables and the default input services start with the expected values. Each item
// appends its calls to this shared log, and the fixture's Take() empties it, so every check sees
// just the calls since the one before. The fixture initialises the manager for each test and
// destroys the instance afterwards.
std::vector<std::string> g_calls;

class Item : public HUDItem {
 public:
  explicit Item(const char* name) : m_name(name) {}
  void Show() override { g_calls.push_back(m_name + ".show"); }
  void Hide() override { g_calls.push_back(m_name + ".hide"); }
  // Takes an order number on each call, so the log shows both who was updated and where the
  // manager's counter stood.
  void UpdateHud() override {
    g_calls.push_back(m_name + ".update " + std::to_string(HUDManager::GetInstance()->NextOrder()));
  }

 private:
  std::string m_name;
};

class HUD : public testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    HUDManager::GetInstance()->Init();
  }
  // The handler goes before the manager, so that no later change of hud_visible can reach an
  // instance that is gone.
  void TearDown() override {
    UISetHudVisibilityHandler(nullptr);
    HUDManager::DestroyInstance();
  }
  std::vector<std::string> Take() {
    std::vector<std::string> calls;
    calls.swap(g_calls);
    return calls;
  }
};

TEST_F(HUD, ItemsFollowTheVisibilityAndTakeOrdersFromMinusTwentyThousand) {
  HUDManager* hud = HUDManager::GetInstance();
  Item a("a"), b("b"), c("c");
  hud->AddItem(&a);
  hud->AddItemFirst(&b);
  // The HUD starts hidden, and an item added to it is told so at once. These calls follow the
  // order of adding, not the order in the list.
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.hide", "b.hide"}));
  hud->Update();
  EXPECT_TRUE(Take().empty());
  hud->ShowAll();
  hud->AddItem(&c);
  // In list order now: b was put at the front. c arrives while the HUD is shown and gets its show
  // from AddItem().
  EXPECT_EQ(Take(), (std::vector<std::string>{"b.show", "a.show", "c.show"}));
  // A disabled item is skipped by Update() and uses up no order, so c follows b directly at
  // -20001. The second Update() starts again from -20000.
  a.SetEnabled(false);
  hud->Update();
  hud->Update();
  EXPECT_EQ(Take(), (std::vector<std::string>{"b.update -20000", "c.update -20001",
                                              "b.update -20000", "c.update -20001"}));
  hud->RemoveItem(&b);
  hud->HideAll();
  // b is hidden as it is removed. a is hidden with the rest, though it is disabled.
  EXPECT_EQ(Take(), (std::vector<std::string>{"b.hide", "a.hide", "c.hide"}));
  hud->Clear();
  EXPECT_TRUE(hud->GetItems().empty());
}

TEST_F(HUD, HudVisibleShowsAndHidesThroughTheInstalledHandler) {
  // Starts the variable at 0, so that setting it to true below is a real change.
  baselib_test::ConsoleVarScope restore(hud_visible, 0);
  UISetHudVisibilityHandler([](bool visible) {
    if (visible)
      HUDManager::GetInstance()->ShowAll();
    else
      HUDManager::GetInstance()->HideAll();
  });
  hud_visible.SetBool(true);
  EXPECT_TRUE(HUDManager::GetInstance()->IsVisible());
  hud_visible.SetString("off");
  EXPECT_FALSE(HUDManager::GetInstance()->IsVisible());
}

TEST_F(HUD, TheVariablesHaveTheirDefaultsAndOnlyHudVisibleIsNotSaved) {
  EXPECT_STREQ(ui_hardwarecursor.GetString(), "0");
  EXPECT_STREQ(ui_novideostream.GetString(), "0");
  EXPECT_STREQ(ui_tooltips.GetString(), "1");
  EXPECT_EQ(ui_tooltipfadetime.GetInt(), 1);
  EXPECT_STREQ(hud_visible.GetString(), "0");
  for (BLConsoleVar* var :
       {&ui_hardwarecursor, &ui_novideostream, &ui_tooltips, &ui_tooltipfadetime})
    EXPECT_TRUE(var->GetFlags() & BLConsoleVar::kPersistent) << var->GetName().GetText();
  EXPECT_FALSE(hud_visible.GetFlags() & BLConsoleVar::kPersistent);
}

TEST_F(HUD, TheDefaultInputHasNoDevicesAndIsInTheForeground) {
  UIInputServices* input = UIInputServices::Get();
  EXPECT_FALSE(input->HasSystemMouse());
  EXPECT_FALSE(input->HasSystemKeyboard());
  EXPECT_TRUE(input->IsForeground());
  EXPECT_EQ(input->PopInputEvent(), 0u);
  // Compared with the count just returned, as the test does not rely on where the counter starts.
  int count = input->ShowCursor(false);
  EXPECT_EQ(input->ShowCursor(true), count + 1);
}

}  // namespace
