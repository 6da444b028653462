/*
 * Builds a window and its controls from an XML layout and finds them again by name. Create makes
 * the hidden window first and then loads the layout, walking its elements recursively and turning
 * each known kind into a control. The controls are kept with their names in m_controls, which
 * GetControl searches and the destructor frees. A layout that cannot be read leaves an empty
 * window.
 */
#include "editor/layout/EDialog.h"

#include <strings.h>

#include "baselib/xml/XmlDocument.h"
#include "gfx/engine/RendererVars.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XColumnList.h"
#include "xgui/controls/XDropList.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XLabel.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XScrollbar.h"
#include "xgui/controls/XTreeView.h"
#include "xgui/controls/XWindow.h"
#include "xgui/desktop/XDesktop.h"

namespace {

// The list box's style for the layout's "scrollbar" value.
int EDialogListStyle(const XmlElement& element) {
  int value = -1;
  // Without the attribute the style is 0, which is also the answer for values outside 0 to 3.
  if (element.Attribute("scrollbar", &value) == nullptr) return 0;
  switch (value) {
    case 0:
      return XListbox::kNoBars;
    case 1:
      return XListbox::kVerticalBar;
    case 2:
      return XListbox::kHorizontalBar;
    case 3:
      return XListbox::kVerticalBar | XListbox::kHorizontalBar;
    default:
      return 0;
  }
}

// The control of the element's kind; null for "menubar" and unknown names.
XControl* EDialogMakeControl(const char* kind, const XmlElement& element, const XRect& rect,
                             const BLString& caption) {
  // Kinds are compared without regard to case, so "Button" and "button" make the same control.
  if (strcasecmp(kind, "button") == 0) return new XButton(rect, caption);
  if (strcasecmp(kind, "togglebutton") == 0) return new XToggleButton(rect, caption);
  if (strcasecmp(kind, "checkbox") == 0) return new XCheckbox(rect, caption);
  if (strcasecmp(kind, "statebox") == 0) return new XStatebox(rect, caption);
  if (strcasecmp(kind, "editbox") == 0) return new XEditbox(rect, caption);
  if (strcasecmp(kind, "label") == 0) return new XLabel(rect, caption, 0);
  if (strcasecmp(kind, "listbox") == 0) return new XListbox(rect, EDialogListStyle(element));
  if (strcasecmp(kind, "radiobutton") == 0) return new XRadiobutton(rect, caption);
  if (strcasecmp(kind, "radiogroup") == 0) return new XRadioGroup(rect, caption);
  if (strcasecmp(kind, "scrollbar") == 0) return new XScrollbar(rect, 1, 0, 0);
  if (strcasecmp(kind, "columnlist") == 0) return new XColumnList(rect, caption, 14.0f);
  if (strcasecmp(kind, "droplist") == 0) return new XDropList(rect, caption);
  if (strcasecmp(kind, "treeview") == 0) return new XTreeView(rect);
  return nullptr;
}

BLString EDialogText(const XmlElement& element, const char* name) {
  const char16_t* value = element.Attribute(name);
  return value != nullptr ? XmlString(value).ToNarrow() : BLString();
}

int EDialogInt(const XmlElement& element, const char* name) {
  int value = 0;
  // A missing attribute reads as 0, which callers cannot tell from a written 0.
  if (element.Attribute(name, &value) == nullptr) return 0;
  return value;
}

}  // namespace

// The controls go before the window, because deleting one still touches the window that holds it.
EDialog::~EDialog() {
  // Deleting a control takes it out of the window.
  for (auto& entry : m_controls) delete entry.second;
  m_controls.clear();
  delete m_window;
  m_window = nullptr;
}

void EDialog::Create(const char* path, const char* caption, XEventHandler* handler, int flags,
                     int x, int y) {
  // A dialog is created once; a second call changes nothing.
  if (m_window != nullptr) return;
  // The size of 320 by 240 holds until the layout gives its own.
  m_window = new XWindow(XRect(static_cast<float>(x), static_cast<float>(y), 320.0f, 240.0f),
                         BLString(caption != nullptr ? caption : ""), flags);
  m_window->SetEventHandler(handler);
  m_window->SetVisible(false);
  if (XDesktop* desktop = XGetDesktop()) desktop->AddChild(m_window);
  LoadFile(path);
  // A position of -1, -1 asks for the middle of the screen. This has to follow LoadFile, which
  // sets the final size: 300 by 200 on a 1024 by 768 screen goes to 362, 284.
  if (x == -1 && y == -1) {
    const XRect r = m_window->GetRect();
    const int w = static_cast<int>(r.w);
    const int h = static_cast<int>(r.h);
    m_window->MoveTo(static_cast<float>(r_xres.GetInt() / 2 - w / 2),
                     static_cast<float>(r_yres.GetInt() / 2 - h / 2));
  }
}

XControl* EDialog::GetControl(const char* name) const {
  if (name == nullptr) return nullptr;
  for (const auto& entry : m_controls) {
    // The first match wins, so a later control with the same name cannot be reached through here.
    if (entry.first == name && entry.second != nullptr) return entry.second;
  }
  return nullptr;
}

void EDialog::LoadFile(const char* path) {
  XmlDocument document;
  if (path == nullptr || !document.LoadFile(path)) return;
  const XmlElement* root = document.FirstChildElement();
  // The root element must be "dialog", in any case of letters; otherwise no controls are made.
  if (root == nullptr || strcasecmp(root->Value().ToNarrow().GetText(), "dialog") != 0) return;
  const int w = EDialogInt(*root, "w");
  const int h = EDialogInt(*root, "h");
  // A layout that gives neither width nor height keeps the window's starting size.
  if (w + h > 0) m_window->ResizeTo(static_cast<float>(w), static_cast<float>(h));
  for (const XmlElement* e = root->FirstChildElement(); e != nullptr; e = e->NextSiblingElement())
    LoadControls(*e, 0.0f, 0.0f);
}

void EDialog::LoadControls(const XmlElement& element, float offsetX, float offsetY) {
  const BLString kind = element.Value().ToNarrow();
  // Positions are relative to the enclosing group: a button at 5, 5 in a group at 10, 20 lands at
  // 15, 25.
  const float x = static_cast<float>(EDialogInt(element, "x")) + offsetX;
  const float y = static_cast<float>(EDialogInt(element, "y")) + offsetY;
  int w = EDialogInt(element, "w");
  int h = EDialogInt(element, "h");
  // A missing or tiny size is raised to 10, so each control has some area.
  if (w < 10) w = 10;
  if (h < 10) h = 10;
  // A group only shifts its children and makes no control of its own, so its name cannot be looked
  // up. Groups may be nested, since the summed offset is passed on.
  if (strcasecmp(kind.GetText(), "group") == 0) {
    for (const XmlElement* e = element.FirstChildElement(); e != nullptr;
         e = e->NextSiblingElement())
      LoadControls(*e, x, y);
    return;
  }
  const XRect rect(x, y, static_cast<float>(w), static_cast<float>(h));
  XControl* control =
      EDialogMakeControl(kind.GetText(), element, rect, EDialogText(element, "caption"));
  // An element of unknown kind is skipped together with its children.
  if (control == nullptr) return;
  // A layout must state a nonzero "active" for a control to be usable, as a missing attribute
  // reads as 0.
  control->SetActive(EDialogInt(element, "active") != 0);
  m_window->AddChild(control);
  // Controls without a name are stored under an empty one, so that the destructor still frees
  // them.
  m_controls.emplace_back(EDialogText(element, "name"), control);
}
