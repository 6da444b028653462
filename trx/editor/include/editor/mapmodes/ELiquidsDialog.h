// ELiquidsDialog: the editor's tool for the map's liquids (the dialog
// "Liquids" of the liquids mode): seas, whose closed outline is filled with
// water, and rivers, a band of water along an open outline. It lists them
// by name, creates, deletes and renames them, sets their kind, widths and
// water effect, picks them with Shift in the 3D view, and hands the
// selected liquid's outline to the polygon editor, rebuilding the liquid
// after each change of it. It records no undo steps of its own.
//
// Layout "base:/UI/Dialogs/liquid.xml": "Liquidlist" (sorted, the data
// the actor id), "New", "Delete", "Liquidname", the radio group "TypeGroup"
// (its buttons "Sea" and "River" added here), "WidthPlus", "WidthMinus",
// "WidthEdit", "BorderWidthPlus", "BorderWidthMinus", "BorderWidthEdit"
// (the widths as "%.f") and the drop list "ShaderList" (the loaded effects
// whose names begin with "Liquid", or "River" for a river). A missing
// control is tolerated.
//
// A deleted liquid leaves the scene, which keeps it while the editor runs
// and frees it at its next clear. Main thread only.
#pragma once

#include <cstdint>

#include "editor/mapmodes/EMapObjectList.h"
#include "xgui/core/XEvent.h"
#include "xgui/dialogs/XDialog.h"

class ELiquid;
class EPolygonEditor;
class XButton;
class XDropList;
class XEditbox;
class XRadioGroup;
class XRadiobutton;
class XWindow;

class ELiquidsDialog : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:/UI/Dialogs/liquid.xml";
  // A held width button changes the width by the held milliseconds times
  // this.
  static constexpr float kRepeatRate = 0.004f;
  static constexpr float kMinWidth = 1.0f;
  static constexpr float kMinBorderWidth = 0.0f;

  // The dialog, hidden, at the lower left of the screen. The polygon
  // editor (not owned) edits the outlines.
  explicit ELiquidsDialog(EPolygonEditor* polygonEditor);
  ~ELiquidsDialog() override;
  ELiquidsDialog(const ELiquidsDialog&) = delete;
  ELiquidsDialog& operator=(const ELiquidsDialog&) = delete;

  // Entering the mode: the window shown, the dialog the polygon editor's
  // listener.
  void Show();
  // Leaving it: the window hidden; the polygon editor without listener,
  // hidden, without a polygon.
  void Hide();
  // Before a map loads: no selection (the polygon editor lets go of its
  // outline), the list emptied.
  void Reset();
  // The liquid's entry (the list sorted again); its key. The map reader
  // calls it for every liquid read while the editor runs.
  int AddLiquid(ELiquid* liquid);
  // Makes it the selected liquid: its entry selected, its outline in the
  // polygon editor (shown), its name, kind and widths shown, the effects
  // of its kind listed.
  void SelectLiquid(ELiquid* liquid);
  // The effects of every loaded effect library whose names begin with the
  // selected liquid's prefix ("Liquid", or "River" for a river; any case),
  // sorted; the liquid's effect selected.
  void FillShaderList();

  bool OnEvent(const XEvent& event) override;

  ELiquid* GetSelected() const;
  int GetSelectedItem() const { return m_selectedItem; }
  XWindow* GetWindow() const { return m_dialog.GetWindow(); }
  const XDialog& GetDialog() const { return m_dialog; }
  XRadiobutton* GetTypeButton(int kind) const {
    return kind == 0 || kind == 1 ? m_typeButtons[kind] : nullptr;
  }

 private:
  bool OnDesktop(const XEvent& event);
  void PickAt(float x, float y);
  void OnClicked(XControl* sender);
  void OnRepeat(XControl* sender, int32_t milliseconds);
  void OnChanged(const XEvent& event);
  void NewLiquid();
  void DeleteSelected();
  // The widths changed by the amounts, kept at their lower bounds.
  void ChangeWidths(float width, float borderWidth);
  void ShowWidths(const ELiquid& liquid);
  void ReleaseOutline();

  EPolygonEditor* m_polygonEditor;
  XDialog m_dialog;
  XButton* m_new = nullptr;
  XButton* m_delete = nullptr;
  XEditbox* m_name = nullptr;
  XRadioGroup* m_typeGroup = nullptr;
  XRadiobutton* m_typeButtons[2] = {nullptr, nullptr};
  XButton* m_widthPlus = nullptr;
  XButton* m_widthMinus = nullptr;
  XEditbox* m_widthEdit = nullptr;
  XButton* m_borderPlus = nullptr;
  XButton* m_borderMinus = nullptr;
  XEditbox* m_borderEdit = nullptr;
  XDropList* m_shaders = nullptr;
  EMapObjectList m_list{nullptr};

  int m_selectedId = -1;
  int m_selectedItem = -1;
};
