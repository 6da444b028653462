/*
 * Edits the list of command names of one prototype in a modal dialog. Open keeps a copy of the
 * names and fills both lists; the buttons then change the prototype directly, and RefreshAssigned
 * shows the result. Ok therefore just closes the dialog, while Cancel puts the copy back first.
 * Objects already in the scene keep their own commands until AssignToAll replaces them.
 */
#include "editor/browser/ProtoCmdEditor.h"

#include <utility>

#include "actions/commands/ECommandManager.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "objects/core/EGenericObject.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneObject.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XWindow.h"

namespace proto_cmd {

// The selected entry's text of the list; empty without a selection.
BLString SelectedEntry(const XListbox* list) {
  if (list == nullptr || list->GetSelected() < 0) return BLString();
  const XListbox::Item* item = list->GetItem(list->GetSelected());
  return item != nullptr ? item->text : BLString();
}

}  // namespace proto_cmd

ProtoCmdEditor::ProtoCmdEditor() {
  CreateEditorDialog(m_dialog, kLayout, kCaption, this, kFlags);
  m_commandList = m_dialog.GetControlOf<XListbox>("CommandList");
  m_assignedList = m_dialog.GetControlOf<XListbox>("AssignedList");
  m_newCommand = m_dialog.GetControlOf<XEditbox>("NewCommand");
  m_add = m_dialog.GetControlOf<XButton>("Add");
  m_remove = m_dialog.GetControlOf<XButton>("Remove");
  m_assignNew = m_dialog.GetControlOf<XButton>("AssignNew");
  m_up = m_dialog.GetControlOf<XButton>("Up");
  m_down = m_dialog.GetControlOf<XButton>("Down");
  m_assignToAll = m_dialog.GetControlOf<XButton>("assigntoall");
  m_ok = m_dialog.GetControlOf<XButton>("Ok");
  m_cancel = m_dialog.GetControlOf<XButton>("Cancel");
}

ProtoCmdEditor::~ProtoCmdEditor() = default;

// Must be paired with Hide, which ends the modal state begun here. A null prototype leaves the
// assigned list empty, and the buttons then change nothing.
void ProtoCmdEditor::Open(EPrototype* prototype) {
  BeginModal(GetWindow());
  ShowEditorWindow(GetWindow(), true);
  m_prototype = prototype;
  m_backup.clear();
  // Taken before any edit, as the buttons write straight into prototype->commands.
  if (prototype != nullptr) m_backup = prototype->commands;
  m_listed.clear();
  if (m_commandList != nullptr) {
    m_commandList->Clear();
    const auto& commands = GetCommandRegistry()->GetCommands();
    for (auto* node = commands.GetFirst(); node != nullptr; node = commands.GetNext(node)) {
      // The item's data is the index its command is about to get in m_listed; GetListedCommand
      // goes back the same way. The size must be read before the push_back.
      m_commandList->AddItem(node->GetKey(), static_cast<int32_t>(m_listed.size()));
      m_listed.push_back(node->GetValue());
    }
  }
  RefreshAssigned();
}

// Null for a key the list does not have or an index outside m_listed.
ECommandScript* ProtoCmdEditor::GetListedCommand(int key) const {
  if (m_commandList == nullptr || m_commandList->GetItem(key) == nullptr) return nullptr;
  const int32_t index = m_commandList->GetItemData(key);
  return index >= 0 && index < static_cast<int32_t>(m_listed.size()) ? m_listed[index] : nullptr;
}

void ProtoCmdEditor::Hide() {
  ShowEditorWindow(GetWindow(), false);
  EndModal(GetWindow());
}

bool ProtoCmdEditor::IsVisible() const {
  const XWindow* window = GetWindow();
  return window != nullptr && window->GetVisibleFlag();
}

void ProtoCmdEditor::RefreshAssigned() {
  if (m_assignedList == nullptr) return;
  m_assignedList->Clear();
  if (m_prototype == nullptr) return;
  // The prototype's order is kept, since Up and Down change that order. The item data is unused
  // here.
  for (const BLString& name : m_prototype->commands) m_assignedList->AddItem(name, 0);
}

