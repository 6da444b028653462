#include "video/VTextureRenderer.h"

#include <chrono>
#include <cstring>
#include <limits>
#include <new>
#include <system_error>
#include <vector>

#include "baselib/files/BLFile.h"
#include "baselib/files/BLFileSystem.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

namespace {

using Clock = std::chrono::steady_clock;

// The demuxers and decoders the game's videos need: MPEG-1/2 program
// streams ("mpeg") and elementary streams ("mpegvideo") with MPEG-1/2 video.
constexpr const char* kAllowedFormats = "mpeg,mpegvideo";
constexpr const char* kAllowedDecoders = "mpeg1video,mpeg2video";
constexpr int kIoBufferSize = 32 * 1024;
// The largest frame accepted; MPEG-2 reaches 16383 x 16383, the game's
// videos stay far below.
constexpr int kMaxDimension = 4096;
constexpr int64_t kMaxPixels = int64_t{kMaxDimension} * kMaxDimension;

// FFmpeg's own messages stay quiet: every failure is reported through the
// console with the step and the error code.
void QuietLibraries() {
  static const bool quiet = [] {
    av_log_set_level(AV_LOG_QUIET);
    return true;
  }();
  (void)quiet;
}

}  // namespace

// What the decoder thread owns once Open has built it. The file was read
// into memory at Open, so the thread never reaches a file system device.
struct VTextureRenderer::Decoder {
  BLFile* file = nullptr;
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwsContext* scaler = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int stream = -1;
  double timeBase = 0.0;
  int64_t startTime = AV_NOPTS_VALUE;
  bool draining = false;

  ~Decoder() {
    av_frame_free(&frame);
    av_packet_free(&packet);
    sws_freeContext(scaler);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    if (io) {
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
    if (file) BLFileSystem::GetInstance()->Close(file);
  }

  static int ReadPacket(void* opaque, uint8_t* buffer, int size) {
    BLFile* file = static_cast<BLFile*>(opaque);
    const int read = file->Read(buffer, size);
    if (read < 0 || file->HasError()) return AVERROR(EIO);
    return read == 0 ? AVERROR_EOF : read;
  }

  static int64_t Seek(void* opaque, int64_t offset, int whence) {
    BLFile* file = static_cast<BLFile*>(opaque);
    const int64_t size = file->GetSize();
    if (whence & AVSEEK_SIZE) return size;
    int64_t target = 0;
    switch (whence & ~AVSEEK_FORCE) {
      case SEEK_SET:
        target = offset;
        break;
      case SEEK_CUR:
        target = file->GetPosition() + offset;
        break;
      case SEEK_END:
        target = size + offset;
        break;
      default:
        return AVERROR(EINVAL);
    }
    if (target < 0 || target > size) return AVERROR(EINVAL);
    // BLFile's origin 0 is the start.
    return file->Seek(static_cast<int>(target), 0);
  }

  // The next decoded frame of the stream into frame; false at the end of
  // the stream or when the decoder gives up on it. Packets of other streams
  // and packets the decoder refuses are passed over.
  bool Next() {
    for (;;) {
      const int result = avcodec_receive_frame(codec, frame);
      if (result >= 0) return true;
      if (result != AVERROR(EAGAIN) || draining) return false;
      if (av_read_frame(format, packet) < 0) {
        draining = true;  // the end, or a damaged stream: drain the decoder
        avcodec_send_packet(codec, nullptr);
        continue;
      }
      if (packet->stream_index == stream) avcodec_send_packet(codec, packet);
      av_packet_unref(packet);
    }
  }

  // Back to the start of the stream with an empty decoder.
  void Rewind() {
    if (av_seek_frame(format, stream, startTime == AV_NOPTS_VALUE ? 0 : startTime,
                      AVSEEK_FLAG_BACKWARD) < 0) {
      avio_seek(io, 0, SEEK_SET);
      avformat_flush(format);
    }
    avcodec_flush_buffers(codec);
    draining = false;
  }

  // Seconds of the frame's presentation time from the start of the stream.
  double FrameTime(const AVFrame* f) const {
    int64_t pts = f->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) return -1.0;
    if (startTime != AV_NOPTS_VALUE) pts -= startTime;
    return static_cast<double>(pts) * timeBase;
  }
};

VTextureRenderer::VTextureRenderer(int width, int height)
    : m_width(width), m_height(height), m_pitch(PitchOf(width)) {
  m_staging.assign(static_cast<size_t>(m_pitch) * static_cast<size_t>(m_height), 0);
}

VTextureRenderer::~VTextureRenderer() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_quit = true;
  }
  m_wake.notify_all();
  if (m_thread.joinable()) m_thread.join();
  m_decoder.reset();
}

