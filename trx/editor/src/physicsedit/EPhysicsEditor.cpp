/*
 * Runs the window that edits the physics object of a prototype, or those of a house and its parts.
 * Open has BeginEdit put a copy into the prototype and keep the original in m_saved; Release later
 * settles which of the two stays. Edits pass from the edit boxes through ReadControls into the
 * records and through Apply into m_object, while ReadPhysicsObject and UpdateControls carry values
 * back to the window. OnEvent sends clicks, choices and keys to their handlers. A drag or turn
 * needs its Begin method first, and Update draws a frame.
 */
#include "editor/physicsedit/EPhysicsEditor.h"

#include "baselib/text/BLString.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "editor/physicsedit/EPhysicsEditTools.h"
#include "editor/physicsedit/EPhysicsEditorView.h"
#include "editor/preview/EPreviewEntity.h"
#include "ostra71/entity/OstBaseEntity.h"
#include "ostra71/game/OstGame.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/math/OstBoundingBox.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "physics/PHGeom.h"
#include "physics/PHRigidBody.h"
#include "physics/PHWorld.h"
#include "physics/control/PHControl.h"
#include "physics/debug/PHDebugDraw.h"
#include "physics/entity/PHEntityRagdoll.h"
#include "physics/world/PHSimWorld.h"
#include "world/prototypes/EHousePrototype.h"
#include "world/prototypes/EPhysicsObject.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeChild.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XDropList.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XLabel.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XWindow.h"
#include "xgui/dialogs/XMessageBox.h"

#include <cmath>
#include <cstdio>

// Named for this file alone: the editor is built in batches.
static constexpr const char* kPhysEdModelClass = "OstBaseEntity_cl";
static constexpr const char* kPhysEdShowModelNames[3] = {"Normal", "Halfburned", "Fullburned"};
static constexpr int kPhysEdBurnStates[3] = {EPreviewEntity::kNormal, EPreviewEntity::kHalfBurned,
                                             EPreviewEntity::kFullBurned};
// "TypeGroup"'s items in their order, with the class each stands for.
static constexpr const char* kPhysEdTypeNames[4] = {"Sphere", "Box", "Capsule", "Cylinder"};
static constexpr int kPhysEdTypeClasses[4] = {PHGeom::kSphere, PHGeom::kBox, PHGeom::kCapsule,
                                              PHGeom::kCylinder};

// The numeric fields: their names' stem, the record's slot and the step of
// the minus and plus buttons.
struct PhysEdFieldSpec {
  const char* stem;
  int slot;
  float step;
};
// FindControls copies the rows in this order, and kWidthField, kHeightField and kLengthField below
// index that copy, so a row put in before Width shifts all three.
static constexpr PhysEdFieldSpec kPhysEdFields[] = {
    {"GXP", EPhysicsGeomRecord::kPositionX, 4.0f},
    {"GYP", EPhysicsGeomRecord::kPositionY, 4.0f},
    {"GZP", EPhysicsGeomRecord::kPositionZ, 4.0f},
    {"GXR", EPhysicsGeomRecord::kAngleX, EPhysicsEditor::kAngleStep},
    {"GYR", EPhysicsGeomRecord::kAngleY, EPhysicsEditor::kAngleStep},
    {"GZR", EPhysicsGeomRecord::kAngleZ, EPhysicsEditor::kAngleStep},
    {"Mass", EPhysicsGeomRecord::kMass, 0.5f},
    {"Density", EPhysicsGeomRecord::kDensity, 0.1f},
    {"Friction", EPhysicsGeomRecord::kFriction, 5.0f},
    {"Bounce", EPhysicsGeomRecord::kBounce, 0.05f},
    {"Width", EPhysicsGeomRecord::kWidth, 4.0f},
    {"Height", EPhysicsGeomRecord::kHeight, 4.0f},
    {"Length", EPhysicsGeomRecord::kLength, 4.0f},
};

// The size fields' places in that table.
static constexpr size_t kWidthField = 10;
static constexpr size_t kHeightField = 11;
static constexpr size_t kLengthField = 12;

static bool IsPhysEdTicked(const XCheckbox* box) {
  return box != nullptr && box->IsChecked();
}

static void SetPhysEdCheck(XCheckbox* box, bool on) {
  if (box != nullptr) box->SetChecked(on);
}

// The physics world the program runs, when its control exists.
static PHSimWorld* PhysEdSimWorld() {
  // The control is asked for only once it is known to exist, so a caller that gets a world may use
  // GetPhysicsControl as well.
  return PhysicsControlExists() ? GetPhysicsControl()->GetWorld() : nullptr;
}

// An object the editor lets go of goes to the physics world, which keeps
// it disabled; without a world it is deleted.
static void HandPhysEdObjectToWorld(EPhysicsObject* object) {
  if (object == nullptr) return;
  object->SetEntity(nullptr);
  if (PHWorld* world = PHWorld::GetCurrent()) {
    world->AddObject(object);
  } else {
    delete object;
  }
}

