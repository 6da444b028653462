// EPhysicsEditor: "Physics-Editor", the editor of a prototype's physics
// object: its rigid bodies and their collision geometries (position,
// angles, sizes, mass, density, friction, bounce, the route finder's flag)
// and the object's switches. For an enterable house it lists the house and
// its parts and edits the physics object of the one chosen.
//
// It edits copies: opening a prototype replaces its physics object by a
// copy and keeps the one before; "Button_Ok" keeps the copies, with the
// edited mark set, and hands the kept ones to the physics world;
// "Button_Cancel" hands the copies to the world and puts the kept ones
// back. It writes no file: the prototype's save writes the object.
//
// The prototype is shown in EPhysicsEditorView, whose mouse tools move,
// size and turn the current geometry through BeginDrag, DragCurrent,
// BeginRotate and Rotate here. Main thread only.
#pragma once

#include "editor/physicsedit/EPhysicsGeomRecords.h"
#include "editor/preview/EPrototypePreviewSet.h"
#include "ostra71/math/OstVector.h"
#include "xgui/core/XEvent.h"
#include "xgui/dialogs/XDialog.h"

#include <vector>

class EHousePrototype;
class EPhysicsEditorView;
class EPhysicsObject;
class EPrototype;
class EPrototypeChild;
class OstBaseEntity_cl;
class XButton;
class XCheckbox;
class XControl;
class XDropList;
class XEditbox;
class XLabel;
class XListbox;
class XRadioGroup;
class XRadiobutton;
class XWindow;
struct EPhysicsEditTools;

