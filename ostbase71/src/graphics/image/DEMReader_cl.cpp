// DEM height maps: blank-padded text records of 1024 bytes without line
// breaks. Record A describes a grid of one row of profiles; each record B is
// one profile (an image column, south to north); record C closes the file.
// Both directions go to the disk directly, by path.
#include "ostbase71/graphics/image/DEMReader_cl.h"

#include "ostbase71/streams/IVFileStream.h"
#include "graphics/image/ImageFileIO.h"
#include "platform/Files.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using image_io::HeapBlock;

namespace {

constexpr int kBlockBytes = 1024;
constexpr int kDemHeaderBytes = 918;  // what the reader needs of record A
constexpr int kMaxTokenChars = 99;
constexpr int kOutputMaximum = 8191;

// Grid origin and cell size of the files the writer makes (metres, UTM).
constexpr double kEasting = 247123;
constexpr double kNorthing = 3806968;
constexpr double kCellMetres = 30;

// ---- writing ----

// A real field: "%.15e" with the exponent letter D and a two-digit exponent,
// right-aligned in 24 characters.
std::string DNumber(double value) {
  char digits[64];
  std::snprintf(digits, sizeof(digits), "%.15e", value);
  char* e = std::strchr(digits, 'e');
  if (e) *e = 'D';
  char field[64];
  std::snprintf(field, sizeof(field), "%24s", digits);
  return field;
}

std::string Int6(long value) {
  char field[32];
  std::snprintf(field, sizeof(field), "%6li", value);
  return field;
}

void Place(std::string& record, size_t offset, const std::string& text) {
  record.replace(offset, text.size(), text);
}

std::string RecordA(const char* path, long width, long height) {
  std::string a(kBlockBytes, ' ');
  char name[41];
  std::snprintf(name, sizeof(name), "%.40s", path);
  Place(a, 0, name);
  Place(a, 40, "Created by Quenvik Labs, 3D Technologies");
  Place(a, 135, "3");
  Place(a, 140, "  FS");
  Place(a, 144, "     2");
  Place(a, 150, "     1");
  Place(a, 156, "     1");
  Place(a, 162, "    11");
  for (int i = 0; i < 15; ++i) Place(a, 168 + 24 * i, "   0.000000000000000D+00");
  Place(a, 528, "     2");
  Place(a, 534, "     2");
  Place(a, 540, "     4");
  const double east = kEasting + kCellMetres * width;
  const double north = kNorthing + kCellMetres * height;
  const double corners[8] = {kEasting, kNorthing, kEasting, north, east, north, east, kNorthing};
  for (int i = 0; i < 8; ++i) Place(a, 546 + 24 * i, DNumber(corners[i]));
  Place(a, 738, "   0.000000000000000D+01   0.819100000000000D+04");
  Place(a, 786, "   0.000000000000000D+00");
  Place(a, 810, "     0");
  Place(a, 816, "0.300000E+020.300000E+020.100000E+01");
  Place(a, 852, "     1");
  Place(a, 858, Int6(width));
  Place(a, 864, "    0");
  Place(a, 869, "0");
  Place(a, 870, "   60");
  Place(a, 875, "2");
  Place(a, 876, "9809");
  Place(a, 880, "9809");
  Place(a, 884, "I");
  Place(a, 885, "5");
  Place(a, 886, " 0");
  Place(a, 888, " 2");
  Place(a, 890, " 1");
  Place(a, 892, "   1");
  return a;
}

void PadBlock(std::string& out) {
  const size_t used = out.size() % kBlockBytes;
  if (used != 0) out.append(kBlockBytes - used, ' ');
}

// Record B of profile p: its header, then its elevations south to north, no
// value split across two blocks.
void AppendProfile(std::string& out, long p, const uint16_t* values, long count) {
  uint16_t lo = 0, hi = 0;
  for (long i = 0; i < count; ++i) {
    if (i == 0 || values[i] < lo) lo = values[i];
    if (i == 0 || values[i] > hi) hi = values[i];
  }
  out += "     1" + Int6(p + 1) + Int6(count) + "     1";
  out += DNumber(kEasting + kCellMetres * p) + DNumber(kNorthing) + DNumber(0) + DNumber(lo) +
         DNumber(hi);
  for (long i = 0; i < count; ++i) {
    if (out.size() % kBlockBytes + 6 > static_cast<size_t>(kBlockBytes)) PadBlock(out);
    out += Int6(values[i]);
  }
  PadBlock(out);
}

// ---- reading ----

// Scans the text as the C library's formatted input would, over a buffer:
// whitespace-separated integers and the real numbers of the format.
class DemScanner {
 public:
  DemScanner(const char* text, size_t size, size_t pos = 0)
      : m_text(text), m_size(size), m_pos(pos) {}

