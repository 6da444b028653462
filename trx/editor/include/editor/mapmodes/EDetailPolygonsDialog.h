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
// A deleted detail polygon leaves the scene, which keeps it while the
// editor runs and frees it at its next clear. Main thread only.
#pragma once

#include <cstdint>

#include "editor/mapmodes/EMapObjectList.h"
#include "xgui/core/XEvent.h"
#include "xgui/dialogs/XDialog.h"

class EDetailPolygon;
class EPolygonEditor;
class XButton;
class XDropList;
class XEditbox;
class XRadioGroup;
class XRadiobutton;
class XWindow;

class EDetailPolygonsDialog : public XEventHandler {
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
  ~EDetailPolygonsDialog() override;
  EDetailPolygonsDialog(const EDetailPolygonsDialog&) = delete;
  EDetailPolygonsDialog& operator=(const EDetailPolygonsDialog&) = delete;

  // The texture files of "mod:/Textures/Detailpoly/", sorted (again after a
  // change of mod).
  void FillTextures();
  // Entering the mode: the window shown, the dialog the polygon editor's
  // listener.
  void Show();
  // Leaving it: the window hidden; the polygon editor without listener,
  // hidden, without a polygon, its new points no longer on the floor.
  void Hide();
  // Before a map loads: no selection (the polygon editor lets go of its
  // outline), the list emptied.
  void Clear();
  // The detail polygon's entry (the list sorted again). The map reader
  // calls it for every detail polygon read while the editor runs.
  void AddDetailPolygon(EDetailPolygon* polygon);
  // Makes it the selected one: its entry selected (the last when it has
  // none), its outline in the polygon editor (shown, new points on the
  // floor), its values shown; its texture's entry selected (any case; none
  // when the list lacks it).
  void Select(EDetailPolygon* polygon);

  bool OnEvent(const XEvent& event) override;

  EDetailPolygon* GetSelected() const;
  int GetSelectedItem() const { return m_selectedItem; }
  XWindow* GetWindow() const { return m_dialog.GetWindow(); }
  const XDialog& GetDialog() const { return m_dialog; }
  XRadiobutton* GetTypeButton(int mode) const;
  XRadiobutton* GetBlendButton(int blendMode) const;

 private:
  bool OnDesktop(const XEvent& event);
  void PickAt(float x, float y);
  void OnClicked(XControl* sender);
  void OnRepeat(XControl* sender, int32_t milliseconds);
  void OnChanged(const XEvent& event);
  void NewPolygon();
  void DeleteSelected();
  // The values changed by the amounts, kept at their lower bounds.
  void Change(float width, float borderWidth, float repeat);
  void ShowValues(const EDetailPolygon& polygon);
  void ReleaseOutline();

  EPolygonEditor* m_polygonEditor;
  XDialog m_dialog;
  XButton* m_new = nullptr;
  XButton* m_delete = nullptr;
  XEditbox* m_name = nullptr;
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
  EMapObjectList m_list{nullptr};

  int m_selectedId = -1;
  int m_selectedItem = -1;
};
