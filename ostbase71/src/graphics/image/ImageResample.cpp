/*
 * Resamples pixel buffers and converts their depth. The buffer functions take the address of a
 * malloc'ed block, build the result in a new block and swap it in only on success, so a failure
 * leaves the caller's block as it was. ImageResample runs ImageResampleLine over the rows and then
 * over the columns, one channel at a time, using strides to step through the interleaved samples.
 */
#include "ostbase71/graphics/image/ImageResample.h"

#include "graphics/image/ImageFileIO.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Halves round up: ceil(v) unless that lies more than a half above v.
long RoundHalfUp(double v) {
  double c = std::ceil(v);
  return static_cast<long>(c > v + 0.5 ? std::floor(v) : c);
}

// Zero marks a depth that cannot hold heights, which ImageConvertHeightDepth turns into
// IMAGE_ERR_DEPTH.
uint64_t MaxOfDepth(ColorDepth_e d) {
  switch (d) {
    case COLOR_DEPTH_8BPP:
      return 255u;
    case COLOR_DEPTH_16BPP:
      return 65535u;
    case COLOR_DEPTH_32BPP:
      return 4294967295u;
    default:
      return 0;
  }
}

// Samples are stored low byte first, so the loop starts at the highest byte: 0x34 0x12 reads as
// 0x1234.
uint64_t ReadSample(const unsigned char* p, int bytes) {
  uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

void WriteSample(unsigned char* p, int bytes, uint64_t v) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace

void ImageResampleLine(const unsigned char* in, long n, long inStride, unsigned char* out, long m,
                       long outStride) {
  // Lengths below 1 write nothing. Past this point m > n means m is at least 2, so the division by
  // m - 1 cannot be by zero.
  if (n < 1 || m < 1) return;
  if (m == n) {
    for (long i = 0; i < m; ++i) out[i * outStride] = in[i * inStride];
    return;
  }
  if (m > n) {
    // The position grows by repeated addition, as the stored maps were made.
    const double step = static_cast<double>(n - 1) / static_cast<double>(m - 1);
    // Enlarging interpolates between the two neighbours of x and drops the fraction. Two samples 0
    // and 100 stretched to three use step 0.5, so x is 0, 0.5 and 1 and the output is 0, 50, 100.
    double x = 0.0;
    for (long i = 0; i < m; ++i, x += step) {
      long f = static_cast<long>(std::floor(x));
      long c = static_cast<long>(std::ceil(x));
      if (f > n - 1) f = n - 1;
      if (f < 0) f = 0;
      // The repeated addition can carry x slightly past the last sample; reading in[c] would then
      // run off the line.
      if (c > n - 1) {
        out[i * outStride] = in[f * inStride];
      } else {
        double t = x - static_cast<double>(f);
        double v = in[f * inStride] * (1.0 - t) + in[c * inStride] * t;
        out[i * outStride] = static_cast<unsigned char>(static_cast<int>(v));
      }
    }
    return;
  }
  // Shrinking averages a span of samples for each output. Four samples 0, 30, 60, 90 reduced to
  // two use step 1.5: the first span is 0 to 2 and gives 30, the second is 2 to 3 and gives 75.
  // Neighbouring spans share their border sample.
  const double step = static_cast<double>(n - 1) / static_cast<double>(m);
  double x = 0.0;
  for (long i = 0; i < m; ++i) {
    long first = RoundHalfUp(x);
    if (first < 0) first = 0;
    if (first > n - 1) first = n - 1;
    x += step;
    long last = RoundHalfUp(x);
    if (last > n - 1) last = n - 1;
    // Keeps the span at one sample or more, so the divisor below is never zero.
    if (last < first) last = first;
    long sum = 0;
    for (long k = first; k <= last; ++k) sum += in[k * inStride];
    out[i * outStride] = static_cast<unsigned char>(sum / (last - first + 1));
  }
}

long ImageResample(char** buffer, long oldWidth, long oldHeight, long newWidth, long newHeight,
                   int channels) {
  // The intermediate picture already has the new width but still the old height, because rows are
  // done first.
  const int64_t tempBytes = image_io::MapBytes(newWidth, oldHeight, channels);
  const int64_t outBytes = image_io::MapBytes(newWidth, newHeight, channels);
  if (image_io::MapBytes(oldWidth, oldHeight, channels) < 0) return IMAGE_ERR_SIZE_MISMATCH;
  if (tempBytes < 0 || outBytes < 0) {
    // A new side below 1 is a size error; a picture over the buffer limit is reported as out of
    // memory.
    return (newWidth < 1 || newHeight < 1) ? IMAGE_ERR_SIZE_MISMATCH : IMAGE_ERR_OUT_OF_MEMORY;
  }
  if (!buffer || !*buffer) return IMAGE_ERR_SIZE_MISMATCH;
  unsigned char* temp = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(tempBytes)));
  if (!temp) return IMAGE_ERR_OUT_OF_MEMORY;
  unsigned char* result = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(outBytes)));
  if (!result) {
    std::free(temp);
    return IMAGE_ERR_OUT_OF_MEMORY;
  }
  const unsigned char* src = reinterpret_cast<const unsigned char*>(*buffer);
  const long oldRow = oldWidth * channels;
  const long newRow = newWidth * channels;
  for (long y = 0; y < oldHeight; ++y) {
    for (int ch = 0; ch < channels; ++ch) {
      ImageResampleLine(src + y * oldRow + ch, oldWidth, channels, temp + y * newRow + ch, newWidth,
                        channels);
    }
  }
  for (long x = 0; x < newWidth; ++x) {
    for (int ch = 0; ch < channels; ++ch) {
      const long col = x * channels + ch;
      // Here the stride is a whole row, so the line being resampled is one channel of one column.
      ImageResampleLine(temp + col, oldHeight, newRow, result + col, newHeight, newRow);
    }
  }
  std::free(temp);
  std::free(*buffer);
  *buffer = reinterpret_cast<char*>(result);
  return 0;
}

