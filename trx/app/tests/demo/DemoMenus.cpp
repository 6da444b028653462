/*
 * Walks the menus by clicking elements found by id, letting the game tick between clicks so that
 * the next screen can respond. Lookup helpers feed the clicks, and each route ends by polling the
 * game controller until a mission runs. A failed ASSERT leaves only the function it stands in, so
 * a caller carries on unless it checks for the failure itself.
 */
#include "DemoMenus.h"

#include "DemoPlay.h"
#include "Game/game/Game.h"
#include "GameModes.h"
#include "Gui/element/UIFindElement.h"
#include "Gui/screens/CTrxCampaignMenu.h"
#include "Gui/screens/CTrxMainMenu.h"
#include "Gui/screens/CTrxModsMenu.h"
#include "Gui/screens/CTrxNotice.h"
#include "Gui/widgets/UITrxModList.h"

#include <gtest/gtest.h>

#include <string>

namespace demo_play {

UIElement* Element(UIBase& screen, const char* id) {
  return FindElement<UIElement>(screen, id);
}
UIElement* Element(GuiSlot slot, const char* id) {
  UIWindow* screen = GuiGetScreen(slot);
  return screen != nullptr ? Element(*screen, id) : nullptr;
}

// The null test must come first, as a slot may hold no screen.
bool Shown(const UIElement* screen) {
  return screen != nullptr && screen->GetParent() != nullptr && !screen->IsSleeping();
}

void StartTheDemoFromTheMainMenu() {
  PlayedGame& game = PlayedGame::Get();
  ASSERT_TRUE(game.ClickOn(Element(GuiSlot::kMainMenu, "mods")));
  game.Ticks(20);
  UITrxModList* list = FindElement<UITrxModList>(TheModsMenu(), "listMods");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetItemCount(), 1);
  ASSERT_TRUE(game.ClickOn(Element(*list->GetRow(0), "btnSelect")));
  ASSERT_TRUE(game.ClickOn(Element(TheModsMenu(), "btnOk")));
  game.Ticks(20);
  ASSERT_TRUE(game.Logged("Loaded mod:lang/de/Specs/strings.xml")) << game.Log();
  ASSERT_TRUE(game.ClickOn(Element(GuiSlot::kMainMenu, "startgame")));
  game.Ticks(20);
  ASSERT_TRUE(game.ClickOn(Element(TheCampaignMenu(), "btnNewCampaign")));
  // Waits for the map name as well as the mission, because the check below reads that name.
  ASSERT_TRUE(game.TicksUntil(100, [] {
    return GetGameController()->GetMission() != nullptr &&
           GetGameController()->GetMapName().Length() > 0;
  }));
  EXPECT_NE(std::string(GetGameController()->GetMapName().GetText()).find("Maps/demo"),
            std::string::npos)
      << GetGameController()->GetMapName().GetText();
}

void StartTheMissionAgain() {
  ASSERT_TRUE(PlayedGame::Get().ClickOn(Element(GuiSlot::kNavigator, "btnMainMenu")));
  PlayedGame::Get().Ticks(20);
  StartTheCampaignAgain();
}

void StartTheCampaignAgain() {
  PlayedGame& game = PlayedGame::Get();
  // The new mission counts its steps from 0 again (its object may take the
  // old one's address, so that is no sign).
  const int steps = GetGameController()->GetGameStepCount();
  ASSERT_TRUE(game.ClickOn(Element(GuiSlot::kMainMenu, "startgame")));
  game.Ticks(20);
  ASSERT_TRUE(game.ClickOn(Element(TheCampaignMenu(), "btnNewCampaign")));
  // With 400 steps read before the clicks, a count of 399 or less marks the new mission. A mission
  // still at step 0 could not be told apart this way, since no count falls below 0.
  const auto started = [&] {
    return GetGameController()->GetMission() != nullptr &&
           GetGameController()->GetGameStepCount() < steps;
  };
  // Once the campaign has been played to its end the menu asks whether to
  // start a new one: OK.
  CTrxNotice& question = TheQuestionBox();
  const auto asked = [&] { return question.GetParent() != nullptr && !question.IsSleeping(); };
  // Either outcome ends this wait; waiting for the start alone would run out while the question
  // stands open.
  ASSERT_TRUE(game.TicksUntil(100, [&] { return started() || asked(); }));
  if (asked()) {
    game.Ticks(10);
    ASSERT_TRUE(game.ClickOn(Element(question, "btnOk")));
  }
  // Holds at once if no question came up.
  ASSERT_TRUE(game.TicksUntil(100, started));
  game.Ticks(20);
}

}  // namespace demo_play