EPhysicsEditor::EPhysicsEditor() {
  m_dialog.Create(kLayout, kCaption, this, kWindowFlags, -1, -1);
  m_view = new EPhysicsEditorView(*this, kViewX, kViewY, kViewW, kViewH, "", kTexture);
  if (XWindow* window = m_dialog.GetWindow()) window->AddChild(m_view);
  FindControls();
  if (m_typeGroup != nullptr) {
    // The items are kept in the order of kPhysEdTypeClasses, so index i leads from a button to its
    // class and back.
    for (int i = 0; i < 4; ++i) m_typeItems[i] = m_typeGroup->AddRadioButton(kPhysEdTypeNames[i]);
  }
  if (m_showModel != nullptr) {
    // The layout's caption gives a list its first entry.
    m_showModel->Clear();
    for (int i = 0; i < 3; ++i) m_showModel->AddItem(kPhysEdShowModelNames[i], i);
    m_showModel->SetSelectedRow(0);
  }
}

EPhysicsEditor::~EPhysicsEditor() {
  m_records.Clear();
  m_set.Clear();
  // Edits still open are given up: the prototypes get their objects back.
  if (m_object != nullptr) m_object->SetEntity(nullptr);
  // Gives the originals back and hands the copies on; after OK or Cancel both lists are already
  // empty and this does nothing.
  Release(true);
  RemoveModelEntity();
  // The view is a child of the window only when the window exists.
  if (m_dialog.GetWindow() == nullptr) delete m_view;
  m_view = nullptr;
}

// Builds the control names from the table: the stem GXP gives the box GXPE and the buttons GXP-
// and GXP+. Each call appends to m_fields, so a second one would double the rows.
void EPhysicsEditor::FindControls() {
  XDialog& d = m_dialog;
  for (const PhysEdFieldSpec& spec : kPhysEdFields) {
    Field field;
    field.box = d.GetControlOf<XEditbox>(BLString("%sE", spec.stem).GetText());
    field.minus = d.GetControlOf<XButton>(BLString("%s-", spec.stem).GetText());
    field.plus = d.GetControlOf<XButton>(BLString("%s+", spec.stem).GetText());
    field.slot = spec.slot;
    field.step = spec.step;
    m_fields.push_back(field);
  }
  m_widthLabel = d.GetControlOf<XLabel>("Label_Width");
  m_heightLabel = d.GetControlOf<XLabel>("Label_Height");
  const char* heightNames[4] = {"Label_Height", "Height-", "Height+", "HeightE"};
  const char* lengthNames[4] = {"Label_Length", "Length-", "Length+", "LengthE"};
  for (int i = 0; i < 4; ++i) {
    m_heightGroup[i] = d.GetControl(heightNames[i]);
    m_lengthGroup[i] = d.GetControl(lengthNames[i]);
  }
  m_typeGroup = d.GetControlOf<XRadioGroup>("TypeGroup");
  m_routerCollision = d.GetControlOf<XCheckbox>("RouterCollision");
  m_physicsGeometry = d.GetControlOf<XCheckbox>("CheckboxPhysicsGeometry");
  m_bodyBox = d.GetControlOf<XListbox>("BodyBox");
  m_geomBox = d.GetControlOf<XListbox>("GeomBox");
  m_jointBox = d.GetControlOf<XListbox>("JointBox");
  m_geomAdd = d.GetControlOf<XButton>("GeomAdd");
  m_geomDel = d.GetControlOf<XButton>("GeomDel");
  m_jointButtons[0] = d.GetControlOf<XButton>("JointAdd");
  m_jointButtons[1] = d.GetControlOf<XButton>("JointEdit");
  m_jointButtons[2] = d.GetControlOf<XButton>("JointDel");
  m_selection = d.GetControlOf<XListbox>("PhysicsObjectSelectionList");
  m_showModel = d.GetControlOf<XDropList>("ShowModel");
  m_ok = d.GetControlOf<XButton>("Button_Ok");
  m_cancel = d.GetControlOf<XButton>("Button_Cancel");
  m_reset = d.GetControlOf<XButton>("Button_Reset");
  m_freeze = d.GetControlOf<XCheckbox>("CheckboxFreezeAtStartup");
  m_static = d.GetControlOf<XCheckbox>("CheckboxStatic");
  m_hideCeiling = d.GetControlOf<XCheckbox>("HideCeiling");
  m_hideChildren = d.GetControlOf<XCheckbox>("HideChildren");
}

void EPhysicsEditor::Show(bool visible) {
  ShowEditorWindow(m_dialog.GetWindow(), visible);
}

bool EPhysicsEditor::IsShown() const {
  return GetWindow() != nullptr && GetWindow()->GetVisibleFlag();
}

PHRigidBody* EPhysicsEditor::CurrentBody() const {
  return m_object != nullptr ? m_object->GetBody(m_records.GetBodyIndex()) : nullptr;
}

int EPhysicsEditor::GetCurrentClass() const {
  PHRigidBody* body = CurrentBody();
  const PHGeom* geom = body != nullptr ? body->GetGeom(m_records.GetGeomIndex()) : nullptr;
  return geom != nullptr ? geom->GetClass() : 0;
}

