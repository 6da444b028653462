#include "Gui/services/UIGameServices.h"

namespace {

UIGameServices g_noGame;
UIGameServices* g_gameServices = nullptr;

}  // namespace

void UIGameServices::EMissionOnClickedElement(const char* /*dialogId*/, const char* /*elementId*/) {
}

void UIGameServices::EMissionOnTextEditFinished(const char* /*dialogId*/,
                                                const char* /*elementId*/) {}

UIGameServices* UIGameServices::Get() {
  return g_gameServices != nullptr ? g_gameServices : &g_noGame;
}

void UIGameServices::Set(UIGameServices* services) {
  g_gameServices = services;
}
