// EOutlineToolDialog: what the tools of the map objects with an outline
// share (liquids, detail polygons, ambient polygons): the dialog with its
// sorted list of the scene's objects of one type and their name box, the
// selected object (held by its actor id and found in the scene when used),
// the polygon editor that edits the selected object's outline, the Shift
// pick in the 3D view, deletion and the order in which events are handled:
//
// 1. a click or press (type 5) with Shift held picks at its screen
//    position, whoever sent it, and is consumed;
// 2. a 3D-view event goes to the polygon editor while it shows the
//    selected object, and is consumed when the editor takes it;
// 3. clicks (type 5), repeats (9) and changes (10) are the tool's and are
//    consumed (3D-view presses without effect); other events are not.
//
// A deleted object leaves the scene, which keeps it while the editor runs
// and frees it at its next clear. Main thread only.
#pragma once

#include <cstdint>

#include "editor/mapmodes/EMapObjectList.h"
#include "world/actors/ActorType.h"
#include "xgui/core/XEvent.h"
#include "xgui/dialogs/XDialog.h"

class EActor;
class EPolygon;
class EPolygonEditor;
class EScene;
class XButton;
class XEditbox;
class XWindow;

class EOutlineToolDialog : public XEventHandler {
 public:
  ~EOutlineToolDialog() override;
  EOutlineToolDialog(const EOutlineToolDialog&) = delete;
  EOutlineToolDialog& operator=(const EOutlineToolDialog&) = delete;

  // Entering the mode: the window shown, the tool the polygon editor's
  // listener.
  void Show();
  // Leaving it: the window hidden; the polygon editor without listener,
  // hidden, without a polygon, its new points no longer on the floor.
  void Hide();
  // Before a map loads: no selection (the polygon editor lets go of the
  // outline), the list emptied.
  void Clear();

  bool OnEvent(const XEvent& event) override;

  // The key of the selected object's entry; -1 for none.
  int GetSelectedItem() const { return m_selectedItem; }
  XWindow* GetWindow() const { return m_dialog.GetWindow(); }
  const XDialog& GetDialog() const { return m_dialog; }

 protected:
  // The dialog from the layout, hidden, at the lower left of the screen;
  // the list and the name box looked up by their names. floorPoints: the
  // selected object's new points go on the floor.
  EOutlineToolDialog(EPolygonEditor* polygonEditor, const char* layout, const char* caption,
                     const char* listName, const char* nameBoxName, ActorType type,
                     bool floorPoints);

  // The tool's object of the actor (null for another kind) and its outline.
  virtual bool IsToolObject(const EActor* actor) const = 0;
  virtual EPolygon* OutlineOf(EActor& actor) const = 0;
  // Whether a Shift pick at the floor point (the ray's far end given too)
  // hits the object.
  virtual bool IsHitBy(EActor& actor, const OstVector_cl& floor, const OstVector_cl& end) const = 0;
  // The selected object's values shown in the tool's controls.
  virtual void ShowSelected(EActor& actor) = 0;
  // Takes the object out of the scene.
  virtual void Destroy(EScene& scene, EActor& actor) = 0;
  // The polygon editor took the 3D-view event.
  virtual void AfterOutlineEvent(const XEvent& event) { (void)event; }
  // The list lost its selection: the name box emptied (the selection
  // stays).
  virtual void OnListCleared();
  // The tool's own clicks, repeats and changes (the list's and the name
  // box's changes are handled here).
  virtual void OnClicked(XControl* sender) = 0;
  virtual void OnRepeat(XControl* sender, int32_t milliseconds) {
    (void)sender;
    (void)milliseconds;
  }
  virtual void OnChanged(const XEvent& event) = 0;

  // The selected object, null when none (or when it left the scene).
  EActor* GetSelectedActor() const;
  EActor* ActorOfId(int id) const;
  // Its entry (the list sorted again).
  void AddObject(EActor* actor);
  // Makes it the selected object: its entry selected (the last when it has
  // none), its outline in the polygon editor (shown), then ShowSelected.
  void SelectObject(EActor* actor);
  // With a selected object and entry: the polygon editor hidden without a
  // polygon, the entry removed, no selection, the object taken out of the
  // scene.
  void DeleteSelected();

  EPolygonEditor* m_polygonEditor;
  XDialog m_dialog;
  EMapObjectList m_list{nullptr};
  XEditbox* m_name = nullptr;

 private:
  void PickAt(float x, float y);
  bool OnDesktop(const XEvent& event);
  void OnChange(const XEvent& event);
  void ReleaseOutline();

  ActorType m_type;
  bool m_floorPoints;
  int m_selectedId = -1;
  int m_selectedItem = -1;
};
