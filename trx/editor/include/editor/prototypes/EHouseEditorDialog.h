// EHouseEditorDialog: "House-Editor", the parts of an enterable house on
// four pages: its ceiling, its walls, its doors with their axis, angle,
// type, action, sounds, group and entrance flag, and its child objects.
// Parts are picked from the part prototype lists, added, cloned, removed,
// named and shown or hidden in the view (EHouseEditorView), where the
// selected part is highlighted. Changes act on the prototype at once; a
// copy taken by SetPrototype lets "Cancel" put it back, "Ok" keeps them and
// stores the jump pad target. It holds a counted reference to its
// prototype. Main thread only.
#pragma once

#include <map>
#include <memory>

#include "baselib/text/BLString.h"
#include "editor/prototypes/EDoorFields.h"
#include "xgui/core/XEvent.h"
#include "xgui/dialogs/XDialog.h"

class EHouseEditorView;
class EHousePrototype;
class EPrototype;
class EPrototypeChild;
class EPrototypeDoor;
class EPrototypeImageView;
class XButton;
class XCheckbox;
class XColumnList;
class XControl;
class XDropList;
class XEditbox;
class XListbox;
class XRadiobutton;
class XWindow;

class EHouseEditorDialog : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:/UI/Dialogs/HouseEditor.xml";
  static constexpr const char* kCaption = "House-Editor";
  static constexpr int kWindowFlags = 3;
  static constexpr int kViewX = 5;
  static constexpr int kViewY = 20;
  static constexpr int kViewW = 512;
  static constexpr int kViewH = 384;
  static constexpr int kImageX = 690;
  static constexpr int kImageY = 55;
  static constexpr int kImageW = 128;
  static constexpr int kImageH = 96;
  // The prototype categories of house parts and of objects.
  static constexpr int kPartCategory = 6;
  static constexpr int kObjectCategory = 0;
  // The "Flags" bit of a house with a locked entrance door.
  static constexpr int kLockedEntranceFlag = 2;
  static constexpr int kLockedAction = 17;
  static constexpr int kEnterKey = 13;
  static constexpr const char* kJumppadCaption = "jumppad";

  EHouseEditorDialog();
  ~EHouseEditorDialog() override;
  EHouseEditorDialog(const EHouseEditorDialog&) = delete;
  EHouseEditorDialog& operator=(const EHouseEditorDialog&) = delete;

  void SetPrototype(EHousePrototype* house);
  void Show(bool show);
  bool IsShown() const;
  bool OnEvent(const XEvent& event) override;
  void Update();

  void SetMode(int page);
  void FillLists();
  void SetPartVisible(EPrototypeChild* part, bool visible);
  void ApplyVisibility(EPrototypeChild* part);
  void RestorePrototype();

  EHousePrototype* GetPrototype() const { return m_house; }
  const EHousePrototype* GetBackup() const { return m_backup.get(); }
  int GetMode() const { return m_page; }
  EPrototypeChild* GetCeiling() const { return m_ceiling; }
  EPrototypeChild* GetSelectedWall() const { return m_wall; }
  EPrototypeDoor* GetSelectedDoor() const { return m_door; }
  EPrototypeChild* GetSelectedObject() const { return m_object; }
  const BLString& GetObjectFolder() const { return m_folder; }
  const std::map<int, bool>& GetVisibility() const { return m_visibility; }
  EHouseEditorView* GetView() const { return m_view; }
  EPrototypeImageView* GetImageView() const { return m_image; }
  XWindow* GetWindow() const { return m_dialog.GetWindow(); }
  XControl* GetControl(const char* name) const { return m_dialog.GetControl(name); }
  // The items of "DoorAxis" (0 .. 2), "DoorType" (0 .. 1) and
  // "DoorActionType" (0 .. 3); null outside.
  XRadiobutton* GetAxisItem(int i) const { return m_doorFields.GetAxisItem(i); }
  XRadiobutton* GetTypeItem(int i) const { return m_doorFields.GetTypeItem(i); }
  XRadiobutton* GetActionItem(int i) const { return m_doorFields.GetActionItem(i); }
  // The part of a row of one of the row lists; null for none.
  EPrototypeChild* PartOfRow(const XColumnList* list, int row) const;
  static const int kActionValues[4];

 private:
  struct RowList {
    XColumnList* list = nullptr;
    // Row id -> part.
    std::map<int, EPrototypeChild*> parts;
  };

  void FindControls();
  void FillPrototypeList(XListbox* list, int category, const char* folder, bool sorted);
  void FillRows(RowList& rows, int kind);
  int AddRow(RowList& rows, EPrototypeChild* part, const char* text);
  void SelectRowOf(RowList& rows, const EPrototypeChild* part);
  void RemoveRowOf(RowList& rows, const EPrototypeChild* part);
  EPrototype* SelectedPrototype(XListbox* list) const;
  XListbox* PageList(int page) const;
  EPrototypeChild* PagePart(int page) const;
  void UpdateDoorControls();
  void UpdateNames();
  void UpdateJumppadRow();
  void UpdateObjectControls();
  void ShowCeilingName();
  bool OnClicked(XControl* sender);
  // The selected part of the row list's kind.
  EPrototypeChild* PagePartOf(const RowList* rows) const;
  // The part of the row list's kind selected, with the controls it shows.
  void SelectRowPart(const RowList* rows, EPrototypeChild* part);
  bool OnCell(XControl* sender);
  bool OnChanged(XControl* sender, int value);
  bool OnKey(const XEvent& event);
  void AddPart(int kind, EPrototype* p, const EPrototypeChild* from);
  void RemovePart(int kind);
  void SetAllChildren(bool visible);
  void Ok();

  XDialog m_dialog;
  EHousePrototype* m_house = nullptr;
  std::unique_ptr<EHousePrototype> m_backup;
  int m_page = 0;
  EPrototypeChild* m_ceiling = nullptr;
  EPrototypeChild* m_wall = nullptr;
  EPrototypeDoor* m_door = nullptr;
  EPrototypeChild* m_object = nullptr;
  BLString m_folder;
  std::map<int, bool> m_visibility;
  EHouseEditorView* m_view = nullptr;
  EPrototypeImageView* m_image = nullptr;
  // List item key -> prototype, per prototype list.
  std::map<const XListbox*, std::map<int, EPrototype*>> m_listPrototypes;

  XButton* m_pageButtons[4] = {};
  XControl* m_currentCeiling = nullptr;
  XListbox* m_ceilingList = nullptr;
  XListbox* m_wallPrototypes = nullptr;
  XListbox* m_doorPrototypes = nullptr;
  XListbox* m_objectPrototypes = nullptr;
  XDropList* m_groups = nullptr;
  RowList m_walls;
  RowList m_doors;
  RowList m_children;
  XColumnList* m_jumppad = nullptr;
  XButton* m_assignCeiling = nullptr;
  XButton* m_addWall = nullptr;
  XButton* m_removeWall = nullptr;
  XButton* m_cloneWall = nullptr;
  XButton* m_addDoor = nullptr;
  XButton* m_removeDoor = nullptr;
  XButton* m_cloneDoor = nullptr;
  XButton* m_addChild = nullptr;
  XButton* m_removeChild = nullptr;
  XButton* m_cloneObject = nullptr;
  XButton* m_enableAll = nullptr;
  XButton* m_disableAll = nullptr;
  XEditbox* m_wallName = nullptr;
  XEditbox* m_doorName = nullptr;
  XEditbox* m_childName = nullptr;
  XControl* m_wallNameLabel = nullptr;
  XControl* m_doorNameLabel = nullptr;
  XControl* m_childNameLabel = nullptr;
  EDoorFields m_doorFields;
  XCheckbox* m_entrance = nullptr;
  XCheckbox* m_burn[3] = {};
  XCheckbox* m_instantiate = nullptr;
  XCheckbox* m_objectSnap = nullptr;
  XCheckbox* m_angleSnap = nullptr;
  XCheckbox* m_hideCeiling = nullptr;
  XButton* m_ok = nullptr;
  XButton* m_cancel = nullptr;
};
