// UIScriptDialog: a dialog whose layout file a mission script names. It
// reports presses (event 0) and finished text edits (event 9) of its own
// elements to the running mission as (dialog id, element id), then handles
// them as any dialog does.
#pragma once

#include "Gui/controls/UIWindow.h"
#include "baselib/text/BLString.h"

class UIScriptDialog : public UIDialog {
 public:
  static constexpr const char* kClassName = "UIScriptDialog";

  explicit UIScriptDialog(const char* file);

  const char* GetClassName() const override;
  bool LoadLayout() override;
  bool HandleEvent(const UIEvent& event) override;

  const BLString& GetFile() const { return m_file; }

 private:
  BLString m_file;
};
