// Reads arbitrary bytes as the infobar's portraits.xml through the XML
// model into the portrait table, on the engine core with a small picture at
// "p.tga": every entry is looked up again by its name, and the table is
// emptied and read once more, so no bitmap reference is lost or released
// twice.
#include "EngineFuzz.h"
#include "Gui/screens/CTrxInfos.h"
#include "QuietConsole.h"
#include "baselib/xml/XmlDocument.h"
#include "gfx/draw/Bitmap.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_files::StartQuietly();
  image_test::MemoryStreamManager* files = engine_fuzz::Files();
  // A 2 x 2 true-colour TGA.
  image_test::Bytes tga(18 + 2 * 2 * 3, 0);
  tga[2] = 2, tga[12] = 2, tga[14] = 2, tga[16] = 24, tga[17] = 0x20;
  for (const char* name :
       {"p.tga", CTrxPortraitTable::kManPortrait, CTrxPortraitTable::kAnonymousSmall})
    files->files[name] = tga;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  XmlDocument document;
  const bool parsed = document.LoadBytes(data, size);
  {
    CTrxPortraitTable table;
    for (int pass = 0; pass < 2; ++pass) {
      table.Read(parsed ? document.FirstChildElement() : nullptr);
      for (const XmlElement* element =
               parsed && document.FirstChildElement() != nullptr
                   ? document.FirstChildElement()->FirstChildElement("portrait")
                   : nullptr;
           element != nullptr; element = element->NextSiblingElement("portrait")) {
        const char16_t* name = element->Attribute("prototype");
        if (name != nullptr && table.Find(BLWString(name).ToNarrow()) == nullptr) std::abort();
      }
    }
  }
  BitmapManager::DestroyInstance();
  return 0;
}
