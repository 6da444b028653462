/*
 * Edits a particle effect layer by layer, with a live preview in the world. The editor owns the
 * template, which holds the values being edited, while the particle manager holds the preview
 * built from it. OnEvent passes a click or typed value to the panel handlers, whose answer decides
 * whether Apply updates the running layer or rebuilds the preview; other clicks go to RunCommand.
 * File dialogs answer later by event, and OnFileAnswer tells them apart by the button stored as
 * tag. Both m_currentLayer and m_currentDesc have to follow each change to the template's layers.
 */
#include "xgui/tools/XParticleEditor.h"

#include <memory>

#include "baselib/console/BLConsole.h"
#include "gfx/particles/ParticleEffect.h"
#include "gfx/particles/ParticleEffectTemplate.h"
#include "gfx/particles/ParticleManager.h"
#include "gfx/world/VCameraManager.h"
#include "gfx/world/VWorld.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XLabel.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XMenu.h"
#include "xgui/controls/XWindow.h"
#include "xgui/dialogs/XDialog.h"
#include "xgui/dialogs/XFileRequester.h"

namespace {

constexpr int kParticleReturnKey = 13;

// The manager when it exists: the editor never makes one to ask about its
// preview (at shut-down it may be gone already).
ParticleManager* ExistingParticleManager() {
  return BLSingletonOf<ParticleManager>::Peek();
}

bool ParticleWorldLoaded() {
  const VWorld* world = VWorld::Existing();
  return world != nullptr && world->IsLoaded();
}

VCamera* ParticleActiveCamera() {
  const VCameraManager* cameras = VCameraManager::Existing();
  return cameras != nullptr ? cameras->GetActiveCamera() : nullptr;
}

}  // namespace

XParticleEditor::XParticleEditor(XMenu* menu) : m_dialog(new XDialog), m_menu(menu) {
  m_dialog->Create(kLayout, "Particle Editor", this, SDT_TITLE | SDT_MOVE | SDT_HIDEBUTTON, -1, -1);
  if (m_menu != nullptr) {
    m_item = m_menu->AddItem(kShowItem);
    m_item->SetEventHandler(this);
  }
  m_dialog->GetWindow()->SetVisible(false);
  AddChoiceItems();
  AllowAnyCharacters();
  // A placeholder row: the template itself is not made until Show runs with a world and a camera,
  // or a file is loaded.
  if (XListbox* list = m_dialog->GetControlOf<XListbox>("LayerList")) {
    const int key = list->AddItem("Layer 0", 0);
    list->SetSelected(key);
    list->SetItemData(key, 0);
  }
  RefreshPanel();
}

XParticleEditor::~XParticleEditor() {
  // The preview goes before the template it was created from.
  DestroyPreview();
  delete m_template;
  m_template = nullptr;
  m_currentDesc = nullptr;
  if (m_menu != nullptr && m_item != nullptr) m_menu->RemoveChild(m_item);
  delete m_item;
  delete m_dialog;
}

// The manager may have dropped the effect, or be gone itself, while m_preview still holds the old
// pointer. Use this method rather than the member: it returns the pointer only while the manager
// reports it live.
ParticleEffect* XParticleEditor::GetPreview() const {
  const ParticleManager* manager = ExistingParticleManager();
  return m_preview != nullptr && manager != nullptr && manager->IsLive(m_preview) ? m_preview
                                                                                  : nullptr;
}

void XParticleEditor::DestroyPreview() {
  // A non-null preview proves that the manager exists, so its pointer needs no check here.
  if (ParticleEffect* preview = GetPreview()) ExistingParticleManager()->DestroyEffect(preview);
  m_preview = nullptr;
}

bool XParticleEditor::IsControl(XControl* sender, const char* name) const {
  XButton* button = m_dialog->GetControlOf<XButton>(name);
  return button != nullptr && button == sender;
}

// Adds up the drawn particles of the preview's layers: two layers drawing 40 and 25 give 65.
// OnEvent calls it first for whatever event arrives, so the label is only as fresh as the last
// event.
void XParticleEditor::ShowParticleCount() {
  const ParticleEffect* preview = GetPreview();
  if (preview == nullptr) return;
  int count = 0;
  for (int i = 0; i < preview->GetLayerCount(); ++i) count += preview->GetLayer(i)->GetDrawnCount();
  if (XLabel* label = m_dialog->GetControlOf<XLabel>("numparticles"))
    label->SetCaption(BLString("Particle count: %d", count));
}

void XParticleEditor::ToggleWindow() {
  if (m_dialog->GetWindow()->GetVisibleFlag())
    RequestClose();
  else
    Show();
}

