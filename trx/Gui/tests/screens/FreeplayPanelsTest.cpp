// The free play's three screens from the game's layouts with a game fake:
// the menu starts either variant after closing the main menu; the earning
// pays up to the budget's maximum and says how much, or nothing at all; the
// buy/sell box shows the rounded prices, asks the vehicle info to buy or
// sell by its mode, and only hides without a mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/controls/UIStaticText.h"
#include "Gui/screens/CTrxFreeplayMenu.h"
#include "Gui/screens/GuiManager.h"
#include "Gui/screens/VehicleInfoRecord.h"
#include "baselib/xml/StringTableManager.h"
#include "screens/InGameTestScreens.h"
#include "gui_test/GuiFixture.h"

namespace {

using Lines = std::vector<std::string>;

// The vehicle info's role, recording the purchases asked of it.
class FreeplayVehicleInfo : public UISlidingDialog, public GuiVehicleInfoRole {
 public:
  // Succeeds without reading anything, so the fake can stand in the slot with no layout of its
  // own.
  bool LoadLayout() override { return true; }
  void SetVehicle(VehicleInfoRecord&) override {}
  void ResetCrew() override {}
  void WakeParts() override {}
  void SetFreeplayMode(bool) override {}
  void ShowVehicle() override {}
  void BuyOne() override { calls.emplace_back("BuyOne"); }
  void SellOne() override { calls.emplace_back("SellOne"); }
  Lines calls;
};

// Gives the free play's three screens their real layouts and a recorded game whose prices and
// money the tests set directly.
class FreeplayPanels : public gui_test::GuiManagerTest {
 protected:
  void SetUp() override {
    GuiManagerTest::SetUp();
    UseGameData({"UI/Game/MainMenu/freeplaymenu.xml", "UI/Game/Freeplay/Earning.xml",
                 "UI/Game/Freeplay/FreeplayBuySell.xml", "UI/Game/styles/common.xml"});
    WriteBase("UI/page.xml", "<page version='1' id='page'/>");
    UIGameServices::Set(&game);
  }
  void TearDown() override {
    DestroyIngameGui();
    GuiScreenFactory::Set(nullptr);
    // These three screens are shared between tests, so an open one is closed here. Those without a
    // parent are already closed and are skipped.
    for (UIDialog* d :
         {static_cast<UIDialog*>(&TheFreeplayMenu()), static_cast<UIDialog*>(&TheFreeplayEarning()),
          static_cast<UIDialog*>(&TheFreeplayBuySell())})
      if (d->GetParent() != nullptr) d->Close();
    GuiManagerTest::TearDown();
  }
  static std::string Text(UIElement& screen, const char* id) {
    auto* text = dynamic_cast<UIStaticText*>(screen.FindById(id));
    if (text == nullptr) return "<none>";
    const BLWString& shown = text->GetTextKey().Length() > 0 ? text->GetTextKey() : text->GetText();
    return std::string(shown.ToNarrow().GetText());
  }
  static UIButton* Button(UIElement& screen, const char* id) {
    return dynamic_cast<UIButton*>(screen.FindById(id));
  }
  gui_test::RecordingGame game;
};

TEST_F(FreeplayPanels, TheMenuStartsEitherVariantAfterClosingTheMainMenu) {
  for (bool challenge : {true, false}) {
    // Cleared on every pass, so the comparison below sees the call of this variant alone.
    game.calls.clear();
    CTrxFreeplayMenu& menu = TheFreeplayMenu();
    menu.Open();
    ASSERT_NE(menu.GetParent(), nullptr);
    ClickOn(Button(menu, challenge ? "btnChallenge" : "btnNeverending"));
    EXPECT_EQ(menu.GetParent(), nullptr);
    EXPECT_EQ(game.calls, Lines{challenge ? "StartFreeplay(1)" : "StartFreeplay(0)"});
  }
  TheFreeplayMenu().Open();
  game.calls.clear();
  ClickOn(Button(TheFreeplayMenu(), "btnCancel"));
  EXPECT_EQ(TheFreeplayMenu().GetParent(), nullptr);
  // Cancelling closes the menu just as a choice does, but must not start a game.
  EXPECT_EQ(game.calls, Lines{});
}

TEST_F(FreeplayPanels, TheEarningPaysUpToTheMaximumOrNothing) {
  CTrxFreeplayEarning& earning = TheFreeplayEarning();
  earning.Open();
  earning.Sleep();
  game.prices.maxBudget = 200000;
  game.prices.earnings = 10000;
  struct Case {
    int budget, paid, after;
  };
  // The payment is the smaller of the earnings and the room left below the maximum: at 195000
  // there is room for 5000 of the 10000, at 100000 for all of it. A budget already above the
  // maximum, such as 250000, gets nothing and isn't cut down either.
  for (const Case c : {Case{195000, 5000, 200000}, Case{100000, 10000, 110000},
                       Case{200000, 0, 200000}, Case{250000, 0, 250000}}) {
    SCOPED_TRACE(c.budget);
    // Put to sleep before each case, so that being awake afterwards can only come from SlideIn().
    earning.Sleep();
    game.missionMoney = c.budget;
    earning.SlideIn();
    EXPECT_EQ(earning.GetPaid(), c.paid);
    EXPECT_EQ(game.missionMoney, c.after);
    EXPECT_EQ(earning.IsSleeping(), c.paid == 0);
    if (c.paid > 0) {
      EXPECT_EQ(Text(earning, "textMessage"), "You have earned " + std::to_string(c.paid) + ".");
    }
  }
  // The box sits in the middle of the screen's height, its background the
  // message's size.
  game.missionMoney = 0;
  earning.SlideIn();
  auto* background = dynamic_cast<UIElement*>(earning.FindById("background"));
  ASSERT_NE(background, nullptr);
  EXPECT_GT(background->GetHeight(), 0.0f);
  // The GUI's height is 768 whatever the window's size, so a background 168 high would put the box
  // at (768 - 168) / 2 = 300.
  EXPECT_FLOAT_EQ(earning.GetPlacement().GetPivotY(), (768.0f - background->GetHeight()) / 2);
  ClickOn(Button(earning, "btnClose"));
  EXPECT_TRUE(earning.IsSleeping());
  // An earning the free play paid itself is only shown.
  game.missionMoney = 1234;
  earning.ShowPaid(3000);
  EXPECT_FALSE(earning.IsSleeping());
  EXPECT_EQ(Text(earning, "textMessage"), "You have earned 3000.");
  // ShowPaid() takes an amount that is already in the budget, so adding it again would pay twice.
  EXPECT_EQ(game.missionMoney, 1234);
  earning.Sleep();
  earning.ShowPaid(0);
  EXPECT_TRUE(earning.IsSleeping());
}

TEST_F(FreeplayPanels, AModsEarningTextOfOtherConversionsIsShownAsItStands) {
  WriteBase("Specs/strings.xml",
            "<strings><string name='ID_FREEPLAY_EARNING'>%s earned</string></strings>");
  // Emptied first, so that the mod's string is the one found under this name.
  StringTableManager::GetInstance().Clear();
  StringTableManager::GetInstance().LoadFile("base:Specs/strings.xml");
  CTrxFreeplayEarning& earning = TheFreeplayEarning();
  earning.Open();
  // Drops what was logged while opening, so the comparison at the end sees the formatting's line
  // alone.
  TakeLines();
  game.missionMoney = 0;
  earning.SlideIn();
  // The amount is an integer, and a %s would take it for a pointer to text. The string is
  // therefore shown unformatted and one line is logged.
  EXPECT_EQ(Text(earning, "textMessage"), "%s earned");
  EXPECT_EQ(TakeLines(), Lines{"?UIFormatText(): '%s earned' is not a text of d"});
}

TEST_F(FreeplayPanels, BuyAndSellPricesAreRoundedOneAfterTheOther) {
  struct Case {
    int base;
    float buyFactor, sellFactor;
    int buy, sell;
  };
  // The sell factor applies to the buy price, not to the base: 10000 * 10 = 100000 to buy, and
  // half of that, 50000, to sell. With a base of 3, 1.5 rounds to a buy price of 2, and half of
  // that is 1.
  for (const Case c : {Case{10000, 10.0f, 0.5f, 100000, 50000}, Case{3, 0.5f, 0.5f, 2, 1}}) {
    EXPECT_EQ(FreeplayBuyPrice(c.base, c.buyFactor), c.buy) << c.base;
    EXPECT_EQ(FreeplaySellPrice(c.base, c.buyFactor, c.sellFactor), c.sell) << c.base;
  }
}

TEST_F(FreeplayPanels, TheBuySellBoxAsksTheVehicleInfoByItsMode) {
  // The in-game screens with the vehicle info's fake in its slot.
  gui_test::InGameTestScreens screens({}, [](GuiSlot slot) -> UIWindow* {
    return slot == GuiSlot::kVehicleInfo ? new FreeplayVehicleInfo() : nullptr;
  });
  GuiScreenFactory::Set(&screens);
  ASSERT_TRUE(InitIngameGui());
  TakeLines();  // the other in-game screens' layouts are not part of this
  auto* found = GuiGetScreenAs<FreeplayVehicleInfo>(GuiSlot::kVehicleInfo);
  ASSERT_NE(found, nullptr);
  FreeplayVehicleInfo& info = *found;
  found->WakeUp();

  CTrxFreeplayBuySell& box = TheFreeplayBuySell();
  ASSERT_NE(box.GetParent(), nullptr);  // opened asleep with the in-game screens
  EXPECT_TRUE(box.IsSleeping());
  EXPECT_EQ(box.GetMode(), CTrxFreeplayBuySell::kNone);
  VehicleInfoRecord vehicle;
  vehicle.name = BLWString(u"ID_NAME_LF");
  vehicle.price = 10000;
  game.prices.buyFactor = 10.0f;
  game.prices.sellFactor = 0.5f;
  game.missionMoney = 123456;

  box.ShowBuy(vehicle);
  EXPECT_FALSE(box.IsSleeping());
  EXPECT_EQ(box.GetMode(), CTrxFreeplayBuySell::kBuy);
  EXPECT_EQ(Text(box, "textObjectName"), "ID_NAME_LF");
  EXPECT_EQ(Text(box, "textPriceTitle"), "ID_FREEPLAY_BUY_PRICE");
  // The base price of 10000 times the buy factor of 10.
  EXPECT_EQ(Text(box, "textPriceValue"), "100000");
  EXPECT_EQ(Text(box, "textBudgetValue"), "123456");
  EXPECT_EQ(Text(box, "textMessage"), "ID_FREEPLAY_BUY_VEHICLE_MESSAGE");
  UIButton* ok = Button(box, "btnOk");
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(std::string(ok->GetLook(0).text.ToNarrow().GetText()), "Buy");  // looked up at once
  ClickOn(ok);
  EXPECT_EQ(info.calls, Lines{"BuyOne"});
  EXPECT_TRUE(box.IsSleeping());
  // The mode is dropped together with the box, so a later OK can't repeat the purchase.
  EXPECT_EQ(box.GetMode(), CTrxFreeplayBuySell::kNone);

  box.ShowSell(vehicle);
  // The buy price of 100000 times the sell factor of 0.5.
  EXPECT_EQ(Text(box, "textPriceValue"), "50000");
  EXPECT_EQ(std::string(ok->GetLook(0).text.ToNarrow().GetText()), "Sell");
  // The money is changed behind the box's back, and the refresh brings the new amount into the
  // text.
  game.missionMoney = 7;
  RefreshFreeplayPanels();  // the shown box follows the money
  EXPECT_EQ(Text(box, "textBudgetValue"), "7");
  ClickOn(ok);
  EXPECT_EQ(info.calls, (Lines{"BuyOne", "SellOne"}));

  // Without a mode OK only hides.
  box.WakeUp();
  ClickOn(ok);
  EXPECT_EQ(info.calls, (Lines{"BuyOne", "SellOne"}));
  EXPECT_TRUE(box.IsSleeping());
  box.ShowBuy(vehicle);
  ClickOn(Button(box, "btnCancel"));
  // Cancelling drops the mode as OK does, but the list of calls stays as it was.
  EXPECT_EQ(box.GetMode(), CTrxFreeplayBuySell::kNone);
  EXPECT_EQ(info.calls, (Lines{"BuyOne", "SellOne"}));
}

}  // namespace