// Adds the same offset DrawDebug draws with, so a pick meets the frame where it is seen; without a
// geometry the offset alone is the point.
OstVector_cl EPhysicsEditor::GetCurrentGeomPoint() const {
  PHRigidBody* body = CurrentBody();
  if (body == nullptr || body->GetGeom(m_records.GetGeomIndex()) == nullptr)
    return m_previewPosition;
  return body->GetGeomPosition(m_records.GetGeomIndex()) + m_previewPosition;
}

// An object linked to the entity must let go of it first; the callers see to that through
// m_object.
void EPhysicsEditor::RemoveModelEntity() {
  if (m_modelEntity == nullptr) return;
  Ostra::Game.RemoveEntityAndFreeModel(m_modelEntity);
  m_modelEntity = nullptr;
}

// Makes a prototype, or one part of the open house, the one being edited; a null prototype closes.
// Closing skips Apply, so edits to be kept must be applied before, as the OK button does.
// Prototypes opened earlier stay in m_holders until Release settles them all together.
void EPhysicsEditor::Open(EPrototype* prototype, EPrototypeChild* child) {
  // 1. The edits so far into the object; the new prototype.
  if (prototype != nullptr) Apply();
  m_records.Clear();
  m_prototype = prototype;
  m_set.SetBurnState(EPreviewEntity::kNormal);
  m_dragging = m_rotating = false;
  // 2. Closed.
  if (prototype == nullptr) {
    if (m_house != nullptr) {
      ClearSelectionList();
      m_house = nullptr;
    }
    m_object = nullptr;
    m_child = nullptr;
    return;
  }
  // 3. The model entity, hidden: it carries the physics object.
  if (m_object != nullptr) m_object->SetEntity(nullptr);
  RemoveModelEntity();
  m_modelEntity =
      Ostra::Game.CreateEntity(kPhysEdModelClass, OstVector_cl(0.0f, 0.0f, 0.0f),
                               Ostra::Game.GetContainerEntity(), prototype->modelName.GetText());
  if (m_modelEntity != nullptr) {
    m_modelEntity->SetInvisibleInWorld(true);
    m_modelEntity->SetInvisibleInMirror(true);
  }
  // 4. A prototype without physics gets an empty object, set up for the
  // model; it had none, so giving up the edits takes it away again.
  bool made = false;
  if (prototype->physicsObject == nullptr) {
    auto* object = new EPhysicsObject();
    PHSimWorld* world = PhysEdSimWorld();
    // A world also means that the physics control exists, so its serializer can be asked for.
    if (world != nullptr && m_modelEntity != nullptr)
      BuildPhysicsObjectForEntity(*world, *GetPhysicsControl()->GetSerializer(), m_modelEntity, "",
                                  *object, true);
    object->SetPosition(OstVector_cl(0.0f, 0.0f, 0.0f));
    object->Freeze(true);
    prototype->physicsObject.reset(object);
    made = true;
  }
  prototype->physicsObject->SetEntity(m_modelEntity);
  // 5. The parts of a house: the one edited marked in the preview.
  if (m_child != nullptr) m_set.HighlightChild(m_child, false);
  m_child = child;
  // A prototype already in m_holders must not go through BeginEdit again: that would store the
  // edited copy as its original.
  bool edited = false;
  for (const EPrototype* holder : m_holders) edited = edited || holder == prototype;
  if (child != nullptr) {
    m_set.HighlightChild(child, true);
    if (!edited) {
      BeginEdit(prototype, made);
    }
  } else if (prototype->type == kHouseKind && dynamic_cast<EHousePrototype*>(prototype)) {
    // Going back to the house from one of its parts finds m_house unchanged, so the set, the list
    // and the copies stay.
    if (prototype != m_house) {
      m_set.Build(prototype, true);
      FillSelectionList(prototype);
      m_house = static_cast<EHousePrototype*>(prototype);
      if (!edited) {
        BeginEdit(prototype, made);
      }
    }
  } else {
    if (!edited) {
      BeginEdit(prototype, made);
    }
    ClearSelectionList();
    m_house = nullptr;
    m_set.Build(prototype, true);
  }
  // 6. The object edited, its records.
  m_object = prototype->physicsObject.get();
  m_object->SetEntity(m_modelEntity);
  ReadPhysicsObject();
  // 7. A part stands where the house has it.
  if (child != nullptr) {
    m_object->SetPosition(child->position);
    m_object->SetRotation(child->rotation);
  }
  // 8. The object's switches.
  SetPhysEdCheck(m_freeze, m_object->IsFrozen());
  SetPhysEdCheck(m_static, m_object->IsStatic());
  // 9. The controls.
  ReadPhysicsObject();
  ApplyShowModel();
  UpdateControls();
  // Comes after Build, which may have made the children anew, so that the tick holds for them too.
  ApplyChildrenHidden();
}

