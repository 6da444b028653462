// EMaterialsDialog: the fire materials table of the active mod, which the
// scene keeps and saves in "mod:Specs/materials.xml", as a column list
// ("Materials", centred): one row per material in name order with its
// name, its six numbers ("%.1f") and its explode flag, each cell editing
// the material at once. A name another material carries turns red and
// changes nothing; a free one turns black and re-files the material. "New"
// adds the first free of "Unnamed", "Unnamed1", ... and "Delete" the
// selected row's material, each saving the file at once; "Save" writes
// the table. The item "M&aterials[Ctrl+Shift+A]" in "&Edit" and the hide
// button show and hide it. A row's material is used only while the table
// still holds it, so a reload of the table (a mod switch) never lets an
// edit reach a freed material. Main thread only.
#pragma once

#include <cstdint>
#include <map>

#include "xgui/core/XEvent.h"
#include "xgui/dialogs/XDialog.h"

class EMaterial;
class XButton;
class XColumnList;
class XMenu;
class XMenuItem;
class XWindow;

class EMaterialsDialog : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:/UI/Dialogs/material.xml";
  static constexpr const char* kMenuItem = "M&aterials[Ctrl+Shift+A]";
  static constexpr int kWindowFlags = 11;
  static constexpr const char* kNewName = "Unnamed";
  static constexpr uint32_t kTakenColor = 0xffff0000u;
  static constexpr uint32_t kFreeColor = 0xff000000u;
  static constexpr int kColumnCount = 8;
  static constexpr int kExplodeColumn = 7;

  // The window made hidden with its columns; the item appended to the menu
  // when one is given (not owned).
  explicit EMaterialsDialog(XMenu* editMenu);
  ~EMaterialsDialog() override;
  EMaterialsDialog(const EMaterialsDialog&) = delete;
  EMaterialsDialog& operator=(const EMaterialsDialog&) = delete;

  // Shown, the rows made anew from the table.
  void Fill();
  void Hide();
  bool IsShown() const;
  // The table was read again: the rows made anew while shown, else gone.
  void OnModSwitched();

  bool OnEvent(const XEvent& event) override;

  // The material of the row (by its id) while the table holds it.
  EMaterial* GetMaterial(int rowId) const;
  XColumnList* GetList() const { return m_list; }
  XMenuItem* GetMenuItem() const { return m_item; }
  XWindow* GetWindow() const { return m_dialog.GetWindow(); }
  const XDialog& GetDialog() const { return m_dialog; }

 private:
  void ClearRows();
  void ShowRow(int rowId, EMaterial& material);
  void NewMaterial();
  void DeleteSelected();
  void OnCellClicked(XControl* sender);
  void OnCellChanged(XControl* sender);
  void Toggle();

  XDialog m_dialog;
  XMenuItem* m_item = nullptr;
  XColumnList* m_list = nullptr;
  XButton* m_new = nullptr;
  XButton* m_duplicate = nullptr;
  XButton* m_save = nullptr;
  XButton* m_delete = nullptr;
  // Row id to its material, and the table's generation the rows were made
  // at.
  std::map<int, EMaterial*> m_rows;
  uint32_t m_generation = 0;
};
