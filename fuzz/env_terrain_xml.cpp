// Loads arbitrary bytes as the terrain class file through the table's Load
// and looks every class up again by its name and by the name in other
// letter case; each mover class's factor must be a number.
#include "LocalFuzzFile.h"
#include "QuietConsole.h"
#include "baselib/core/BLLogFile.h"
#include "baselib/xml/XmlFileAccess.h"
#include "environment/terrain/ETerrainClassTable.h"

#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz_files::LocalFuzzFile file("env_terrain_xml", "terrain.xml");
  static fuzz_files::QuietConsole console;
  static const bool ready = (XmlSetFileAccess(&XmlFileSystemAccess()),
                             BLLogFile::SetPathSource(nullptr), BLSetConsole(&console), true);
  (void)ready;
  file.Write(data, size);
  ETerrainClassTable table;
  table.Load(file.Url());
  // Every name the file could hold: each run of letters between quotes.
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (size_t start = text.find('"'); start != std::string::npos;) {
    const size_t end = text.find('"', start + 1);
    if (end == std::string::npos) break;
    std::string name = text.substr(start + 1, end - start - 1);
    for (const std::string& asked : {name, std::string(name.size(), 'x')}) {
      if (const ETerrainSpec* spec = table.FindSpec(asked.c_str())) {
        for (int mover = -1; mover <= 16; ++mover) {
          if (!std::isfinite(spec->GetValue(mover))) std::abort();
        }
        if (table.FindSpec(spec->GetName().GetText()) != spec) std::abort();
        (void)spec->IsWater();
      }
    }
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    (void)table.FindSpec(name.c_str());
    start = text.find('"', end + 1);
  }
  return 0;
}
