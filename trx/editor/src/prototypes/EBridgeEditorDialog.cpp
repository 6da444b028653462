/*
 * Edits the box that a prototype keeps as its containedVolume. SetPrototype makes a working copy,
 * or derives a box from the model's bounds, and the prototype's own box is not replaced until Ok
 * moves the working one into it. Text fields and mouse drags change the same box: ApplyEdits goes
 * from the nine fields to the box and ShowBox from the box to the fields, so the two must be kept
 * in step. The view only borrows the box and is given null before the dialog lets go of it.
 */
#include "editor/prototypes/EBridgeEditorDialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "ostra71/game/OstGame.h"
#include "ostra71/game/Ostra.h"
#include "ostra71/math/OstBoundingBox.h"
#include "ostra71/math/OstMath.h"
#include "world/geometry/EOrientedBox.h"
#include "world/prototypes/EPrototype.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XWindow.h"
#include "xgui/desktop/XDesktop.h"
#include "xgui/desktop/XInputSource.h"

namespace {

constexpr int kBridgeShiftKey = 16;
constexpr const char* kBridgeFieldNames[9][3] = {
    {"GXP-", "GXP+", "GXPE"},         {"GYP-", "GYP+", "GYPE"},
    {"GZP-", "GZP+", "GZPE"},         {"GXR-", "GXR+", "GXRE"},
    {"GYR-", "GYR+", "GYRE"},         {"GZR-", "GZR+", "GZRE"},
    {"Width-", "Width+", "WidthE"},   {"Length-", "Length+", "LengthE"},
    {"Height-", "Height+", "HeightE"}};

bool IsBridgeKeyHeld(int key) {
  XInputSource* source = XGetInputSource();
  return source != nullptr && source->IsKeyDown(key);
}

void SetBridgeText(XEditbox* box, float value) {
  if (box == nullptr) return;
  char text[48];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
  box->SetCaption(text);
}

}  // namespace

EBridgeView::EBridgeView(EBridgeEditorDialog& dialog, int x, int y, int width, int height,
                         const char* caption, const char* texturePath)
    : EPreviewView(x, y, width, height, caption, texturePath), m_dialog(dialog) {}

// The view does not own the box. Ending the drag keeps a movement begun on the former box from
// carrying over to the new one.
void EBridgeView::SetBox(EOrientedBox* box) {
  m_box = box;
  m_dragging = false;
}

void EBridgeView::Draw() {
  DrawCropped();
}

bool EBridgeView::HandleEvent(const XEvent& event) {
  if (EPreviewView::HandleEvent(event)) return true;
  if (m_box == nullptr) return false;
  const float mx = event.a.Float() - static_cast<float>(GetX());
  const float my = event.b.Float() - static_cast<float>(GetY());
  switch (event.type) {
    case XE_LBUTTONDOWN:
      m_dragging = PickOnLookAtPlane(mx, my, m_dragPoint);
      return true;
    case XE_MOUSEMOVE: {
      if (!m_dragging) return false;
      OstVector_cl hit;
      // A miss keeps the drag alive with the old drag point, so the next hit covers the skipped
      // distance too.
      if (!PickOnLookAtPlane(mx, my, hit)) return true;
      OstVector_cl delta(kMoveScale * (hit.x - m_dragPoint.x), kMoveScale * (hit.y - m_dragPoint.y),
                         0.0f);
      // With kAltKey held the movement in y goes to z instead: a hit that moves from y 10 to 14
      // adds 4 times kMoveScale to z and leaves x and y alone.
      if (IsBridgeKeyHeld(kAltKey))
        delta = OstVector_cl(0.0f, 0.0f, kMoveScale * (hit.y - m_dragPoint.y));
      m_box->SetPosition(m_box->GetPosition() + delta);
      m_dragPoint = hit;
      return true;
    }
    case XE_LBUTTONUP:
      if (!m_dragging) return false;
      m_dragging = false;
      // The fields are not updated during the drag. ApplyEdits reads all nine, so without this
      // call the next edit would put the box back where the drag began.
      m_dialog.ShowBox();
      return true;
    default:
      return false;
  }
}

EBridgeEditorDialog::EBridgeEditorDialog() {
  m_dialog.Create(kLayout, kCaption, this, kWindowFlags, -1, -1);
  FindControls();
  m_view = new EBridgeView(*this, kViewX, kViewY, kViewW, kViewH, "View", kTexture);
  // A window takes the view as its child, and the destructor then leaves the view alone; without a
  // window the destructor deletes it.
  if (XWindow* window = m_dialog.GetWindow()) window->AddChild(m_view);
  m_rotationStep = 5.0f;
}

EBridgeEditorDialog::~EBridgeEditorDialog() {
  // With no box the view's HandleEvent gets no further than the base class, so it touches neither
  // the freed box nor this dialog if the window keeps the view longer.
  if (m_view != nullptr) m_view->SetBox(nullptr);
  if (m_dialog.GetWindow() == nullptr) delete m_view;
  m_view = nullptr;
  m_box.reset();
  m_set.Clear();
  if (m_prototype != nullptr) m_prototype->Release();
  m_prototype = nullptr;
}

