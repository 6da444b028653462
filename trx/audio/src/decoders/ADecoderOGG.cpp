/*
 * Decodes Ogg Vorbis from an in-memory copy of the file. StreamOpen fills the copy and gives
 * vorbisfile four callbacks whose source pointer is the decoder itself, so the library's reads and
 * seeks come back through ReadMemory and SeekMemory, which share m_position. Read then decodes to
 * 16-bit PCM until the data ends or a link changes format. Decoding and time calls need a
 * successful StreamOpen first and test m_state for it.
 */
#include "audio/decoders/ADecoderOGG.h"

#include "baselib/console/BLConsole.h"
#include "baselib/files/BLFile.h"
#include "baselib/files/BLFileSystem.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <new>

struct ADecoderOGG::State {
  OggVorbis_File file{};
  // Set once ov_open_callbacks has succeeded; StreamClose calls ov_clear only then.
  bool open = false;
};

namespace {

ADecoderOGG* AsDecoder(void* source) {
  return static_cast<ADecoderOGG*>(source);
}

size_t ReadCallback(void* buffer, size_t size, size_t count, void* source) {
  ADecoderOGG* decoder = AsDecoder(source);
  if (decoder == nullptr || !decoder->HasMemory()) return static_cast<size_t>(-1);
  return decoder->ReadMemory(buffer, size, count);
}

int SeekCallback(void* source, ogg_int64_t offset, int origin) {
  ADecoderOGG* decoder = AsDecoder(source);
  if (decoder == nullptr || !decoder->HasMemory()) return -1;
  return decoder->SeekMemory(offset, origin);
}

// vorbisfile closes its source when it is cleared; the copy stays and
// only the read position goes back to the start.
int CloseCallback(void* source) {
  ADecoderOGG* decoder = AsDecoder(source);
  if (decoder == nullptr || !decoder->HasMemory()) return -1;
  decoder->RewindMemory();
  return 0;
}

long TellCallback(void* source) {
  ADecoderOGG* decoder = AsDecoder(source);
  if (decoder == nullptr || !decoder->HasMemory()) return -1;
  return decoder->TellMemory();
}

const char* ResetWarning(int result) {
  switch (result) {
    case OV_ENOSEEK:
      return "!ADecoderOGG::StreamReset(): Bitstream is not seekable.";
    case OV_EBADLINK:
      return "!ADecoderOGG::StreamReset(): Invalid stream section supplied to libvorbisfile, or "
             "the requested link is corrupt.";
    case OV_EINVAL:
      return "!ADecoderOGG::StreamReset(): Invalid argument value; possibly called with an "
             "OggVorbis_File structure that isn't open.";
    case OV_EFAULT:
      return "!ADecoderOGG::StreamReset(): Internal logic fault; indicates a bug or heap/stack "
             "corruption.";
    case OV_EREAD:
      return "!ADecoderOGG::StreamReset(): A read from media returned an error.";
    default:
      return "!ADecoderOGG:StreamReset(): unknown error";
  }
}

}  // namespace

// The argument is ignored: the base class gets 1 because this decoder works from memory only.
ADecoderOGG::ADecoderOGG(int /*inMemory*/) : ADecoder(1) {}

ADecoderOGG::~ADecoderOGG() {
  StreamClose();
}

// Returns bytes and moves m_position past them. With 10 bytes left, size 4 and count 3, 10 / 4
// gives 2, so the request is cut to the 10 that remain; count 2 copies 8.
size_t ADecoderOGG::ReadMemory(void* buffer, size_t size, size_t count) {
  if (buffer == nullptr || size == 0 || count == 0) return 0;
  const int64_t left = m_size - m_position;
  // size x count may overflow; what is left bounds the copy anyway.
  const size_t wanted =
      count > static_cast<size_t>(left) / size ? static_cast<size_t>(left) : size * count;
  std::memcpy(buffer, m_copy.get() + m_position, wanted);
  m_position += static_cast<int64_t>(wanted);
  return wanted;
}

int ADecoderOGG::SeekMemory(int64_t offset, int origin) {
  int64_t target = 0;
  switch (origin) {
    case 0:
      target = offset;
      break;
    case 1:
      // Bounding the offset by the size first keeps the sum below from overflowing; the range test
      // after the switch then settles whether the target lies inside the copy.
      if (offset > m_size || offset < -m_size) return -1;
      target = m_position + offset;
      break;
    case 2:
      if (offset < 0 || offset > m_size) return -1;
      target = m_size - offset;
      break;
    default:
      return -1;
  }
  if (target < 0 || target > m_size) return -1;
  m_position = target;
  return 0;
}

long ADecoderOGG::TellMemory() const {
  // The cast loses nothing, since m_size comes from an int and m_position stays within it.
  return static_cast<long>(m_position);
}

void ADecoderOGG::Fail(const char* format, const BLString& url) {
  BLGetConsole()->PrintLog(format, url.GetText());
  StreamClose();
}

