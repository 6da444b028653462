// EMessageEditor: the map's message pools ("Message Editor", centred): the
// pools in "Pools", the current pool's messages in "Messages", the pool's
// name and the message's text in their boxes, buttons to add and delete
// pools and messages, and "DefaultPool", which makes the current pool the
// scene's default. Every change goes to the scene at once, on the pool
// itself (pools may share a name). New pools are "Unnamed%i" with a counter
// of the program run. Messages show narrow and are kept wide. The item
// "&Messages[Shift+Ctrl+M]" in "&Edit" shows and hides it. Main thread only.
#pragma once

#include <map>

#include "baselib/text/BLString.h"
#include "xgui/core/XEvent.h"
#include "xgui/dialogs/XDialog.h"

struct EMessageGroup;
class XButton;
class XCheckbox;
class XEditbox;
class XListbox;
class XMenu;
class XMenuItem;
class XWindow;

class EMessageEditor : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:UI/Dialogs/messages.xml";
  static constexpr const char* kMenuItem = "&Messages[Shift+Ctrl+M]";
  static constexpr int kWindowFlags = 11;
  static constexpr const char* kNewMessage = "Unnamed";

  // The window made hidden; the item appended to the menu when one is
  // given (not owned).
  explicit EMessageEditor(XMenu* editMenu);
  ~EMessageEditor() override;
  EMessageEditor(const EMessageEditor&) = delete;
  EMessageEditor& operator=(const EMessageEditor&) = delete;

  // Both lists and boxes emptied, no current pool.
  void Clear();
  // The pool listed, selected and made current.
  void AddPoolEntry(EMessageGroup* pool);
  // The pool (null: none) current, its messages listed, "DefaultPool"
  // checked exactly for the scene's default pool's name.
  void SelectPool(EMessageGroup* pool);
  void Hide();
  bool IsShown() const;

  bool OnEvent(const XEvent& event) override;

  // The current pool while the scene holds it.
  EMessageGroup* GetCurrentPool() const;
  // The pools made by "AddPool" in this run so far.
  static int GetPoolCounter();
  XMenuItem* GetMenuItem() const { return m_item; }
  XWindow* GetWindow() const { return m_dialog.GetWindow(); }
  const XDialog& GetDialog() const { return m_dialog; }

 private:
  // The scene's pool of a "Pools" entry; null when none or gone.
  EMessageGroup* PoolOf(int key) const;
  void AddPool();
  void AddMessage();
  void DeleteMessage();
  void DeletePool();
  void OnChanged(XControl* sender);

  XDialog m_dialog;
  XMenuItem* m_item = nullptr;
  XListbox* m_pools = nullptr;
  XListbox* m_messages = nullptr;
  XEditbox* m_poolName = nullptr;
  XEditbox* m_message = nullptr;
  XButton* m_addPool = nullptr;
  XButton* m_deletePool = nullptr;
  XButton* m_addMessage = nullptr;
  XButton* m_deleteMessage = nullptr;
  XCheckbox* m_defaultPool = nullptr;
  XButton* m_close = nullptr;
  EMessageGroup* m_current = nullptr;
  // "Pools" entry key to its pool.
  std::map<int, EMessageGroup*> m_entries;
};
