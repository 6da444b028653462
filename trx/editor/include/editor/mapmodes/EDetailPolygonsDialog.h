// EDetailPolygonsDialog: the editor's tool for the map's detail polygons
// (the dialog "DetailPolygons" of the detail polygons mode): textures laid
// over the terrain in a closed area or along an open line. It lists them
// by name, creates, deletes and renames them, sets their kind, blend mode,
// texture, widths and texture repeat, picks them with Shift in the 3D view
// and hands the selected one's outline to the polygon editor (new points on
// the floor), updating the mesh when a change of it is finished. It
// records no undo steps of its own.
//
// Layout "base:/UI/Dialogs/detailpoly.xml": "New", "Delete",
// "Detailpolylist" (sorted, the data the actor id), "Detailpolyname", the
// radio groups "TypeGroup" ("Closed" 0, "Open" 1) and "Blendmode" ("Blend"
// 0, "Modulate" 2, "Detail" 1), whose buttons are added here, "WidthPlus",
// "WidthMinus", "WidthEdit", "BorderWidthPlus", "BorderWidthMinus",
// "BorderWidthEdit" (the widths as "%.f"), "R+", "R-", "Repeat" (the
// texture repeat as "%.1f") and the drop list "Texture" (the files of
// "mod:/Textures/Detailpoly/"). A missing control is tolerated.
//
// What the outline tools share is EOutlineToolDialog's. Main thread only.
#pragma once

#include <cstdint>

#include "editor/mapmodes/EOutlineToolDialog.h"

class EDetailPolygon;
class XButton;
class XDropList;
class XEditbox;
class XRadioGroup;
class XRadiobutton;

class EDetailPolygonsDialog : public EOutlineToolDialog {
 public:
  static constexpr const char* kLayout = "base:/UI/Dialogs/detailpoly.xml";
  // A held width button changes the width by the held milliseconds times
  // this; a held repeat button by kRepeatStep each time.
  static constexpr float kRepeatRate = 0.004f;
  static constexpr float kRepeatStep = 0.1f;
  static constexpr float kMinWidth = 1.0f;
  static constexpr float kMinBorderWidth = 0.0f;
  static constexpr float kMinRepeat = 0.1f;

  // The dialog, hidden, at the lower left of the screen, the textures
  // listed. The polygon editor (not owned) edits the outlines.
  explicit EDetailPolygonsDialog(EPolygonEditor* polygonEditor);

  // The texture files of "mod:/Textures/Detailpoly/", sorted (again after a
  // change of mod).
  void FillTextures();
  // The detail polygon's entry (the list sorted again). The map reader
  // calls it for every detail polygon read while the editor runs.
  void AddDetailPolygon(EDetailPolygon* polygon);
  // Makes it the selected one: its entry selected (the last when it has
  // none), its outline in the polygon editor (shown, new points on the
  // floor), its values shown; its texture's entry selected (any case; none
  // when the list lacks it).
  void Select(EDetailPolygon* polygon);

  EDetailPolygon* GetSelected() const;
  XRadiobutton* GetTypeButton(int mode) const;
  XRadiobutton* GetBlendButton(int blendMode) const;

 protected:
  bool IsToolObject(const EActor* actor) const override;
  EPolygon* OutlineOf(EActor& actor) const override;
  bool IsHitBy(EActor& actor, const OstVector_cl& floor, const OstVector_cl& end) const override;
  void ShowSelected(EActor& actor) override;
  void Destroy(EScene& scene, EActor& actor) override;
  // The name and the width emptied.
  void OnListCleared() override;
  void OnClicked(XControl* sender) override;
  void OnRepeat(XControl* sender, int32_t milliseconds) override;
  void OnChanged(const XEvent& event) override;

 private:
  void NewPolygon();
  // The values changed by the amounts, kept at their lower bounds.
  void Change(float width, float borderWidth, float repeat);
  void ShowValues(const EDetailPolygon& polygon);

  XButton* m_new = nullptr;
  XButton* m_delete = nullptr;
  XRadioGroup* m_typeGroup = nullptr;
  XRadiobutton* m_typeButtons[2] = {nullptr, nullptr};
  XRadioGroup* m_blendGroup = nullptr;
  // By blend mode: 0 "Blend", 1 "Detail", 2 "Modulate".
  XRadiobutton* m_blendButtons[3] = {nullptr, nullptr, nullptr};
  XButton* m_widthPlus = nullptr;
  XButton* m_widthMinus = nullptr;
  XEditbox* m_widthEdit = nullptr;
  XButton* m_borderPlus = nullptr;
  XButton* m_borderMinus = nullptr;
  XEditbox* m_borderEdit = nullptr;
  XButton* m_repeatPlus = nullptr;
  XButton* m_repeatMinus = nullptr;
  XControl* m_repeat = nullptr;
  XDropList* m_texture = nullptr;
};
