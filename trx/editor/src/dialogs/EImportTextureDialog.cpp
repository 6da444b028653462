/*
 * Imports an image as the floor texture while showing a progress bar. StartImport makes the
 * importer, becomes the editor's active handler and locks input; each pre-draw event then runs one
 * step, so the editor keeps drawing in between. When the last step is done the dialog closes,
 * input is unlocked and the floor is loaded again.
 */
#include "editor/dialogs/EImportTextureDialog.h"

#include "editor/core/EEditor.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "environment/terrain/EFloorTexture.h"
#include "environment/terrain/EFloorTextureImporter.h"
#include "xgui/controls/XLabel.h"
#include "xgui/controls/XWindow.h"
#include "xgui/desktop/XDesktop.h"

namespace {

// The last step's progress: above it the file is complete.
constexpr float kComplete = 0.9999f;

// Climbs from the control through its parents, so the window itself counts as within; a null
// control gives false.
bool Within(const XControl* control, const XControl* window) {
  for (; control != nullptr; control = control->GetParent()) {
    if (control == window) return true;
  }
  return false;
}

}  // namespace

EImportTextureDialog::EImportTextureDialog() {
  CreateEditorDialog(m_dialog, kLayout, kCaption, this, kEditorDialogFlags);
  m_label = m_dialog.GetControlOf<XLabel>("progresslabel");
  XWindow* window = m_dialog.GetWindow();
  if (window != nullptr) {
    // The bar takes the label's rectangle, or a fixed one where the layout has no such label.
    const XRect place = m_label != nullptr ? m_label->GetRect() : XRect(5, 10, 286, 18);
    m_bar = new XProgressBar(place, "blubb");
    window->AddChild(m_bar);
    m_bar->MoveTo(place.x, place.y);
  }
}

// Defined here, where the importer's type is complete, as deleting it requires.
EImportTextureDialog::~EImportTextureDialog() = default;

bool EImportTextureDialog::StartImport(const char* image, const char* target) {
  XWindow* window = GetWindow();
  ShowEditorWindow(window, true);
  XDesktop* desktop = XGetDesktop();
  if (desktop != nullptr && window != nullptr) desktop->SetFocusControl(window);
  EEditor* editor = EEditor::Get();
  if (editor != nullptr) editor->SetActiveHandler(this);
  const EFloorTexture* floor = EFloorTexture::GetSceneInstance();
  // Remembered so that a failed import can put the former texture back.
  m_previous = floor != nullptr ? floor->GetPath() : std::string();
  m_target = target != nullptr ? target : "";
  if (m_bar != nullptr) m_bar->SetProgress(0.0f);
  m_importer = std::make_unique<EFloorTextureImporter>();
  if (image == nullptr || target == nullptr || !m_importer->Begin(image, target)) {
    m_importer.reset();
    Close();
    return false;
  }
  // Locked only after Begin succeeds, so the failure path above has nothing to unlock.
  if (editor != nullptr) editor->LockInput();
  return true;
}

void EImportTextureDialog::Close() {
  XWindow* window = GetWindow();
  ShowEditorWindow(window, false);
  XDesktop* desktop = XGetDesktop();
  // Focus is handed to the desktop only if it lies in this window, so focus elsewhere is left
  // alone.
  if (desktop != nullptr && Within(desktop->GetFocusControl(), window))
    desktop->SetFocusControl(desktop);
  EEditor* editor = EEditor::Get();
  if (editor != nullptr && editor->GetActiveHandler() == this) editor->SetActiveHandler(nullptr);
}

bool EImportTextureDialog::OnEvent(const XEvent& event) {
  if (event.type != editor_event::kPreDraw || m_importer == nullptr) return true;
  const float progress = m_importer->Step();
  if (progress > kComplete) {
    // Must be read before the reset destroys the importer.
    const bool failed = m_importer->HasFailed();
    m_importer.reset();
    Close();
    if (EEditor* editor = EEditor::Get()) editor->UnlockInput();
    if (EFloorTexture* floor = EFloorTexture::GetSceneInstance()) {
      floor->UnloadAll();
      // A failed import reloads the previous file; where there was none the floor stays unloaded.
      const std::string& file = failed ? m_previous : m_target;
      if (!file.empty()) floor->Load(file.c_str());
    }
  }
  if (m_bar != nullptr) m_bar->SetProgress(progress);
  return true;
}
