// Loading 2048 x 2048 pictures through Image_cl from an in-memory stream,
// each format beside a reference run in the same process: a plain row copy
// (BMP), a plain run-length loop (TGA), libpng and libjpeg decoding the same
// file straight into a buffer (PNG, JPEG), and writing the decoded bytes into
// fresh blocks (DXT1, the floor any decoder pays). Every reference allocates
// its output each iteration, as a load does. Bytes processed are the bytes of
// the decoded maps; the "ratio" counter of a load is its time per iteration
// over its reference's.
#include "ostbase71/graphics/image/Image_cl.h"

#include "ostbase71_test/MemoryStreams.h"

#include <benchmark/benchmark.h>

#include <jpeglib.h>
#include <png.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using test_support::Bytes;
using test_support::MemoryInStream;
using test_support::MemoryOutStream;

constexpr int kSide = 2048;
// The 64-bit operand carries over to the sizes and offsets derived from it: 4,194,304 pixels, or
// 12,582,912 bytes at three bytes each.
constexpr int64_t kPixels = int64_t{kSide} * kSide;

void Put16(unsigned char* p, unsigned v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
// Low byte first whatever the host's byte order, as the DDS header needs: 0x81007 is written as 07
// 10 08 00.
void Put32(unsigned char* p, uint32_t v) {
  Put16(p, v & 0xFFFF);
  Put16(p + 2, v >> 16);
}

// A texture-like picture, blue first: flat bands of a quantised gradient (the
// runs a run-length coder finds in real art) with a noisy quarter.
const Bytes& Picture() {
  static const Bytes picture = [] {
    Bytes p(static_cast<size_t>(kPixels * 3));
    uint32_t seed = 12345;
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        unsigned char* px = &p[static_cast<size_t>((int64_t{y} * kSide + x) * 3)];
        seed = seed * 1664525u + 1013904223u;
        // Taken from the top byte, because the low bits of such a sequence repeat in short cycles.
        // The noise is 0 to 31.
        const unsigned noise = (x < kSide / 2 && y < kSide / 2) ? (seed >> 24) & 0x1F : 0;
        // No sum leaves the byte: x = 2047 gives 85 * 3 = 255 without noise, and in the noisy
        // quarter x = 1023 gives at most 42 * 3 + 31 = 157.
        px[0] = static_cast<unsigned char>((x / 24) * 3 + noise);
        px[1] = static_cast<unsigned char>((y / 24) * 3 + noise);
        px[2] = static_cast<unsigned char>(((x + y) / 48) * 2);
      }
    }
    return p;
  }();
  return picture;
}

// The picture as the library's own writer saves it.
template <class Save>
Bytes SaveWith(Save save) {
  Image_cl image;
  image.AddColorMap(kSide, kSide, COLOR_DEPTH_24BPP,
                    reinterpret_cast<char*>(const_cast<unsigned char*>(Picture().data())));
  Bytes out;
  // With deleteOnClose, Close both hands the bytes to out through the callback and ends the
  // stream's life: nothing may use the pointer afterwards, and out must still be alive then.
  MemoryOutStream* stream = new MemoryOutStream(
      {.onClose = [&out](const std::string&, const Bytes& b) { out = b; }, .deleteOnClose = true});
  save(image, stream);
  stream->Close();
  return out;
}

const Bytes& BmpFile() {
  static const Bytes file =
      SaveWith([](Image_cl& image, IVFileOutStream* out) { image.SaveBMP(out); });
  return file;
}

const Bytes& JpegFile() {
  static const Bytes file =
      SaveWith([](Image_cl& image, IVFileOutStream* out) { image.SaveJPEG(out, 90); });
  return file;
}

