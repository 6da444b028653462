#include "audio_test/AudioFixtures.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace audio_test {

namespace {

void PutU16(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void PutU32(std::string& out, uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

void AppendPage(std::vector<uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::string MakeWav(const WavSpec& spec) {
  const int blockAlign = spec.channels * spec.bitsPerSample / 8;
  std::string body = "WAVE";
  body += "fmt ";
  PutU32(body, static_cast<uint32_t>(16 + spec.extraFormatBytes));
  PutU16(body, 1);
  PutU16(body, static_cast<uint32_t>(spec.channels));
  PutU32(body, static_cast<uint32_t>(spec.samplesPerSecond));
  PutU32(body, static_cast<uint32_t>(spec.samplesPerSecond * blockAlign));
  PutU16(body, static_cast<uint32_t>(blockAlign));
  PutU16(body, static_cast<uint32_t>(spec.bitsPerSample));
  body.append(static_cast<size_t>(spec.extraFormatBytes), '\0');
  if (spec.listChunk) {
    body += "LIST";
    PutU32(body, 10);
    body += "INFOabcdef";
  }
  if (spec.dataChunk) {
    body += "data";
    PutU32(body, static_cast<uint32_t>(spec.declaredDataSize >= 0 ? spec.declaredDataSize
                                                                  : spec.data.size()));
    body += spec.data;
  }
  std::string file = "RIFF";
  PutU32(file, static_cast<uint32_t>(body.size()));
  return file + body;
}

std::string SinePcm16(int channels, int samplesPerSecond, int frames, double hz) {
  std::string out;
  out.reserve(static_cast<size_t>(frames * channels * 2));
  for (int i = 0; i < frames; ++i) {
    const double v = 0.5 * std::sin(2.0 * M_PI * hz * i / samplesPerSecond);
    const auto sample = static_cast<int16_t>(std::lround(v * 32767.0));
    for (int c = 0; c < channels; ++c) PutU16(out, static_cast<uint16_t>(sample));
  }
  return out;
}

std::vector<uint8_t> MakeOgg(int channels, int samplesPerSecond, int frames, double hz,
                             int serial) {
  std::vector<uint8_t> out;
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, channels, samplesPerSecond, 0.1f) != 0) {
    vorbis_info_clear(&info);
    return out;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, serial);
  ogg_packet header, headerComment, headerCode;
  vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &headerComment);
  ogg_stream_packetin(&stream, &headerCode);
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);

  constexpr int kChunk = 1024;
  int written = 0;
  bool ended = false;
  while (!ended) {
    const int n = std::min(kChunk, frames - written);
    if (n > 0) {
      float** buffer = vorbis_analysis_buffer(&dsp, n);
      for (int i = 0; i < n; ++i) {
        const float v =
            static_cast<float>(0.5 * std::sin(2.0 * M_PI * hz * (written + i) / samplesPerSecond));
        for (int c = 0; c < channels; ++c) buffer[c][i] = v;
      }
      vorbis_analysis_wrote(&dsp, n);
      written += n;
    } else {
      vorbis_analysis_wrote(&dsp, 0);
    }
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) {
          AppendPage(out, page);
          if (ogg_page_eos(&page)) ended = true;
        }
      }
    }
  }
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

}  // namespace audio_test
