/*
 * Walks the scene's game objects by ascending ID and settles those whose prototype was missing, by
 * replacing them, deleting them or leaving their dummy. The walk is a loop that pauses:
 * FindNextMissing applies remembered decisions by itself, and at the first object without one it
 * shows the modal window and returns. Execute then carries out the chosen action, moves
 * m_currentId on and resumes the loop. m_currentId is the shared position, with 0 for the end, and
 * m_decisions maps a missing name to its remembered action until the next Start. The lists feed
 * each other in turn: category, folder, prototype, replacement path.
 */
#include "editor/maptools/EReplaceMissingDialog.h"

#include <cstring>

#include "editor/dialogs/EDialogHelpers.h"
#include "editor/preview/EPrototypeImageView.h"
#include "objects/core/EGenericObject.h"
#include "ostra71/math/OstMatrix3x3.h"
#include "world/actors/ActorType.h"
#include "world/prototypes/EPrototype.h"
#include "world/prototypes/EPrototypeManager.h"
#include "world/scene/EScene.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XDropList.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XLabel.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XWindow.h"
#include "xgui/dialogs/XMessageBox.h"

namespace {

// The items of "actions" in their order: the action and whether it is
// remembered for every object missing the same prototype.
struct ActionItem {
  const char* caption;
  int action;
  bool remembered;
};
// The index into this table is also the index into m_actionItems, so the constructor and Execute
// depend on the same order. Row 1, for example, is a replacement that is remembered for the
// missing name.
constexpr ActionItem kActionItems[EReplaceMissingDialog::kActionCount] = {
    {"Replace prototype for this objects", EReplaceAction::kReplace, false},
    {"Replace prototype for all objects of this prototype", EReplaceAction::kReplace, true},
    {"Delete this object", EReplaceAction::kDelete, false},
    {"Delete all objects of this prototype", EReplaceAction::kDelete, true},
    {"Replace this object with dummy", EReplaceAction::kKeepDummy, false},
    {"Replace all objects of this prototype with dummies", EReplaceAction::kKeepDummy, true},
};
constexpr int kSelectedAction = 1;

// The captions of the "classlist" entries, in the order of the categories
// they stand for.
constexpr const char* kClassCaptions[5] = {"Houses", "Objects", "Open houses", "Persons",
                                           "Vehicles"};

// The text a missing-prototype name is looked for in: the dummies' folder
// and file stem.
constexpr const char* kDummyText = "Dummy/missing";

// The image view's place in the window.
const XRect kImageViewRect(440.0f, 19.0f, 189.0f, 159.0f);

// The row of the drop list's selected entry; -1 without a selection.
int SelectedRow(const XDropList* list) {
  // GetSelected returns an item key, not a row, so the row is found by comparing keys.
  if (list == nullptr || list->GetSelected() < 0) return -1;
  for (int row = 0; row < list->GetItemCount(); ++row) {
    if (list->KeyAtRow(row) == list->GetSelected()) return row;
  }
  return -1;
}

// Takes the object out of the scene and destroys it. The scene would keep
// it for an undo step; none refers to it, so it goes at once.
void DestroyObject(EGenericObject& object) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return;
  // The ID is read while the object still exists, because the purge goes by ID after the object
  // has left the scene.
  const int id = object.GetID();
  scene->DeleteActor(&object);
  scene->PurgeRemovedActor(id);
}

}  // namespace