// Sets up the edit of one prototype so that it can be given up: the prototype gets a copy to work
// on and the original moves to m_saved. m_holders[i] and m_saved[i] belong together, so both grow
// by one on each path past the first check.
void EPhysicsEditor::BeginEdit(EPrototype* prototype, bool made) {
  if (prototype == nullptr || prototype->physicsObject == nullptr) return;
  m_holders.push_back(prototype);
  if (made) {
    // The prototype had no object: it is its own copy, and none is kept.
    m_saved.push_back(nullptr);
    return;
  }
  EPhysicsObject* old = prototype->physicsObject.release();
  EPhysicsObject* copy = old->CreateCopy();
  m_saved.push_back(old);
  // The original waits in m_saved while the model entity may be removed, so it must not keep
  // pointing at it.
  if (old->GetEntity() == m_modelEntity) old->SetEntity(nullptr);
  prototype->physicsObject.reset(copy);
  // Several bodies stand along the model's skeleton, the entity at the
  // origin.
  PHSimWorld* world = PhysEdSimWorld();
  // Only the prototype being opened is fitted, since m_modelEntity carries its model; the parts
  // that FillSelectionList copies are passed over.
  if (copy->GetBodyCount() > 1 && world != nullptr && m_modelEntity != nullptr &&
      prototype == m_prototype) {
    m_modelEntity->SetPosition(OstVector_cl(0.0f, 0.0f, 0.0f));
    FitRagdollToEntity(*world, *copy, m_modelEntity, 1.0f);
  }
}

void EPhysicsEditor::ClearSelectionList() {
  m_entries.clear();
  if (m_selection != nullptr) m_selection->Clear();
}

// Lists the house and its parts and starts the edit of those parts that have physics, so Release
// covers them even if they are never opened.
void EPhysicsEditor::FillSelectionList(EPrototype* prototype) {
  ClearSelectionList();
  auto* house = dynamic_cast<EHousePrototype*>(prototype);
  if (house == nullptr || prototype->type != kHouseKind) return;
  std::vector<EPrototypeChild*> parts;
  for (const auto& wall : house->walls) parts.push_back(wall.get());
  if (house->ceiling != nullptr) parts.push_back(house->ceiling.get());
  // Entry 0 is null and stands for the house itself. Each row's item data is its index in
  // m_entries: a wall, a wall without a prototype and a ceiling give 1 for the first, no row for
  // the second and 2 for the ceiling.
  m_entries.push_back(nullptr);
  if (m_selection != nullptr) m_selection->AddItem(house->name, 0);
  for (EPrototypeChild* part : parts) {
    if (part->prototype == nullptr) continue;
    if (m_selection != nullptr)
      m_selection->AddItem(part->prototype->name, static_cast<int32_t>(m_entries.size()));
    m_entries.push_back(part);
    bool edited = false;
    // Two parts may share a prototype; the second finds it in m_holders and makes no further copy.
    for (const EPrototype* holder : m_holders) edited = edited || holder == part->prototype;
    if (part->prototype->physicsObject != nullptr && !edited) BeginEdit(part->prototype);
  }
}

void EPhysicsEditor::ReadPhysicsObject() {
  if (m_object != nullptr) m_records.Read(*m_object);
}

void EPhysicsEditor::SetFieldText(XEditbox* box, float value) {
  if (box == nullptr) return;
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
  box->SetCaption(text);
}