  // An optionally signed decimal integer after any whitespace, as "%d";
  // false when there is none or it does not fit an int.
  bool Int(long* out) {
    SkipSpace();
    size_t p = m_pos;
    bool negative = false;
    if (p < m_size && (m_text[p] == '+' || m_text[p] == '-')) negative = m_text[p++] == '-';
    const size_t digits = p;
    long long value = 0;
    while (p < m_size && std::isdigit(static_cast<unsigned char>(m_text[p]))) {
      value = value * 10 + (m_text[p++] - '0');
      if (value > static_cast<long long>(INT_MAX) + 1) return false;
    }
    if (p == digits) return false;
    if (negative) value = -value;
    if (value > INT_MAX || value < INT_MIN) return false;
    m_pos = p;
    *out = static_cast<long>(value);
    return true;
  }

  // A real in the D form: one whitespace-separated token of at most 99
  // characters whose first D or E is the exponent letter. When more than four
  // characters follow that letter, the number ends two digits after the
  // exponent's sign, and the rest of the token is left to be read next
  // ("0.5D+011234" is 5, then 1234). Read as "%f" reads it.
  bool Real(float* out) {
    SkipSpace();
    size_t end = m_pos;
    while (end < m_size && end - m_pos < kMaxTokenChars &&
           !std::isspace(static_cast<unsigned char>(m_text[end])) && m_text[end] != '\0') {
      ++end;
    }
    if (end == m_pos) return false;
    std::string token(m_text + m_pos, end - m_pos);
    const size_t letter = token.find_first_of("DE");
    if (letter != std::string::npos) {
      token[letter] = 'e';
      if (token.size() - letter - 1 > 4) token.resize(letter + 4);
    }
    char* stop = nullptr;
    const float value = std::strtof(token.c_str(), &stop);
    if (stop == token.c_str()) return false;
    // What "%f" did not take stays in the input.
    m_pos += static_cast<size_t>(stop - token.c_str());
    *out = value;
    return true;
  }

  size_t Pos() const { return m_pos; }

 private:
  void SkipSpace() {
    while (m_pos < m_size && std::isspace(static_cast<unsigned char>(m_text[m_pos]))) ++m_pos;
  }

