/*
 * Edits dialogs on screen: a palette adds controls to a sample window, m_edited, a property strip
 * changes the selected one, and the result is loaded from and saved to XML. Each edited control is
 * held by an entry together with a selection frame; the frame, not the control, is hung into the
 * window or group, so nesting is read from the frame's parent. OnEvent leads clicks, list choices
 * and frame activations to the other methods. They share m_selected, the entry shown in the
 * properties, and m_current, the container that takes the next control.
 */
#include "xgui/tools/DlgEdit.h"

#include <vector>

#include "baselib/console/BLConsole.h"
#include "baselib/xml/XmlDocument.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XColumnList.h"
#include "xgui/controls/XDropList.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XGroup.h"
#include "xgui/controls/XLabel.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XMenu.h"
#include "xgui/controls/XScrollbar.h"
#include "xgui/controls/XTreeView.h"
#include "xgui/controls/XWindow.h"
#include "xgui/desktop/XDesktop.h"
#include "xgui/desktop/XInputSource.h"
#include "xgui/dialogs/XDialog.h"
#include "xgui/dialogs/XFileRequester.h"
#include "xgui/tools/XSelectionFrame.h"

namespace {

struct PaletteEntry {
  const char* button;
  int kind;
};
// The constructor builds one button per row and OnEvent maps a click back by the same index, so
// fewer rows than kNumPalette would leave empty entries with a null caption.
constexpr PaletteEntry kPalette[DlgEdit::kNumPalette] = {{"Button", XDialog::kButton},
                                                         {"ToggleButton", XDialog::kToggleButton},
                                                         {"Checkbox", XDialog::kCheckbox},
                                                         {"Editbox", XDialog::kEditbox},
                                                         {"Label", XDialog::kLabel},
                                                         {"Listbox", XDialog::kListbox},
                                                         {"Radiobutton", XDialog::kRadiobutton},
                                                         {"RadioGroup", XDialog::kRadioGroup},
                                                         {"Scrollbar", XDialog::kScrollbar},
                                                         {"Menubar", XDialog::kMenubar},
                                                         {"ColumnList", XDialog::kColumnList},
                                                         {"DropList", XDialog::kDropList},
                                                         {"TreeView", XDialog::kTreeView},
                                                         {"Statebox", XDialog::kStatebox},
                                                         {"Group", XDialog::kGroup}};

constexpr int kCtrl = 17;
constexpr int kLeftCtrl = 162;
constexpr int kRightCtrl = 163;
constexpr float kPropertiesHeight = 84.0f;

bool CtrlHeld() {
  XInputSource* source = XGetInputSource();
  return source != nullptr && (source->IsKeyDown(kCtrl) || source->IsKeyDown(kLeftCtrl) ||
                               source->IsKeyDown(kRightCtrl));
}

// The caption with its hotkey text, in brackets (the caption syntax) or in
// parentheses (how the caption box shows it).
BLString CaptionWithHotkey(const XControl* control, char open, char close) {
  BLString caption(control->GetCaption());
  // A caption Save with the hotkey text F2 becomes Save[F2] or Save(F2); without a hotkey the
  // caption comes back unchanged.
  if (control->GetHotkey() != 0 && control->GetHotkeyText().Length() > 0) {
    const char openText[2] = {open, '\0'};
    const char closeText[2] = {close, '\0'};
    caption.Append(openText);
    caption.Append(control->GetHotkeyText());
    caption.Append(closeText);
  }
  return caption;
}

}  // namespace

int DlgEdit::PaletteIndexOf(int kind) {
  for (int i = 0; i < kNumPalette; ++i) {
    if (kPalette[i].kind == kind) return i;
  }
  return -1;
}

XContainer* DlgEdit::AsContainer(XControl* control) {
  return dynamic_cast<XContainer*>(control);
}