// Brings the window in line with the records and m_object. Call it after a change of selection,
// class or geometry and before ReadControls reads the boxes. Without an object the lists end up
// empty and the rest is left as it is.
void EPhysicsEditor::UpdateControls() {
  for (XListbox* list : {m_bodyBox, m_geomBox, m_jointBox})
    if (list != nullptr) list->Clear();
  if (m_object == nullptr) return;
  const int body = m_records.GetBodyIndex();
  const int geom = m_records.GetGeomIndex();
  if (m_bodyBox != nullptr) {
    for (int b = 0; b < m_records.GetBodyCount(); ++b)
      m_bodyBox->AddItem(BLString("Body %d", b), b);
    m_bodyBox->SetSelectedRow(body);
  }
  for (int g = 0; g < m_records.GetGeomCount(body); ++g) {
    if (m_geomBox != nullptr) m_geomBox->AddItem(BLString("Geom %d", g), g);
    if (m_jointBox != nullptr) m_jointBox->AddItem(BLString("Joint %d", g), g);
  }
  if (m_geomBox != nullptr) m_geomBox->SetSelectedRow(geom);
  if (m_jointBox != nullptr) m_jointBox->SetSelectedRow(geom);
  if (const EPhysicsGeomRecord* record = m_records.GetCurrent()) {
    // Position, angles and the surface values; the sizes by class below.
    for (const Field& field : m_fields) {
      // Relies on the size slots lying together from kWidth up to kMass, which is not one of them.
      if (field.slot < EPhysicsGeomRecord::kWidth || field.slot >= EPhysicsGeomRecord::kMass)
        SetFieldText(field.box, (*record)[field.slot]);
    }
    XEditbox* width = m_fields[kWidthField].box;
    XEditbox* height = m_fields[kHeightField].box;
    XEditbox* length = m_fields[kLengthField].box;
    // The class decides what the size boxes mean. A box shows width, height and length; a capsule
    // or cylinder shows its radius in the Width box and its height under the caption Length; a
    // sphere shows the radius alone.
    const int geomClass = GetCurrentClass();
    const bool box = geomClass == PHGeom::kBox;
    const bool sphere = geomClass == PHGeom::kSphere;
    if (box) {
      SetFieldText(width, (*record)[EPhysicsGeomRecord::kWidth]);
      SetFieldText(height, (*record)[EPhysicsGeomRecord::kHeight]);
      SetFieldText(length, (*record)[EPhysicsGeomRecord::kLength]);
    } else {
      SetFieldText(width, (*record)[EPhysicsGeomRecord::kRadius]);
      if (!sphere) SetFieldText(height, (*record)[EPhysicsGeomRecord::kHeight]);
    }
    if (m_widthLabel != nullptr) m_widthLabel->SetCaption(box ? "Width :" : "Radius :");
    if (m_heightLabel != nullptr && !sphere)
      m_heightLabel->SetCaption(box ? "Height :" : "Length :");
    for (int i = 0; i < 4; ++i) {
      SetControlShown(m_heightGroup[i], !sphere);
      SetControlShown(m_lengthGroup[i], box);
    }
    if (m_typeGroup != nullptr) {
      for (int i = 0; i < 4; ++i)
        if (kPhysEdTypeClasses[i] == geomClass && m_typeItems[i] != nullptr)
          m_typeGroup->Select(m_typeItems[i]);
    }
  }
  SetPhysEdCheck(m_routerCollision, m_object->GetRouterCollision(body, geom));
  SetPhysEdCheck(m_physicsGeometry, m_object->useAlwaysPhysicsGeometry);
  // m_house stays set while a part is open, so the ceiling switch stays shown for parts too.
  const bool house = (m_prototype != nullptr && m_prototype->type == kHouseKind) ||
                     (m_house != nullptr && m_house->type == kHouseKind);
  SetControlShown(m_hideCeiling, house);
  if (house && m_house != nullptr && m_house->ceiling != nullptr) {
    const EPreviewChildEntity* ceiling = m_set.FindChild(m_house->ceiling.get());
    SetPhysEdCheck(m_hideCeiling, ceiling != nullptr && !ceiling->IsVisible());
  }
}

// Copies the text of each box into the current record, hidden boxes included; the geometry changes
// only at the next Apply.
void EPhysicsEditor::ReadControls() {
  if (m_prototype == nullptr) return;
  EPhysicsGeomRecord* record = m_records.GetCurrent();
  if (record == nullptr) return;
  for (const Field& field : m_fields) {
    if (field.box != nullptr) record->SetFromText(field.slot, field.box->GetCaption().GetText());
  }
  // The Width box doubles as the radius: a text of 12.00 goes to kWidth and to kRadius, and the
  // geometry's class decides which one counts.
  if (m_fields[kWidthField].box != nullptr)
    record->SetFromText(EPhysicsGeomRecord::kRadius,
                        m_fields[kWidthField].box->GetCaption().GetText());
}

void EPhysicsEditor::Apply() {
  if (m_object == nullptr) return;
  // 1. The switches.
  if (m_freeze != nullptr) m_object->SetFrozen(IsPhysEdTicked(m_freeze));
  // The null test matters: IsPhysEdTicked says false for a missing box, which would clear the
  // flag.
  if (m_static != nullptr) m_object->SetStatic(IsPhysEdTicked(m_static));
  // 2. The object upright (a part keeps the house's turn).
  if (m_child == nullptr) m_object->SetRotation(OstMatrix3x3_cl());
  // 3. Every record into its geometry; the frame draws them anew (4.).
  m_records.Apply(*m_object);
}

// Finds the state by the chosen row's text, without regard to case; no choice or an unknown text
// means the normal state.
void EPhysicsEditor::ApplyShowModel() {
  if (m_prototype == nullptr) return;
  int state = kPhysEdBurnStates[0];
  if (m_showModel != nullptr && m_showModel->GetSelected() >= 0) {
    const char* text = m_showModel->GetItemText(m_showModel->GetSelected());
    for (int i = 0; i < 3; ++i)
      if (text != nullptr && BLStrICmp(text, kPhysEdShowModelNames[i]) == 0)
        state = kPhysEdBurnStates[i];
  }
  m_set.SetBurnState(state);
}

void EPhysicsEditor::ApplyChildrenHidden() {
  const bool hidden = IsPhysEdTicked(m_hideChildren);
  for (EPrototype* owner : {m_prototype, static_cast<EPrototype*>(m_house)}) {
    if (owner == nullptr) continue;
    for (const auto& child : owner->children) m_set.SetChildVisible(child.get(), !hidden);
  }
}

// Writes the records before they are read again; the other way round, edits not yet in the object
// would be lost. The model entity follows the object last.
void EPhysicsEditor::Commit() {
  Apply();
  if (m_object == nullptr) return;
  // The records read again, the indices lowered to the last geometry.
  m_records.ReadAgain(*m_object);
  if (m_modelEntity != nullptr) PlaceEntityAtPhysicsObject(m_modelEntity, *m_object);
}