bool ADecoderOGG::StreamOpen(const BLString& url) {
  StreamClose();
  BLFileSystem* files = BLFileSystem::GetInstance();
  BLFile* file = files->Open(url.GetText(), BLFM_READ);
  if (file == nullptr) {
    BLGetConsole()->PrintLog("?ADecoderOGG::OpenStream(): failed to open '%s'", url.GetText());
    return false;
  }
  const int size = file->GetSize();
  // At least one byte is requested, so a null pointer here means only that memory ran out. An
  // empty file gets past this point and fails in ov_open_callbacks.
  m_copy.reset(new (std::nothrow) uint8_t[static_cast<size_t>(std::max(size, 1))]);
  if (m_copy == nullptr) {
    files->Close(file);
    Fail("?ADecoderOGG::OpenStream(): failed to precache '%s', out of memory", url);
    return false;
  }
  file->Seek(0, 0);
  const int read = size > 0 ? file->Read(m_copy.get(), size) : 0;
  files->Close(file);
  // A file that delivers less than its size is decoded as far as it goes.
  m_size = read > 0 ? read : 0;
  m_position = 0;

  m_state = std::make_unique<State>();
  const ov_callbacks callbacks = {ReadCallback, SeekCallback, CloseCallback, TellCallback};
  // The library already reads and seeks through the callbacks during this call, so m_copy, m_size
  // and m_position must be set before it. It also keeps the pointer to this object, which
  // therefore has to stay at its address while the stream is open.
  if (ov_open_callbacks(this, &m_state->file, nullptr, 0, callbacks) != 0) {
    // A failed open leaves nothing for ov_clear to free.
    m_state.reset();
    Fail("?ADecoderOGG::OpenStream(): failed to initialize ogg stream of '%s'", url);
    return false;
  }
  m_state->open = true;
  // Scanning a chained file's links can leave vorbisfile's position in a
  // later link; decoding starts at the first.
  ov_raw_seek(&m_state->file, 0);
  // After the rewind, -1 (the current link) means the first one. Its channels and rate become the
  // format that Read holds later links to.
  const vorbis_info* info = ov_info(&m_state->file, -1);
  if (info == nullptr) {
    Fail("?ADecoderOGG::OpenStream(): failed to retrieve information from '%s'", url);
    return false;
  }
  m_channels = info->channels;
  m_samplesPerSecond = static_cast<int>(info->rate);
  m_bitsPerSample = 16;
  m_formatEnded = false;
  return true;
}

void ADecoderOGG::StreamClose() {
  // ov_clear runs CloseCallback, which asks the decoder for its memory, so it has to come before
  // the copy is released. Without an open stream the whole method only resets fields, so repeated
  // calls do no harm.
  if (m_state != nullptr && m_state->open) ov_clear(&m_state->file);
  m_state.reset();
  m_copy.reset();
  m_size = 0;
  m_position = 0;
  m_channels = 0;
  m_samplesPerSecond = 0;
  m_bitsPerSample = 0;
  m_formatEnded = false;
}

int ADecoderOGG::StreamReset() {
  if (m_state == nullptr) return -1;
  // Lets Read decode again after it had stopped at a link in another format.
  m_formatEnded = false;
  const int result = ov_raw_seek(&m_state->file, 0);
  if (result != 0) BLGetConsole()->PrintLog(ResetWarning(result));
  return 0;
}

// One ov_read call may give far less than asked, so the loop goes on until count bytes are there
// or the stream ends. The result is the number of bytes, 0 at the end, or a negative value on
// error, even if some bytes were decoded before it.
int ADecoderOGG::Read(int count, void* buffer) {
  if (m_state == nullptr || buffer == nullptr || count < 0) return -1;
  char* out = static_cast<char*>(buffer);
  int delivered = 0;
  long last = 0;
  while (delivered < count && !m_formatEnded) {
    int link = 0;
    // The arguments 0, 2, 1 ask for little-endian, 16-bit, signed samples, matching the
    // m_bitsPerSample set in StreamOpen.
    last = ov_read(&m_state->file, out + delivered, std::min(GetMaxRead(), count - delivered), 0, 2,
                   1, &link);
    if (last == OV_HOLE || last == OV_EBADLINK) {
      BLGetConsole()->PrintLog("!ADecoderOGG:Read(): error reading corrupt bitstream");
      return -1;
    }
    if (last <= 0) break;
    // A later link in another format would play as noise in this one's
    // format: the stream ends there.
    const vorbis_info* info = ov_info(&m_state->file, link);
    if (info == nullptr || info->channels != m_channels || info->rate != m_samplesPerSecond) {
      // The foreign bytes are in the buffer but not counted in the result. The flag makes further
      // reads return 0 until StreamReset, SetTime or a new open clears it.
      m_formatEnded = true;
      last = 0;
      break;
    }
    delivered += static_cast<int>(last);
  }
  return last < 0 ? static_cast<int>(last) : delivered;
}

bool ADecoderOGG::GetTime(float* seconds) {
  if (m_state == nullptr || seconds == nullptr) return false;
  const double time = ov_time_tell(&m_state->file);
  // vorbisfile reports errors as negative times; the caller's value is then left as it was.
  if (time < 0.0) return false;
  *seconds = static_cast<float>(time);
  return true;
}

bool ADecoderOGG::SetTime(float seconds) {
  if (m_state == nullptr) return false;
  // The target may lie in an earlier link that still has the right format.
  m_formatEnded = false;
  return ov_time_seek(&m_state->file, seconds) == 0;
}

float ADecoderOGG::GetDuration() {
  if (m_state == nullptr) return 0.0f;
  // The -1 sums the length of all links, including one at which Read would stop. An error comes
  // back negative and turns into 0.
  const double total = ov_time_total(&m_state->file, -1);
  return total > 0.0 ? static_cast<float>(total) : 0.0f;
}