bool DlgEdit::Within(const XControl* control, const XControl* ancestor) const {
  // Edited controls have no parent: a group control lies where its frame
  // lies.
  for (const XControl* c = control; c != nullptr;) {
    if (c == ancestor) return true;
    const DlgEditEntry* e = FindEntry(c);
    // At an edited control the climb jumps to its frame's parent; at a frame or an ordinary window
    // it takes the normal parent. A button's frame in a group thus leads to the group control,
    // then to the parent of the group's frame. A control counts as lying within itself, which
    // SelectEntry relies on.
    c = e != nullptr && e->control == c ? e->frame->GetParent() : c->GetParent();
  }
  return false;
}

// While m_focusing is set OnEvent swallows the XN_ACTIVATED that arrives during this call. Without
// it the event would run SelectEntry again, which calls back here, and with Ctrl held could move a
// control that was only just added. Reports delivered after the call returns are not covered.
void DlgEdit::FocusFrame(DlgEditEntry* entry) {
  XDesktop* desktop = XGetDesktop();
  if (desktop == nullptr) return;
  // The focus change reports the frame's activation, which selects it:
  // that report is this selection's own.
  m_focusing = true;
  desktop->SetFocusControl(entry->frame);
  m_focusing = false;
}

DlgEdit::DlgEdit(XMenu* menu) : m_menu(menu) {
  m_main = new XWindow(XRect(5, 20, 600, 400), "DlgEdit",
                       SDT_TITLE | SDT_MOVE | SDT_RESIZE | SDT_HIDEBUTTON);
  if (XDesktop* desktop = XGetDesktop()) desktop->AddChild(m_main);
  m_main->SetColor(0xa0203040u);
  m_main->SetEventHandler(this);

  m_paletteWindow = new XWindow(XRect(0, 21, 95, 385), "Controls", SDT_NONE);
  m_main->AddChild(m_paletteWindow);
  m_edited = new XWindow(XRect(100, 21, 320, 240), "Dialog", SDT_TITLE | SDT_MOVE | SDT_RESIZE);
  m_main->AddChild(m_edited);

  for (int i = 0; i < kNumPalette; ++i) {
    m_palette[i] = new XButton(XRect(5, 5.0f + 25.0f * i, 80, 20), kPalette[i].button);
    m_paletteWindow->AddChild(m_palette[i]);
  }
  // The index is used unchecked, so the Menubar row must stay in kPalette. Its button is inactive,
  // as AddFromPalette has no case for that kind.
  m_palette[PaletteIndexOf(XDialog::kMenubar)]->SetActive(false);

  const XRect client = m_main->GetClientRect();
  m_properties = new XWindow(XRect(0, client.h - kPropertiesHeight, client.w, kPropertiesHeight),
                             "Properties", SDT_NONE);
  m_main->AddChild(m_properties);
  m_nameBox = new XEditbox(XRect(60, 5, 300, 20), "Name");
  m_captionBox = new XEditbox(XRect(60, 30, 300, 20), "Caption");
  m_properties->AddChild(m_nameBox);
  m_properties->AddChild(m_captionBox);
  m_properties->AddChild(new XLabel(XRect(5, 7, 50, 20), "Name:"));
  m_properties->AddChild(new XLabel(XRect(5, 32, 50, 20), "Caption:"));
  m_activeBox = new XCheckbox(XRect(5, 57, 50, 20), "Active");
  m_capture = new XButton(XRect(80, 56, 90, 22), "Capture2grp");
  m_assign = new XButton(XRect(400, 5, 50, 20), "Assign");
  m_delete = new XButton(XRect(400, 30, 50, 20), "Delete");
  m_list = new XListbox(XRect(460, 3, 120, 75), 0);
  for (XControl* c : std::vector<XControl*>{m_activeBox, m_capture, m_assign, m_delete, m_list})
    m_properties->AddChild(c);

  m_menuBar = new XMenuBar;
  m_main->SetMenuBar(m_menuBar);
  m_editMenu = m_menuBar->AddMenu(new XMenu("&Edit"));
  m_clearItem = m_editMenu->AddItem("&Clear");
  m_editMenu->AddItem("-");
  m_loadItem = m_editMenu->AddItem("&Load");
  m_saveItem = m_editMenu->AddItem("&Save");
  m_menuBar->SetEventHandler(this);

  m_nameBox->SetActive(false);
  m_captionBox->SetActive(false);
  m_activeBox->SetActive(false);
  m_captionBox->SetAnyCharacter(true);

  // The editor starts hidden, and a click on this menu item is what makes OnEvent show it; with a
  // null menu no item is made.
  if (m_menu != nullptr) {
    m_item = m_menu->AddItem(kShowItem);
    m_item->SetEventHandler(this);
  }
  m_main->SetVisible(false);
  m_current = m_edited;
}