void ProtoCmdEditor::RestoreBackup() {
  // The names exactly as they were, in their order (two names that differ
  // only in case stay two).
  if (m_prototype != nullptr) m_prototype->commands = m_backup;
}

// Swaps the selected name with its neighbour: in A, B, C with B selected, up gives B, A, C. The
// first name cannot go up nor the last one down; both calls change nothing.
void ProtoCmdEditor::Move(bool up) {
  const BLString name = proto_cmd::SelectedEntry(m_assignedList);
  if (m_prototype == nullptr || name.Length() == 0) return;
  std::vector<BLString>& commands = m_prototype->commands;
  size_t at = 0;
  while (at < commands.size() && BLStrICmp(commands[at], name) != 0) ++at;
  if (at == commands.size()) return;
  if (up ? at == 0 : at + 1 == commands.size()) return;
  std::swap(commands[at], commands[up ? at - 1 : at + 1]);
  RefreshAssigned();
  // RefreshAssigned filled the list anew, so the moved name is selected again and further clicks
  // carry it on. The list is not null here, because an entry was read from it above.
  m_assignedList->SetSelected(m_assignedList->FindItem(name));
}

// Gives the scene's objects of this prototype exactly its commands, in its order. This acts on the
// objects at once; Cancel restores the prototype's names but not these objects.
void ProtoCmdEditor::AssignToAll() {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr || m_prototype == nullptr) return;
  const EScene::ActorMap& actors = scene->GetGameObjects();
  for (auto* node = actors.GetFirst(); node != nullptr; node = actors.GetNext(node)) {
    EActor* actor = node->GetValue();
    // The type check makes the cast below valid, as the map holds plain actors.
    if (actor == nullptr || !IsGameObjectType(actor->GetType())) continue;
    auto* object = static_cast<EGenericObject*>(actor);
    if (object->GetPrototype() != m_prototype) continue;
    // By the name of the first until none is left; a record whose name
    // cannot be removed ends the loop rather than spinning on it.
    while (object->GetCommands().GetCount() > 0) {
      const int before = object->GetCommands().GetCount();
      const char* first =
          EGenericObject::GetCommandName(object->GetCommands().GetHead()->GetValue().command);
      object->RemoveCommand(first != nullptr ? first : "");
      if (object->GetCommands().GetCount() >= before) break;
    }
    // Assigned only after the old commands are gone, so that nothing from before remains mixed in
    // and the order is the prototype's.
    for (const BLString& name : m_prototype->commands) object->AssignCommand(name.GetText(), true);
  }
}

bool ProtoCmdEditor::OnEvent(const XEvent& event) {
  if (event.type != editor_event::kClicked || event.sender == nullptr) return false;
  XControl* sender = event.sender;
  if (sender == m_ok) {
    Hide();
    return true;
  }
  if (sender == m_cancel) {
    RestoreBackup();
    Hide();
    return true;
  }
  if (sender == m_add || sender == m_remove || sender == m_assignNew) {
    BLString name;
    if (sender == m_add) name = proto_cmd::SelectedEntry(m_commandList);
    if (sender == m_remove) name = proto_cmd::SelectedEntry(m_assignedList);
    // The typed text goes to AddCommand as it stands, without a look at the list of registered
    // commands.
    if (sender == m_assignNew && m_newCommand != nullptr) name = m_newCommand->GetCaption();
    // An empty name means that nothing was selected or typed; the click is then taken without
    // effect.
    if (m_prototype != nullptr && name.Length() > 0) {
      if (sender == m_remove) {
        m_prototype->RemoveCommand(name.GetText());
      } else {
        m_prototype->AddCommand(name.GetText());
      }
      RefreshAssigned();
    }
    return true;
  }
  if (sender == m_up || sender == m_down) {
    Move(sender == m_up);
    return true;
  }
  if (sender == m_assignToAll) AssignToAll();
  return false;
}