void AppendToBytes(png_structp png, png_bytep data, png_size_t length) {
  Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
// Given to libpng in place of null, for which it would fall back to flushing the io pointer as a
// stdio file, and here that pointer is a Bytes.
void NoFlush(png_structp) {}

// 8-bit RGB without interlace, at libpng's default compression.
const Bytes& PngFile() {
  static const Bytes file = [] {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, AppendToBytes, NoFlush);
    png_set_IHDR(png, info, kSide, kSide, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The picture's rows are blue first while PNG stores red first; without the swap the two
    // colours would be exchanged.
    png_set_bgr(png);
    png_write_info(png, info);
    for (int y = 0; y < kSide; ++y) {
      png_write_row(png, Picture().data() + int64_t{y} * kSide * 3);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
  }();
  return file;
}

// 32 bits, run-length coded, rows from the top; packets run across rows.
const Bytes& TgaFile() {
  static const Bytes file = [] {
    // The 18-byte header. Fields not set below stay zero, which means no image id and no palette,
    // so the packets start at byte 18, where BM_TgaRleLoop begins to read.
    Bytes out(18, 0);
    out[2] = 10;
    Put16(&out[12], kSide);
    Put16(&out[14], kSide);
    out[16] = 32;
    out[17] = 0x28;
    std::vector<uint32_t> px(static_cast<size_t>(kPixels));
    for (int64_t i = 0; i < kPixels; ++i) {
      const unsigned char* c = &Picture()[static_cast<size_t>(3 * i)];
      // Blue in the lowest byte, a constant opacity of 200 in the highest. putPixel writes the low
      // byte first, so the file holds blue, green, red, opacity, and pixels compare equal whenever
      // their colours do.
      px[static_cast<size_t>(i)] = c[0] | (c[1] << 8) | (c[2] << 16) | (uint32_t{200} << 24);
    }
    auto putPixel = [&out](uint32_t v) {
      for (int k = 0; k < 4; ++k) out.push_back(static_cast<unsigned char>(v >> (8 * k)));
    };
    int64_t i = 0;
    while (i < kPixels) {
      // A run packet holds 2 to 128 equal pixels and stores the count less one under the high bit:
      // 2 pixels give 0x81, 128 give 0xFF.
      int64_t run = 1;
      while (i + run < kPixels && run < 128 && px[i + run] == px[i]) ++run;
      if (run > 1) {
        out.push_back(static_cast<unsigned char>(0x80 | (run - 1)));
        putPixel(px[i]);
        i += run;
        continue;
      }
      // Collects unequal neighbours, up to 128. For A B C C the scan stops at n = 3, where the
      // second C matches the first, and the step back to 2 leaves both C for a run packet. n stays
      // at least 1, so the outer loop advances.
      int64_t n = 1;
      while (i + n < kPixels && n < 128 && px[i + n] != px[i + n - 1]) ++n;
      if (i + n < kPixels && n > 1) --n;  // leave the pixel that starts a run
      out.push_back(static_cast<unsigned char>(n - 1));
      for (int64_t k = 0; k < n; ++k) putPixel(px[i + k]);
      i += n;
    }
    return out;
  }();
  return file;
}

// DXT1 without mip levels; the blocks mix both colour modes.
const Bytes& DdsFile() {
  static const Bytes file = [] {
    // A block covers 4 x 4 pixels in 8 bytes: 512 * 512 = 262,144 blocks, or 2,097,152 bytes after
    // the 128 bytes of magic and header.
    const int64_t blocks = int64_t{kSide / 4} * (kSide / 4);
    Bytes out(static_cast<size_t>(128 + blocks * 8), 0);
    unsigned char* h = out.data();
    std::memcpy(h, "DDS ", 4);
    Put32(h + 4, 124);
    Put32(h + 8, 0x81007);
    Put32(h + 12, kSide);
    Put32(h + 16, kSide);
    Put32(h + 20, static_cast<uint32_t>(blocks * 8));
    Put32(h + 76, 32);
    Put32(h + 80, 0x4);
    std::memcpy(h + 84, "DXT1", 4);
    Put32(h + 108, 0x1000);
    uint32_t seed = 777;
    for (int64_t b = 0; b < blocks; ++b) {
      unsigned char* p = h + 128 + 8 * b;
      for (int k = 0; k < 8; ++k) {
        // Any eight bytes form a valid block. Its first two 16-bit words are the end colours, and
        // their order chooses between four colours and three plus transparency, so random bytes
        // yield both.
        seed = seed * 1664525u + 1013904223u;
        p[k] = static_cast<unsigned char>(seed >> 24);
      }
    }
    return out;
  }();
  return file;
}

// Keyed by the row name that a reference and its load share, and kept across benchmarks until the
// process ends.
std::map<std::string, double>& ReferenceSeconds() {
  static std::map<std::string, double> seconds;
  return seconds;
}

// Runs body once per iteration; records (reference) or reports (load) the
// time per iteration.
template <class Body>
void Measure(benchmark::State& state, const char* row, bool reference, int64_t mapBytes,
             Body body) {
  // Wall time over the whole loop: whatever body does counts, allocation and release included.
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) body(state);
  const double perIteration =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
      static_cast<double>(state.iterations());
  state.SetBytesProcessed(state.iterations() * mapBytes);
  if (reference) {
    // The library may call a benchmark several times while it settles on an iteration count. Each
    // call overwrites the entry, so the load divides by the last one.
    ReferenceSeconds()[row] = perIteration;
  } else if (ReferenceSeconds().count(row) && ReferenceSeconds()[row] > 0.0) {
    // Reached only when the row's reference has run in this process; a load selected alone by a
    // filter reports no ratio.
    state.counters["ratio"] = perIteration / ReferenceSeconds()[row];
  }
}

// Both the stream and the image are local, so each iteration starts anew and pays for their
// release as well. A nonzero result from either call counts as failure; UnpackRawMaps runs only
// when raw is set.
void LoadImage(benchmark::State& state, const Bytes& file, const char* name, bool raw) {
  MemoryInStream in(file.data(), file.size(), {.name = name});
  Image_cl image;
  if (image.Load(&in) != 0 || (raw && image.UnpackRawMaps(1) != 0)) {
    state.SkipWithError("the load failed");
    return;
  }
  benchmark::DoNotOptimize(image.GetWidth());
}

// ---- BMP

void BM_BmpRowCopy(benchmark::State& state) {
  // Fetched before Measure, so that building the file on the first call stays out of the time.
  const Bytes& file = BmpFile();
  Measure(state, "bmp", true, kPixels * 3, [&file](benchmark::State&) {
    char* map = static_cast<char*>(std::malloc(static_cast<size_t>(kPixels * 3)));
    // 6,144 bytes, a multiple of four, so the file's rows carry no padding.
    const int64_t row = int64_t{kSide} * 3;
    for (int y = 0; y < kSide; ++y) {
      // BMP rows run from the bottom up, after 54 bytes of headers: output row 0 comes from file
      // row 2047.
      std::memcpy(map + y * row, file.data() + 54 + (kSide - 1 - y) * row, row);
    }
    benchmark::DoNotOptimize(map);
    std::free(map);
  });
}

void BM_BmpLoad(benchmark::State& state) {
  Measure(state, "bmp", false, kPixels * 3,
          [](benchmark::State& s) { LoadImage(s, BmpFile(), "p.bmp", false); });
}

// ---- TGA

void BM_TgaRleLoop(benchmark::State& state) {
  const Bytes& file = TgaFile();
  Measure(state, "tga", true, kPixels * 4, [&file](benchmark::State&) {
    unsigned char* out = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(kPixels * 4)));
    const unsigned char* p = file.data() + 18;
    int64_t done = 0;
    // The packets of TgaFile add up to exactly kPixels, so the last one ends where the output
    // does.
    while (done < kPixels) {
      // The count is read before p moves past the packet's first byte: 0x81 means one pixel
      // repeated twice, 0x01 two pixels stored in full.
      const int count = (*p & 0x7F) + 1;
      if (*p++ & 0x80) {
        for (int k = 0; k < count; ++k) std::memcpy(out + 4 * (done + k), p, 4);
        p += 4;
      } else {
        std::memcpy(out + 4 * done, p, static_cast<size_t>(4 * count));
        p += 4 * count;
      }
      done += count;
    }
    benchmark::DoNotOptimize(out);
    std::free(out);
  });
}