DlgEdit::~DlgEdit() {
  // Must come before the windows are deleted: Clear empties m_list, and the entries' frames hang
  // inside m_main's windows.
  Clear();
  delete m_main;
  if (m_menu != nullptr && m_item != nullptr) m_menu->RemoveChild(m_item);
  delete m_item;
  m_entries.Clear();
}

XButton* DlgEdit::GetButton(const char* command) const {
  for (XButton* b : {m_capture, m_assign, m_delete}) {
    if (BLStrICmp(b->GetCaption().GetText(), command) == 0) return b;
  }
  return nullptr;
}

XMenuItem* DlgEdit::GetEditItem(const char* caption) const {
  for (XMenuItem* item : {m_clearItem, m_loadItem, m_saveItem}) {
    if (BLStrICmp(item->GetCaption().GetText(), caption) == 0) return item;
  }
  return nullptr;
}

// Matches an entry by either of its two objects, so a caller that cares which one was given must
// compare it itself, as Within and OnEvent do.
DlgEditEntry* DlgEdit::FindEntry(const XControl* c) const {
  if (c == nullptr) return nullptr;
  for (auto* n = m_entries.GetFirst(); n != nullptr; n = m_entries.GetNext(n)) {
    DlgEditEntry* e = n->GetValue();
    if (e->frame == c || e->control == c) return e;
  }
  return nullptr;
}

// The caption box can show the hotkey in parentheses, which Assign turns back into brackets. A
// newly added control is shown with hotkeyInParens false, so its bare caption appears.
void DlgEdit::ShowProperties(DlgEditEntry* entry, bool hotkeyInParens) {
  m_selected = entry;
  m_nameBox->SetCaption(entry->name);
  m_captionBox->SetCaption(hotkeyInParens ? CaptionWithHotkey(entry->control, '(', ')')
                                          : entry->control->GetCaption());
  m_nameBox->SetActive(true);
  m_captionBox->SetActive(true);
  m_activeBox->SetActive(true);
  m_activeBox->SetChecked(entry->active);
}

// Takes over the control: if the container cannot hold children, the control is deleted and
// nothing is added. The return value is the container for whatever is added next, which is the
// control itself for a group and the given container otherwise.
XControl* DlgEdit::AddEntry(int kind, XControl* container, XControl* control, const char* name) {
  XContainer* target = AsContainer(container);
  if (control == nullptr || target == nullptr) {
    delete control;
    return container;
  }
  auto* entry = new DlgEditEntry;
  entry->control = control;
  entry->frame = new XSelectionFrame(control->GetRect());
  entry->frame->SetEventHandler(this);
  entry->frame->SetTarget(control);
  control->SetEventHandler(this);
  entry->kind = kind;
  entry->written = false;
  entry->name = name != nullptr ? BLString(name) : control->GetCaption();
  target->AddChild(entry->frame);
  entry->id = m_nextId++;
  m_byId[entry->id] = entry;
  m_entries.Insert(entry->name, entry, true);
  entry->active = control->IsActive();
  entry->listItem = m_list->AddItem(XDialog::KindName(kind), entry->id);
  m_list->SetSelected(entry->listItem);
  FocusFrame(entry);
  ShowProperties(entry, false);
  return kind == XDialog::kGroup ? control : container;
}

