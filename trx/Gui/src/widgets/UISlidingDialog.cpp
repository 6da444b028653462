/*
 * Moves a dialog between a shown and a hidden position over a set time. Progress runs from 0,
 * hidden, to 1, shown, and each frame's Update advances it by the signed speed. Until SetSlide is
 * called, showing and hiding just wake the dialog or put it to sleep.
 */
#include "Gui/widgets/UISlidingDialog.h"

#include "Gui/element/UIElementServices.h"

void UISlidingDialog::Open() {
  UIDialog::Open();
  WakeUp();
}

void UISlidingDialog::SetSlide(float shownX, float shownY, float hiddenX, float hiddenY,
                               float seconds) {
  m_shownX = shownX, m_shownY = shownY;
  m_hiddenX = hiddenX, m_hiddenY = hiddenY;
  m_duration = seconds;
  m_slideEnabled = true;
  ShowNow();
}

void UISlidingDialog::ShowNow() {
  if (!m_slideEnabled) {
    WakeUp();
    return;
  }
  SetPos(m_shownX, m_shownY);
  m_moving = false;
  // Only the sign matters once the dialog is at rest: IsUIElementShown reads it as the direction
  // last taken.
  m_speed = 1.0f;
  m_progress = 1.0f;
}

void UISlidingDialog::HideNow() {
  if (!m_slideEnabled) {
    Sleep();
    return;
  }
  SetPos(m_hiddenX, m_hiddenY);
  m_moving = false;
  m_speed = -1.0f;
  m_progress = 0.0f;
}

void UISlidingDialog::SlideIn() {
  if (!m_slideEnabled) {
    WakeUp();
    return;
  }
  // A slide of no time (or a damaged one) arrives at once: 1 / 0 would make
  // the progress NaN in a frame of no time.
  if (!(m_duration > 0)) {
    ShowNow();
    return;
  }
  m_moving = true;
  // Progress is kept, so a slide reversed halfway turns back from where it is. With 0.5 seconds
  // the speed is 2, and a frame of 0.1 seconds adds 0.2.
  m_speed = 1.0f / m_duration;
}

void UISlidingDialog::SlideOut() {
  if (!m_slideEnabled) {
    Sleep();
    return;
  }
  if (!(m_duration > 0)) {
    HideNow();
    return;
  }
  m_moving = true;
  m_speed = -1.0f / m_duration;
}

bool UISlidingDialog::IsUIElementShown() const {
  return m_slideEnabled ? m_speed > 0 : !IsSleeping();
}

void UISlidingDialog::Update() {
  UINonModalDialog::Update();
  if (!m_slideEnabled || !m_moving) return;
  m_progress += UIElementServices::Get()->GetFrameSeconds() * m_speed;
  if (m_speed > 0 && m_progress > 1) {
    // Ends the slide exactly on the target, because the last step can overshoot it.
    ShowNow();
  } else if (m_speed <= 0 && m_progress < 0) {
    HideNow();
  } else {
    SetPos(m_hiddenX + (m_shownX - m_hiddenX) * m_progress,
           m_hiddenY + (m_shownY - m_hiddenY) * m_progress);
  }
}

void UIGamePage::Open() {
  UIPage::Open();
  WakeUp();
}