void XParticleEditor::Show() {
  if (m_item != nullptr) m_item->SetCaption(kHideItem);
  m_dialog->Show(true);
  // Reopening cancels a pending close, so a later answer from the save dialog does not hide the
  // window.
  m_closing = false;
  const VCamera* camera = ParticleActiveCamera();
  if (ParticleWorldLoaded() && camera != nullptr) {
    // The offset is added in world axes and does not turn with the camera, unlike the "Repos"
    // command.
    const OstVector_cl position =
        camera->GetPosition() + OstVector_cl(kShowOffset[0], kShowOffset[1], kShowOffset[2]);
    // Hide destroys the preview but keeps the template, so reopening the window continues with the
    // same effect.
    if (m_template == nullptr) {
      m_template = new ParticleEffectTemplate;
      m_template->AddLayer();
    }
    // One preview at a time, whatever became of the last one.
    DestroyPreview();
    m_preview = ParticleManager::GetInstance()->CreateEffectFromTemplate(m_template);
    m_preview->SetPosition(position);
    SelectLayer(0);
  }
  Apply(false);
}

void XParticleEditor::Hide() {
  if (m_item != nullptr) m_item->SetCaption(kShowItem);
  m_dialog->GetWindow()->SetVisible(false);
  // Destroyed whether or not a world is still loaded: the manager keeps
  // every effect until its owner destroys it.
  DestroyPreview();
}

// Asks before closing: the window stays open while the save dialog is up, and m_closing makes
// OnFileAnswer hide it after either answer, OK or cancel.
void XParticleEditor::RequestClose() {
  m_closing = true;
  XFileRequester* requester = XGetFileRequester();
  XButton* save = m_dialog->GetControlOf<XButton>("Save");
  // Without the requester or the button that tags its answer, the prompt
  // could never be answered: the window closes at once.
  if (requester == nullptr || save == nullptr) {
    Hide();
    return;
  }
  requester->Open(this, "Save effect before exit", ".xml", "*.xml", XFileRequester::kModeSave,
                  save);
}

// The button named by tagName travels with the request, and OnFileAnswer compares it to learn what
// the path is for. If the button is missing, no dialog opens.
void XParticleEditor::OpenRequester(const char* title, const char* extension, const char* filter,
                                    int flags, const char* tagName) {
  XFileRequester* requester = XGetFileRequester();
  XButton* tag = m_dialog->GetControlOf<XButton>(tagName);
  if (requester != nullptr && tag != nullptr)
    requester->Open(this, title, extension, filter, flags, tag);
}

void XParticleEditor::SelectLayer(int index) {
  m_currentLayer = index;
  // This points at a description held by the template, so it has to be fetched again whenever
  // layers are added, removed or swapped, or the template is replaced.
  m_currentDesc = m_template != nullptr ? m_template->GetLayerDescription(index) : nullptr;
  if (XListbox* list = m_dialog->GetControlOf<XListbox>("LayerList")) list->SetSelectedRow(index);
  RefreshPanel();
}

void XParticleEditor::FillLayerList() {
  if (m_template == nullptr) return;
  XListbox* list = m_dialog->GetControlOf<XListbox>("LayerList");
  if (list != nullptr) list->Clear();
  const int count = m_template->GetLayerCount();
  for (int i = 0; i < count; ++i) {
    if (list != nullptr) {
      const int key = list->AddItem(BLString("Layer %d", i), i);
      if (i == m_currentLayer) list->SetSelected(key);
    }
    // The position in the list sets the priority: layers 0, 1 and 2 get 0, -1 and -2. This happens
    // even without a list box, so call this method after each change in the number or order of
    // layers.
    m_template->GetLayerDescription(i)->priority = -i;
  }
  // Deleting the last of three layers leaves index 2 with a count of 2, so the selection falls
  // back to layer 0. Deleting the middle one keeps index 1, which now means the former layer 2,
  // hence the new pointer.
  if (m_currentLayer < 0 || m_currentLayer >= count)
    SelectLayer(0);
  else
    m_currentDesc = m_template->GetLayerDescription(m_currentLayer);
}

void XParticleEditor::TakeTexturePath() {
  const XFileRequester* requester = XGetFileRequester();
  if (m_currentDesc != nullptr && requester != nullptr)
    m_currentDesc->textureName = requester->GetPath();
}

// Brings the preview and the panel in line with the template. With rebuild the effect is destroyed
// and created anew from the whole template; without it only the current layer takes the new values
// and the effect keeps running. If there is no live preview, none is created and only the panel is
// refreshed.
void XParticleEditor::Apply(bool rebuild) {
  if (m_template == nullptr) return;
  m_currentDesc = m_template->GetLayerDescription(m_currentLayer);
  if (ParticleEffect* preview = GetPreview()) {
    if (rebuild) {
      // Read before the effect is destroyed, so that its replacement appears in the same place.
      const OstVector_cl position = preview->GetPosition();
      ParticleManager* manager = ExistingParticleManager();
      manager->DestroyEffect(preview);
      m_preview = manager->CreateEffectFromTemplate(m_template);
      m_preview->SetPosition(position);
    } else if (ParticleLayer* layer = preview->GetLayer(m_currentLayer)) {
      layer->SetParameters(*m_currentDesc);
    }
  }
  // Shown (and clamped) with or without a preview, so that the panel never
  // shows another layer than the one being edited.
  RefreshPanel();
}