  const char* m_text;
  size_t m_size;
  size_t m_pos;
};

// The integer at offset of record A, as "%d" reads it there.
bool HeaderInt(const std::string& head, size_t offset, long* out) {
  DemScanner s(head.data(), head.size(), offset);
  return s.Int(out);
}

struct DemMap {
  long width = 0;
  long height = 0;
  std::vector<uint16_t> samples;  // rows from the top, as the image keeps them
};

// The whole file at path, or the image error.
long ReadFile(const char* path, std::string* text) {
  if (!path) return IMAGE_ERR_NO_STREAM;
  platform::FileHandle* file = platform::FileOpen(path, "rb", nullptr);
  if (!file) return IMAGE_ERR_NO_STREAM;
  long result = 0;
  int64_t size = -1;
  if (platform::FileSeek(file, 0, 2) == 0) size = platform::FileTell(file);
  if (size < 0 || size > image_io::kMaxBufferBytes || platform::FileSeek(file, 0, 0) != 0) {
    result = IMAGE_ERR_DAMAGED;
  } else {
    try {
      text->resize(static_cast<size_t>(size));
      if (platform::FileRead(file, text->data(), text->size()) != text->size()) {
        result = IMAGE_ERR_DAMAGED;
      }
    } catch (const std::bad_alloc&) {
      result = IMAGE_ERR_OUT_OF_MEMORY;
    }
  }
  platform::FileClose(file);
  return result;
}

long ParseDem(const std::string& text, DemMap* map) {
  if (text.size() < static_cast<size_t>(kDemHeaderBytes)) return IMAGE_ERR_UNSUPPORTED;
  const std::string head = text.substr(0, kDemHeaderBytes);
  long level = 0, reference = 0, units = 0, rows = 0, columns = 0, suspect = 0;
  if (!HeaderInt(head, 145, &level) || level != 2) return IMAGE_ERR_UNSUPPORTED;
  if (!HeaderInt(head, 157, &reference) || reference != 1) return IMAGE_ERR_UNSUPPORTED;
  if (!HeaderInt(head, 529, &units) || units != 2) return IMAGE_ERR_UNSUPPORTED;
  DemScanner range(head.data(), head.size(), 739);
  float lowest = 0, highest = 0;
  if (!range.Real(&lowest) || !range.Real(&highest)) return IMAGE_ERR_UNSUPPORTED;
  DemScanner grid(head.data(), head.size(), 853);
  if (!grid.Int(&rows) || !grid.Int(&columns) || rows != 1) return IMAGE_ERR_UNSUPPORTED;
  if (!HeaderInt(head, 887, &suspect) || suspect != 0) return IMAGE_ERR_UNSUPPORTED;
  if (columns < 1) return IMAGE_ERR_UNSUPPORTED;
  // Elevations are whole numbers that cannot span the 16-bit range in a
  // float beyond this; the header's range decides the scale below.
  if (!std::isfinite(lowest) || !std::isfinite(highest) || std::fabs(lowest) > 1e9f ||
      std::fabs(highest) > 1e9f) {
    return IMAGE_ERR_DAMAGED;
  }

  DemScanner s(text.data(), text.size(), kDemHeaderBytes);
  for (long p = 0; p < columns; ++p) {
    long row = 0, column = 0, count = 0, more = 0;
    if (!s.Int(&row) || !s.Int(&column) || !s.Int(&count) || !s.Int(&more)) {
      return IMAGE_ERR_DAMAGED;
    }
    float easting = 0, northing = 0, datum = 0, profileLow = 0, profileHigh = 0;
    if (!s.Real(&easting) || !s.Real(&northing) || !s.Real(&datum) || !s.Real(&profileLow) ||
        !s.Real(&profileHigh)) {
      return IMAGE_ERR_DAMAGED;
    }
    if (datum != 0) return IMAGE_ERR_UNSUPPORTED;
    if (p == 0) {
      // Every elevation takes at least one character of the file, so a grid
      // larger than the file is damaged before anything is allocated.
      if (count < 1 || !image_io::WithinSizeLimits(columns, count)) return IMAGE_ERR_DAMAGED;
      if (static_cast<int64_t>(columns) * count > static_cast<int64_t>(text.size())) {
        return IMAGE_ERR_DAMAGED;
      }
      map->width = columns;
      map->height = count;
      try {
        map->samples.assign(static_cast<size_t>(columns) * static_cast<size_t>(count), 0);
      } catch (const std::bad_alloc&) {
        return IMAGE_ERR_OUT_OF_MEMORY;
      }
    }
    // The map is as high as the first profile: a longer one has no rows for
    // its surplus and makes the file unusable.
    if (count < 0 || count > map->height) return IMAGE_ERR_DAMAGED;
    for (long i = 0; i < count; ++i) {
      long value = 0;
      if (!s.Int(&value)) return IMAGE_ERR_DAMAGED;
      map->samples[static_cast<size_t>((count - 1 - i) * map->width + p)] =
          static_cast<uint16_t>(value);
    }
  }

  long lo = static_cast<long>(lowest);
  long hi = static_cast<long>(highest);
  if (lo < 0) {
    for (uint16_t& v : map->samples) v = static_cast<uint16_t>(v - lo);
    hi -= lo;
  }
  // A maximum of 0 gives no scale at all.
  if (hi == 0) return IMAGE_ERR_DAMAGED;
  const float factor = static_cast<float>(65535.0 / static_cast<double>(hi));
  for (uint16_t& v : map->samples) {
    const double scaled = std::trunc(static_cast<int16_t>(v) * static_cast<double>(factor));
    v = static_cast<uint16_t>(static_cast<int64_t>(scaled));
  }
  return 0;
}

long LoadDem(IVFileInStream* stream, DemMap* map) {
  if (!stream) return IMAGE_ERR_NO_STREAM;
  std::string text;
  const long r = ReadFile(stream->GetFileName(), &text);
  if (r != 0) return r;
  return ParseDem(text, map);
}

}  // namespace

