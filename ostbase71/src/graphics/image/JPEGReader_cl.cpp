// JPEG reading and writing through libjpeg's IJG 6b interface. The library
// reports fatal errors through its error_exit hook, which jumps back to the
// calling function; everything that must survive the jump lives in a heap
// context, not in automatic variables changed after setjmp.
#include "ostbase71/graphics/image/JPEGReader_cl.h"

#include "ostbase71/streams/IVFileStream.h"
#include "graphics/image/ImageFileIO.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

namespace {

constexpr size_t kBufferBytes = 4096;
// A JPEG file cannot plausibly hold more pixels per byte than this (a flat
// baseline image needs about one byte per 30 to 60 pixels); larger claims
// from small files are refused before the library or the map allocates.
constexpr int64_t kMaxPixelsPerByte = 1024;

struct JpegError {
  jpeg_error_mgr pub;
  jmp_buf jump;
};

void ErrorExit(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

// The library's messages have no place to go; failures come back as codes.
void OutputMessage(j_common_ptr) {}

void InitErrors(JpegError* err) {
  jpeg_std_error(&err->pub);
  err->pub.error_exit = ErrorExit;
  err->pub.output_message = OutputMessage;
}

// ---- Source over an IVFileInStream.

struct JpegSource {
  jpeg_source_mgr pub;
  IVFileInStream* stream;
  JOCTET* buffer;
  boolean startOfFile;
};

void InitSource(j_decompress_ptr cinfo) {
  reinterpret_cast<JpegSource*>(cinfo->src)->startOfFile = TRUE;
}

boolean FillInputBuffer(j_decompress_ptr cinfo) {
  JpegSource* src = reinterpret_cast<JpegSource*>(cinfo->src);
  int n = src->stream->Read(src->buffer, static_cast<int>(kBufferBytes));
  if (n <= 0) {
    if (src->startOfFile) ERREXIT(cinfo, JERR_INPUT_EMPTY);
    // A cut file ends in a fake end-of-image marker; the library fills the
    // rows it did not get.
    WARNMS(cinfo, JWRN_JPEG_EOF);
    src->buffer[0] = 0xFF;
    src->buffer[1] = JPEG_EOI;
    n = 2;
  }
  src->pub.next_input_byte = src->buffer;
  src->pub.bytes_in_buffer = static_cast<size_t>(n);
  src->startOfFile = FALSE;
  return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long numBytes) {
  if (numBytes <= 0) return;
  JpegSource* src = reinterpret_cast<JpegSource*>(cinfo->src);
  while (numBytes > static_cast<long>(src->pub.bytes_in_buffer)) {
    numBytes -= static_cast<long>(src->pub.bytes_in_buffer);
    FillInputBuffer(cinfo);
  }
  src->pub.next_input_byte += numBytes;
  src->pub.bytes_in_buffer -= static_cast<size_t>(numBytes);
}

void TermSource(j_decompress_ptr) {}

void AttachSource(j_decompress_ptr cinfo, IVFileInStream* stream) {
  JpegSource* src = static_cast<JpegSource*>((*cinfo->mem->alloc_small)(
      reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(JpegSource)));
  src->buffer = static_cast<JOCTET*>((*cinfo->mem->alloc_small)(
      reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, kBufferBytes));
  src->stream = stream;
  src->startOfFile = TRUE;
  src->pub.init_source = InitSource;
  src->pub.fill_input_buffer = FillInputBuffer;
  src->pub.skip_input_data = SkipInputData;
  src->pub.resync_to_restart = jpeg_resync_to_restart;
  src->pub.term_source = TermSource;
  src->pub.bytes_in_buffer = 0;
  src->pub.next_input_byte = nullptr;
  cinfo->src = &src->pub;
}

// ---- Destination over an IVFileOutStream. A short write is remembered so
// that the save reports it.

struct JpegDestination {
  jpeg_destination_mgr pub;
  IVFileOutStream* stream;
  bool failed;
  JOCTET buffer[kBufferBytes];
};

void InitDestination(j_compress_ptr cinfo) {
  JpegDestination* d = reinterpret_cast<JpegDestination*>(cinfo->dest);
  d->pub.next_output_byte = d->buffer;
  d->pub.free_in_buffer = kBufferBytes;
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
  JpegDestination* d = reinterpret_cast<JpegDestination*>(cinfo->dest);
  if (!image_io::WriteAll(d->stream, d->buffer, kBufferBytes)) d->failed = true;
  d->pub.next_output_byte = d->buffer;
  d->pub.free_in_buffer = kBufferBytes;
  return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
  JpegDestination* d = reinterpret_cast<JpegDestination*>(cinfo->dest);
  const size_t used = kBufferBytes - d->pub.free_in_buffer;
  if (used > 0 && !image_io::WriteAll(d->stream, d->buffer, static_cast<int64_t>(used))) {
    d->failed = true;
  }
}

// Refuses files with more scans than maxScans. The library calls the monitor
// before each step of its input loops, so a scan is seen as soon as its
// header has been read, before its data are decoded.
struct ScanLimit {
  jpeg_progress_mgr pub;
  int64_t maxScans;
};

void MonitorScans(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  const ScanLimit* limit = reinterpret_cast<const ScanLimit*>(cinfo->progress);
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > limit->maxScans) {
    // Not an error of the library's own: no message code, so the file counts
    // as damaged.
    cinfo->err->msg_code = 0;
    (*cinfo->err->error_exit)(cinfo);
  }
}

struct ReadContext {
  jpeg_decompress_struct cinfo;
  JpegError err;
  ScanLimit scans;
  char* map;
};

struct WriteContext {
  jpeg_compress_struct cinfo;
  JpegError err;
  JpegDestination dest;
};

long CodeOf(const JpegError& err, long otherwise) {
  return err.pub.msg_code == JERR_OUT_OF_MEMORY ? IMAGE_ERR_OUT_OF_MEMORY : otherwise;
}

}  // namespace

