// EReplaceMissingDialog: after a map load, a walk over the scene's game
// objects in id order that stops at each object whose prototype file was
// not found when the map was read (it carries the dummy prototype and the
// missing path). The camera goes to the object and the dialog asks what to
// do: give it another prototype, delete it, or let it keep the dummy, for
// this object or for every object missing the same prototype. A decision
// for all is remembered until the next start and applied without asking.
//
// The scene is changed at once: no undo step, no file. A replaced or
// deleted object is taken out of the scene and destroyed (the history was
// cleared by the load, so nothing refers to it).
//
// Layout "base:UI/Dialogs/protreplace.xml": "classlist", "grouplist" (drop
// lists), "protlist" (list box), "protreplace" (edit box), "actions" (radio
// group), "missing" (label), "execute" (button). A missing control is
// tolerated.
//
// The walk keeps its place by actor id, never by a node of the scene's
// table, since it pauses at a modal window across frames. Main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "baselib/text/BLString.h"
#include "xgui/core/XEvent.h"
#include "xgui/dialogs/XDialog.h"

class EGenericObject;
class EPrototypeImageView;
class XDropList;
class XEditbox;
class XLabel;
class XListbox;
class XRadioGroup;
class XRadiobutton;
class XWindow;

// What becomes of an object whose prototype is missing.
struct EReplaceAction {
  static constexpr int kReplace = 0;
  static constexpr int kDelete = 1;
  static constexpr int kKeepDummy = 2;
  int action = kKeepDummy;
  // The replacement prototype's path (kReplace only).
  BLString replacement;
};

class EReplaceMissingDialog : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:UI/Dialogs/protreplace.xml";
  static constexpr const char* kCaption = "Replace missing prototype";
  static constexpr int kWindowFlags = 3;
  static constexpr int kActionCount = 6;
  // The prototype manager categories of the "classlist" entries 0 .. 4.
  static constexpr int kClassCategories[5] = {2, 0, 5, 1, 3};
  // How far from the shown object the camera stands.
  static constexpr float kViewDistance = 3000.0f;

  // The dialog (hidden), the six actions with the second selected, the
  // class entries and the image view.
  EReplaceMissingDialog();
  ~EReplaceMissingDialog() override;
  EReplaceMissingDialog(const EReplaceMissingDialog&) = delete;
  EReplaceMissingDialog& operator=(const EReplaceMissingDialog&) = delete;

  // A new walk from the first game object, with no decisions.
  void Start();
  bool OnEvent(const XEvent& event) override;

  // The selected action applied to the shown object (kept, and the error
  // shown, when a replacement names no prototype), then the walk goes on.
  void Execute();

  // The id of the object the walk stands at; 0 when the walk is over.
  int GetCurrentId() const { return m_currentId; }
  bool IsVisible() const;
  // Whether a decision is remembered for the missing path.
  bool HasDecision(const char* missing) const;
  const XDialog& GetDialog() const { return m_dialog; }
  XWindow* GetWindow() const { return m_dialog.GetWindow(); }
  EPrototypeImageView* GetImageView() const { return m_imageView; }
  // The item of "actions" at the index (0 .. 5); null out of range.
  XRadiobutton* GetActionItem(int index) const;
  int GetCategory() const { return m_category; }
  const BLString& GetFolder() const { return m_folder; }

  // Whether an object counts as missing its prototype: its missing name
  // does not occur in "Dummy/missing" (so an empty name never counts).
  static bool IsMissing(const EGenericObject& object);

 private:
  void FillGroups();
  void FillPrototypes();
  void ChoosePrototype();
  void FindNextMissing();
  void ShowObject(EGenericObject& object);
  void Close();
  // The object's replacement (kept when no object of the replacement can
  // be made) or removal.
  static void ApplyAction(const EReplaceAction& record, EGenericObject& object);
  // The live game object of the id; null when there is none.
  static EGenericObject* ObjectOf(int id);
  // The id of the next live game object after the id; 0 when none.
  static int NextId(int id);

  XDialog m_dialog;
  XDropList* m_classes = nullptr;
  XDropList* m_groups = nullptr;
  XListbox* m_prototypes = nullptr;
  XEditbox* m_replacement = nullptr;
  XRadioGroup* m_actions = nullptr;
  XLabel* m_missing = nullptr;
  EPrototypeImageView* m_imageView = nullptr;
  XRadiobutton* m_actionItems[kActionCount] = {};
  // The paths of "protlist"'s entries; an entry's data is its index here.
  std::vector<BLString> m_paths;
  std::map<std::string, EReplaceAction> m_decisions;
  int m_currentId = 0;
  int m_category = 0;
  BLString m_folder;
};