class EPhysicsEditor : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:/UI/Dialogs/PhysicsEditor.xml";
  static constexpr const char* kCaption = "Physics-Editor";
  static constexpr const char* kTexture = "base:/textures/previews/ChildActivatorView_512_RGB.tga";
  static constexpr const char* kMessageTitle = "Physics Editor";
  static constexpr const char* kNothingOpen = "Nomodel to edit";
  static constexpr int kWindowFlags = 3;
  static constexpr int kViewX = 5;
  static constexpr int kViewY = 20;
  static constexpr int kViewW = 512;
  static constexpr int kViewH = 384;
  static constexpr int kHouseKind = 5;
  static constexpr float kAngleStep = 5.0f;

  EPhysicsEditor();
  ~EPhysicsEditor() override;
  EPhysicsEditor(const EPhysicsEditor&) = delete;
  EPhysicsEditor& operator=(const EPhysicsEditor&) = delete;

  void Show(bool visible);
  bool IsShown() const;
  // Opens the editor on a prototype (child null) or on a part of the house
  // prototype (the part's prototype and its record); with neither it
  // closes.
  void Open(EPrototype* prototype, EPrototypeChild* child);
  bool OnEvent(const XEvent& event) override;
  // Every frame: the geometries drawn as wire frames at the preview
  // position, the prototype's entities placed there, the view rendered.
  void Update();

  // The edit boxes into the current record (when a prototype is open).
  void ReadControls();
  // The switches and every record into the physics object.
  void Apply();
  // The lists and the current record's values into the controls.
  void UpdateControls();

  // The mouse tools of the view, in view coordinates.
  void BeginDrag(float x, float y);
  // A left drag step with the tool (EPhysicsEditTools::DragTool).
  void DragCurrent(float x, float y, int tool);
  // The axis 0 x, 1 y, 2 z.
  void BeginRotate(float x, float y, int axis);
  void Rotate(float x, float y, int axis);

  EPrototype* GetPrototype() const { return m_prototype; }
  EHousePrototype* GetHousePrototype() const { return m_house; }
  EPrototypeChild* GetChild() const { return m_child; }
  EPhysicsObject* GetPhysicsObject() const { return m_object; }
  OstBaseEntity_cl* GetModelEntity() const { return m_modelEntity; }
  EPhysicsGeomRecords& GetRecords() { return m_records; }
  EPhysicsGeomRecord* GetCurrentRecord() { return m_records.GetCurrent(); }
  // The current geometry's class, 0 without one.
  int GetCurrentClass() const;
  // The current geometry's point in the view's scene (its world point plus
  // the preview position).
  OstVector_cl GetCurrentGeomPoint() const;
  const OstVector_cl& GetPreviewPosition() const { return m_previewPosition; }
  const std::vector<EPrototype*>& GetEditedHolders() const { return m_holders; }
  EPrototypePreviewSet& GetPreviewSet() { return m_set; }
  EPhysicsEditorView* GetView() const { return m_view; }
  // "TypeGroup"'s item (0 "Sphere", 1 "Box", 2 "Capsule", 3 "Cylinder").
  XRadiobutton* GetTypeItem(int index) const {
    return index >= 0 && index < 4 ? m_typeItems[index] : nullptr;
  }
  XWindow* GetWindow() const { return m_dialog.GetWindow(); }
  XControl* GetControl(const char* name) const { return m_dialog.GetControl(name); }

 private:
  // One value of the current record with its edit box and buttons.
  struct Field {
    XEditbox* box = nullptr;
    XButton* minus = nullptr;
    XButton* plus = nullptr;
    int slot = 0;
    float step = 0.0f;
  };

  void FindControls();
  // The prototype's object replaced by a copy, the old one kept; one the
  // editor made for it is edited as it is, nothing kept.
  void BeginEdit(EPrototype* prototype, bool made = false);
  void FillSelectionList(EPrototype* prototype);
  void ClearSelectionList();
  void ReadPhysicsObject();
  void SetFieldText(XEditbox* box, float value);
  void ApplyShowModel();
  void ApplyChildrenHidden();
  void ChangeClass(int geomClass);
  void Commit();
  void AddGeometry();
  void DeleteGeometry();
  void Release(bool restore);
  void RemoveModelEntity();
  bool OnClicked(XControl* sender);
  bool OnChanged(XControl* sender);
  bool OnListChosen(XControl* sender);
  void DrawDebug();
  bool HitRotatePlane(float x, float y, int axis, OstVector_cl& hit) const;
  PHRigidBody* CurrentBody() const;

  XDialog m_dialog;
  EPhysicsEditorView* m_view = nullptr;
  OstVector_cl m_previewPosition{50000.0f, 50000.0f, 0.0f};
  EPrototype* m_prototype = nullptr;
  EHousePrototype* m_house = nullptr;
  EPrototypeChild* m_child = nullptr;
  OstBaseEntity_cl* m_modelEntity = nullptr;
  EPhysicsObject* m_object = nullptr;
  // Parallel: each prototype whose object was replaced by a copy, and the
  // object it had before.
  std::vector<EPrototype*> m_holders;
  std::vector<EPhysicsObject*> m_saved;
  EPhysicsGeomRecords m_records;
  EPrototypePreviewSet m_set;
  // The selection list's entries (item data are 32 bits): the house, then
  // its parts' records.
  std::vector<EPrototypeChild*> m_entries;
  OstVector_cl m_dragPoint{0.0f, 0.0f, 0.0f};
  OstVector_cl m_rotateStart{0.0f, 0.0f, 0.0f};
  bool m_dragging = false;
  bool m_rotating = false;

  std::vector<Field> m_fields;
  XLabel* m_widthLabel = nullptr;
  XLabel* m_heightLabel = nullptr;
  XControl* m_heightGroup[4] = {};
  XControl* m_lengthGroup[4] = {};
  XRadioGroup* m_typeGroup = nullptr;
  XRadiobutton* m_typeItems[4] = {};
  XCheckbox* m_routerCollision = nullptr;
  XCheckbox* m_physicsGeometry = nullptr;
  XListbox* m_bodyBox = nullptr;
  XListbox* m_geomBox = nullptr;
  XListbox* m_jointBox = nullptr;
  XButton* m_geomAdd = nullptr;
  XButton* m_geomDel = nullptr;
  XButton* m_jointButtons[3] = {};
  XListbox* m_selection = nullptr;
  XDropList* m_showModel = nullptr;
  XButton* m_ok = nullptr;
  XButton* m_cancel = nullptr;
  XButton* m_reset = nullptr;
  XCheckbox* m_freeze = nullptr;
  XCheckbox* m_static = nullptr;
  XCheckbox* m_hideCeiling = nullptr;
  XCheckbox* m_hideChildren = nullptr;
};