void EBridgeEditorDialog::FindControls() {
  XDialog& d = m_dialog;
  m_ok = d.GetControlOf<XButton>("Ok");
  m_cancel = d.GetControlOf<XButton>("Cancel");
  // Fields 0 to 2 are the position, 3 to 5 the angles and 6 to 8 the sizes. The name table,
  // ShowBox and ApplyEdits rely on the same order.
  for (int i = 0; i < kFieldCount; ++i) {
    m_fields[i].minus = d.GetControlOf<XButton>(kBridgeFieldNames[i][0]);
    m_fields[i].plus = d.GetControlOf<XButton>(kBridgeFieldNames[i][1]);
    m_fields[i].box = d.GetControlOf<XEditbox>(kBridgeFieldNames[i][2]);
    m_fields[i].rotation = i >= 3 && i < 6;
    m_fields[i].size = i >= 6;
  }
}

void EBridgeEditorDialog::DropBox() {
  if (m_view != nullptr) m_view->SetBox(nullptr);
  m_box.reset();
}

void EBridgeEditorDialog::SetPrototype(EPrototype* prototype) {
  // The new reference comes first, so that setting the same prototype again cannot free it. The
  // set holds its own reference to the former one until Build or Clear replaces it.
  if (prototype != nullptr) prototype->AddRef();
  if (m_prototype != nullptr) m_prototype->Release();
  m_prototype = prototype;
  DropBox();
  if (prototype == nullptr) {
    m_set.Clear();
    return;
  }
  m_set.Build(prototype, true);
  if (prototype->containedVolume != nullptr) {
    // This is a copy, so Cancel can drop it and leave the prototype's own box as it was.
    m_box = std::make_unique<EOrientedBox>(*prototype->containedVolume);
  } else {
    // A box around the whole model, in the prototype's frame.
    m_set.Show(OstVector_cl(0.0f, 0.0f, 0.0f));
    const OstBoundingBox_cl bounds = m_set.GetBoundingBox();
    m_set.Hide();
    // Extents are half sizes: bounds from 2 to 10 give a half size of 4 and a centre of 6.
    const OstVector_cl half((bounds.maxX - bounds.minX) * 0.5f, (bounds.maxY - bounds.minY) * 0.5f,
                            (bounds.maxZ - bounds.minZ) * 0.5f);
    const OstVector_cl centre((bounds.maxX + bounds.minX) * 0.5f,
                              (bounds.maxY + bounds.minY) * 0.5f,
                              (bounds.maxZ + bounds.minZ) * 0.5f);
    m_box = std::make_unique<EOrientedBox>(half, centre, OstMatrix3x3_cl());
  }
  if (m_view != nullptr) m_view->SetBox(m_box.get());
  ShowBox();
}

void EBridgeEditorDialog::Show(bool show) {
  XWindow* window = GetWindow();
  if (window == nullptr) return;
  window->SetVisible(show);
  if (XDesktop* desktop = XGetDesktop(); show && desktop != nullptr) desktop->BringToFront(window);
}

bool EBridgeEditorDialog::IsShown() const {
  return GetWindow() != nullptr && GetWindow()->GetVisibleFlag();
}

// The fields show full sizes, so a half size of 4 reads "8.00". The text has two decimals and
// ApplyEdits takes its values from the text, so after an edit a position of 1.234 is 1.23.
void EBridgeEditorDialog::ShowBox() {
  if (m_box == nullptr) return;
  const OstVector_cl& centre = m_box->GetPosition();
  const OstVector_cl& half = m_box->GetExtents();
  float angles[3] = {0.0f, 0.0f, 0.0f};
  Ostra::Math.MatrixToEuler(m_box->GetRotation(), angles[0], angles[1], angles[2]);
  const float values[kFieldCount] = {centre.x,      centre.y,      centre.z,
                                     angles[0],     angles[1],     angles[2],
                                     half.x * 2.0f, half.y * 2.0f, half.z * 2.0f};
  for (int i = 0; i < kFieldCount; ++i) SetBridgeText(m_fields[i].box, values[i]);
}

float EBridgeEditorDialog::ReadValue(const XEditbox* box) {
  if (box == nullptr) return 0.0f;
  // A text that is no finite number reads 0 ("nan" and "inf" too).
  const double value = std::atof(box->GetCaption().GetText());
  // The bound lies just under the largest float, so the cast below gives a finite value.
  if (!std::isfinite(value) || std::fabs(value) > 3.4e38) return 0.0f;
  return static_cast<float>(value);
}

void EBridgeEditorDialog::ApplyEdits() {
  if (m_box == nullptr) return;
  float v[kFieldCount];
  for (int i = 0; i < kFieldCount; ++i) v[i] = ReadValue(m_fields[i].box);
  OstMatrix3x3_cl rotation;
  Ostra::Math.EulerToMatrix(v[3], v[4], v[5], rotation);
  m_box->SetExtents(OstVector_cl(v[6] * 0.5f, v[7] * 0.5f, v[8] * 0.5f));
  m_box->SetTransform(OstVector_cl(v[0], v[1], v[2]), rotation);
}

