// XMessageBox: the toolkit's one modal message dialog, made once at start-up
// and reused for every notice and question: a title, a text and one or two
// buttons (type 0 "Ok"; 1 "Yes" and "No"; 2 "Ok" and "Cancel"; any other
// type keeps the buttons as they are). The answer reaches the caller's
// handler as XN_MSGBUTTON1 from "Button1" or XN_MSGBUTTON2 from "Button2";
// Enter or Y answer the first, Esc or N the second. A second Show before the
// answer replaces the first request (its caller hears nothing).
#pragma once

#include "xgui/core/XEvent.h"

class XButton;
class XDialog;
class XLabel;
class XWindow;

class XMessageBox : public XEventHandler {
 public:
  static constexpr const char* kLayout = "base:UI/Dialogs/message_2b.xml";
  static constexpr float kButtonY = 86.0f;

  // The dialog from kLayout, centred and hidden, on the current desktop.
  XMessageBox();
  ~XMessageBox() override;
  XMessageBox(const XMessageBox&) = delete;
  XMessageBox& operator=(const XMessageBox&) = delete;

  // handler may be null (then the answer only closes the box); tag is kept
  // for the caller. Always true.
  virtual bool Show(XEventHandler* handler, const char* text, const char* title, int type,
                    void* tag = nullptr);
  bool OnEvent(const XEvent& event) override;

  XWindow* GetWindow() const;
  XButton* GetButton1() const { return m_button1; }
  XButton* GetButton2() const { return m_button2; }
  XLabel* GetMessage() const { return m_message; }
  void* GetTag() const { return m_tag; }

 private:
  void Close(bool first);

  XDialog* m_dialog = nullptr;
  XButton* m_button1 = nullptr;
  XButton* m_button2 = nullptr;
  XLabel* m_message = nullptr;
  XEventHandler* m_handler = nullptr;
  void* m_tag = nullptr;
};

// The program's message box while the toolkit runs; null before and after.
XMessageBox* XGetMessageBox();
void XSetMessageBox(XMessageBox* box);