DlgEditEntry* DlgEdit::AddFromPalette(int kind) {
  const XRect big(5, 5, 100, 100);
  const XRect small(5, 5, 70, 25);
  // One counter serves all kinds, so Button4 is followed by Label5, not by Label1. The text
  // becomes the caption, and AddEntry uses the caption as the name because no name is passed.
  auto numbered = [this](const char* base) {
    BLString text;
    text.Format("%s%i", base, ++m_counter);
    return text;
  };
  XControl* control = nullptr;
  switch (kind) {
    case XDialog::kButton:
      control = new XButton(small, numbered("Button"));
      break;
    case XDialog::kToggleButton:
      control = new XToggleButton(small, numbered("ToggleButton"));
      break;
    case XDialog::kCheckbox:
      control = new XCheckbox(small, numbered("Checkbox"));
      break;
    case XDialog::kStatebox:
      control = new XStatebox(small, numbered("Statebox"));
      break;
    case XDialog::kEditbox:
      control = new XEditbox(XRect(5, 5, 70, 20), numbered("Editbox"));
      break;
    case XDialog::kLabel:
      control = new XLabel(XRect(5, 5, 100, 20), numbered("Label"), 0);
      break;
    case XDialog::kListbox:
      control = new XListbox(big, 0);
      control->SetCaption(numbered("Listbox"));
      break;
    case XDialog::kRadiobutton:
      control = new XRadiobutton(small, numbered("Radiobutton"));
      break;
    case XDialog::kRadioGroup:
      control = new XRadioGroup(big, numbered("Radiogroup"));
      break;
    case XDialog::kScrollbar:
      control = new XScrollbar(big, 1, 0, 100);
      control->SetCaption(numbered("Scrollbar"));
      break;
    case XDialog::kColumnList:
      control = new XColumnList(big, 2, 14.0f);
      break;
    case XDialog::kDropList:
      control = new XDropList(big, "Option");
      break;
    case XDialog::kTreeView:
      control = new XTreeView(big);
      break;
    case XDialog::kGroup:
      control = new XGroup(big, numbered("Group"));
      break;
    default:
      return nullptr;
  }
  // After a group is added m_current is that group, so the next palette click puts its control
  // inside it.
  m_current = AddEntry(kind, m_current, control, nullptr);
  return m_selected;
}

// With Ctrl held the choice also moves the entry into m_current. After clicking a group, a Ctrl
// click on a button puts the button into that group; with the sample window as m_current, a Ctrl
// click takes it out again.
void DlgEdit::SelectEntry(DlgEditEntry* entry) {
  if (entry == nullptr) return;
  XContainer* current = AsContainer(m_current);
  // A move into the entry's own control, or into anything inside it, would
  // make the group hold itself: refused.
  if (CtrlHeld() && current != nullptr && !Within(m_current, entry->control)) {
    if (XControl* parent = entry->frame->GetParent()) {
      if (XContainer* from = AsContainer(parent)) from->RemoveChild(entry->frame);
    }
    current->AddChild(entry->frame);
    const XRect r = entry->frame->GetRect();
    BLGetConsole()->Print("%.f %.f\n", static_cast<double>(r.x), static_cast<double>(r.y));
  }
  m_list->SetSelected(entry->listItem);
  FocusFrame(entry);
  ShowProperties(entry, true);
  // A chosen group takes the next control itself; for other kinds the next control goes beside the
  // chosen one.
  m_current = entry->kind == XDialog::kGroup ? entry->control : entry->frame->GetParent();
}