long DEMReader_cl::LoadHeader(IVFileInStream* stream, long* width, long* height,
                              long* bitsPerPixel) {
  DemMap map;
  const long r = LoadDem(stream, &map);
  if (r != 0) return r;
  if (width) *width = map.width;
  if (height) *height = map.height;
  if (bitsPerPixel) *bitsPerPixel = 16;
  return 0;
}

long DEMReader_cl::Load(IVFileInStream* stream, Image_cl* image) {
  DemMap map;
  const long r = LoadDem(stream, &map);
  if (r != 0) return r;
  return image->AddHeightMap(map.width, map.height, COLOR_DEPTH_16BPP,
                             reinterpret_cast<char*>(map.samples.data()));
}

long Image_cl::SaveDEM(const char* path) {
  const MapNode_t* node = List(KIND_HEIGHT).first;
  if (!node || m_iWidth < 1 || m_iHeight < 1) return IMAGE_ERR_NOTHING_TO_SAVE;
  float maximum = 0;
  switch (m_eHeightDepth) {
    case COLOR_DEPTH_8BPP:
      maximum = 255.0f;
      break;
    case COLOR_DEPTH_16BPP:
      maximum = 65535.0f;
      break;
    case COLOR_DEPTH_32BPP:
      maximum = 4294967296.0f;
      break;
    default:
      return IMAGE_ERR_DEPTH;
  }
  if (!path) return IMAGE_ERR_NO_STREAM;
  const long w = m_iWidth;
  const long h = m_iHeight;
  const int depth = m_eHeightDepth;
  const int64_t count = image_io::MapBytes(w, h, 1);
  if (count < 0) return IMAGE_ERR_OUT_OF_MEMORY;
  // The samples per profile: column p from the bottom row up.
  std::vector<uint16_t> profiles;
  std::string out;
  try {
    profiles.resize(static_cast<size_t>(count));
    out.reserve(static_cast<size_t>(kBlockBytes) * (w + 1) + static_cast<size_t>(count) * 6);
  } catch (const std::bad_alloc&) {
    return IMAGE_ERR_OUT_OF_MEMORY;
  }
  const float factor = static_cast<float>(kOutputMaximum / static_cast<double>(maximum));
  const unsigned char* in = reinterpret_cast<const unsigned char*>(node->data);
  for (long y = 0; y < h; ++y) {
    for (long x = 0; x < w; ++x) {
      const unsigned char* px = in + (static_cast<int64_t>(y) * w + x) * depth;
      const uint32_t sample = depth == 1   ? px[0]
                              : depth == 2 ? image_io::U16(px)
                                           : image_io::U32(px);
      const double scaled = std::trunc(sample * static_cast<double>(factor));
      profiles[static_cast<size_t>(static_cast<int64_t>(x) * h + (h - 1 - y))] =
          static_cast<uint16_t>(static_cast<int64_t>(scaled));
    }
  }

  out += RecordA(path, w, h);
  for (long p = 0; p < w; ++p) {
    AppendProfile(out, p, profiles.data() + static_cast<int64_t>(p) * h, h);
  }
  out += "     0     0    0    0       0     0     0    0    0       0";

  platform::FileHandle* file = platform::FileOpen(path, "wb", nullptr);
  if (!file) return IMAGE_ERR_NO_STREAM;
  const bool written = platform::FileWrite(file, out.data(), out.size());
  // Closing writes out what the stream still buffers, and can fail too.
  const bool closed = platform::FileClose(file) == 0;
  return written && closed ? 0 : IMAGE_ERR_WRITE;
}