std::unique_ptr<VTextureRenderer> VTextureRenderer::Open(const char* videoFile, OpenError& error) {
  QuietLibraries();
  auto fail = [&error](Step step, int code) {
    error.step = step;
    error.code = code;
    return nullptr;
  };

  auto decoder = std::unique_ptr<Decoder>(new (std::nothrow) Decoder);
  if (!decoder) return fail(kStepContext, AVERROR(ENOMEM));
  decoder->format = avformat_alloc_context();
  uint8_t* ioBuffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
  if (decoder->format == nullptr || ioBuffer == nullptr) {
    av_free(ioBuffer);
    return fail(kStepContext, AVERROR(ENOMEM));
  }

  BLFileSystem* files = BLFileSystem::GetInstance();
  decoder->file = videoFile ? files->Open(videoFile, BLFM_READ) : nullptr;
  if (decoder->file == nullptr || decoder->file->HasError()) {
    av_free(ioBuffer);
    return fail(kStepSource, AVERROR(ENOENT));
  }
  // Served from memory from here on, so that the decoder thread reads
  // without calling a device; an empty file is not a video.
  if (!decoder->file->LoadIntoMemory()) {
    av_free(ioBuffer);
    return fail(kStepSource, AVERROR_INVALIDDATA);
  }
  decoder->io = avio_alloc_context(ioBuffer, kIoBufferSize, 0, decoder->file, &Decoder::ReadPacket,
                                   nullptr, &Decoder::Seek);
  if (decoder->io == nullptr) {
    av_free(ioBuffer);
    return fail(kStepContext, AVERROR(ENOMEM));
  }

  AVFormatContext* format = decoder->format;
  format->pb = decoder->io;
  format->flags |= AVFMT_FLAG_CUSTOM_IO;
  format->format_whitelist = av_strdup(kAllowedFormats);
  format->codec_whitelist = av_strdup(kAllowedDecoders);
  if (format->format_whitelist == nullptr || format->codec_whitelist == nullptr)
    return fail(kStepContext, AVERROR(ENOMEM));
  // avformat_open_input frees the context when it fails.
  int result = avformat_open_input(&decoder->format, nullptr, nullptr, nullptr);
  if (result < 0) return fail(kStepSource, result);

  // The probing decoders get the same size limit as ours, so a damaged
  // header cannot make them allocate pictures of any size.
  std::vector<AVDictionary*> probeOptions(decoder->format->nb_streams, nullptr);
  for (AVDictionary*& options : probeOptions)
    av_dict_set_int(&options, "max_pixels", kMaxPixels, 0);
  result = avformat_find_stream_info(decoder->format, probeOptions.data());
  for (AVDictionary*& options : probeOptions) av_dict_free(&options);
  if (result < 0) return fail(kStepStream, result);
  result = av_find_best_stream(decoder->format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (result < 0) return fail(kStepStream, result);
  decoder->stream = result;
  for (unsigned i = 0; i < decoder->format->nb_streams; ++i) {
    if (static_cast<int>(i) != decoder->stream)
      decoder->format->streams[i]->discard = AVDISCARD_ALL;
  }
  const AVStream* stream = decoder->format->streams[decoder->stream];
  const AVCodecParameters* parameters = stream->codecpar;

  if (parameters->codec_id != AV_CODEC_ID_MPEG1VIDEO &&
      parameters->codec_id != AV_CODEC_ID_MPEG2VIDEO)
    return fail(kStepDecoder, AVERROR_DECODER_NOT_FOUND);
  const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
  if (codec == nullptr) return fail(kStepDecoder, AVERROR_DECODER_NOT_FOUND);

  decoder->codec = avcodec_alloc_context3(codec);
  if (decoder->codec == nullptr) return fail(kStepConnect, AVERROR(ENOMEM));
  result = avcodec_parameters_to_context(decoder->codec, parameters);
  if (result < 0) return fail(kStepConnect, result);
  decoder->codec->thread_count = 1;
  decoder->codec->max_pixels = kMaxPixels;
  result = avcodec_open2(decoder->codec, codec, nullptr);
  if (result < 0) return fail(kStepConnect, result);

  const int width = decoder->codec->width, height = decoder->codec->height;
  if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension ||
      decoder->codec->pix_fmt == AV_PIX_FMT_NONE)
    return fail(kStepConnect, AVERROR_INVALIDDATA);
  decoder->scaler = sws_getContext(width, height, decoder->codec->pix_fmt, width, height,
                                   AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr, nullptr);
  decoder->packet = av_packet_alloc();
  decoder->frame = av_frame_alloc();
  if (decoder->scaler == nullptr) return fail(kStepConnect, AVERROR(EINVAL));
  if (decoder->packet == nullptr || decoder->frame == nullptr)
    return fail(kStepConnect, AVERROR(ENOMEM));
  decoder->timeBase = av_q2d(stream->time_base);
  decoder->startTime = stream->start_time;

  std::unique_ptr<VTextureRenderer> renderer(new (std::nothrow) VTextureRenderer(width, height));
  if (!renderer) return fail(kStepContext, AVERROR(ENOMEM));
  renderer->m_decoder = std::move(decoder);
  return renderer;
}

