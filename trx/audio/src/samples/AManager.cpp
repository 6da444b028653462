/*
 * Creates, shares, refills and frees the sound buffers behind ASample objects. CreateSample first
 * tries to duplicate the buffer of a loaded sample of the same file and otherwise decodes the file
 * into a new one. The manager owns the samples through m_samples, keyed by id, so they have to be
 * freed with ReleaseSample and not with a plain delete. New buffers are made on the mixer's
 * device, so the mixer must be up before samples are created and Shutdown must run before it
 * closes.
 */
#include "audio/samples/AManager.h"

#include "audio/decoders/ADecoder.h"
#include "audio/mixer/AMixer.h"
#include "audio/samples/ASample.h"
#include "baselib/console/BLCommand.h"
#include "baselib/console/BLConsole.h"
#include "platform/Sound.h"
#include "platform/Timer.h"

#include <cstring>
#include <vector>

namespace {

// The sample flags name the output's capabilities one for one.
constexpr bool SameBit(int flag, uint32_t caps) {
  return static_cast<uint32_t>(flag) == caps;
}
// Flags are cast and handed to the output unchanged, so a constant that drifts apart has to break
// the build here.
static_assert(SameBit(ASC_3D, platform::kSoundCaps3D) && SameBit(ASC_FX, platform::kSoundCapsFx) &&
              SameBit(ASC_FREQUENCY, platform::kSoundCapsFrequency) &&
              SameBit(ASC_PAN, platform::kSoundCapsPan) &&
              SameBit(ASC_VOLUME, platform::kSoundCapsVolume));

void PlatformSleep(unsigned milliseconds) {
  platform::SleepMilliseconds(milliseconds);
}

// The wait used between restore attempts. SetSleep can replace it, and null brings the platform's
// sleep back.
AManager::SleepFunction g_sleep = PlatformSleep;

platform::SoundFormat FormatOf(const ADecoder& decoder) {
  platform::SoundFormat format;
  format.channels = decoder.GetChannels();
  format.samplesPerSecond = decoder.GetSamplesPerSecond();
  format.bitsPerSample = decoder.GetBitsPerSample();
  return format;
}

bool ReloadSamplesCommand(const BLString& /*args*/) {
  if (!AMixer::IsUp()) return false;
  AManager::GetInstance()->ReloadSamples();
  return true;
}
BLCommand reloadsamples("reloadsamples", ReloadSamplesCommand);

BLSingletonGuard<AManager> g_managerGuard;

}  // namespace

void AManager::SetSleep(SleepFunction sleep) {
  g_sleep = sleep != nullptr ? sleep : PlatformSleep;
}

void AManager::Sleep(unsigned milliseconds) {
  g_sleep(milliseconds);
}

AManager::~AManager() {
  ReleaseAllStreams();
  ReleaseAllSamples();
}

void AManager::Update() {
  PollNotifications();
}

bool AManager::Initialize() {
  m_ready = true;
  return true;
}

ASample* AManager::FindShareable(const BLString& file, int flags) const {
  // The map is ordered by id, so the first match is the oldest sample.
  for (auto* node = m_samples.GetFirst(); node != nullptr; node = m_samples.GetNext(node)) {
    ASample* sample = node->GetValue();
    // Samples with ASC_FX are not used as a source for duplicates.
    if (sample->GetFileName() != file || (sample->GetFlags() & ASC_FX) != 0) continue;
    // A 3D request needs a 3D source, while a plain request may also take a 3D one.
    if ((flags & ASC_3D) != 0 && !sample->Is3D()) continue;
    return sample;
  }
  return nullptr;
}

// The 3D pointer is an alias of the same buffer and not a second one, so releasing both would free
// it twice.
bool AManager::SampleDupeBuffer(ASample* source, int flags, platform::SoundBuffer** buffer,
                                platform::SoundBuffer** buffer3D) {
  const uint32_t result =
      platform::DuplicateSoundBuffer(source->GetBuffer(), static_cast<uint32_t>(flags), buffer);
  if (result != platform::kSoundOk) {
    BLGetConsole()->PrintLog("?AManager::SampleDupeBuffer(): failed to duplicate buffer [0x%08X]",
                             result);
    return false;
  }
  *buffer3D = (flags & ASC_3D) != 0 ? *buffer : nullptr;
  return true;
}

bool AManager::SampleCreateBuffer(const platform::SoundFormat& format, int size, int flags,
                                  platform::SoundBuffer** buffer,
                                  platform::SoundBuffer** buffer3D) {
  *buffer = nullptr;
  *buffer3D = nullptr;
  platform::SoundDevice* device = AMixer::CurrentDevice();
  // Both outputs are already null here, so a failed call leaves no pointer from an earlier attempt
  // behind.
  if (device == nullptr) return false;
  const uint32_t result =
      platform::CreateSoundBuffer(device, format, size, static_cast<uint32_t>(flags), buffer);
  if (result != platform::kSoundOk) {
    BLGetConsole()->PrintLog("?AManager::SampleCreateBuffer(): CreateSoundBuffer failed [0x%08X]",
                             result);
    return false;
  }
  if ((flags & ASC_3D) != 0) *buffer3D = *buffer;
  return true;
}

