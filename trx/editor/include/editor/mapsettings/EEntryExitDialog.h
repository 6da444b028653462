// EEntryExitDialog: the map's entry and exit points of the squad's
// vehicles, one entry and any number of exits per vehicle type. It adds
// and removes the points of the chosen type, sets the entry's length, moves
// the camera to a point, and lets the user pick, drag (along the ground)
// and turn points in the 3D view, where every point is drawn while it is
// open.
//
// It is a sub-dialog of the map properties dialog: that dialog creates it
// with itself as the parent handler, opens it (Show) and closes it (Hide),
// and calls Reset before a map goes. While open it is the editor's active
// handler; what it does not handle goes on to the parent, whose answer it
// returns.
//
// Layout "base:UI/Dialogs/entryexit.xml": "Ok", "VehicleType" (its entries'
// positions are the vehicle types), "EntryAdd", "EntryRemove", "EntryGoto",
// "EntryLength" with "EntryLengthPlus"/"EntryLengthMinus", "ExitList",
// "ExitAdd", "ExitRemove", "ExitGoto". A missing control is tolerated. No
// undo steps are recorded. Main thread only.
#pragma once

#include <map>

#include "ostra71/math/OstVector.h"
#include "xgui/core/XEvent.h"
#include "xgui/dialogs/XDialog.h"

class EEditor;
struct EEntryExitPoint;
class XButton;
class XDropList;
class XEditbox;
class XListbox;
class XWindow;

class EEntryExitDialog : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:UI/Dialogs/entryexit.xml";
  static constexpr const char* kCaption = "Edit entries / exits";
  static constexpr float kNewEntryLength = 1400.0f;
  static constexpr float kMaxLength = 10000.0f;
  static constexpr float kPickRange = 300.0f;

  // The dialog, hidden; editor and parent are not owned (either may be
  // null in tests).
  EEntryExitDialog(EEditor* editor, XEventHandler* parent);
  ~EEntryExitDialog() override;
  EEntryExitDialog(const EEntryExitDialog&) = delete;
  EEntryExitDialog& operator=(const EEntryExitDialog&) = delete;

  // Shown and the editor's active handler, vehicle type 0.
  void Show();
  // Hidden; the parent is the active handler again.
  void Hide();
  // No current point: the map that holds the points is about to go.
  void Reset();
  // The controls from the scene's points and the current one.
  void Refresh();
  // A point at the floor under the screen's centre, direction (1, 0, 0),
  // appended to the scene's list; null when there is no scene or no floor.
  EEntryExitPoint* NewPoint();
  // The scene camera to (x - 1.4 h d1, y - 1.4 h d2, h) for the point's x
  // and y, h the camera's height and (d1, d2) its view's horizontal part.
  void GotoPoint(const EEntryExitPoint& point);
  bool OnEvent(const XEvent& event) override;

  EEntryExitPoint* GetCurrent() const { return m_current; }
  int GetVehicleType() const { return m_vehicleType; }
  const XDialog& GetDialog() const { return m_dialog; }
  XWindow* GetWindow() const { return m_dialog.GetWindow(); }

 private:
  bool OnDesktop(const XEvent& event);
  bool OnClicked(const XEvent& event);
  bool OnChanged(const XEvent& event);
  bool Forward(const XEvent& event);
  EEntryExitPoint* Entry() const;
  void RemovePoint(EEntryExitPoint* point);
  void SetEntryLength(float length);

  EEditor* m_editor;
  XEventHandler* m_parent;
  XDialog m_dialog;
  XButton* m_ok = nullptr;
  XDropList* m_vehicleTypes = nullptr;
  XButton* m_entryAdd = nullptr;
  XButton* m_entryRemove = nullptr;
  XButton* m_entryGoto = nullptr;
  XEditbox* m_entryLength = nullptr;
  XButton* m_lengthPlus = nullptr;
  XButton* m_lengthMinus = nullptr;
  XListbox* m_exitList = nullptr;
  XButton* m_exitAdd = nullptr;
  XButton* m_exitRemove = nullptr;
  XButton* m_exitGoto = nullptr;
  // The exit list's item keys and their points.
  std::map<int, EEntryExitPoint*> m_exitItems;
  EEntryExitPoint* m_current = nullptr;
  int m_vehicleType = 0;
  OstVector_cl m_reference{0.0f, 0.0f, 0.0f};
};
