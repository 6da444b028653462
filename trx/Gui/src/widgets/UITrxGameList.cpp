/*
 * Holds what the game's lists and their rows share: scrolling by event, selecting a row by its
 * button, finding a row's parts by id, and switching between normal and selected looks.
 */
#include "Gui/widgets/UITrxGameList.h"

#include "Gui/controls/UIGeneralButton.h"
#include "Gui/controls/UIStaticBitmap.h"
#include "Gui/controls/UIStaticText.h"
#include "Gui/controls/UITextEdit.h"
#include "Gui/element/UIFindElement.h"

bool UITrxGameListBase::HandleEvent(const UIEvent& event) {
  const int type = event.GetType();
  if (type == kScrollUpEvent || type == kScrollDownEvent) {
    // Up moves one row back and down one row on. Without a positive value the event is still used
    // up, but nothing scrolls.
    if (event.GetValue() > 0) ScrollBy(type == kScrollUpEvent ? -1 : 1);
    return true;
  }
  return UIList::HandleEvent(event);
}

bool UITrxGameListRow::HandleEvent(const UIEvent& event) {
  // Until the parts are found m_select is null, and the test for a null sender keeps the two from
  // matching.
  if (event.GetType() == 0 && event.GetSender() != nullptr && event.GetSender() == m_select) {
    if (auto* list = dynamic_cast<UIList*>(GetParent())) list->Select(GetItem());
    return true;
  }
  return UIListElement::HandleEvent(event);
}

template <class T>
bool UITrxGameListRow::FindPart(const char* id, T*& part) {
  part = FindElement<T>(*this, id);
  return part != nullptr;
}

// The template's body is visible only in this file, so each part type that other files use needs a
// line here, or linking fails.
template bool UITrxGameListRow::FindPart<UIStaticText>(const char*, UIStaticText*&);
template bool UITrxGameListRow::FindPart<UIStaticBitmap>(const char*, UIStaticBitmap*&);
template bool UITrxGameListRow::FindPart<UIButton>(const char*, UIButton*&);
template bool UITrxGameListRow::FindPart<UITextEdit>(const char*, UITextEdit*&);

bool UITrxGameListRow::FindCommonParts() {
  return FindPart("btnSelect", m_select) && FindPart("bmpSelectedBG", m_highlight);
}

void UITrxGameListRow::ShowTexts(UIStaticText* normal, UIStaticText* selected, const char16_t* text,
                                 bool isSelected, bool isKey) {
  UIStaticText* shown = isSelected ? selected : normal;
  UIStaticText* hidden = isSelected ? normal : selected;
  // A key is handed over as a text key, other text as it is. Both texts must have been found
  // before this call.
  isKey ? shown->SetTextKey(text) : shown->SetText(text);
  shown->WakeUp();
  hidden->Sleep();
}

void UITrxGameListRow::ShowHighlight(bool isSelected) {
  UISetAwake(m_highlight, isSelected);
}
