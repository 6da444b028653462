// EObjectOverview: the map's game objects as a tree ("ObjectList"), grouped
// by kind under the roots "Objects", "Persons", "Vehicles", "Houses" and
// "OpenHouses" and by prototype name, with the counts, the engine's model
// count and the renderer's texture and graphics memory. Choosing an object
// brings the camera to it and marks it with the editor's tag marker (Ctrl
// adds it to the selection); "DumpInfo" writes the paths and model names of
// every prototype the map uses to "base:infodump.txt". The item "&Object
// overview[Shift+Ctrl+O]" in "&Edit" shows and hides it.
//
// The tree is kept only while the dialog is visible: the scene's additions
// and removals are filed then, and opening the dialog builds it anew. Tree
// nodes carry the actor's id (0 for the root and prototype nodes), never a
// pointer. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "xgui/core/XEvent.h"
#include "xgui/dialogs/XDialog.h"

class EActor;
class XButton;
class XLabel;
class XMenu;
class XMenuItem;
class XTreeNode;
class XTreeView;
class XWindow;

class EObjectOverview : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:/UI/Dialogs/objectview.xml";
  static constexpr const char* kCaption = "Map objects";
  static constexpr const char* kMenuItem = "&Object overview[Shift+Ctrl+O]";
  static constexpr const char* kDumpFile = "base:infodump.txt";
  static constexpr int kWindowFlags = 11;
  // How far behind a chosen object the camera stands.
  static constexpr float kViewDistance = 3000.0f;

  // The dialog (hidden), the item appended to the menu when one is given
  // (not owned), the counters zero, the roots made.
  explicit EObjectOverview(XMenu* editMenu);
  ~EObjectOverview() override;
  EObjectOverview(const EObjectOverview&) = delete;
  EObjectOverview& operator=(const EObjectOverview&) = delete;

  // The scene's notices while the editor exists: filed or taken out while
  // visible, then the counts shown (memory figures with " bytes").
  void OnActorAdded(EActor* actor);
  void OnActorRemoved(EActor* actor);
  // While visible: the tree built anew from every actor in id order, the
  // mark cleared, the counts shown (plain numbers).
  void Refresh();
  // The used prototypes' paths and model names to kDumpFile, one path after
  // another in ascending order; written whole under a temporary name and
  // renamed over the old file, which a failed write leaves as it was.
  // False when it could not be written.
  bool DumpInfo();
  // The text DumpInfo writes.
  static std::string DumpText();
  bool OnEvent(const XEvent& event) override;

  bool IsVisible() const;
  int GetMarkedId() const { return m_markedId; }
  const XDialog& GetDialog() const { return m_dialog; }
  XWindow* GetWindow() const { return m_dialog.GetWindow(); }
  XMenuItem* GetMenuItem() const { return m_item; }
  XTreeView* GetTree() const { return m_tree; }

 private:
  void BuildRoots();
  // The root of the actor type's kind and its counter; null for other
  // types.
  XTreeNode* RootOf(int type, int** counter);
  void AddEntry(EActor* actor);
  void RemoveEntry(EActor* actor);
  void TakeEngineFigures();
  void ShowCounts(bool withBytes);
  void ClearMark();
  bool OnTreeChoice(const XEvent& event);

  XDialog m_dialog;
  XMenuItem* m_item = nullptr;
  XTreeView* m_tree = nullptr;
  XLabel* m_objectsLabel = nullptr;
  XLabel* m_personsLabel = nullptr;
  XLabel* m_vehiclesLabel = nullptr;
  XLabel* m_housesLabel = nullptr;
  XLabel* m_overallLabel = nullptr;
  XLabel* m_modelLabel = nullptr;
  XLabel* m_textureLabel = nullptr;
  XLabel* m_graphicsLabel = nullptr;
  XButton* m_dump = nullptr;
  XTreeNode* m_roots[5] = {};
  int m_objects = 0;
  int m_persons = 0;
  int m_houses = 0;
  int m_vehicles = 0;
  int m_models = 0;
  long long m_textureMemory = 0;
  long long m_graphicsMemory = 0;
  int m_markedId = 0;
};
