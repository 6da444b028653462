// Arbitrary bytes as the squad's two readers: an odd first byte reads the
// rest as "vehicles.xml" into the vehicle catalogue and looks a vehicle up;
// an even one opens them as a serializer file and reads the squad arrivals'
// save record. Nothing may read past the input or trust a stored count.
#include "Game/squad/ESquadArrivals.h"
#include "Game/squad/ESquadVehicleCatalogue.h"
#include "LocalFuzzFile.h"
#include "QuietConsole.h"
#include "world/serializer/ESerializer.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_files::StartQuietly();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if ((data[0] & 1) != 0) {
    ESquadVehicleCatalogue catalogue(ESquadVehicleCatalogue::kEmpty);
    catalogue.ReadBytes(data + 1, size - 1, "vehicles.xml");
    volatile float speed = catalogue.GetSpeed("mod:Prototypes/Vehicles/engine.txp");
    (void)speed;
    for (const auto& group : catalogue.GetGroups())
      for (const ESquadVehicle& vehicle : group.second.vehicles)
        (void)catalogue.IsAvailable(vehicle), (void)catalogue.IsNew(vehicle);
    return 0;
  }
  static const fuzz_files::LocalFuzzFile input("tarvex_game_squad_fuzz");
  input.Write(data + 1, size - 1);
  ESerializer in;
  uint8_t* header = nullptr;
  int headerSize = 0;
  if (!in.OpenRead(input.Url(), &header, &headerSize)) return 0;
  delete[] header;
  ESquadArrivals arrivals;
  arrivals.SerializeFrom(in);
  volatile int orders = arrivals.CountOrders("engine.txp");
  (void)orders;
  return 0;
}
