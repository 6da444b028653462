/*
 * Opens the sound device and sets its mixing format from the a_mix console variables. Initialize
 * opens the device on the chosen output, publishes the speaker set-up in a_mixspeakercfg and then
 * calls SetupMixer. SetupMixer reads the format variables when it runs, so a later change waits
 * for the restartaudio command. That command keeps the open device, which other audio parts
 * borrow, and sets the format alone.
 */
#include "audio/mixer/AMixer.h"

#include "baselib/console/BLCommand.h"
#include "baselib/console/BLConsole.h"
#include "baselib/console/BLConsoleVar.h"

namespace {

platform::SoundOutput g_output;

// After a change, while the mixer is up, says how to apply it.
bool MixVarChanged(BLConsoleVar* var, int phase, const char* /*valueText*/) {
  if (phase == BLConsoleVar::kAfterChange) {
    if (AMixer::IsUp())
      BLGetConsole()->Print("%s: Use 'restartaudio' to make the change take effect.\n",
                            var->GetName().GetText());
  }
  return true;
}

BLConsoleVar a_mixchannels("a_mixchannels", 2, BLConsoleVar::kPersistent, MixVarChanged);
BLConsoleVar a_mixfrequency("a_mixfrequency", 22050, BLConsoleVar::kPersistent, MixVarChanged);
BLConsoleVar a_mixbitrate("a_mixbitrate", 16, BLConsoleVar::kPersistent, MixVarChanged);
BLConsoleVar a_mixspeakercfg("a_mixspeakercfg", "unknown", BLConsoleVar::kReadOnly, nullptr);

// Succeeds whatever the set-up answers; without a mixer it changes nothing.
bool RestartAudio(const BLString& /*args*/) {
  if (AMixer* mixer = AMixer::Existing()) mixer->SetupMixer();
  return true;
}
BLCommand restartaudio("restartaudio", RestartAudio);

BLSingletonGuard<AMixer> g_mixerGuard;

}  // namespace

void AMixer::SetOutput(const platform::SoundOutput& output) {
  // Read when Initialize opens the device; a device that is already open stays on its old output.
  g_output = output;
}

AMixer::~AMixer() {
  Release();
}

bool AMixer::Initialize() {
  // Closes a device left from an earlier call, which would otherwise leak when m_device is
  // overwritten.
  Release();
  uint32_t result = platform::kSoundOk;
  m_device = platform::OpenSoundDevice(g_output, &result);
  if (m_device == nullptr) {
    BLGetConsole()->PrintLog("?AMixer::Initialize(): DirectSoundCreate8 failed [0x%08X]", result);
    return false;
  }
  // The output needs no cooperative level: it is shared with other programs.
  ReadSpeakerConfig();
  // If the format is refused, this returns false with the device still open; Release or the next
  // Initialize closes it.
  return SetupMixer();
}

bool AMixer::SetupMixer() {
  if (m_device == nullptr) return false;
  platform::SoundFormat format;
  format.channels = a_mixchannels.GetInt();
  format.samplesPerSecond = a_mixfrequency.GetInt();
  format.bitsPerSample = a_mixbitrate.GetInt();
  const uint32_t result = platform::SetSoundOutputFormat(m_device, format);
  if (result != platform::kSoundOk) {
    BLGetConsole()->PrintLog("?AMixer::SetupMixer(): SetFormat failed [0x%08X]", result);
    return false;
  }
  return true;
}

// The low byte selects the layout, and for stereo the third byte gives the speaker angle. For
// example 0x00140004 has low byte 4 and third byte 0x14, which is 20, so it yields "stereo-wide".
// An unlisted angle gives plain "stereo". The results are string literals, so the caller must not
// free them.
const char* AMixer::SpeakerConfigName(uint32_t config) {
  switch (config & 0xFFu) {
    case 0:
      return "directout";
    case 1:
      return "headphones";
    case 2:
      return "singlespeaker";
    case 3:
      return "quadrophonic";
    case 4:
      switch ((config >> 16) & 0xFFu) {
        case 5:
          return "stereo-min";
        case 10:
          return "stereo-narrow";
        case 20:
          return "stereo-wide";
        case 180:
          return "stereo-max";
        default:
          return "stereo";
      }
    case 5:
      return "surround";
    case 6:
      return "5point1";
    case 7:
      return "7point1";
    default:
      return "unknown";
  }
}

bool AMixer::ReadSpeakerConfig() {
  uint32_t config = 0;
  if (m_device == nullptr || platform::GetSpeakerConfig(m_device, &config) != platform::kSoundOk) {
    // Replaces the name from an earlier device, so the variable does not show a stale layout.
    a_mixspeakercfg.SetString("unknown");
    return false;
  }
  a_mixspeakercfg.SetString(SpeakerConfigName(config));
  return true;
}

void AMixer::Release() {
  platform::CloseSoundDevice(m_device);
  // Clearing the pointer keeps a second Release, such as the destructor's, from closing the same
  // device twice.
  m_device = nullptr;
}
