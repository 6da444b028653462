// EVehicleEditor: "Vehicle-Editor", the wheels, doors and superstructures
// of a vehicle prototype in three modes. Parts are picked from the part
// prototype lists (category 4, folders "Wheels", "Doors" and
// "Superstructures"), added (wheels also as a set of four), removed,
// copied and pasted, named, and doors given their axis, angle, type,
// action, sounds and group; the view (EVehicleEditorView) moves and turns
// them. Edits act on the prototype at once: "Cancel" puts back the copy
// taken by Open, "Ok" keeps them, "EditChilds" hands the prototype over to
// the child editor. The part clipboard outlives the prototype and the mod:
// its records hold counted references to their part prototypes, and a
// paste skips a part prototype the prototype manager no longer knows. The
// editor holds a counted reference to its prototype. Modal while shown.
// Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "editor/prototypes/EDoorFields.h"
#include "xgui/core/XEvent.h"
#include "xgui/dialogs/XDialog.h"

class EPrototype;
class EPrototypeChild;
class EPrototypeDoor;
class EPrototypeImageView;
class EUndoHistoryDialog;
class EVehicleEditorView;
class EVehiclePrototype;
class XButton;
class XCheckbox;
class XControl;
class XEditbox;
class XListbox;
class XRadiobutton;
class XWindow;

class EVehicleEditor : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:/UI/Dialogs/VehicleEditor.xml";
  static constexpr const char* kCaption = "Vehicle-Editor";
  static constexpr int kWindowFlags = 3;
  static constexpr int kViewX = 5;
  static constexpr int kViewY = 20;
  static constexpr int kViewW = 512;
  static constexpr int kViewH = 384;
  static constexpr int kImageX = 690;
  static constexpr int kImageY = 55;
  static constexpr int kImageW = 128;
  static constexpr int kImageH = 96;
  static constexpr int kPartCategory = 4;
  // The modes, which are also the part kinds of the clipboard.
  enum Mode : int { kDoors = 0, kWheels = 1, kSuperstructures = 2 };

  // The view's presses open their undo groups in history (null: none).
  explicit EVehicleEditor(EUndoHistoryDialog* history = nullptr);
  ~EVehicleEditor() override;
  EVehicleEditor(const EVehicleEditor&) = delete;
  EVehicleEditor& operator=(const EVehicleEditor&) = delete;

  // What "EditChilds" hands the prototype to (the child editor).
  void SetChildEditorHook(std::function<void(EPrototype*)> hook) {
    m_childEditor = std::move(hook);
  }

  void Open(EVehiclePrototype* vehicle);
  void Show(bool visible);
  bool IsShown() const;
  void SetMode(int mode);
  bool OnEvent(const XEvent& event) override;
  // The backup into the prototype; the scene's vehicles of it keep their
  // animations and get their lights anew.
  void RestoreBackup();
  void UpdateWheelControls();
  void UpdateDoorControls();
  void UpdateSuperControls();

  EVehiclePrototype* GetPrototype() const { return m_vehicle; }
  const EVehiclePrototype* GetBackup() const { return m_backup.get(); }
  int GetMode() const { return m_mode; }
  EPrototypeChild* GetCurrentWheel() const { return m_kinds[kWheels].current; }
  EPrototypeDoor* GetCurrentDoor() const;
  EPrototypeChild* GetCurrentSuperstructure() const { return m_kinds[kSuperstructures].current; }
  const std::multimap<int, std::unique_ptr<EPrototypeChild>>& GetClipboard() const {
    return m_clipboard;
  }
  // The part of an entry (by its key) of the kind's part list; null for none.
  EPrototypeChild* PartOfEntry(int kind, int key) const;
  EVehicleEditorView* GetView() const { return m_view; }
  EPrototypeImageView* GetImageView() const { return m_image; }
  XWindow* GetWindow() const { return m_dialog.GetWindow(); }
  XControl* GetControl(const char* name) const { return m_dialog.GetControl(name); }
  // The items of "DoorAxis" (0 .. 2), "DoorType" (0 .. 1) and
  // "DoorActionType" (0 .. 3); null outside.
  XRadiobutton* GetAxisItem(int i) const { return m_doorFields.GetAxisItem(i); }
  XRadiobutton* GetTypeItem(int i) const { return m_doorFields.GetTypeItem(i); }
  XRadiobutton* GetActionItem(int i) const { return m_doorFields.GetActionItem(i); }

 private:
  // The controls and the state of one part kind.
  struct PartKind {
    XButton* modeButton = nullptr;
    XListbox* prototypes = nullptr;
    XListbox* parts = nullptr;
    XButton* add = nullptr;
    XButton* remove = nullptr;
    XButton* copy = nullptr;
    XButton* copyAll = nullptr;
    XButton* paste = nullptr;
    XEditbox* name = nullptr;
    XControl* nameLabel = nullptr;
    EPrototypeChild* current = nullptr;
    // Part list entry key -> part; prototype list item data -> prototype
    // (item data are 32 bits).
    std::map<int, EPrototypeChild*> entries;
    std::vector<EPrototype*> listed;
  };

  void FindControls();
  void FillPrototypeList(PartKind& kind, const char* folder);
  void FillPartList(int kind);
  int AddEntry(int kind, EPrototypeChild* part);
  void SelectEntryOf(int kind, const EPrototypeChild* part);
  EPrototype* ChosenPrototype(const PartKind& kind) const;
  void UpdateControls(int kind);
  void UpdatePartControls(int kind);
  // The new part of the kind made from p, appended to the prototype.
  EPrototypeChild* NewPart(int kind, EPrototype* p);
  void AddPart(int kind);
  void AddWheelSet();
  void RemovePart(int kind);
  void Copy(int kind, bool all);
  void Paste(int kind);
  void Close();
  bool OnClicked(XControl* sender);
  bool OnChanged(XControl* sender);
  bool OnKey(const XEvent& event);

  XDialog m_dialog;
  EVehicleEditorView* m_view = nullptr;
  EPrototypeImageView* m_image = nullptr;
  int m_mode = kWheels;
  EVehiclePrototype* m_vehicle = nullptr;
  std::unique_ptr<EVehiclePrototype> m_backup;
  PartKind m_kinds[3];
  std::multimap<int, std::unique_ptr<EPrototypeChild>> m_clipboard;
  std::function<void(EPrototype*)> m_childEditor;

  XControl* m_viewLabel = nullptr;
  EDoorFields m_doorFields;
  XButton* m_addWheelSet = nullptr;
  XCheckbox* m_objectSnap = nullptr;
  XCheckbox* m_angleSnap = nullptr;
  XButton* m_ok = nullptr;
  XButton* m_cancel = nullptr;
  XButton* m_editChilds = nullptr;
};
