#pragma once

#include "editor/preview/EPreviewView.h"
#include "editor/preview/EPrototypePreviewSet.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"

class EPrototype;
class EPrototypeChild;
class EUndoHistoryDialog;

// The child editor's preview: the prototype with its children at the
// preview origin. A left drag moves the selected child (vertically with
// Alt), snapping onto the others' vertices when object snap is on; a right
// drag turns it about x (Shift), y (Ctrl) or z, in 45 degree steps with
// angle snap.
class EChildEditorView : public EPreviewView {
 public:
  static constexpr int kShiftKey = 16;
  static constexpr int kCtrlKey = 17;
  static constexpr int kAltKey = 18;
  static constexpr float kMoveScale = 0.60240966f;
  static constexpr float kSnapReach = 20.0f;
  static constexpr float kParallel = 0.001f;
  static constexpr float kSmallestTurn = 0.01f;
  static constexpr float kDegreesPerRadian = 57.2957763671875f;
  static constexpr const char* kMoveGroup = "Move Child";
  static constexpr const char* kRotateGroup = "Rotate Child";

  EChildEditorView(int x, int y, int width, int height, const char* caption,
                   const char* texturePath);
  ~EChildEditorView() override;

  // The preview set rebuilt from the prototype with its children, no
  // highlight, the camera reset.
  void SetPrototype(EPrototype* prototype);
  void Rebuild();
  // The selected child, highlighted in the preview (or none).
  void SetChild(EPrototypeChild* child);
  void SetHistory(EUndoHistoryDialog* history) { m_history = history; }
  void SetObjectSnap(bool on) { m_objectSnap = on; }
  void SetAngleSnap(bool on) { m_angleSnap = on; }
  void SetBurnState(int state) { m_set.SetBurnState(state); }

  // One frame: the set shown at the origin, framed, rendered, hidden.
  void Update();
  void Draw() override;
  bool HandleEvent(const XEvent& event) override;

  static OstVector_cl Origin() { return OstVector_cl(50000.0f, 50000.0f, 0.0f); }
  EPrototype* GetPrototype() const { return m_set.GetPrototype(); }
  EPrototypeChild* GetChild() const { return m_child; }
  EPrototypePreviewSet& GetPreviewSet() { return m_set; }
  const OstVector_cl& GetSnapOffset() const { return m_snapOffset; }
  bool IsMoving() const { return m_moving; }
  bool IsTurning() const { return m_turning; }

 private:
  bool StartMove(float x, float y);
  void Move(float x, float y);
  void MoveVertically(float x, float y);
  void FindSnap();
  bool StartTurn(float x, float y);
  void Turn(float x, float y);
  bool HitAxisPlane(float x, float y, OstVector_cl& hit) const;
  OstVector_cl ViewRay(float x, float y) const;
  OstVector_cl ChildPoint() const;
  static int TurnAxis();
  void OpenGroup(const char* name);
  void CloseGroup();

  EPrototypePreviewSet m_set;
  EPrototypeChild* m_child = nullptr;
  EUndoHistoryDialog* m_history = nullptr;
  OstVector_cl m_dragPoint{0.0f, 0.0f, 0.0f};
  OstVector_cl m_turnStart{0.0f, 0.0f, 0.0f};
  OstVector_cl m_snapOffset{0.0f, 0.0f, 0.0f};
  OstMatrix3x3_cl m_savedRotation;
  bool m_objectSnap = false;
  bool m_angleSnap = false;
  bool m_moving = false;
  bool m_turning = false;
  bool m_groupOpen = false;
};
