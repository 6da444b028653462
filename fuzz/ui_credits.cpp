// Reads arbitrary bytes as the credits file of a credits box (through the
// game's file system, from a scratch file) and as its lines alone: the box
// makes one text per non-empty line at the template's height apart. The
// texts are then updated, drawn and cleared. Nothing may crash, leak or read
// past the input; the lines must hold what the bytes say.
#include "Gui/controls/UIGeneralButton.h"
#include "Gui/controls/UIStaticText.h"
#include "Gui/element/UIElementServices.h"
#include "Gui/widgets/UITrxCreditsBox.h"
#include "LocalFuzzFile.h"
#include "QuietConsole.h"
#include "baselib/system/ClassRegistry.h"
#include "baselib/xml/XmlDocument.h"
#include "gfx/draw/Bitmap.h"
#include "gfx/text/TextManager.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_files::StartQuietly();
  UIRegisterControlTypes();
  BLRegisterClass<UITrxCreditsBox>(UITrxCreditsBox::kClassName);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz_files::LocalFuzzFile input("tarvex_ui_credits_fuzz", "credits.txt");
  input.Write(data, size);

  // The lines: each at most 255 characters, none holding a line end, a
  // carriage return or a byte-order mark; never more than the 16-bit units.
  const std::vector<std::u16string> lines = UITrxCreditsBox::SplitLines(data, size);
  fuzz_files::Check(lines.size() <= size / 2);
  size_t nonEmpty = 0;
  for (const std::u16string& line : lines) {
    fuzz_files::Check(line.size() <= static_cast<size_t>(UITrxCreditsBox::kMaxLineLength));
    for (char16_t c : line) fuzz_files::Check(c != 10 && c != 13 && c != 0 && c != 0xFEFF);
    if (!line.empty()) ++nonEmpty;
  }

  const std::string layout = "<TrxCreditsBox id='c' creditsfile='" + std::string(input.Url()) +
                             "'><texttemplate id='line' height='20' font='f' textheight='10' "
                             "width='300'/></TrxCreditsBox>";
  XmlDocument document;
  fuzz_files::Check(document.LoadBytes(layout.data(), layout.size()));
  std::unique_ptr<UIBase> created(
      UIElementServices::Get()->CreateElement(UITrxCreditsBox::kClassName, false));
  auto* box = dynamic_cast<UITrxCreditsBox*>(created.get());
  fuzz_files::Check(box != nullptr);
  if (box->Load(document.FirstChildElement())) {
    fuzz_files::Check(box->GetChildren().size() == nonEmpty);
    fuzz_files::Check(box->GetTotalHeight() == 20.0f * static_cast<float>(lines.size()));
    box->Update();
    UIPlacement top;
    top.SetRect(-1000, -1000, 3024, 2768);
    box->Draw(top, -30000);
    box->Clear();
  }
  created.reset();
  TextManager::DestroyInstance();
  BitmapManager::DestroyInstance();
  return 0;
}