// Fills the buffer from an opened decoder and closes the decoder's stream. The data pointer is
// valid between lock and unlock, so the paths after a successful lock unlock before they return.
bool AManager::SampleReloadBuffer(platform::SoundBuffer* buffer, ADecoder* decoder) {
  void* data = nullptr;
  int bytes = 0;
  const uint32_t locked = platform::LockSoundBuffer(buffer, &data, &bytes);
  if (locked != platform::kSoundOk) {
    BLGetConsole()->PrintLog("?AManager::SampleReloadBuffer(): SoundBuffer::Lock failed [0x%08X]",
                             locked);
    return false;
  }
  // Unsigned 8-bit samples rest at 0x80, other widths at 0. Padding 8-bit sound with zeros would
  // be heard as a click.
  const int silence = decoder->GetBitsPerSample() == 8 ? 0x80 : 0;
  decoder->StreamReset();
  const int read = decoder->Read(bytes, data);
  decoder->StreamClose();
  if (read < 0) {
    platform::UnlockSoundBuffer(buffer);
    BLGetConsole()->PrintLog("?AManager::SampleReloadBuffer(): failed to decode stream [0x%08X]",
                             read);
    return false;
  }
  // A short read is padded: with 1000 bytes locked and 900 decoded, the last 100 become silence
  // instead of leftover memory.
  if (read < bytes)
    std::memset(static_cast<uint8_t*>(data) + read, silence, static_cast<size_t>(bytes - read));
  platform::UnlockSoundBuffer(buffer);
  return true;
}

bool AManager::DecodeIntoBuffer(const BLString& file, int flags, platform::SoundBuffer** buffer,
                                platform::SoundBuffer** buffer3D) {
  ADecoder* decoder = ADecoder::CreateFromURL(file, 0);
  if (decoder == nullptr) {
    BLGetConsole()->PrintLog("?AManager::CreateSample(): no decoder found for '%s'",
                             file.GetText());
    return false;
  }
  bool made = false;
  // The steps form one chain, so a step runs only if those before it succeeded, and the decoder is
  // disposed of at a single place. The format and size are read after StreamOpen has succeeded.
  if (!decoder->StreamOpen(file)) {
    BLGetConsole()->PrintLog("?AManager::CreateSample(): failed to decode file '%s'",
                             file.GetText());
  } else if (decoder->GetSize() < 1) {
    BLGetConsole()->PrintLog("?AManager::CreateSample(): decoder supports streaming only for '%s'",
                             file.GetText());
  } else if (!SampleCreateBuffer(FormatOf(*decoder), decoder->GetSize(), flags, buffer, buffer3D)) {
    BLGetConsole()->PrintLog("?AManager::CreateSample(): failed to create sound buffer for '%s'",
                             file.GetText());
  } else if (!SampleReloadBuffer(*buffer, decoder)) {
    BLGetConsole()->PrintLog("?AManager::CreateSample(): failed to load sample data of '%s'",
                             file.GetText());
    // The buffer was made but could not be filled. It is freed here because the caller gets no
    // sample that could own it.
    platform::ReleaseSoundBuffer(*buffer);
    *buffer = nullptr;
    *buffer3D = nullptr;
  } else {
    made = true;
  }
  ADecoder::Dispose(decoder);
  return made;
}

void AManager::SetDefault3D(const BLString& file, platform::SoundBuffer* buffer3D) {
  platform::Sound3DParams params;
  const uint32_t read = platform::GetSound3DParams(buffer3D, &params);
  if (read != platform::kSoundOk)
    BLGetConsole()->PrintLog(
        "!ASample::CreateSample(): failed to get all 3d paramters, sample '%s' [0x%08X]",
        file.GetText(), read);
  // Starts from fresh values, so a failed read above is logged but does not affect the defaults.
  params = platform::Sound3DParams();
  // Inside and outside angles of 360 degrees make the sound equally loud in all directions.
  params.insideConeAngle = 360;
  params.outsideConeAngle = 360;
  params.coneOrientation[0] = 0.0f;
  params.coneOrientation[1] = 0.0f;
  params.coneOrientation[2] = 1.0f;
  params.coneOutsideVolume = 0;
  // In world units: at the listener's factor of 0.02 m per unit, 1800 is 36 m and 2800 is 56 m.
  params.minDistance = 1800.0f;
  params.maxDistance = 2800.0f;
  params.mode = platform::kSound3DNormal;
  const uint32_t set = platform::SetSound3DParams(buffer3D, params, false);
  if (set != platform::kSoundOk)
    BLGetConsole()->PrintLog(
        "!ASample::CreateSample(): failed to set all 3d paramters, sample '%s' [0x%08X]",
        file.GetText(), set);
}

