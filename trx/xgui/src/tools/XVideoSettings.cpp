/*
 * Carries the video settings between the r_ variables and a dialog that is built once, hidden, and
 * later shown and hidden again. Synchronise copies the variables into the controls; Apply goes the
 * other way and then tells the desktop that the screen was resized. OnEvent drives both from
 * clicks on the menu item and on the dialog's buttons. The size buttons are matched to kSizes by
 * index, so m_sizes must keep the table's order.
 */
#include "xgui/tools/XVideoSettings.h"

#include "gfx/engine/RendererVars.h"
#include "xgui/controls/XButton.h"
#include "xgui/controls/XCheckbox.h"
#include "xgui/controls/XChoice.h"
#include "xgui/controls/XMenu.h"
#include "xgui/controls/XWindow.h"
#include "xgui/desktop/XDesktop.h"
#include "xgui/dialogs/XDialog.h"

const XVideoSettings::Size XVideoSettings::kSizes[kNumSizes] = {
    {"640x480", 640, 480},   {"800x600", 800, 600},     {"1024x768", 1024, 768},
    {"1280x960", 1280, 960}, {"1280x1024", 1280, 1024}, {"1600x1200", 1600, 1200}};

XVideoSettings::XVideoSettings(XMenu* menu) : m_dialog(new XDialog), m_menu(menu) {
  if (m_menu != nullptr) {
    m_separator = m_menu->AddItem("-");
    m_item = m_menu->AddItem("Video setup");
    m_item->SetEventHandler(this);
  }
  m_dialog->Create(kLayout, "Video settings", this, SDT_DEFAULT, -1, -1);
  m_dialog->GetWindow()->SetVisible(false);
  m_resolution = m_dialog->GetControlOf<XRadioGroup>("Resolution");
  m_depth = m_dialog->GetControlOf<XRadioGroup>("Colordepth");
  m_fullscreen = m_dialog->GetControlOf<XCheckbox>("Fullscreen");
  if (m_resolution != nullptr) {
    for (int i = 0; i < kNumSizes; ++i)
      m_sizes[i] = m_resolution->AddRadioButton(kSizes[i].caption);
  }
  if (m_depth != nullptr) {
    m_depths[0] = m_depth->AddRadioButton("16bpp");
    m_depths[1] = m_depth->AddRadioButton("32bpp");
  }
  Synchronise();
}

XVideoSettings::~XVideoSettings() {
  // Each item leaves the menu before it is deleted, so the menu is not left holding it; a menu
  // given to the constructor must therefore still exist here.
  for (XMenuItem* item : {m_item, m_separator}) {
    if (item == nullptr) continue;
    if (m_menu != nullptr) m_menu->RemoveChild(item);
    delete item;
  }
  delete m_dialog;
}

void XVideoSettings::Synchronise() {
  if (m_resolution != nullptr) {
    XRadiobutton* match = nullptr;
    for (int i = 0; i < kNumSizes && match == nullptr; ++i) {
      // A size missing from kSizes, such as 1920x1080, leaves match null and unchecks the buttons;
      // Apply then finds none checked and keeps that size.
      if (kSizes[i].w == r_xres.GetInt() && kSizes[i].h == r_yres.GetInt()) match = m_sizes[i];
    }
    for (XRadiobutton* b : m_sizes) {
      if (b != nullptr) b->SetChecked(b == match);
    }
    m_resolution->Select(match);
  }
  if (m_depth != nullptr) m_depth->Select(m_depths[r_colorbits.GetInt() == 16 ? 0 : 1]);
  if (m_fullscreen != nullptr) m_fullscreen->SetChecked(r_fullscreen.GetInt() != 0);
}

void XVideoSettings::Apply() {
  int w = r_xres.GetInt();
  int h = r_yres.GetInt();
  if (m_resolution != nullptr) {
    for (int i = 0; i < kNumSizes; ++i) {
      if (m_sizes[i] != nullptr && m_sizes[i]->IsChecked()) {
        w = kSizes[i].w;
        h = kSizes[i].h;
        break;
      }
    }
  }
  // Anything but a checked 16bpp button gives 32, so a depth of 24 is shown as 32bpp and written
  // back as 32.
  const int depth = m_depths[0] != nullptr && m_depths[0]->IsChecked() ? 16 : 32;
  r_xres.SetInt(w);
  r_yres.SetInt(h);
  r_colorbits.SetInt(depth);
  if (m_fullscreen != nullptr) r_fullscreen.SetBool(m_fullscreen->IsChecked());
  m_dialog->GetWindow()->SetVisible(false);
  if (XDesktop* desktop = XGetDesktop()) desktop->OnScreenResized();
}

bool XVideoSettings::OnEvent(const XEvent& e) {
  // The null check also guards the comparisons below: m_item or a button lookup can be null, and a
  // null sender would match it.
  if (e.type != XN_CLICKED || e.sender == nullptr) return false;
  XWindow* window = m_dialog->GetWindow();
  if (e.sender == m_item || e.sender == m_dialog->GetControlOf<XButton>("Cancel")) {
    if (window->GetVisibleFlag()) {
      Synchronise();
      window->SetVisible(false);
    } else {
      m_dialog->Show(true);
    }
  } else if (e.sender == m_dialog->GetControlOf<XButton>("Ok")) {
    Apply();
  }
  return false;
}
