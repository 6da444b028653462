// DlgEdit: the toolkit's dialog editor, behind "Show &Dialog Editor" in the
// tools menu. A palette makes controls of the fifteen dialog kinds inside
// an edited window ("Dialog"), each in a selection frame; a property panel
// edits the selected entry's name, caption and active state; groups hold
// controls (Ctrl+click moves the clicked frame into the current group,
// "Capture2grp" takes the frames that overlap the selected group); the
// result is saved as a dialog file (the format XDialog reads) and loaded
// back. A file that does not parse or is not a dialog changes nothing; a
// move that would put a group inside itself is refused. Main thread only.
#pragma once

#include <map>

#include "baselib/containers/BLMapTree.h"
#include "baselib/text/BLString.h"
#include "xgui/core/XEvent.h"

class XButton;
class XCheckbox;
class XContainer;
class XControl;
class XEditbox;
class XListbox;
class XMenu;
class XMenuBar;
class XMenuItem;
class XSelectionFrame;
class XWindow;
class XmlElement;

// One edited control.
struct DlgEditEntry {
  BLString name;
  XControl* control = nullptr;       // owned; no parent: its frame draws it
  XSelectionFrame* frame = nullptr;  // owned; a child of its container
  int kind = 0;                      // XDialog's kind numbers, 1..15
  int listItem = -1;                 // the entry list's key
  int id = 0;                        // the entry list's item data
  bool active = true;
  bool written = false;
};

class DlgEdit : public XEventHandler {
 public:
  static constexpr int kNumPalette = 15;
  static constexpr const char* kShowItem = "Show &Dialog Editor";
  static constexpr const char* kHideItem = "Hide &Dialog Editor";

  // The windows on the desktop, hidden; the item in menu (may be null).
  explicit DlgEdit(XMenu* menu);
  // The entries, the windows, then the item out of the menu and deleted.
  ~DlgEdit() override;
  DlgEdit(const DlgEdit&) = delete;
  DlgEdit& operator=(const DlgEdit&) = delete;

  bool OnEvent(const XEvent& event) override;
  void SelectEntry(DlgEditEntry* entry);
  // The container for the next control: the control when it is a group,
  // else container. name null: the control's caption.
  XControl* AddEntry(int kind, XControl* container, XControl* control, const char* name);
  void CaptureIntoGroup();
  void Clear();
  // False (nothing changed) when the file does not parse or is no dialog.
  bool LoadDialog(const char* path);
  void LoadElement(const XmlElement* element);
  // False when the file could not be written (a "?" line says so).
  bool SaveDialog(const char* path);
  void WriteElement(XmlElement* parent, DlgEditEntry* entry);

  // A palette button's command: a new control of its kind in the current
  // container; null for the menu bar, which the palette does not make.
  DlgEditEntry* AddFromPalette(int kind);
  DlgEditEntry* FindEntry(const XControl* frameOrControl) const;

  XWindow* GetMainWindow() const { return m_main; }
  XWindow* GetEditedWindow() const { return m_edited; }
  XWindow* GetProperties() const { return m_properties; }
  XMenuItem* GetMenuItem() const { return m_item; }
  XButton* GetPaletteButton(int index) const { return m_palette[index]; }
  // The palette index of a kind.
  static int PaletteIndexOf(int kind);
  XEditbox* GetNameBox() const { return m_nameBox; }
  XEditbox* GetCaptionBox() const { return m_captionBox; }
  XCheckbox* GetActiveBox() const { return m_activeBox; }
  XButton* GetButton(const char* command) const;
  XListbox* GetEntryList() const { return m_list; }
  XMenuItem* GetEditItem(const char* caption) const;
  DlgEditEntry* GetSelected() const { return m_selected; }
  XControl* GetCurrentContainer() const { return m_current; }
  const BLMapTree<BLString, DlgEditEntry*>& GetEntries() const { return m_entries; }

 private:
  XControl* MakeLoadedControl(int kind, const XRect& rect, const BLString& caption) const;
  void ShowProperties(DlgEditEntry* entry, bool hotkeyInParens);
  void DeleteEntry(DlgEditEntry* entry);
  void DestroyEntry(DlgEditEntry* entry);
  void Rename(DlgEditEntry* entry, const BLString& name);
  // Whether control is inside (or is) ancestor, through the frames.
  bool Within(const XControl* control, const XControl* ancestor) const;
  void FocusFrame(DlgEditEntry* entry);
  static XContainer* AsContainer(XControl* control);

  BLMapTree<BLString, DlgEditEntry*> m_entries;
  std::map<int, DlgEditEntry*> m_byId;
  int m_nextId = 1;
  XWindow* m_main = nullptr;
  XWindow* m_edited = nullptr;
  XWindow* m_properties = nullptr;
  XWindow* m_paletteWindow = nullptr;
  XMenuBar* m_menuBar = nullptr;
  XMenu* m_editMenu = nullptr;
  XMenuItem* m_clearItem = nullptr;
  XMenuItem* m_loadItem = nullptr;
  XMenuItem* m_saveItem = nullptr;
  XButton* m_palette[kNumPalette] = {};
  XEditbox* m_nameBox = nullptr;
  XEditbox* m_captionBox = nullptr;
  XCheckbox* m_activeBox = nullptr;
  XButton* m_capture = nullptr;
  XButton* m_assign = nullptr;
  XButton* m_delete = nullptr;
  XListbox* m_list = nullptr;
  XMenu* m_menu = nullptr;
  XMenuItem* m_item = nullptr;
  DlgEditEntry* m_selected = nullptr;
  XControl* m_current = nullptr;
  int m_counter = 0;
  bool m_focusing = false;
};
