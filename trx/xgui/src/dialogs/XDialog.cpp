/*
 * Builds a window with its controls from an XML layout and finds the controls again by name.
 * Create makes the window and loads the layout; LoadFile then walks the root's elements, and
 * LoadControls turns each known one into a control that is both a child of the window and an entry
 * in the name map. Groups recurse and shift a shared offset, so nested positions are relative to
 * their group. The dialog owns the window and the mapped controls.
 */
#include "xgui/dialogs/XDialog.h"

#include "baselib/xml/XmlDocument.h"
#include "gfx/engine/RendererVars.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XColumnList.h"
#include "xgui/controls/XDropList.h"
#include "xgui/controls/XEditbox.h"
#include "xgui/controls/XGroup.h"
#include "xgui/controls/XLabel.h"
#include "xgui/controls/XListbox.h"
#include "xgui/controls/XScrollbar.h"
#include "xgui/controls/XTreeView.h"
#include "xgui/controls/XWindow.h"
#include "xgui/desktop/XDesktop.h"

namespace {

// The order is tied to the kind numbers, which start at 1: index 0, "button", is kind 1. A new
// kind needs its name at the matching place, or KindOf and KindName give the wrong one.
constexpr const char* kKindNames[XDialog::kKindCount] = {
    "button",  "togglebutton", "checkbox",    "statebox",   "editbox",
    "label",   "listbox",      "radiobutton", "radiogroup", "scrollbar",
    "menubar", "columnlist",   "droplist",    "treeview",   "group"};

constexpr float kMinSize = 10.0f;

}  // namespace

int XDialog::IntAttribute(const XmlElement* element, const char* name) {
  int value = 0;
  if (element != nullptr) element->Attribute(name, &value);
  return value;
}

BLString XDialog::TextAttribute(const XmlElement* element, const char* name) {
  const char16_t* text = element != nullptr ? element->Attribute(name) : nullptr;
  return text != nullptr ? XmlString(text).ToNarrow() : BLString();
}

const char* XDialog::KindName(int kind) {
  return kind >= 1 && kind <= kKindCount ? kKindNames[kind - 1] : nullptr;
}

int XDialog::KindOf(const char* elementName) {
  if (elementName == nullptr) return kNoKind;
  for (int i = 0; i < kKindCount; ++i) {
    if (BLStrICmp(elementName, kKindNames[i]) == 0) return i + 1;
  }
  return kNoKind;
}

