// PNG reading through libpng 1.6. Library errors jump back to the loading
// call (png_jmpbuf); what must survive the jump lives in the reader object or
// a heap context, not in automatic variables changed after setjmp.
#include "ostbase71/graphics/image/PNGReader_cl.h"

#include "ostbase71/streams/IVFileStream.h"
#include "graphics/image/ImageFileIO.h"

#include <cstdlib>
#include <cstring>

#include <png.h>

namespace {

constexpr int kSignatureBytes = 8;
// Deflate expands at most about 1032 to 1; a file that claims more image
// bytes than its size allows is damaged, and is refused before the rows are
// allocated.
constexpr int64_t kMaxInflateRatio = 1032;

void ErrorFn(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void WarningFn(png_structp, png_const_charp) {}

void ReadFn(png_structp png, png_bytep data, png_size_t length) {
  IVFileInStream* stream = static_cast<IVFileInStream*>(png_get_io_ptr(png));
  if (!stream) png_error(png, "No stream");
  if (image_io::ReadSome(stream, data, static_cast<int64_t>(length)) !=
      static_cast<int64_t>(length)) {
    png_error(png, "Read Error");
  }
}

struct PngContext {
  png_structp png = nullptr;
  png_infop info = nullptr;
  char* colour = nullptr;
  char* opacity = nullptr;
  ~PngContext() {
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    std::free(colour);
    std::free(opacity);
  }
};

// Checks the signature and creates the library structures; 0 or -20105.
long Open(IVFileInStream* stream, PngContext* ctx) {
  png_byte sig[kSignatureBytes];
  if (!image_io::ReadExact(stream, sig, kSignatureBytes)) return IMAGE_ERR_DAMAGED;
  if (png_sig_cmp(sig, 0, kSignatureBytes) != 0) return IMAGE_ERR_DAMAGED;
  ctx->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, ErrorFn, WarningFn);
  if (!ctx->png) return IMAGE_ERR_DAMAGED;
  ctx->info = png_create_info_struct(ctx->png);
  if (!ctx->info) return IMAGE_ERR_DAMAGED;
  return 0;
}

struct PngHeader {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int depth = 0;
  int colourType = 0;
};

// The image header as the library delivers the rows, after the
// transformations set so far.
PngHeader HeaderOf(const PngContext& ctx) {
  PngHeader header;
  png_get_IHDR(ctx.png, ctx.info, &header.width, &header.height, &header.depth, &header.colourType,
               nullptr, nullptr, nullptr);
  return header;
}

// Reads the chunks before the image data, the signature having been checked
// by Open. Call it under the caller's setjmp: a damaged file jumps back there
// (nothing here needs destroying).
PngHeader ReadHeader(IVFileInStream* stream, PngContext* ctx) {
  png_set_read_fn(ctx->png, stream, ReadFn);
  png_set_sig_bytes(ctx->png, kSignatureBytes);
  png_read_info(ctx->png, ctx->info);
  return HeaderOf(*ctx);
}

}  // namespace

PNGReader_cl::~PNGReader_cl() {
  FreeRows();
}

void PNGReader_cl::FreeRows() {
  std::free(m_ppRows);
  std::free(m_pRowBlock);
  m_ppRows = nullptr;
  m_pRowBlock = nullptr;
}

long PNGReader_cl::LoadHeader(IVFileInStream* stream, long* width, long* height,
                              long* bitsPerPixel) {
  if (!stream) return IMAGE_ERR_NO_STREAM;
  PngContext* ctx = new PngContext;
  long code = Open(stream, ctx);
  if (code == 0) {
    if (setjmp(png_jmpbuf(ctx->png))) {
      delete ctx;
      return IMAGE_ERR_DAMAGED;
    }
    const PngHeader header = ReadHeader(stream, ctx);
    const int colourType = header.colourType;
    int channels = 1;
    if (colourType == PNG_COLOR_TYPE_RGB || colourType == PNG_COLOR_TYPE_PALETTE) channels = 3;
    if (colourType == PNG_COLOR_TYPE_GRAY_ALPHA) channels = 2;
    if (colourType == PNG_COLOR_TYPE_RGB_ALPHA) channels = 4;
    if (width) *width = static_cast<long>(header.width);
    if (height) *height = static_cast<long>(header.height);
    if (bitsPerPixel) *bitsPerPixel = header.depth * channels;
  }
  delete ctx;
  return code;
}

