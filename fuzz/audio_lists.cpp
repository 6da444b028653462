// Reads arbitrary bytes as the audio's three lists, "mod:/Specs/
// audioprecache.xml", "audiocommands.xml" and "audioscreams.xml": the
// precache list loads what it names on a loopback output, and every voice
// of both tables is played for two speakers. Nothing may crash, and every
// voice path stays inside its speaker folder.
#include "FuzzFiles.h"
#include "FuzzModTree.h"
#include "QuietConsole.h"
#include "audio/helper/AHelper.h"
#include "audio/mixer/AMixer.h"
#include "audio/samples/AManager.h"
#include "audio/voices/EVoiceTable.h"
#include "audio_test/AudioFixtures.h"
#include "baselib/console/BLConsole.h"
#include "baselib/core/BLLogFile.h"
#include "ostra71/math/OstVector.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The program folder with the modification "fuzzmod", one voice sample and
// one sound.
struct Tree : fuzz_files::FuzzModTree {
  Tree()
      : FuzzModTree("tarvex_audio_lists_fuzz", "unused.xml",
                    {"Specs", "Audio", "Audio/fx", "Audio/fx/voices", "Audio/fx/voices/male",
                     "Audio/fx/voices/male/0"}) {
    audio_test::WavSpec spec;
    spec.data = audio_test::SinePcm16(1, 22050, 64, 500.0);
    const std::string wav = audio_test::MakeWav(spec);
    for (const char* file : {"Audio/fx/voices/male/0/a.wav", "Audio/a.wav"})
      WriteModFile(file, wav);
    platform::SoundOutput output;
    output.loopback = true;
    AMixer::SetOutput(output);
    if (!AMixer::GetInstance()->Initialize()) std::abort();
    AManager::GetInstance()->Initialize();
  }
};

void CheckVoicePaths(const EVoiceTable::Entry& entry) {
  for (const BLString& sample : entry.samples) {
    BLString path;
    if (!EVoiceTable::SamplePath(BLString("male"), 0, sample, &path)) continue;
    const char* text = path.GetText();
    constexpr const char* kFolder = "mod:/Audio/fx/voices/male/0/";
    if (std::strncmp(text, kFolder, std::strlen(kFolder)) != 0) std::abort();
    const char* name = text + std::strlen(kFolder);
    if (std::strpbrk(name, "/\\:") != nullptr || std::strstr(text, "..") != nullptr) std::abort();
  }
}

void PlayAll(EVoiceTable& table, const uint8_t* data, size_t size) {
  // Keys are tried as the input spells them: every run of letters.
  std::string key;
  const OstVector_cl here(0.0f, 0.0f, 0.0f);
  for (size_t i = 0; i <= size; ++i) {
    const char c = i < size ? static_cast<char>(data[i]) : ' ';
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      key += c;
      continue;
    }
    if (key.empty()) continue;
    if (const EVoiceTable::Entry* entry = table.Find(BLString(key.c_str()))) {
      CheckVoicePaths(*entry);
      table.PlayCommandVoice(BLString(key.c_str()), BLString("male"), 1, here);
      table.PlayVoice3D(BLString(key.c_str()), BLString("male"), 1, here);
      EVoiceTable::ResetScreamGate();
    }
    key.clear();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BLLogFile::SetPathSource(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Tree tree;
  static fuzz_files::QuietConsole console;
  BLSetConsole(&console);
  const std::string specs = tree.root + "/mods/fuzzmod/Specs/";
  for (const char* name : {"audioprecache.xml", "audiocommands.xml", "audioscreams.xml"})
    fuzz_files::WriteWholeFile(specs + name, data, size);
  AHelper* helper = AHelper::GetInstance();
  if (!helper->InitSlots()) std::abort();
  helper->PrecacheSamples();
  EVoiceTable commands;
  EVoiceTable screams;
  commands.LoadCommands("mod:/Specs/audiocommands.xml");
  screams.LoadReasons("mod:/Specs/audioscreams.xml");
  PlayAll(commands, data, size);
  PlayAll(screams, data, size);
  helper->FreeSlots();
  if (AManager::GetInstance()->GetSampleCount() != 0) std::abort();
  return 0;
}
