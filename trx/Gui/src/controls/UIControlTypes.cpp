/*
 * Registers eight concrete control classes, each under a string equal to its C++ class name; the
 * strings must stay in step with the names used to look the classes up.
 */
#include "Gui/controls/UIGeneralButton.h"
#include "Gui/controls/UISlider.h"
#include "Gui/controls/UIStaticBitmap.h"
#include "Gui/controls/UIStaticText.h"
#include "Gui/controls/UITextEdit.h"
#include "Gui/controls/UIWindow.h"

void UIRegisterControlTypes() {
  BLRegisterClass<UIBox>("UIBox");
  BLRegisterClass<UIStaticBitmap>("UIStaticBitmap");
  BLRegisterClass<UIStaticText>("UIStaticText");
  BLRegisterClass<UIStaticVideo>("UIStaticVideo");
  BLRegisterClass<UIButton>("UIButton");
  BLRegisterClass<UIToggleButton>("UIToggleButton");
  BLRegisterClass<UISlider>("UISlider");
  BLRegisterClass<UITextEdit>("UITextEdit");
}
