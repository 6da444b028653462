// EAboutDialog: "About Tarvex", the dialog of the editor's "&About" item
// ("&?" menu): the maker's logo, "Ok", and "Website", which opens the
// product's web site in the system's browser (xdg-open with the address as
// its only argument, detached). Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "xgui/core/XEvent.h"
#include "xgui/dialogs/XDialog.h"

class XButton;
class XImage;
class XMenu;
class XMenuItem;
class XWindow;

class EAboutDialog : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:/UI/Dialogs/about.xml";
  static constexpr const char* kCaption = "About Tarvex";
  static constexpr const char* kLogo = "base:/Textures/ferrowynlogo.dds";
  // The product's web site; fixed here, never a setting.
  static constexpr const char* kWebsite = "https://tarvex.org/";
  static constexpr const char* kOpener = "xdg-open";

  // How a program is started: its name (looked up on the search path) and
  // arguments; the process id, or -1 when it cannot be started.
  using ProcessStarter = std::function<int(const std::string&, const std::vector<std::string>&)>;

  // Hidden, centred on the screen (r_xres, r_yres), the logo at (50, 5);
  // "&About" appended to the help menu.
  explicit EAboutDialog(XMenu* helpMenu);
  ~EAboutDialog() override = default;
  EAboutDialog(const EAboutDialog&) = delete;
  EAboutDialog& operator=(const EAboutDialog&) = delete;

  // Clicks of "&About" (shows), "Ok" (hides) and "Website" (opens the
  // address; a failure logs a "!" line) are taken; nothing else.
  bool OnEvent(const XEvent& event) override;
  // The program starter; empty: the platform's, detached.
  void SetProcessStarter(ProcessStarter starter) { m_starter = std::move(starter); }

  XWindow* GetWindow() const { return m_dialog.GetWindow(); }
  XMenuItem* GetItem() const { return m_item; }
  XButton* GetOkButton() const { return m_ok; }
  XButton* GetWebsiteButton() const { return m_website; }
  XImage* GetLogo() const { return m_logo; }

 private:
  void OpenWebsite();

  XDialog m_dialog;
  XButton* m_ok = nullptr;
  XButton* m_website = nullptr;
  XImage* m_logo = nullptr;
  XMenuItem* m_item = nullptr;
  ProcessStarter m_starter;
};
