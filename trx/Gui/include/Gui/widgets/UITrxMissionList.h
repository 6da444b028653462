// UITrxMissionList (tag "TrxMissionList"): the campaign's missions reached so
// far with their results, for the campaign menu. Rows: "UITrxMissionList-
// Element" with "btnSelect", "textIndex…", "textName…", "textEfficiency…"
// (each "Normal" and "Selected") and "bmpSelectedBG".
#pragma once

#include "Gui/services/UIGameServices.h"
#include "Gui/widgets/UITrxGameList.h"

struct UITrxMissionItem {
  UICampaignMission mission;
  // The result, percent x 0.01.
  float efficiency = 0;
};

class UITrxMissionList : public UITrxGameList<UITrxMissionItem> {
 public:
  static constexpr const char* kClassName = "UITrxMissionList";
  const char* GetClassName() const override;
  const char* GetElementTypeName() const override;
  // The reached missions (result 0 or more) in the campaign's order; the
  // campaign index of the first one not reached, or -1.
  int Fill();
};

class UITrxMissionListElement : public UITrxGameListRow {
 public:
  static constexpr const char* kClassName = "UITrxMissionListElement";
  const char* GetClassName() const override;
  bool OnLoad() override;
  // "%02d." of the index + 1, the name's key, "%d%%" of the rounded result.
  void SetItem(UIList* list, int item, int row, bool selected) override;

 private:
  UIStaticText* m_index[2] = {};
  UIStaticText* m_name[2] = {};
  UIStaticText* m_efficiency[2] = {};
};
