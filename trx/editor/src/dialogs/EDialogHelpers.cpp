/*
 * Small helpers shared by the editor's dialogs: creating, showing and finding windows, modality,
 * moving the scene camera and reading modifier keys. They accept null windows and controls and do
 * nothing when the desktop or scene is absent. ENumericField joins an edit box to its minus and
 * plus buttons. The number lives in the box's text alone, so it is parsed and clamped at each read
 * and formatted again at each write.
 */
#include "editor/dialogs/EDialogHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "gfx/engine/RendererVars.h"
#include "ostra71/camera/OstCamera.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "world/scene/EScene.h"
#include "world/view/ECamera.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XWindow.h"
#include "xgui/desktop/XInputSource.h"
#include "xgui/dialogs/XDialog.h"

void CreateEditorDialog(XDialog& dialog, const char* layout, const char* caption,
                        XEventHandler* owner, int flags, int x, int y) {
  dialog.Create(layout, caption != nullptr ? caption : "", owner, flags, x, y);
}

// Hiding works without a desktop; showing also raises the window, so one that was already visible
// but covered comes to the front.
void ShowEditorWindow(XWindow* window, bool show) {
  if (window == nullptr) return;
  window->SetVisible(show);
  if (!show) return;
  if (XDesktop* desktop = XGetDesktop()) desktop->BringToFront(window);
}

void BeginModal(XWindow* window) {
  XDesktop* desktop = XGetDesktop();
  if (window != nullptr && desktop != nullptr) desktop->AddModal(window);
}

// Ends what BeginModal started by taking the window off the desktop, not by hiding it.
void EndModal(XWindow* window) {
  XDesktop* desktop = XGetDesktop();
  if (window != nullptr && desktop != nullptr) desktop->RemoveChild(window);
}

XWindow* FindEditorWindow(const char* caption) {
  XDesktop* desktop = XGetDesktop();
  if (desktop == nullptr || caption == nullptr) return nullptr;
  // A control with this caption that is not a window gives null.
  return dynamic_cast<XWindow*>(desktop->FindChildByCaption(caption));
}

void PlaceLowerLeft(XWindow* window) {
  if (window == nullptr) return;
  const XRect rect = window->GetRect();
  // Keeps a margin of 2 to the left and bottom edges: with a screen 768 high and a window 200
  // high, y is 768 - 202 = 566.
  window->MoveTo(2.0f, static_cast<float>(r_yres.GetInt()) - (rect.h + 2.0f));
}

void MoveSceneCamera(const OstVector_cl& position) {
  EScene* scene = EScene::GetInstance();
  ESceneCamera* camera = scene != nullptr ? scene->GetSceneCamera() : nullptr;
  if (camera == nullptr) return;
  // A game camera takes the position through its own setter; other scene cameras are moved
  // directly and must be handed their present orientation to keep it.
  if (auto* game = dynamic_cast<ECamera*>(camera)) {
    game->SetPosition(position.x, position.y, position.z);
    return;
  }
  camera->MoveSceneCameraDirect(position, camera->GetSceneCameraOrientation());
}

void ViewFromBehind(const OstVector_cl& point, float distance) {
  // Column 0 of the camera's rotation is used as the view direction. Looking along +x at (500, 0,
  // 0) from a distance of 100 puts the camera at (400, 0, 0).
  const OstVector_cl view = Ostra::Camera.GetRotationMatrix().GetColumn(0);
  MoveSceneCamera(OstVector_cl(point.x - distance * view.x, point.y - distance * view.y,
                               point.z - distance * view.z));
}

void SetControlActive(XControl* control, bool active) {
  if (control != nullptr) control->SetActive(active);
}

void SetControlShown(XControl* control, bool shown) {
  if (control != nullptr) control->SetVisible(shown);
}

bool IsModifierHeld(EditorModifierKey key) {
  XInputSource* source = XGetInputSource();
  return source != nullptr && source->IsKeyDown(key);
}

ENumericField::ENumericField(XEditbox* box, XButton* minus, XButton* plus, float minimum,
                             float maximum, float clickStep, float repeatStep, const char* format)
    : m_box(box),
      m_minus(minus),
      m_plus(plus),
      m_minimum(std::min(minimum, maximum)),
      m_maximum(std::max(minimum, maximum)),
      m_clickStep(clickStep),
      m_repeatStep(repeatStep),
      m_format(format != nullptr ? format : "%g") {
  // The format's last character decides whether SetValue passes an int or a double, so an integer
  // format must end in its conversion letter, as "%i" does. A mismatch would be undefined
  // behaviour in snprintf.
  const int length = m_format.Length();
  const char last = length > 0 ? m_format.GetText()[length - 1] : '\0';
  m_integer = last == 'i' || last == 'd';
}

// The box's text stays as it is; the new range takes effect at the next GetValue or SetValue.
void ENumericField::SetRange(float minimum, float maximum) {
  m_minimum = std::min(minimum, maximum);
  m_maximum = std::max(minimum, maximum);
}

bool ENumericField::OnEvent(const XEvent& event) {
  if (event.type != editor_event::kClicked && event.type != editor_event::kRepeat) return false;
  float direction = 0.0f;
  if (event.sender != nullptr && event.sender == m_minus) direction = -1.0f;
  if (event.sender != nullptr && event.sender == m_plus) direction = 1.0f;
  if (direction == 0.0f) return false;
  const float step = event.type == editor_event::kRepeat ? m_repeatStep : m_clickStep;
  // GetValue clamps what was typed before the step and SetValue clamps the sum, so stepping stops
  // at the ends of the range.
  SetValue(GetValue() + direction * step);
  return true;
}

float ENumericField::ReadNumber(const char* text) {
  if (text == nullptr) return 0.0f;
  // Text without a leading number reads as 0, and "12abc" as 12. The limit below lies just under
  // the largest float, so the narrowing cannot overflow.
  const double value = std::atof(text);
  if (!std::isfinite(value) || std::fabs(value) > 3.4e38) return 0.0f;
  return static_cast<float>(value);
}

float ENumericField::GetValue() const {
  if (m_box == nullptr) return 0.0f;
  const float value = ReadNumber(m_box->GetCaption().GetText());
  // An integer field drops the fraction before clamping: "3.9" reads as 3.
  return Clamp(m_integer ? std::trunc(value) : value);
}

void ENumericField::SetValue(float value) {
  if (m_box == nullptr) return;
  char text[64];
  if (m_integer) {
    std::snprintf(text, sizeof text, m_format.GetText(), static_cast<int>(Clamp(value)));
  } else {
    std::snprintf(text, sizeof text, m_format.GetText(), static_cast<double>(Clamp(value)));
  }
  m_box->SetCaption(text);
}

float ENumericField::Clamp(float value) const {
  // NaN has to be caught first, since it would pass through both comparisons below unchanged.
  if (!std::isfinite(value)) return m_minimum;
  return std::min(std::max(value, m_minimum), m_maximum);
}
