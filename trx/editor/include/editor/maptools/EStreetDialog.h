// EStreetDialog: the editor's tool for the map's streets (the dialog of the
// streets mode and, while that mode is on, the 3D view's tool). It lists
// the streets, creates, deletes and renames them, hands the selected
// street's line to the polyline editor and lets the user drag the width
// handles beside the line. Creating, deleting and width drags are undo
// steps (EStreetUndo).
//
// Layout "base:UI/Dialogs/street.xml": "New", "Delete", "StreetList" (one
// entry per street in id order, its data the street's id) and
// "StreetName". A missing control is tolerated.
//
// The dialog keeps the current street by id and the dragged point by its
// index. Main thread only.
#pragma once

#include <cstdint>

#include "ostra71/math/OstVector.h"
#include "xgui/core/XEvent.h"
#include "xgui/dialogs/XDialog.h"

class EPolygonEditor;
class EStreet;
class XButton;
class XEditbox;
class XListbox;
class XWindow;

class EStreetDialog : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:UI/Dialogs/street.xml";
  // How far from the cursor a handle or a street point is picked.
  static constexpr float kPickDistance = 50.0f;

  // The dialog, hidden and centred. The polyline editor (not owned) edits
  // the lines.
  explicit EStreetDialog(EPolygonEditor* polylineEditor);
  ~EStreetDialog() override;
  EStreetDialog(const EStreetDialog&) = delete;
  EStreetDialog& operator=(const EStreetDialog&) = delete;

  // Entering the mode: no current street, the window shown, the list
  // refreshed (the last street selected). Leaving it: the window and the
  // polyline editor hidden.
  void Show();
  void Hide();
  // The list anew from the scene's streets; the current street selected
  // again, else the last one.
  void RefreshList();
  // The street's entry selected, its name shown, its line in the polyline
  // editor (shown, the dialog its listener); null: none of these.
  void SelectStreet(EStreet* street);

  bool OnEvent(const XEvent& event) override;

  // The current street, null when none (or when it left the scene).
  EStreet* GetCurrent() const;
  // The index of the point whose width is dragged; -1 when none.
  int32_t GetWidthPoint() const { return m_widthPoint; }
  XWindow* GetWindow() const { return m_dialog.GetWindow(); }
  const XDialog& GetDialog() const { return m_dialog; }

 private:
  bool OnDesktop(const XEvent& event);
  bool OnControl(const XEvent& event);
  void PickStreet(float x, float y);
  bool GrabHandle(float x, float y);
  void DragWidth(float x, float y);
  void NewStreet();
  void DeleteStreet();
  void ReleaseLine();

  EPolygonEditor* m_polylineEditor;
  XDialog m_dialog;
  XButton* m_new = nullptr;
  XButton* m_delete = nullptr;
  XListbox* m_list = nullptr;
  XEditbox* m_name = nullptr;

  int m_currentId = -1;
  int32_t m_widthPoint = -1;
  OstVector_cl m_widthReference{0.0f, 0.0f, 0.0f};
};
