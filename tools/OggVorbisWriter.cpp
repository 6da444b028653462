/*
 * Pulls samples from a callback, encodes them in chunks and collects the finished Ogg pages in
 * memory. Samples pass through the analysis state into blocks, then packets, then pages. The three
 * header packets go through the same stream before any audio does.
 */
#include "OggVorbisWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace tools {

namespace {

void AppendPage(std::vector<uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<uint8_t> EncodeOggVorbis(int channels, int rate, int frames, float quality, int serial,
                                     const SampleFunction& sample) {
  std::vector<uint8_t> out;
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
    vorbis_info_clear(&info);
    return out;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, serial);
  ogg_packet headers[3];
  vorbis_analysis_headerout(&dsp, &comment, &headers[0], &headers[1], &headers[2]);
  for (ogg_packet& header : headers) ogg_stream_packetin(&stream, &header);
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);

  constexpr int kChunk = 1024;
  bool ended = false;
  // The loop ends on the page marked as the stream's last, not on the frame count. 2500 frames go
  // in as 1024, 1024 and 452, then a count of 0.
  for (int written = 0; !ended;) {
    // A chunk of frames, or none: the end of the input.
    const int count = std::max(0, std::min(kChunk, frames - written));
    if (count > 0) {
      float** buffer = vorbis_analysis_buffer(&dsp, count);
      for (int c = 0; c < channels; ++c) {
        // Within a chunk the callback gets all frames of one channel before the next channel's, so
        // frame numbers jump back between channels.
        for (int i = 0; i < count; ++i) buffer[c][i] = sample(written + i, c);
      }
      written += count;
    }
    // A count of 0 tells the library that the input is over, which makes it mark the final packet.
    vorbis_analysis_wrote(&dsp, count);
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) {
          AppendPage(out, page);
          ended = ended || ogg_page_eos(&page) != 0;
        }
      }
    }
  }
  // Released in reverse order of setup, since the later states refer to the earlier ones.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

}  // namespace tools
