// EResetTraitsDialog: one trait at a time over the whole scene. It selects
// the game objects whose chosen trait differs from their prototype's, or
// those in which it is switched on, lists the selection, lets the user drop
// objects from it, and sets the trait of every selected object back to the
// prototype's value (a few person traits to a fixed value). The changes act
// at once: no undo step, no file. The item "Reset Traits[Ctrl+Shift+R]" in
// "&Edit" shows and hides it.
//
// Layout "base:/UI/Dialogs/ResetToPrototype.xml": "TraitsList" (drop list),
// "SelectDifferent", "SelectActivated", "ResetToPrototype",
// "RemoveFromSelection" (buttons) and "SelectionList" (list box). A missing
// control is tolerated.
//
// Only game objects with a prototype take part: other selected actors and
// objects without a prototype are passed over by the list and the reset.
// The lists' item data are actor ids and trait indices, never pointers.
// Main thread only.
#pragma once

#include <cstdint>

#include "xgui/core/XEvent.h"
#include "xgui/dialogs/XDialog.h"

class EGenericObject;
class EPrototype;
class XButton;
class XDropList;
class XListbox;
class XMenu;
class XMenuItem;
class XWindow;

// One row of the trait table: the kinds of game object the two selects
// look at (1 objects, 2 persons, 4 vehicles, 8 houses and open houses),
// its name, the flag bits of a flag row, and its three operations.
struct EResetTrait {
  using Test = bool (*)(const EResetTrait& trait, const EGenericObject& object,
                        const EPrototype& prototype);
  using Reset = void (*)(const EResetTrait& trait, EGenericObject& object,
                         const EPrototype& prototype);
  int kinds = 0;
  const char* name = "";
  uint32_t bits = 0;
  Test switchedOn = nullptr;
  Test differs = nullptr;
  Reset reset = nullptr;
};

class EResetTraitsDialog : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:/UI/Dialogs/ResetToPrototype.xml";
  static constexpr const char* kCaption = "Reset Traits";
  static constexpr const char* kMenuItem = "Reset Traits[Ctrl+Shift+R]";
  static constexpr int kWindowFlags = 11;
  static constexpr int kTraitCount = 25;
  // The keys that work with Ctrl held: previous and next trait, select the
  // different ones, reset.
  static constexpr int kKeyPrevious = 89;
  static constexpr int kKeyNext = 88;
  static constexpr int kKeySelect = 32;
  static constexpr int kKeyReset = 82;

  // The dialog (hidden), the item appended to the menu when one is given
  // (not owned), the traits listed in table order.
  explicit EResetTraitsDialog(XMenu* editMenu);
  ~EResetTraitsDialog() override;
  EResetTraitsDialog(const EResetTraitsDialog&) = delete;
  EResetTraitsDialog& operator=(const EResetTraitsDialog&) = delete;

  // Shown with the selection listed anew; hidden.
  void Show();
  void Hide();
  bool IsVisible() const;
  // "SelectionList" anew from the scene's selection, sorted by text.
  void RefreshSelection();
  // The chosen trait's select operations (nothing without a chosen trait):
  // the selection cleared, then every live game object of the trait's
  // kinds in id order that passes the test selected; the list refreshed.
  void SelectDifferent();
  void SelectActivated();
  // The chosen trait's reset on every selected game object with a
  // prototype, in selection order, whatever its kind; the list stays.
  void ResetSelected();
  bool OnEvent(const XEvent& event) override;

  // The trait table, in list order.
  static const EResetTrait* GetTraits();
  // The chosen trait's index; -1 for none.
  int GetChosenTrait() const;
  const XDialog& GetDialog() const { return m_dialog; }
  XWindow* GetWindow() const { return m_dialog.GetWindow(); }
  XMenuItem* GetMenuItem() const { return m_item; }

 private:
  void SelectWith(EResetTrait::Test EResetTrait::*test);
  void Toggle();
  bool OnKey(int virtualKey);
  void RemoveChosenEntry();

  XDialog m_dialog;
  XMenuItem* m_item = nullptr;
  XDropList* m_traits = nullptr;
  XButton* m_selectDifferent = nullptr;
  XButton* m_selectActivated = nullptr;
  XButton* m_reset = nullptr;
  XListbox* m_selection = nullptr;
  XButton* m_remove = nullptr;
};
