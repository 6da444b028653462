// EPrototypeBrowser: the editor's window onto the prototypes under
// "mod:Prototypes". It shows one category at a time (its buttons: 0
// Objects, 1 Houses, 2 Vehicles, 3 Persons), each divided into groups, the
// category's folders (the open houses are one more group of the houses,
// "_OpenHouses"); each group is a prototype gallery whose tiles the loading
// dialog fills, five a frame, the first time the gallery is shown. From it
// the user picks prototypes to place, makes groups and prototypes, and
// opens the object editor. The editor's main object owns the one browser.
// Main thread only.
//
// EPrototypeLoadDialog: "Loading Prototypes", the progress of that filling,
// modal while it runs; the editor's active handler, so that it gets the
// desktop's frame event, and the holder of one input lock.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "baselib/text/BLString.h"
#include "editor/browser/ProtoObjEditor.h"
#include "editor/prototypes/EPrototypeGallery.h"
#include "xgui/core/XEvent.h"
#include "xgui/dialogs/XDialog.h"

class EPrototype;
class XButton;
class XEditbox;
class XListbox;
class XProgressBar;
class XToggleButton;
class XWindow;

class EPrototypeLoadDialog : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:/UI/Dialogs/LoadProto.xml";
  static constexpr const char* kCaption = "Loading Prototypes";
  static constexpr int kBatch = 5;

  EPrototypeLoadDialog();
  ~EPrototypeLoadDialog() override;
  EPrototypeLoadDialog(const EPrototypeLoadDialog&) = delete;
  EPrototypeLoadDialog& operator=(const EPrototypeLoadDialog&) = delete;

  // False for none. Otherwise the window shown as the desktop's modal one,
  // the dialog the editor's active handler with the input locked once
  // more, from the gallery's first child.
  bool Start(EPrototypeGallery* gallery);
  // The tiles among the next five children get their prototypes, found by
  // the path each keeps, and the prototype's name as caption (a tile whose
  // prototype is not found stays as it is); the share passed,
  // next / (children - 1).
  float LoadNextBatch();
  // Only the desktop's frame event works: a batch, and past its end the
  // gallery sorted and laid out again, the window hidden and no longer
  // modal, no active handler, the input lock given back; the bar shows the
  // share. Every event is taken.
  bool OnEvent(const XEvent& event) override;

  // The loading ended where it is, as at its end but without the sort.
  void Stop();
  bool IsRunning() const { return m_gallery != nullptr; }
  EPrototypeGallery* GetGallery() const { return m_gallery; }
  XWindow* GetWindow() const { return m_dialog.GetWindow(); }
  XProgressBar* GetProgressBar() const { return m_bar; }

 private:
  XDialog m_dialog;
  XProgressBar* m_bar = nullptr;
  EPrototypeGallery* m_gallery = nullptr;
  int m_next = 0;
  bool m_locked = false;
};

class EPrototypeBrowser : public XEventHandler, public EPrototypeGalleryOwner {
 public:
  static constexpr const char* kLayout = "base:/UI/Dialogs/prototypes.xml";
  static constexpr const char* kCaption = "Prototypes";
  static constexpr int kFlags = 11;
  static constexpr const char* kNewGroupLayout = "base:/UI/Dialogs/newgrp.xml";
  static constexpr const char* kNewGroupCaption = "New group";
  static constexpr const char* kOpenHouses = "_OpenHouses";
  static constexpr const char* kErrorTitle = "Trx: Error";
  static constexpr const char* kGroupError = "Could not create group!";
  // The prototype manager's categories the browser shows.
  static constexpr int kManagerObjects = 0;
  static constexpr int kManagerPersons = 1;
  static constexpr int kManagerHouses = 2;
  static constexpr int kManagerVehicles = 3;
  static constexpr int kManagerOpenHouses = 5;
  // A group or prototype name is one plain path component of at most this
  // many characters.
  static constexpr int kMaxName = 259;

  // The dialog at the top right (x = screen width - (its width + 2), y 22)
  // and shown; the new-group dialog hidden and centred; the loading
  // dialog; the Objects category.
  EPrototypeBrowser();
  ~EPrototypeBrowser() override;
  EPrototypeBrowser(const EPrototypeBrowser&) = delete;
  EPrototypeBrowser& operator=(const EPrototypeBrowser&) = delete;

