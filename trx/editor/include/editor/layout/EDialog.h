// EDialog: an editor dialog window built from an XML layout under
// "base:/UI/Dialogs/", with its controls found by name. It reads the
// toolkit's dialog file format: a root "dialog" with "w" and "h", one element
// per control ("button", "togglebutton", "checkbox", "statebox", "editbox",
// "label", "listbox", "radiobutton", "radiogroup", "scrollbar",
// "columnlist", "droplist", "treeview"; "menubar" ignored) with "name",
// "caption", "active", "x", "y", "w", "h" (w and h at least 10), and
// "group" elements whose children are placed relative to the group.
// Element names compare without case; other elements are skipped with their
// children.
//
// The toolkit's own dialog object takes this class's place once the toolkit
// has it; the interface is the same (Create, GetControl, HasControl, the
// window). Main thread only.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "baselib/text/BLString.h"

class XControl;
class XEventHandler;
class XWindow;
class XmlElement;

class EDialog {
 public:
  EDialog() = default;
  // Every control of the name map, then the window.
  ~EDialog();
  EDialog(const EDialog&) = delete;
  EDialog& operator=(const EDialog&) = delete;

  // A window of 320 x 240 at (x, y) with the caption and the window flags,
  // the handler as its handler, hidden and added to the desktop; then the
  // file. x = y = -1 centres it on the screen (r_xres, r_yres) after
  // loading. A missing file or one without a "dialog" root leaves the
  // window empty; nothing is reported. A second Create does nothing.
  void Create(const char* path, const char* caption, XEventHandler* handler, int flags, int x,
              int y);
  // The first control loaded under the name (without case); null for none.
  XControl* GetControl(const char* name) const;
  bool HasControl(const char* name) const { return GetControl(name) != nullptr; }
  // The control of that name as the kind the caller knows from the layout;
  // null when there is none or it is of another kind.
  template <class T>
  T* GetControlOf(const char* name) const {
    return dynamic_cast<T*>(GetControl(name));
  }
  // Null before Create.
  XWindow* GetWindow() const { return m_window; }

 private:
  void LoadFile(const char* path);
  void LoadControls(const XmlElement& element, float offsetX, float offsetY);

  XWindow* m_window = nullptr;
  // In the order loaded.
  std::vector<std::pair<BLString, XControl*>> m_controls;
};