long ImageConvertHeightDepth(char** buffer, long pixelCount, ColorDepth_e from, ColorDepth_e to) {
  const uint64_t fromMax = MaxOfDepth(from);
  const uint64_t toMax = MaxOfDepth(to);
  if (fromMax == 0 || toMax == 0) return IMAGE_ERR_DEPTH;
  // Equal depths leave the buffer alone, and it is not even checked for null.
  if (from == to) return 0;
  const int64_t outBytes = image_io::MapBytes(pixelCount, 1, to);
  if (outBytes < 0 || !buffer || !*buffer) return IMAGE_ERR_OUT_OF_MEMORY;
  unsigned char* result = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(outBytes)));
  if (!result) return IMAGE_ERR_OUT_OF_MEMORY;
  // The ratio is rounded to single precision before it is applied, so 65535
  // at depth 2 becomes 254 at depth 1; stored height maps depend on that.
  const float factor =
      static_cast<float>(static_cast<long double>(toMax) / static_cast<long double>(fromMax));
  const unsigned char* src = reinterpret_cast<const unsigned char*>(*buffer);
  for (long i = 0; i < pixelCount; ++i) {
    const uint64_t v = ReadSample(src + i * static_cast<long>(from), from);
    // Going from 8 to 16 bits the factor is 257, so 200 becomes 51400. The cast below drops any
    // fraction.
    double scaled = static_cast<double>(v) * static_cast<double>(factor);
    uint64_t out = static_cast<uint64_t>(scaled);
    if (out > toMax) out = toMax;
    WriteSample(result + i * static_cast<long>(to), to, out);
  }
  std::free(*buffer);
  *buffer = reinterpret_cast<char*>(result);
  return 0;
}

long ImageConvertToOpacity(char** buffer, long pixelCount, ColorDepth_e from) {
  // The data is already in opacity form, so the buffer is not touched.
  if (from == COLOR_DEPTH_8BPP) return 0;
  if (from != COLOR_DEPTH_16BPP && from != COLOR_DEPTH_24BPP) return IMAGE_ERR_DEPTH;
  if (pixelCount < 1 || !buffer || !*buffer) return IMAGE_ERR_OUT_OF_MEMORY;
  unsigned char* result = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(pixelCount)));
  if (!result) return IMAGE_ERR_OUT_OF_MEMORY;
  const unsigned char* src = reinterpret_cast<const unsigned char*>(*buffer);
  for (long i = 0; i < pixelCount; ++i) {
    if (from == COLOR_DEPTH_16BPP) {
      const unsigned v = image_io::U16(src + 2 * i);
      // Splits the pixel into fields of 5, 6 and 5 bits, each moved to the top of a byte with its
      // low bits left zero. For 0xFFFF that is 248 + 252 + 248 = 748, and a third of it is 249.
      const unsigned grey = ((v >> 8) & 0xF8) + ((v >> 3) & 0xFC) + ((v & 0x1F) << 3);
      result[i] = static_cast<unsigned char>(grey / 3);
    } else {
      const unsigned char* p = src + 3 * i;
      result[i] = static_cast<unsigned char>((p[0] + p[1] + p[2]) / 3);
    }
  }
  std::free(*buffer);
  *buffer = reinterpret_cast<char*>(result);
  return 0;
}
