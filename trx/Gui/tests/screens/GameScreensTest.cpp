// The game's own in-game screens in the GUI manager's slots, made by the
// default screen factory from the game's layouts: the infobar, the message
// ticker and the popup menu take their slots, the tutorial screens are the
// manager's statics, the manager's deleted-object notice reaches the infobar
// and the popup menu talks to the infobar of the slot.
#include <gtest/gtest.h>

#include <string>

#include "Gui/controls/UIStaticText.h"
#include "Gui/element/UIFindElement.h"
#include "Gui/screens/CTrxInfos.h"
#include "Gui/screens/CTrxPopUpMenu.h"
#include "Gui/screens/CTrxTutorial.h"
#include "Gui/screens/GuiManager.h"
#include "Gui/screens/MessageTicker.h"
#include "gui_test/GuiFixture.h"
#include "screens/InfobarScene.h"

namespace {

// The in-game page is a plain one; every other slot the default factory's.
class PageFactory : public GuiScreenFactory {
 public:
  class Page : public UIGamePage {
   public:
    bool LoadLayout() override { return LoadFile("base:UI/page.xml"); }
  };
  UIWindow* Create(GuiSlot slot) override {
    if (slot == GuiSlot::kIngamePage) return new Page();
    return GuiScreenFactory::Create(slot);
  }
};

class GameScreens : public gui_test::GuiManagerTest, public infobar_test::InfobarScene {
 protected:
  void SetUp() override {
    GuiManagerTest::SetUp();
    UIRegisterControlTypes();
    gui_test::RegisterGameWidgetTypes();
    UseGameData({"UI/Game/Infobar/infobar.xml", "UI/Game/styles/common.xml",
                 "UI/Game/MessageTicker/message.xml", "UI/Game/popupdialog.xml"});
    WriteBase("UI/page.xml", "<page version='1' id='page'/>");
    InfobarScene::SetUp(folder.Root() + "/base", *pictures.get());
    GuiScreenFactory::Set(&factory);
  }
  void TearDown() override {
    DestroyIngameGui();
    GuiScreenFactory::Set(nullptr);
    InfobarScene::TearDown();
    GuiManagerTest::TearDown();
  }
  CTrxInfos* Infobar() { return GuiGetScreenAs<CTrxInfos>(GuiSlot::kInfobar); }
  std::u16string Infotext() {
    const UIStaticText* text =
        Infobar() != nullptr ? FindElement<UIStaticText>(*Infobar(), "Infotext") : nullptr;
    return text != nullptr ? std::u16string(text->GetText().GetText()) : u"<none>";
  }

  PageFactory factory;
};

TEST_F(GameScreens, TheInGameSetMakesTheGamesScreensInTheirSlots) {
  ASSERT_TRUE(InitIngameGui());
  CTrxInfos* infobar = Infobar();
  ASSERT_NE(infobar, nullptr);
  EXPECT_NE(infobar->GetParent(), nullptr);  // its layout loaded
  EXPECT_NE(infobar->GetPassengerSeat(0).seat, nullptr);
  auto* ticker = GuiGetScreenAs<MessageTicker>(GuiSlot::kMessageTicker);
  ASSERT_NE(ticker, nullptr);
  EXPECT_EQ(MessageTicker::Get(), ticker);
  auto* popup = GuiGetScreenAs<CTrxPopUpMenu>(GuiSlot::kPopupMenu);
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(popup->IsOpen());
  // The next game's set replaces this one.
  ASSERT_TRUE(InitIngameGui());
  EXPECT_EQ(MessageTicker::Get(), GuiGetScreen(GuiSlot::kMessageTicker));
  DestroyIngameGui();
  EXPECT_EQ(Infobar(), nullptr);
  EXPECT_EQ(MessageTicker::Get(), nullptr);
}

TEST_F(GameScreens, TheTutorialScreensAreTheManagersStatics) {
  EXPECT_EQ(GuiGetStaticScreen(GuiStatic::kTutorialMessage), &TheTutorialMessage());
  EXPECT_EQ(GuiGetStaticScreen(GuiStatic::kTutorialOverlay), &TheTutorialOverlay());
  EXPECT_EQ(GuiGetStaticScreen(GuiStatic::kTutorialInstruction), &TheTutorialInstruction());
}

TEST_F(GameScreens, ADeletedObjectOnShowLeavesTheInfobar) {
  ASSERT_TRUE(InitIngameGui());
  ASSERT_NE(Infobar(), nullptr);
  EPerson* shown = AddPerson(kinds[0].get());
  EPerson* other = AddPerson(kinds[1].get());
  Infobar()->SetSelection(shown);
  OnInterfaceObjectDeleted({other, false, false, nullptr});
  EXPECT_TRUE(Infobar()->IsSelected(shown));
  OnInterfaceObjectDeleted({shown, false, false, nullptr});
  EXPECT_FALSE(Infobar()->IsSelected(shown));
}

TEST_F(GameScreens, ThePopupMenuClearsTheInfobarsHintWhenItOpens) {
  ASSERT_TRUE(InitIngameGui());
  auto* popup = GuiGetScreenAs<CTrxPopUpMenu>(GuiSlot::kPopupMenu);
  ASSERT_NE(popup, nullptr);
  ASSERT_NE(Infobar(), nullptr);
  Infobar()->SetInfotext("a hint");
  ASSERT_EQ(Infotext(), u"a hint");
  popup->Open();
  ASSERT_TRUE(popup->IsOpen());
  EXPECT_EQ(Infotext(), u"");
  popup->Close();
}

}  // namespace