EReplaceMissingDialog::EReplaceMissingDialog() {
  // Controls are fetched by their layout names and may come back null, hence the checks before
  // they are used.
  CreateEditorDialog(m_dialog, kLayout, kCaption, this, kWindowFlags);
  m_actions = m_dialog.GetControlOf<XRadioGroup>("actions");
  if (m_actions != nullptr) {
    for (int i = 0; i < kActionCount; ++i)
      m_actionItems[i] = m_actions->AddRadioButton(kActionItems[i].caption);
    m_actions->Select(m_actionItems[kSelectedAction]);
  }
  m_classes = m_dialog.GetControlOf<XDropList>("classlist");
  if (m_classes != nullptr) {
    m_classes->Clear();
    for (int i = 0; i < 5; ++i) m_classes->AddItem(kClassCaptions[i], kClassCategories[i]);
  }
  m_groups = m_dialog.GetControlOf<XDropList>("grouplist");
  m_prototypes = m_dialog.GetControlOf<XListbox>("protlist");
  m_replacement = m_dialog.GetControlOf<XEditbox>("protreplace");
  m_missing = m_dialog.GetControlOf<XLabel>("missing");
  if (XWindow* window = GetWindow()) {
    // Without a window the view stays null, which ChoosePrototype allows for.
    m_imageView = new EPrototypeImageView(kImageViewRect, "Prototype View");
    window->AddChild(m_imageView);
  }
}

EReplaceMissingDialog::~EReplaceMissingDialog() {
  // Ends the modal state if the walk is still paused at an object.
  Close();
  m_decisions.clear();
}

bool EReplaceMissingDialog::IsVisible() const {
  XWindow* window = GetWindow();
  return window != nullptr && window->GetVisibleFlag();
}

bool EReplaceMissingDialog::HasDecision(const char* missing) const {
  return m_decisions.count(missing != nullptr ? missing : "") != 0;
}

XRadiobutton* EReplaceMissingDialog::GetActionItem(int index) const {
  return index >= 0 && index < kActionCount ? m_actionItems[index] : nullptr;
}

bool EReplaceMissingDialog::IsMissing(const EGenericObject& object) {
  // The search runs the unusual way round: the object's name is looked for inside the dummy text.
  // A name that is part of "Dummy/missing" therefore does not count as missing, and neither does
  // an empty one, since strstr finds an empty string in any text.
  return std::strstr(kDummyText, object.GetMissingPrototypeName().GetText()) == nullptr;
}

EGenericObject* EReplaceMissingDialog::ObjectOf(int id) {
  EScene* scene = EScene::GetInstance();
  // IDs start above 0 here, because 0 marks the end of the walk.
  if (scene == nullptr || id <= 0) return nullptr;
  EActor* actor = scene->GetGameObjects().Get(id);
  // The static_cast below relies on this type check.
  return actor != nullptr && IsGameObjectType(actor->GetType())
             ? static_cast<EGenericObject*>(actor)
             : nullptr;
}

// Returns the next ID after the given one, or 0 at the end. With objects 3, 7 and 12, NextId(7) is
// 12 and NextId(12) is 0.
int EReplaceMissingDialog::NextId(int id) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return 0;
  const EScene::ActorMap& objects = scene->GetGameObjects();
  // The node of the id while it lives; otherwise the first one beyond it.
  const EScene::ActorMap::Node* node = objects.Find(id);
  if (node != nullptr) {
    node = objects.GetNext(node);
  } else {
    // The given object is gone, so the map is scanned from its start. With 7 removed from 3, 7 and
    // 12 the scan passes 3 and stops at 12; this counts on the map running in ascending ID order.
    node = objects.GetFirst();
    while (node != nullptr && node->GetKey() <= id) node = objects.GetNext(node);
  }
  return node != nullptr ? node->GetKey() : 0;
}

void EReplaceMissingDialog::Start() {
  // A walk still paused at an object ends here.
  Close();
  if (m_classes != nullptr) m_classes->SetSelectedRow(0);
  FillGroups();
  // FillGroups returns early when the category is already shown, so the folder row is set and the
  // prototypes are filled here as well.
  if (m_groups != nullptr) m_groups->SetSelectedRow(0);
  FillPrototypes();
  EScene* scene = EScene::GetInstance();
  const EScene::ActorMap::Node* first =
      scene != nullptr ? scene->GetGameObjects().GetFirst() : nullptr;
  m_currentId = first != nullptr ? first->GetKey() : 0;
  // Decisions last for one walk and have to be cleared before the search below, which would
  // otherwise apply those of the previous walk.
  m_decisions.clear();
  FindNextMissing();
}

