// ESphereEditor: a small window for one sphere volume: it shows the centre
// and the radius, moves the sphere in the 3D view (left drag; up and down
// with the left Alt key), resizes it (right drag) and puts it on the floor.
// Each drag is one undo group of the sphere's own steps. A listener hears
// of every change: an event of type 10 without sender, the sphere as its
// first value and 0 as its second.
//
// Layout "base:/UI/Dialogs/sphere.xml": the buttons "ToFloor" and
// "CenterToFloor" and the labels "Center" and "Radius". A missing control
// is tolerated.
//
// The sphere is not owned; whoever hands it over keeps it alive while it is
// edited. Main thread only.
#pragma once

#include <memory>

#include "ostra71/math/OstVector.h"
#include "xgui/core/XEvent.h"
#include "xgui/dialogs/XDialog.h"

class DragUndoGroup;
class ESphere;
class EUndoHistoryDialog;
class XButton;
class XLabel;
class XWindow;

class ESphereEditor : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:/UI/Dialogs/sphere.xml";

  // The window, hidden and centred. The history (not owned; null: no
  // groups) records the drags' groups.
  explicit ESphereEditor(EUndoHistoryDialog* history);
  ~ESphereEditor() override;
  ESphereEditor(const ESphereEditor&) = delete;
  ESphereEditor& operator=(const ESphereEditor&) = delete;

  // The sphere edited (null: none); the listener hears of a sphere.
  void SetSphere(ESphere* sphere);
  void SetListener(XEventHandler* listener) { m_listener = listener; }
  void Show();
  void Hide();
  void UpdateLabels();

  // Its window's events and the 3D view's that an owner hands on.
  bool OnEvent(const XEvent& event) override;

  ESphere* GetSphere() const { return m_sphere; }
  XWindow* GetWindow() const { return m_dialog.GetWindow(); }
  const XDialog& GetDialog() const { return m_dialog; }

 private:
  void Notify();
  void MoveHorizontally(float x, float y);
  void MoveVertically(float x, float y);
  void Resize(float x, float y);

  std::unique_ptr<DragUndoGroup> m_group;
  XDialog m_dialog;
  XButton* m_toFloor = nullptr;
  XButton* m_centreToFloor = nullptr;
  XLabel* m_centre = nullptr;
  XLabel* m_radius = nullptr;
  ESphere* m_sphere = nullptr;
  XEventHandler* m_listener = nullptr;
  OstVector_cl m_reference{0.0f, 0.0f, 0.0f};
  bool m_referenceValid = false;
};
