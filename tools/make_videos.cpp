// Writes the program's videos: tiny MPEG-1 clips, encoded with libavcodec's
// MPEG-1 video encoder, in MPEG-1 program streams (libavformat's "mpeg"
// muxer), and the test clips beside them:
//   Video/Intro.mpg               64 x 48, 12 frames, blue
//   Video/logo_maker.mpg          64 x 48,  8 frames, green
//   Video/logo_publisher.mpg      64 x 48,  8 frames, red
//   Video/logo_publisher_de.mpg   64 x 48,  8 frames, yellow
//   Video/test_16x9.mpg           64 x 36,  8 frames, grey (a 16:9 clip)
//   Video/test_es.m1v             64 x 48,  6 frames, a bare MPEG-1 stream
//   Video/test_mpeg4.mpg          64 x 48,  6 frames, MPEG-4 part 2 video in
//                                 a program stream (a decoder the game refuses)
// at 25 frames a second, every frame a flat colour with a white bar that
// moves one step to the right per frame and a black band over its bottom 8
// rows (so a picture upside down shows). Each file goes through a temporary
// name (ToolFiles.h).
// Usage: make_videos <base data folder>; the folder must exist, "Video" below
// it is made.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/log.h>
}

#include "ToolFiles.h"

namespace {

struct Clip {
  const char* name;
  int width, height, frames;
  uint8_t r, g, b;
  bool programStream;
  AVCodecID codec = AV_CODEC_ID_MPEG1VIDEO;
};

constexpr Clip kClips[] = {
    {"Intro.mpg", 64, 48, 12, 40, 60, 200, true},
    {"logo_maker.mpg", 64, 48, 8, 40, 180, 60, true},
    {"logo_publisher.mpg", 64, 48, 8, 200, 40, 40, true},
    {"logo_publisher_de.mpg", 64, 48, 8, 220, 200, 40, true},
    {"test_16x9.mpg", 64, 36, 8, 128, 128, 128, true},
    {"test_es.m1v", 64, 48, 6, 60, 60, 60, false},
    {"test_mpeg4.mpg", 64, 48, 6, 60, 60, 60, true, AV_CODEC_ID_MPEG4},
};

// Full-range RGB to the studio-range Y, Cb, Cr of BT.601.
void ToYuv(int r, int g, int b, uint8_t& y, uint8_t& cb, uint8_t& cr) {
  y = static_cast<uint8_t>(16 + (66 * r + 129 * g + 25 * b + 128) / 256);
  cb = static_cast<uint8_t>(128 + (-38 * r - 74 * g + 112 * b + 128) / 256);
  cr = static_cast<uint8_t>(128 + (112 * r - 94 * g - 18 * b + 128) / 256);
}

void Paint(AVFrame* frame, const Clip& clip, int index) {
  uint8_t y, cb, cr, white, wcb, wcr;
  ToYuv(clip.r, clip.g, clip.b, y, cb, cr);
  ToYuv(255, 255, 255, white, wcb, wcr);
  const int bar = (index * 4) % clip.width;
  uint8_t black, bcb, bcr;
  ToYuv(0, 0, 0, black, bcb, bcr);
  const int band = clip.height - 8;
  for (int row = 0; row < clip.height; ++row) {
    for (int x = 0; x < clip.width; ++x) {
      const bool inBar = x >= bar && x < bar + 4;
      frame->data[0][row * frame->linesize[0] + x] = row >= band ? black : inBar ? white : y;
    }
  }
  for (int row = 0; row < clip.height / 2; ++row) {
    for (int x = 0; x < clip.width / 2; ++x) {
      const bool inBar = x * 2 >= bar && x * 2 < bar + 4;
      const bool inBand = row * 2 >= band;
      frame->data[1][row * frame->linesize[1] + x] = inBand ? bcb : inBar ? wcb : cb;
      frame->data[2][row * frame->linesize[2] + x] = inBand ? bcr : inBar ? wcr : cr;
    }
  }
}

// Everything the encoding of one clip holds; freed on every path.
struct Encoding {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  uint8_t* bytes = nullptr;
  ~Encoding() {
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    if (format) {
      if (format->pb && !bytes) avio_close_dyn_buf(format->pb, &bytes);
      avformat_free_context(format);
    }
    av_free(bytes);
  }
};

bool Drain(Encoding& e, AVStream* stream) {
  for (;;) {
    const int result = avcodec_receive_packet(e.codec, e.packet);
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
    if (result < 0) return false;
    av_packet_rescale_ts(e.packet, e.codec->time_base, stream->time_base);
    e.packet->stream_index = stream->index;
    if (av_interleaved_write_frame(e.format, e.packet) < 0) return false;
  }
}

// The clip's file bytes; false when the encoder or the muxer fails.
bool Encode(const Clip& clip, tools::Bytes& out) {
  Encoding e;
  const char* muxer = clip.programStream ? "mpeg" : "mpeg1video";
  if (avformat_alloc_output_context2(&e.format, nullptr, muxer, nullptr) < 0) return false;
  const AVCodec* encoder = avcodec_find_encoder(clip.codec);
  if (encoder == nullptr) return false;
  AVStream* stream = avformat_new_stream(e.format, nullptr);
  e.codec = avcodec_alloc_context3(encoder);
  e.frame = av_frame_alloc();
  e.packet = av_packet_alloc();
  if (!stream || !e.codec || !e.frame || !e.packet) return false;

  e.codec->width = clip.width;
  e.codec->height = clip.height;
  e.codec->time_base = AVRational{1, 25};
  e.codec->framerate = AVRational{25, 1};
  e.codec->pix_fmt = AV_PIX_FMT_YUV420P;
  e.codec->gop_size = 4;
  e.codec->max_b_frames = 0;
  e.codec->bit_rate = 400000;
  e.codec->flags |= AV_CODEC_FLAG_BITEXACT;
  if (e.format->oformat->flags & AVFMT_GLOBALHEADER) e.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(e.codec, encoder, nullptr) < 0) return false;
  if (avcodec_parameters_from_context(stream->codecpar, e.codec) < 0) return false;
  stream->time_base = e.codec->time_base;
  e.format->flags |= AVFMT_FLAG_BITEXACT;