void EReplaceMissingDialog::FillGroups() {
  const int row = SelectedRow(m_classes);
  if (row < 0 || row >= 5) return;
  const int category = kClassCategories[row];
  // The folders of the shown category stay as they are.
  if (category == m_category) return;
  m_category = category;
  if (m_groups == nullptr) return;
  m_groups->Clear();
  EPrototypeManager* manager = EPrototypeManager::GetInstance();
  for (int i = 0; i < manager->GetFolderCount(category); ++i)
    m_groups->AddItem(manager->GetFolderName(category, i), i);
  // The old folder selection went with the cleared items, so the first folder is chosen and its
  // prototypes are listed at once.
  m_groups->SetSelectedRow(0);
  FillPrototypes();
}

void EReplaceMissingDialog::FillPrototypes() {
  if (m_prototypes == nullptr) return;
  if (m_groups == nullptr || m_groups->GetSelected() < 0) {
    m_prototypes->Clear();
    m_paths.clear();
    return;
  }
  const char* folder = m_groups->GetItemText(m_groups->GetSelected());
  if (folder == nullptr) folder = "";
  // The remembered folder's prototypes stay listed.
  if (BLStrICmp(folder, m_folder.GetText()) == 0) return;
  m_folder = folder;
  m_prototypes->Clear();
  m_paths.clear();
  EPrototypeManager* manager = EPrototypeManager::GetInstance();
  const int count = manager->GetPrototypeCount(m_category, folder);
  for (int i = 0; i < count; ++i) {
    EPrototype* prototype = manager->GetPrototype(m_category, folder, i);
    if (prototype == nullptr) continue;
    // The item's data is the index its path is about to get in m_paths. Prototypes that are null
    // are skipped in both lists, which keeps the two in step.
    m_prototypes->AddItem(prototype->name, static_cast<int32_t>(m_paths.size()));
    m_paths.push_back(prototype->file);
  }
}

void EReplaceMissingDialog::ChoosePrototype() {
  // Looks up the file of the selected row and offers it as the replacement. If the manager does
  // not find it, the replacement box is emptied, and Execute then refuses to replace.
  if (m_prototypes == nullptr || m_prototypes->GetSelected() < 0) return;
  const int32_t index = m_prototypes->GetItemData(m_prototypes->GetSelected());
  if (index < 0 || index >= static_cast<int32_t>(m_paths.size())) return;
  const BLString& path = m_paths[static_cast<size_t>(index)];
  EPrototype* prototype = EPrototypeManager::GetInstance()->FindPrototype(path.GetText());
  if (prototype != nullptr) {
    if (m_imageView != nullptr) m_imageView->SetPrototype(prototype);
    if (m_replacement != nullptr) m_replacement->SetCaption(path);
  } else if (m_replacement != nullptr) {
    m_replacement->SetCaption("");
  }
}

void EReplaceMissingDialog::FindNextMissing() {
  while (m_currentId != 0) {
    EGenericObject* object = ObjectOf(m_currentId);
    // Taken before the action, which may destroy the object the walk stands on.
    const int next = NextId(m_currentId);
    if (object != nullptr && IsMissing(*object)) {
      const auto decision = m_decisions.find(object->GetMissingPrototypeName().GetText());
      if (decision == m_decisions.end()) {
        // m_currentId stays at the shown object while the window is open; Execute works on that
        // object and continues from there.
        ShowObject(*object);
        return;
      }
      ApplyAction(decision->second, *object);
    }
    m_currentId = next;
  }
}

// Opens the window for one object and points the view at it. BeginModal here is paired with
// EndModal in Close.
void EReplaceMissingDialog::ShowObject(EGenericObject& object) {
  XWindow* window = GetWindow();
  BeginModal(window);
  ShowEditorWindow(window, true);
  if (m_missing != nullptr)
    m_missing->SetCaption(BLString("Missing: %s", object.GetMissingPrototypeName().GetText()));
  ViewFromBehind(object.GetPosition(), kViewDistance);
}