long PNGReader_cl::Load(IVFileInStream* stream, Image_cl* image) {
  if (!stream) return IMAGE_ERR_NO_STREAM;
  FreeRows();
  PngContext* ctx = new PngContext;
  long code = Open(stream, ctx);
  if (code != 0) {
    delete ctx;
    return code;
  }
  if (setjmp(png_jmpbuf(ctx->png))) {
    delete ctx;
    FreeRows();
    return IMAGE_ERR_DAMAGED;
  }
  const PngHeader header = ReadHeader(stream, ctx);
  if (!image_io::WithinSizeLimits(header.width, header.height)) {
    delete ctx;
    return IMAGE_ERR_DAMAGED;
  }
  const int depth = header.depth, colourType = header.colourType;
  if (depth == 16) png_set_strip_16(ctx->png);
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_expand(ctx->png);
  if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand(ctx->png);
  if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
    png_set_gray_to_rgb(ctx->png);
  }
  png_set_bgr(ctx->png);
  png_read_update_info(ctx->png, ctx->info);
  const bool alpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0;
  const PngHeader delivered = HeaderOf(*ctx);
  // The stride comes from the rows as the library delivers them: a palette or
  // grey file with a transparency chunk gets a fourth byte per pixel, whose
  // transparency is dropped because the file has no alpha channel.
  const int64_t channels = png_get_channels(ctx->png, ctx->info);
  const int64_t rowBytes = static_cast<int64_t>(png_get_rowbytes(ctx->png, ctx->info));
  const int64_t width = delivered.width, height = delivered.height;
  if (channels < 3 || rowBytes < width * channels) {
    delete ctx;
    return IMAGE_ERR_DAMAGED;
  }
  const int64_t fileBytes = stream->GetSize();
  if (rowBytes * height > fileBytes * kMaxInflateRatio ||
      rowBytes * height > image_io::kMaxBufferBytes || image_io::MapBytes(width, height, 3) < 0) {
    delete ctx;
    return IMAGE_ERR_DAMAGED;
  }

  m_ppRows = static_cast<unsigned char**>(
      std::calloc(static_cast<size_t>(height) + 1, sizeof(unsigned char*)));
  ctx->colour = image_io::AllocUnfilled(width * height * 3);
  ctx->opacity = alpha ? image_io::AllocUnfilled(width * height) : nullptr;
  // Rows of exactly three bytes a pixel are the colour map's own rows, and
  // the library decodes into them. Other rows (a fourth byte a pixel) are
  // decoded into one block and split afterwards.
  const bool direct = channels == 3 && rowBytes == width * 3;
  if (!direct)
    m_pRowBlock = reinterpret_cast<unsigned char*>(image_io::AllocUnfilled(rowBytes * height));
  if (!m_ppRows || !ctx->colour || (alpha && !ctx->opacity) || (!direct && !m_pRowBlock)) {
    delete ctx;
    FreeRows();
    return IMAGE_ERR_OUT_OF_MEMORY;
  }
  unsigned char* rows = direct ? reinterpret_cast<unsigned char*>(ctx->colour) : m_pRowBlock;
  for (int64_t y = 0; y < height; ++y) m_ppRows[y] = rows + y * rowBytes;
  png_read_image(ctx->png, m_ppRows);

  if (!direct) {
    unsigned char* colour = reinterpret_cast<unsigned char*>(ctx->colour);
    unsigned char* opacity = reinterpret_cast<unsigned char*>(ctx->opacity);
    for (int64_t y = 0; y < height; ++y) {
      const unsigned char* p = m_ppRows[y];
      unsigned char* c = colour + y * width * 3;
      for (int64_t x = 0; x < width; ++x, p += channels, c += 3) {
        c[0] = p[0];
        c[1] = p[1];
        c[2] = p[2];
      }
      if (alpha) {
        p = m_ppRows[y];
        unsigned char* o = opacity + y * width;
        for (int64_t x = 0; x < width; ++x, p += channels) o[x] = p[3];
      }
    }
  }
  FreeRows();
  char* colour = ctx->colour;
  char* opacity = ctx->opacity;
  ctx->colour = nullptr;
  ctx->opacity = nullptr;
  delete ctx;
  code = AdoptColorMap(image, static_cast<long>(width), static_cast<long>(height), colour);
  if (code == 0) image->GenMipMaps() = 1;
  if (code == 0 && alpha) {
    code = AdoptOpacityMap(image, static_cast<long>(width), static_cast<long>(height), opacity);
    opacity = nullptr;
  }
  std::free(opacity);
  return code;
}