  // The browser's category to the manager's: 0 -> 0, 1 -> 2, 2 -> 3, 3 -> 1
  // (-1 outside).
  static int GetManagerCategory(int category);
  // Not empty, not "." or "..", no "/", "\\" or ":", at most kMaxName.
  static bool IsPlainName(const char* name);

  // The groups of the categories 0, 2, 3 and 1 again, then the open houses'
  // gallery among the houses' groups; no gallery shown.
  void RefreshAll();
  // The category's galleries deleted and made again, one per folder with a
  // tile per prototype (the file title, the prototype not loaded), sorted.
  void FillGroups(int managerCategory);
  // A hidden gallery of the group in the browser's window, its folder
  // "mod:Prototypes/<category>/<group>" ("mod:Prototypes/OpenHouses/" for
  // the open houses).
  EPrototypeGallery* CreateGallery(int managerCategory, const char* group);
  // The category's button pressed, the others released, the group list
  // filled with its groups in name order. The shown gallery stays.
  void SelectCategory(int category);
  // The gallery shown instead of the last one, and its loading begun.
  void ShowGallery(EPrototypeGallery* gallery);
  // The loading dialog runs over the gallery unless its first tile has its
  // prototype already.
  void StartLoading(EPrototypeGallery* gallery);
  // The gallery acts again on its state (its scroll bar's change).
  static void ReselectGallery(EPrototypeGallery* gallery);
  // A folder of the name in the new-group category, with its gallery;
  // false for a name that is no plain component or a folder that exists.
  bool CreateGroup(const char* name);
  // A new prototype named by the path's file title in the shown group
  // (an open house for "_OpenHouses"), its tile, and the object editor
  // opened on it; null when the name is no plain component or exists.
  EPrototype* CreatePrototypeInGroup(const char* path) override;
  // The prototype's model prepared, then the object editor loaded with it
  // and shown.
  void OpenInObjectEditor(EPrototype* prototype) override;
  // The prototype's category and group chosen, its gallery shown and its
  // tile selected.
  void ShowPrototype(const EPrototype* prototype);
  // Shown when hidden; the scene mode when the editor has no tool mode.
  void Show();
  void Hide();
  bool IsShown() const;
  bool OnEvent(const XEvent& event) override;

  ProtoObjEditor& GetObjectEditor() { return m_objectEditor; }

  XWindow* GetWindow() const { return m_dialog.GetWindow(); }
  XWindow* GetNewGroupWindow() const { return m_newGroup.GetWindow(); }
  XListbox* GetGroupList() const { return m_groupList; }
  XControl* GetControl(const char* name) const { return m_dialog.GetControl(name); }
  XControl* GetNewGroupControl(const char* name) const { return m_newGroup.GetControl(name); }
  EPrototypeGallery* GetShownGallery() const { return m_shown; }
  // The group's gallery of the manager category; null for none.
  EPrototypeGallery* GetGallery(int managerCategory, const char* group) const;
  int GetCurrentCategory() const { return m_category; }
  EPrototypeLoadDialog& GetLoadDialog() { return m_loading; }

 private:
  using GroupMap = std::map<BLString, EPrototypeGallery*, BLNameLess>;

  GroupMap* MapOf(int managerCategory);
  void DeleteGalleries(GroupMap& map);
  void AddTiles(EPrototypeGallery& gallery, int managerCategory, const char* folder);
  bool OnClicked(XControl* sender);
  void OnRenamed(const EPrototype* prototype);

  XDialog m_dialog;
  XDialog m_newGroup;
  XToggleButton* m_categoryButtons[4] = {};
  XListbox* m_groupList = nullptr;
  XButton* m_newGroupButton = nullptr;
  XButton* m_ok = nullptr;
  XButton* m_cancel = nullptr;
  XEditbox* m_name = nullptr;
  int m_category = 0;
  int m_newGroupCategory = 0;
  GroupMap m_groups[4];
  // The group list's entries' galleries, by the entries' data.
  std::vector<EPrototypeGallery*> m_listed;
  EPrototypeGallery* m_shown = nullptr;
  ProtoObjEditor m_objectEditor;
  EPrototypeLoadDialog m_loading;
};
