/*
 * Lists the campaign missions that have a result, each with its number, name and efficiency in
 * percent. Fill collects the items from the game services, and each row asks its list for the item
 * to show and writes it into its normal or selected texts.
 */
#include "Gui/widgets/UITrxMissionList.h"

#include <cmath>

#include "Gui/controls/UIStaticText.h"
#include "Gui/element/UIFormatText.h"

const char* UITrxMissionList::GetClassName() const {
  return kClassName;
}

const char* UITrxMissionList::GetElementTypeName() const {
  return UITrxMissionListElement::kClassName;
}

int UITrxMissionList::Fill() {
  m_items.clear();
  UIGameServices* game = UIGameServices::Get();
  int unreached = -1;
  const int count = game->ECampaignGetMissionCount();
  for (int i = 0; i < count; ++i) {
    UITrxMissionItem item;
    if (!game->ECampaignGetMission(i, item.mission)) continue;
    const int result = game->ECampaignGetResult(i);
    if (result >= 0) {
      // A result of 87 is kept as 0.87.
      item.efficiency = static_cast<float>(result) * 0.01f;
      m_items.push_back(item);
    } else if (unreached == -1) {
      // Remembers the first mission without a result by its own index, not its position in the
      // loop. If there is none, Fill returns -1.
      unreached = item.mission.index;
    }
  }
  return unreached;
}

const char* UITrxMissionListElement::GetClassName() const {
  return kClassName;
}

bool UITrxMissionListElement::OnLoad() {
  return UITrxGameListRow::OnLoad() && FindCommonParts() &&
         FindPart("textIndexNormal", m_index[0]) && FindPart("textIndexSelected", m_index[1]) &&
         FindPart("textNameNormal", m_name[0]) && FindPart("textNameSelected", m_name[1]) &&
         FindPart("textEfficiencyNormal", m_efficiency[0]) &&
         FindPart("textEfficiencySelected", m_efficiency[1]);
}

void UITrxMissionListElement::SetItem(UIList* list, int item, int row, bool selected) {
  auto* missions = dynamic_cast<UITrxMissionList*>(list);
  const UITrxMissionItem* shown = missions != nullptr ? missions->GetListItem(item) : nullptr;
  // OnLoad stops at the first part it can't find, so this last one is set only if all the others
  // are. A part added to OnLoad must go before it.
  if (shown != nullptr && m_efficiency[1] != nullptr) {  // the last part found
    // Rounds to the nearest number: 0.87 * 100 may come out just below 87, and a plain cast would
    // then show 86.
    const int percent = static_cast<int>(std::floor(shown->efficiency * 100 + 0.5f));
    // Indexes start at 0 and the display at 1, so index 4 shows as "05.".
    const std::u16string index = UIFormatText(u"%02d.", "d", {shown->mission.index + 1});
    const std::u16string efficiency = UIFormatText(u"%d%%", "d", {percent});
    ShowTexts(m_index[0], m_index[1], index.c_str(), selected);
    ShowTexts(m_name[0], m_name[1], shown->mission.nameKey.GetText(), selected, true);
    ShowTexts(m_efficiency[0], m_efficiency[1], efficiency.c_str(), selected);
    ShowHighlight(selected);
  }
  UITrxGameListRow::SetItem(list, item, row, selected);
}
