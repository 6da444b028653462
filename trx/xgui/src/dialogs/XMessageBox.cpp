/*
 * Shows a modal message with one or two buttons and reports the answer to a handler. Show fills in
 * a single reusable dialog and returns without waiting; a click or key later reaches OnEvent, and
 * Close hides the box and sends the result. The box holds one handler and tag, so a new Show
 * before the answer replaces those of the earlier request.
 */
#include "xgui/dialogs/XMessageBox.h"

#include "xgui/controls/XButton.h"
#include "xgui/controls/XLabel.h"
#include "xgui/controls/XWindow.h"
#include "xgui/core/XKeyNames.h"
#include "xgui/desktop/XDesktop.h"
#include "xgui/dialogs/XDialog.h"

namespace {

XMessageBox* g_messageBox = nullptr;

}  // namespace

XMessageBox* XGetMessageBox() {
  return g_messageBox;
}

void XSetMessageBox(XMessageBox* box) {
  g_messageBox = box;
}

XMessageBox::XMessageBox() : m_dialog(new XDialog) {
  m_dialog->Create(kLayout, "", this, SDT_DEFAULT, -1, -1);
  m_dialog->GetWindow()->SetVisible(false);
  // The dialog owns these controls; the pointers are null if the layout lacks them, hence the
  // checks later on.
  m_button1 = m_dialog->GetControlOf<XButton>("Button1");
  m_button2 = m_dialog->GetControlOf<XButton>("Button2");
  m_message = m_dialog->GetControlOf<XLabel>("Message");
}

XMessageBox::~XMessageBox() {
  if (g_messageBox == this) g_messageBox = nullptr;
  delete m_dialog;
}

XWindow* XMessageBox::GetWindow() const {
  return m_dialog->GetWindow();
}

// Type 0 has a single Ok, type 1 Yes and No, type 2 Ok and Cancel. Other values keep the buttons
// of the previous call.
bool XMessageBox::Show(XEventHandler* handler, const char* text, const char* title, int type,
                       void* tag) {
  XWindow* window = m_dialog->GetWindow();
  window->SetVisible(true);
  window->SetCaption(title != nullptr ? title : "");
  if (XDesktop* desktop = XGetDesktop()) desktop->AddModal(window);
  if (m_message != nullptr) m_message->SetCaption(text != nullptr ? text : "");
  m_handler = handler;
  m_tag = tag;
  if (type == 0) {
    if (m_button2 != nullptr) m_button2->SetVisible(false);
    if (m_button1 != nullptr) {
      m_button1->SetCaption("Ok");
      const XRect b = m_button1->GetRect();
      // Centres the remaining button: a window 320 wide and a button 80 wide give x 120.
      const float x = (window->GetRect().w - b.w) * 0.5f;
      m_button1->SetRect(XRect(x, kButtonY, b.w, b.h));
    }
  } else if (type == 1 || type == 2) {
    if (m_button2 != nullptr) {
      m_button2->SetVisible(true);
      m_button2->SetCaption(type == 2 ? "Cancel" : "No");
    }
    if (m_button1 != nullptr) {
      m_button1->SetCaption(type == 2 ? "Ok" : "Yes");
      const XRect b = m_button1->GetRect();
      // Sets the left place again, since an earlier type 0 may have centred this button.
      m_button1->SetRect(XRect(5, kButtonY, b.w, b.h));
    }
  }
  return true;
}

bool XMessageBox::OnEvent(const XEvent& e) {
  if (e.type == XN_CLICKED) {
    if (e.sender != nullptr && e.sender == m_button1) {
      Close(true);
      return true;
    }
    if (e.sender != nullptr && e.sender == m_button2) {
      Close(false);
      return true;
    }
    return false;
  }
  if (e.type == XN_KEYDOWN) {
    const int key = e.a.Int();
    if (key == kXKeyEnter || key == kXKeyY) {
      Close(true);
      return true;
    }
    // Works for type 0 too: Escape then reports the second button although it is hidden.
    if (key == kXKeyEscape || key == kXKeyN) {
      Close(false);
      return true;
    }
  }
  return false;
}

void XMessageBox::Close(bool first) {
  XWindow* window = m_dialog->GetWindow();
  window->SetVisible(false);
  if (XDesktop* desktop = XGetDesktop()) desktop->RemoveChild(window);
  // The box is closed before the handler runs, so the handler may show the next message at once.
  // Without a handler the answer is dropped.
  if (m_handler != nullptr)
    m_handler->OnEvent(first ? XEvent(XN_MSGBUTTON1, m_button1) : XEvent(XN_MSGBUTTON2, m_button2));
}
