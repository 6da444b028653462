// EScoringDialog: the map's mission scoring table (the 23 values the
// mission's rating reads: minimum, maximum and factor of the injured, the
// dead, the burnt houses, vehicles and objects, the time and the budget,
// then the medal type and score). It edits a working copy and writes it to
// the scene with "Ok"; "Cancel" drops it. The map properties dialog opens
// and closes it.
//
// Layout "base:UI/Dialogs/scoring.xml": the edit boxes of the values, in
// the table's order "InjMin" .. "BudgetFac", then "MedalScore", the drop
// list "MedalType" (its entries' keys are the medal types), "Ok" and
// "Cancel". The medal controls are hidden but filled and applied. A missing
// control is tolerated. Main thread only.
#pragma once

#include <cstdint>

#include "world/scene/ESceneMapFile.h"
#include "xgui/core/XEvent.h"
#include "xgui/dialogs/XDialog.h"

class XControl;
class XDropList;
class XWindow;

class EScoringDialog : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:UI/Dialogs/scoring.xml";
  static constexpr int kValueCount = EMapSceneValues::kScoringCount;
  static constexpr int kMedalType = 21;
  static constexpr int kMedalScore = 22;

  // The dialog, hidden and centred.
  EScoringDialog();
  ~EScoringDialog() override = default;
  EScoringDialog(const EScoringDialog&) = delete;
  EScoringDialog& operator=(const EScoringDialog&) = delete;

  // Filled from the scene and shown, unless it shows already.
  void Open();
  void Close();
  bool IsShown() const;
  // The working copy from the scene's table, and the fields from it.
  void Fill();
  // The scene's table from the working copy.
  void Apply();

  bool OnEvent(const XEvent& event) override;

  // The control name of value i (0 .. 22).
  static const char* ValueName(int i);
  int32_t GetWorkingValue(int i) const { return i >= 0 && i < kValueCount ? m_values[i] : 0; }
  XWindow* GetWindow() const { return m_dialog.GetWindow(); }
  const XDialog& GetDialog() const { return m_dialog; }

 private:
  XDialog m_dialog;
  XControl* m_fields[kValueCount] = {};
  XDropList* m_medalType = nullptr;
  XControl* m_ok = nullptr;
  XControl* m_cancel = nullptr;
  int32_t m_values[kValueCount] = {};
};