long JPEGReader_cl::LoadHeader(IVFileInStream* stream, long* width, long* height,
                               long* bitsPerPixel) {
  if (!stream) return IMAGE_ERR_NO_STREAM;
  ReadContext* ctx = new ReadContext{};
  InitErrors(&ctx->err);
  ctx->cinfo.err = &ctx->err.pub;
  if (setjmp(ctx->err.jump)) {
    const long code = CodeOf(ctx->err, IMAGE_ERR_DAMAGED);
    jpeg_destroy_decompress(&ctx->cinfo);
    delete ctx;
    return code;
  }
  jpeg_create_decompress(&ctx->cinfo);
  AttachSource(&ctx->cinfo, stream);
  jpeg_read_header(&ctx->cinfo, TRUE);
  if (width) *width = static_cast<long>(ctx->cinfo.image_width);
  if (height) *height = static_cast<long>(ctx->cinfo.image_height);
  if (bitsPerPixel) *bitsPerPixel = ctx->cinfo.num_components == 1 ? 8 : 24;
  jpeg_destroy_decompress(&ctx->cinfo);
  delete ctx;
  return 0;
}

long JPEGReader_cl::Load(IVFileInStream* stream, Image_cl* image) {
  if (!stream) return IMAGE_ERR_NO_STREAM;
  ReadContext* ctx = new ReadContext{};
  InitErrors(&ctx->err);
  ctx->cinfo.err = &ctx->err.pub;
  long code = 0;
  if (setjmp(ctx->err.jump)) {
    code = CodeOf(ctx->err, IMAGE_ERR_DAMAGED);
  } else {
    jpeg_create_decompress(&ctx->cinfo);
    AttachSource(&ctx->cinfo, stream);
    ctx->scans.pub.progress_monitor = MonitorScans;
    ctx->scans.maxScans =
        image_io::PositiveSetting(IMAGE_JPEG_MAX_SCANS_SETTING, IMAGE_JPEG_MAX_SCANS_DEFAULT);
    ctx->cinfo.progress = &ctx->scans.pub;
    jpeg_read_header(&ctx->cinfo, TRUE);
    const int64_t pixels = static_cast<int64_t>(ctx->cinfo.image_width) * ctx->cinfo.image_height;
    const int64_t fileBytes = stream->GetSize() > 0 ? stream->GetSize() : 1;
    if (ctx->cinfo.jpeg_color_space == JCS_GRAYSCALE || ctx->cinfo.num_components == 1) {
      code = IMAGE_ERR_DAMAGED;  // no grey-to-colour conversion, as the engine always did
    } else if (!image_io::WithinSizeLimits(ctx->cinfo.image_width, ctx->cinfo.image_height)) {
      code = IMAGE_ERR_DAMAGED;
    } else if (pixels > fileBytes * kMaxPixelsPerByte) {
      code = IMAGE_ERR_DAMAGED;
    } else if (image_io::MapBytes(ctx->cinfo.image_width, ctx->cinfo.image_height, 3) < 0) {
      code = IMAGE_ERR_OUT_OF_MEMORY;
    } else {
      ctx->cinfo.out_color_space = JCS_EXT_BGR;
      jpeg_start_decompress(&ctx->cinfo);
      const int64_t rowBytes =
          static_cast<int64_t>(ctx->cinfo.output_width) * ctx->cinfo.output_components;
      // The library writes the rows straight into the map, a few at a time
      // (as many as it decodes in one step).
      ctx->map = image_io::AllocUnfilled(rowBytes * ctx->cinfo.output_height);
      if (!ctx->map) {
        code = IMAGE_ERR_OUT_OF_MEMORY;
      } else {
        JSAMPROW rows[16];
        const int64_t height = ctx->cinfo.output_height;
        while (ctx->cinfo.output_scanline < ctx->cinfo.output_height) {
          const int64_t y = ctx->cinfo.output_scanline;
          const int64_t n = height - y < 16 ? height - y : 16;
          for (int64_t k = 0; k < n; ++k) {
            rows[k] = reinterpret_cast<JSAMPROW>(ctx->map + (y + k) * rowBytes);
          }
          if (jpeg_read_scanlines(&ctx->cinfo, rows, static_cast<JDIMENSION>(n)) == 0) {
            // Rows the library never delivered stay black.
            std::memset(ctx->map + y * rowBytes, 0, static_cast<size_t>((height - y) * rowBytes));
            break;
          }
        }
        jpeg_finish_decompress(&ctx->cinfo);
      }
    }
  }
  const long width = static_cast<long>(ctx->cinfo.output_width);
  const long height = static_cast<long>(ctx->cinfo.output_height);
  jpeg_destroy_decompress(&ctx->cinfo);
  char* map = ctx->map;
  delete ctx;
  if (code == 0) {
    code = AdoptColorMap(image, width, height, map);
    if (code == 0) image->GenMipMaps() = 1;
    return code;
  }
  std::free(map);
  return code;
}

