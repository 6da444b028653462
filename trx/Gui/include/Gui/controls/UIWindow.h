// The container classes of the screens: UIBox (tag "Box"), a plain grouping
// container; UIWindow, the base of pages and dialogs; UIDialog and its twin
// UINonModalDialog, shown over what is there; UIPage, a full screen that
// hides the other pages when shown; UIModalDialog, a dialog over the whole
// UI space that keeps clicks, hover and keyboard navigation inside itself.
//
// A page or dialog reads its layout from one XML file whose first element is
// "page" or "dialog" (without case) with a required "version" of 1 and an
// id. A game screen derives from one of them and implements LoadLayout: it
// loads its file (LoadFile) and looks up its elements by id. Open loads and
// shows, Close hides and empties, so the next Open reads the file again.
#pragma once

#include "Gui/element/UIContainer.h"

class Bitmap;

class UIBox : public UIContainer {
 public:
  static constexpr const char* kClassName = "UIBox";
  const char* GetClassName() const override;
};

class UIWindow : public UIContainer {
 public:
  static constexpr const char* kClassName = "UIWindow";
  const char* GetClassName() const override;
  // The window's size (UI units); our windows have no borders, so the client
  // area is the whole window.
  void SetClientSize(float width, float height);
};

class UIDialog : public UIWindow {
 public:
  static constexpr const char* kClassName = "UIDialog";
  // "version" required before the id is read: "?%s '%s': Version undefined"
  // (the id held before), false.
  bool ParseWithId(const XmlElement* element) override;
  // "version" at depth 0 read as an integer ("1.5" is 1) must be 1, else
  // "?%s '%s': Invalid version %d" and false.
  bool ProcessAttribute(NodePath& path, const char16_t* name, const char16_t* value) override;
  const char* GetClassName() const override;

  // Loads the screen's file and finds its elements; false when it cannot.
  virtual bool LoadLayout() = 0;
  // With LoadLayout true: shown at the top, event 4 with this dialog sent,
  // the focus cleared. Nothing shown otherwise.
  virtual void Open();
  // Hidden, event 5 sent, then Clear.
  virtual void Close();

  // Reads the file into this dialog: "?UIPage: Could not load '%s'",
  // "?UIPage(%s): missing child element" and "?UIPage(%s): First XML element
  // is not 'dialog'" on failure; else Load of the root element.
  bool LoadFile(const char* path);
};

class UINonModalDialog : public UIDialog {
 public:
  static constexpr const char* kClassName = "UINonModalDialog";
  const char* GetClassName() const override;
};

class UIPage : public UIWindow {
 public:
  static constexpr const char* kClassName = "UIPage";
  // As UIDialog's.
  bool ParseWithId(const XmlElement* element) override;
  bool ProcessAttribute(NodePath& path, const char16_t* name, const char16_t* value) override;
  const char* GetClassName() const override;
  bool IsPage() const override;
  UIPage* AsPage() override;
  const UIPage* AsPage() const override;

  virtual bool LoadLayout() = 0;
  // As UIDialog's, without events: showing a page hides the other pages.
  virtual void Open();
  virtual void Close();

  // As UIDialog::LoadFile with the root "page".
  bool LoadFile(const char* path);
};

class UIModalDialog : public UIDialog {
 public:
  static constexpr const char* kClassName = "UIModalDialog";
  UIModalDialog() = default;
  ~UIModalDialog() override;

  // "bgimage" (stretched over the UI space; cannot be made: "?UIDialog:
  // Could not create background image '%s'", false) and "bgcolor" at depth 0.
  bool ProcessAttribute(NodePath& path, const char16_t* name, const char16_t* value) override;
  const char* GetClassName() const override;
  // Releases the background, then the dialog's Clear.
  void Clear() override;
  // The children, then the background over (0, 0, 1024, 768) of the parent
  // with the next order, behind them.
  int Draw(const UIPlacement& parent, int order) override;
  void HideVisuals() override;
  // Always a hit; the element is the child hit, or none.
  bool HitTest(float x, float y, const UIPlacement& parent, UIElement** out) override;
  // Always claimed; the blocker where no child claims the mouse.
  bool PickHover(float x, float y, const UIPlacement& parent, bool blocked,
                 UIElement** out) override;
  // The search over the children, then always ended (1).
  int FindNextFocus(int order, int& bestOrder, UIElement*& best) override;
  int FindPrevFocus(int order, int& bestOrder, UIElement*& best) override;

  Bitmap* GetBackground() const { return m_background; }
  const BLColor& GetBackgroundColor() const { return m_backgroundColor; }

 private:
  void ReleaseBackground();

  Bitmap* m_background = nullptr;
  BLColor m_backgroundColor{255, 255, 255, 255};
};