void EReplaceMissingDialog::Close() {
  // Without this check a second Close would call EndModal for a modal state that was not begun.
  if (!IsVisible()) return;
  XWindow* window = GetWindow();
  ShowEditorWindow(window, false);
  EndModal(window);
}

void EReplaceMissingDialog::Execute() {
  EGenericObject* object = ObjectOf(m_currentId);
  if (object == nullptr) {
    // The shown object went meanwhile: the walk goes on from its place.
    m_currentId = NextId(m_currentId);
    Close();
    FindNextMissing();
    return;
  }
  // Stays -1 when no radio button is selected, and Execute then returns with the window still
  // open.
  int chosen = -1;
  XRadiobutton* selected = m_actions != nullptr ? m_actions->GetSelected() : nullptr;
  for (int i = 0; i < kActionCount; ++i) {
    if (selected != nullptr && m_actionItems[i] == selected) chosen = i;
  }
  if (chosen < 0) return;
  EReplaceAction record;
  record.action = kActionItems[chosen].action;
  if (record.action == EReplaceAction::kReplace) {
    const BLString path = m_replacement != nullptr ? m_replacement->GetCaption() : BLString("");
    // The path is checked before anything changes. An unusable one leaves the window open at the
    // same object so that another can be chosen.
    if (path.Length() == 0 ||
        EPrototypeManager::GetInstance()->FindPrototype(path.GetText()) == nullptr) {
      if (XMessageBox* box = XGetMessageBox())
        box->Show(this, "Invalid replace prototype chosen", "Error", kMessageOneButton);
      return;
    }
    record.replacement = path;
  }
  // The next ID, and the missing name stored below, are read before ApplyAction, since the object
  // may be destroyed there.
  const int next = NextId(m_currentId);
  if (kActionItems[chosen].remembered)
    m_decisions.emplace(object->GetMissingPrototypeName().GetText(), record);
  ApplyAction(record, *object);
  m_currentId = next;
  // Closed before the search goes on, because ShowObject begins a new modal state if another
  // undecided object turns up.
  Close();
  FindNextMissing();
}

void EReplaceMissingDialog::ApplyAction(const EReplaceAction& record, EGenericObject& object) {
  EScene* scene = EScene::GetInstance();
  if (scene == nullptr) return;
  switch (record.action) {
    case EReplaceAction::kReplace: {
      // These five values are copied out because the old object is destroyed before the new one
      // receives them. Nothing else is carried over.
      const OstVector_cl position = object.GetPosition();
      const float offset = object.GetPositionOffset();
      const OstMatrix3x3_cl rotation = object.GetRotation();
      const FloorPlacement placement = object.GetPlacement();
      const BLString name = object.GetName();
      // The new object is made first: an object that cannot be made
      // leaves the old one in place rather than losing it.
      EPrototype* prototype =
          EPrototypeManager::GetInstance()->FindPrototype(record.replacement.GetText());
      auto* created = dynamic_cast<EGenericObject*>(scene->CreateObject(prototype));
      if (created == nullptr) return;
      DestroyObject(object);
      created->SetPosition(position);
      created->SetPositionOffset(offset);
      created->SetRotation(rotation);
      created->SetPlacement(placement);
      created->SetName(name.GetText());
      break;
    }
    case EReplaceAction::kDelete:
      DestroyObject(object);
      break;
    default:
      // The object keeps the dummy it got when the map was read.
      break;
  }
}

bool EReplaceMissingDialog::OnEvent(const XEvent& event) {
  switch (event.type) {
    case editor_event::kChanged:
      // Change events are reported as handled whoever sent them; just the three lists lead to an
      // action.
      if (event.sender == nullptr) return true;
      if (event.sender == m_classes) {
        FillGroups();
      } else if (event.sender == m_groups) {
        FillPrototypes();
      } else if (event.sender == m_prototypes) {
        ChoosePrototype();
      }
      return true;
    case editor_event::kClicked:
      if (event.sender != nullptr && event.sender == m_dialog.GetControl("execute")) {
        Execute();
        return true;
      }
      return false;
    default:
      return false;
  }
}