bool XParticleEditor::Exchange(int a, int b) {
  ParticleLayerDesc* first = m_template->GetLayerDescription(a);
  ParticleLayerDesc* second = m_template->GetLayerDescription(b);
  if (first == nullptr || second == nullptr) return false;
  // A real copy is needed: first points into the template, and the next call overwrites what it
  // points at.
  const ParticleLayerDesc kept = *first;
  m_template->SetLayerDescription(a, *second);
  m_template->SetLayerDescription(b, kept);
  // Priorities were swapped along with the descriptions, so they are numbered again before the
  // rebuild. With layers A, B, C and C moved up, the order becomes A, C, B and the selection
  // follows C to index 1.
  FillLayerList();
  SelectLayer(b);
  Apply(true);
  return true;
}

// Handles the buttons that OnPanelClick did not claim. Opening a file dialog returns false, as
// nothing has changed until the answer arrives. Those three commands come before the template
// check, so a file can be loaded when no effect exists yet.
bool XParticleEditor::RunCommand(XControl* sender) {
  if (IsControl(sender, "SelectTexture")) {
    OpenRequester("Select particle texture", ".dds", "*.dds",
                  XFileRequester::kModeOpen | XFileRequester::kFixMod, "SelectTexture");
    return false;
  }
  if (IsControl(sender, "Save")) {
    OpenRequester("Save effect", ".xml", "*.xml",
                  XFileRequester::kModeSave | XFileRequester::kFixMod, "Save");
    return false;
  }
  if (IsControl(sender, "Load")) {
    OpenRequester("Load effect", ".xml", "*.xml",
                  XFileRequester::kModeOpen | XFileRequester::kFixMod, "Load");
    return false;
  }
  if (m_template == nullptr) return false;
  if (IsControl(sender, "Restart")) {
    Apply(true);
    return true;
  }
  if (IsControl(sender, "Reset")) {
    ResetLayer(m_currentLayer);
    Apply(true);
    return true;
  }
  if (IsControl(sender, "Repos")) {
    ParticleEffect* preview = GetPreview();
    const VCamera* camera = ParticleActiveCamera();
    if (preview == nullptr || camera == nullptr) return false;
    // The heading is the first column of the camera entity's rotation.
    const OstVector_cl heading = camera->GetEntityRotationMatrix().GetColumn(0);
    // Moves the running effect in front of the camera without restarting it.
    preview->SetPosition(camera->GetPosition() + heading * kReposDistance);
    return true;
  }
  if (IsControl(sender, "NewLayer")) {
    m_template->AddLayer();
    // The list is refilled first, so that the row for the new layer exists when it is selected:
    // with two layers before, that is row 2.
    FillLayerList();
    SelectLayer(m_template->GetLayerCount() - 1);
    Apply(true);
    return true;
  }
  if (IsControl(sender, "DelLayer")) {
    // The last layer cannot be removed, and Load refuses files without one, so index 0 stays valid
    // for SelectLayer.
    if (m_template->GetLayerCount() <= 1) return false;
    m_template->RemoveLayer(m_currentLayer);
    FillLayerList();
    Apply(true);
    return true;
  }
  if (IsControl(sender, "moveup"))
    return m_currentLayer > 0 && Exchange(m_currentLayer, m_currentLayer - 1);
  if (IsControl(sender, "movedown")) {
    return m_currentLayer < m_template->GetLayerCount() - 1 &&
           Exchange(m_currentLayer, m_currentLayer + 1);
  }
  return false;
}

bool XParticleEditor::Save(const char* path) {
  if (m_template == nullptr) return false;
  if (m_template->Save(path)) return true;
  BLGetConsole()->Print("?Particle editor: could not save '%s'", path);
  return false;
}

bool XParticleEditor::Load(const char* path) {
  // Into a template of its own: the effect being edited stays until the
  // file has given at least one layer.
  auto loaded = std::make_unique<ParticleEffectTemplate>();
  if (!loaded->Load(path) || loaded->GetLayerCount() < 1) {
    BLGetConsole()->Print("?Particle editor: could not load '%s'", path);
    return false;
  }
  delete m_template;
  m_template = loaded.release();
  // It pointed into the template just deleted; the calls below fetch a new one.
  m_currentDesc = nullptr;
  FillLayerList();
  SelectLayer(0);
  Apply(true);
  return true;
}

