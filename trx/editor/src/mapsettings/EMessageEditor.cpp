/*
 * Edits the scene's message pools, with one list for the pools and one for the messages of the
 * selected pool. List keys lead to pools through m_entries, and m_current is the pool whose
 * messages are on show. Both hold plain pointers to groups kept by the scene, so GetCurrentPool
 * and PoolOf ask the scene whether it still holds a group before handing it out. Changes go to the
 * scene at once and are then repeated in the lists. The scene's messages are wide text and the
 * controls use narrow text, so Wide and Narrow convert at that border.
 */
#include "editor/mapsettings/EMessageEditor.h"

#include <cstring>

#include "baselib/text/BLWString.h"
#include "editor/dialogs/EDialogHelpers.h"
#include "world/scene/EScene.h"
#include "world/scene/ESceneRegistries.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XMenu.h"
#include "xgui/controls/XWindow.h"

namespace {

// Numbers the new pools for the whole run of the program.
int g_poolCounter = 0;

// %S takes text of the other width than the format: narrow here, wide in Narrow. Passing the text
// as an argument also keeps percent signs in it from being read as formats.
BLWString Wide(const BLString& text) {
  return BLWString(u"%S", text.GetText());
}

BLString Narrow(const BLWString& text) {
  return BLString("%S", text.GetText());
}

}  // namespace

EMessageEditor::EMessageEditor(XMenu* editMenu) {
  CreateEditorDialog(m_dialog, kLayout, "Message Editor", this, kWindowFlags);
  m_pools = m_dialog.GetControlOf<XListbox>("Pools");
  m_messages = m_dialog.GetControlOf<XListbox>("Messages");
  m_poolName = m_dialog.GetControlOf<XEditbox>("Poolname");
  m_message = m_dialog.GetControlOf<XEditbox>("Message");
  m_addPool = m_dialog.GetControlOf<XButton>("AddPool");
  m_deletePool = m_dialog.GetControlOf<XButton>("DeletePool");
  m_addMessage = m_dialog.GetControlOf<XButton>("AddMsg");
  m_deleteMessage = m_dialog.GetControlOf<XButton>("DeleteMsg");
  m_defaultPool = m_dialog.GetControlOf<XCheckbox>("DefaultPool");
  m_close = m_dialog.GetControlOf<XButton>("Close");
  ShowEditorWindow(m_dialog.GetWindow(), false);
  if (editMenu != nullptr) {
    m_item = editMenu->AddItem(kMenuItem);
    if (m_item != nullptr) m_item->SetEventHandler(this);
  }
}

EMessageEditor::~EMessageEditor() = default;

int EMessageEditor::GetPoolCounter() {
  return g_poolCounter;
}

bool EMessageEditor::IsShown() const {
  XWindow* window = m_dialog.GetWindow();
  return window != nullptr && window->GetVisibleFlag();
}

void EMessageEditor::Hide() {
  ShowEditorWindow(m_dialog.GetWindow(), false);
}

// Use this instead of m_current wherever the pool's contents are needed; it gives null once the
// scene has dropped the pool.
EMessageGroup* EMessageEditor::GetCurrentPool() const {
  EScene* scene = EScene::GetInstance();
  return scene != nullptr && scene->HoldsMessageGroup(m_current) ? m_current : nullptr;
}

// An unknown key, such as -1 for no selection, gives null just like a pool the scene no longer
// holds.
EMessageGroup* EMessageEditor::PoolOf(int key) const {
  auto entry = m_entries.find(key);
  EScene* scene = EScene::GetInstance();
  if (entry == m_entries.end() || scene == nullptr) return nullptr;
  return scene->HoldsMessageGroup(entry->second) ? entry->second : nullptr;
}

// Empties the dialog and forgets its pointers without changing the scene.
void EMessageEditor::Clear() {
  if (m_pools != nullptr) m_pools->Clear();
  if (m_messages != nullptr) m_messages->Clear();
  if (m_poolName != nullptr) m_poolName->SetCaption("");
  if (m_message != nullptr) m_message->SetCaption("");
  m_entries.clear();
  m_current = nullptr;
}

void EMessageEditor::AddPoolEntry(EMessageGroup* pool) {
  if (pool == nullptr || m_pools == nullptr) return;
  const int key = m_pools->AddItem(pool->name, 0);
  // Stored before the key is selected, so a lookup by the selected key already finds the pool.
  // Keys are used because two pools may share a name.
  m_entries[key] = pool;
  m_pools->SetSelected(key);
  if (m_poolName != nullptr) m_poolName->SetCaption(pool->name);
  SelectPool(pool);
}

void EMessageEditor::SelectPool(EMessageGroup* pool) {
  EScene* scene = EScene::GetInstance();
  // The pool is checked again here, so the rest of the method can treat a non-null m_current as
  // held by the scene.
  m_current = scene != nullptr && scene->HoldsMessageGroup(pool) ? pool : nullptr;
  if (m_messages != nullptr) m_messages->Clear();
  if (m_current == nullptr) {
    if (m_poolName != nullptr) m_poolName->SetCaption("");
    if (m_defaultPool != nullptr) m_defaultPool->SetChecked(false);
    return;
  }
  if (m_messages != nullptr) {
    for (const BLWString& text : m_current->messages) m_messages->AddItem(Narrow(text), 0);
  }
  // The scene gives its default pool as a name, so the box is set by an exact, case-sensitive
  // comparison. The scene cannot be null here, because m_current would then be null too.
  if (m_defaultPool != nullptr) {
    m_defaultPool->SetChecked(
        std::strcmp(m_current->name.GetText(), scene->GetDefaultMessageGroup().GetText()) == 0);
  }
  if (m_poolName != nullptr) m_poolName->SetCaption(m_current->name);
}