void BM_TgaRleLoad(benchmark::State& state) {
  Measure(state, "tga", false, kPixels * 4,
          [](benchmark::State& s) { LoadImage(s, TgaFile(), "p.tga", false); });
}

// ---- PNG

struct PngMemory {
  // Borrowed, not owned. pos never passes size, because ReadFromMemory checks before it advances.
  const unsigned char* data;
  size_t size;
  size_t pos;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
  PngMemory* m = static_cast<PngMemory*>(png_get_io_ptr(png));
  // png_error does not return: it jumps to the setjmp in BM_PngLibpng, so the copy is not reached.
  if (m->size - m->pos < length) png_error(png, "short");
  std::memcpy(out, m->data + m->pos, length);
  m->pos += length;
}

void BM_PngLibpng(benchmark::State& state) {
  const Bytes& file = PngFile();
  Measure(state, "png", true, kPixels * 3, [&file](benchmark::State& s) {
    PngMemory m{file.data(), file.size(), 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    unsigned char* map = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(kPixels * 3)));
    std::vector<png_bytep> rows(kSide);
    // libpng reports errors by jumping back here with a nonzero value. map and rows exist before
    // this point, so both paths reach the release below.
    if (setjmp(png_jmpbuf(png))) {
      s.SkipWithError("libpng failed");
    } else {
      png_set_read_fn(png, &m, ReadFromMemory);
      png_read_info(png, info);
      png_set_bgr(png);
      // Brings the row layout in line with the transformation set above, and so has to precede the
      // reading of rows.
      png_read_update_info(png, info);
      for (int y = 0; y < kSide; ++y) rows[y] = map + int64_t{y} * kSide * 3;
      png_read_image(png, rows.data());
    }
    png_destroy_read_struct(&png, &info, nullptr);
    benchmark::DoNotOptimize(map);
    std::free(map);
  });
}