bool XParticleEditor::OnFileAnswer(const XEvent& e) {
  XFileRequester* requester = XGetFileRequester();
  if (requester == nullptr || requester->tag == nullptr) return false;
  void* tag = requester->tag;
  // Copied at the start, so the handlers below do not depend on the dialog keeping its path.
  const BLString path = requester->GetPath();
  if (e.type == XN_FILECANCEL) {
    // A cancel matters only for the prompt shown on closing, where it means closing without
    // saving. After an ordinary dialog it changes nothing.
    if (!m_closing || tag != m_dialog->GetControlOf<XButton>("Save")) return false;
    Hide();
    return true;
  }
  if (tag == m_dialog->GetControlOf<XButton>("SelectTexture")) {
    if (m_currentDesc == nullptr) return false;
    TakeTexturePath();
    if (ParticleEffect* preview = GetPreview()) {
      if (ParticleLayer* layer = preview->GetLayer(m_currentLayer))
        layer->SetTexture(m_currentDesc->textureName.GetText());
    }
    Apply(false);
    return true;
  }
  if (tag == m_dialog->GetControlOf<XButton>("Save")) {
    Save(path.GetText());
    if (m_closing) {
      Hide();
      return true;
    }
    Apply(false);
    return m_template != nullptr;
  }
  if (tag == m_dialog->GetControlOf<XButton>("Load")) return Load(path.GetText());
  return false;
}

bool XParticleEditor::OnReturn(XControl* sender) {
  if (sender == nullptr) return false;
  XEditbox* shader = m_dialog->GetControlOf<XEditbox>("ShaderName");
  XEditbox* texture = m_dialog->GetControlOf<XEditbox>("TexName");
  // The sender is known to be non-null, so an edit box missing from the layout cannot match by
  // accident.
  if (sender == shader || sender == texture) {
    if (m_currentDesc == nullptr) return false;
    if (sender == shader) {
      m_currentDesc->shaderName = shader->GetCaptionText();
      // A new shader name needs the effect rebuilt, while a new texture name is passed to the
      // running layer.
      Apply(true);
    } else {
      m_currentDesc->textureName = texture->GetCaptionText();
      Apply(false);
    }
    return true;
  }
  if (IsControl(sender, "SelectTexture")) {
    OpenRequester("Load Texture", ".dds", "*.dds", XFileRequester::kModeOpen, "SelectTexture");
    return false;
  }
  if (IsControl(sender, "Restart") && m_template != nullptr) {
    Apply(true);
    return true;
  }
  return false;
}

bool XParticleEditor::OnEvent(const XEvent& e) {
  ShowParticleCount();
  switch (e.type) {
    case XN_CLICKED:
    case XN_REPEAT: {
      // Holding a button makes the step grow with the time in e.a: a value of 500 gives kClickStep
      // plus 500 times kRepeatStepPerMs, while a single click gives kClickStep alone.
      m_step = e.type == XN_REPEAT ? kClickStep + kRepeatStepPerMs * static_cast<float>(e.a.Int())
                                   : kClickStep;
      if (e.sender == nullptr) return false;
      if (m_item != nullptr && e.sender == m_item) {
        ToggleWindow();
        return true;
      }
      switch (OnPanelClick(e.sender)) {
        case PanelChange::kApply:
          Apply(false);
          return true;
        case PanelChange::kRebuild:
          Apply(true);
          return true;
        case PanelChange::kStoredOnly:
          return false;
        case PanelChange::kNone:
          break;
      }
      return RunCommand(e.sender);
    }
    case XN_HIDE: {
      XWindow* window = m_dialog->GetWindow();
      if (e.sender == nullptr || (e.sender != window && e.sender != window->GetHideButton()))
        return false;
      RequestClose();
      return true;
    }
    case XN_CHANGED:
    case XN_ACTIVATED: {
      if (e.sender == nullptr) return false;
      XListbox* list = m_dialog->GetControlOf<XListbox>("LayerList");
      if (list != nullptr && e.sender == list) {
        if (m_template == nullptr) return false;
        const int key = list->GetSelected();
        // The key serves as the layer index. A key out of range, such as a negative one, leaves
        // the current layer as it is, and Apply then shows that layer again.
        if (key >= 0 && key < m_template->GetLayerCount()) m_currentLayer = key;
        Apply(false);
        return true;
      }
      const PanelChange change = OnPanelTyped(e.sender);
      if (change == PanelChange::kNone) return false;
      Apply(change == PanelChange::kRebuild);
      return true;
    }
    case XN_KEYDOWN:
      // Return commits the name fields through OnReturn; other keys are reported as not handled.
      return e.a.Int() == kParticleReturnKey && OnReturn(e.sender);
    case XN_FILEOK:
    case XN_FILECANCEL:
      return OnFileAnswer(e);
    default:
      return false;
  }
}
