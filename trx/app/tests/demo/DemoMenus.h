// A player's ways through the game's menus into the demo mission, for the
// play tests: each clicks what a player clicks (PlayedGame), and fails the
// running test where a screen or its button is missing.
#pragma once

#include "Gui/element/UIElement.h"
#include "Gui/screens/GuiManager.h"

namespace demo_play {

// The element of the id on the screen (null: none).
UIElement* Element(UIBase& screen, const char* id);
UIElement* Element(GuiSlot slot, const char* id);
// Whether the screen is shown: at the interface's top level, awake.
bool Shown(const UIElement* screen);

// A new player's way into the demo: the main menu first; "Mods" lists the
// demo modification, which OK makes the game's; "Campaign" and a new
// campaign start its mission.
void StartTheDemoFromTheMainMenu();
// The mission started again while one runs: the bar's menu button, then
// "Campaign" and a new campaign.
void StartTheMissionAgain();
// The same from the main menu: "Campaign" and a new campaign.
void StartTheCampaignAgain();

}  // namespace demo_play