void BM_PngLoad(benchmark::State& state) {
  Measure(state, "png", false, kPixels * 3,
          [](benchmark::State& s) { LoadImage(s, PngFile(), "p.png", false); });
}

// ---- JPEG

void BM_JpegLibjpeg(benchmark::State& state) {
  const Bytes& file = JpegFile();
  Measure(state, "jpeg", true, kPixels * 3, [&file](benchmark::State&) {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    // The standard handler ends the process on a fatal error, so there is no failure branch here.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&cinfo, TRUE);
    // An extension of libjpeg-turbo. It must be set after jpeg_read_header, which fills in the
    // default, and before decompression starts.
    cinfo.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&cinfo);
    unsigned char* map = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(kPixels * 3)));
    JSAMPROW rows[16];
    while (cinfo.output_scanline < cinfo.output_height) {
      const JDIMENSION y = cinfo.output_scanline;
      const JDIMENSION n = cinfo.output_height - y < 16 ? cinfo.output_height - y : 16;
      for (JDIMENSION k = 0; k < n; ++k) rows[k] = map + int64_t{y + k} * kSide * 3;
      // May deliver fewer than n rows, so the loop goes by output_scanline, which the library
      // advances, and the next pass asks for the rest.
      jpeg_read_scanlines(&cinfo, rows, n);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    benchmark::DoNotOptimize(map);
    std::free(map);
  });
}

void BM_JpegLoad(benchmark::State& state) {
  Measure(state, "jpeg", false, kPixels * 3,
          [](benchmark::State& s) { LoadImage(s, JpegFile(), "p.jpg", false); });
}

// ---- DXT1

void BM_Dxt1WriteOutput(benchmark::State& state) {
  // Three bytes of colour and one of opacity per pixel, the same total as the load reports.
  Measure(state, "dxt1", true, kPixels * 4, [](benchmark::State&) {
    char* colour = static_cast<char*>(std::malloc(static_cast<size_t>(kPixels * 3)));
    char* opacity = static_cast<char*>(std::malloc(static_cast<size_t>(kPixels)));
    // Writing makes the system supply the pages, which malloc alone may put off. With zero as the
    // value a compiler could merge malloc and memset into calloc, which may leave the pages
    // untouched.
    std::memset(colour, 1, static_cast<size_t>(kPixels * 3));
    std::memset(opacity, 1, static_cast<size_t>(kPixels));
    // Without this the compiler may drop writes to memory that is freed unread.
    benchmark::DoNotOptimize(colour);
    benchmark::DoNotOptimize(opacity);
    std::free(colour);
    std::free(opacity);
  });
}

// The load leaves the blocks raw; decoding them is part of the measured work.
void BM_Dxt1LoadAndDecode(benchmark::State& state) {
  Measure(state, "dxt1", false, kPixels * 4,
          [](benchmark::State& s) { LoadImage(s, DdsFile(), "p.dds", true); });
}

}  // namespace

// Benchmarks run in the order of registration by default, so each reference stands before its
// load; the other way round the load would find no time to divide by.
BENCHMARK(BM_BmpRowCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BmpLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TgaRleLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TgaRleLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngLibpng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegLibjpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dxt1WriteOutput)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dxt1LoadAndDecode)->Unit(benchmark::kMillisecond);