void DlgEdit::CaptureIntoGroup() {
  if (m_selected == nullptr || m_selected->kind != XDialog::kGroup) return;
  XGroup* group = dynamic_cast<XGroup*>(m_selected->control);
  if (group == nullptr) return;
  const XRect g = group->GetRect();
  std::vector<DlgEditEntry*> moving;
  for (auto* n = m_entries.GetFirst(); n != nullptr; n = m_entries.GetNext(n)) {
    DlgEditEntry* e = n->GetValue();
    if (e == m_selected || e->frame->GetParent() != m_edited) continue;
    // A frame that holds the group cannot go into it.
    if (Within(group, e->control)) continue;
    const XRect r = e->frame->GetRect();
    const float corners[4][2] = {
        {r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
    // One corner inside the group is enough. With a group at 0, 0 of size 100 by 100, a frame at
    // 90, 90 of size 50 by 20 is taken for its first corner, while a larger frame that surrounds
    // the group has no corner in it and stays.
    for (const auto& c : corners) {
      if (g.Contains(c[0], c[1])) {
        moving.push_back(e);
        break;
      }
    }
  }
  for (DlgEditEntry* e : moving) {
    const XRect r = e->frame->GetRect();
    m_edited->RemoveChild(e->frame);
    group->AddChild(e->frame);
    // The position was read before the frame changed parents and is set again, so the frame ends
    // at the same coordinates.
    e->frame->MoveTo(r.x, r.y);
  }
}

void DlgEdit::DestroyEntry(DlgEditEntry* entry) {
  // Both pointers are let go before anything is deleted; m_current falls back to the sample
  // window, which outlives the entries.
  if (m_current == entry->control) m_current = m_edited;
  if (m_selected == entry) m_selected = nullptr;
  for (auto* n = m_entries.GetFirst(); n != nullptr; n = m_entries.GetNext(n)) {
    // Found by pointer, not by name, since nothing here stops two entries from having the same
    // name.
    if (n->GetValue() == entry) {
      m_entries.Remove(n);
      break;
    }
  }
  m_byId.erase(entry->id);
  m_list->RemoveItem(entry->listItem);
  // The control first: a group's members have been taken out before.
  delete entry->control;
  delete entry->frame;
  delete entry;
}

void DlgEdit::DeleteEntry(DlgEditEntry* entry) {
  if (entry->kind == XDialog::kGroup) {
    // The members are gathered first because each DeleteEntry removes a node from m_entries, which
    // would upset the walk. The recursion deals with groups inside groups, so DestroyEntry meets
    // each group with its members already gone.
    std::vector<DlgEditEntry*> members;
    for (auto* n = m_entries.GetFirst(); n != nullptr; n = m_entries.GetNext(n)) {
      if (n->GetValue() != entry && n->GetValue()->frame->GetParent() == entry->control)
        members.push_back(n->GetValue());
    }
    for (DlgEditEntry* member : members) DeleteEntry(member);
  }
  DestroyEntry(entry);
}

void DlgEdit::Clear() {
  // The member frames are taken out of the groups before the deletes below, because those run in
  // the order of the map and may reach a group before its members.
  for (auto* n = m_entries.GetFirst(); n != nullptr; n = m_entries.GetNext(n)) {
    DlgEditEntry* e = n->GetValue();
    if (e->kind != XDialog::kGroup) continue;
    XContainer* group = AsContainer(e->control);
    if (group == nullptr) continue;
    for (int i = 0; i < group->GetChildCount(); ++i) {
      if (XControl* child = group->GetChild(i)) group->RemoveChild(child);
    }
  }
  for (auto* n = m_entries.GetFirst(); n != nullptr; n = m_entries.GetNext(n)) {
    DlgEditEntry* e = n->GetValue();
    delete e->control;
    delete e->frame;
    delete e;
  }
  m_entries.Clear();
  m_byId.clear();
  m_list->Clear();
  m_selected = nullptr;
  m_current = m_edited;
}

// The name is the map key, so the entry is taken out and inserted again; changing the field alone
// would leave it under its old name.
void DlgEdit::Rename(DlgEditEntry* entry, const BLString& name) {
  for (auto* n = m_entries.GetFirst(); n != nullptr; n = m_entries.GetNext(n)) {
    if (n->GetValue() == entry) {
      m_entries.Remove(n);
      break;
    }
  }
  entry->name = name;
  m_entries.Insert(entry->name, entry, true);
}

// Makes the control for a kind found in a file, with the caller as owner. Kinds without a case
// give null, which LoadElement skips.
XControl* DlgEdit::MakeLoadedControl(int kind, const XRect& rect, const BLString& caption) const {
  switch (kind) {
    case XDialog::kButton:
      return new XButton(rect, caption);
    case XDialog::kToggleButton:
      return new XToggleButton(rect, caption);
    case XDialog::kCheckbox:
      return new XCheckbox(rect, caption);
    case XDialog::kStatebox:
      return new XStatebox(rect, caption);
    case XDialog::kEditbox:
      return new XEditbox(rect, caption);
    case XDialog::kLabel:
      return new XLabel(rect, caption, 0);
    case XDialog::kListbox: {
      auto* list = new XListbox(rect, 0);
      list->SetCaption(caption);
      return list;
    }
    case XDialog::kRadiobutton:
      return new XRadiobutton(rect, caption);
    case XDialog::kRadioGroup:
      return new XRadioGroup(rect, caption);
    case XDialog::kScrollbar: {
      auto* bar = new XScrollbar(rect, 1, 0, 0);
      bar->SetCaption(caption);
      return bar;
    }
    case XDialog::kColumnList:
      return new XColumnList(rect, caption, 14.0f);
    case XDialog::kDropList:
      return new XDropList(rect, caption);
    case XDialog::kTreeView: {
      auto* tree = new XTreeView(rect);
      tree->SetCaption(caption);
      return tree;
    }
    case XDialog::kGroup:
      return new XGroup(rect, caption);
    default:
      return nullptr;
  }
}

bool DlgEdit::LoadDialog(const char* path) {
  if (path == nullptr) return false;
  XmlDocument doc;
  if (!doc.LoadFile(path)) return false;
  const XmlElement* root = doc.FirstChildElement();
  // Only a dialog replaces what is being edited.
  if (root == nullptr || BLStrICmp(root->Value().ToNarrow().GetText(), "dialog") != 0) return false;
  // From here the old dialog is gone; the checks above leave it untouched when the file does not
  // load or has another root. Clear also sets m_current to the sample window, where LoadElement
  // puts the top controls.
  Clear();
  const int w = XDialog::IntAttribute(root, "w");
  const int h = XDialog::IntAttribute(root, "h");
  // The sum is made in 64 bits because two large sizes, say 2000000000 each, would overflow an
  // int. With both at 0 the window keeps its size.
  if (static_cast<long long>(w) + h > 0)
    m_edited->ResizeTo(static_cast<float>(w), static_cast<float>(h));
  for (const XmlElement* e = root->FirstChildElement(); e != nullptr; e = e->NextSiblingElement())
    LoadElement(e);
  return true;
}

void DlgEdit::LoadElement(const XmlElement* element) {
  if (element == nullptr) return;
  const int kind = XDialog::KindOf(element->Value().ToNarrow().GetText());
  if (kind == XDialog::kNoKind || kind == XDialog::kMenubar) return;
  const BLString name = XDialog::TextAttribute(element, "name");
  const BLString caption = XDialog::TextAttribute(element, "caption");
  const int active = XDialog::IntAttribute(element, "active");
  const float x = static_cast<float>(XDialog::IntAttribute(element, "x"));
  const float y = static_cast<float>(XDialog::IntAttribute(element, "y"));
  // Sizes are raised to at least 10: a stored width of 4 loads as 10.
  const float w = static_cast<float>(std::max(XDialog::IntAttribute(element, "w"), 10));
  const float h = static_cast<float>(std::max(XDialog::IntAttribute(element, "h"), 10));
  XControl* control = MakeLoadedControl(kind, XRect(x, y, w, h), caption);
  if (control == nullptr) return;
  // Set before AddEntry, which copies the control's state into entry->active.
  control->SetActive(active != 0);
  XControl* previous = m_current;
  AddEntry(kind, m_current, control, name.GetText());
  if (kind == XDialog::kGroup) {
    // The group is m_current while its children load, so they go into it; the old value is put
    // back afterwards, so the next sibling lands beside the group.
    m_current = control;
    for (const XmlElement* e = element->FirstChildElement(); e != nullptr;
         e = e->NextSiblingElement())
      LoadElement(e);
  }
  m_current = previous;
}

void DlgEdit::WriteElement(XmlElement* parent, DlgEditEntry* entry) {
  XmlElement element(XDialog::KindName(entry->kind));
  const XControl* c = entry->control;
  element.SetAttribute("name", entry->name.GetText());
  element.SetAttribute("caption", CaptionWithHotkey(c, '[', ']').GetText());
  element.SetAttribute("active", c->IsActive() ? 1 : 0);
  const XControl* frameParent = entry->frame->GetParent();
  // Positions are stored relative to the client area of the window or group that holds the frame:
  // a control at 130, 62 in a client area starting at 100, 42 is written as 30, 20.
  const XRect origin =
      frameParent != nullptr ? frameParent->GetClientRect() : m_edited->GetClientRect();
  const XRect r = c->GetRect();
  element.SetAttribute("x", static_cast<int>(r.x - origin.x));
  element.SetAttribute("y", static_cast<int>(r.y - origin.y));
  element.SetAttribute("w", static_cast<int>(r.w));
  element.SetAttribute("h", static_cast<int>(r.h));
  // Marked before the members are written, so that no entry is written twice; SaveDialog takes the
  // marks off at the end.
  entry->written = true;
  if (entry->kind == XDialog::kGroup) {
    if (XContainer* group = AsContainer(entry->control)) {
      for (int i = 0; i < group->GetChildCount(); ++i) {
        XControl* slot = group->GetChild(i);
        if (slot == nullptr) continue;
        for (auto* n = m_entries.GetFirst(); n != nullptr; n = m_entries.GetNext(n)) {
          DlgEditEntry* member = n->GetValue();
          if (member->frame == slot && !member->written) {
            WriteElement(&element, member);
            break;
          }
        }
      }
    }
  }
  parent->InsertEndChild(element);
}

bool DlgEdit::SaveDialog(const char* path) {
  if (path == nullptr) return false;
  BLMapTree<BLString, DlgEditEntry*> order;
  const float height = m_edited->GetRect().h;
  int running = 0;
  for (auto* n = m_entries.GetFirst(); n != nullptr; n = m_entries.GetNext(n)) {
    DlgEditEntry* e = n->GetValue();
    const XRect r = e->control->GetRect();
    BLString key;
    // The key decides the order in the file. A group's key starts with a dot, which compares lower
    // than a digit. The number joins x and y: at 10, 20 in a window 240 high it is 2420. The
    // running count keeps apart entries that match in position, kind and name.
    key.Format("%s%04.f%s%s%i", e->kind == XDialog::kGroup ? "." : "",
               static_cast<double>(r.x * height + r.y), XDialog::KindName(e->kind), e->name,
               running++);
    order.Insert(key, e, true);
  }
  XmlDocument doc;
  doc.InsertEndChild(XmlDeclaration("1.0", "", ""));
  XmlElement root("dialog");
  root.SetAttribute("version", "0.1");
  root.SetAttribute("w", static_cast<int>(m_edited->GetRect().w));
  root.SetAttribute("h", static_cast<int>(m_edited->GetRect().h));
  for (auto* n = order.GetFirst(); n != nullptr; n = order.GetNext(n)) {
    DlgEditEntry* e = n->GetValue();
    // Only entries directly in the sample window are started here; members of groups are written
    // by WriteElement inside their group.
    if (!e->written && e->frame->GetParent() == m_edited) WriteElement(&root, e);
  }
  doc.InsertEndChild(root);
  const bool saved = doc.SaveFile(path);
  if (!saved) BLGetConsole()->Print("?DlgEdit::SaveDialog(): could not save '%s'", path);
  // The marks go off after a failed save too, otherwise the next save would leave these entries
  // out.
  for (auto* n = m_entries.GetFirst(); n != nullptr; n = m_entries.GetNext(n))
    n->GetValue()->written = false;
  return saved;
}

bool DlgEdit::OnEvent(const XEvent& e) {
  switch (e.type) {
    case XN_CLICKED: {
      XControl* s = e.sender;
      if (s == nullptr) return true;
      if (s == m_item) {
        const bool shown = m_main->GetVisibleFlag();
        m_item->SetCaption(shown ? kShowItem : kHideItem);
        if (shown) {
          m_main->SetVisible(false);
        } else {
          m_main->SetVisible(true);
        }
      } else if (s == m_clearItem) {
        Clear();
      } else if (s == m_loadItem || s == m_saveItem) {
        const bool load = s == m_loadItem;
        // The requester answers later with XN_FILEOK; s goes along as the tag that tells loading
        // from saving there.
        if (XFileRequester* req = XGetFileRequester())
          req->Open(this, load ? "Load dialog" : "Save dialog", ".xml", "*.xml",
                    load ? XFileRequester::kModeOpen : XFileRequester::kModeSave, s);
      } else if (s == m_activeBox) {
        if (m_selected != nullptr) {
          m_selected->active = m_activeBox->IsChecked();
          m_selected->control->SetActive(m_selected->active);
        }
      } else if (s == m_assign) {
        if (m_selected != nullptr) {
          Rename(m_selected, m_nameBox->GetCaption());
          BLString caption(m_captionBox->GetCaption());
          // The box shows a hotkey as Save(F2), while the caption syntax wants Save[F2].
          // Parentheses that belong to no hotkey are turned as well.
          caption.Replace('(', '[');
          caption.Replace(')', ']');
          m_selected->control->SetCaption(caption);
        }
      } else if (s == m_delete) {
        if (m_selected != nullptr) DeleteEntry(m_selected);
      } else if (s == m_capture) {
        CaptureIntoGroup();
      } else {
        for (int i = 0; i < kNumPalette; ++i) {
          if (s == m_palette[i]) AddFromPalette(kPalette[i].kind);
        }
      }
      return true;
    }
    case XN_CHANGED:
    case XN_DBLCLICKED: {
      if (e.sender != m_list) return false;
      // The item data is an entry id, not a pointer, so an id whose entry is gone is simply not
      // found.
      const auto found = m_byId.find(m_list->GetItemData(e.a.Int()));
      if (found != m_byId.end()) SelectEntry(found->second);
      return true;
    }
    case XN_RESIZED: {
      if (e.sender != m_main) return false;
      const XRect client = m_main->GetClientRect();
      // Keeps the strip at the foot of the client area: with a height of 300 its top lies 216
      // below client.y.
      m_properties->MoveTo(client.x, client.y + client.h - kPropertiesHeight);
      m_properties->ResizeTo(client.w, kPropertiesHeight);
      return true;
    }
    case XN_ACTIVATED: {
      if (e.sender == m_edited) {
        // Activating the sample window itself makes it the target for the next control, in place
        // of a group.
        m_current = m_edited;
        return false;
      }
      DlgEditEntry* entry = FindEntry(e.sender);
      if (entry != nullptr && entry->frame == e.sender) {
        if (m_focusing) return true;
        SelectEntry(entry);
        return true;
      }
      return false;
    }
    case XN_HIDE:
      if (e.sender != m_main && e.sender != m_main->GetHideButton()) return false;
      // The menu caption must follow when the window is hidden by its own button, or it would no
      // longer match what the next click on the item does.
      if (m_item != nullptr) m_item->SetCaption(kShowItem);
      m_main->SetVisible(false);
      return true;
    case XN_FILEOK: {
      XFileRequester* req = XGetFileRequester();
      if (req == nullptr) return false;
      if (req->tag == m_loadItem) LoadDialog(req->GetPath().GetText());
      if (req->tag == m_saveItem) SaveDialog(req->GetPath().GetText());
      return false;
    }
    default:
      return false;
  }
}