// The attribute works as two bits: 1 is the vertical bar, 2 the horizontal one, and 3 gives both.
int XDialog::ListboxFlagsOf(int scrollbar) {
  switch (scrollbar) {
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

// The controls are deleted first, while the window that has them as children still exists.
XDialog::~XDialog() {
  for (auto* n = m_controls.GetFirst(); n != nullptr; n = m_controls.GetNext(n)) {
    delete n->GetValue();
  }
  m_controls.Clear();
  delete m_window;
  m_window = nullptr;
}

// Works once per dialog: a second call returns false and changes nothing. True means that the
// window was made, whether or not the layout could be read; the window then keeps its 320 by 240
// size and has no controls. It stays hidden until shown.
bool XDialog::Create(const char* path, const BLString& caption, XEventHandler* handler, int flags,
                     int x, int y) {
  if (m_window != nullptr) return false;
  m_window =
      new XWindow(XRect(static_cast<float>(x), static_cast<float>(y), 320, 240), caption, flags);
  m_window->SetEventHandler(handler);
  m_window->SetVisible(false);
  if (XDesktop* desktop = XGetDesktop()) desktop->AddChild(m_window);
  LoadFile(path);
  // The position -1, -1 asks for centring. This has to follow LoadFile, which may change the size:
  // 320 by 240 on a 1024 by 768 screen lands at 352, 264.
  if (x == -1 && y == -1) {
    const XRect r = m_window->GetRect();
    const int w = static_cast<int>(r.w);
    const int h = static_cast<int>(r.h);
    m_window->MoveTo(static_cast<float>(r_xres.GetInt() / 2 - w / 2),
                     static_cast<float>(r_yres.GetInt() / 2 - h / 2));
  }
  return true;
}

// The root element must be "dialog", in any letter case; otherwise the window is left as it was. A
// layout with neither width nor height keeps the current window size.
bool XDialog::LoadFile(const char* path) {
  if (m_window == nullptr || path == nullptr) return false;
  XmlDocument doc;
  if (!doc.LoadFile(path)) return false;
  const XmlElement* root = doc.FirstChildElement();
  if (root == nullptr || BLStrICmp(root->Value().ToNarrow().GetText(), "dialog") != 0) return false;
  const int w = IntAttribute(root, "w");
  const int h = IntAttribute(root, "h");
  // The sum as 64 bits: two large values must not wrap to a small one.
  if (static_cast<long long>(w) + h > 0)
    m_window->ResizeTo(static_cast<float>(w), static_cast<float>(h));
  m_offsetX = m_offsetY = 0.0f;
  for (const XmlElement* e = root->FirstChildElement(); e != nullptr; e = e->NextSiblingElement())
    LoadControls(e);
  return true;
}

// Gives null for kinds that have no control of their own here, among them the menu bar and the
// group. The caller takes ownership of the result.
XControl* XDialog::MakeControl(int kind, const XRect& rect, const BLString& caption,
                               const XmlElement* element) const {
  switch (kind) {
    case kButton:
      return new XButton(rect, caption);
    case kToggleButton:
      return new XToggleButton(rect, caption);
    case kCheckbox:
      return new XCheckbox(rect, caption);
    case kStatebox:
      return new XStatebox(rect, caption);
    case kEditbox:
      return new XEditbox(rect, caption);
    case kLabel:
      return new XLabel(rect, caption, 0);
    case kListbox:
      return new XListbox(rect, ListboxFlagsOf(IntAttribute(element, "scrollbar")));
    case kRadiobutton:
      return new XRadiobutton(rect, caption);
    case kRadioGroup:
      return new XRadioGroup(rect, caption);
    case kScrollbar:
      return new XScrollbar(rect, 1, 0, 0);
    case kColumnList:
      return new XColumnList(rect, caption, 14.0f);
    case kDropList:
      return new XDropList(rect, caption);
    case kTreeView:
      return new XTreeView(rect);
    default:
      return nullptr;
  }
}

// An unknown element or a menu bar is skipped together with whatever is nested in it. Children are
// read for groups alone.
void XDialog::LoadControls(const XmlElement* element) {
  if (m_window == nullptr || element == nullptr) return;
  const int kind = KindOf(element->Value().ToNarrow().GetText());
  if (kind == kNoKind || kind == kMenubar) return;
  const BLString name = TextAttribute(element, "name");
  const BLString caption = TextAttribute(element, "caption");
  const bool active = IntAttribute(element, "active") != 0;
  const float x = static_cast<float>(IntAttribute(element, "x"));
  const float y = static_cast<float>(IntAttribute(element, "y"));
  float w = static_cast<float>(IntAttribute(element, "w"));
  float h = static_cast<float>(IntAttribute(element, "h"));
  // A width or height that is missing, zero or negative ends up as 10, so the control can still be
  // seen and hit.
  if (w < kMinSize) w = kMinSize;
  if (h < kMinSize) h = kMinSize;
  const XRect rect(x + m_offsetX, y + m_offsetY, w, h);

  if (kind == kGroup) {
    // Offsets add up over nested groups: a button at x 5 in a group at 10 inside a group at 20 is
    // placed at 35. They are taken back after the loop so that the group's siblings are not
    // shifted.
    m_offsetX += x;
    m_offsetY += y;
    // The group only gives the nested elements their origin; it is made and
    // dropped so that it exists for the time they are read, as a container
    // of its own size.
    XGroup* group = new XGroup(rect, caption);
    for (const XmlElement* e = element->FirstChildElement(); e != nullptr;
         e = e->NextSiblingElement())
      LoadControls(e);
    m_offsetX -= x;
    m_offsetY -= y;
    delete group;
    return;
  }

  XControl* control = MakeControl(kind, rect, caption, element);
  if (control == nullptr) return;
  control->SetActive(active);
  m_window->AddChild(control);
  // Out of memory for the entry: the control is dropped, as one that could
  // not be made.
  if (m_controls.Insert(name, control, true) == nullptr) delete control;
}

// Hiding changes the visibility alone; the window stays a child of the desktop and can be shown
// again.
void XDialog::Show(bool show) {
  if (m_window == nullptr) return;
  m_window->SetVisible(show);
  if (show) {
    if (XDesktop* desktop = XGetDesktop()) desktop->BringToFront(m_window);
  }
}

XControl* XDialog::GetControl(const char* name) const {
  if (name == nullptr) return nullptr;
  return m_controls.Get(BLString(name));
}