void EPhysicsEditor::ChangeClass(int geomClass) {
  if (m_object == nullptr) return;
  if (m_records.ChangeClass(*m_object, geomClass)) Commit();
  // Runs even when the change was refused, so the type buttons go back to the class the geometry
  // has.
  UpdateControls();
}

void EPhysicsEditor::AddGeometry() {
  if (m_prototype == nullptr || m_object == nullptr) return;
  // The new box takes what the edit boxes hold, its own sizes aside.
  EPhysicsGeomRecord typed;
  if (const EPhysicsGeomRecord* current = m_records.GetCurrent()) typed = *current;
  for (const Field& field : m_fields)
    if (field.box != nullptr) typed.SetFromText(field.slot, field.box->GetCaption().GetText());
  if (!m_records.AddGeometry(*m_object, typed)) return;
  Apply();
  m_records.ReadAgain(*m_object);
  UpdateControls();
  // Must follow UpdateControls: if the selection has moved, the old texts would land in the wrong
  // record.
  ReadControls();
  Commit();
}

void EPhysicsEditor::DeleteGeometry() {
  if (m_prototype == nullptr || m_object == nullptr) return;
  if (!m_records.DeleteGeometry(*m_object)) return;
  m_records.ReadAgain(*m_object);
  // Shows the geometry now selected before its boxes are read; otherwise the texts of the deleted
  // one would go into it.
  UpdateControls();
  ReadControls();
}

// Ends all edits at once. With restore, the copies leave and the originals return to their
// prototypes; without it, the copies stay and the originals leave. A saved null, from a prototype
// that had no object, leaves it without one on restore and is skipped otherwise.
void EPhysicsEditor::Release(bool restore) {
  for (size_t i = 0; i < m_holders.size(); ++i) {
    EPrototype* holder = m_holders[i];
    if (restore) {
      HandPhysEdObjectToWorld(holder->physicsObject.release());
      holder->physicsObject.reset(m_saved[i]);
    } else {
      HandPhysEdObjectToWorld(m_saved[i]);
    }
  }
  // Ownership has passed on, so both lists are emptied; a second call then finds nothing to do.
  m_holders.clear();
  m_saved.clear();
  m_object = nullptr;
}

// Handles one click and returns true when it was one of its own, which makes OnEvent read and
// apply the boxes afterwards. OnEvent has checked that m_object is not null, so it is used here
// without a test.
bool EPhysicsEditor::OnClicked(XControl* sender) {
  // A control missing from the layout is null and would match a null sender below.
  if (sender == nullptr) return false;
  for (const Field& field : m_fields) {
    if (field.box == nullptr || (sender != field.minus && sender != field.plus)) continue;
    const float value = ENumericField::ReadNumber(field.box->GetCaption().GetText());
    // Only the text changes here; OnEvent's tail carries it into the geometry. Mass at 2.00 gives
    // 2.50 on plus and 1.50 on minus.
    SetFieldText(field.box, value + (sender == field.plus ? field.step : -field.step));
    return true;
  }
  if (sender == m_typeGroup) {
    const XRadiobutton* chosen = m_typeGroup->GetSelected();
    for (int i = 0; i < 4; ++i)
      if (chosen != nullptr && chosen == m_typeItems[i]) ChangeClass(kPhysEdTypeClasses[i]);
    return true;
  }
  if (sender == m_routerCollision) {
    m_object->SetRouterCollision(m_records.GetBodyIndex(), m_records.GetGeomIndex(),
                                 IsPhysEdTicked(m_routerCollision));
    return true;
  }
  if (sender == m_physicsGeometry) {
    m_object->useAlwaysPhysicsGeometry = IsPhysEdTicked(m_physicsGeometry);
    return true;
  }
  if (sender == m_ok || sender == m_cancel) {
    const bool keep = sender == m_ok;
    if (m_showModel != nullptr) m_showModel->SetSelectedRow(0);
    if (keep) {
      // Only the open prototype needs this: one left through the selection list was read, applied
      // and marked in OnChanged.
      ReadControls();
      Apply();
      if (m_prototype != nullptr && m_prototype->physicsObject != nullptr)
        m_prototype->physicsObject->edited = true;
    }
    m_object->SetEntity(nullptr);
    RemoveModelEntity();
    Show(false);
    if (!keep) {
      if (m_prototype != nullptr && m_prototype->physicsObject != nullptr)
        m_prototype->physicsObject->edited = false;
      if (m_house != nullptr) {
        if (m_house->physicsObject != nullptr) m_house->physicsObject->edited = false;
        for (const EPrototypeChild* part : m_entries) {
          if (part != nullptr && part->prototype != nullptr &&
              part->prototype->physicsObject != nullptr)
            part->prototype->physicsObject->edited = false;
        }
      }
    }
    if (m_child != nullptr) m_set.HighlightChild(m_child, false);
    m_child = nullptr;
    // Open with null empties m_house, m_prototype and m_object but leaves m_holders alone, so
    // Release still finds each object to keep or give back. OnEvent's tail then has no prototype
    // or object and does nothing.
    Open(nullptr, nullptr);
    m_set.Clear();
    Release(!keep);
    return true;
  }
  if (sender == m_reset) {
    // Taken before m_house is cleared: a reset with a part open goes back to the whole house.
    EPrototype* again = m_house != nullptr ? m_house : m_prototype;
    m_object->SetEntity(nullptr);
    // The originals return first, and with m_holders empty Open makes fresh copies of them.
    // m_object is null from here, so the Apply in Open writes nothing into them.
    Release(true);
    // The house is listed anew, its copies made again.
    ClearSelectionList();
    // Otherwise Open would take the house as already built and skip the set and the list.
    m_house = nullptr;
    if (m_child != nullptr) m_set.HighlightChild(m_child, false);
    m_child = nullptr;
    Open(again, nullptr);
    return true;
  }
  if (sender == m_jointButtons[0] || sender == m_jointButtons[1] || sender == m_jointButtons[2])
    return true;
  if (sender == m_geomDel) {
    DeleteGeometry();
    return true;
  }
  if (sender == m_geomAdd) {
    AddGeometry();
    return true;
  }
  if (sender == m_hideCeiling) {
    if (m_house != nullptr && m_house->ceiling != nullptr)
      m_set.SetChildVisible(m_house->ceiling.get(), !IsPhysEdTicked(m_hideCeiling));
    return true;
  }
  if (sender == m_hideChildren) {
    ApplyChildrenHidden();
    return true;
  }
  return false;
}

