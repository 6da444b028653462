// Fuzzes the effect parameter text: the first byte picks an effect name,
// the rest is the parameter text, read on its own and through CreateEffect,
// which must give the same id for the same text again.
#include <cstdint>
#include <string>

#include "ostra71/game/Ostra.h"
#include "ostra71/render/OstShaders.h"

namespace {

const char* const kNames[] = {"Light_Default",
                              "Light_Default_Fade",
                              "Light_NoRecv_Occ",
                              "ShinyLight_NoCast",
                              "Water stream",
                              "DetailPoly",
                              "Copse",
                              "NoSuchEffect"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = Ostra::Init(nullptr);
  (void)started;
  if (size == 0) return 0;
  const char* name = kNames[data[0] % (sizeof kNames / sizeof kNames[0])];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  OstEffectParameters_t::Parse(text.c_str());
  const int id = Ostra::Shaders.CreateEffect(name, text.c_str(), 1, nullptr);
  if (id != Ostra::Shaders.CreateEffect(name, text.c_str(), 1, nullptr)) __builtin_trap();
  if (id != 0 && !Ostra::Shaders.GetEffectParameters(id)) __builtin_trap();
  static int runs = 0;
  if (++runs % 1024 == 0) Ostra::Shaders.DeInit();
  return 0;
}
