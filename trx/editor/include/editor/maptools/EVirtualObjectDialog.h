// EVirtualObjectDialog: the editor's tool for the map's virtual objects
// (the dialog of the virtual objects mode). It lists them by name, creates,
// deletes and renames them, edits the height, the terrain property and the
// footprint and snow flags, and hands the selected object's outline to the
// polygon editor. Creating, deleting and the height and flag changes are
// undo steps (EVirtualObjectUndo); the name and the terrain property are
// not.
//
// Layout "base:/UI/Dialogs/vobject.xml": "New", "Delete", "Objectlist"
// (one entry per object, its data the object's id, sorted by text),
// "Objectname", "Height+" and "Height-" (with auto-repeat), "HeightEdit"
// ("%.f"), "FootPrint", "SnowEffects" and the drop list "TerrainProperty"
// (the names of the active mod's terrain classes in the file's order). A
// missing control is tolerated.
//
// The dialog keeps the current object by id. Main thread only.
#pragma once

#include <cstdint>

#include "editor/dialogs/EDialogHelpers.h"
#include "xgui/core/XEvent.h"
#include "xgui/dialogs/XDialog.h"

class EPolygonEditor;
class EVirtualObject;
class XButton;
class XCheckbox;
class XDropList;
class XEditbox;
class XListbox;
class XWindow;

class EVirtualObjectDialog : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:/UI/Dialogs/vobject.xml";
  // The terrain classes' file of the active mod.
  static constexpr const char* kTerrainFile = "mod:Specs/terrain.xml";
  // A held height button adds the held milliseconds divided by this.
  static constexpr int kRepeatDivisor = 250;
  static constexpr float kMinHeight = 1.0f;

  // The dialog, hidden, at the lower left of the screen, the terrain
  // properties filled. The polygon editor (not owned) edits the outlines.
  explicit EVirtualObjectDialog(EPolygonEditor* polygonEditor);
  ~EVirtualObjectDialog() override;
  EVirtualObjectDialog(const EVirtualObjectDialog&) = delete;
  EVirtualObjectDialog& operator=(const EVirtualObjectDialog&) = delete;

  // Entering the mode: the window shown, the polygon editor's vertical
  // drags moving whole outlines. Leaving it: the window hidden, the
  // polygon editor hidden without a polygon, its vertical drags back.
  void Show();
  void Hide();
  // The object's terrain property selected and its entry added (the list
  // sorted again); the entry's id. Map readers and undo call it.
  int AddListItem(EVirtualObject* object);
  // Before a map is read: no current object, the list emptied.
  void Reset();
  // "TerrainProperty" anew from the active mod's terrain classes (at the
  // start and after a change of mod).
  void FillTerrainProperties();
  // The file FillTerrainProperties reads: the terrain file unless another
  // is set (tests).
  void SetTerrainFile(const char* path) { m_terrainFile = path != nullptr ? path : kTerrainFile; }
  void SelectVirtualObject(EVirtualObject* object);
  // The entry's object current; -1 or an entry without one: none (the name
  // box keeps its text).
  void SelectItem(int entry);
  // Out of the scene (which keeps it while the editor runs) and out of the
  // list.
  void RemoveVirtualObject(EVirtualObject* object);
  // By n; the height never goes below 1.
  void RaiseHeight(float n);
  void LowerHeight(float n);

  bool OnEvent(const XEvent& event) override;

  // The current object, null when none (or when it left the scene).
  EVirtualObject* GetCurrent() const;
  int GetCurrentItem() const { return m_currentItem; }
  // A held height button's step is recorded until the next left release.
  static bool IsRepeatRecorded() { return s_repeatRecorded; }
  XWindow* GetWindow() const { return m_dialog.GetWindow(); }
  const XDialog& GetDialog() const { return m_dialog; }

 private:
  bool IsShown() const;
  bool OnClicked(XControl* sender);
  bool OnChanged(const XEvent& event);
  void PickAt(float x, float y);
  void NewObject();
  void DeleteCurrent();
  void RecordAlter();
  void ShowHeight(float height);
  void SelectTerrain(const char* name);
  void ReleaseOutline();

  EPolygonEditor* m_polygonEditor;
  XDialog m_dialog;
  XButton* m_new = nullptr;
  XButton* m_delete = nullptr;
  XListbox* m_list = nullptr;
  XEditbox* m_name = nullptr;
  XButton* m_heightPlus = nullptr;
  XButton* m_heightMinus = nullptr;
  XEditbox* m_heightEdit = nullptr;
  XCheckbox* m_footprints = nullptr;
  XCheckbox* m_snow = nullptr;
  XDropList* m_terrain = nullptr;
  ENumericField m_heightField;
  BLString m_terrainFile{kTerrainFile};

  int m_currentId = -1;
  int m_currentItem = -1;
  // Shared by every dialog: the first repeat of a held height button
  // recorded the hold's step.
  static bool s_repeatRecorded;
};