int VTextureRenderer::Run() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_running = true;
  }
  if (m_decoder && !m_thread.joinable()) {
    try {
      m_thread = std::thread(&VTextureRenderer::DecoderLoop, this);
    } catch (const std::system_error& e) {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_running = false;
      return AVERROR(e.code().value() ? e.code().value() : EAGAIN);
    }
  }
  m_wake.notify_all();
  return 0;
}

void VTextureRenderer::Pause() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_running = false;
  }
  m_wake.notify_all();
}

void VTextureRenderer::Rewind() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rewindAsked = true;
  }
  m_wake.notify_all();
}

int VTextureRenderer::TakeEvent() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_events.empty()) return kEventNone;
  const int event = m_events.front();
  m_events.pop_front();
  return event;
}

void VTextureRenderer::PostComplete() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_events.push_back(kEventComplete);
}

bool VTextureRenderer::Deliver(const uint8_t* frame) {
  if (m_pending.load(std::memory_order_acquire)) {
    m_dropped.fetch_add(1, std::memory_order_relaxed);
    return false;
  }
  std::memcpy(m_staging.data(), frame, m_staging.size());
  m_pending.store(true, std::memory_order_release);
  m_handed.fetch_add(1, std::memory_order_relaxed);
  return true;
}

const uint8_t* VTextureRenderer::PendingFrame() const {
  return m_pending.load(std::memory_order_acquire) ? m_staging.data() : nullptr;
}

void VTextureRenderer::ReleaseFrame() {
  m_pending.store(false, std::memory_order_release);
}

bool VTextureRenderer::Convert() {
  Decoder& d = *m_decoder;
  // A frame of another size or layout than the stream's (a damaged stream)
  // is passed over rather than scaled into the buffer.
  if (d.frame->width != m_width || d.frame->height != m_height ||
      d.frame->format != d.codec->pix_fmt)
    return false;
  // Rows bottom first: start at the last row and step backwards.
  uint8_t* bottom = m_staging.data() + static_cast<size_t>(m_height - 1) * m_pitch;
  uint8_t* planes[4] = {bottom, nullptr, nullptr, nullptr};
  int strides[4] = {-m_pitch, 0, 0, 0};
  return sws_scale(d.scaler, d.frame->data, d.frame->linesize, 0, m_height, planes, strides) ==
         m_height;
}

int VTextureRenderer::DecodeFrames(int maxFrames) {
  if (!m_decoder || m_thread.joinable()) return 0;
  int frames = 0;
  while (frames < maxFrames && m_decoder->Next()) {
    Convert();
    av_frame_unref(m_decoder->frame);
    ++frames;
  }
  return frames;
}

void VTextureRenderer::DecoderLoop() {
  Decoder& d = *m_decoder;
  // Wall-clock time of presentation time 0; set again at the first frame
  // after a start, a resume or a rewind, so that frame is due at once.
  Clock::time_point origin = Clock::now();
  bool resync = true;
  bool ended = false;
  double lastTime = 0.0;

  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    m_wake.wait(lock, [&] { return m_quit || m_rewindAsked || (m_running && !ended); });
    if (m_quit) return;
    if (m_rewindAsked) {
      m_rewindAsked = false;
      lock.unlock();
      d.Rewind();
      ended = false;
      resync = true;
      lastTime = 0.0;
      m_rewinds.fetch_add(1);
      lock.lock();
      continue;
    }
    lock.unlock();

    if (!d.Next()) {
      // Drained, or a stream that cannot be decoded further: complete.
      ended = true;
      lock.lock();
      m_events.push_back(kEventComplete);
      continue;
    }

    double time = d.FrameTime(d.frame);
    if (time < lastTime) time = lastTime;  // no time, or one running backwards
    lastTime = time;
    const auto at =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(time));
    if (resync) {
      origin = Clock::now() - at;
      resync = false;
    }
    const Clock::time_point due = origin + at;

    lock.lock();
    // Wait for the frame's time; a stop, pause or rewind breaks the wait,
    // and after a pause the frame is shown at once.
    bool paused = false;
    while (!m_quit && !m_rewindAsked) {
      if (!m_running) {
        paused = true;
        m_wake.wait(lock, [&] { return m_quit || m_rewindAsked || m_running; });
        continue;
      }
      if (paused || m_wake.wait_until(lock, due) == std::cv_status::timeout) break;
    }
    if (paused) resync = true;
    if (m_quit || m_rewindAsked) {
      av_frame_unref(d.frame);
      if (m_quit) return;
      continue;
    }
    lock.unlock();

    if (m_pending.load(std::memory_order_acquire)) {
      m_dropped.fetch_add(1, std::memory_order_relaxed);
    } else if (Convert()) {
      m_pending.store(true, std::memory_order_release);
      m_handed.fetch_add(1, std::memory_order_relaxed);
    }
    av_frame_unref(d.frame);
    lock.lock();
  }
}