void EMessageEditor::AddPool() {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return;
  BLString name;
  // The counter moves on at least once per new pool and is not set back. With the counter at 2 and
  // "Unnamed3" already present, the new pool becomes "Unnamed4" and the counter stays at 4.
  do {
    ++g_poolCounter;
    name = BLString("Unnamed%i", g_poolCounter);
  } while (scene->FindMessageGroup(name.GetText()) != nullptr);
  AddPoolEntry(scene->AddMessageGroup(name.GetText()));
}

void EMessageEditor::AddMessage() {
  EScene* scene = EScene::GetInstance();
  EMessageGroup* pool = GetCurrentPool();
  if (scene == nullptr || pool == nullptr) return;
  scene->AddMessage(pool, Wide(kNewMessage));
  // The new entry is selected so that the next change in the text box applies to it.
  if (m_messages != nullptr) m_messages->SetSelected(m_messages->AddItem(kNewMessage, 0));
  if (m_message != nullptr) m_message->SetCaption(kNewMessage);
}

void EMessageEditor::DeleteMessage() {
  EScene* scene = EScene::GetInstance();
  EMessageGroup* pool = GetCurrentPool();
  if (scene == nullptr || pool == nullptr || m_messages == nullptr) return;
  const int key = m_messages->GetSelected();
  const XListbox::Item* item = key != -1 ? m_messages->GetItem(key) : nullptr;
  if (item == nullptr) return;
  // The scene finds the message by its text, not its row. The text must be read before RemoveItem,
  // because item points to the list's own entry.
  scene->RemoveMessage(pool, Wide(item->text));
  m_messages->RemoveItem(key);
}

void EMessageEditor::DeletePool() {
  EScene* scene = EScene::GetInstance();
  EMessageGroup* pool = GetCurrentPool();
  if (scene == nullptr || pool == nullptr) return;
  // The entry of this very pool goes (another may carry the same name).
  for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
    if (it->second != pool) continue;
    if (m_pools != nullptr) m_pools->RemoveItem(it->first);
    // Erasing makes the iterator invalid, so the loop must end here and the key has to be used
    // beforehand.
    m_entries.erase(it);
    break;
  }
  scene->RemoveMessageGroup(pool);
  if (m_messages != nullptr) m_messages->Clear();
  if (m_message != nullptr) m_message->SetCaption("");
  // The pool has just been removed from the scene, so the pointer must not be kept.
  m_current = nullptr;
}

void EMessageEditor::OnChanged(XControl* sender) {
  EScene* scene = EScene::GetInstance();
  if (sender == nullptr || scene == nullptr) return;
  if (sender == m_poolName) {
    const int key = m_pools != nullptr ? m_pools->GetSelected() : -1;
    // The rename goes to the pool selected in the list, found by its key, and not to m_current.
    EMessageGroup* pool = PoolOf(key);
    if (pool == nullptr) return;
    scene->RenameMessageGroup(pool, m_poolName->GetCaption().GetText());
    // Shows the name the pool holds after the call rather than the typed text. m_pools is not
    // null, since entries are made only when there is a list.
    m_pools->SetItemText(key, pool->name);
  } else if (sender == m_message) {
    EMessageGroup* pool = GetCurrentPool();
    const int key = m_messages != nullptr ? m_messages->GetSelected() : -1;
    const XListbox::Item* item = key != -1 ? m_messages->GetItem(key) : nullptr;
    if (pool == nullptr || item == nullptr) return;
    const BLString text = m_message->GetCaption();
    // The list entry still has the old text, which is how the scene finds the message to replace.
    // The entry must then get the new text: after "Hi" becomes "Hit", the next change looks for
    // "Hit".
    scene->ReplaceMessage(pool, Wide(item->text), Wide(text));
    m_messages->SetItemText(key, text);
  } else if (sender == m_pools) {
    // A key without a live pool leaves the present display as it is.
    if (EMessageGroup* pool = PoolOf(m_pools->GetSelected())) SelectPool(pool);
  } else if (sender == m_messages) {
    const int key = m_messages->GetSelected();
    const XListbox::Item* item = key != -1 ? m_messages->GetItem(key) : nullptr;
    // With no message selected the text box is emptied.
    if (m_message != nullptr) m_message->SetCaption(item != nullptr ? item->text : BLString(""));
  }
}

bool EMessageEditor::OnEvent(const XEvent& event) {
  XControl* sender = event.sender;
  switch (event.type) {
    case editor_event::kClicked:
      // A control missing from the layout leaves its member null, and a null sender would match it
      // in the tests below.
      if (sender == nullptr) return true;
      if (sender == m_item) {
        ShowEditorWindow(m_dialog.GetWindow(), !IsShown());
      } else if (sender == m_close) {
        Hide();
      } else if (sender == m_addPool) {
        AddPool();
      } else if (sender == m_addMessage) {
        AddMessage();
      } else if (sender == m_deleteMessage) {
        DeleteMessage();
      } else if (sender == m_deletePool) {
        DeletePool();
      } else if (sender == m_defaultPool) {
        EScene* scene = EScene::GetInstance();
        // The default is set by name, in line with the comparison SelectPool makes for the
        // checkbox.
        if (EMessageGroup* pool = GetCurrentPool(); pool != nullptr && scene != nullptr)
          scene->SetDefaultMessageGroup(pool->name.GetText());
      }
      return true;
    case editor_event::kChanged:
      OnChanged(sender);
      return true;
    case editor_event::kHideClicked:
      Hide();
      return true;
    default:
      return false;
  }
}
