// EVehicleEditorView: the vehicle editor's 3D view of a vehicle prototype
// with its wheels, doors and superstructures, shown at the vehicle preview
// origin far from the map. It highlights the part the editor selects. A
// left drag moves the selected part (vertically with Alt) and can snap it
// onto the vertices of the other parts; with Ctrl or Shift a left drag
// moves all wheels at once (Shift mirror-wise, Alt + Ctrl upwards); a
// right drag turns the part about z, y with Ctrl or x with Shift, in steps
// of 45 degrees with angle snap. Positions are relative to the vehicle.
// Every press opens an undo group in the history that stays empty: the
// editor's "Cancel" takes the part edits back. Main thread only.
#pragma once

#include <vector>

#include "editor/preview/EPreviewView.h"
#include "editor/preview/EPrototypePreviewSet.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"

class EPreviewEntity;
class EPrototypeChild;
class EPrototypeVehicleWheel;
class EUndoHistoryDialog;
class EVehiclePrototype;

class EVehicleEditorView : public EPreviewView {
 public:
  static constexpr const char* kTexture = "base:/textures/previews/VehicleEditorView_512_RGB.tga";
  static constexpr const char* kMoveGroup = "Move vehicle-part";
  static constexpr const char* kRotateGroup = "Rotate vehicle-part";
  static constexpr float kDragFactor = 0.6024097f;
  static constexpr float kSnapReach = 10.0f;
  enum Axis : int { kAxisX = 0, kAxisY = 1, kAxisZ = 2 };

  // x, y relative to the client origin of the window it is added to.
  EVehicleEditorView(int x, int y, int width, int height, const char* caption);
  ~EVehicleEditorView() override;
  EVehicleEditorView(const EVehicleEditorView&) = delete;
  EVehicleEditorView& operator=(const EVehicleEditorView&) = delete;

  // The history the presses open their groups in (not owned; null: none).
  void SetHistory(EUndoHistoryDialog* history) { m_history = history; }
  // The vehicle shown (null for none): no selected part, the preview
  // rebuilt, the camera reset.
  void SetPrototype(EVehiclePrototype* vehicle);
  // The set built again with every part and the wheel array taken anew;
  // the selected part keeps its highlight.
  void RebuildPreview();
  // The part highlighted and moved by the mouse (null for none).
  void SelectPart(EPrototypeChild* part);
  void SetObjectSnap(bool on) { m_objectSnap = on; }
  void SetAngleSnap(bool on) { m_angleSnap = on; }

  // While visible, with entities: the camera on the set, the set at the
  // origin with the selected part moved by the snap offset, rendered into
  // the texture, then hidden.
  void Update();
  bool HandleEvent(const XEvent& event) override;

  EVehiclePrototype* GetPrototype() const { return m_vehicle; }
  EPrototypeChild* GetSelectedPart() const { return m_selected; }
  const std::vector<EPrototypeVehicleWheel*>& GetWheels() const { return m_wheels; }
  EPrototypePreviewSet& GetPreviewSet() { return m_set; }
  const OstVector_cl& GetOrigin() const { return m_origin; }
  const OstVector_cl& GetSnapOffset() const { return m_snapOffset; }
  bool GetObjectSnap() const { return m_objectSnap; }
  bool GetAngleSnap() const { return m_angleSnap; }
  bool IsGroupMode() const { return m_groupMode; }

  // The mouse tools; x, y relative to the view.
  void BeginMove(float x, float y);
  void Move(float x, float y);
  void MoveVertical(float x, float y);
  void BeginGroupMove(float x, float y);
  void MoveGroup(float x, float y);
  void MoveGroupSymmetric(float x, float y);
  void MoveGroupVertical(float x, float y);
  void BeginRotate(float x, float y, int axis);
  void Rotate(float x, float y, int axis);

 private:
  EPreviewEntity* SelectedEntity() const;
  OstVector_cl PartPoint() const;
  OstVector_cl WheelCentre() const;
  // The hit on the facing plane through point, the change from the drag
  // point, which then becomes the hit; false when nothing is hit.
  bool DragStep(float x, float y, const OstVector_cl& point, OstVector_cl& delta);
  void UpdateSnap();
  void OpenGroup(const char* name);
  void CloseGroup();

  EVehiclePrototype* m_vehicle = nullptr;
  EPrototypeChild* m_selected = nullptr;
  std::vector<EPrototypeVehicleWheel*> m_wheels;
  EPrototypePreviewSet m_set;
  EUndoHistoryDialog* m_history = nullptr;
  bool m_groupOpen = false;
  bool m_objectSnap = false;
  bool m_angleSnap = false;
  bool m_groupMode = false;
  bool m_rotating = false;
  OstVector_cl m_dragPoint{0.0f, 0.0f, 0.0f};
  OstVector_cl m_rotationStart{0.0f, 0.0f, 0.0f};
  OstVector_cl m_snapOffset{0.0f, 0.0f, 0.0f};
  OstMatrix3x3_cl m_savedRotation;
  OstVector_cl m_origin{50000.0f, 50000.0f, 0.0f};
};
