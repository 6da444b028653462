// XDialog: a window and its controls built from a dialog file ("dialog"
// root with "w" and "h"; one element per control, of fifteen kinds named
// without regard to case; "group" elements only shift the elements inside
// them). Each control is entered under its "name", duplicates kept; the
// owner looks them up with GetControlOf<T>, which checks the kind, so a
// layout naming a control of another kind reads as a missing one. The
// dialog owns its window and every control. Main thread only.
#pragma once

#include "baselib/containers/BLMapTree.h"
#include "baselib/text/BLString.h"
#include "xgui/core/XControl.h"

class XWindow;
class XmlElement;

class XDialog {
 public:
  // The kind numbers of the file's element names; the dialog editor uses
  // them too.
  enum Kind {
    kNoKind = 0,
    kButton = 1,
    kToggleButton = 2,
    kCheckbox = 3,
    kStatebox = 4,
    kEditbox = 5,
    kLabel = 6,
    kListbox = 7,
    kRadiobutton = 8,
    kRadioGroup = 9,
    kScrollbar = 10,
    kMenubar = 11,
    kColumnList = 12,
    kDropList = 13,
    kTreeView = 14,
    kGroup = 15,
  };
  static constexpr int kKindCount = 15;
  // The element name of a kind, lower case; null outside 1..15.
  static const char* KindName(int kind);
  // The kind of an element name (any case), kNoKind for none.
  static int KindOf(const char* elementName);
  // An integer attribute as the file holds it (a fraction cut), 0 when
  // absent; a text attribute made narrow, empty when absent.
  static int IntAttribute(const XmlElement* element, const char* name);
  static BLString TextAttribute(const XmlElement* element, const char* name);
  // The list box flags of the file's "scrollbar" value.
  static int ListboxFlagsOf(int scrollbar);

  XDialog() = default;
  XDialog(const XDialog&) = delete;
  XDialog& operator=(const XDialog&) = delete;
  // The controls, then the window.
  ~XDialog();

  // A hidden 320 x 240 window at (x, y) with the caption and the window
  // flags (SDialogType), the handler as its handler, added to the desktop;
  // then the file; x = y = -1 centres it on the screen afterwards. A file
  // that is missing or not a dialog leaves the empty window. Once only.
  bool Create(const char* path, const BLString& caption, XEventHandler* handler, int flags, int x,
              int y);
  // Reads the file into the window: its size when w + h > 0, its controls.
  // False when it does not load or has another root (nothing changed).
  bool LoadFile(const char* path);
  // One element: a control, a group with its elements, or nothing.
  void LoadControls(const XmlElement* element);

  // The first control loaded under the name (any case), null for none.
  XControl* GetControl(const char* name) const;
  // As GetControl, and null unless the control is a T.
  template <class T>
  T* GetControlOf(const char* name) const {
    return dynamic_cast<T*>(GetControl(name));
  }
  bool HasControl(const char* name) const { return GetControl(name) != nullptr; }

  XWindow* GetWindow() const { return m_window; }
  // Shows the window in front, or hides it.
  void Show(bool show);
  // Every control by name, in name order.
  const BLMapTree<BLString, XControl*>& GetControls() const { return m_controls; }

 private:
  XControl* MakeControl(int kind, const XRect& rect, const BLString& caption,
                        const XmlElement* element) const;

  BLMapTree<BLString, XControl*> m_controls;
  XWindow* m_window = nullptr;
  // The group offsets of the element being read.
  float m_offsetX = 0.0f;
  float m_offsetY = 0.0f;
};