// Angles move by m_rotationStep whatever step the caller passes. The new value travels through the
// field's text: "10.00" with the plus button and a step of 1 becomes "11.00", which ApplyEdits
// then reads.
bool EBridgeEditorDialog::Step(XControl* sender, float step) {
  for (Field& field : m_fields) {
    if (sender == nullptr || (sender != field.minus && sender != field.plus)) continue;
    const float s = field.rotation ? m_rotationStep : step;
    const float value = ReadValue(field.box) + (sender == field.plus ? s : -s);
    SetBridgeText(field.box, value);
    ApplyEdits();
    return true;
  }
  return false;
}

bool EBridgeEditorDialog::OnEvent(const XEvent& event) {
  const bool shift = IsBridgeKeyHeld(kBridgeShiftKey);
  switch (event.type) {
    case XN_CLICKED:
      if (event.sender != nullptr && event.sender == m_ok) {
        if (m_prototype != nullptr && m_box != nullptr) {
          // The box passes to the prototype on the next line, so the view has to forget it first,
          // or later drags would change the prototype directly. m_box is empty afterwards until
          // SetPrototype makes another.
          if (m_view != nullptr) m_view->SetBox(nullptr);
          m_prototype->containedVolume = std::move(m_box);
        }
        Show(false);
      } else if (event.sender != nullptr && event.sender == m_cancel) {
        DropBox();
        Show(false);
      } else {
        Step(event.sender, shift ? 5.0f : 1.0f);
      }
      return true;
    case XN_REPEAT:
      Step(event.sender, shift ? 10.0f : 2.0f);
      return true;
    case XN_CHANGED:
      for (Field& field : m_fields) {
        if (event.sender == nullptr || event.sender != field.box) continue;
        float value = ReadValue(field.box);
        if (field.rotation) value = std::clamp(value, 0.0f, kMaxAngle);
        if (field.size) value = std::clamp(value, 0.0f, kMaxSize);
        // The limited value is written back before ApplyEdits, which reads the text and not this
        // variable; a typed size of -5 becomes "0.00".
        SetBridgeText(field.box, value);
        ApplyEdits();
        return true;
      }
      return false;
    default:
      return false;
  }
}

void EBridgeEditorDialog::Update() {
  if (IsShown()) RenderPreview();
}

// The set is visible only while the picture is made: shown at the start, hidden at the end. The
// early return comes before Show, so it leaves nothing visible.
void EBridgeEditorDialog::RenderPreview() {
  if (m_prototype == nullptr || m_view == nullptr) return;
  // 1. The set at the bridge preview origin.
  m_set.Show(Origin());
  const OstBoundingBox_cl bounds = m_set.GetBoundingBox();
  // 2. The box: its outline, and the slabs at its two x faces.
  if (m_box != nullptr) {
    const OstVector_cl& h = m_box->GetExtents();
    const OstVector_cl at = Origin() + m_box->GetPosition();
    const OstMatrix3x3_cl& r = m_box->GetRotation();
    const OstBoundingBox_cl outline(-h.x, -h.y, -h.z, h.x, h.y, h.z);
    Ostra::Game.DrawOrientedBoundingBox(outline, r, at, 255, 255, 255, 1.0f);
    // Each slab reaches 2 units inwards from its face: with h.x at 50 they run from -50 to -48 and
    // from 48 to 50. The corners are in the box's own frame, and r and at place them.
    const OstBoundingBox_cl low(-h.x, -h.y, -h.z, -h.x + 2.0f, h.y, h.z);
    Ostra::Game.DrawOrientedBoundingBox(low, r, at, 0, 0, 255, 4.0f);
    const OstBoundingBox_cl high(h.x - 2.0f, -h.y, -h.z, h.x, h.y, h.z);
    Ostra::Game.DrawOrientedBoundingBox(high, r, at, 0, 0, 255, 4.0f);
  }
  // 3. Framed and rendered.
  const float dx = bounds.maxX - bounds.minX;
  const float dy = bounds.maxY - bounds.minY;
  const float dz = bounds.maxZ - bounds.minZ;
  // The distance is one and a half times the diagonal: a model of 3 by 4 by 12 has a diagonal of
  // 13 and gives 19.5. The bounds come from the set alone, so resizing the box does not change the
  // framing.
  m_view->SetBaseDistance(1.5f * std::sqrt(dx * dx + dy * dy + dz * dz));
  m_view->SetTarget(OstVector_cl((bounds.minX + bounds.maxX) * 0.5f,
                                 (bounds.minY + bounds.maxY) * 0.5f,
                                 (bounds.minZ + bounds.maxZ) * 0.5f) +
                    Origin());
  if (m_view->GetVisibleFlag()) m_view->RenderFromScreen();
  // 4. Hidden again.
  m_set.Hide();
}