// Selects another body or geometry and shows it. The row is read before UpdateControls, which
// clears and refills the lists. The answer is false in every case, after a successful choice too.
bool EPhysicsEditor::OnListChosen(XControl* sender) {
  if (sender == m_bodyBox && m_bodyBox != nullptr) {
    const int row = m_bodyBox->GetSelectedRow();
    if (row >= 0) {
      m_records.SelectBody(row);
      UpdateControls();
    }
  } else if (sender == m_geomBox && m_geomBox != nullptr) {
    if (m_geomBox->GetSelected() >= 0) {
      m_records.SelectGeom(m_geomBox->GetSelectedRow());
      UpdateControls();
    }
  }
  return false;
}

bool EPhysicsEditor::OnChanged(XControl* sender) {
  if (sender == m_selection && m_selection != nullptr) {
    const int key = m_selection->GetSelected();
    const int32_t entry = key >= 0 ? m_selection->GetItemData(key) : -1;
    if (entry < 0 || entry >= static_cast<int32_t>(m_entries.size())) return true;
    // The boxes are read and the object marked before Open moves m_prototype on; the Apply in Open
    // does not read the boxes.
    ReadControls();
    Apply();
    if (m_prototype != nullptr && m_prototype->physicsObject != nullptr)
      m_prototype->physicsObject->edited = true;
    EPrototypeChild* part = m_entries[static_cast<size_t>(entry)];
    if (part == nullptr) {
      Open(m_house, nullptr);
    } else {
      Open(part->prototype, part);
    }
    return true;
  }
  if (sender == m_showModel) {
    ApplyShowModel();
    return true;
  }
  for (const Field& field : m_fields) {
    if (sender == field.box) {
      ReadControls();
      Apply();
      return true;
    }
  }
  return false;
}

bool EPhysicsEditor::OnEvent(const XEvent& event) {
  switch (event.type) {
    case editor_event::kClicked:
      if (m_object == nullptr) {
        if (XMessageBox* box = XGetMessageBox())
          box->Show(this, kNothingOpen, kMessageTitle, kMessageOneButton, nullptr);
        return false;
      }
      // A handler that changes a record must refresh the boxes itself, as the tail writes their
      // texts back over the record.
      if (!OnClicked(event.sender)) return false;
      // The common tail: the edit boxes into the record, all applied.
      ReadControls();
      Apply();
      return true;
    case editor_event::kActivated:
    case XN_ACTIVATED:
      return OnListChosen(event.sender);
    case editor_event::kChanged:
      return OnChanged(event.sender);
    case editor_event::kKeyDown:
    case editor_event::kKeyUp:
      for (const Field& field : m_fields)
        if (event.sender != nullptr && event.sender == field.box) return false;
      // The arrow keys move the view's camera.
      if (m_view != nullptr)
        m_view->HandleEvent(XEvent(event.type == editor_event::kKeyDown ? XE_KEYDOWN : XE_KEYUP,
                                   m_view, event.a.Int(), 0));
      return false;
    default:
      return false;
  }
}

// Stores the grip in m_dragPoint; if nothing is selected or the pick fails, m_dragging is false
// and DragCurrent does nothing.
void EPhysicsEditor::BeginDrag(float x, float y) {
  m_dragging = m_object != nullptr && m_records.GetCurrent() != nullptr && m_view != nullptr &&
               m_view->PickOnFacingPlane(x, y, GetCurrentGeomPoint(), m_dragPoint);
}