// Returns null when the mixer is down or the file cannot be decoded. The sample stays owned by the
// manager, and the caller gives it back through ReleaseSample.
ASample* AManager::CreateSample(const BLString& file, int flags) {
  if (!AMixer::IsUp()) return nullptr;
  platform::SoundBuffer* buffer = nullptr;
  platform::SoundBuffer* buffer3D = nullptr;
  bool duplicate = false;
  if (ASample* source = FindShareable(file, flags)) {
    duplicate = SampleDupeBuffer(source, flags, &buffer, &buffer3D);
    if (!duplicate)
      BLGetConsole()->PrintLog("?AManager::CreateSample(): failed to dupe sample '%s'",
                               file.GetText());
  }
  // A failed duplicate is not fatal: the file is decoded as if no shareable sample existed.
  if (!duplicate && !DecodeIntoBuffer(file, flags, &buffer, &buffer3D)) return nullptr;
  if ((flags & ASC_3D) != 0) SetDefault3D(file, buffer3D);
  // The sample remembers whether it is a duplicate, because ReloadSamples refills the originals
  // alone.
  ASample* sample = new ASample(NextId(), file, duplicate, buffer, buffer3D, flags);
  m_samples.Insert(sample->GetId(), sample);
  return sample;
}

void AManager::ReleaseSample(ASample*& sample) {
  if (sample == nullptr) return;
  ASample* doomed = sample;
  // Clears the caller's pointer before the delete; other copies of it are left dangling. The
  // sample also leaves the map first, so no lookup can find a dead one.
  sample = nullptr;
  m_samples.RemoveKey(doomed->GetId());
  delete doomed;
}

// Fills the buffer from its file again, first getting the memory back if it was lost. A buffer
// that is not lost is refilled too, which is what ReloadSamples relies on.
bool AManager::SampleRestore(ASample* sample) {
  if (sample == nullptr || sample->GetBuffer() == nullptr) return false;
  const BLString& file = sample->GetFileName();
  if (sample->IsBufferLost()) {
    // The output may keep the memory for a while; it is asked a bounded
    // number of times rather than until it answers.
    int tries = 0;
    while (platform::RestoreSoundBuffer(sample->GetBuffer()) == platform::kSoundErrBufferLost) {
      // With a limit of N the output is asked N times with N - 1 waits between, and the calling
      // thread blocks meanwhile. A result other than buffer lost ends the loop, even an error; the
      // lock in SampleReloadBuffer then decides.
      if (++tries >= kMaxRestoreTries) {
        BLGetConsole()->PrintLog("?AManager::SampleRestore(): couldn't restore buffer of '%s'",
                                 file.GetText());
        return false;
      }
      Sleep(kRestoreWaitMs);
    }
  }
  ADecoder* decoder = ADecoder::CreateFromURL(file, 0);
  if (decoder == nullptr) {
    BLGetConsole()->PrintLog("?AManager::SampleRestore(): couldn't find suitable decoder for '%s'",
                             file.GetText());
    return false;
  }
  bool restored = false;
  if (!decoder->StreamOpen(file)) {
    BLGetConsole()->PrintLog("?AManager::SampleRestore(): failed to open decoder stream '%s'",
                             file.GetText());
  } else if (decoder->GetSize() <= 0) {
    BLGetConsole()->PrintLog("?AManager::SampleRestore(): decoder supports streaming only for '%s'",
                             file.GetText());
  } else if (!SampleReloadBuffer(sample->GetBuffer(), decoder)) {
    BLGetConsole()->PrintLog("?AManager::SampleRestore(): failed to load sample data of '%s'",
                             file.GetText());
  } else {
    restored = true;
  }
  ADecoder::Dispose(decoder);
  return restored;
}

void AManager::ReloadSamples() {
  std::vector<ASample*> originals;
  for (auto* node = m_samples.GetFirst(); node != nullptr; node = m_samples.GetNext(node)) {
    // Duplicates are left out because CreateSample does not decode into them either; they play the
    // data of their source.
    if (!node->GetValue()->IsDuplicate()) originals.push_back(node->GetValue());
  }
  // A sample that cannot be restored logs its reason and does not stop the rest.
  for (ASample* sample : originals) SampleRestore(sample);
}

void AManager::ReleaseAllSamples() {
  // ReleaseSample removes entries from the map while the loop is still walking it, hence the lock
  // around the loop.
  m_samples.Lock(true);
  for (auto* node = m_samples.GetFirst(); node != nullptr; node = m_samples.GetNext(node)) {
    // A local copy, since ReleaseSample sets the pointer it is given to null.
    ASample* sample = node->GetValue();
    ReleaseSample(sample);
  }
  m_samples.Lock(false);
}

void AManager::Shutdown() {
  // Makes a second call harmless. The destructor does not check this flag and releases whatever is
  // still there.
  if (!m_ready) return;
  ReleaseAllStreams();
  ReleaseAllSamples();
  m_ready = false;
}
