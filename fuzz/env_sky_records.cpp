// Reads arbitrary bytes as the sky's and the weather's records in a save
// game, in the order the scene's stream holds them: the storm record, the
// flash record, the time of day (hours, minutes: ints the sun is set to),
// the sun's record, and the shader texture's path (a string), split at its
// last separator as the map and stream readers split it and given to the
// scene's shader texture. Nothing may read past a buffer, overflow, or
// take a value that is not finite; a refused record changes nothing.
#include "LocalFuzzFile.h"
#include "QuietConsole.h"
#include "environment/sky/EFloorTextureInfo.h"
#include "environment/sky/ESceneSky.h"
#include "environment/sky/ESun.h"
#include "environment/weather/EWeather.h"
#include "world/serializer/ESerializer.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void CheckSun(const ESun& sun) {
  if (sun.GetLampLevel() < 0 || sun.GetLampLevel() > 255) std::abort();
  if (sun.GetBrightLampLevel() < 0 || sun.GetBrightLampLevel() > 255) std::abort();
  if (!(sun.GetDayTime() >= 0.0f && sun.GetDayTime() < 1.0f)) std::abort();
  if (!std::isfinite(sun.GetShadowPerspective())) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_files::StartQuietly();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fuzz_files::LocalFuzzFile input("tarvex_sky_fuzz");
  // An untagged serializer file without header, then the input.
  std::vector<uint8_t> file(5, 0);
  file.insert(file.end(), data, data + size);
  input.Write(file.data(), file.size());

  ESerializer in;
  uint8_t* header = nullptr;
  int headerSize = 0;
  if (!in.OpenRead(input.Url(), &header, &headerSize)) return 0;
  delete[] header;

  float intensity = 0.0f;
  float speed = 0.0f;
  if (EWeather::DeserializeStorm(in, &intensity, &speed) &&
      (!std::isfinite(intensity) || !std::isfinite(speed))) {
    std::abort();
  }
  if (EWeather::DeserializeFlash(in, &intensity) && !std::isfinite(intensity)) std::abort();

  ESun sun;
  int32_t hours = 0;
  int32_t minutes = 0;
  in.ReadInt(&hours);
  in.ReadInt(&minutes);
  sun.SetDayTime(hours, minutes, 0);
  CheckSun(sun);
  sun.SerializeFrom(in);
  CheckSun(sun);

  BLString path;
  in.ReadBLString(&path);
  const std::string text = path.GetText();
  const size_t cut = text.find_last_of("/\\");
  const std::string folder = cut == std::string::npos ? "" : text.substr(0, cut + 1);
  const std::string name = cut == std::string::npos ? text : text.substr(cut + 1);
  ESceneSky::CreateShaderTexture("Textures/Timegradients/", "timegradient.tga");
  ESceneSky::SetShaderTexture(folder.c_str(), name.c_str());
  const EFloorTextureInfo* info = EFloorTextureInfo::GetSceneTexture();
  if (!name.empty() && info->GetPath() != path) std::abort();
  ESceneSky::DeleteShaderTexture();
  return 0;
}