long Image_cl::SaveJPEG(IVFileOutStream* stream, int quality) {
  if (!stream) return IMAGE_ERR_WRITE;
  long r = UnpackRawMapsIfHeld();
  if (r < 0) return r;
  const MapNode_t* colour = List(KIND_COLOR).first;
  if (!colour || m_iWidth < 1 || m_iHeight < 1) return IMAGE_ERR_NOTHING_TO_SAVE;
  WriteContext* ctx = new WriteContext{};
  InitErrors(&ctx->err);
  ctx->cinfo.err = &ctx->err.pub;
  long code = 0;
  if (setjmp(ctx->err.jump)) {
    code = CodeOf(ctx->err, IMAGE_ERR_WRITE);
  } else {
    jpeg_create_compress(&ctx->cinfo);
    ctx->dest.stream = stream;
    ctx->dest.pub.init_destination = InitDestination;
    ctx->dest.pub.empty_output_buffer = EmptyOutputBuffer;
    ctx->dest.pub.term_destination = TermDestination;
    ctx->cinfo.dest = &ctx->dest.pub;
    ctx->cinfo.image_width = static_cast<JDIMENSION>(m_iWidth);
    ctx->cinfo.image_height = static_cast<JDIMENSION>(m_iHeight);
    ctx->cinfo.input_components = 3;
    // The colour maps are blue-first; the library converts on the way in.
    ctx->cinfo.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&ctx->cinfo);
    jpeg_set_quality(&ctx->cinfo, quality, TRUE);
    jpeg_start_compress(&ctx->cinfo, TRUE);
    const size_t rowBytes = static_cast<size_t>(m_iWidth) * 3;
    while (ctx->cinfo.next_scanline < ctx->cinfo.image_height) {
      JSAMPROW row = reinterpret_cast<JSAMPROW>(colour->data) + ctx->cinfo.next_scanline * rowBytes;
      jpeg_write_scanlines(&ctx->cinfo, &row, 1);
    }
    jpeg_finish_compress(&ctx->cinfo);
    if (ctx->dest.failed || !image_io::FlushedAll(stream)) code = IMAGE_ERR_WRITE;
  }
  jpeg_destroy_compress(&ctx->cinfo);
  delete ctx;
  return code;
}
