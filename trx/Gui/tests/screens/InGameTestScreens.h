// The in-game screens a test builds with InitIngameGui: a plain in-game page
// ("base:UI/page.xml", which the test writes), the program's screens of the
// slots named, and fakes where the test makes them; no other screen.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "Gui/screens/GuiManager.h"
#include "Gui/widgets/UISlidingDialog.h"

namespace gui_test {

class InGameTestScreens : public GuiScreenFactory {
 public:
  class Page : public UIGamePage {
   public:
    bool LoadLayout() override { return LoadFile("base:UI/page.xml"); }
  };
  // The four vehicle browsers' slots.
  static std::vector<GuiSlot> Browsers() {
    return {GuiSlot::kBrowserAmbulance, GuiSlot::kBrowserFireDept, GuiSlot::kBrowserPolice,
            GuiSlot::kBrowserThw};
  }

  explicit InGameTestScreens(std::vector<GuiSlot> programs,
                             std::function<UIWindow*(GuiSlot)> fakes = nullptr)
      : m_programs(std::move(programs)), m_fakes(std::move(fakes)) {}

  UIWindow* Create(GuiSlot slot) override {
    if (slot == GuiSlot::kIngamePage) return new Page();
    if (m_fakes)
      if (UIWindow* fake = m_fakes(slot)) return fake;
    for (GuiSlot made : m_programs)
      if (made == slot) return GuiScreenFactory::Create(slot);
    return nullptr;
  }

 private:
  std::vector<GuiSlot> m_programs;
  std::function<UIWindow*(GuiSlot)> m_fakes;
};

}  // namespace gui_test