  if (avio_open_dyn_buf(&e.format->pb) < 0) return false;
  if (avformat_write_header(e.format, nullptr) < 0) return false;

  e.frame->format = e.codec->pix_fmt;
  e.frame->width = clip.width;
  e.frame->height = clip.height;
  if (av_frame_get_buffer(e.frame, 0) < 0) return false;
  for (int i = 0; i < clip.frames; ++i) {
    if (av_frame_make_writable(e.frame) < 0) return false;
    Paint(e.frame, clip, i);
    e.frame->pts = i;
    if (avcodec_send_frame(e.codec, e.frame) < 0 || !Drain(e, stream)) return false;
  }
  if (avcodec_send_frame(e.codec, nullptr) < 0 || !Drain(e, stream)) return false;
  if (av_write_trailer(e.format) < 0) return false;

  const int size = avio_close_dyn_buf(e.format->pb, &e.bytes);
  e.format->pb = nullptr;
  if (size <= 0) return false;
  out.assign(e.bytes, e.bytes + size);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_videos <base data folder>\n");
    return 2;
  }
  av_log_set_level(AV_LOG_ERROR);
  const std::filesystem::path folder = std::filesystem::path(argv[1]) / "Video";
  std::error_code ec;
  std::filesystem::create_directory(folder, ec);
  if (ec) {
    std::fprintf(stderr, "make_videos: cannot write %s: %s\n", folder.c_str(),
                 ec.message().c_str());
    return 1;
  }
  for (const Clip& clip : kClips) {
    tools::Bytes bytes;
    if (!Encode(clip, bytes)) {
      std::fprintf(stderr, "make_videos: cannot encode %s\n", clip.name);
      return 1;
    }
    const std::filesystem::path path = folder / clip.name;
    if (!tools::WriteReplacing(path, bytes.data(), bytes.size())) {
      std::fprintf(stderr, "make_videos: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
