// ESpawnPointDialog: the editor's tool for the map's spawn points (the
// dialog of the spawn points mode and, while that mode is on, the 3D view's
// tool). It lists the spawn points, creates, deletes, renames and moves
// them and edits every value; each change but the name is an undo step
// (ESpawnPointUndo).
//
// Layout "base:/UI/Dialogs/spawn.xml": "SpawnList" (one entry per point,
// its data the point's id, sorted by name), "SpawnName", "New", "Delete",
// the radio group "Type" (the constructor adds "Object", "Person",
// "Vehicle"), the column list "SpawnObjs" ("Object" label, "Probability"
// edit box, "x" remove button), the drop lists "Group" (the prototype
// folders of the type's category) and "Object" (the folder's prototypes,
// data the index in the folder), "AddObj", the drop lists "targetpath" and
// "escapepath" (every path, data its id), "OnPath", "Interval", "TimeVar",
// "Speed", "Enabled" and the drop list "CivilianBehaviour". A missing
// control is tolerated.
//
// Typed numbers read as the numeric fields read them: a text that is no
// finite number gives 0. The dialog keeps the current point by id. Main
// thread only.
#pragma once

#include <cstdint>

#include "ostra71/math/OstVector.h"
#include "xgui/core/XEvent.h"
#include "xgui/dialogs/XDialog.h"

class EPrototype;
class ESpawnPoint;
class XButton;
class XCheckbox;
class XColumnList;
class XDropList;
class XEditbox;
class XListbox;
class XRadioGroup;
class XRadiobutton;
class XWindow;

class ESpawnPointDialog : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:/UI/Dialogs/spawn.xml";
  // The colours of the circles: the current point's and the others'.
  static constexpr uint32_t kCurrentColor = 0xffffffffu;
  static constexpr uint32_t kOtherColor = 0xff8080c0u;

  // The dialog, hidden and centred.
  ESpawnPointDialog();
  ~ESpawnPointDialog() override;
  ESpawnPointDialog(const ESpawnPointDialog&) = delete;
  ESpawnPointDialog& operator=(const ESpawnPointDialog&) = delete;

  // Entering the mode: the window shown, the list refreshed. Leaving it:
  // nothing selected, the window hidden.
  void Show();
  void Hide();
  // The list anew from the scene's spawn points, sorted by name, the
  // current point selected again; without one the first of the list.
  void RefreshList();
  void RefreshAndSelect(ESpawnPoint* point);
  // Makes the point current and fills every control from it; null: none.
  void SelectSpawnPoint(ESpawnPoint* point);
  // Out of the scene (which keeps it while the editor runs), deselected
  // when it was current, the list refreshed.
  void RemoveSpawnPoint(ESpawnPoint* point);
  // "New": a point in the scene, selected, the step "Create spawnpoint",
  // then on the floor under the middle of the screen.
  void CreateSpawnPoint();
  // "Delete": the step "Delete spawnpoint", then the current point removed.
  void DeleteSpawnPoint();

  bool OnEvent(const XEvent& event) override;

  // The current point, null when none (or when it left the scene).
  ESpawnPoint* GetCurrent() const;
  // The spawn object list waits to be rebuilt at the next event.
  static bool IsRebuildPending() { return s_rebuildObjects; }
  // The "Type" buttons in their order: "Object", "Person", "Vehicle"; null
  // outside 0 .. 2.
  XRadiobutton* GetTypeButton(int i) const { return i >= 0 && i < 3 ? m_typeButtons[i] : nullptr; }
  XWindow* GetWindow() const { return m_dialog.GetWindow(); }
  const XDialog& GetDialog() const { return m_dialog; }

 private:
  bool OnDesktop(const XEvent& event);
  bool OnCell(const XEvent& event);
  bool OnClicked(XControl* sender);
  bool OnChanged(const XEvent& event);
  void PickNear(float x, float y);
  void PressAt(float x, float y);
  void DragTo(float x, float y);
  void Draw();
  void Record(const char* name);
  void RebuildObjects();
  void FillPathLists();
  void FillGroups();
  void FillObjects();
  void ShowType(int32_t kind);
  // The prototype category of the point's kind.
  static int CategoryOf(int32_t kind);
  EPrototype* SelectedPrototype() const;

  XDialog m_dialog;
  XListbox* m_list = nullptr;
  XEditbox* m_name = nullptr;
  XButton* m_new = nullptr;
  XButton* m_delete = nullptr;
  XRadioGroup* m_type = nullptr;
  // "Object", "Person", "Vehicle".
  XRadiobutton* m_typeButtons[3] = {nullptr, nullptr, nullptr};
  XColumnList* m_objects = nullptr;
  XDropList* m_group = nullptr;
  XDropList* m_prototype = nullptr;
  XButton* m_addObject = nullptr;
  XDropList* m_targetPath = nullptr;
  XDropList* m_escapePath = nullptr;
  XCheckbox* m_onPath = nullptr;
  XEditbox* m_interval = nullptr;
  XEditbox* m_variation = nullptr;
  XEditbox* m_speed = nullptr;
  XCheckbox* m_enabled = nullptr;
  XDropList* m_behaviour = nullptr;

  int m_currentId = -1;
  OstVector_cl m_dragReference{0.0f, 0.0f, 0.0f};
  // Shared by every dialog: a row's remove button asked for the list to be
  // rebuilt (it cannot be inside its own cell's event).
  static bool s_rebuildObjects;
};
