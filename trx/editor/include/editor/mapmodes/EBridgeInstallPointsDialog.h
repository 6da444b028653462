// EBridgeInstallPointsDialog: the editor's tool of the bridge install
// points mode (the dialog "Bridge Install Points" at the lower left): the
// sorted list of the map's install points, New and Delete (no undo steps),
// the name box, and the drags in the 3D view on the selected point: a left
// drag moves it (with left Alt vertically, with left Ctrl it changes its
// length between L + 5 and 10 L + 25), a right drag turns it (with left
// Ctrl it sets its radius, measured from where the button went down). A
// ring marker shows the radius at the placing position, and up to ten
// previews of the pontoon show the bridge the box holds (L, W and H are the
// pontoon model's box sizes; without a pontoon none shows). The point is
// held by its actor id; a deleted one stays with the scene until its next
// clear. Main thread only.
#pragma once

#include "gfx/draw/ERadiusMarker.h"
#include "editor/mapmodes/EMapObjectList.h"
#include "ostra71/math/OstVector.h"
#include "xgui/core/XEvent.h"
#include "xgui/dialogs/XDialog.h"

class EBridgeInstallPointActor;
class EGenericObject;
class EPrototype;
class XButton;
class XEditbox;
class XWindow;

class EBridgeInstallPointsDialog : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:/UI/Dialogs/BridgeIpEditor.xml";
  // The pontoon the bridge layer lays.
  static constexpr const char* kPontoonPrototype =
      "mod:Prototypes/Vehicles/THW/fgrb_ponton_super.txp";
  static constexpr int kPreviewCount = 10;
  // A new point's half height.
  static constexpr float kNewHalfHeight = 100.0f;
  // The pontoons overlap by this much; the first stands beside the box's
  // near end as the layer puts it.
  static constexpr float kPontoonOverlap = 12.0f;
  static constexpr float kPontoonBeside = 400.0f;
  static constexpr float kPontoonBeyond = 50.0f;
  // A turn smaller than this (radians) is not applied.
  static constexpr float kMinTurn = 0.001f;
  // The marker's rings and segments.
  static constexpr float kMarkerInner = 30.0f;
  static constexpr float kMarkerOuter = 40.0f;
  static constexpr int kMarkerSegments = 10;

  // The dialog made hidden, the marker invisible, the ten previews of the
  // pontoon (not owned; null for none) made and hidden.
  explicit EBridgeInstallPointsDialog(EPrototype* pontoon);
  ~EBridgeInstallPointsDialog() override;
  EBridgeInstallPointsDialog(const EBridgeInstallPointsDialog&) = delete;
  EBridgeInstallPointsDialog& operator=(const EBridgeInstallPointsDialog&) = delete;

  // The window shown; with a selected point its marker and pontoons.
  void Show();
  // The window, the marker and the pontoons hidden.
  void Hide();
  bool IsShown() const;
  // Before a map loads: no selection, the list emptied.
  void Clear();
  // Listed (once).
  void AddInstallPoint(EBridgeInstallPointActor* point);
  // Selected: its entry (the last when it has none), its name, the marker
  // at its placing position with its radius.
  void Select(EBridgeInstallPointActor* point);
  EBridgeInstallPointActor* GetSelected() const;

  // A new point where the camera looks: half extents (L / 2, W / 2, 100),
  // no turn; listed and selected.
  void NewInstallPoint();
  // The selected point, when its entry is selected, out of the scene and
  // the list.
  void DeleteInstallPoint();

  bool OnEvent(const XEvent& event) override;

  // The drags at the screen position (each needs a selected point).
  void BeginDrag(float x, float y);
  void MoveHorizontal(float x, float y);
  void MoveVertical(float x, float y);
  void ChangeLength(float x, float y);
  void DragRadius(float x, float y);
  void Turn(float x, float y);

  // The previews placed along the selected box, the others hidden; the
  // box drawn in white.
  void RefreshPontoons();
  int GetShownPontoonCount() const;
  EGenericObject* GetPreview(int i) const;
  // L, W and H; zero without a pontoon model.
  const OstVector_cl& GetPontoonSize() const { return m_pontoonSize; }
  const OstVector_cl& GetDragPoint() const { return m_dragPoint; }
  bool IsMarkerVisible() const;
  float GetMarkerRadius() const { return m_markerRadius; }
  const ERadiusMarker& GetMarker() const { return m_marker; }

  XWindow* GetWindow() const { return m_dialog.GetWindow(); }
  const XDialog& GetDialog() const { return m_dialog; }
  const EMapObjectList& GetList() const { return m_list; }

 private:
  void PlaceMarker(EBridgeInstallPointActor* point);
  void SetMarkerVisible(bool visible);
  void HidePontoons();
  void OnChanged(const XEvent& event);

  XDialog m_dialog;
  EMapObjectList m_list{nullptr};
  XButton* m_new = nullptr;
  XButton* m_delete = nullptr;
  XEditbox* m_name = nullptr;
  int m_selectedId = -1;
  OstVector_cl m_dragPoint;
  ERadiusMarker m_marker;
  float m_markerRadius = kMarkerOuter;
  EGenericObject* m_previews[kPreviewCount] = {};
  OstVector_cl m_pontoonSize;
  int m_shown = 0;
};
