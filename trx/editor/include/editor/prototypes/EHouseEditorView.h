// EHouseEditorView: the house editor's 3D view of an enterable house with
// its ceiling, walls, doors and child objects, shown at the house preview
// origin far from the map. It highlights the part the dialog selects,
// hides the parts the dialog's visibility asks for, hides the ceiling on
// request and shows the jump pad marker, made once from the jump pad
// prototype when the prototype manager knows it. A left drag moves the
// selected part (vertically with Alt) and can snap it onto the vertices of
// the other parts; a right drag turns it about z, y with Ctrl or x with
// Shift, in steps of 45 degrees with angle snap. Positions are relative to
// the house. The dialog renders the view each frame. Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "editor/preview/EPreviewView.h"
#include "editor/preview/EPrototypePreviewSet.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "ostra71/math/OstVector.h"

class EHousePrototype;
class EPreviewChildEntity;
class EPrototype;
class EPrototypeChild;

class EHouseEditorView : public EPreviewView {
 public:
  static constexpr const char* kTexture = "base:/textures/previews/HouseEditorView_512_RGB.tga";
  static constexpr const char* kMarkerPrototype = "mod:Prototypes/Objects/Equipment/jumppad02.txp";
  static constexpr const char* kMoveGroup = "Move house-part";
  static constexpr const char* kRotateGroup = "Rotate house-part";
  static constexpr float kDragFactor = 0.60240966f;
  static constexpr float kSnapReach = 20.0f;
  static constexpr int kShiftKey = 16;
  static constexpr int kCtrlKey = 17;
  static constexpr int kAltKey = 18;

  // The undo groups a move or a turn opens and closes; they stay empty, as
  // "Cancel" rather than undo takes the dialog's edits back.
  struct UndoHooks {
    std::function<void(const char*)> beginGroup;
    std::function<void()> endGroup;
  };

  // x, y relative to the client origin of the window it is added to.
  EHouseEditorView(int x, int y, int width, int height, const char* caption);
  ~EHouseEditorView() override;

  // The house shown (null for none): no selected part, the set rebuilt,
  // the camera reset.
  void SetPrototype(EHousePrototype* house);
  // The set built again with every part; with a house and a marker, the
  // marker takes the house's jump pad target and its entity is made anew.
  void Rebuild();
  // The part highlighted and moved by the mouse (null for none; the marker
  // through SelectJumppad).
  void SelectPart(EPrototypeChild* part);
  void SelectJumppad();
  void SetPartVisible(const EPrototypeChild* part, bool visible);
  void SetCeilingHidden(bool hidden);
  void SetJumppadVisible(bool visible);
  void SetObjectSnap(bool on) { m_objectSnap = on; }
  void SetAngleSnap(bool on) { m_angleSnap = on; }
  void SetUndoHooks(UndoHooks hooks) { m_undo = std::move(hooks); }

  // True when the marker prototype was found and the marker made.
  bool HasMarker() const { return m_marker != nullptr; }
  EPrototypeChild* GetMarker() const { return m_marker.get(); }
  bool IsJumppadVisible() const { return m_jumppadVisible; }
  bool GetObjectSnap() const { return m_objectSnap; }
  bool GetAngleSnap() const { return m_angleSnap; }
  EPrototypeChild* GetSelectedPart() const { return m_selected; }
  EHousePrototype* GetPrototype() const { return m_house; }
  EPrototypePreviewSet& GetPreviewSet() { return m_set; }
  const OstVector_cl& GetOrigin() const { return m_origin; }
  const OstVector_cl& GetSnapOffset() const { return m_snapOffset; }
  // The marker's position (relative to the house) and rotation; without a
  // marker the given values stay as they are.
  void GetJumppadPosition(OstVector_cl& out) const;
  void GetJumppadRotation(OstMatrix3x3_cl& out) const;

  // While visible, with a house whose model the set shows: the set and,
  // while its flag is set, the marker at the origin, the selected part
  // moved by the snap offset, the particle gizmo, the render, then hidden.
  void Update();
  // The square texture cropped to the view's aspect and flipped.
  void Draw() override;
  bool HandleEvent(const XEvent& event) override;

 private:
  EPreviewEntity* SelectedEntity() const;
  OstVector_cl PartPoint() const;
  int TurnAxis() const;
  void StartMove(float mx, float my);
  void Move(float mx, float my, bool vertical);
  void UpdateSnap();
  void StartTurn(float mx, float my);
  void Turn(float mx, float my);
  void DrawParticleGizmo();

  EHousePrototype* m_house = nullptr;
  EPrototypePreviewSet m_set;
  std::unique_ptr<EPrototypeChild> m_marker;
  std::unique_ptr<EPreviewChildEntity> m_markerEntity;
  EPrototypeChild* m_selected = nullptr;
  bool m_jumppadVisible = false;
  bool m_objectSnap = false;
  bool m_angleSnap = false;
  bool m_turnStarted = false;
  OstVector_cl m_dragPoint{0.0f, 0.0f, 0.0f};
  OstVector_cl m_rotationStart{0.0f, 0.0f, 0.0f};
  OstVector_cl m_snapOffset{0.0f, 0.0f, 0.0f};
  OstMatrix3x3_cl m_savedRotation;
  OstVector_cl m_origin{50000.0f, 50000.0f, 0.0f};
  UndoHooks m_undo;
};
