// EFireChildEditor: "Prototype Fire-Childs", the fire children of one
// prototype: it adds and removes them, copies them between prototypes
// through its clipboard, and sets each one's name, material, smut texture,
// in-house and unlink flags and its small and large fire effects. Positions,
// radii, effect offsets and turns, the smut centre, target and ray radius
// are edited with the mouse in its view (EFireChildView). Changes act on the
// prototype at once; a copy of the prototype's kind taken by Open lets
// "Cancel" put it back; "Ok" computes the smut patches. The editor owns the
// one dialog and renders it with Update once a frame; the prototype object
// editor's "FireChildEditor" button opens it. It holds a counted reference
// to its prototype. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "xgui/core/XEvent.h"
#include "xgui/dialogs/XDialog.h"

class EFireChildInfo;
class EFireChildView;
class EPrototype;
class EPrototypeFireChildSlot;
class XButton;
class XCheckbox;
class XControl;
class XDropList;
class XEditbox;
class XListbox;
class XRadioGroup;
class XRadiobutton;
class XWindow;
struct EFireEffectEntry;

class EFireChildEditor : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:/UI/Dialogs/FireChildEditor.xml";
  static constexpr const char* kCaption = "Prototype Fire-Childs";
  static constexpr int kWindowFlags = 3;
  static constexpr const char* kSmutPattern = "mod:/Textures/smut/*.*";
  static constexpr const char* kEmitterPattern = "mod:/Emitters/*.xml";
  static constexpr const char* kNewChildName = "FireObject";
  static constexpr const char* kNoMaterial = "none";
  static constexpr int kViewX = 5;
  static constexpr int kViewY = 20;
  static constexpr int kViewW = 512;
  static constexpr int kViewH = 384;
  static constexpr int kOpenHouseKind = 5;
  static constexpr int kNumModes = 4;

  EFireChildEditor();
  ~EFireChildEditor() override;
  EFireChildEditor(const EFireChildEditor&) = delete;
  EFireChildEditor& operator=(const EFireChildEditor&) = delete;

  // The prototype edited (null for none), the lists from it, the first fire
  // child current, and a backup copy of its kind.
  void Open(EPrototype* prototype);
  void Show(bool show);
  bool IsShown() const;
  // Once a frame: the view's render.
  void Update();
  bool OnEvent(const XEvent& event) override;

  // The smut texture and emitter lists from the mod's folders.
  void FillFileLists();
  void FillFireChildList();
  void FillEffectList();
  void SyncEffectSelector();
  void FillMaterials();
  void SelectSmutTexture();
  void ApplyShowModel();
  void ComputeSmutPatches();
  // The backup copied back into the prototype; the scene's objects of it
  // keep their animation where it still exists and get their lights anew.
  void RestorePrototype();
  void ClearClipboard();
  void CopyToClipboard(EPrototypeFireChildSlot* slot, bool clearFirst);
  // The clipboard's copies added anew with new ids; the last one's holder.
  EPrototypeFireChildSlot* PasteClipboard();

  EPrototype* GetPrototype() const { return m_prototype; }
  const EPrototype* GetBackup() const { return m_backup.get(); }
  EPrototypeFireChildSlot* GetCurrentChild() const { return m_current; }
  const std::vector<std::unique_ptr<EFireChildInfo>>& GetClipboard() const { return m_clipboard; }
  EFireChildView* GetView() const { return m_view; }
  XWindow* GetWindow() const { return m_dialog.GetWindow(); }
  XControl* GetControl(const char* name) const { return m_dialog.GetControl(name); }
  // The "EditMode" items 0 .. 3; null outside.
  XRadiobutton* GetModeItem(int i) const {
    return i >= 0 && i < kNumModes ? m_modeItems[i] : nullptr;
  }
  // The edit mode the "EditMode" selection names; -1 for none.
  int SelectedMode() const;
  // The record of an "EffectList" item (by key); null for none.
  EFireEffectEntry* EffectOfKey(int key) const;
  EPrototypeFireChildSlot* SlotOfKey(int key) const;

 private:
  void FindControls();
  EFireChildInfo* CurrentInfo() const;
  bool IsOpenHouse() const;
  void ShowCurrentChild();
  int AppendChildItem(EPrototypeFireChildSlot* slot);
  void SelectChildItem(EPrototypeFireChildSlot* slot);
  void SetRadiusText(const char* format, double value);
  bool OnClicked(XControl* sender);
  bool OnChanged(const XEvent& event);
  void AddFireChild();
  void RemoveFireChild();
  void Paste();
  void ToggleUnlink();
  void AddEffect();
  void RemoveEffect();
  void OnChildSelected(int key);

  XDialog m_dialog;
  EPrototype* m_prototype = nullptr;
  std::unique_ptr<EPrototype> m_backup;
  EPrototypeFireChildSlot* m_current = nullptr;
  std::vector<std::unique_ptr<EFireChildInfo>> m_clipboard;
  EFireChildView* m_view = nullptr;
  // The list items' keys and what they stand for (item data is 32-bit).
  std::map<int, EPrototypeFireChildSlot*> m_childItems;
  std::map<int, EFireEffectEntry*> m_effectItems;

  XListbox* m_childList = nullptr;
  XEditbox* m_name = nullptr;
  XButton* m_addChild = nullptr;
  XButton* m_removeChild = nullptr;
  XButton* m_copy = nullptr;
  XButton* m_copyAll = nullptr;
  XButton* m_paste = nullptr;
  XButton* m_defaultSize = nullptr;
  XDropList* m_material = nullptr;
  XDropList* m_smutTexture = nullptr;
  XRadioGroup* m_editMode = nullptr;
  XRadiobutton* m_modeItems[kNumModes] = {};
  XDropList* m_showModel = nullptr;
  XDropList* m_effects = nullptr;
  XListbox* m_effectList = nullptr;
  XButton* m_addEffect = nullptr;
  XButton* m_removeEffect = nullptr;
  XEditbox* m_smutRadius = nullptr;
  XCheckbox* m_inHouse = nullptr;
  XCheckbox* m_unlink = nullptr;
  XCheckbox* m_showChildren = nullptr;
  XButton* m_ok = nullptr;
  XButton* m_cancel = nullptr;
};
