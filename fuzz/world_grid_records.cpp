// Reads arbitrary bytes as the grid's area block (map form and save form),
// a street's map record and an ambient polygon's map record, the way a map
// and a save game are read. Nothing may read past a buffer, allocate from a
// damaged count or write outside the area table.
#include "LocalFuzzFile.h"
#include "baselib/core/BLLogFile.h"
#include "baselib/files/BLFileSystem.h"
#include "world/actors/EAmbientPolygon.h"
#include "world/actors/EStreet.h"
#include "world/grid/EGrid.h"
#include "world/serializer/ESerializer.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BLLogFile::SetPathSource(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz_files::LocalFuzzFile input("tarvex_grid_records_fuzz");
  static EGrid grid;
  input.Write(data, size);

  BLFileSystem* fs = BLFileSystem::GetInstance();
  if (BLFile* file = fs->Open(input.Url(), BLFM_READ)) {
    grid.Read(*file);
    grid.GetAreaNear(OstVector_cl(0, 0, 0));
    fs->Close(file);
  }
  if (BLFile* file = fs->Open(input.Url(), BLFM_READ)) {
    EStreet street;
    if (street.Read(file)) street.UpdateWidths();
    fs->Close(file);
  }
  if (BLFile* file = fs->Open(input.Url(), BLFM_READ)) {
    EAmbientPolygon ambient;
    if (ambient.Read(file)) {
      grid.AddAmbientPolygon(&ambient, 1);
      grid.RemoveAmbientPolygon(&ambient, ~0u);
    }
    fs->Close(file);
  }
  ESerializer in;
  uint8_t* header = nullptr;
  int headerSize = 0;
  if (in.OpenRead(input.Url(), &header, &headerSize)) {
    delete[] header;
    grid.SerializeFrom(in);
  }
  return 0;
}
