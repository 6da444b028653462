// Reads arbitrary bytes as the soundtrack catalogue, "mod:Audio/Soundtracks/
// soundtracks.xml", then plays the first soundtracks at three levels and
// moves the level through their transitions on a loopback output. Nothing
// may crash, every kept piece has a file, and the player leaves no stream
// behind when it stops.
#include "FuzzFiles.h"
#include "FuzzModTree.h"
#include "QuietConsole.h"
#include "audio/helper/AHelper.h"
#include "audio/mixer/AMixer.h"
#include "audio/music/ASoundtrackPlayer.h"
#include "audio/samples/AManager.h"
#include "audio_test/AudioFixtures.h"
#include "baselib/console/BLConsole.h"
#include "baselib/console/BLConsoleVar.h"
#include "baselib/core/BLLogFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

BLConsoleVar tx_musiclevel("tx_musiclevel", 0.0f, 0, nullptr);

namespace {

uint32_t g_nowMs = 0;
uint32_t FakeMs() {
  return g_nowMs;
}

// The program folder with the modification "fuzzmod" and one music file.
struct Tree : fuzz_files::FuzzModTree {
  Tree()
      : FuzzModTree("tarvex_audio_soundtracks_fuzz", "unused.xml", {"Audio", "Audio/Soundtracks"}) {
    audio_test::WavSpec spec;
    spec.data = audio_test::SinePcm16(1, 22050, 64, 500.0);
    WriteModFile("Audio/a.wav", audio_test::MakeWav(spec));
    platform::SoundOutput output;
    output.loopback = true;
    AMixer::SetOutput(output);
    if (!AMixer::GetInstance()->Initialize()) std::abort();
    AManager::GetInstance()->Initialize();
    ASoundtrackPlayer::SetClock(FakeMs);
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BLLogFile::SetPathSource(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Tree tree;
  static fuzz_files::QuietConsole console;
  BLSetConsole(&console);
  fuzz_files::WriteWholeFile(tree.root + "/mods/fuzzmod/Audio/Soundtracks/soundtracks.xml", data,
                             size);
  {
    ASoundtrackPlayer player;
    player.Load();
    const float levels[] = {0.0f, 0.5f, 1.0f};
    int played = 0;
    for (const char* name : {"a", "b", "Main", "x"}) {
      const ASoundtrack* soundtrack = player.FindSoundtrack(name);
      if (soundtrack == nullptr) continue;
      for (const auto& piece : soundtrack->pieces) {
        if (piece == nullptr || piece->file.IsEmpty()) std::abort();
      }
      if (++played > 2) break;
      player.Play(name, levels[0]);
      for (float level : levels) {
        tx_musiclevel.SetFloat(level);
        for (int i = 0; i < 3; ++i) {
          g_nowMs += 150;
          player.Update();
        }
      }
      player.GetRemainingTime();
      player.SelectFromAll();
    }
    player.Stop();
    player.Reload();
  }
  if (AManager::GetInstance()->GetStreamCount() != 0) std::abort();
  return 0;
}