// Moves or resizes the current geometry by the way since the last call. Each hit becomes the next
// grip; a failed pick leaves the grip alone, so the next good one covers the whole way.
void EPhysicsEditor::DragCurrent(float x, float y, int tool) {
  EPhysicsGeomRecord* record = m_records.GetCurrent();
  if (!m_dragging || record == nullptr || m_view == nullptr) return;
  OstVector_cl hit;
  if (!m_view->PickOnFacingPlane(x, y, GetCurrentGeomPoint(), hit)) return;
  // Old point minus new, as DragStep expects: from x 10 to 13 gives -3.
  const OstVector_cl delta = m_dragPoint - hit;
  m_dragPoint = hit;
  const OstVector_cl view = m_view->GetLookAt() - m_view->GetCameraPosition();
  const auto dragTool = static_cast<EPhysicsEditTools::DragTool>(tool);
  // A new size stays in the record until the next Apply; only a position goes on to the geometry
  // below.
  EPhysicsEditTools::DragRecord(*record, GetCurrentClass(), dragTool, delta, view);
  if (!EPhysicsEditTools::IsSizeTool(dragTool)) {
    // A new position reaches the geometry at once.
    if (PHRigidBody* body = CurrentBody())
      if (PHGeom* geom = body->GetGeom(m_records.GetGeomIndex()))
        geom->SetLocalPosition(EPhysicsEditTools::GetPosition(*record));
  }
}

bool EPhysicsEditor::HitRotatePlane(float x, float y, int axis, OstVector_cl& hit) const {
  if (m_view == nullptr) return false;
  const OstVector_cl ray = m_view->GetViewRay(x + static_cast<float>(m_view->GetX()),
                                              y + static_cast<float>(m_view->GetY()));
  return EPhysicsEditTools::CrossAxisPlane(m_view->GetCameraPosition(), ray,
                                           EPhysicsEditTools::AxisVector(axis),
                                           GetCurrentGeomPoint(), hit);
}

// Fails when the view ray runs nearly along the turning plane; Rotate then does nothing until a
// new BeginRotate succeeds.
void EPhysicsEditor::BeginRotate(float x, float y, int axis) {
  m_rotating = m_records.GetCurrent() != nullptr && HitRotatePlane(x, y, axis, m_rotateStart);
}

void EPhysicsEditor::Rotate(float x, float y, int axis) {
  EPhysicsGeomRecord* record = m_records.GetCurrent();
  // The axis is added to kAngleX to find the slot, so only 0 to 2 may pass, and the three angle
  // slots must follow one another.
  if (!m_rotating || record == nullptr || axis < 0 || axis > 2) return;
  OstVector_cl hit;
  if (!HitRotatePlane(x, y, axis, hit)) return;
  const float angle = EPhysicsEditTools::TurnAngle(m_rotateStart, hit, GetCurrentGeomPoint(),
                                                   EPhysicsEditTools::AxisVector(axis));
  (*record)[EPhysicsGeomRecord::kAngleX + axis] += angle;
  // Each call adds only the turn since the last hit: 10 degrees and then 15 make 25 in the record.
  m_rotateStart = hit;
}

void EPhysicsEditor::DrawDebug() {
  // Each object drawn where the preview shows it, then put back.
  auto draw = [this](EPhysicsObject& object, int body, int geom, uint8_t r, uint8_t g, uint8_t b,
                     float width) {
    const OstVector_cl position = object.GetPosition();
    // Moved for the drawing only: the stored position belongs to the edit and must come back
    // unchanged.
    object.SetPosition(position + m_previewPosition);
    DrawPhysicsObjectGeoms(object, body, geom, r, g, b, width, false);
    object.SetPosition(position);
  };
  draw(*m_object, -1, -1, 255, 0, 0, 1.0f);
  draw(*m_object, m_records.GetBodyIndex(), m_records.GetGeomIndex(), 255, 255, 0, 3.0f);
  if (m_house == nullptr) return;
  for (EPrototype* holder : m_holders) {
    if (holder->physicsObject != nullptr) draw(*holder->physicsObject, -1, -1, 0, 0, 255, 2.0f);
  }
}

void EPhysicsEditor::Update() {
  // 1.
  if (m_object == nullptr) return;
  // 2. The wire frames.
  DrawDebug();
  // 3. The set at the preview position, framed and rendered, hidden again.
  if (m_set.GetMainEntity() == nullptr && m_set.GetNumChildren() == 0) return;
  m_set.Show(m_previewPosition);
  const OstBoundingBox_cl box = m_set.GetBoundingBox();
  const float dx = box.maxX - box.minX;
  const float dy = box.maxY - box.minY;
  const float dz = box.maxZ - box.minZ;
  const OstVector_cl centre((box.minX + box.maxX) * 0.5f, (box.minY + box.maxY) * 0.5f,
                            (box.minZ + box.maxZ) * 0.5f);
  // FocusOn gets the box's diagonal, 50 for 30 by 40 by 0, and the centre moved to where the set
  // was shown.
  if (m_view != nullptr)
    m_view->FocusOn(std::sqrt(dx * dx + dy * dy + dz * dz), centre + m_previewPosition);
  m_set.Hide();
}
