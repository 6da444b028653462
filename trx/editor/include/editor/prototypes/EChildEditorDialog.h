/*
 * Declares the window for editing a prototype's children, with a 3D view, a picture of a prototype
 * and the lists, buttons and boxes around them. The edited prototype, the chosen one and the
 * selected child are plain pointers, while the backup and the clipboard entries belong to the
 * dialog. List entries carry only 32-bit item data, so private tables lead from them back to
 * objects. Those tables and the selection have to stay in step with the child list whenever it
 * changes.
 */
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "baselib/text/BLString.h"
#include "xgui/core/XEvent.h"
#include "xgui/dialogs/XDialog.h"

class EChildEditorView;
class EPrototype;
class EPrototypeChild;
class EPrototypeImageView;
class EUndoHistoryDialog;
class XButton;
class XCheckbox;
class XControl;
class XDropList;
class XEditbox;
class XListbox;
class XWindow;

// "Prototype-Childs": the child list of one prototype, edited at once on
// the prototype; "Cancel" puts back the copy taken when it was opened. The
// child clipboard outlives the prototype, so children go from one
// prototype to another.
class EChildEditorDialog : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:/UI/Dialogs/childeditor.xml";
  static constexpr const char* kCaption = "Prototype-Childs";
  static constexpr const char* kTexture = "base:/textures/previews/ChildEditorView_512_RGB.tga";
  static constexpr int kWindowFlags = 3;
  static constexpr int kViewX = 5;
  static constexpr int kViewY = 20;
  static constexpr int kViewW = 512;
  // With 512 x 384, EPreviewView::DrawCropped gets k = (1 - 384 / 512) / 2 = 0.125, so an eighth
  // of the square texture is cut at top and bottom.
  static constexpr int kViewH = 384;
  // These are the two kinds for which EPrototypePreviewSet::SetBurnState leaves the main entity's
  // model as it is.
  static constexpr int kPersonKind = 1;
  static constexpr int kVehicleKind = 3;
  static constexpr int kNewChildMask = 7;

  explicit EChildEditorDialog(EUndoHistoryDialog* history = nullptr);
  // EPrototype and EPrototypeChild are only declared here, so the destructor must be defined where
  // both are complete, or the unique_ptr members cannot delete them.
  ~EChildEditorDialog() override;
  EChildEditorDialog(const EChildEditorDialog&) = delete;
  EChildEditorDialog& operator=(const EChildEditorDialog&) = delete;

  void SetPrototype(EPrototype* prototype);
  void Show(bool show);
  bool IsShown() const;
  bool OnEvent(const XEvent& event) override;
  // The per-frame preview.
  void UpdateView();
  void RestorePrototype();

  EPrototype* GetPrototype() const { return m_prototype; }
  // Null while no copy is held; the dialog keeps ownership.
  const EPrototype* GetBackup() const { return m_backup.get(); }
  EPrototype* GetChosen() const { return m_chosen; }
  EPrototypeChild* GetSelectedChild() const { return m_selected; }
  const BLString& GetFolder() const { return m_folder; }
  const std::vector<std::unique_ptr<EPrototypeChild>>& GetClipboard() const { return m_clipboard; }
  EChildEditorView* GetView() const { return m_view; }
  EPrototypeImageView* GetImageView() const { return m_imageView; }
  XWindow* GetWindow() const { return m_dialog.GetWindow(); }
  XControl* GetControl(const char* name) const { return m_dialog.GetControl(name); }

 private:
  void FindControls();
  void FillFolders();
  void FillPrototypes();
  void FillChildren();
  int AddChildEntry(EPrototypeChild* child);
  void SelectChild(EPrototypeChild* child);
  void UpdateBurnBoxes();
  void UpdateChildFields();
  void ApplyShowModel();
  bool OnClicked(XControl* sender);
  bool OnChanged(XControl* sender);
  void AddChild();
  void RemoveChild();
  // The flag lets one method serve both a single child and the whole list.
  void CopyToClipboard(bool all);
  void Paste();

  XDialog m_dialog;
  BLString m_folder;
  EPrototype* m_prototype = nullptr;
  std::unique_ptr<EPrototype> m_backup;
  EPrototype* m_chosen = nullptr;
  // Not owned: code that deletes or replaces the children must reset this and m_childEntries, or
  // both dangle.
  EPrototypeChild* m_selected = nullptr;
  std::vector<std::unique_ptr<EPrototypeChild>> m_clipboard;
  // The lists' item data stand for these (item data are 32 bits).
  std::vector<EPrototype*> m_listed;
  // Unlike positions in a vector, the remaining keys stay valid when one entry is erased.
  std::map<int, EPrototypeChild*> m_childEntries;
  EChildEditorView* m_view = nullptr;
  EPrototypeImageView* m_imageView = nullptr;

  XDropList* m_folders = nullptr;
  XListbox* m_protoList = nullptr;
  XListbox* m_childList = nullptr;
  XButton* m_add = nullptr;
  XButton* m_remove = nullptr;
  XButton* m_copy = nullptr;
  XButton* m_copyAll = nullptr;
  XButton* m_paste = nullptr;
  XCheckbox* m_objectSnap = nullptr;
  XCheckbox* m_angleSnap = nullptr;
  XDropList* m_showModel = nullptr;
  XEditbox* m_childName = nullptr;
  XCheckbox* m_instantiate = nullptr;
  XButton* m_ok = nullptr;
  XButton* m_cancel = nullptr;
  XCheckbox* m_burnBoxes[3] = {};
};
