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
// What the outline tools share is EOutlineToolDialog's. Main thread only.
#pragma once

#include <cstdint>

#include "editor/mapmodes/EOutlineToolDialog.h"

class ELiquid;
class XButton;
class XDropList;
class XEditbox;
class XRadioGroup;
class XRadiobutton;

class ELiquidsDialog : public EOutlineToolDialog {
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

  // Before a map loads (Clear).
  void Reset() { Clear(); }
  // The liquid's entry (the list sorted again). The map reader calls it for
  // every liquid read while the editor runs.
  void AddLiquid(ELiquid* liquid);
  // Makes it the selected liquid: its entry selected, its outline in the
  // polygon editor (shown), its name, kind and widths shown, the effects
  // of its kind listed.
  void SelectLiquid(ELiquid* liquid);
  // The effects of every loaded effect library whose names begin with the
  // selected liquid's prefix ("Liquid", or "River" for a river; any case),
  // sorted; the liquid's effect selected.
  void FillShaderList();

  ELiquid* GetSelected() const;
  XRadiobutton* GetTypeButton(int kind) const {
    return kind == 0 || kind == 1 ? m_typeButtons[kind] : nullptr;
  }

 protected:
  bool IsToolObject(const EActor* actor) const override;
  EPolygon* OutlineOf(EActor& actor) const override;
  bool IsHitBy(EActor& actor, const OstVector_cl& floor, const OstVector_cl& end) const override;
  void ShowSelected(EActor& actor) override;
  void Destroy(EScene& scene, EActor& actor) override;
  // A change of the outline rebuilds the liquid (not the draw event).
  void AfterOutlineEvent(const XEvent& event) override;
  // The name and the width emptied.
  void OnListCleared() override;
  void OnClicked(XControl* sender) override;
  void OnRepeat(XControl* sender, int32_t milliseconds) override;
  void OnChanged(const XEvent& event) override;

 private:
  void NewLiquid();
  // The widths changed by the amounts, kept at their lower bounds.
  void ChangeWidths(float width, float borderWidth);
  void ShowWidths(const ELiquid& liquid);

  XButton* m_new = nullptr;
  XButton* m_delete = nullptr;
  XRadioGroup* m_typeGroup = nullptr;
  XRadiobutton* m_typeButtons[2] = {nullptr, nullptr};
  XButton* m_widthPlus = nullptr;
  XButton* m_widthMinus = nullptr;
  XEditbox* m_widthEdit = nullptr;
  XButton* m_borderPlus = nullptr;
  XButton* m_borderMinus = nullptr;
  XEditbox* m_borderEdit = nullptr;
  XDropList* m_shaders = nullptr;
};
